// Where korva-sql, korva-check and korva-host take their database and its password from: --db,
// else KORVA_DB, else the demo database; the password of a server URL from libpq's own sources
// (PGPASSWORD, PGPASSFILE), from --db-password-file, or from the URL itself with a warning. On
// PostgreSQL a role that must give its password (the test cluster trusts everybody else) shows
// that each source really logs in. Then korva-host's failing paths, up to the error dialog of a
// failed save and of a lost session with its copied technical details: every output, every file
// the run writes, the server's log and korva-host's argument list are searched for the
// database password and the role password.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/Refusals.h"
#include "tests/support/TestDb.h"

#include <QDirIterator>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString output; // standard output and standard error
};

using Env = QList<QPair<QString, QString>>; // an empty value removes the variable

QProcessEnvironment environmentWith(const Env& env) {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"KORVA_DB", "PGPASSWORD", "PGPASSFILE", "KORVA_CONFIG"})
        e.remove(name);
    // No ~/.pgpass of the machine's user may answer for the tests.
    e.insert("PGPASSFILE", "/nonexistent/korva-test-pgpass");
    for (const auto& [name, value] : env)
        if (value.isEmpty())
            e.remove(name);
        else
            e.insert(name, value);
    return e;
}

Outcome run(const char* program, const QStringList& args, const Env& env = {}) {
    QProcess p;
    p.setProcessEnvironment(environmentWith(env));
    p.start(program, args);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(60000)) << program << " did not finish";
    Outcome r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

bool isPostgres() {
    return testdb::engine() == db::Engine::PostgreSQL;
}

QString serverLog() {
    if (!isPostgres())
        return {};
    return db::Connection::open(qEnvironmentVariable("KORVA_TEST_PG_URL"))
        ->scalar("SELECT pg_read_file(current_setting('data_directory') || '/../server.log')")
        .toString();
}

// A file holding `text`, with the given permissions.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text,
                  QFile::Permissions permissions) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    f.setPermissions(permissions);
    return path;
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions kGroupToo = kOwnerOnly | QFile::ReadGroup | QFile::ReadOther;

// A login role of the test cluster that must give its password (scram-sha-256 over TCP): an
// entry of its own at the top of pg_hba.conf, taken out again, with the role, at the end.
class PasswordRole {
public:
    explicit PasswordRole(const QString& password) {
        admin_ = db::Connection::open(qEnvironmentVariable("KORVA_TEST_PG_URL"));
        name_ = QStringLiteral("korva_senha_%1").arg(::getpid());
        admin_->execNative("DROP ROLE IF EXISTS " + name_);
        admin_->execNative("CREATE ROLE " + name_ + " LOGIN SUPERUSER PASSWORD '" + password + "'");
        hbaFile_ =
            admin_->selectNative("SELECT current_setting('hba_file')").first().first().toString();
        QFile f(hbaFile_);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << hbaFile_.toStdString();
        hbaBefore_ = f.readAll();
        f.close();
        writeHba("host all " + name_.toUtf8() + " 127.0.0.1/32 scram-sha-256\n" + hbaBefore_);
    }
    ~PasswordRole() {
        writeHba(hbaBefore_);
        try {
            admin_->execNative("DROP ROLE IF EXISTS " + name_);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the test role stays: " << e.what();
        }
    }
    // The URL of `database` for this role, with no password.
    QString url(const QString& database) const {
        QUrl u(database);
        u.setUserName(name_);
        u.setPassword({});
        return u.toString();
    }
    const QString& name() const { return name_; }

private:
    void writeHba(const QByteArray& text) {
        QFile f(hbaFile_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << hbaFile_.toStdString();
        f.write(text);
        f.close();
        admin_->selectNative("SELECT pg_reload_conf()");
        // The server reads the file again on its own time; a login tried at once may still
        // find the old rules.
        QThread::msleep(300);
    }
    std::unique_ptr<db::Connection> admin_;
    QString name_;
    QString hbaFile_;
    QByteArray hbaBefore_;
};

const QString kPassword = QStringLiteral("SenhaDoBanco#K4w9");
const QString kWrongPassword = QStringLiteral("SenhaErrada#Q7z2");
const QString kCountCompanies = QStringLiteral("select count(*) from korva_fis.empresa");

// Each secret as written and as a URL spells it (a password holding '#' appears in a URL as
// "%23"): a search for the first alone would miss a URL printed whole.
QStringList spellings(const QStringList& secrets) {
    QStringList all;
    for (const QString& s : secrets)
        all << s << QString::fromLatin1(QUrl::toPercentEncoding(s));
    return all;
}

int companies(const QString& url) {
    return db::Connection::open(url)->scalar(kCountCompanies).toInt();
}

// ---- every engine -------------------------------------------------------------------------------

TEST(DatabaseChoice, KorvaDbIsTheDatabaseWhenNoDbIsGiven) {
    const QString url = testdb::freshHostUrl();
    const QString expected = QString::number(companies(url));
    const Outcome sql = run(KORVA_SQL_EXE, {"-e", kCountCompanies}, {{"KORVA_DB", url}});
    EXPECT_EQ(sql.exitCode, 0) << sql.output.toStdString();
    EXPECT_TRUE(sql.output.split('\n').contains(expected)) << sql.output.toStdString();

    const Outcome check = run(KORVA_CHECK_EXE, {"--format", "tsv"}, {{"KORVA_DB", url}});
    EXPECT_NE(check.exitCode, 2) << check.output.toStdString();
    EXPECT_TRUE(check.output.startsWith("empresa\t")) << check.output.toStdString();

    const Outcome host = run(KORVA_HOST_EXE, {"--verbose", "--dump-tree"}, {{"KORVA_DB", url}});
    EXPECT_EQ(host.exitCode, 0) << host.output.toStdString();
    const QString name = isPostgres() ? QUrl(url).path().mid(1) : url;
    EXPECT_TRUE(host.output.contains("session open on") && host.output.contains(name))
        << host.output.toStdString();

    // --db wins over KORVA_DB.
    const Outcome other = run(KORVA_SQL_EXE, {"--db", url, "-e", kCountCompanies},
                              {{"KORVA_DB", "postgresql://ninguem@127.0.0.1:1/nada"}});
    EXPECT_EQ(other.exitCode, 0) << other.output.toStdString();
}

TEST(DatabaseChoice, WithoutDbOrKorvaDbTheDemoDatabaseIsUsed) {
    QTemporaryDir data;
    const Outcome r = run(KORVA_SQL_EXE, {"-e", kCountCompanies}, {{"XDG_DATA_HOME", data.path()}});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    EXPECT_TRUE(QFile::exists(data.filePath("korva/demo.sqlite")));
}

// Refused before any connection is tried, by the three programs alike.
TEST(DatabaseChoice, PasswordFilesThatCannotBeUsedAreRefused) {
    QTemporaryDir dir;
    const QString open = writeFile(dir, "aberta", kPassword.toUtf8() + "\n", kGroupToo);
    const QString empty = writeFile(dir, "vazia", "\n", kOwnerOnly);
    const QString good = writeFile(dir, "boa", kPassword.toUtf8() + "\n", kOwnerOnly);
    const QString server = "postgresql://ninguem@127.0.0.1:1/nada";
    struct Case {
        const char* name;
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {"readable by others", {"--db", server, "--db-password-file", open}, "chmod 600"},
        {"missing", {"--db", server, "--db-password-file", dir.filePath("nenhuma")}, "cannot read"},
        {"empty", {"--db", server, "--db-password-file", empty}, "no password"},
        {"a SQLite database",
         {"--db", dir.filePath("x.sqlite"), "--db-password-file", good},
         "postgresql://"},
        {"a password in the URL too",
         {"--db", "postgresql://ninguem:outra@127.0.0.1:1/nada", "--db-password-file", good},
         "one place"},
    };
    const QList<QPair<const char*, int>> programs = {
        {KORVA_SQL_EXE, 2}, {KORVA_CHECK_EXE, 2}, {KORVA_HOST_EXE, 1}};
    for (const Case& c : cases)
        for (const auto& [program, usageStatus] : programs) {
            SCOPED_TRACE(std::string(c.name) + " " + program);
            const Outcome r = run(program, c.args);
            EXPECT_EQ(r.exitCode, usageStatus) << r.output.toStdString();
            EXPECT_TRUE(r.output.contains(c.says)) << r.output.toStdString();
            EXPECT_FALSE(r.output.contains(kPassword)) << r.output.toStdString();
        }
}

// ---- a server that asks for the password --------------------------------------------------------

class ServerPassword : public ::testing::Test {
protected:
    void SetUp() override {
        if (!isPostgres())
            GTEST_SKIP() << "a database file has no login";
        database = testdb::freshHostUrl();
        logBefore = serverLog();
        role = std::make_unique<PasswordRole>(kPassword);
        url = role->url(database);
        expected = QString::number(companies(database));
    }
    void TearDown() override {
        if (!isPostgres())
            return;
        role.reset();
        const QString log = serverLog().mid(logBefore.size());
        for (const QString& secret : spellings({kPassword, kWrongPassword})) {
            EXPECT_FALSE(printed.contains(secret)) << secret.toStdString() << " printed:\n"
                                                   << printed.toStdString();
            EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in the server log";
        }
    }
    Outcome sql(const QStringList& args, const Env& env = {}) {
        const Outcome r = run(KORVA_SQL_EXE, args + QStringList{"-e", kCountCompanies}, env);
        printed += r.output;
        return r;
    }
    bool counted(const Outcome& r) const {
        return r.exitCode == 0 && r.output.split('\n').contains(expected);
    }
    QString urlWithPassword(const QString& password) const {
        QUrl u(url);
        u.setPassword(password);
        return u.toString();
    }
    QString database;
    QString url; // the role's, without password
    QString expected;
    QString logBefore;
    QString printed;
    std::unique_ptr<PasswordRole> role;
    QTemporaryDir dir;
};

TEST_F(ServerPassword, EachSourceOfThePasswordLogsIn) {
    const QString file = writeFile(dir, "senha", kPassword.toUtf8() + "\n", kOwnerOnly);
    const QString wrongFile = writeFile(dir, "errada", kWrongPassword.toUtf8(), kOwnerOnly);
    const QUrl u(url);
    const QString pgpass = writeFile(dir, "pgpass",
                                     QStringLiteral("%1:%2:*:%3:%4\n")
                                         .arg(u.host())
                                         .arg(u.port())
                                         .arg(role->name(), kPassword)
                                         .toUtf8(),
                                     kOwnerOnly);

    // The server really asks: without a password, or with a wrong one, no login.
    const Outcome none = sql({"--db", url});
    EXPECT_EQ(none.exitCode, 1) << none.output.toStdString();
    const Outcome wrong = sql({"--db", url, "--db-password-file", wrongFile});
    EXPECT_EQ(wrong.exitCode, 1) << wrong.output.toStdString();

    struct Case {
        const char* name;
        QStringList args;
        Env env;
    };
    const Case cases[] = {
        {"--db-password-file", {"--db", url, "--db-password-file", file}, {}},
        {"PGPASSWORD", {"--db", url}, {{"PGPASSWORD", kPassword}}},
        {"PGPASSFILE", {"--db", url}, {{"PGPASSFILE", pgpass}}},
        {"KORVA_DB and a password file", {"--db-password-file", file}, {{"KORVA_DB", url}}},
        {"KORVA_DB holding the password", {}, {{"KORVA_DB", urlWithPassword(kPassword)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = sql(c.args, c.env);
        EXPECT_TRUE(counted(r)) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains("warning")) << r.output.toStdString();
    }

    // korva-check takes the same ways.
    const Outcome check =
        run(KORVA_CHECK_EXE, {"--format", "tsv", "--db-password-file", file}, {{"KORVA_DB", url}});
    printed += check.output;
    EXPECT_NE(check.exitCode, 2) << check.output.toStdString();
    EXPECT_TRUE(check.output.startsWith("empresa\t")) << check.output.toStdString();
}

// A password written in --db still logs in, with one line telling that others can read it.
TEST_F(ServerPassword, APasswordInTheCommandLineWorksWithAWarning) {
    const QString withPassword = urlWithPassword(kPassword);
    const Outcome sqlRun = sql({"--db", withPassword});
    EXPECT_TRUE(counted(sqlRun)) << sqlRun.output.toStdString();
    const Outcome check = run(KORVA_CHECK_EXE, {"--db", withPassword});
    printed += check.output;
    EXPECT_NE(check.exitCode, 2) << check.output.toStdString();
    for (const Outcome& r : {sqlRun, check}) {
        const QStringList warnings = r.output.split('\n').filter("warning");
        ASSERT_EQ(warnings.size(), 1) << r.output.toStdString();
        EXPECT_TRUE(warnings.first().contains("--db-password-file"));
    }
}

// korva-host given the password through a file: its argument list, which every local user can
// read, holds no password while it runs.
TEST_F(ServerPassword, KorvaHostKeepsThePasswordOutOfItsArguments) {
    const QString file = writeFile(dir, "senha", kPassword.toUtf8() + "\n", kOwnerOnly);
    QProcess host;
    host.setProcessEnvironment(environmentWith({}));
    host.start(KORVA_HOST_EXE, {"--db", url, "--db-password-file", file, "--verbose"});
    ASSERT_TRUE(host.waitForStarted());
    QString said;
    for (int i = 0; i < 300 && !said.contains("session open on"); ++i) {
        host.waitForReadyRead(100);
        said += QString::fromUtf8(host.readAllStandardError());
        if (host.state() != QProcess::Running)
            break;
    }
    ASSERT_TRUE(said.contains("session open on")) << said.toStdString();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(host.processId()));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    const QByteArray arguments = cmdline.readAll();
    EXPECT_TRUE(arguments.contains(file.toUtf8())) << "not korva-host's argument list";
    EXPECT_FALSE(arguments.contains(kPassword.toUtf8()));
    host.kill();
    host.waitForFinished();
    printed += said + QString::fromUtf8(host.readAll());
}

// ---- korva-host's failing paths -----------------------------------------------------------------

// A well-formed role password (29 upper-case letters and digits), wrong for the database.
const QString kRolePassword = QStringLiteral("KORVAROLESEGREDO2026X7Q4W3Z1A");
const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), before_(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, before_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray before_;
};

class HostSecrets : public ::testing::Test {
protected:
    void SetUp() override {
        database = testdb::freshHostUrl();
        logBefore = serverLog();
        url = database;
        if (isPostgres()) {
            role = std::make_unique<PasswordRole>(kPassword);
            url = role->url(database);
            passwordArguments = {"--db-password-file",
                                 writeFile(dir, "senha", kPassword.toUtf8(), kOwnerOnly)};
        }
    }
    void TearDown() override {
        role.reset();
        QString written;
        for (QDirIterator it(scratch.path(), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            QFile f(path);
            if (!path.endsWith(".png") && f.open(QIODevice::ReadOnly))
                written += QString::fromUtf8(f.readAll());
        }
        const QString log = serverLog().mid(logBefore.size());
        for (const QString& secret : spellings({kPassword, kWrongPassword, kRolePassword})) {
            EXPECT_FALSE(printed.contains(secret)) << secret.toStdString() << " printed:\n"
                                                   << printed.toStdString();
            EXPECT_FALSE(written.contains(secret)) << secret.toStdString() << " in a file written";
            EXPECT_FALSE(log.contains(secret)) << secret.toStdString() << " in the server log";
        }
    }
    // The places a run of korva-host may write to, all inside `scratch`.
    Env scratchEnvironment() const {
        return {{"KORVA_ROLE_PASSWORD", kRolePassword},
                {"XDG_DATA_HOME", scratch.filePath("data")},
                {"XDG_CONFIG_HOME", scratch.filePath("config")},
                {"XDG_CACHE_HOME", scratch.filePath("cache")},
                {"TMPDIR", scratch.path()}};
    }
    QString database;
    QString url; // on PostgreSQL the password role's, without password
    QStringList passwordArguments;
    QString logBefore;
    QString printed;
    std::unique_ptr<PasswordRole> role;
    QTemporaryDir dir;
    QTemporaryDir scratch;
};

TEST_F(HostSecrets, FailedStartsPrintNoSecret) {
    const QString wrongFile = writeFile(dir, "errada", kWrongPassword.toUtf8(), kOwnerOnly);
    const QString openFile = writeFile(dir, "aberta", kPassword.toUtf8(), kGroupToo);
    const QString server = QStringLiteral("postgresql://korva:%1@127.0.0.1:%2/banco");
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
        bool postgresOnly;
    };
    QUrl wrongInUrl(url);
    wrongInUrl.setPassword(kWrongPassword);
    const Case cases[] = {
        {"malformed URL", {"--db", server.arg(kPassword, "54x2")}, 2, false},
        {"unreachable server", {"--db", server.arg(kPassword, "1")}, 2, false},
        {"password file open to others", {"--db", url, "--db-password-file", openFile}, 1, false},
        {"no password", {"--db", url}, 2, true},
        {"wrong password in a file", {"--db", url, "--db-password-file", wrongFile}, 2, true},
        {"wrong password in the URL", {"--db", wrongInUrl.toString()}, 2, true},
    };
    for (const Case& c : cases) {
        if (c.postgresOnly && !isPostgres())
            continue;
        SCOPED_TRACE(c.name);
        const Outcome r = run(KORVA_HOST_EXE, c.args + QStringList{"--verbose", "--dump-tree"},
                              scratchEnvironment());
        printed += r.output;
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.toStdString();
    }
}

// A save the database refuses, then (on a server) the session ended under the editor: the error
// dialog's text and its copied technical details carry the database's reason, never a secret.
TEST_F(HostSecrets, ErrorDialogsAndTheirDetailsShowNoSecret) {
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const auto& [name, value] : scratchEnvironment())
        env.push_back(std::make_unique<ScopedEnv>(qPrintable(name), value));
    QDir().mkpath(scratch.filePath("data"));
    auto admin = db::Connection::open(database);
    e2e::HostOptions options;
    options.databaseUrl = url;
    options.extraArguments = passwordArguments;
    e2e::Host host(options);
    ASSERT_TRUE(host.waitForWindow(kBrowse)) << host.log().toStdString();

    testdb::refuseWrites(*admin, "KORVA_PEC", "PARAMETROS", testdb::Write::Update,
                         "gravacao recusada pelo teste");
    const e2e::Grid list = host.grid(kBrowse + "/DBGrid1");
    for (int r = 0; r < list.rows.size(); ++r)
        if (list.cell(r, "Código") == "1")
            host.gridSelect(kBrowse + "/DBGrid1", r, "Código");
    host.click(kBrowse + "/B_Altera");
    ASSERT_TRUE(host.waitForWindow(kEditor));
    for (const char* page :
         {"TabSheet1", "tsFunrural", "tsDadosAdicionaisDanfe", "tsFolhaPagamento"})
        host.selectPage(kEditor + "/" + page);
    host.setFocus(kEditor + "/mmDadosFolha");
    host.type(kEditor + "/mmDadosFolha", "Nota do teste");

    const auto errorDialog = [&](const char* cause) {
        SCOPED_TRACE(cause);
        host.click(kEditor + "/B_Grava");
        if (const auto box = host.message()) {
            // The host could not translate the failure: the plain box shows it.
            printed += box->text + '\n';
            host.answer("OK");
            return QString();
        }
        EXPECT_TRUE(host.waitForWindow("F_Erro")) << host.windowNames().join(',').toStdString();
        printed += host.control("F_Erro/Memo1").text + '\n';
        host.click("F_Erro/Copiarinformaestcnicas1");
        const QString details = host.clipboard();
        printed += details + '\n';
        host.click("F_Erro/SpeedButton1");
        EXPECT_TRUE(host.waitForWindowGone("F_Erro"));
        return details;
    };
    EXPECT_TRUE(errorDialog("refused save").contains("gravacao recusada pelo teste"));
    if (isPostgres()) {
        admin->exec("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        EXPECT_FALSE(errorDialog("lost session").isEmpty());
    }
    printed += host.log();
}

} // namespace
