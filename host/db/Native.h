#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Connection;
}

// Statements in the engine's own dialect with values bound to '?' markers, for the host
// database's own scripts (schema, demo data, generator): they must not depend on the module's
// translator. They go through the connection like every other statement. A failure names the
// statement.
namespace hostdb::native {

void exec(db::Connection& conn, const QString& engineSql, const QVariantList& values = {});
QVariant value(db::Connection& conn, const QString& engineSql, const QVariantList& values = {});

// Inserts rows into a host table ("korva_fis", "empresa"), one prepared statement for all
// (a row with the wrong number of values fails before anything is written).
void insert(db::Connection& conn, const QString& schema, const QString& table,
            const QStringList& columns, const std::vector<QVariantList>& rows);

// Runs fn inside a transaction of the connection: commit on success, rollback on any failure.
template <typename Fn> void inTransaction(db::Connection& conn, Fn fn);

} // namespace hostdb::native

#include "platform/db/Connection.h"

template <typename Fn> void hostdb::native::inTransaction(db::Connection& conn, Fn fn) {
    conn.begin();
    try {
        fn();
        conn.commit();
    } catch (...) {
        if (conn.inTransaction())
            conn.rollback();
        throw;
    }
}
