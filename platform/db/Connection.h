#pragma once

#include "platform/db/Engine.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>

struct sqlite3;

namespace db {

class Cursor;

// One open session on an engine: the "database handle" a host hands to the module. Host and
// module share this very object (it lives in the shared platform library, so there is one copy
// of its state), and with it one engine connection and one transaction state.
class Connection {
public:
    // Opens a session. url is a SQLite file path (or "sqlite:PATH") or a
    // "postgresql://user:password@host:port/dbname" URL. Throws DatabaseError naming the
    // database (never the password) and carrying the engine's message.
    static std::unique_ptr<Connection> open(const QString& url);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return engine_; }
    QSqlDatabase qt() const;
    // The url with any password removed, for messages.
    QString describe() const { return description_; }

    // Runs one host-dialect statement (translated for the engine) with named parameters
    // (keys without the colon, matched without regard to case). An empty text value is bound
    // as Null. Throws DatabaseError.
    void exec(const QString& hostSql, const QVariantMap& params = {});
    // Runs a query and returns all its rows; each row's values in column order.
    QList<QVariantList> select(const QString& hostSql, const QVariantMap& params = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& hostSql, const QVariantMap& params = {});
    // Runs text in the engine's own dialect, untranslated and unbound (schema scripts).
    void execNative(const QString& engineSql);

    // Transactions. Outside a transaction every statement commits by itself.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // Statements sent to the engine since the session opened (benchmarks count them).
    quint64 statementCount() const { return statementCount_; }
    void countStatement() { ++statementCount_; }

    // Per-session values of the host's services on engines that keep no session state of their
    // own (SQLite): current company, permission flags and the like.
    QVariantMap& sessionState() { return sessionState_; }

    // Native SQLite handle (nullptr on other engines).
    sqlite3* sqliteHandle() const;

    // Code to run on every new SQLite session right after it opens (the host database registers
    // its services this way). Not thread-safe: register at start-up.
    using SqliteInitializer = std::function<void(sqlite3*, Connection&)>;
    static void addSqliteInitializer(SqliteInitializer init);

    // Open forward-only cursors register here, so that a statement about to run on an engine
    // that cannot interleave result sets first reads the pending rows of the others.
    void registerCursor(Cursor* c);
    void unregisterCursor(Cursor* c);
    void beforeStatement(const Cursor* runner);

private:
    Connection() = default;
    void runTransactionStatement(const char* what);

    Engine engine_ = Engine::SQLite;
    QString connectionName_;
    QString description_;
    bool inTransaction_ = false;
    quint64 statementCount_ = 0;
    QVariantMap sessionState_;
    std::vector<Cursor*> cursors_;
};

} // namespace db
