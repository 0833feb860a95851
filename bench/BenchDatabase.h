#pragma once

// A fresh database for a benchmark: a SQLite file in a temporary folder, or a database created
// on the PostgreSQL server of KORVA_TEST_PG_URL. Empty when PostgreSQL is wanted but no server
// was given.
#include "platform/db/Connection.h"

#include <QCoreApplication>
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
