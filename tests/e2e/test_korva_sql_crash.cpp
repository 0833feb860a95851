// korva-sql killed with SIGKILL while it saves: each save is a block of updates of several rows
// and columns to one version number. Whenever the process dies, the database is sound and every
// row holds one whole version, the same in every row: the last save applied entirely or not at
// all, never part of it.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

constexpr int kRows = 3;
constexpr int kSaves = 4000; // more than any run gets through before it is killed
constexpr int kKills = 12;

// One save: rows 1..kRows, columns a and b, all set to version v, one statement at a time.
QString save(int v) {
    QString block = QStringLiteral("BEGIN\n");
    for (int id = 1; id <= kRows; ++id) {
        block += QStringLiteral("UPDATE kill_t SET a = %1 WHERE id = %2;\n").arg(v).arg(id);
        block += QStringLiteral("UPDATE kill_t SET b = %1 WHERE id = %2;\n").arg(v).arg(id);
    }
    return block + QStringLiteral("END;\n/\n");
}

// The version every row and column holds, or -1 with the rows in *mix when they differ.
int storedVersion(db::Connection& c, QString* mix) {
    QSet<int> versions;
    QStringList rows;
    for (const QVariantList& r : c.select("SELECT id, a, b FROM kill_t ORDER BY id")) {
        versions << r.at(1).toInt() << r.at(2).toInt();
        rows << QStringLiteral("%1:%2,%3")
                    .arg(r.at(0).toInt())
                    .arg(r.at(1).toInt())
                    .arg(r.at(2).toInt());
    }
    *mix = rows.join(' ');
    return versions.size() == 1 && rows.size() == kRows ? *versions.begin() : -1;
}

int latestVersion(const QString& url) {
    QString rows;
    return storedVersion(*db::Connection::open(url), &rows);
}

TEST(KorvaSqlCrash, KillDuringSavesLeavesWholeVersions) {
    const QString url = testdb::freshEmptyUrl();
    {
        auto c = db::Connection::open(url);
        c->execNative("CREATE TABLE kill_t (id INTEGER PRIMARY KEY, a INTEGER, b INTEGER)");
        for (int id = 1; id <= kRows; ++id)
            c->execNative("INSERT INTO kill_t (id, a, b) VALUES (?, 0, 0)", {id});
    }
    int version = 0;    // what the database holds
    int progressed = 0; // kills after which the version had moved on
    for (int kill = 0; kill < kKills; ++kill) {
        QTemporaryFile script;
        ASSERT_TRUE(script.open());
        for (int v = version + 1; v <= version + kSaves; ++v)
            script.write(save(v).toUtf8());
        script.close();

        QProcess p;
        p.setStandardInputFile(script.fileName());
        p.start(KORVA_SQL_EXE, {"--db", url});
        ASSERT_TRUE(p.waitForStarted());
        // Kill it at a random moment once it has started saving.
        QElapsedTimer started;
        started.start();
        while (latestVersion(url) == version && started.elapsed() < 20000)
            QThread::msleep(5);
        QThread::msleep(QRandomGenerator::global()->bounded(80));
        ASSERT_EQ(p.state(), QProcess::Running)
            << "korva-sql ended before it was killed: " << p.readAllStandardError().toStdString();
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();

        auto c = db::Connection::open(url);
        if (testdb::engine() == db::Engine::SQLite) {
            EXPECT_EQ(c->scalar("PRAGMA integrity_check").toString(), "ok");
        }
        QString rows;
        const int now = storedVersion(*c, &rows);
        ASSERT_NE(now, -1) << "kill " << kill << " left a part of a save: " << rows.toStdString();
        ASSERT_GE(now, version) << "a committed save was lost";
        if (now > version)
            ++progressed;
        version = now;
    }
    std::cout << "kills: " << kKills << ", landed while saving: " << progressed
              << ", saves committed: " << version << "\n";
    EXPECT_EQ(progressed, kKills) << "a kill landed before korva-sql saved anything";
}

} // namespace
