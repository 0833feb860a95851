// korva-sql, the administrators' console in the host dialect, on both engines: rows limited by
// ROWNUM, DDL on schema-qualified tables, and the constructs it refuses told plainly.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the korva-sql executable as a child process on a fresh host database and checks its exit
// code, output lines and error text. runSql passes the statements in order, one -e each; the tests
// cut off the first output line, the header, before they compare rows. Statements of one call
// share a process, while separate calls share just the database.
struct SqlRun {
    int exitCode = -1;
    QStringList lines; // standard output
    QString err;
};

// zone: the TZ korva-sql runs with; empty for the caller's.
SqlRun runSql(const QString& url, const QStringList& statements, const QString& zone = {}) {
    QStringList args{"--db", url};
    for (const QString& s : statements)
        args << "-e" << s;
    QProcess p;
    if (!zone.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", zone);
        p.setProcessEnvironment(env);
    }
    p.start(KORVA_SQL_EXE, args);
    // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(p.waitForFinished(60000)) << "korva-sql did not finish";
    SqlRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Drops the empty piece after the final newline; blank lines inside the output vanish too.
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(KorvaSql, RowNumLimitsTheRowsAndDdlRunsOnHostTables) {
    const QString url = testdb::freshHostUrl();
    QStringList firstTwo;
    {
        // Read without ROWNUM and cut to two here, so the expected codes do not depend on the
        // limit under test.
        auto c = db::Connection::open(url);
        for (const QVariantList& row :
             c->select("select codigo_empresa from korva_fis.empresa order by 1"))
            if (firstTwo.size() < 2)
                firstTwo << row.value(0).toString();
    }
    ASSERT_EQ(firstTwo.size(), 2);

    struct Case {
        QStringList statements;
        QStringList output; // after the header line, if any
    };
    // With codes 1, 2 and 5, the second case keeps codes from 2 up, takes one row and expects 2.
    // The third allows just the header and the selected row, so its DDL and insert must print
    // nothing to standard output.
    const Case cases[] = {
        {{"select codigo_empresa from korva_fis.empresa where rownum <= 2 order by 1"}, firstTwo},
        {{"select codigo_empresa from korva_fis.empresa where codigo_empresa >= " + firstTwo[1] +
          " and rownum = 1 order by 1"},
         {firstTwo[1]}},
        {{"create table korva_pec.teste_console (codigo numeric(10))",
          "alter table korva_pec.teste_console add obs varchar(10)",
          "insert into korva_pec.teste_console (codigo, obs) values (7, 'sete')",
          "select codigo, obs from korva_pec.teste_console", "drop table korva_pec.teste_console"},
         {"7\tsete"}},
    };
    for (const Case& k : cases) {
        const SqlRun r = runSql(url, k.statements);
        ASSERT_EQ(r.exitCode, 0) << k.statements.join("; ").toStdString() << "\n"
                                 << r.err.toStdString();
        ASSERT_FALSE(r.lines.isEmpty());
        EXPECT_EQ(r.lines.mid(1), k.output) << k.statements.join("; ").toStdString();
    }
    // The table is gone.
    EXPECT_EQ(runSql(url, {"select codigo from korva_pec.teste_console"}).exitCode, 1);
}

// A limit on the result rows could not replace these: with five companies, count(*) under rownum
// <= 2 is 2, but limiting after the count still gives 5. No row meets rownum > 1, as the first
// candidate is number 1.
TEST(KorvaSql, OtherUsesOfRowNumAreRefusedPlainly) {
    const QString url = testdb::freshHostUrl();
    for (const char* sql : {"select codigo_empresa from korva_fis.empresa where rownum > 1",
                            "select count(*) from korva_fis.empresa where rownum <= 2"}) {
        const SqlRun r = runSql(url, {sql});
        EXPECT_EQ(r.exitCode, 1) << sql;
        // contains is case-sensitive, so an error that merely echoes the lower-case statement does
        // not pass.
        EXPECT_TRUE(r.err.contains("ROWNUM")) << sql << " -> " << r.err.toStdString();
    }
}

// Date-times print as the database holds them, in every zone: also an hour the zone skips or
// repeats, and (on an engine that keeps any text in the column) a text that is no date-time.
TEST(KorvaSql, DateTimesPrintAsStoredWhateverTheZone) {
    const QString url = testdb::freshHostUrl();
    struct Case {
        const char* stored;
        const char* printed;
        bool anyEngine;
    };
    // A fraction of a second is dropped, missing seconds or a missing time become zeros, and a
    // final Z goes without shifting the hour. 30 February looks like a date-time but is none, so
    // it prints unchanged.
    const Case cases[] = {
        {"2017-07-14 03:40:00", "2017-07-14 03:40:00", true},
        {"2016-10-16 00:00:00", "2016-10-16 00:00:00", true}, // skipped in America/Sao_Paulo
        {"2018-02-17 23:30:00", "2018-02-17 23:30:00", true}, // repeated there
        {"2017-07-14 03:40:00.123", "2017-07-14 03:40:00", true},
        {"0001-01-01 00:00:00", "0001-01-01 00:00:00", true},
        {"2017-07-14T03:40", "2017-07-14 03:40:00", false},
        {"2017-07-14", "2017-07-14 00:00:00", false},
        {"2017-07-14 03:40:00Z", "2017-07-14 03:40:00", false},
        {"2017-02-30 00:00:00", "2017-02-30 00:00:00", false},
        {"não é data", "não é data", false},
        {"", "", false},
    };
    QStringList statements{"create table korva_pec.teste_datas (id numeric(10), quando timestamp)"};
    QStringList expected;
    int id = 0;
    for (const Case& k : cases) {
        // Skipped cases take no id, since ++id comes later: the ids run from 1 to 5, or from 1 to
        // 11 on SQLite.
        if (!k.anyEngine && testdb::engine() != db::Engine::SQLite)
            continue;
        statements << QString("insert into korva_pec.teste_datas values (%1, '%2')")
                          .arg(++id)
                          .arg(QString::fromUtf8(k.stored));
        expected << QString("%1\t%2").arg(id).arg(QString::fromUtf8(k.printed));
    }
    ASSERT_EQ(runSql(url, statements).exitCode, 0);
    // A conversion from UTC would show: in Kolkata, at +5:30, 03:40 would print as 09:10.
    for (const char* zone : {"UTC", "America/Sao_Paulo", "Asia/Kolkata"}) {
        const SqlRun r = runSql(url, {"select id, quando from korva_pec.teste_datas order by id"},
                                QString::fromLatin1(zone));
        ASSERT_EQ(r.exitCode, 0) << zone << ": " << r.err.toStdString();
        EXPECT_EQ(r.lines.mid(1), expected) << zone;
    }
}

} // namespace
