#include "platform/db/sqlite/SqliteDriver.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/QtSession.h"
#include "platform/db/sqlite/SqliteBuiltins.h"
#include "platform/db/sqlite/SqliteRules.h"
#include "platform/db/sqlite/SqliteStream.h"

#include <sqlite3.h>

namespace db::sqlite {

namespace {

class SqliteSession : public Session {
public:
    SqliteSession(const QString& path, const QString& description)
        : qt_(
              QStringLiteral("QSQLITE"),
              [&](QSqlDatabase& qdb) {
                  qdb.setDatabaseName(path);
                  qdb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
              },
              description),
          db_(static_cast<sqlite3*>(qt_.handle("sqlite3*"))) {
        if (!db_)
            throw DatabaseError(QStringLiteral("Cannot open database %1").arg(description));
        // Behave like the host's engine: a double-quoted name is always a name (never a text
        // literal), and LIKE tells upper from lower case.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        registerBuiltins(db_);
        runScript(QStringLiteral("PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON"));
        // A write-ahead log keeps a crash in the middle of a transaction from touching the
        // committed data, lets readers (korva-sql, korva-check, a second host) go on while one
        // session writes, and with synchronous=FULL a committed save survives a power cut too.
        // Another session's write lock is waited for (the busy timeout above), not failed at
        // once. A file opened read-only keeps the mode it has.
        if (sqlite3_db_readonly(db_, "main") == 0)
            runScript(QStringLiteral("PRAGMA journal_mode = WAL"));
        runScript(QStringLiteral("PRAGMA synchronous = FULL"));
    }

    std::unique_ptr<ResultStream> run(const QString& sql, const QVariantList& values,
                                      bool wantRows) override {
        Q_UNUSED(wantRows); // rows are stepped one at a time anyway
        return std::make_unique<Stream>(db_, sql, values);
    }

    void runForEach(const QString& sql, const std::vector<QVariantList>& rows) override {
        Statement stmt(db_, sql);
        if (stmt.empty())
            return;
        for (const QVariantList& values : rows) {
            stmt.bind(values);
            while (stmt.step()) {
            }
        }
    }

    void runScript(const QString& sql) override {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
            sqlite3_free(error);
            throw DatabaseError(msg, msg);
        }
    }

    // A transaction that may write takes the write lock when it opens: a session that read
    // first and then found another one writing would otherwise fail at once, where waiting
    // for it (the busy timeout) is right. A read-only session cannot take that lock.
    QString beginStatement() const override {
        if (sqlite3_db_readonly(db_, "main") != 0 || queryOnly())
            return QStringLiteral("BEGIN");
        return QStringLiteral("BEGIN IMMEDIATE");
    }

    void* nativeHandle() const override { return db_; }

private:
    bool queryOnly() const {
        Statement pragma(db_, QStringLiteral("PRAGMA query_only"));
        return pragma.step() && sqlite3_column_int(pragma.get(), 0) != 0;
    }

    QtSession qt_;
    sqlite3* db_;
};

} // namespace

bool Driver::accepts(const QString& url) const {
    Q_UNUSED(url);
    return true;
}

std::unique_ptr<Session> Driver::open(const QString& url, const QString& description) const {
    QString path = url;
    if (path.startsWith(QLatin1String("sqlite:")))
        path = path.mid(7);
    return std::make_unique<SqliteSession>(path, description);
}

const DialectRules& Driver::rules() const {
    static const Rules rules;
    return rules;
}

sqlite3* handle(const Connection& connection) {
    if (connection.engine() != Engine::SQLite)
        return nullptr;
    return static_cast<sqlite3*>(connection.nativeHandle());
}

} // namespace db::sqlite
