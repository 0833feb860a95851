#include "platform/db/Cursor.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"
#include "platform/db/PgStream.h"
#include "platform/db/SqliteStream.h"
#include "platform/db/Value.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

FieldKind kindFromDeclaredType(const QString& declared, int* size) {
    const QString t = declared.trimmed().toUpper();
    auto args = [&]() -> QStringList {
        const int open = t.indexOf('(');
        const int close = t.lastIndexOf(')');
        if (open < 0 || close < open)
            return {};
        return t.mid(open + 1, close - open - 1).split(',');
    };
    const QStringList a = args();
    if (size)
        *size = a.isEmpty() ? 0 : a.first().trimmed().toInt();
    if (t.isEmpty())
        return FieldKind::Unknown;
    if (t.startsWith("INT") || t == "BIGINT" || t == "SMALLINT")
        return FieldKind::Integer;
    if (t.startsWith("NUMERIC") || t.startsWith("NUMBER") || t.startsWith("DECIMAL")) {
        if (a.size() == 1 || (a.size() == 2 && a[1].trimmed().toInt() == 0))
            return FieldKind::Integer;
        return FieldKind::Float;
    }
    if (t.startsWith("REAL") || t.startsWith("DOUBLE") || t.startsWith("FLOAT"))
        return FieldKind::Float;
    if (t.startsWith("VARCHAR") || t.startsWith("CHAR") || t.startsWith("NVARCHAR") ||
        t.startsWith("CHARACTER"))
        return FieldKind::String;
    if (t == "TEXT" || t == "CLOB" || t == "LONG")
        return FieldKind::Memo;
    if (t.startsWith("TIMESTAMP") || t == "DATE" || t == "DATETIME")
        return FieldKind::DateTime;
    if (t == "BLOB" || t == "BYTEA")
        return FieldKind::Blob;
    return FieldKind::Unknown;
}

Cursor::Cursor(Connection& connection, const QString& hostSql, const ParamLookup& params)
    : connection_(connection) {
    const Translation& tr = translateCached(hostSql, connection.engine());
    // A text of comments only translates to nothing and runs nothing.
    connection_.beforeStatement(this);
    for (size_t i = 0; i < tr.statements.size(); ++i) {
        const EngineStatement& st = tr.statements[i];
        const bool last = i + 1 == tr.statements.size();
        // Transaction control inside a block goes through the session, which keeps the
        // transaction state; outside a transaction every statement has committed already.
        const QString word = st.text.trimmed().toUpper();
        if (word == QLatin1String("COMMIT") || word == QLatin1String("ROLLBACK")) {
            if (connection_.inTransaction())
                word == QLatin1String("COMMIT") ? connection_.commit() : connection_.rollback();
            continue;
        }
        connection_.countStatement();
        if (connection_.engine() == Engine::PostgreSQL)
            runWithLibpq(st.text, st.paramNames, params, last);
        else
            runWithSqlite(st.text, st.paramNames, params, last);
    }
}

// SQLite: straight through the C API on the session's handle.
void Cursor::runWithSqlite(const QString& text, const QStringList& names, const ParamLookup& params,
                           bool last) {
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names)
        values.append(toEngine(params(name)));
    sqlite3* handle = connection_.sqliteHandle();
    if (!handle)
        throw DatabaseError(QStringLiteral("The SQLite session is closed"));
    auto stream = std::make_unique<SqliteStream>(handle, text, values);
    rowsAffected_ = stream->rowsAffected();
    if (last && stream->returnsRows()) {
        columns_ = stream->columns();
        lite_ = std::move(stream);
        engineDone_ = false;
        connection_.registerCursor(this);
    }
}

// PostgreSQL: straight through libpq, so rows stream instead of arriving all at once.
void Cursor::runWithLibpq(const QString& text, const QStringList& names, const ParamLookup& params,
                          bool last) {
    QVariantList values;
    values.reserve(names.size());
    for (const QString& name : names)
        values.append(toEngine(params(name)));
    QVariant h = connection_.qt().driver()->handle();
    PGconn* conn = h.isValid() ? *static_cast<PGconn* const*>(h.data()) : nullptr;
    if (!conn)
        throw DatabaseError(QStringLiteral("The PostgreSQL session is closed"));
    auto stream = std::make_unique<PgStream>(conn, text, values, last);
    rowsAffected_ = stream->rowsAffected();
    if (last && stream->returnsRows()) {
        columns_ = stream->columns();
        pg_ = std::move(stream);
        engineDone_ = false;
        connection_.registerCursor(this);
    }
}

Cursor::~Cursor() {
    finish();
}

QVariant Cursor::convert(const QVariant& raw, FieldKind kind) const {
    return fromEngine(raw, kind);
}

bool Cursor::fetchFromEngine(QVariantList& row) {
    if (engineDone_)
        return false;
    const bool got = pg_ ? pg_->fetch(row) : (lite_ && lite_->fetch(row));
    if (!got) {
        finish();
        return false;
    }
    for (int i = 0; i < row.size(); ++i)
        row[i] = convert(row[i], columns_[size_t(i)].kind);
    return true;
}

bool Cursor::fetch(QVariantList& row) {
    if (!drained_.empty()) {
        row = std::move(drained_.front());
        drained_.pop_front();
        return true;
    }
    return fetchFromEngine(row);
}

void Cursor::drain() {
    QVariantList row;
    while (fetchFromEngine(row))
        drained_.push_back(row);
}

void Cursor::finish() {
    if (!engineDone_) {
        if (lite_)
            lite_->close();
        if (pg_)
            pg_->abandon(connection_.inTransaction());
        connection_.unregisterCursor(this);
    }
    pg_.reset();
    lite_.reset();
    engineDone_ = true;
}

} // namespace db
