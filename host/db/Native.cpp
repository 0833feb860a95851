/*
 * Sends statements in the engine's own dialect through the connection, passing each one through
 * withStatement so that a database error carries its SQL. Callers that need several statements to
 * succeed together wrap them in inTransaction.
 */
#include "host/db/Native.h"

#include "host/db/Schema.h"
#include "platform/db/Errors.h"

namespace hostdb::native {

namespace {

// The engine's message, with the statement that failed.
template <typename Fn> auto withStatement(const QString& sql, Fn run) {
    try {
        return run();
    } catch (const db::DatabaseError& e) {
        // Only the display message gains the SQL; the engine's own text is passed on unchanged.
        throw db::DatabaseError(e.message() + "\n" + sql, e.engineMessage());
    }
}

} // namespace

void exec(db::Connection& conn, const QString& engineSql, const QVariantList& values) {
    withStatement(engineSql, [&] { conn.execNative(engineSql, values); });
}

QVariant value(db::Connection& conn, const QString& engineSql, const QVariantList& values) {
    const QList<QVariantList> rows =
        withStatement(engineSql, [&] { return conn.selectNative(engineSql, values); });
    // No row gives an invalid QVariant, which versionTableExists relies on.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

void insert(db::Connection& conn, const QString& schema, const QString& table,
            const QStringList& columns, const std::vector<QVariantList>& rows) {
    if (rows.empty())
        return;
    QStringList names;
    QStringList marks;
    for (const QString& c : columns) {
        names << columnName(c);
        marks << QStringLiteral("?");
    }
    // Checks every row before the first is sent, so a short row at the end cannot leave earlier
    // ones inserted.
    for (const QVariantList& row : rows)
        if (row.size() != columns.size())
            throw db::DatabaseError(QStringLiteral("%1.%2: a row has %3 values for %4 columns")
                                        .arg(schema, table)
                                        .arg(row.size())
                                        .arg(columns.size()));
    // Two columns a and b give "(a, b) VALUES (?, ?)", so each row's values must follow the order
    // of columns.
    const QString sql = "INSERT INTO " + objectName(conn.engine(), schema, table) + " (" +
                        names.join(", ") + ") VALUES (" + marks.join(", ") + ')';
    withStatement(sql, [&] { conn.execNativeForEach(sql, rows); });
}

} // namespace hostdb::native
