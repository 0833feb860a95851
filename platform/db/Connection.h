#pragma once

#include "platform/db/Cursor.h"
#include "platform/db/Dialect.h"
#include "platform/db/Engine.h"
#include "platform/db/HostProfile.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace db {

class EngineDriver;
class FaultInjection;
class Session;

// One open session on an engine: the "database handle" a host hands to the module. Host and
// module share this very object (it lives in the shared platform library, so there is one copy
// of its state), and with it one engine session and one transaction state.
//
// Every statement reaches the engine through here: host-dialect statements (translated, with
// named parameters) and the engine's own (untranslated, values bound to '?' markers in order).
// So every statement is counted, and the pending rows of open cursors are read before another
// statement runs (neither engine can run a statement safely while a result is being read).
class Connection {
public:
    // Opens a session. url is a SQLite file path (or "sqlite:PATH") or a
    // "postgresql://user:password@host:port/dbname" URL. The profile says which objects are the
    // host's; without one the default profile is used. Throws DatabaseError naming the
    // database (never the password) and carrying the engine's message.
    static std::unique_ptr<Connection> open(const QString& url);
    static std::unique_ptr<Connection> open(const QString& url, HostProfile profile);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const;
    // The url with any password removed, for messages.
    QString describe() const { return description_; }
    const HostProfile& profile() const { return profile_; }

    // ---- statements in the host dialect
    // Runs one statement (translated for the engine) with named parameters (keys without the
    // colon, matched without regard to case). An empty text value is bound as Null.
    // A block (BEGIN ... END;) is one unit: it runs inside a transaction of its own, or inside
    // a savepoint when one is already open, so a failure leaves none of its statements applied.
    // Throws DatabaseError.
    void exec(const QString& hostSql, const QVariantMap& params = {});
    // Runs a query and returns all its rows; each row's values in column order.
    QList<QVariantList> select(const QString& hostSql, const QVariantMap& params = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& hostSql, const QVariantMap& params = {});
    // Runs a statement and leaves its rows (converted to their column kinds) to be read from
    // the cursor, as they are needed.
    std::unique_ptr<Cursor> stream(const QString& hostSql, const ParamLookup& params);

    // ---- statements in the engine's own dialect (schema scripts, the host's services)
    // Without values the text may hold several statements.
    void execNative(const QString& engineSql, const QVariantList& values = {});
    QList<QVariantList> selectNative(const QString& engineSql, const QVariantList& values = {});
    // Runs one statement once for each list of values, prepared once.
    void execNativeForEach(const QString& engineSql, const std::vector<QVariantList>& rows);

    // Transactions. Outside a transaction every statement commits by itself.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // Whether the server ended the session; known once a statement has failed for it.
    bool lost() const;

    // Statements sent to the engine since the session opened (benchmarks count them).
    quint64 statementCount() const { return statementCount_; }

    // Per-session values of the host's services on engines that keep no session state of their
    // own (SQLite): current company, permission flags and the like.
    QVariantMap& sessionState() { return sessionState_; }

    // The engine's own session handle, for engine-specific extensions such as registering
    // functions (see sqlite::handle). Statements still go through the connection.
    void* nativeHandle() const;

    // The translations of this session's statements (bounded; see TranslationCache).
    const TranslationCache& translations() const { return *cache_; }

private:
    friend class Cursor;
    friend class FaultInjection;
    Connection(const EngineDriver& driver, HostProfile profile, const QString& description);

    std::unique_ptr<Cursor> run(const Translation& translation, const ParamLookup& params);
    void runBlock(const Translation& translation, const ParamLookup& params);
    std::unique_ptr<ResultStream> runStatement(const EngineStatement& st, const ParamLookup& params,
                                               bool wantRows);
    // Every statement sent to the engine is counted here first (and may be failed by a test's
    // FaultInjection; undoing statements are never failed).
    void countStatement(const QString& engineSql, bool undoing = false);
    std::unique_ptr<Cursor> runNative(const QString& engineSql, const QVariantList& values);
    void runTransactionStatement(const QString& statement, bool undoing = false);
    // Open cursors register here, so that a statement about to run first reads the pending
    // rows of the others.
    void registerCursor(Cursor* c);
    void unregisterCursor(Cursor* c);
    void beforeStatement();

    const EngineDriver& driver_;
    HostProfile profile_;
    std::unique_ptr<TranslationCache> cache_;
    std::unique_ptr<Session> session_;
    QString description_;
    bool inTransaction_ = false;
    quint64 statementCount_ = 0;
    QVariantMap sessionState_;
    std::vector<Cursor*> cursors_;
    FaultInjection* fault_ = nullptr;
};

} // namespace db
