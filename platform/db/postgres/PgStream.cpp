#include "platform/db/postgres/PgStream.h"

#include "platform/db/Errors.h"
#include "platform/db/Value.h"

#include <QRegularExpression>
#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>

namespace db::postgres {

namespace {

// Built-in type identifiers of the PostgreSQL catalog.
enum PgType : unsigned {
    Bool = 16,
    Bytea = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Oid = 26,
    Float4 = 700,
    Float8 = 701,
    BpChar = 1042,
    VarChar = 1043,
    Date = 1082,
    Time = 1083,
    Timestamp = 1114,
    TimestampTz = 1184,
    Numeric = 1700,
};

[[noreturn]] void failWith(const char* engineText) {
    const QString msg = QString::fromUtf8(engineText).trimmed();
    throw DatabaseError(msg.isEmpty() ? QStringLiteral("Statement failed") : msg, msg);
}

// The values of a statement as libpq takes them.
class BoundValues {
public:
    explicit BoundValues(const QVariantList& values) {
        texts_.reserve(size_t(values.size()));
        for (const QVariant& v : values) {
            if (!v.isValid() || v.isNull()) {
                ptrs_.push_back(nullptr);
            } else {
                texts_.push_back(engineText(v));
                ptrs_.push_back(texts_.back().constData());
            }
        }
    }
    int count() const { return int(ptrs_.size()); }
    const char* const* values() const { return ptrs_.data(); }

private:
    std::vector<QByteArray> texts_;
    std::vector<const char*> ptrs_;
};

// The first batch is what a grid shows on opening; the next ones are larger, for reading on.
constexpr int kFirstBatch = 20;
constexpr int kNextBatch = 1000;

bool commandOk(PGresult* r) {
    return PQresultStatus(r) == PGRES_COMMAND_OK;
}

} // namespace

bool Stream::suitsCursor(const QString& text) {
    static const QRegularExpression query(QStringLiteral("^\\s*\\(*\\s*select\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression unsuitable(
        QStringLiteral("\\b(for\\s+(update|share|no\\s+key|key)|into)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return query.match(text).hasMatch() && !unsuitable.match(text).hasMatch();
}

Stream::Stream(pg_conn* conn, const QString& text, const QVariantList& values, ThroughCursor)
    : conn_(conn) {
    static quint64 cursors = 0;
    cursor_ = "korva_rows_" + QByteArray::number(++cursors);
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        PGresult* r = PQexec(conn_, "BEGIN");
        const bool ok = commandOk(r);
        const QByteArray msg = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok)
            failWith(msg.constData());
        ownTransaction_ = true;
    }
    const QByteArray declare = "DECLARE " + cursor_ + " NO SCROLL CURSOR FOR " + text.toUtf8();
    const BoundValues bound(values);
    PGresult* r = PQexecParams(conn_, declare.constData(), bound.count(), nullptr, bound.values(),
                               nullptr, nullptr, 0);
    const bool ok = commandOk(r);
    const QByteArray msg = PQresultErrorMessage(r);
    PQclear(r);
    cursorOpen_ = ok;
    if (!ok) {
        endCursor(true);
        failWith(msg.constData());
    }
    fetchBatch(kFirstBatch);
    describe(batch_);
}

void Stream::fetchBatch(int rows) {
    if (batch_)
        PQclear(batch_);
    const QByteArray fetch = "FETCH " + QByteArray::number(rows) + " FROM " + cursor_;
    batch_ = PQexec(conn_, fetch.constData());
    batchRow_ = 0;
    if (PQresultStatus(batch_) != PGRES_TUPLES_OK) {
        const QByteArray msg = PQresultErrorMessage(batch_);
        PQclear(batch_);
        batch_ = nullptr;
        endCursor(true);
        failWith(msg.constData());
    }
    lastBatch_ = PQntuples(batch_) < rows;
    // The whole result is here: the cursor can go now, leaving the session free.
    if (lastBatch_)
        endCursor(false);
}

void Stream::endCursor(bool failed) {
    if (!cursorOpen_ && !ownTransaction_)
        return;
    QByteArray sql;
    if (ownTransaction_)
        sql = failed ? "ROLLBACK" : "CLOSE " + cursor_ + "; COMMIT";
    else if (cursorOpen_ && !failed)
        sql = "CLOSE " + cursor_;
    cursorOpen_ = false;
    ownTransaction_ = false;
    if (!sql.isEmpty())
        PQclear(PQexec(conn_, sql.constData()));
}

Stream::Stream(pg_conn* conn, const QString& text, const QVariantList& values, bool streamRows)
    : conn_(conn) {
    const QByteArray sql = text.toUtf8();
    const BoundValues bound(values);
    if (!PQsendQueryParams(conn_, sql.constData(), bound.count(), nullptr, bound.values(), nullptr,
                           nullptr, 0))
        failWith(PQerrorMessage(conn_));
    if (streamRows)
        PQsetSingleRowMode(conn_);
    done_ = false;
    PGresult* r = PQgetResult(conn_);
    switch (PQresultStatus(r)) {
    case PGRES_SINGLE_TUPLE:
        describe(r);
        first_ = r;
        return;
    case PGRES_TUPLES_OK: // no rows (or rows nobody asked to stream)
        if (streamRows)
            describe(r);
        PQclear(r);
        finishResults();
        return;
    case PGRES_COMMAND_OK:
        rowsAffected_ = std::atoi(PQcmdTuples(r));
        PQclear(r);
        finishResults();
        return;
    default: {
        const QByteArray msg = PQresultErrorMessage(r);
        PQclear(r);
        finishResults();
        failWith(msg.constData());
    }
    }
}

Stream::~Stream() {
    close(true);
}

void Stream::describe(PGresult* r) {
    const int n = PQnfields(r);
    columns_.resize(size_t(n));
    types_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = columns_[size_t(i)];
        c.name = QString::fromUtf8(PQfname(r, i));
        const unsigned type = PQftype(r, i);
        const int mod = PQfmod(r, i);
        types_[size_t(i)] = type;
        switch (type) {
        case Bool:
        case Int2:
        case Int4:
        case Int8:
        case Oid:
            c.kind = FieldKind::Integer;
            break;
        case Numeric:
            // A declared NUMERIC(p) without decimals is a whole number.
            if (mod >= 4 && ((mod - 4) & 0xffff) == 0) {
                c.kind = FieldKind::Integer;
                c.size = (mod - 4) >> 16;
            } else {
                c.kind = FieldKind::Float;
            }
            break;
        case Float4:
        case Float8:
            c.kind = FieldKind::Float;
            break;
        case Date:
        case Timestamp:
        case TimestampTz:
            c.kind = FieldKind::DateTime;
            break;
        case Bytea:
            c.kind = FieldKind::Blob;
            break;
        case VarChar:
        case BpChar:
            c.kind = FieldKind::String;
            c.size = mod > 4 ? mod - 4 : 0;
            break;
        case Text:
            c.kind = FieldKind::String;
            break;
        default:
            c.kind = FieldKind::String;
        }
    }
}

void Stream::convertRow(PGresult* r, int tuple, RowSink& row) const {
    const int n = int(columns_.size());
    for (int i = 0; i < n; ++i) {
        if (PQgetisnull(r, tuple, i)) {
            row.null();
            continue;
        }
        const char* s = PQgetvalue(r, tuple, i);
        const int len = PQgetlength(r, tuple, i);
        switch (types_[size_t(i)]) {
        case Bool:
            row.whole(s[0] == 't' ? 1 : 0);
            break;
        case Int2:
        case Int4:
        case Int8:
        case Oid: {
            qlonglong v = 0;
            std::from_chars(s, s + len, v);
            row.whole(v);
            break;
        }
        case Numeric:
        case Float4:
        case Float8: {
            double d = 0;
            std::from_chars(s, s + len, d);
            if (columns_[size_t(i)].kind == FieldKind::Integer)
                row.whole(qRound64(d));
            else
                row.number(d);
            break;
        }
        case Date:
        case Timestamp:
        case TimestampTz:
            row.dateTimeText(s, len);
            break;
        case Bytea: {
            // Qt's driver switches the session to the escape output format; libpq reads both.
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(s), &n);
            row.bytes(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
            break;
        }
        default:
            row.text(s, len);
        }
    }
}

bool Stream::fetch(RowSink& row) {
    if (batch_) {
        if (batchRow_ == PQntuples(batch_)) {
            if (lastBatch_)
                return false;
            fetchBatch(kNextBatch);
            if (PQntuples(batch_) == 0)
                return false;
        }
        convertRow(batch_, batchRow_++, row);
        return true;
    }
    if (first_) {
        convertRow(first_, 0, row);
        PQclear(first_);
        first_ = nullptr;
        return true;
    }
    if (done_)
        return false;
    PGresult* r = PQgetResult(conn_);
    switch (PQresultStatus(r)) {
    case PGRES_SINGLE_TUPLE:
        convertRow(r, 0, row);
        PQclear(r);
        return true;
    case PGRES_TUPLES_OK:
        PQclear(r);
        finishResults();
        return false;
    default: {
        const QByteArray msg = PQresultErrorMessage(r);
        PQclear(r);
        finishResults();
        failWith(msg.constData());
    }
    }
}

void Stream::finishResults() {
    while (PGresult* r = PQgetResult(conn_))
        PQclear(r);
    done_ = true;
}

void Stream::close(bool inTransaction) {
    if (batch_) {
        PQclear(batch_);
        batch_ = nullptr;
    }
    endCursor(false);
    if (first_) {
        PQclear(first_);
        first_ = nullptr;
    }
    if (done_)
        return;
    // Outside a transaction the server can simply be told to stop; inside one a cancel would
    // abort the transaction, so the rest is read and dropped.
    if (!inTransaction) {
        PGcancel* cancel = PQgetCancel(conn_);
        if (cancel) {
            char buf[256];
            PQcancel(cancel, buf, sizeof buf);
            PQfreeCancel(cancel);
        }
    }
    finishResults();
}

} // namespace db::postgres
