#pragma once

// A fresh database for a benchmark: a SQLite file in a temporary folder, or a database created
// on the PostgreSQL server of KORVA_TEST_PG_URL. Empty when PostgreSQL is wanted but no server
// was given. And the baselines' own session on it through Qt's driver.
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUrl>

inline QString benchDatabaseUrl(db::Engine engine, const QString& name) {
    static QTemporaryDir dir;
    if (engine == db::Engine::SQLite)
        return dir.filePath(name + ".sqlite");
    const QString server = qEnvironmentVariable("KORVA_TEST_PG_URL");
    if (server.isEmpty())
        return {};
    const QString dbName = QString("%1_%2").arg(name).arg(QCoreApplication::applicationPid());
    auto admin = db::Connection::open(server);
    admin->execNative("DROP DATABASE IF EXISTS " + dbName);
    admin->execNative("CREATE DATABASE " + dbName);
    QUrl u(server);
    u.setPath("/" + dbName);
    return u.toString();
}

// A session of Qt's own driver on the database of a URL: what a program with no data-access
// layer of its own would read through, the baseline the layer is measured against.
class RawDriverSession {
public:
    explicit RawDriverSession(const QString& url) : name_("raw-driver-" + url) {
        QSqlDatabase qdb;
        if (url.startsWith(QLatin1String("postgres"))) {
            const QUrl u(url);
            qdb = QSqlDatabase::addDatabase("QPSQL", name_);
            qdb.setHostName(u.host());
            qdb.setPort(u.port(5432));
            qdb.setDatabaseName(u.path().mid(1));
            qdb.setUserName(u.userName());
            qdb.setPassword(u.password());
        } else {
            qdb = QSqlDatabase::addDatabase("QSQLITE", name_);
            qdb.setDatabaseName(url);
        }
        qdb.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        qdb.open();
    }
    ~RawDriverSession() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    RawDriverSession(const RawDriverSession&) = delete;
    RawDriverSession& operator=(const RawDriverSession&) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
};
