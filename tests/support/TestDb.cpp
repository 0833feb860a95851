/*
 * Hands out test databases under names not used before in the run, as files in a temporary
 * directory for SQLite or as databases on the test server for PostgreSQL. Empty ones are created
 * directly; host ones are copied from a template that is built on first use. Server databases are
 * noted as they are created, and a test environment drops them after the last test.
 */
#include "tests/support/TestDb.h"

#include "platform/db/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#ifdef KORVA_HAVE_HOSTDB
#include "host/db/HostDatabase.h"
#endif

namespace testdb {

namespace {

// The directory and the SQLite files in it are removed when this static is destroyed at program
// exit.
QTemporaryDir& tempDir() {
    static QTemporaryDir dir;
    return dir;
}

int nextSerial() {
    static int n = 0;
    return ++n;
}

QString pgServerUrl() {
    const QString url = qEnvironmentVariable("KORVA_TEST_PG_URL");
    if (url.isEmpty())
        throw db::DatabaseError(
            "KORVA_TEST_PG_URL is not set: run the tests through ./test, which starts PostgreSQL");
    return url;
}

// Only the path changes, so user, host, port and options stay those of the server URL.
QString pgUrlFor(const QString& dbName) {
    QUrl u(pgServerUrl());
    u.setPath('/' + dbName);
    return u.toString();
}

// Databases this program created on the server, dropped when the tests end.
QStringList& pgCreated() {
    static QStringList list;
    return list;
}

class DropDatabases : public ::testing::Environment {
public:
    void TearDown() override {
        if (pgCreated().isEmpty())
            return;
        // A failed clean-up is swallowed so that it cannot change the outcome of the tests. FORCE
        // ends sessions still open on a database, which would otherwise block the drop.
        try {
            auto admin = db::Connection::open(pgServerUrl());
            for (const QString& name : pgCreated())
                admin->execNative(
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        } catch (...) {
        }
    }
};

void createPgDatabase(const QString& name, const QString& templ = {}) {
    static bool registered = false;
    // Registered once, on first need; googletest takes ownership of the object. SQLite runs never
    // get here and so need no server URL.
    if (!registered) {
        ::testing::AddGlobalTestEnvironment(new DropDatabases);
        registered = true;
    }
    auto admin = db::Connection::open(pgServerUrl());
    admin->execNative(QStringLiteral("CREATE DATABASE %1%2")
                          .arg(name, templ.isEmpty() ? QString() : " TEMPLATE " + templ));
    pgCreated().append(name);
}

// The process id keeps programs sharing a server apart and the serial keeps calls apart, as in
// t_4711_1 and then t_4711_2.
QString uniqueName(const char* prefix) {
    return QStringLiteral("%1_%2_%3")
        .arg(QLatin1String(prefix))
        .arg(QCoreApplication::applicationPid())
        .arg(nextSerial());
}

} // namespace

// Any value other than "postgresql", or none, means SQLite.
db::Engine engine() {
    return qEnvironmentVariable("KORVA_TEST_ENGINE") == QLatin1String("postgresql")
               ? db::Engine::PostgreSQL
               : db::Engine::SQLite;
}

QString freshEmptyUrl() {
    const QString name = uniqueName("t");
    if (engine() == db::Engine::SQLite)
        return tempDir().filePath(name + ".sqlite");
    createPgDatabase(name);
    return pgUrlFor(name);
}

std::unique_ptr<db::Connection> openEmpty() {
    return db::Connection::open(freshEmptyUrl());
}

#ifdef KORVA_HAVE_HOSTDB
namespace {
// The host database is built once per program and then copied for each test.
QString hostTemplate() {
    static QString templ;
    if (!templ.isEmpty())
        return templ;
    hostdb::registerSqliteServices();
    const QString name = uniqueName("host");
    QString url;
    if (engine() == db::Engine::SQLite) {
        url = tempDir().filePath(name + ".sqlite");
    } else {
        createPgDatabase(name);
        url = pgUrlFor(name);
    }
    {
        // The block closes the connection before anyone copies the template: PostgreSQL refuses to
        // copy a database that has other sessions.
        auto c = db::Connection::open(url);
        hostdb::createOrUpgrade(*c);
        hostdb::loadDemoData(*c);
    }
    // SQLite copies by file path, PostgreSQL by database name. Set last, so a build that throws is
    // tried again by the next call.
    templ = engine() == db::Engine::SQLite ? url : name;
    return templ;
}
} // namespace

QString freshHostUrl() {
    const QString templ = hostTemplate();
    const QString name = uniqueName("h");
    if (engine() == db::Engine::SQLite) {
        const QString path = tempDir().filePath(name + ".sqlite");
        // QFile::copy reports failure only through its result and does not overwrite an existing
        // file.
        if (!QFile::copy(templ, path))
            throw db::DatabaseError("Cannot copy the host database template to " + path);
        return path;
    }
    createPgDatabase(name, templ);
    return pgUrlFor(name);
}

std::unique_ptr<db::Connection> openHost() {
    return db::Connection::open(freshHostUrl());
}
#endif

} // namespace testdb
