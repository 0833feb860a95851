#pragma once

#include "platform/db/Columns.h"
#include "platform/db/Engine.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace db {

class DialectRules;

// Where a result stream hands the values of a row, one after the other in column order, each as
// the engine gives it. Texts arrive as the engine's UTF-8 bytes, valid only during the call.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void null() = 0;
    virtual void whole(qint64 value) = 0;
    virtual void number(double value) = 0;
    virtual void text(const char* utf8, qsizetype length) = 0;
    // The value of a date-time column as the engine writes it (dateTimeFromEngineText reads it).
    virtual void dateTimeText(const char* text, qsizetype length) = 0;
    virtual void bytes(const char* data, qsizetype length) = 0;
};

// The rows of one statement as the engine sends them, read forward one at a time.
class ResultStream {
public:
    virtual ~ResultStream() = default;
    // The result's columns; none for a statement that returns no rows.
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    virtual int rowsAffected() const = 0;
    // Hands the next row's values to `row`; false at the end.
    virtual bool fetch(RowSink& row) = 0;
    // Stops reading and lets the rest of the result go. inTransaction tells whether the session
    // is inside a transaction (which a request to the server to stop would abort).
    virtual void close(bool inTransaction) = 0;
};

// One open session on an engine. Only Connection talks to it: it keeps the statement count,
// the transaction state, and the rule that pending rows are read before the next statement.
class Session {
public:
    virtual ~Session() = default;
    // Prepares a statement in the engine's dialect and placeholders, binds one value per
    // placeholder (already in engine form) and runs it up to its first row. wantRows: the caller
    // will read the rows, which then arrive as they are read. Throws DatabaseError.
    virtual std::unique_ptr<ResultStream> run(const QString& sql, const QVariantList& values,
                                              bool wantRows) = 0;
    // Runs one statement once for each list of values (bulk loads prepare it once).
    virtual void runForEach(const QString& sql, const std::vector<QVariantList>& rows) {
        for (const QVariantList& values : rows)
            run(sql, values, false);
    }
    // Runs a script: one or more statements, no values.
    virtual void runScript(const QString& sql) = 0;
    // The statement that opens a transaction.
    virtual QString beginStatement() const { return QStringLiteral("BEGIN"); }
    // The engine's own session handle, for engine-specific extensions.
    virtual void* nativeHandle() const = 0;
    // Whether the server ended the session (it was terminated, or the server restarted): no
    // statement can run on it any more. A file database is never lost.
    virtual bool lost() const { return false; }
};

// Everything that differs from one engine to the next: how its databases are named, how a
// session opens, and how the host dialect is spelled for it.
class EngineDriver {
public:
    virtual ~EngineDriver() = default;
    virtual Engine id() const = 0;
    // Whether a database URL names a database of this engine.
    virtual bool accepts(const QString& url) const = 0;
    // Opens a session. description is the URL without its password, for messages. Throws
    // DatabaseError carrying the engine's message.
    virtual std::unique_ptr<Session> open(const QString& url, const QString& description) const = 0;
    virtual const DialectRules& rules() const = 0;
};

// The engines this layer knows (the registry): by identity, and by the URL of a database.
const EngineDriver& engineDriver(Engine engine);
const EngineDriver& engineDriverForUrl(const QString& url);

} // namespace db
