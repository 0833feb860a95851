// Message boxes, modal shows and the action guard, all through their scripted stand-ins.
#include "platform/db/Errors.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Compares with literal numbers, so renumbering a constant fails here even when code that uses the
// names would still agree with itself.
TEST(Messages, ResultsCompareWithTheHostNumbers) {
    EXPECT_EQ(mrOk, 1);
    EXPECT_EQ(mrCancel, 2);
    EXPECT_EQ(mrYes, 6);
    EXPECT_EQ(mrNo, 7);
}

// Captions and button texts are looked up at the moment of the call, so a change of language shows
// in the next lookup without rebuilding anything.
TEST(Messages, CaptionsAndButtonsFollowTheLanguage) {
    struct Case {
        int language;
        QString confirmation, error, information, warning, yes, no, cancel;
    };
    const Case cases[] = {
        {i18n::Portuguese, "Confirmação", "Erro", "Informação", "Advertência", "&Sim", "&Não",
         "Cancela"},
        // Empty cells of the Spanish column keep the Portuguese captions.
        {i18n::Spanish, "Confirmação", "Error", "Informacíon", "Advertência", "&Si", "&No",
         "Cancela"},
        {i18n::English, "Confirm", "Error", "Information", "Warning", "&Yes", "&No", "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        i18n::dispatcher().setLanguage(c.language);
        EXPECT_EQ(captionFor(MsgKind::Confirmation), c.confirmation);
        EXPECT_EQ(captionFor(MsgKind::Error), c.error);
        EXPECT_EQ(captionFor(MsgKind::Information), c.information);
        EXPECT_EQ(captionFor(MsgKind::Warning), c.warning);
        EXPECT_EQ(buttonText(MsgButton::Yes), c.yes);
        EXPECT_EQ(buttonText(MsgButton::No), c.no);
        EXPECT_EQ(buttonText(MsgButton::Cancel), c.cancel);
    }
    // The language is shared by the whole program. Later tests expect Portuguese texts, such as
    // "Advertência" for a warning, so it must be put back here.
    i18n::dispatcher().setLanguage(i18n::Portuguese);
}

TEST(Messages, ScriptedServiceRecordsAndAnswersFromItsQueue) {
    ScriptedMessages msgs;
    // Two answers for five boxes. The warning takes none, confirm takes mrNo and returns false,
    // and the three-button box takes mrCancel. The host box then gives mrOk from an empty queue.
    msgs.answer({mrNo, mrCancel});
    showWarning("Atenção! Aba Abate / Escala");
    EXPECT_FALSE(confirm("Deseja excluir registro?"));
    EXPECT_EQ(messageBox("Dados alterados. Deseja gravar o registro?", MsgKind::Confirmation,
                         MsgButtons::YesNoCancel),
              mrCancel);
    EXPECT_EQ(hostMessageBox("Categoria não cadastrada!", ".:: Advertência ::.", MsgKind::Warning),
              mrOk);
    // Nothing queued: the fallback, counted.
    EXPECT_EQ(messageBox("?", MsgKind::Confirmation, MsgButtons::YesNo), mrCancel);
    // A count of 1 shows that boxes with nothing to decide leave the queue alone. Had the warning
    // used up mrNo, the three-button question would have found the queue empty too and the count
    // would be 2, although both results would look the same.
    EXPECT_EQ(msgs.unanswered, 1);

    // Unanswered boxes are recorded as well, hence five. It is an ASSERT because the indexes below
    // would run past the end of a shorter list.
    ASSERT_EQ(msgs.shown.size(), 5);
    EXPECT_EQ(msgs.shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(msgs.shown[0].caption, "Advertência");
    EXPECT_EQ(msgs.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(msgs.shown[1].caption, "Confirmação");
    EXPECT_EQ(msgs.shown[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(msgs.shown[2].buttons, MsgButtons::YesNoCancel);
    EXPECT_TRUE(msgs.shown[3].hostBox);
    EXPECT_EQ(msgs.shown[3].caption, ".:: Advertência ::.");
    EXPECT_EQ(msgs.texts()[1], "Deseja excluir registro?");
}

TEST(Messages, ScriptedServicePutsThePreviousOneBack) {
    ScriptedMessages outer;
    {
        ScriptedMessages inner;
        showError("x");
        EXPECT_EQ(inner.shown.size(), 1);
    }
    // The inner service is gone by now. The outer one has a single entry because "x" went only to
    // the inner one.
    showError("y");
    ASSERT_EQ(outer.shown.size(), 1);
    EXPECT_EQ(outer.last().text, "y");
}

TEST(ModalRunner, ScriptedStepDrivesTheWindowAndItsResultComesBack) {
    ScriptedModalRunner runner;
    QDialog dialog;
    dialog.setObjectName("TF_Teste");
    auto* ok = new QPushButton("OK", &dialog);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] { setModalResult(&dialog, mrOk); });
    // The modal state exists only during the show, so the step notes it here and the check is made
    // after execModal has returned.
    bool wasModal = false;
    // The step has to be queued before execModal, which returns only once the window is closed. A
    // show without a step would end at once with mrCancel and the click would never happen.
    runner.then([&](QWidget* w) {
        wasModal = isShownModally(w) && w->isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(execModal(&dialog), mrOk);
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(isShownModally(&dialog));
    ASSERT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(runner.shown[0].objectName, "TF_Teste");
    EXPECT_EQ(runner.shown[0].result, mrOk);
}

// Each show uses up one step, and closing counts as a cancel both for a QDialog and for a bare
// QWidget, which has no result code of its own.
TEST(ModalRunner, AWindowClosedWithoutAResultGivesCancel) {
    ScriptedModalRunner runner;
    QDialog dialog;
    QWidget plain;
    EXPECT_EQ(execModal(&dialog), mrCancel); // no step: closed at once
    runner.then([](QWidget* w) { w->close(); });
    EXPECT_EQ(execModal(&plain), mrCancel);
    // The same widget is shown a second time. The mrCancel of its first show must not linger, and
    // setting a result is enough to hide it.
    runner.then([](QWidget* w) { setModalResult(w, mrYes); });
    EXPECT_EQ(execModal(&plain), mrYes);
    EXPECT_FALSE(plain.isVisible());
}

TEST(ModalRunner, NestedShowsTakeTheNextSteps) {
    ScriptedModalRunner runner;
    QDialog outer, inner;
    int innerResult = 0;
    // This step belongs to the outer window and is already off the queue when it runs. The
    // execModal inside it therefore takes the second step, which answers mrNo, and only then does
    // the outer window get mrOk.
    runner.then([&](QWidget*) {
        innerResult = execModal(&inner);
        setModalResult(&outer, mrOk);
    });
    runner.then([](QWidget* w) { setModalResult(w, mrNo); });
    EXPECT_EQ(execModal(&outer), mrOk);
    EXPECT_EQ(innerResult, mrNo);
}

TEST(ModalRunner, RealRunnerEndsWhenTheWindowSetsItsResult) {
    QWidget window;
    // No scripted runner is in force, so execModal really waits. A zero timer fires only once an
    // event loop runs, which puts the result after the start of the show; it must be set up first
    // because the next call blocks.
    QTimer::singleShot(0, &window, [&] { setModalResult(&window, mrYes); });
    EXPECT_EQ(execModal(&window), mrYes);
    QDialog dialog;
    // reject() leaves QDialog's own code 0, yet the caller gets mrCancel, which is 2.
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    EXPECT_EQ(execModal(&dialog), mrCancel);
}

// guard returns true only when the action runs to its end. Abort also gives false but reaches no
// handler, so four failures leave three texts.
TEST(ActionGuard, AbortIsSilentAndOtherFailuresReachTheHandler) {
    ScriptedMessages msgs;
    QStringList handled;
    ErrorHandler previous =
        setErrorHandler([&](std::exception_ptr e) { handled << failureText(e); });
    EXPECT_TRUE(guard([] {}));
    EXPECT_FALSE(guard([] { throw Abort(); }));
    EXPECT_FALSE(guard([] { throw db::DatabaseError("ORA-00001: unique constraint"); }));
    EXPECT_FALSE(guard([] { throw std::runtime_error("boom"); }));
    // An int is not a std::exception and carries no message, so failureText falls back to its
    // fixed text.
    EXPECT_FALSE(guard([] { throw 42; }));
    EXPECT_EQ(handled, (QStringList{"ORA-00001: unique constraint", "boom", "Erro desconhecido."}));
    EXPECT_TRUE(msgs.shown.isEmpty());
    // The handler holds a reference to the local list, so it must be replaced before this test
    // returns.
    setErrorHandler(previous);
}

TEST(ActionGuard, DefaultHandlerShowsAnErrorBox) {
    ScriptedMessages msgs;
    // An empty handler selects the default one, which reports through the message service.
    ErrorHandler previous = setErrorHandler({});
    guard([] { throw db::DatabaseError("falhou"); });
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().kind, MsgKind::Error);
    EXPECT_EQ(msgs.last().text, "falhou");
    setErrorHandler(previous);
}

// Exactly one box appears, and it carries the handler's own failure rather than "first", the one
// it was given.
TEST(ActionGuard, AFailingHandlerStillShowsTheFailureAndNothingEscapes) {
    ScriptedMessages msgs;
    ErrorHandler previous =
        setErrorHandler([](std::exception_ptr) { throw std::runtime_error("handler broke"); });
    EXPECT_NO_THROW(guard([] { throw std::runtime_error("first"); }));
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().text, "handler broke");
    setErrorHandler(previous);
}

TEST(ActionGuard, ConnectedSlotsRunInsideTheGuard) {
    ScriptedMessages msgs;
    QPushButton button;
    // The local class needs no Q_OBJECT, since click is connected by member pointer and not by
    // name.
    struct Target : QObject {
        int clicks = 0;
        void click() {
            ++clicks;
            throw db::DatabaseError("no slot escapes");
        }
    } target;
    connectGuarded(&button, &QPushButton::clicked, &target, &Target::click);
    // Starts as true so that the false sent by a button that is not checkable proves the signal's
    // argument gets through the guard.
    bool checkedArg = true;
    connectGuarded(&button, &QPushButton::clicked, &target, [&](bool checked) {
        checkedArg = checked;
        throw Abort();
    });
    // Slots run in the order they were connected: click throws first and the second slot still
    // runs. Only the database error shows a box, because Abort stays silent.
    button.click();
    EXPECT_EQ(target.clicks, 1);
    EXPECT_FALSE(checkedArg);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().text, "no slot escapes");
}

// The line break has to survive both the copy and the reading back.
TEST(Clipboard, CopiesText) {
    copyToClipboard("linha 1\nlinha 2");
    EXPECT_EQ(clipboardText(), "linha 1\nlinha 2");
}

} // namespace
