#include "platform/db/Cursor.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace db {

namespace {

// What goes to the engine for a parameter value: Null for empty text (as the host database
// stores it) and dates as plain "yyyy-MM-dd HH:mm:ss" text, which both engines read the same.
QVariant engineValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isEmpty() ? QVariant() : v;
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

FieldKind kindFromQt(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        // NUMERIC(n) without decimals is a whole number.
        return (f.length() > 0 && f.precision() == 0) ? FieldKind::Integer : FieldKind::Float;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return FieldKind::DateTime;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::QString:
        return FieldKind::String;
    default:
        return FieldKind::Unknown;
    }
}

[[noreturn]] void fail(const QSqlQuery& q) {
    const QString msg = q.lastError().text().trimmed();
    throw DatabaseError(msg.isEmpty() ? QStringLiteral("Statement failed") : msg, msg);
}

} // namespace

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
    if (tr.statements.empty())
        throw DatabaseError(QStringLiteral("Empty statement"));
    connection_.beforeStatement(this);
    for (size_t i = 0; i < tr.statements.size(); ++i) {
        const EngineStatement& st = tr.statements[i];
        const bool last = i + 1 == tr.statements.size();
        auto q = std::make_unique<QSqlQuery>(connection_.qt());
        q->setForwardOnly(true);
        connection_.countStatement();
        bool ok;
        if (st.paramNames.isEmpty()) {
            ok = q->exec(st.text);
        } else {
            if (!q->prepare(st.text))
                fail(*q);
            for (const QString& name : st.paramNames)
                q->addBindValue(engineValue(params(name)));
            ok = q->exec();
        }
        if (!ok)
            fail(*q);
        rowsAffected_ = q->numRowsAffected();
        if (last && q->isSelect()) {
            query_ = std::move(q);
            engineDone_ = false;
            describeColumns();
            connection_.registerCursor(this);
        }
    }
}

Cursor::~Cursor() { finish(); }

void Cursor::describeColumns() {
    const QSqlRecord rec = query_->record();
    sqlite3_stmt* stmt = nullptr;
    if (connection_.engine() == Engine::SQLite) {
        QVariant h = query_->result()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt* const*>(h.data());
    }
    columns_.clear();
    columns_.reserve(size_t(rec.count()));
    for (int i = 0; i < rec.count(); ++i) {
        ColumnInfo c;
        c.name = rec.fieldName(i);
        const QSqlField f = rec.field(i);
        if (stmt) {
            const char* decl = sqlite3_column_decltype(stmt, i);
            if (decl)
                c.kind = kindFromDeclaredType(QString::fromUtf8(decl), &c.size);
        }
        if (c.kind == FieldKind::Unknown) {
            c.kind = kindFromQt(f);
            c.size = f.length() > 0 ? f.length() : 0;
        }
        if (connection_.engine() == Engine::PostgreSQL && c.kind == FieldKind::String &&
            f.length() <= 0 && f.metaType().id() == QMetaType::QString)
            c.size = 0;
        columns_.push_back(c);
    }
}

QVariant Cursor::convert(const QVariant& raw, FieldKind kind) const {
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    // Most values already come in their kind's representation: pass them on as they are.
    const int type = raw.typeId();
    if ((kind == FieldKind::Integer && type == QMetaType::LongLong) ||
        (kind == FieldKind::Float && type == QMetaType::Double) ||
        ((kind == FieldKind::String || kind == FieldKind::Memo) && type == QMetaType::QString) ||
        (kind == FieldKind::DateTime && type == QMetaType::QDateTime))
        return raw;
    switch (kind) {
    case FieldKind::Integer:
        if (raw.typeId() == QMetaType::QString) {
            bool ok = false;
            const qlonglong v = raw.toString().toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(raw.toString().toDouble());
        }
        if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::Float)
            return qlonglong(qRound64(raw.toDouble()));
        return raw.toLongLong();
    case FieldKind::Float:
        return raw.toDouble();
    case FieldKind::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        if (raw.typeId() == QMetaType::QDate)
            return QDateTime(raw.toDate(), QTime(0, 0));
        QString s = raw.toString();
        QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return d.isValid() ? QVariant(d) : raw;
    }
    case FieldKind::String:
    case FieldKind::Memo:
        return raw.toString();
    case FieldKind::Blob:
        return raw.toByteArray();
    case FieldKind::Unknown:
        break;
    }
    if (raw.typeId() == QMetaType::Int || raw.typeId() == QMetaType::Bool)
        return raw.toLongLong();
    return raw;
}

bool Cursor::fetchFromEngine(QVariantList& row) {
    if (engineDone_ || !query_)
        return false;
    if (!query_->next()) {
        if (query_->lastError().isValid())
            fail(*query_);
        finish();
        return false;
    }
    const int n = int(columns_.size());
    row.clear();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row.append(convert(query_->value(i), columns_[size_t(i)].kind));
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
    if (query_ && !engineDone_) {
        query_->finish();
        connection_.unregisterCursor(this);
    }
    engineDone_ = true;
}

} // namespace db
