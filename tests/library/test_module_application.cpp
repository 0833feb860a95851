// The module's application object: start-up order, DBSync (session rows read and consumed in
// the host's uncommitted session, parameters replaced, language selected), the clock rule of
// the modal screen, and LibExit.
#include "library/LibrarySetup.h"
#include "library/ModuleApplication.h"
#include "module/DataModuleLibrary.h"
#include "module/DbRoutines.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/TestDb.h"

#ifdef KORVA_HAVE_HOSTDB
#include "host/db/Schema.h"
#endif

#include <gtest/gtest.h>
#include <memory>

namespace {

using korva::ModuleApplication;

const QString kClockMessage = "Data/hora do servidor é muito diferente do computador local.";

class ModuleApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dispatcher is shared by the whole process, so the language is set before and after
        // each test.
        i18n::dispatcher().setLanguage(1);
        session = testdb::openHost();
        app = std::make_unique<ModuleApplication>(setup());
    }
    void TearDown() override {
        // Done explicitly and first: destroying the application destroys its objects, whose
        // signals append to freed. That list is declared after app and would already be gone if
        // app were left to the member destructors.
        app.reset();
        // The installed handler refers to this fixture, so it must not outlive it.
        ui::setErrorHandler({});
        i18n::dispatcher().setLanguage(1);
        if (session && session->inTransaction())
            session->rollback();
    }

    // Builds the start-up description. The lambdas keep a pointer to the fixture, which therefore
    // has to outlive the application.
    ModuleApplication::Setup setup() {
        ModuleApplication::Setup s;
        // Returns a factory for one named object. Copying the char pointer is enough because the
        // names are string literals.
        auto object = [this](const char* name) {
            return [this, name](QWidget* owner) {
                created << name;
                auto* o = new QObject(owner);
                o->setObjectName(name);
                QObject::connect(o, &QObject::destroyed, [this, name] { freed << name; });
                return o;
            };
        };
        // Order matters, as objects are created in list order. An entry with a null factory is
        // skipped, and the trailing false marks an object that LibExit leaves alone.
        s.objects = {
            {"TF_PesquisaGlobal", object("TF_PesquisaGlobal")},
            {"TF_PesquisaGlobal2", object("TF_PesquisaGlobal2")},
            {"TF_PesquisaGlobal5", nullptr},
            {"TF_PesquisaGlobal5Report", object("TF_PesquisaGlobal5Report"), false},
            {"TF_Erro", object("TF_Erro")},
            {"TDataModule_Library",
             [this](QWidget* owner) {
                 created << "TDataModule_Library";
                 // Creating the data module also sets the global DataModule_Library, which
                 // database() below relies on.
                 auto* dm = new TDataModule_Library(owner);
                 QObject::connect(dm, &QObject::destroyed,
                                  [this] { freed << "TDataModule_Library"; });
                 return dm;
             }},
        };
        // This is a function that returns the handler, hence the nested lambda. Here the handler
        // just counts the failures it receives.
        s.errorHandler = [this] { return [this](std::exception_ptr) { ++handledFailures; }; };
        s.screens = {{korva::kParametersScreen, [this](QWidget* owner) {
                          auto* screen = new QWidget(owner, Qt::Window);
                          screen->setObjectName("TF_ParametrosCompraGado");
                          ++screensCreated;
                          return screen;
                      }}};
        return s;
    }

    // Writes session rows in the host's session, inside its open transaction.
    void writeRow(const QString& name, const QString& value, double order) {
        // The order number goes to n_value, which decides the sequence of the resulting
        // parameters.
        session->exec(
            "insert into korva.korva_session (name, c_value, n_value) values (:n, :c, :o)",
            {{"n", name}, {"c", value}, {"o", order}});
    }
    int sessionRows() {
        // In LIKE the asterisks are plain characters and just the percent sign is a wildcard, so
        // this counts names beginning with "*BDE*".
        return session->scalar("select count(*) from korva.korva_session where name like '*BDE*%'")
            .toInt();
    }
    // Valid from start-up until LibExit, since it goes through the global data module.
    db::Database& database() { return *DataModule_Library->Database1; }

    std::unique_ptr<db::Connection> session;
    std::unique_ptr<ModuleApplication> app;
    QStringList created, freed;
    int handledFailures = 0;
    int screensCreated = 0;
};

TEST_F(ModuleApplicationTest, StartUpCreatesTheObjectsInOrderAndLibExitFreesThem) {
    // TF_PesquisaGlobal5 is missing because its factory is null.
    EXPECT_EQ(created, QStringList({"TF_PesquisaGlobal", "TF_PesquisaGlobal2",
                                    "TF_PesquisaGlobal5Report", "TF_Erro", "TDataModule_Library"}));
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(app->object("TDataModule_Library"), DataModule_Library);

    app->libExit();
    // Objects are freed in the order of creation, not in reverse. The report object stays alive.
    EXPECT_EQ(freed, QStringList({"TF_PesquisaGlobal", "TF_PesquisaGlobal2", "TF_Erro",
                                  "TDataModule_Library"}));
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(app->object("TF_Erro"), nullptr);
    EXPECT_NE(app->object("TF_PesquisaGlobal5Report"), nullptr) << "goes with the library";
}

TEST_F(ModuleApplicationTest, DBSyncReadsAndConsumesTheUncommittedSessionRows) {
    // The rows stay uncommitted, so DBSync can see them only by reading through this same
    // connection.
    session->begin();
    // The rows are inserted with orders 2, 1, 3, and the parameters come out sorted by order:
    // SERVER NAME, LANGUAGE, USER NAME. The prefix is removed even when doubled, so
    // "*BDE**BDE*USER NAME" gives "USER NAME".
    writeRow("*BDE*LANGUAGE", "3", 2);
    writeRow("*BDE*SERVER NAME", "PRODUCAO", 1);
    writeRow("*BDE**BDE*USER NAME", "JOAO", 3);
    writeRow("OUTRA COISA", "fica", 4);
    ASSERT_EQ(sessionRows(), 3);

    app->dbSync(session.get());

    EXPECT_EQ(database().params(),
              QStringList({"SERVER NAME=PRODUCAO", "LANGUAGE=3", "USER NAME=JOAO"}));
    EXPECT_EQ(sessionRows(), 0) << "the rows were consumed in the same session";
    // The row without the prefix belongs to the host and is not consumed.
    EXPECT_EQ(session->scalar("select count(*) from korva.korva_session").toInt(), 1);
    // DBSync neither commits nor rolls back: the host's transaction is still open.
    EXPECT_TRUE(session->inTransaction());
    EXPECT_EQ(i18n::activeLanguage(), 3);
    EXPECT_TRUE(database().connected());
}

TEST_F(ModuleApplicationTest, DBSyncCommitsNothingOfItsOwn) {
    // Written before begin(), so the rollback below can undo the delete without also removing the
    // rows.
    writeRow("*BDE*LANGUAGE", "2", 1);
    writeRow("*BDE*SERVER NAME", "PRODUCAO", 2);
    session->begin();
    app->dbSync(session.get());
    EXPECT_EQ(sessionRows(), 0);
    EXPECT_EQ(i18n::activeLanguage(), 2);
    session->rollback();
    EXPECT_EQ(sessionRows(), 2) << "the delete belonged to the host's transaction";
}

TEST_F(ModuleApplicationTest, DBSyncInstallsTheErrorDialogAsTheFailureHandler) {
    app->dbSync(session.get());
    // A database error reaches the handler, while Abort ends the action silently, so two
    // exceptions count as one failure.
    ui::guard([] { throw db::DatabaseError("falhou"); });
    ui::guard([] { throw Abort(); });
    EXPECT_EQ(handledFailures, 1);
}

TEST_F(ModuleApplicationTest, ASecondDBSyncFindsNoRowsAndResetsTheLanguage) {
    writeRow("*BDE*LANGUAGE", "2", 1);
    app->dbSync(session.get());
    EXPECT_EQ(i18n::activeLanguage(), 2);
    app->dbSync(session.get());
    // The first call consumed the row. Finding none, the second falls back to language 1 and
    // replaces the parameters with an empty list instead of keeping the old ones.
    EXPECT_EQ(i18n::activeLanguage(), 1);
    EXPECT_TRUE(database().params().isEmpty());
}

TEST_F(ModuleApplicationTest, ALanguageThatIsNotAWholeNumberIsPortuguese) {
    // Starting from language 3 shows that the fallback really sets 1, and is not just the value
    // left by SetUp.
    i18n::dispatcher().setLanguage(3);
    writeRow("*BDE*LANGUAGE", "ingles", 1);
    app->dbSync(session.get());
    EXPECT_EQ(i18n::activeLanguage(), 1);
}

TEST_F(ModuleApplicationTest, TranslatedWindowsSwitchToTheSessionLanguage) {
    QWidget window;
    window.setObjectName("TF_Janela");
    // Registering applies the current language at once: language 1 takes the first text. After the
    // sync, language 3 takes the third.
    i18n::dispatcher().registerWindow(&window, {{"TF_Janela", i18n::Property::Caption, "Parâmetros",
                                                 "Parámetros", "Parameters"}});
    EXPECT_EQ(window.windowTitle(), "Parâmetros");
    writeRow("*BDE*LANGUAGE", "3", 1);
    app->dbSync(session.get());
    EXPECT_EQ(window.windowTitle(), "Parameters");
}

TEST_F(ModuleApplicationTest, AFailureReadingTheRowsKeepsParametersAndLanguage) {
    writeRow("*BDE*LANGUAGE", "2", 1);
    app->dbSync(session.get());
    // The first sync succeeded, so these values must survive the failing one. Reading therefore
    // has to succeed before anything is replaced.
    const QStringList before = database().params();

    // A session without the host's session table.
    auto empty = testdb::openEmpty();
    // On SQLite the host's session table is looked for in the temp schema and dropped if present,
    // so that reading the rows fails.
    if (empty->engine() == db::Engine::SQLite)
        empty->execNative("DROP TABLE IF EXISTS temp." +
                          hostdb::objectName(db::Engine::SQLite, "korva", "korva_session"));
    EXPECT_THROW(app->dbSync(empty.get()), db::DatabaseError);
    EXPECT_EQ(database().params(), before);
    EXPECT_EQ(i18n::activeLanguage(), 2);
    EXPECT_TRUE(database().connected());
    // The local connection is destroyed when this body ends, before TearDown frees the
    // application. Detaching first keeps the database from holding on to a closed session.
    database().detach();
}

// Each parameter pairs the offset of the local clock from the server, in seconds, with whether the
// modal screen may open.
class ClockRuleTest : public ModuleApplicationTest,
                      public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(ClockRuleTest, ModalScreenOpensOnlyWithinThreeHours) {
    const auto [offsetSecs, opens] = GetParam();
    app->dbSync(session.get());
    // The local clock is replaced by the server's time plus the offset. The server is asked at
    // each call, which needs the session attached by dbSync above.
    app->localClock = [offsetSecs] { return DataHoraServidor().addSecs(offsetSecs); };
    ui::ScriptedMessages msgs;
    ui::ScriptedModalRunner runner;

    app->openParametersScreen(true);

    // The screen is created in both cases; the clock rule decides just whether it is shown.
    EXPECT_EQ(screensCreated, 1);
    if (opens) {
        ASSERT_EQ(runner.shown.size(), 1);
        EXPECT_EQ(runner.shown[0].objectName, "TF_ParametrosCompraGado");
        EXPECT_TRUE(msgs.shown.isEmpty());
    } else {
        EXPECT_TRUE(runner.shown.isEmpty()) << "the screen is never shown";
        ASSERT_EQ(msgs.shown.size(), 1);
        EXPECT_EQ(msgs.last().text, kClockMessage);
        EXPECT_EQ(msgs.last().kind, ui::MsgKind::Warning);
        EXPECT_EQ(msgs.last().buttons, ui::MsgButtons::Ok);
    }
    EXPECT_EQ(app->parametersScreen(), nullptr) << "a modal screen is freed before returning";
}

// Three hours are 10800 seconds. The offsets 10740 and 10860 lie one minute on either side, in
// both directions, so the moment that passes between two clock readings cannot tip the result.
INSTANTIATE_TEST_SUITE_P(Offsets, ClockRuleTest,
                         ::testing::Values(std::pair{2 * 3600 + 59 * 60, true},
                                           std::pair{-(2 * 3600 + 59 * 60), true},
                                           std::pair{3 * 3600 + 60, false},
                                           std::pair{-(3 * 3600 + 60), false}));

TEST_F(ModuleApplicationTest, NonModalScreenIgnoresTheClockAndStaysOpen) {
    app->dbSync(session.get());
    // A full day apart would block the modal screen.
    app->localClock = [] { return DataHoraServidor().addDays(1); };
    ui::ScriptedMessages msgs;
    ui::ScriptedModalRunner runner;

    app->openParametersScreen(false);

    QWidget* screen = app->parametersScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(screen->isWindow());
    EXPECT_TRUE(msgs.shown.isEmpty());
    EXPECT_TRUE(runner.shown.isEmpty());
    screen->close();
    EXPECT_NE(app->parametersScreen(), nullptr) << "closing hides it; it goes with the library";

    // The first screen is hidden but still alive, so the new one must have a different address,
    // and parametersScreen() returns the latest.
    app->openParametersScreen(false);
    EXPECT_NE(app->parametersScreen(), screen) << "each call makes a new screen";
}

TEST_F(ModuleApplicationTest, ScreensAreOpenedByClassNameWhileTheApplicationLives) {
    // The free functions look screens up by class name in the setup of the living application. An
    // unregistered name throws instead of giving a null widget.
    EXPECT_TRUE(korva::hasScreen(korva::kParametersScreen));
    EXPECT_FALSE(korva::hasScreen("TF_Grupo_Icms"));
    QWidget owner;
    EXPECT_THROW(korva::createScreen("TF_Grupo_Icms", &owner), db::DatabaseError);
    QWidget* screen = korva::createScreen(korva::kParametersScreen, &owner);
    EXPECT_EQ(screen->objectName(), "TF_ParametrosCompraGado");
    EXPECT_EQ(screen->parent(), &owner);
    // Destroying the application withdraws its screens from the lookup. The screen made above
    // belongs to owner.
    app.reset();
    EXPECT_FALSE(korva::hasScreen(korva::kParametersScreen));
}

TEST(LibrarySetup, CreatesTheModuleWideObjectsInStartUpOrder) {
    // The real setup is examined as data: no factory is run, so no window or data module is
    // created here.
    const ModuleApplication::Setup setup = korva::librarySetup();
    QStringList names, freedAtExit;
    for (const korva::ModuleObject& o : setup.objects) {
        names << o.name;
        if (o.freedAtExit)
            freedAtExit << o.name;
    }
    EXPECT_EQ(names, QStringList({"TF_PesquisaGlobal", "TF_PesquisaGlobal2", "TF_PesquisaGlobal5",
                                  "TF_PesquisaGlobal5Report", "TF_Erro", "TDataModule_Library"}));
    // TF_PesquisaGlobal5Report is the one object that is not freed at exit.
    EXPECT_EQ(freedAtExit, QStringList({"TF_PesquisaGlobal", "TF_PesquisaGlobal2",
                                        "TF_PesquisaGlobal5", "TF_Erro", "TDataModule_Library"}));
    ASSERT_FALSE(setup.screens.isEmpty());
    EXPECT_STREQ(setup.screens.front().className, "TF_ParametrosCompraGado");
}

} // namespace
