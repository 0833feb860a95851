#include "platform/db/Connection.h"

#include "platform/db/Cursor.h"
#include "platform/db/Dialect.h"
#include "platform/db/Errors.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {

std::vector<Connection::SqliteInitializer>& sqliteInitializers() {
    static std::vector<Connection::SqliteInitializer> list;
    return list;
}

bool isPostgresUrl(const QString& url) {
    return url.startsWith(QLatin1String("postgresql://")) ||
           url.startsWith(QLatin1String("postgres://"));
}

QString withoutPassword(const QString& url) {
    if (!isPostgresUrl(url))
        return url;
    QUrl u(url);
    u.setPassword(QString());
    return u.toString();
}

QVariantMap::const_iterator findParam(const QVariantMap& params, const QString& name) {
    auto it = params.find(name);
    if (it != params.end())
        return it;
    return std::find_if(params.keyBegin(), params.keyEnd(),
                        [&](const QString& k) { return k.compare(name, Qt::CaseInsensitive) == 0; })
        .base();
}

ParamLookup lookupIn(const QVariantMap& params) {
    return [&params](const QString& name) -> QVariant {
        auto it = findParam(params, name);
        if (it == params.end())
            throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
        return it.value();
    };
}

} // namespace

std::unique_ptr<Connection> Connection::open(const QString& url) {
    std::unique_ptr<Connection> c(new Connection);
    c->connectionName_ =
        QStringLiteral("korva-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    c->description_ = withoutPassword(url);
    QSqlDatabase qdb;
    if (isPostgresUrl(url)) {
        c->engine_ = Engine::PostgreSQL;
        QUrl u(url);
        qdb = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), c->connectionName_);
        qdb.setHostName(u.host());
        qdb.setPort(u.port(5432));
        qdb.setDatabaseName(u.path().mid(1));
        qdb.setUserName(u.userName());
        qdb.setPassword(u.password());
    } else {
        c->engine_ = Engine::SQLite;
        QString path = url;
        if (path.startsWith(QLatin1String("sqlite:")))
            path = path.mid(7);
        qdb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), c->connectionName_);
        qdb.setDatabaseName(path);
        qdb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    qdb.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!qdb.open()) {
        const QString engineMsg = qdb.lastError().text();
        qdb = QSqlDatabase();
        QSqlDatabase::removeDatabase(c->connectionName_);
        c->connectionName_.clear();
        throw DatabaseError(
            QStringLiteral("Cannot open database %1: %2").arg(c->description_, engineMsg),
            engineMsg);
    }
    if (c->engine_ == Engine::SQLite) {
        sqlite3* h = c->sqliteHandle();
        // Behave like the host's engine: a double-quoted name is always a name (never a text
        // literal), and LIKE tells upper from lower case.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        registerSqliteBuiltins(h);
        for (auto& init : sqliteInitializers())
            init(h, *c);
        c->execNative(QStringLiteral("PRAGMA foreign_keys = ON"));
        c->execNative(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    } else {
        c->execNative(QStringLiteral("SET client_min_messages = warning"));
    }
    return c;
}

Connection::~Connection() {
    if (connectionName_.isEmpty())
        return;
    {
        QSqlDatabase qdb = QSqlDatabase::database(connectionName_, false);
        if (inTransaction_)
            qdb.rollback();
        qdb.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase Connection::qt() const {
    return QSqlDatabase::database(connectionName_, false);
}

sqlite3* Connection::sqliteHandle() const {
    if (engine_ != Engine::SQLite)
        return nullptr;
    QVariant v = qt().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

void Connection::addSqliteInitializer(SqliteInitializer init) {
    sqliteInitializers().push_back(std::move(init));
}

void Connection::exec(const QString& hostSql, const QVariantMap& params) {
    Cursor c(*this, hostSql, lookupIn(params));
}

QList<QVariantList> Connection::select(const QString& hostSql, const QVariantMap& params) {
    Cursor c(*this, hostSql, lookupIn(params));
    QList<QVariantList> rows;
    QVariantList row;
    while (c.fetch(row))
        rows.append(row);
    return rows;
}

QVariant Connection::scalar(const QString& hostSql, const QVariantMap& params) {
    Cursor c(*this, hostSql, lookupIn(params));
    QVariantList row;
    if (c.fetch(row) && !row.isEmpty())
        return row.first();
    return {};
}

void Connection::execNative(const QString& engineSql) {
    beforeStatement(nullptr);
    QSqlQuery q(qt());
    ++statementCount_;
    if (!q.exec(engineSql)) {
        const QString msg = q.lastError().text();
        throw DatabaseError(msg, msg);
    }
}

void Connection::runTransactionStatement(const char* what) {
    beforeStatement(nullptr);
    QSqlDatabase qdb = qt();
    ++statementCount_;
    bool ok = false;
    if (qstrcmp(what, "begin") == 0)
        ok = qdb.transaction();
    else if (qstrcmp(what, "commit") == 0)
        ok = qdb.commit();
    else
        ok = qdb.rollback();
    if (!ok) {
        const QString msg = qdb.lastError().text();
        throw DatabaseError(msg.isEmpty() ? QStringLiteral("Transaction %1 failed").arg(what) : msg,
                            msg);
    }
}

void Connection::begin() {
    if (inTransaction_)
        throw DatabaseError(QStringLiteral("A transaction is already active"));
    runTransactionStatement("begin");
    inTransaction_ = true;
}

void Connection::commit() {
    if (!inTransaction_)
        throw DatabaseError(QStringLiteral("No transaction is active"));
    runTransactionStatement("commit");
    inTransaction_ = false;
}

void Connection::rollback() {
    if (!inTransaction_)
        throw DatabaseError(QStringLiteral("No transaction is active"));
    // The transaction is over whatever the engine answers (a lost connection ends it too).
    inTransaction_ = false;
    runTransactionStatement("rollback");
}

void Connection::registerCursor(Cursor* c) {
    cursors_.push_back(c);
}

void Connection::unregisterCursor(Cursor* c) {
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), c), cursors_.end());
}

void Connection::beforeStatement(const Cursor* runner) {
    // Neither engine lets another statement run safely while a result set is still being read
    // (PostgreSQL streams one result per session; SQLite aborts readers on rollback), so the
    // pending rows of open cursors are read into memory first.
    const auto open = cursors_;
    for (Cursor* c : open)
        if (c != runner)
            c->drain();
}

} // namespace db
