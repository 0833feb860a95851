// korva-sql given hostile statements and run through the paths that handle secrets, on both
// engines: everything it prints (and, on PostgreSQL, the server's log) is searched for the
// secrets, and statements it cannot run whole are refused without changing anything.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Runs korva-sql as a child process and checks what it refuses and what it reveals. runSql merges
// both output streams into one text; the first test gathers these texts across role password
// changes and server URLs, then searches them, and what the server logged meanwhile, for four
// passwords. The second feeds in statements through -e or standard input and checks the exit code,
// the message and that the number of companies stays the same.
struct SqlRun {
    int exitCode = -1;
    QString output; // standard output and standard error
};

SqlRun runSql(const QStringList& args, const QByteArray& input = {},
              const QString& rolePassword = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The caller's own settings must not reach the child: a KORVA_ROLE_PASSWORD left in the shell
    // would otherwise affect runs meant to have none.
    env.remove("KORVA_CONFIG");
    if (rolePassword.isEmpty())
        env.remove("KORVA_ROLE_PASSWORD");
    else
        env.insert("KORVA_ROLE_PASSWORD", rolePassword);
    p.setProcessEnvironment(env);
    p.start(KORVA_SQL_EXE, args);
    p.write(input);
    // Sends end of file, even with no input; a child reading standard input would otherwise wait
    // until the time limit.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << "korva-sql did not finish";
    SqlRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

// The PostgreSQL server's log so far (empty on SQLite).
QString serverLog() {
    if (testdb::engine() != db::Engine::PostgreSQL)
        return {};
    // Reads server.log beside the data directory: for /x/data that is /x/server.log. pg_read_file
    // needs a superuser or a role granted it, so KORVA_TEST_PG_URL must log in as one.
    auto admin = db::Connection::open(qEnvironmentVariable("KORVA_TEST_PG_URL"));
    return admin
        ->scalar("SELECT pg_read_file(current_setting('data_directory') || '/../server.log')")
        .toString();
}

int companies(const QString& url) {
    return db::Connection::open(url)->scalar("select count(*) from korva_fis.empresa").toInt();
}

// The four differ so that a hit tells which path printed it: the first is stored by --init, the
// second replaces it later, the third is never stored and the fourth appears only in server URLs.
const QString kStored = "ArmazenadaX7q2";
const QString kOther = "OutraSenhaZ9k4";
const QString kWrong = "ErradaW3m8p1";
const QString kUrlPassword = "SenhaDaUrlV5n6";

TEST(KorvaSqlSecrets, FailingPathsPrintNoSecret) {
    const QString url = testdb::freshHostUrl();
    const QString logBefore = serverLog();
    QString printed;
    // Runs in this test must go through this lambda, because the search at the end covers only
    // output added to printed.
    const auto run = [&](const QStringList& args, const QString& role = {}) {
        const SqlRun r = runSql(args, {}, role);
        printed += r.output;
        return r;
    };
    const auto setRole = [&](const QString& password) {
        return run({"--db", url, "-e", "SET ROLE KORVA_USER IDENTIFIED BY " + password}).exitCode;
    };
    ASSERT_EQ(run({"--db", url, "--init"}, kStored).exitCode, 0) << printed.toStdString();
    EXPECT_EQ(setRole(kStored), 0) << printed.toStdString();
    EXPECT_EQ(setRole(kWrong), 1);
    // A stray word after the password makes the statement malformed; an error quoting it would
    // print the password.
    EXPECT_EQ(
        run({"--db", url, "-e", "SET ROLE KORVA_USER IDENTIFIED BY " + kWrong + " extra"}).exitCode,
        1);

    // --init with another configured password keeps the stored one, and says so.
    const SqlRun again = run({"--db", url, "--init"}, kOther);
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.output.contains("--set-role-password")) << again.output.toStdString();
    EXPECT_EQ(setRole(kStored), 0);
    EXPECT_EQ(setRole(kOther), 1);
    // Unless asked to replace it.
    EXPECT_EQ(run({"--db", url, "--init", "--set-role-password"}, kOther).exitCode, 0);
    EXPECT_EQ(setRole(kOther), 0);
    EXPECT_EQ(setRole(kStored), 1);

    // Server URLs with a password: malformed ones are refused before connecting, a refused
    // login says so without the password.
    QUrl server(
        qEnvironmentVariable("KORVA_TEST_PG_URL", "postgresql://postgres@127.0.0.1:5432/x"));
    const QString host = server.host();
    const QString port = QString::number(server.port(5432));
    for (const QString& bad :
         {"postgresql://postgres:" + kUrlPassword + "@" + host + ":54x2/postgres",
          "postgresql://postgres:" + kUrlPassword + "@" + host + ":/postgres",
          "postgresql://postgres:" + kUrlPassword + "@:" + port + "/postgres"}) {
        const SqlRun r = run({"--db", bad, "-e", "select 1 from dual"});
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.output.contains("Invalid database URL")) << r.output.toStdString();
    }
    if (testdb::engine() == db::Engine::PostgreSQL) {
        EXPECT_EQ(
            run({"--db",
                 "postgresql://ninguem:" + kUrlPassword + "@" + host + ":" + port + "/postgres",
                 "-e", "select 1 from dual"})
                .exitCode,
            1);
    }

    // Cuts away what was logged before the first run: if that was 1000 characters, the search
    // starts at position 1000. This relies on the file only growing. On SQLite both texts are
    // empty.
    const QString log = serverLog().mid(logBefore.size());
    for (const QString& secret : {kStored, kOther, kWrong, kUrlPassword}) {
        EXPECT_FALSE(printed.contains(secret)) << secret.toStdString() << " printed:\n"
                                               << printed.toStdString();
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in the server log:\n"
                                           << log.toStdString();
    }
    // Shows that the log holds what these runs caused; an empty tail would pass the search above.
    if (testdb::engine() == db::Engine::PostgreSQL) {
        EXPECT_TRUE(log.contains("senha")) << "the failed SET ROLE is not in the server log";
    }
}

TEST(KorvaSqlHostile, StatementsItCannotRunWholeAreRefused) {
    const QString url = testdb::freshHostUrl();
    const int before = companies(url);
    // The number 1 inside 20000 pairs of parentheses. A parser that recurses for each pair could
    // run out of stack, and the crash would give -1, not 1.
    const QString deep = "select " + QString(20000, '(') + "1" + QString(20000, ')') + " from dual";
    struct Case {
        const char* name;
        QStringList statements; // -e
        QByteArray input;       // standard input, when no -e
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"deep nesting", {deep}, {}, 1, "nested more than"},
        {"';' in a bracketed name",
         {"select 1 as [a /*] from dual; delete from korva_fis.empresa; select [*/] from dual"},
         {},
         1,
         ""},
        {"';' in a back-quoted name",
         {"select 1 as `a /*` from dual; delete from korva_fis.empresa; select `*/` from dual"},
         {},
         1,
         ""},
        {"invalid UTF-8 on input",
         {},
         "select 1 from dual\n/\nupdate korva_fis.empresa set razao_social = 'a\xff'\n",
         1,
         "linha 3, byte 47"},
        {"truncated UTF-8 sequence", {}, "select '\xc3' from dual\n", 1, "linha 1, byte 9"},
    };
    for (const Case& k : cases) {
        QStringList args{"--db", url};
        for (const QString& s : k.statements)
            args << "-e" << s;
        const SqlRun r = runSql(args, k.input);
        EXPECT_EQ(r.exitCode, k.exitCode) << k.name << ": " << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QString::fromUtf8(k.says)))
            << k.name << ": " << r.output.toStdString();
        EXPECT_EQ(companies(url), before) << k.name;
    }

    // An argument that is not UTF-8 (QProcess would encode it; the shell passes bytes).
    QProcess p;
    // printf makes the bytes C0 AF, which are never valid UTF-8. The shell takes the executable as
    // $0 and the URL as $1. The statement is argument 4, after --db, the URL and -e, and 12 plain
    // bytes come before C0, hence byte 13.
    p.start("/bin/sh",
            {"-c", "exec \"$0\" --db \"$1\" -e \"$(printf 'select 1 as \\300\\257 from dual')\"",
             KORVA_SQL_EXE, url});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString said = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 2) << said.toStdString();
    EXPECT_TRUE(said.contains("argumento 4") && said.contains("byte 13")) << said.toStdString();
}

} // namespace
