// korva-host with the real module library: the session rows it writes uncommitted are read,
// consumed and applied by the module; failures to load the module or open the database are
// told plainly; the library exports its three entry points and nothing else.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Runs korva-host as a child process and judges it purely from outside: exit code, standard
// output, standard error, the screenshot file and the database afterwards. runHost collects the
// first three, and treeLine picks one control out of the dumped tree so that its text and state
// can be compared. Tests that open a database take a fresh one, apart from those whose host is
// meant to fail before using it. The last test starts no host and inspects the symbol table of the
// module library instead.
struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the process ends, for up to two minutes. A timeout is recorded as a failure without
// stopping the caller, which still receives whatever output was collected.
HostRun runHost(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets Qt create windows without a display; the rest of the environment
    // is inherited, so variables set for the test run reach the host too.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(KORVA_HOST_EXE, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << "korva-host did not finish";
    HostRun r;
    // A crash has no meaningful exit code, so it becomes -1, which matches none of the codes
    // expected below.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The tree line of an element: depth, name, class, enabled, visible, text.
QStringList treeLine(const QString& tree, const QString& name) {
    // Lines with fewer than six cells are passed over, so other output mixed with the tree does no
    // harm. The first line with the name wins.
    for (const QString& line : tree.split('\n')) {
        const QStringList cells = line.split('\t');
        if (cells.size() >= 6 && cells[1] == name)
            return cells;
    }
    // Callers either assert that the list is not empty or read it with value(), which gives an
    // empty string where operator[] would be out of range.
    return {};
}

class KorvaHostTest : public ::testing::Test {
protected:
    // Each test gets its own directory, deleted with the fixture, so a screenshot found there can
    // only come from that test.
    QTemporaryDir dir;
};

TEST_F(KorvaHostTest, TheModuleReadsConsumesAndAppliesTheSessionRows) {
    const QString url = testdb::freshHostUrl();
    const QString shot = dir.filePath("shot.png");
    // Language 3 and --no-insert both differ from the defaults that PortugueseByDefault checks, so
    // the English caption and the disabled button below show that the options reached the module.
    const HostRun r = runHost({"--db", url, "--lang", "3", "--company", "1", "--no-insert",
                               "--screenshot", shot, "--dump-tree", "--verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The two counts belong together: three rows written before the module is called, none left
    // once DBSync has returned.
    EXPECT_TRUE(r.err.contains("3 session rows written, uncommitted")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("DBSync done; 0 session rows left")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("LibExit done")) << r.err.toStdString();

    // The language came from the rows; the permission flags from the session.
    const QStringList novo = treeLine(r.out, "B_Novo");
    ASSERT_FALSE(novo.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(novo[5], "&New");
    EXPECT_EQ(novo[3], "0") << "--no-insert disables New";
    const QStringList sair = treeLine(r.out, "B_Sair");
    ASSERT_FALSE(sair.isEmpty());
    EXPECT_EQ(sair[5], "E&xit");
    EXPECT_EQ(treeLine(r.out, "F_ParametrosCompraGado").value(0), "0") << "the first window";

    // QImage is null for a missing file as well as for one it cannot decode, so this covers both.
    QImage image(shot);
    EXPECT_FALSE(image.isNull()) << "no screenshot";

    // Opened after the host has ended, so this connection sees only what was committed; no row
    // named like '*BDE*' may have stayed behind.
    auto check = db::Connection::open(url);
    EXPECT_EQ(
        check->scalar("select count(*) from korva.korva_session where name like '*BDE*%'").toInt(),
        0);
}

TEST_F(KorvaHostTest, PortugueseByDefault) {
    const HostRun r = runHost(
        {"--db", testdb::freshHostUrl(), "--screenshot", dir.filePath("a.png"), "--dump-tree"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(treeLine(r.out, "B_Novo").value(5), "&Novo");
    EXPECT_EQ(treeLine(r.out, "B_Novo").value(3), "1");
}

TEST_F(KorvaHostTest, NonModalRoutineRunsUntilItsWindowCloses) {
    const QString shot = dir.filePath("nonmodal.png");
    // There is no modal loop to wait in here, so a normal exit together with "LibExit done" shows
    // that the host kept running until the window closed and then shut the module down.
    const HostRun r =
        runHost({"--db", testdb::freshHostUrl(), "--non-modal", "--screenshot", shot, "--verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());
    EXPECT_TRUE(r.err.contains("LibExit done")) << r.err.toStdString();
}

TEST_F(KorvaHostTest, AMissingModuleOrEntryPointIsToldAndEndsTheHost) {
    const QString url = testdb::freshHostUrl();
    const QString missing = dir.filePath("libnada.so");
    HostRun r = runHost({"--db", url, "--module", missing});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains(missing)) << r.err.toStdString();

    // This library exists but lacks DBSync, which separates code 4, loaded without the entry
    // point, from code 3 above, not loaded.
    r = runHost({"--db", url, "--module", KORVA_DB_SO});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_TRUE(r.err.contains("has no entry point DBSync")) << r.err.toStdString();
}

TEST_F(KorvaHostTest, ADatabaseThatCannotBeOpenedIsNamedWithoutItsPassword) {
    QString url;
    // SQLite gets a path with no file behind it; otherwise the configured server URL is kept and
    // only its database name and password are replaced, so the password looked for below is a
    // known one.
    if (testdb::engine() == db::Engine::SQLite) {
        url = dir.filePath("nao-existe.sqlite");
    } else {
        QUrl u(qEnvironmentVariable("KORVA_TEST_PG_URL"));
        u.setPath("/korva_banco_que_nao_existe");
        u.setPassword("Segredo123");
        url = u.toString();
    }
    const HostRun r = runHost({"--db", url});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(testdb::engine() == db::Engine::SQLite
                                   ? "nao-existe.sqlite"
                                   : "korva_banco_que_nao_existe"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Segredo123")) << r.err.toStdString();
}

TEST_F(KorvaHostTest, BadOptionsAndHelp) {
    // No database is given, and the refusal has to name the option at fault.
    HostRun r = runHost({"--lang", "4"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--lang")) << r.err.toStdString();
    r = runHost({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char* option :
         {"--db", "--lang", "--company", "--user", "--no-insert", "--no-update", "--no-delete",
          "--non-modal", "--screenshot", "--print-listing", "--vnc"})
        EXPECT_TRUE(r.out.contains(option)) << option;
}

TEST(ModuleLibrary, ExportsOnlyItsThreeEntryPoints) {
    QProcess nm;
    // nm -D lists the dynamic symbols, and --defined-only drops those the library merely imports,
    // which leaves its exports.
    nm.start("nm", {"-D", "--defined-only", KORVA_MODULE_SO});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(nm.exitCode(), 0);
    QStringList names;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
        const QStringList cells = line.split(' ', Qt::SkipEmptyParts);
        // A defined symbol prints as address, type and name, so shorter lines, including the empty
        // one after the last newline, carry no symbol.
        if (cells.size() < 3)
            continue;
        const QString& name = cells[2];
        // The toolchain's own markers.
        if (name == "_init" || name == "_fini" || name == "_edata" || name == "_end" ||
            name == "__bss_start")
            continue;
        names << name;
    }
    // Sorting makes the comparison independent of the order in which nm prints. A new export has
    // to be added to the expected list in sorted position.
    names.sort();
    EXPECT_EQ(names, QStringList({"DBSync", "Ex_F_ParametrosCompraGado", "LibExit"}));
}

} // namespace
