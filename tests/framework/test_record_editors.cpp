/*
 * Drives the record editors of both generations through changing, adding, viewing and deleting
 * rows of a browse screen's query, and checks what the user sees against what the database holds.
 * A test first queues answers for the questions and a step for the runner, then calls a method
 * such as AlteraRegistro, which shows the editor modally while the queued step types and clicks.
 * The checks after the call compare messages, the state of the shared query and the stored rows.
 * Where a commit matters, a second session reads them. Queued steps and answers are used up in
 * order, so they must be prepared before the call that needs them.
 */
#include "framework/FieldExit.h"
#include "framework/LostSession.h"
#include "framework/SpeedButton.h"
#include "platform/db/Errors.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "tests/framework/FrameworkFixture.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QTest>
#include <functional>

namespace {

// The browse screen's main query, open on the items, as an editor receives it.
class Editors : public FrameworkDb {
protected:
    // The browse screen is shown before its query is borrowed, as the tests expect that query to
    // be open on the items. The pointer belongs to the screen and is valid as long as browse is.
    void SetUp() override {
        FrameworkDb::SetUp();
        browse = std::make_unique<DemoBrowse5>();
        browse->show();
        table = browse->MainTable;
    }
    // The screen goes before the base fixture is torn down; from then on table points to nothing
    // usable.
    void TearDown() override {
        browse.reset();
        FrameworkDb::TearDown();
    }
    // Gives the current row as the list's query holds it, which can differ from the stored row
    // while changes are pending.
    QString field(const char* name) { return table->fieldByName(QLatin1String(name)).asString(); }

    // Types into a data-aware edit as the user would (the edit gets the focus first).
    static void type(QWidget* window, ui::DBEdit* edit, const QString& text) {
        // A widget gets the keyboard focus only in an active window, and it is leaving the focus
        // that sets off the exit checks tested below.
        window->activateWindow();
        edit->setFocus();
        // With the old text selected, the first key replaces it instead of adding to it.
        edit->selectAll();
        // Typing an empty string would press no key and leave the old text, so the selection is
        // deleted instead.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    std::unique_ptr<DemoBrowse5> browse;
    db::Query* table = nullptr;
};

// The language belongs to the whole process. Resetting it in a destructor also covers a test that
// a failed assertion leaves early.
struct PortugueseAfterwards {
    ~PortugueseAfterwards() { i18n::dispatcher().setLanguage(i18n::Portuguese); }
};

// ---- view-only mode ---------------------------------------------------------------------------

TEST_F(Editors, ViewOnlyModeOnAndOffAcrossReuseOfOneEditor) {
    DemoEditor5 ed(table);
    // The second flag puts the editors opened from here on into view-only mode.
    setFlags(0, 1, 0);
    // The second pass opens the same editor again. Its saved states must be handled anew and not
    // pile up: the count after the loop is 9, not 18.
    for (int call = 0; call < 2; ++call) {
        runner.then([&](QWidget*) {
            EXPECT_FALSE(ed.B_Grava->isEnabled());
            EXPECT_FALSE(ed.B_Novo->isEnabled());
            EXPECT_FALSE(ed.Grava1->isEnabled());
            EXPECT_FALSE(ed.Novo1->isEnabled());
            EXPECT_FALSE(ed.Adiciona1->isEnabled());
            EXPECT_FALSE(ed.Modifica1->isEnabled());
            EXPECT_TRUE(ed.B_Sair->isEnabled());
            EXPECT_TRUE(ed.Sair1->isEnabled());
            EXPECT_TRUE(ed.c.DBGrid1->isReadOnly());
            // The handler is detached while the window is view-only, after it ran for this show;
            // were it left in place, it could run again and undo the disabled state.
            EXPECT_FALSE(ed.OnShow);
            // The window itself heads the list of saved objects, under the class name TForm.
            EXPECT_EQ(ed.savedObjects().first().SavedClass, QStringLiteral("TForm"));
            // Whatever is typed is dropped at the close, without a question.
            type(&ed, ed.c.DBEdit2, QStringLiteral("Mudou"));
        });
        ed.AlteraRegistro(table);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(table->state(), db::DataSetState::Browse);
        EXPECT_EQ(field("DESCRICAO"), QStringLiteral("Boi gordo"));
        EXPECT_FALSE(table->updatesPending());
    }
    // The show handler ran once per show, before view-only mode detached it.
    EXPECT_EQ(ed.c.shows, 2);
    // 2 buttons + 5 menu items + 1 data grid, and the window itself.
    EXPECT_EQ(ed.savedObjectsCount(), 9);

    // With the flag off, the next show must give back what view-only mode took: the buttons, the
    // menu items, the editable grid and the show handler.
    setFlags(0, 0, 0);
    runner.then([&](QWidget*) {
        EXPECT_TRUE(ed.B_Grava->isEnabled());
        EXPECT_TRUE(ed.B_Novo->isEnabled());
        EXPECT_TRUE(ed.Grava1->isEnabled());
        EXPECT_TRUE(ed.Adiciona1->isEnabled());
        EXPECT_FALSE(ed.c.DBGrid1->isReadOnly());
        EXPECT_TRUE(ed.OnShow);
        // The key is set through the field and the description by typing, so the save has to
        // gather values from both ways of entry.
        ed.MainTable->fieldByName(QStringLiteral("CODIGO")).setValue(4);
        type(&ed, ed.c.DBEdit2, QStringLiteral("Garrote"));
        ed.B_Grava->click();
    });
    ed.NovoRegistro(table);
    EXPECT_EQ(ed.c.shows, 3);
    // Empty again, as the saved states are dropped once they have been given back.
    EXPECT_EQ(ed.savedObjectsCount(), 0);
    EXPECT_EQ(itemCount(), 4);
    EXPECT_EQ(descricaoOf(4), QStringLiteral("Garrote"));
}

// The list of saved states must grow with the window. The 600 buttons exceed the 512 of the test's
// name, and each of them has to be disabled and later restored.
TEST_F(Editors, ViewOnlyModeCoversMoreThan512Controls) {
    DemoEditor2 ed(table);
    QList<fw::SpeedButton*> many;
    for (int i = 0; i < 600; ++i) {
        auto* b = new fw::SpeedButton(ed.ClientArea);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i));
        // Enabled and disabled buttons alternate, so a restore that simply enabled everything
        // would fail on the odd ones.
        b->setEnabled(i % 2 == 0);
        many << b;
    }
    setFlags(0, 1, 0);
    runner.then([&](QWidget*) {
        for (fw::SpeedButton* b : many)
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    });
    ed.AlteraRegistro(table);
    // More than 600, because the editor's own controls are saved along with the added buttons.
    EXPECT_GT(ed.savedObjectsCount(), 600);
    setFlags(0, 0, 0);
    runner.then([&](QWidget* w) {
        for (int i = 0; i < many.size(); ++i)
            EXPECT_EQ(many[i]->isEnabled(), i % 2 == 0);
        // Ends the modal run with a result of its own instead of leaving the closing to the
        // runner.
        ui::setModalResult(w, ui::mrCancel);
    });
    ed.AlteraRegistro(table);
}

// ---- the close question -----------------------------------------------------------------------

struct CloseCase {
    const char* name;
    // Used one for each question, in this order.
    QList<ui::ModalResult> answers;
    // True for Cancel alone: Yes saves and closes, No discards and closes.
    bool stillOpenAfterFirstClose;
    QString savedDescricao;
};

// Runs the editor fixture once for each close case.
class CloseQuestion : public Editors, public ::testing::WithParamInterface<CloseCase> {};

// Changes a description and closes the window. Afterwards the stored row and the row in the list
// must agree, with nothing pending, whichever answer was given.
TEST_P(CloseQuestion, AnswersDecideSaveDiscardOrStay) {
    const CloseCase& c = GetParam();
    DemoEditor5 ed(table);
    for (ui::ModalResult r : c.answers)
        messages.answer(r);
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QStringLiteral("Boi magro"));
        w->close();
        EXPECT_EQ(w->isVisible(), c.stillOpenAfterFirstClose);
        if (w->isVisible()) { // the user's values are still there
            EXPECT_EQ(ed.c.DBEdit2->text(), QStringLiteral("Boi magro"));
        }
    });
    ed.AlteraRegistro(table);
    // At least one and not exactly one, since the Cancel case is asked a second time when the
    // window is finally closed.
    ASSERT_GE(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
    EXPECT_EQ(messages.shown[0].kind, ui::MsgKind::Confirmation);
    EXPECT_EQ(messages.shown[0].buttons, ui::MsgButtons::YesNoCancel);
    // A question that found no prepared answer would be counted here, so zero means that the case
    // foresaw each question.
    EXPECT_EQ(messages.unanswered, 0);
    EXPECT_EQ(descricaoOf(1), c.savedDescricao);
    EXPECT_EQ(table->state(), db::DataSetState::Browse);
    EXPECT_FALSE(table->updatesPending());
    EXPECT_EQ(field("DESCRICAO"), c.savedDescricao);
}

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores, so they are written without spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQuestion,
    ::testing::Values(CloseCase{"Yes", {ui::mrYes}, false, "Boi magro"},
                      CloseCase{"No", {ui::mrNo}, false, "Boi gordo"},
                      // Cancel keeps the window open; the runner's own close then gets No.
                      CloseCase{"CancelThenNo", {ui::mrCancel, ui::mrNo}, true, "Boi gordo"}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(Editors, YesWhoseSaveFailsKeepsTheWindowOpenWithTheValues) {
    DemoEditor5 ed(table);
    // Yes goes to the close inside the step below. Its save fails and the window stays, so the
    // later close asks again and gets No.
    messages.answer({ui::mrYes, ui::mrNo});
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QString()); // a description is required
        w->close();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(table->state(), db::DataSetState::Edit);
    });
    ed.AlteraRegistro(table);
    // Question, the failure, question again.
    ASSERT_EQ(messages.shown.size(), 3);
    EXPECT_EQ(messages.shown[1].kind, ui::MsgKind::Error);
    // The failed save must not leave a transaction behind, as it would go on holding its locks
    // while the user reads the message.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(descricaoOf(1), QStringLiteral("Boi gordo"));
}

// Opens the editor twice without touching a field. Neither a row merely looked at nor an untouched
// new row may raise the question, and the new row must vanish from the list as well as stay out of
// the database.
TEST_F(Editors, NoQuestionWithoutChangesOrWithoutRightToAlter) {
    DemoEditor2 ed(table);
    ed.AlteraRegistro(table);
    EXPECT_TRUE(messages.shown.isEmpty());
    ed.NovoRegistro(table); // a new row with nothing filled in
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(itemCount(), 3);
    EXPECT_EQ(table->recordCount(), 3);
}

// ---- save ------------------------------------------------------------------------------------

TEST_F(Editors, SaveCommitsATransactionAlreadyOpen) {
    DemoEditor5 ed(table);
    // The save must join this transaction and end it with a commit, instead of failing on it or
    // leaving the commit to someone else.
    database->startTransaction();
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QStringLiteral("Boi de corte"));
        ed.B_Grava->click();
        EXPECT_FALSE(w->isVisible());
    });
    ed.AlteraRegistro(table);
    EXPECT_FALSE(database->inTransaction());
    // Uncommitted changes are invisible to another session, so reading through one proves the
    // commit; the editor's own session would see the new text either way.
    auto other = otherSession();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT descricao FROM demo_item WHERE codigo = 1")),
              QStringLiteral("Boi de corte"));
}

// Lets the commit handler throw at the first attempt and pass at the second. The retry must insert
// the row again from the values still held in the window, without the user typing anything anew.
TEST_F(Editors, FailedSaveRollsBackAndKeepsTheUsersValues) {
    DemoEditor5 ed(table);
    QList<bool> commits;
    bool failCommit = true;
    // The argument tells a deletion from a save. It is recorded before the throw, so the failed
    // attempt counts as well and the final list holds two false entries.
    ed.OnCommit = [&](bool deleting) {
        commits << deleting;
        if (failCommit)
            throw db::DatabaseError(QStringLiteral("falha antes do commit"));
    };
    runner.then([&](QWidget* w) {
        ed.MainTable->fieldByName(QStringLiteral("CODIGO")).setValue(7);
        type(w, ed.c.DBEdit2, QStringLiteral("Bezerro"));
        ed.B_Grava->click();
        // The insert ran inside the transaction and was rolled back; the window stays open in
        // edit mode with what the user typed.
        EXPECT_TRUE(w->isVisible());
        // The row began as an insert, but after the rollback the state expected is Edit, with the
        // code and the typed description kept.
        EXPECT_EQ(table->state(), db::DataSetState::Edit);
        EXPECT_EQ(ed.c.DBEdit2->text(), QStringLiteral("Bezerro"));
        EXPECT_EQ(field("CODIGO"), QStringLiteral("7"));
        EXPECT_FALSE(database->inTransaction());
        // Still the three items of the start: the insert that ran before the handler threw has
        // been undone.
        EXPECT_EQ(itemCount(), 3);
        failCommit = false;
        ed.B_Grava->click();
        EXPECT_FALSE(w->isVisible());
    });
    ed.NovoRegistro(table);
    EXPECT_EQ(commits, QList<bool>({false, false}));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("falha antes do commit"));
    EXPECT_EQ(descricaoOf(7), QStringLiteral("Bezerro"));
}

// Clicking save in code does not move the focus, so the editor itself has to run the exit check of
// the focused field before it writes. A refusal must leave the window open with the focus where it
// was.
TEST_F(Editors, ExitCheckRefusingTheFocusedValueStopsTheSave) {
    DemoEditor5 ed(table);
    int checks = 0;
    fw::setExitHandler(ed.c.DBEdit2, [&](QWidget* sender) {
        ++checks;
        EXPECT_EQ(sender, ed.c.DBEdit2);
        // The check reads the field and not the edit, so the typed text must have reached the
        // field before the handler is called.
        if (ed.MainTable->fieldByName(QStringLiteral("DESCRICAO")).asString() == "X") {
            ui::showWarning(QStringLiteral("Descrição inválida!"));
            // Abort stops the save without a message of its own; the warning just shown stays the
            // one message of this test.
            throw Abort();
        }
    });
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QStringLiteral("X"));
        ed.B_Grava->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ed.focusWidget(), ed.c.DBEdit2);
        EXPECT_TRUE(fw::exitHandler(ed.c.DBEdit2)); // attached again
        type(w, ed.c.DBEdit2, QStringLiteral("Touro"));
        ed.B_Grava->click();
        EXPECT_FALSE(w->isVisible());
    });
    ed.AlteraRegistro(table);
    EXPECT_EQ(messages.texts(), QStringList({"Descrição inválida!"}));
    // One check for X and one for Touro at the least; leaving the field at other moments may add
    // more.
    EXPECT_GE(checks, 2);
    EXPECT_EQ(descricaoOf(1), QStringLiteral("Touro"));
}

// The server ends the session while the editor is open with a typed value, the focus in a field
// whose exit check reads the database. Whether the user first tries to save or closes at once,
// the window closes (Esc or Sair), after saying that the changes are lost, and nothing is
// written.
struct LostCase {
    const char* name;
    bool saveFirst;
    bool escape; // Esc, else the Sair button
};
// Runs the editor fixture once for each way of leaving an editor whose session is gone.
class LostSession : public Editors, public ::testing::WithParamInterface<LostCase> {};

TEST_P(LostSession, EditorClosesWithoutTheDatabase) {
    // Skipped and not passed, so that the test report shows on which engine this was not tried.
    if (testdb::engine() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "a database file has no session a server could end";
    const LostCase k = GetParam();
    DemoEditor5 ed(table);
    int checks = 0;
    // A check that queries the database fails once the session has ended. If closing the window
    // depended on that check, the user could not get out of the editor.
    fw::setExitHandler(ed.c.DBEdit2, [&](QWidget*) {
        ++checks;
        database->connection().scalar(QStringLiteral("SELECT 1 FROM DUAL"));
    });
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QStringLiteral("Boi magro"));
        // Ended after the typing, so that there is an unsaved value to lose.
        endSessionOnServer();
        // The failed save must keep the window and the typed value, just as any other failed save
        // does.
        if (k.saveFirst) {
            ed.B_Grava->click();
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(table->state(), db::DataSetState::Edit);
            EXPECT_EQ(ed.c.DBEdit2->text(), QStringLiteral("Boi magro"));
        }
        if (k.escape) {
            w->activateWindow();
            // Key events go to the active window, so the test waits for it before pressing Esc.
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QTest::keyClick(ed.c.DBEdit2, Qt::Key_Escape);
        } else {
            ed.B_Sair->click();
        }
        EXPECT_FALSE(w->isVisible());
    });
    ed.AlteraRegistro(table);
    EXPECT_TRUE(database->sessionLost());
    EXPECT_EQ(table->state(), db::DataSetState::Browse);
    EXPECT_FALSE(table->updatesPending());
    // The list shows the old text again although the session can no longer be asked for it, so it
    // comes from the values the query kept.
    EXPECT_EQ(field("DESCRICAO"), QStringLiteral("Boi gordo"));
    // The save's failure (when there was one), then the one warning of the close.
    ASSERT_FALSE(messages.shown.isEmpty());
    // One message for closing at once, two when a save was tried first. The yes/no question about
    // saving must not appear, since its Yes could not be carried out.
    EXPECT_EQ(messages.shown.size(), k.saveFirst ? 2 : 1)
        << messages.texts().join('|').toStdString();
    EXPECT_EQ(messages.shown.last().text, fw::lostChangesMessage());
    EXPECT_EQ(messages.shown.last().kind, ui::MsgKind::Warning);
    // Bounds how often the failing check runs, so that an attempt to leave the field does not set
    // it off again and again.
    EXPECT_LE(checks, 2);
    // Nothing reached the database.
    EXPECT_EQ(
        otherSession()->scalar(QStringLiteral("SELECT descricao FROM demo_item WHERE codigo = 1")),
        QStringLiteral("Boi gordo"));
}

// The four combinations of trying to save first or not and of leaving by Esc or by the button.
INSTANTIATE_TEST_SUITE_P(Editors, LostSession,
                         ::testing::Values(LostCase{"EscAtOnce", false, true},
                                           LostCase{"SairAtOnce", false, false},
                                           LostCase{"EscAfterAFailedSave", true, true},
                                           LostCase{"SairAfterAFailedSave", true, false}),
                         [](const ::testing::TestParamInfo<LostCase>& info) {
                             return std::string(info.param.name);
                         });

// Two workstations: while this editor has row 1 open, another session commits a change. The
// save locks the stored row and compares it with what the editor read: a change to the row (or
// its deletion) refuses the save with one warning, the editor stays open with the user's values
// and nothing is written; a change elsewhere does not stand in the way.
struct OtherUserCase {
    const char* name;
    // Run by a second session while the editor is open with a typed value.
    const char* otherStatement;
    QString expectedMessage; // empty: the save goes through
};
// Runs the editor fixture once for each statement of the other user.
class TwoWorkstations : public Editors, public ::testing::WithParamInterface<OtherUserCase> {};

TEST_P(TwoWorkstations, SaveSeesWhatAnotherUserCommitted) {
    const OtherUserCase k = GetParam();
    DemoEditor5 ed(table);
    // The statement that reads the stored row again comes in two pieces, the columns to compare
    // and the condition. :OLD_codigo is the key as it was read, and FOR UPDATE locks the row so
    // that nobody changes it between the comparison and the write.
    ed.StoredRow = {{QStringLiteral("SELECT codigo, descricao, obs FROM demo_item"),
                     QStringLiteral(" WHERE codigo = :OLD_codigo FOR UPDATE")}};
    const bool refused = !k.expectedMessage.isEmpty();
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QStringLiteral("Boi magro"));
        // The place of this line matters: the editor has already read the row and has not yet
        // saved. Run earlier, the change would be part of what the editor read.
        otherSession()->exec(QString::fromUtf8(k.otherStatement));
        ed.B_Grava->click();
        EXPECT_EQ(w->isVisible(), refused);
        if (!refused)
            return;
        EXPECT_EQ(table->state(), db::DataSetState::Edit);
        EXPECT_EQ(ed.c.DBEdit2->text(), QStringLiteral("Boi magro"));
        // A refusal must end the transaction, or the lock taken for the comparison would block the
        // other user while this window stays open.
        EXPECT_FALSE(database->inTransaction());
        // The typed value is still unsaved after the refusal, so closing asks the usual question,
        // which is answered here with No.
        messages.answer({ui::mrNo});
        w->close();
    });
    ed.AlteraRegistro(table);
    auto other = otherSession();
    const QVariant stored =
        other->scalar(QStringLiteral("SELECT descricao FROM demo_item WHERE codigo = 1"));
    if (!refused) {
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(stored, QStringLiteral("Boi magro"));
        return;
    }
    ASSERT_GE(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, k.expectedMessage);
    EXPECT_EQ(messages.shown[0].kind, ui::MsgKind::Warning);
    // What is stored depends on the case: the other user's text, the old text when just obs
    // changed, or no row at all. Common to them is that this editor's text is not there.
    EXPECT_NE(stored, QStringLiteral("Boi magro"));
}

// ChangedAnotherColumn is refused although this editor altered just the description, because obs
// is among the compared columns. WroteTheSameValues goes through, because it is the values that
// are compared and not whether somebody wrote the row.
INSTANTIATE_TEST_SUITE_P(
    Editors, TwoWorkstations,
    ::testing::Values(
        OtherUserCase{"ChangedTheRow",
                      "UPDATE demo_item SET descricao = 'Boi de outro' WHERE codigo = 1",
                      fw::changedByAnotherUserMessage()},
        OtherUserCase{"ChangedAnotherColumn",
                      "UPDATE demo_item SET obs = 'pesado' WHERE codigo = 1",
                      fw::changedByAnotherUserMessage()},
        OtherUserCase{"DeletedTheRow", "DELETE FROM demo_item WHERE codigo = 1",
                      fw::deletedByAnotherUserMessage()},
        OtherUserCase{"ChangedAnotherRow",
                      "UPDATE demo_item SET descricao = 'Vaca velha' WHERE codigo = 2", QString()},
        OtherUserCase{"WroteTheSameValues",
                      "UPDATE demo_item SET descricao = 'Boi gordo' WHERE codigo = 1", QString()}),
    [](const ::testing::TestParamInfo<OtherUserCase>& info) {
        return std::string(info.param.name);
    });

// The engine stores what a save wrote in another form (here in capitals) and the list is not
// read again: the next save of the same row takes that for its own work, not another user's.
TEST_F(Editors, OwnEarlierSaveInTheEnginesFormIsNoOtherUsersChange) {
    // Makes the stored text differ from the typed one. After the first save the database holds BOI
    // MAGRO while the list still shows Boi magro.
    browse->UPD_MainTable->modifySql = {
        QStringLiteral("UPDATE demo_item SET descricao = UPPER(:descricao), obs = :obs "
                       "WHERE codigo = :OLD_codigo")};
    DemoEditor5 ed(table);
    ed.StoredRow = {{QStringLiteral("SELECT codigo, descricao, obs FROM demo_item"),
                     QStringLiteral(" WHERE codigo = :OLD_codigo FOR UPDATE")}};
    const QString texts[] = {QStringLiteral("Boi magro"), QStringLiteral("Boi gordo")};
    // The second pass is the one that matters. Its comparison finds BOI MAGRO where the list has
    // Boi magro, and must accept that as the result of the first save; the row then becomes BOI
    // GORDO.
    for (const QString& text : texts) {
        runner.then([&](QWidget* w) {
            type(w, ed.c.DBEdit2, text);
            ed.B_Grava->click();
            EXPECT_FALSE(w->isVisible());
        });
        ed.AlteraRegistro(table);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_EQ(descricaoOf(1), text.toUpper());
    }
    // Another user's change is still seen.
    otherSession()->exec(QStringLiteral("UPDATE demo_item SET descricao = 'BOI' WHERE codigo = 1"));
    runner.then([&](QWidget* w) {
        type(w, ed.c.DBEdit2, QStringLiteral("Vaca"));
        ed.B_Grava->click();
        EXPECT_TRUE(w->isVisible());
        messages.answer({ui::mrNo});
        w->close();
    });
    ed.AlteraRegistro(table);
    // The last save is refused, as BOI is neither what the list holds nor what the editor's own
    // save left behind. Accepting its own form must not switch the comparison off.
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown[0].text, fw::changedByAnotherUserMessage());
    EXPECT_EQ(descricaoOf(1), QStringLiteral("BOI"));
}

// The one click has to save the row with code 8 and leave the same window open on a fresh row in
// Insert state.
TEST_F(Editors, NewButtonSavesAndStartsAnotherRow) {
    DemoEditor2 ed(table);
    runner.then([&](QWidget* w) {
        ed.MainTable->fieldByName(QStringLiteral("CODIGO")).setValue(8);
        type(w, ed.c.DBEdit2, QStringLiteral("Primeiro"));
        const int shows = ed.c.shows;
        ed.B_Novo->click();
        EXPECT_EQ(ed.c.shows, shows + 1); // the show handler ran with the button as sender
        EXPECT_EQ(table->state(), db::DataSetState::Insert);
        // Leaves the second, empty row by cancelling, so the count rises by one and not by two.
        ui::setModalResult(w, ui::mrCancel);
    });
    ed.NovoRegistro(table);
    EXPECT_EQ(descricaoOf(8), QStringLiteral("Primeiro"));
    EXPECT_EQ(itemCount(), 4);
}

TEST_F(Editors, ConsultaRegistroSwitchesSaveAndNewOffForTheShow) {
    DemoEditor5 ed5(table);
    DemoEditor2 ed2(table);
    // Switched off before the show to tell the two generations apart: one that restores gives back
    // a disabled button, one that enables everything does not.
    ed5.B_Novo->setEnabled(false);
    ed2.B_Novo->setEnabled(false);
    // Queues one step for each editor, used in the order of the two calls below. The pointer is
    // captured by value because the loop variable is gone by the time the step runs.
    for (fw::RecordEditor* ed : std::initializer_list<fw::RecordEditor*>{&ed5, &ed2})
        runner.then([ed](QWidget*) {
            EXPECT_FALSE(ed->B_Grava->isEnabled());
            EXPECT_FALSE(ed->B_Novo->isEnabled());
            EXPECT_FALSE(ed->Grava1->isEnabled());
            EXPECT_FALSE(ed->Novo1->isEnabled());
        });
    ed5.ConsultaRegistro(table);
    ed2.ConsultaRegistro(table);
    EXPECT_FALSE(ed5.B_Novo->isEnabled()); // generation 5 gives the previous states back
    EXPECT_TRUE(ed5.B_Grava->isEnabled());
    EXPECT_TRUE(ed2.B_Novo->isEnabled()); // generation 2 enables all four
    EXPECT_TRUE(ed2.Grava1->isEnabled());
}

// ---- delete ---------------------------------------------------------------------------------

struct DeleteCase {
    const char* name;
    // Whether the user is asked before the row is deleted.
    bool pergunta;
    // Takes the place of the answer when nobody is asked: 6 deletes the row and 7 keeps it. When
    // the question is asked this value does not count; AskedYes passes 7 and still deletes, and
    // AskedNo passes 6 and still keeps.
    int retorno;
    QList<ui::ModalResult> answers;
    int questions;
    int itemsAfter;
};

// Runs the editor fixture once for each way of calling ExcluiRegistro.
class DeleteRow : public Editors, public ::testing::WithParamInterface<DeleteCase> {};

// The list and the table must lose the row together or not at all, and the editor window is not
// opened for it.
TEST_P(DeleteRow, AskedOrNot) {
    const DeleteCase& c = GetParam();
    DemoEditor5 ed(table);
    for (ui::ModalResult r : c.answers)
        messages.answer(r);
    QList<bool> commits;
    ed.OnCommit = [&](bool deleting) { commits << deleting; };
    ed.ExcluiRegistro(table, c.pergunta, c.retorno);
    EXPECT_EQ(messages.shown.size(), c.questions);
    if (c.questions) {
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Deseja excluir registro?"));
    }
    EXPECT_EQ(itemCount(), c.itemsAfter);
    EXPECT_EQ(table->recordCount(), c.itemsAfter);
    // Three items left means that nothing was deleted, so the commit handler must not have run;
    // otherwise it ran once.
    EXPECT_EQ(commits.size(), c.itemsAfter == 3 ? 0 : 1);
    EXPECT_TRUE(runner.shown.isEmpty()); // the editor is not shown for a deletion
    EXPECT_FALSE(database->inTransaction());
    EXPECT_FALSE(table->updatesPending());
}

INSTANTIATE_TEST_SUITE_P(Cases, DeleteRow,
                         ::testing::Values(DeleteCase{"AskedYes", true, 7, {ui::mrYes}, 1, 2},
                                           DeleteCase{"AskedNo", true, 6, {ui::mrNo}, 1, 3},
                                           DeleteCase{"NotAskedSix", false, 6, {}, 0, 2},
                                           DeleteCase{"NotAskedSeven", false, 7, {}, 0, 3}),
                         [](const ::testing::TestParamInfo<DeleteCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Editors, Generation2AlwaysAsksAndAFailedDeleteBringsTheRowBack) {
    DemoEditor2 ed(table);
    messages.answer(ui::mrYes);
    ed.ExcluiRegistro(table);
    EXPECT_EQ(messages.texts(), QStringList({"Deseja excluir registro?"}));
    EXPECT_EQ(itemCount(), 2);

    // A statement on a table that does not exist makes the second deletion fail in the database,
    // after the user has agreed to it.
    browse->UPD_MainTable->deleteSql = {QStringLiteral("DELETE FROM tabela_que_nao_existe")};
    messages.answer(ui::mrYes);
    // Unlike a failed save, which the editor reports itself, a failed deletion reaches the caller
    // as an exception, and by then the row must be back in the list.
    EXPECT_THROW(ed.ExcluiRegistro(table), db::DatabaseError);
    EXPECT_EQ(table->recordCount(), 2);
    EXPECT_FALSE(table->updatesPending());
    EXPECT_FALSE(database->inTransaction());
    EXPECT_EQ(itemCount(), 2);
}

// A delete the database refuses (a row of another table still points at the item) leaves the
// list as it was: the same rows in the same order, and the chosen row still current, so that
// pressing Delete again aims at the same row and not at its neighbour.
TEST_F(Editors, RefusedDeleteKeepsTheListAndTheCurrentRow) {
    // The foreign key makes the database refuse to delete an item that is in use, here the one
    // with code 2.
    conn->execNative(QStringLiteral(
        "CREATE TABLE demo_use (item INTEGER NOT NULL REFERENCES demo_item (codigo))"));
    conn->execNative(QStringLiteral("INSERT INTO demo_use VALUES (2)"));
    // Lists the codes in the order of the list. valueAt takes a row number, so the current row,
    // which is checked right afterwards, does not have to be moved.
    auto codes = [&] {
        QList<qlonglong> list;
        for (int i = 0; i < table->recordCount(); ++i)
            list << table->valueAt(i, 0).toLongLong();
        return list;
    };
    DemoEditor5 ed5(table);
    DemoEditor2 ed2(table);
    // The same refusal through both generations. Generation 5 is told not to ask and gets the
    // answer as an argument, while generation 2 asks and needs one prepared.
    const std::function<void()> deletes[] = {[&] { ed5.ExcluiRegistro(table, false, ui::mrYes); },
                                             [&] {
                                                 messages.answer(ui::mrYes);
                                                 ed2.ExcluiRegistro(table);
                                             }};
    for (const auto& remove : deletes) {
        // Rows count from 0, so this is the item with code 2, in the middle of the list, where a
        // row put back in the wrong place would show.
        table->moveTo(1);
        EXPECT_THROW(remove(), db::DatabaseError);
        EXPECT_EQ(codes(), QList<qlonglong>({1, 2, 3}));
        EXPECT_EQ(table->recNo(), 1);
        EXPECT_EQ(table->fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
        // The grid's highlight must agree with the current row of the query, since it is what the
        // user sees before pressing Delete again.
        EXPECT_EQ(browse->DBGrid1->currentIndex().row(), 1);
        EXPECT_EQ(itemCount(), 3);
        EXPECT_FALSE(table->updatesPending());
        EXPECT_FALSE(database->inTransaction());
    }
    // The first row, refused too, stays first and current.
    conn->execNative(QStringLiteral("INSERT INTO demo_use VALUES (1)"));
    // The first row is tried on its own because it has no row before it from which its place could
    // be found again.
    table->moveTo(0);
    EXPECT_THROW(ed5.ExcluiRegistro(table, false, ui::mrYes), db::DatabaseError);
    EXPECT_EQ(codes(), QList<qlonglong>({1, 2, 3}));
    EXPECT_EQ(table->recNo(), 0);

    // A row nobody points at still goes.
    table->moveTo(2);
    // The earlier refusals must not hinder a permitted deletion: item 3 goes and the other two
    // keep their order.
    ed5.ExcluiRegistro(table, false, ui::mrYes);
    EXPECT_EQ(codes(), QList<qlonglong>({1, 2}));
    EXPECT_EQ(itemCount(), 2);
}

// ---- texts and child grids ----------------------------------------------------------------------

TEST_F(Editors, EditorTextsFollowTheLanguage) {
    // Declared before the editors, so it is destroyed after them and the language changes back
    // when they are gone.
    PortugueseAfterwards portuguese;
    DemoEditor5 ed5(table);
    DemoEditor2 ed2(table);
    // The editors already exist when the language changes, so their texts must follow without
    // being built anew.
    i18n::dispatcher().setLanguage(i18n::English);
    EXPECT_EQ(ed5.B_Novo->text(), QStringLiteral("&New"));
    EXPECT_EQ(ed5.Sair1->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(ed5.Adiciona1->text(), QStringLiteral("&Adds"));
    // This caption stays as it is in English, while the New button beside it changes.
    EXPECT_EQ(ed5.B_Grava->text(), QStringLiteral("&Grava"));
    EXPECT_EQ(ed2.Novo1->text(), QStringLiteral("&New"));
    EXPECT_EQ(ed2.B_Novo->text(), QStringLiteral("&Novo")); // generation 2: menu items only
    i18n::dispatcher().setLanguage(i18n::Spanish);
    EXPECT_EQ(ed5.Exclui1->text(), QStringLiteral("&Borra"));
    EXPECT_EQ(ed5.Adiciona1->text(), QStringLiteral("&Añade"));
    // One No for each editor, which keeps the rows and leaves just the wording of the questions to
    // compare.
    messages.answer({ui::mrNo, ui::mrNo});
    ed5.ExcluiRegistro(table, true, 0);
    ed2.ExcluiRegistro(table);
    // Generation 5 asks in the chosen language, generation 2 in Portuguese whatever the language
    // is.
    EXPECT_EQ(messages.texts(),
              QStringList({"Desea borrar el registro?", "Deseja excluir registro?"}));
}

// A click on the title of a child grid must sort the child's own query and leave the editor's main
// table out of it.
TEST_F(Editors, ChildGridTitleSort) {
    DemoEditor5 ed(table);
    db::Query child;
    // The second line is a marker comment in the SQL text, which the sort is expected to keep when
    // it adds its own lines.
    child.setSql({"SELECT codigo, descricao, obs FROM demo_item", "/* Clausula WHERE */"});
    db::DataSource source;
    source.setDataSet(&child);
    ed.c.DBGrid1->setDataSource(&source);
    child.open();
    ed.CliqueTitulo(ed.c.DBGrid1, ed.c.DBGrid1->columnOf(QStringLiteral("DESCRICAO")));
    // The text is compared line by line, including the WHERE marker that stands twice, so a change
    // in how the sort rebuilds the statement shows up here. The column name is quoted in the ORDER
    // BY line.
    EXPECT_EQ(child.sql(), QStringList({"SELECT codigo, descricao, obs FROM demo_item",
                                        "/* Clausula WHERE */", "/* Clausula WHERE */",
                                        "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
    // The sort replaces the statement and must open the query again, or the child grid would be
    // left empty.
    ASSERT_TRUE(child.isOpen());
    EXPECT_EQ(child.fieldByName(QStringLiteral("DESCRICAO")).asString(),
              QStringLiteral("Boi gordo"));
}

} // namespace
