#pragma once

#include "host/db/RolePassword.h"

#include <QString>
#include <QVariantMap>

namespace db {
class Connection;
}

// The host ERP's database as this product ships it: its schemas, tables, views, sequences and
// services on SQLite and PostgreSQL, the demo data and the generator of large data sets.
namespace hostdb {

// Version of the schema this program builds; stored in KORVA.VERSAO_ESQUEMA.
inline constexpr int kSchemaVersion = 3;

// Creates the host database, or upgrades an older one, in one transaction: a failure leaves the
// database as it was. Running it on a current database changes nothing. Also stores the salted
// hash of the role password when one is configured (see rolePassword()) and none is stored; a
// different stored one is replaced only with StoredRolePassword::Replace. Returns whether a
// different stored password was kept. On SQLite, the connection must have been opened with the
// host profile (installHostProfile()).
bool createOrUpgrade(db::Connection& conn, StoredRolePassword policy = StoredRolePassword::Keep);

// The version stored in the database, 0 when it has no host schema.
int schemaVersion(db::Connection& conn);

// Fills an empty host database with the demo data (a small meat-packing group) in one
// transaction. Returns false, and changes nothing, when the database already holds companies.
bool loadDemoData(db::Connection& conn);

// The stored columns of a parameters row as the parameters screen starts a new one; the demo
// rows are built on it. The host keeps its own copy of these values (it cannot reach the
// module's), and a test holds the two equal.
QVariantMap parametersNewRowDefaults();

// The older name of installHostProfile() (HostProfile.h), whose profile registers the host
// services (functions, session state, sequences, the session table) on every SQLite session.
void registerSqliteServices();

// The embedded demo database: $XDG_DATA_HOME/korva/demo.sqlite, or
// ~/.local/share/korva/demo.sqlite when XDG_DATA_HOME is not set.
QString defaultDatabasePath();

// The password of the role KORVA_USER, from the environment variable KORVA_ROLE_PASSWORD or,
// when it is not set, from the line "role_password=..." of the file named by KORVA_CONFIG.
// Empty when neither is configured. Never print or log it.
QString rolePassword();

// Session state the host writes for the module's routine (company, permission flags), on the
// connection's own session: SET_EMPRESA and the no-insert/no-update/no-delete flags.
void setSessionCompany(db::Connection& conn, int company);
void setRoutinePermissions(db::Connection& conn, bool noInsert, bool noUpdate, bool noDelete);
// The database user the SQLite services report as USER (PostgreSQL uses the login).
void setSqliteSessionUser(db::Connection& conn, const QString& user);

// Sizes of a generated data set for benchmarks.
struct LargeDataOptions {
    int companies = 5000;         // companies, each with a parameters row
    int itemsInOneGroup = 100000; // ICMS items in one extra group
};

// Adds a large data set on top of the demo data, in one transaction. Returns the
// SEQUENCIAL_GRUPO_ICMS of the group that holds the generated items.
qint64 generateLarge(db::Connection& conn, const LargeDataOptions& options = {});

} // namespace hostdb
