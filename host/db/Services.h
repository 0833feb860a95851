#pragma once

#include <QStringList>

struct sqlite3;
namespace db {
class Connection;
}

// The host services (packages, functions, session state) on each engine.
namespace hostdb {

// PostgreSQL: the roles KORVA_USER and KORVA_ADMIN, the functions of the host's packages and
// the grants of the role; run after the tables exist and before the views.
QStringList postgresServiceStatements();
QStringList postgresGrantStatements();

// SQLite: registers the functions on one connection and creates its session table.
void registerSqliteFunctions(sqlite3* handle, db::Connection& conn);

// Keys of the per-session state on SQLite (Connection::sessionState()).
inline constexpr const char* kStateCompany = "korva.empresa";
inline constexpr const char* kStateNoInsert = "korva.no_insert";
inline constexpr const char* kStateNoUpdate = "korva.no_update";
inline constexpr const char* kStateNoDelete = "korva.no_delete";
inline constexpr const char* kStateUser = "korva.usuario";
inline constexpr const char* kStateRole = "korva.role";
inline constexpr const char* kStateNls = "korva.nls";

} // namespace hostdb
