#include "host/db/Native.h"

#include "host/db/Schema.h"
#include "platform/db/Errors.h"

#include <QSqlError>
#include <QSqlQuery>

namespace hostdb::native {

namespace {

QSqlQuery run(db::Connection& conn, const QString& sql, const QVariantList& values) {
    conn.beforeStatement(nullptr);
    conn.countStatement();
    QSqlQuery q(conn.qt());
    if (!q.prepare(sql))
        throw db::DatabaseError(q.lastError().text() + "\n" + sql, q.lastError().text());
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw db::DatabaseError(q.lastError().text() + "\n" + sql, q.lastError().text());
    return q;
}

} // namespace

void exec(db::Connection& conn, const QString& engineSql, const QVariantList& values) {
    run(conn, engineSql, values);
}

QVariant value(db::Connection& conn, const QString& engineSql, const QVariantList& values) {
    QSqlQuery q = run(conn, engineSql, values);
    return q.next() ? q.value(0) : QVariant();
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
    const QString sql = "INSERT INTO " + objectName(conn.engine(), schema, table) + " (" +
                        names.join(", ") + ") VALUES (" + marks.join(", ") + ')';
    conn.beforeStatement(nullptr);
    QSqlQuery q(conn.qt());
    if (!q.prepare(sql))
        throw db::DatabaseError(q.lastError().text() + "\n" + sql, q.lastError().text());
    for (const QVariantList& row : rows) {
        if (row.size() != columns.size())
            throw db::DatabaseError(QStringLiteral("%1.%2: a row has %3 values for %4 columns")
                                        .arg(schema, table)
                                        .arg(row.size())
                                        .arg(columns.size()));
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row[i]);
        conn.countStatement();
        if (!q.exec())
            throw db::DatabaseError(q.lastError().text() + "\n" + sql, q.lastError().text());
    }
}

} // namespace hostdb::native
