// The shared data module: its connection parameters, its own login (role, formats, company of
// "DEFAULT COMPANY"), and adopting a host session, which runs none of the login statements.
#include "ModuleDb.h"
#include "module/DataModuleLibrary.h"
#include "module/DbRoutines.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataGrid.h"

#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

#ifdef KORVA_HAVE_HOSTDB
#include "host/db/HostDatabase.h"
#include "host/db/RolePassword.h"
#endif

namespace {

// Checks how the shared data module gets its connection, by its own login or by adopting a host
// session, and what look its style sheets give to grids. The login tests set environment variables
// through ScopedEnv, build a data module with edited parameters and then call EmpresaAtual(),
// which starts the login; the variables and parameters must be in place before that call. The
// adoption tests watch the statement count and the company of a session. The grid tests need no
// database: they read the style repository and the look of views made with and without a living
// data module.
const char kRolePassword[] = "K0XOY0HQET3VMLW5HOTS80898931V"; // 29 letters and digits

// Environment variables set for one test and put back afterwards.
class ScopedEnv {
public:
    // The name is kept as a pointer, so the text must outlive the object; the callers pass
    // literals. Whether the variable was set is kept apart from its value, because qgetenv gives
    // an empty array both for an unset variable and for an empty one.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    // Objects for one variable nest, since they end in the reverse order of their making: a test's
    // KORVA_MODULE_DB_URL goes back to the fixture's empty value, and the fixture's goes back to
    // what the process had.
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    QByteArray old_;
};

class OwnLoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
#ifdef KORVA_HAVE_HOSTDB
        // Set until SetUp ends. The hash is stored meanwhile, by a call that is given the
        // connection but no password; a test that logs in sets the variable again, to this
        // password or to a wrong one.
        ScopedEnv role("KORVA_ROLE_PASSWORD", kRolePassword);
        auto admin = db::Connection::open(url);
        hostdb::storeRolePasswordHash(*admin);
#endif
    }

    // A data module that has not adopted any session, with its parameters edited.
    std::unique_ptr<TDataModule_Library> dataModule(const std::function<void(QStringList&)>& edit) {
        // The list is edited as a copy and set back whole. No login has happened yet when the
        // module is returned, so the test's first EmpresaAtual() works with the edited parameters.
        auto dm = std::make_unique<TDataModule_Library>();
        QStringList params = dm->Database1->params();
        edit(params);
        dm->Database1->setParams(params);
        return dm;
    }

    QString url;
    // Emptied for the whole test, so that a connection or configuration file set on the machine
    // running the tests cannot take part in the login.
    ScopedEnv connection{"KORVA_MODULE_DB_URL", QByteArray()};
    ScopedEnv config{"KORVA_CONFIG", QByteArray()};
};

// Drops the module's own "DEFAULT COMPANY=1" before adding another, so the list holds one such
// line at most. A null value leaves the line out; an empty one leaves "DEFAULT COMPANY=" with
// nothing after it, which is a different case.
QStringList withDefaultCompany(QStringList params, const char* value) {
    params.removeIf([](const QString& l) { return l.startsWith("DEFAULT COMPANY="); });
    if (value)
        params << QStringLiteral("DEFAULT COMPANY=") + value;
    return params;
}

TEST(DataModuleParams, StartWithTheDriverSettings) {
    TDataModule_Library dm;
    const QStringList params = dm.Database1->params();
    for (const char* line :
         {"NET PROTOCOL=TNS", "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8", "LANGDRIVER=BLLT1PT0",
          "SQLQRYMODE=SERVER", "SQLPASSTHRU MODE=SHARED AUTOCOMMIT", "SCHEMA CACHE TIME=-1",
          "MAX ROWS=-1", "BATCH COUNT=200", "ENABLE SCHEMA CACHE=FALSE",
          "SCHEMA CACHE DIR=", "ENABLE BCD=FALSE", "ENABLE INTEGERS=FALSE", "LIST SYNONYMS=NONE",
          "ROWSET SIZE=20", "BLOBS TO CACHE=6144", "BLOB SIZE=8192", "DEFAULT COMPANY=1"})
        EXPECT_TRUE(params.contains(line)) << line;
    // Building the module sets the name and the parameters but opens nothing; that is what lets
    // the tests above change parameters before the login.
    EXPECT_EQ(dm.Database1->databaseName(), "Data_Base");
    EXPECT_FALSE(dm.Database1->connected());
}

TEST_F(OwnLoginTest, DefaultCompanyIsANumberOrOne) {
    ScopedEnv db("KORVA_MODULE_DB_URL", url.toUtf8());
    ScopedEnv role("KORVA_ROLE_PASSWORD", kRolePassword);
    // "12" and "7" are taken as they are; an absent line, a text that is no number and an empty
    // value all fall back to company 1.
    const struct {
        const char* value;
        qint64 company;
    } cases[] = {{"12", 12}, {nullptr, 1}, {"x", 1}, {"", 1}, {"7", 7}};
    for (const auto& c : cases) {
        // A new module for each case, because the login happens once per module; the previous one
        // is destroyed at the end of its turn of the loop.
        auto dm = dataModule([&](QStringList& p) { p = withDefaultCompany(p, c.value); });
        EXPECT_EQ(EmpresaAtual(), c.company) << (c.value ? c.value : "(absent)");
        EXPECT_TRUE(dm->Database1->connected());
    }
}

// The PostgreSQL server's log so far (empty on SQLite).
QString serverLog() {
    if (testdb::engine() != db::Engine::PostgreSQL)
        return {};
    // Reads the log through a connection of its own, from server.log beside the data directory.
    // pg_read_file needs a server account allowed to read files, so KORVA_TEST_PG_URL must name
    // one.
    return db::Connection::open(qEnvironmentVariable("KORVA_TEST_PG_URL"))
        ->scalar("SELECT pg_read_file(current_setting('data_directory') || '/../server.log')")
        .toString();
}

TEST_F(OwnLoginTest, AWrongRolePasswordFailsTheLoginWithoutShowingIt) {
    // Taken before the login, so that the check at the end looks just at what the server appended:
    // the first logBefore.size() characters are skipped. On SQLite both texts are empty.
    const QString logBefore = serverLog();
    ScopedEnv db("KORVA_MODULE_DB_URL", url.toUtf8());
    ScopedEnv role("KORVA_ROLE_PASSWORD", "WRONGPASSWORD123");
    auto dm = dataModule([](QStringList&) {});
    try {
        // The company is not what matters here; asking for it is what makes the module log in.
        EmpresaAtual();
        FAIL() << "the login went through";
    } catch (const db::DatabaseError& e) {
        EXPECT_FALSE(e.message().contains("WRONGPASSWORD123")) << e.message().toStdString();
        EXPECT_FALSE(e.engineMessage().contains("WRONGPASSWORD123"));
    }
    // A refused login must leave the module unconnected, not half open with the session it was
    // checking.
    EXPECT_FALSE(dm->Database1->connected());
    // The server logs the refused statement, without the password.
    EXPECT_FALSE(serverLog().mid(logBefore.size()).contains("WRONGPASSWORD123"));
}

TEST_F(OwnLoginTest, MissingSettingsAreNamedNotGuessed) {
    {
        // The connection variable is empty and no configuration file is named, so the login has no
        // source for its settings. The block ends this module before the next ones are made.
        auto dm = dataModule([](QStringList&) {});
        try {
            EmpresaAtual();
            FAIL() << "logged in without a configured connection";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains("KORVA_MODULE_DB_URL")) << e.message().toStdString();
        }
    }
    ScopedEnv db("KORVA_MODULE_DB_URL", url.toUtf8());
    // One value is missing and the other has a quote and spaces, which the letters and digits of a
    // role password exclude. Both must fail with a message naming the variable.
    for (const QByteArray& bad : {QByteArray(), QByteArray("abc' OR 1=1 --")}) {
        ScopedEnv role("KORVA_ROLE_PASSWORD", bad);
        auto dm = dataModule([](QStringList&) {});
        try {
            EmpresaAtual();
            FAIL() << "logged in with role password '" << bad.constData() << "'";
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains("KORVA_ROLE_PASSWORD")) << e.message().toStdString();
            // A contains() with an empty text is true for every message, so the check that the
            // value is not repeated makes sense just for the second value.
            if (!bad.isEmpty()) {
                EXPECT_FALSE(e.message().contains(QString::fromUtf8(bad)));
            }
        }
    }
}

TEST_F(OwnLoginTest, TheConfigurationFileServesWhenTheEnvironmentIsSilent) {
    QTemporaryDir dir;
    const QString path = dir.filePath("korva.conf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("module_db_url=" + url.toUtf8() + "\nrole_password=" + kRolePassword + "\n");
    f.close();
    ScopedEnv file("KORVA_CONFIG", path.toUtf8());
    ScopedEnv role("KORVA_ROLE_PASSWORD", QByteArray());
    // The object above is there to put the old value back; this call then makes the variable truly
    // absent instead of empty. The connection variable stays empty from the fixture, and the
    // file's value is used for it as well.
    qunsetenv("KORVA_ROLE_PASSWORD");
    auto dm = dataModule([](QStringList& p) { p = withDefaultCompany(p, "3"); });
    EXPECT_EQ(EmpresaAtual(), 3);
}

class AdoptTest : public ModuleDbTest {};

TEST_F(AdoptTest, AdoptingAHostSessionRunsNoneOfTheLoginStatements) {
    // The fixture has already adopted a session, so it is taken down and built again by hand: the
    // company has to be set on the session before the module adopts it. The fixture's own TearDown
    // later releases these new objects.
    TearDown();
    session = testdb::openHost();
#ifdef KORVA_HAVE_HOSTDB
    hostdb::setSessionCompany(*session, 5);
#endif
    dataModule = std::make_unique<TDataModule_Library>();
    // Counted after the module is built and the company is set, so the difference is the work of
    // adopt() alone. EmpresaAtual() comes after the comparison because it may run a statement
    // itself.
    const quint64 before = session->statementCount();
    dataModule->Database1->adopt(session.get());
    EXPECT_EQ(session->statementCount(), before);
    EXPECT_EQ(EmpresaAtual(), 5) << "DEFAULT COMPANY=1 was not applied";
}

TEST_F(AdoptTest, SetEmpresaChangesTheCompanyOfTheSession) {
    // Two changes in a row show that a later company replaces the earlier one, and that the value
    // is not fixed by the first read.
    dataModule->SetEmpresa(42);
    EXPECT_EQ(EmpresaAtual(), 42);
    dataModule->SetEmpresa(7);
    EXPECT_EQ(EmpresaAtual(), 7);
}

} // namespace

// ---- grid styles -------------------------------------------------------------------------------

namespace {

const QColor kWhite(Qt::white), kBlack(Qt::black), kLightGrey(0xF0, 0xF0, 0xF0),
    kGrey(0xC0, 0xC0, 0xC0), kBlue(0x0A, 0x24, 0x6A);

TEST(GridStyles, TwoWindowsStandardSheetsOverTwentyThreeStyles) {
    korva::GridStyleRepository repository;
    EXPECT_EQ(repository.objectName(), QStringLiteral("Main_StyleRepository"));
    EXPECT_EQ(repository.styles().size(), 23);
    for (const korva::GridStyle& s : repository.styles()) {
        EXPECT_EQ(s.font.family(), QStringLiteral("Verdana")) << s.name.toStdString();
        EXPECT_EQ(s.font.pointSize(), 8);
        EXPECT_TRUE(s.textColor == kBlack || s.textColor == kWhite) << s.name.toStdString();
        EXPECT_TRUE(QList<QColor>({kWhite, kLightGrey, kGrey, kBlue}).contains(s.background))
            << s.name.toStdString();
    }
    const korva::GridStyleSheet* table = repository.sheet(QStringLiteral("Default"));
    const korva::GridStyleSheet* banded = repository.sheet(QStringLiteral("Default2"));
    ASSERT_TRUE(table && banded);
    EXPECT_EQ(table->caption, QStringLiteral("Windows Standard"));
    EXPECT_EQ(banded->caption, QStringLiteral("Windows Standard"));
    // The sheets share out the repository's 23 styles with none left over.
    EXPECT_EQ(table->styles.size() + banded->styles.size(), 23);
    // Only the banded sheet has band titles; each sheet has styles of its own.
    EXPECT_EQ(repository.style(*table, korva::GridElement::BandHeader), nullptr);
    ASSERT_NE(repository.style(*banded, korva::GridElement::BandHeader), nullptr);
    // Compares pointers, not colours: the two headers may look the same but must be separate
    // styles, so that changing one sheet leaves the other alone.
    EXPECT_NE(repository.style(*table, korva::GridElement::Header),
              repository.style(*banded, korva::GridElement::Header));

    // Names a part of the look by pointer to member, so one loop can check every part: with
    // &ui::GridLook::footer, look.*p.part is look.footer.
    struct Part {
        ui::CellLook ui::GridLook::*part;
        QColor text, background;
    };
    // The same table serves both sheets. Its bandHeader row holds for the plain sheet too, which
    // has no such style: look() still has to give that part black on grey.
    const Part parts[] = {{&ui::GridLook::header, kBlack, kGrey},
                          {&ui::GridLook::content, kBlack, kWhite},
                          {&ui::GridLook::contentOdd, kBlack, kLightGrey},
                          {&ui::GridLook::selection, kWhite, kBlue},
                          {&ui::GridLook::inactiveSelection, kBlack, kGrey},
                          {&ui::GridLook::footer, kBlack, kGrey},
                          {&ui::GridLook::bandHeader, kBlack, kGrey}};
    for (const korva::GridStyleSheet* sheet : {table, banded}) {
        const ui::GridLook look = repository.look(*sheet);
        EXPECT_EQ(look.font.family(), QStringLiteral("Verdana"));
        for (const Part& p : parts) {
            EXPECT_EQ((look.*p.part).text, p.text);
            EXPECT_EQ((look.*p.part).background, p.background);
        }
    }
}

// While the data module lives, every view of the grid library starts with its sheet (a banded
// one with the banded sheet); plain data grids keep the toolkit's look.
TEST(GridStyles, LibraryViewsStartWithTheSheetsWhileTheDataModuleLives) {
    {
        // Declared before the views, so they are destroyed first and the module outlives them.
        TDataModule_Library dm;
        ui::GridPanel table;
        ui::GridPanel banded;
        // The panel is built before it has bands, so the look must still be there after it becomes
        // a banded one.
        banded.setBands({{QStringLiteral("Banda")}});
        ui::DBGrid plain;
        ASSERT_TRUE(table.grid()->look().has_value());
        ASSERT_TRUE(banded.grid()->look().has_value());
        EXPECT_FALSE(plain.look().has_value());
        EXPECT_EQ(table.grid()->font().family(), QStringLiteral("Verdana"));
        EXPECT_EQ(table.grid()->palette().color(QPalette::Active, QPalette::Highlight), kBlue);
        EXPECT_EQ(table.grid()->horizontalHeader()->palette().color(QPalette::Button), kGrey);
        EXPECT_EQ(table.grid()->palette().color(QPalette::Base), kWhite);
        EXPECT_TRUE(table.grid()->alternatingRowColors());

        // A view given a sheet by name keeps it, bands or not.
        ui::GridPanel named;
        // The result tells whether the sheet exists: "Default2" is found, while the unknown
        // "Nenhuma" below gives false and no exception.
        EXPECT_TRUE(dm.applyStyleSheet(&named, QStringLiteral("Default2")));
        named.setBands({});
        EXPECT_TRUE(named.grid()->look().has_value());
        EXPECT_FALSE(dm.applyStyleSheet(&named, QStringLiteral("Nenhuma")));
    }
    // Made after the module has gone, so it shows that the default look ends with the module and
    // does not stay behind for later views.
    ui::GridPanel after;
    EXPECT_FALSE(after.grid()->look().has_value());
}

} // namespace
