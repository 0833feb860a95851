// The command lines of korva-sql and korva-host: help, argument errors, a database path that
// does not exist, and a host started on a machine without a display. Each case is the
// arguments, the environment's display, and what the program must answer.
#include "tests/support/TestDb.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Chooses the executable that run() starts: Sql starts KORVA_SQL_EXE, Host starts KORVA_HOST_EXE.
enum class Program { Sql, Host };
// None leaves the program without a display variable or a Qt platform choice; Offscreen selects
// Qt's offscreen platform, so windows can be built without a screen.
enum class Display { None, Offscreen };

// One row of the table in cases(). Rows are brace-initialised by position, so the order of the
// fields is part of the table's format: a field added in the middle shifts the values after it.
struct Case {
    const char* name;
    Program program;
    QStringList arguments; // "@DB": a fresh host database; "@DIR": a folder of the test
    Display display;
    int exitCode;
    QStringList stdoutHas;
    QStringList stderrHas;
    // Defaulted, so a row that forbids nothing on stderr can end at stderrHas.
    QStringList stderrLacks = {};
};

// What one finished process left behind; exitCode stays -1 when it crashed, a value no row of the
// table expects.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Qt's own complaints when a program wants a display it has no use for, or a runtime folder.
const QStringList kQtComplaints = {"could not connect to display", "platform plugin",
                                   "XDG_RUNTIME_DIR"};

// Runs one program to its end and collects its exit code and both streams. The exit code is not
// judged here, so callers must compare it themselves.
Outcome run(Program program, const QStringList& arguments, Display display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Cleared for both Display values, so the result does not depend on the desktop the tests run
    // on. XDG_RUNTIME_DIR stays unset with Offscreen too, which is the situation
    // HostWithoutRuntimeFolderIsQuiet needs.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(name);
    if (display == Display::Offscreen)
        env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    // Must come before start(): a process takes its environment when it is launched.
    p.setProcessEnvironment(env);
    // The arguments go as a list, without a shell, so "select 1 from dual" arrives as a single
    // argument with its spaces.
    p.start(program == Program::Sql ? KORVA_SQL_EXE : KORVA_HOST_EXE, arguments);
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. After a
    // timeout the failure is recorded and the output so far is still collected.
    EXPECT_TRUE(p.waitForFinished(120000)) << "the program did not finish";
    Outcome r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Decoded as UTF-8 because expected texts such as "não existe" hold accented letters.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const QStringList kSqlUsage = {"uso: korva-sql", "--db URL", "--init",          "-e SQL",
                               "-p :N=V",        "\"/\"",    "date:2026-12-15", "'texto'",
                               "null",           "Exemplo:"};
const QStringList kSqlShortUsage = {"uso: korva-sql", "korva-sql --help"};

// The first list is taken by value, so appending leaves the caller's list alone. For
// SqlImpossibleDate, two texts plus the two of kSqlShortUsage give four that stderr must contain.
QStringList plus(QStringList a, const QStringList& b) {
    return a << b;
}

// The table is a function-local static, built at the first call. Later calls return the same
// object, so the indexes used as test parameters and the reference held by the test stay valid.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"SqlHelp", Program::Sql, {"--help"}, Display::None, 0, kSqlUsage, {}},
        {"SqlShortHelp", Program::Sql, {"-h"}, Display::None, 0, kSqlUsage, {}},
        {"SqlUnknownOption",
         Program::Sql,
         {"--bogus"},
         Display::None,
         2,
         {},
         plus({"opção desconhecida: --bogus"}, kSqlShortUsage)},
        {"SqlParameterWithoutEquals",
         Program::Sql,
         {"-p", "semigual"},
         Display::None,
         2,
         {},
         plus({"-p espera :NOME=VALOR", "semigual"}, kSqlShortUsage)},
        {"SqlParameterWithoutName",
         Program::Sql,
         {"-p", ":=5"},
         Display::None,
         2,
         {},
         plus({"-p espera :NOME=VALOR"}, kSqlShortUsage)},
        {"SqlImpossibleDate",
         Program::Sql,
         {"-p", ":d=date:2026-13-45"},
         Display::None,
         2,
         {},
         plus({"data inválida", "2026-13-45"}, kSqlShortUsage)},
        {"SqlOptionWithoutValue",
         Program::Sql,
         {"-e", "select 1 from dual", "--db"},
         Display::None,
         2,
         {},
         plus({"--db precisa de um valor"}, kSqlShortUsage)},
        {"SqlStrayArgument",
         Program::Sql,
         {"select 1 from dual"},
         Display::None,
         2,
         {},
         plus({"argumento inesperado: select 1 from dual"}, kSqlShortUsage)},
        {"SqlMistypedDatabase",
         Program::Sql,
         {"--db", "@DIR/nao-existe.sqlite", "-e", "select 1 from dual"},
         Display::None,
         1,
         {},
         {"nao-existe.sqlite", "não existe", "--init"}},
        {"SqlInitCreatesADatabase",
         Program::Sql,
         {"--db", "@DIR/novo.sqlite", "--init", "-e",
          "select codigo_empresa from korva_fis.empresa where codigo_empresa = 1"},
         Display::None,
         0,
         {"CODIGO_EMPRESA\n1\n"},
         {}},
        {"SqlParametersReachTheStatement",
         Program::Sql,
         {"--db", "@DB", "-p", ":e=2", "-p", ":nome='Vale do Taquari Rio Verde'", "-e",
          "select codigo_empresa from korva_fis.empresa where codigo_empresa = :e and "
          "nome_fantasia = :nome"},
         Display::None,
         0,
         {"CODIGO_EMPRESA\n2\n"},
         {}},
        {"HostHelpWithoutDisplay",
         Program::Host,
         {"--help"},
         Display::None,
         0,
         {"korva-host", "--db", "--lang", "--company", "--screenshot", "--dump-tree", "--vnc"},
         {},
         kQtComplaints},
        {"HostShortHelpWithoutDisplay",
         Program::Host,
         {"-h"},
         Display::None,
         0,
         {"--vnc"},
         {},
         kQtComplaints},
        {"HostTreeWithoutDisplay",
         Program::Host,
         {"--db", "@DB", "--dump-tree"},
         Display::None,
         0,
         {"B_Novo\t", "DBGrid1\t"},
         {},
         kQtComplaints},
        {"HostWithoutDisplaySaysWhatToUse",
         Program::Host,
         {"--db", "@DB"},
         Display::None,
         7,
         {},
         {"no display", "--vnc", "--screenshot FILE"},
         kQtComplaints},
        {"HostBadOptionWithoutDisplay",
         Program::Host,
         {"--lang", "4"},
         Display::None,
         1,
         {},
         {"--lang takes 1, 2 or 3", "korva-host --help"},
         kQtComplaints},
        {"HostTakesQtsWindowSystemOption",
         Program::Host,
         {"-platform", "offscreen", "--db", "@DB", "--dump-tree"},
         Display::None,
         0,
         {"B_Novo\t"},
         {},
         kQtComplaints},
        {"HostUnknownOption",
         Program::Host,
         {"--bogus"},
         Display::Offscreen,
         1,
         {},
         {"bogus", "korva-host --help"}},
        {"HostWithoutRuntimeFolderIsQuiet",
         Program::Host,
         {"--db", "@DB", "--screenshot", "@DIR/tela.png"},
         Display::Offscreen,
         0,
         {},
         {},
         kQtComplaints},
    };
    return table;
}

// The parameter is an index into cases(), not the row itself.
class CommandLine : public ::testing::TestWithParam<size_t> {};

TEST_P(CommandLine, Answers) {
    const Case& c = cases()[GetParam()];
    QTemporaryDir dir;
    QStringList arguments;
    for (QString a : c.arguments) {
        // "@DB" counts only as a whole argument, while "@DIR" below is replaced anywhere inside
        // one: "@DIR/novo.sqlite" becomes a path in this test's own temporary folder. A database
        // is requested only for rows that name it.
        if (a == "@DB")
            a = testdb::freshHostUrl();
        arguments << a.replace("@DIR", dir.path());
    }
    const Outcome r = run(c.program, arguments, c.display);
    // Both streams go into each failure message, since a text missing from one has often gone to
    // the other.
    const std::string both =
        "stdout:\n" + r.out.toStdString() + "\nstderr:\n" + r.err.toStdString();
    EXPECT_EQ(r.exitCode, c.exitCode) << both;
    // Stdout is compared without regard to case, stderr below with it. The line breaks in
    // "CODIGO_EMPRESA\n2\n" tie the value to the line right under the column title.
    for (const QString& text : c.stdoutHas)
        EXPECT_TRUE(r.out.contains(text, Qt::CaseInsensitive))
            << "stdout lacks " << text.toStdString() << '\n'
            << both;
    for (const QString& text : c.stderrHas)
        EXPECT_TRUE(r.err.contains(text)) << "stderr lacks " << text.toStdString() << '\n' << both;
    for (const QString& text : c.stderrLacks)
        EXPECT_FALSE(r.err.contains(text)) << "stderr has " << text.toStdString() << '\n' << both;
}

// Range excludes its end, so the indexes run from 0 to size() - 1. The row's name becomes the
// test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLine, ::testing::Range(size_t(0), cases().size()),
                         [](const auto& info) { return std::string(cases()[info.param].name); });

// The exit code and message of this command are checked by the row SqlMistypedDatabase; here only
// the disk matters, as opening a missing SQLite file can create it.
TEST(CommandLineDatabase, AMistypedPathCreatesNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("nao-existe.sqlite");
    run(Program::Sql, {"--db", path, "-e", "select 1 from dual"}, Display::None);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Exactly one line break is accepted: a second line gives 2, and a message without its final line
// break gives 0. The wording is checked by HostWithoutDisplaySaysWhatToUse.
TEST(CommandLineDatabase, ANoDisplayRefusalSaysItInOneLine) {
    const Outcome r = run(Program::Host, {"--db", testdb::freshHostUrl()}, Display::None);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
}

} // namespace
