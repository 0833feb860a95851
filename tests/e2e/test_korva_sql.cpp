// korva-sql, the administrators' console in the host dialect, on both engines: rows limited by
// ROWNUM, DDL on schema-qualified tables, and the constructs it refuses told plainly.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the console as a child process on a fresh host database and compares its exit code and
// printed rows. runSql passes a list of statements to a single run, so later statements can build
// on earlier ones. Expected company codes are read directly from the database first, which keeps
// the cases independent of the demo data's actual codes.
struct SqlRun {
    int exitCode = -1;
    QStringList lines; // standard output
    QString err;
};

// Each statement gets its own -e, and their order is kept. Empty output lines are dropped, so line
// positions count only lines with content.
SqlRun runSql(const QString& url, const QStringList& statements) {
    QStringList args{"--db", url};
    for (const QString& s : statements)
        args << "-e" << s;
    QProcess p;
    p.start(KORVA_SQL_EXE, args);
    EXPECT_TRUE(p.waitForFinished(60000)) << "korva-sql did not finish";
    SqlRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(KorvaSql, RowNumLimitsTheRowsAndDdlRunsOnHostTables) {
    const QString url = testdb::freshHostUrl();
    QStringList firstTwo;
    {
        // The inner scope closes this connection before the console opens the same database.
        auto c = db::Connection::open(url);
        for (const QVariantList& row :
             c->select("select codigo_empresa from korva_fis.empresa order by 1"))
            if (firstTwo.size() < 2)
                firstTwo << row.value(0).toString();
    }
    // Fatal, because the cases below index firstTwo[1].
    ASSERT_EQ(firstTwo.size(), 2);

    struct Case {
        QStringList statements;
        QStringList output; // after the header line, if any
    };
    // The second case filters from the second code upwards and takes one row: with codes 1 and 2
    // first, the answer must be 2, so ROWNUM has to count after the filter. The third creates,
    // alters, fills, reads and drops a table within one run.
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
        // mid(1) skips the header. In the table case the remainder must be the single selected
        // row, so the other statements may not add lines to standard output.
        EXPECT_EQ(r.lines.mid(1), k.output) << k.statements.join("; ").toStdString();
    }
    // The table is gone.
    EXPECT_EQ(runSql(url, {"select codigo from korva_pec.teste_console"}).exitCode, 1);
}

TEST(KorvaSql, OtherUsesOfRowNumAreRefusedPlainly) {
    const QString url = testdb::freshHostUrl();
    // One asks for rows beyond the first, the other limits the input of an aggregate; neither is a
    // plain cap on the rows returned.
    for (const char* sql : {"select codigo_empresa from korva_fis.empresa where rownum > 1",
                            "select count(*) from korva_fis.empresa where rownum <= 2"}) {
        const SqlRun r = runSql(url, {sql});
        EXPECT_EQ(r.exitCode, 1) << sql;
        // The message must name ROWNUM, so that a failure for some unrelated reason does not pass
        // as the refusal.
        EXPECT_TRUE(r.err.contains("ROWNUM")) << sql << " -> " << r.err.toStdString();
    }
}

} // namespace
