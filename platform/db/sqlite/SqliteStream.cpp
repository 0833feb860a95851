#include "platform/db/sqlite/SqliteStream.h"

#include "platform/db/Errors.h"

#include <sqlite3.h>

namespace db::sqlite {

Statement::Statement(sqlite3* handle, const QString& text) : db_(handle) {
    const QByteArray sql = text.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt_, &tail) != SQLITE_OK)
        fail();
    // tail points into the buffer of sql, so the check has to run while sql is alive.
    refuseSecondStatement(sql, tail);
}

// SQLite prepares the first statement of a text and leaves the rest aside. Text after it that
// is more than blanks and comments would be silently dropped (a ';' the translator took for
// part of a name or comment, say), so it is refused instead.
void Statement::refuseSecondStatement(const QByteArray& sql, const char* tail) {
    const char* end = sql.constData() + sql.size();
    if (!tail || tail >= end)
        return;
    sqlite3_stmt* next = nullptr;
    // Preparing the rest is the test: SQLite answers OK with no statement for blanks and comments.
    // "SELECT 1; -- x" passes, while "SELECT 1; SELECT 2" is refused at byte 9. Text that does not
    // parse is refused too.
    const int rc = sqlite3_prepare_v2(db_, tail, int(end - tail), &next, nullptr);
    sqlite3_finalize(next);
    if (rc == SQLITE_OK && !next)
        return; // only blanks and comments
    // Throwing out of the constructor skips the destructor, so the first statement is released
    // here.
    finalize();
    const QString msg =
        QStringLiteral("Only one statement may be run at a time: text follows the first one "
                       "(at byte %1)")
            .arg(tail - sql.constData());
    throw DatabaseError(msg, msg);
}

Statement::~Statement() {
    finalize();
}

void Statement::finalize() {
    if (stmt_) {
        sqlite3_finalize(stmt_);
        // The null pointer makes a second call harmless and turns empty() true.
        stmt_ = nullptr;
    }
}

void Statement::fail() {
    // The message is copied first, because finalizing can change the connection's error state.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    finalize();
    throw DatabaseError(msg, msg);
}

void Statement::bind(const QVariantList& values) {
    sqlite3_reset(stmt_);
    // SQLite numbers parameters from 1, so values[0] goes to parameter 1. A value beyond the last
    // parameter is an error; a parameter never given a value reads as NULL.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        int rc;
        switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(stmt_, i + 1);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which b frees at the end of this case.
            rc = sqlite3_bind_blob(stmt_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // A variant with a type but no value binds as NULL; other types not listed above go in
            // as their text.
            if (v.isNull()) {
                rc = sqlite3_bind_null(stmt_, i + 1);
                break;
            }
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt_, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK)
            fail();
    }
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail();
}

Stream::Stream(sqlite3* handle, const QString& text, const QVariantList& values)
    : stmt_(handle, text) {
    if (stmt_.empty())
        return;
    stmt_.bind(values);
    hasRow_ = stmt_.step();
    // No result columns means a statement such as INSERT, which the first step has already run to
    // its end.
    if (sqlite3_column_count(stmt_.get()) == 0) {
        rowsAffected_ = sqlite3_changes(handle);
        stmt_.finalize();
        return;
    }
    // Needs the first step done, to look at the row's values, and the statement not yet finalized.
    describe();
    if (!hasRow_)
        stmt_.finalize();
}

void Stream::describe() {
    sqlite3_stmt* s = stmt_.get();
    const int n = sqlite3_column_count(s);
    columns_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        ColumnInfo& c = columns_[size_t(i)];
        c.name = QString::fromUtf8(sqlite3_column_name(s, i));
        if (const char* decl = sqlite3_column_decltype(s, i))
            c.kind = kindFromDeclaredType(QString::fromUtf8(decl), &c.size);
        if (c.kind == FieldKind::Unknown && hasRow_) {
            // An expression has no declared type: its kind is that of the first value, and any
            // number counts as a number with decimals (NVL(price, 0) must keep taking 1.2).
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                c.kind = FieldKind::Float;
                break;
            case SQLITE_TEXT:
                c.kind = FieldKind::String;
                break;
            case SQLITE_BLOB:
                c.kind = FieldKind::Blob;
                break;
            // A NULL in the first row tells nothing, so the kind stays Unknown.
            default:
                break;
            }
        }
    }
}

bool Stream::fetch(RowSink& row) {
    if (!hasRow_ || stmt_.empty())
        return false;
    sqlite3_stmt* s = stmt_.get();
    const int n = int(columns_.size());
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER:
            row.whole(sqlite3_column_int64(s, i));
            break;
        case SQLITE_FLOAT:
            row.number(sqlite3_column_double(s, i));
            break;
        case SQLITE_TEXT: {
            // The pointer first, then its length (the order SQLite asks for).
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            row.text(t, sqlite3_column_bytes(s, i));
            break;
        }
        case SQLITE_BLOB: {
            const char* b = static_cast<const char*>(sqlite3_column_blob(s, i));
            row.bytes(b, sqlite3_column_bytes(s, i));
            break;
        }
        default:
            row.null();
        }
    }
    hasRow_ = stmt_.step();
    if (!hasRow_)
        stmt_.finalize();
    return true;
}

void Stream::close(bool inTransaction) {
    Q_UNUSED(inTransaction);
    stmt_.finalize();
    hasRow_ = false;
}

} // namespace db::sqlite
