// Data-aware controls on both engines: showing the row, following the data set, writing back
// on exit and before a post, check boxes storing 1 and 0, radio groups, combos, and refusals.
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"
#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Drives data-aware controls over a two-row table and checks what reaches the fields and what the
// user sees. A control is bound through the data source to a field of the query: scrolling sends
// values to the controls, while leaving a control or posting sends the typed text back. SetUp must
// open the query and lay out the window before a test adds controls. Failures caught on the way
// are gathered as messages in failures. The plain line edit named other gives the focus a place to
// go, since leaving a control is what writes it.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = db::Connection::open(testdb::freshEmptyUrl());
        // The tests lean on these sizes: nome takes 10 characters, obs 500, and quantidade ten
        // digits, so 9999999999 is its largest value.
        session->execNative("CREATE TABLE parametro (codigo NUMERIC(10) PRIMARY KEY, "
                            "nome VARCHAR(10), ativo NUMERIC(1), modelo VARCHAR(1), "
                            "obs VARCHAR(500), quantidade NUMERIC(10), valor NUMERIC(15,2), "
                            "cadastro TIMESTAMP, tipo NUMERIC(10))");
        // Row 1 has a value everywhere but in cadastro; row 2 has nulls in obs, quantidade, valor
        // and cadastro, which the tests of blank controls use.
        session->exec("INSERT INTO parametro VALUES (1, 'Um', 1, 'A', 'linha', 3, 2.5, NULL, 10)");
        session->exec("INSERT INTO parametro VALUES (2, 'Dois', 0, 'B', NULL, NULL, NULL, "
                      "NULL, 20)");
        session->execNative("CREATE TABLE tipo (id NUMERIC(10), descricao VARCHAR(20))");
        session->exec("INSERT INTO tipo VALUES (10, 'Dez')");
        session->exec("INSERT INTO tipo VALUES (20, 'Vinte')");
        database.setDatabaseName("Data_Base");
        // The database gets a plain pointer and the fixture keeps the ownership, so TearDown
        // detaches it before the session goes.
        database.adopt(session.get());
        q.setSql({"SELECT codigo, nome, ativo, modelo, obs, quantidade, valor, cadastro, tipo",
                  "FROM parametro ORDER BY codigo"});
        q.setCachedUpdates(true);
        source.setDataSet(&q);
        q.open();
        window.resize(300, 400);
        // Given the window as parent, the layout installs itself there and belongs to it. It must
        // exist before the first add, which reaches it through window.layout().
        new QVBoxLayout(&window);
        other = add<QLineEdit>();
        // The handler replaced here is kept so that TearDown can put it back. The new one uses
        // this fixture, so it must not stay installed after the test.
        errors = setErrorHandler([this](std::exception_ptr e) { failures << failureText(e); });
    }
    // The reverse of SetUp: the handler goes first, then the query closes while its database is
    // still attached, and the database lets go of the session last.
    void TearDown() override {
        setErrorHandler(errors);
        q.close();
        database.detach();
    }
    // The window is the parent and deletes the control, so a test never deletes what it gets from
    // here.
    template <typename W> W* add() {
        auto* w = new W(&window);
        window.layout()->addWidget(w);
        return w;
    }
    // Shows the current row at once when the query is open: the tests read the control right after
    // this call.
    template <typename W> W* bound(const QString& field) {
        W* w = add<W>();
        w->setDataSource(&source);
        w->setDataField(field);
        return w;
    }
    // Focus events reach just the active window, so tests that type or move the focus call this
    // first. The short wait lets the pending events run.
    void show() {
        window.show();
        QApplication::setActiveWindow(&window);
        QTest::qWait(1);
    }
    // Focuses the control before moving away, so that there is an exit even if it did not have the
    // focus.
    void leave(QWidget* w) {
        w->setFocus();
        other->setFocus();
        QApplication::processEvents();
    }

    // Members are destroyed from last to first. Declared before the database and the queries, the
    // session outlives all that uses it.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    db::Query q{nullptr, "MainTable"};
    db::DataSource source{nullptr, "DS_MainTable"};
    db::Query tipos{nullptr, "Q_Tipo"};
    db::DataSource tiposSource{nullptr, "DS_Tipo"};
    // Declared after the queries and sources, so it goes before them and takes its controls along
    // while what they are bound to still exists.
    QWidget window;
    QLineEdit* other;
    QStringList failures;
    ErrorHandler errors;
    ScriptedMessages msgs;
};

TEST_F(ControlsTest, ShowTheCurrentRowAndFollowScrolling) {
    auto* edit = bound<DBEdit>("NOME");
    // Field names are matched without regard to letter case: "nome" reaches the same column as
    // "NOME".
    auto* label = bound<DBText>("nome");
    auto* check = bound<DBCheckBox>("ATIVO");
    auto* memo = bound<DBMemo>("OBS");
    EXPECT_EQ(edit->text(), "Um");
    EXPECT_EQ(label->text(), "Um");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(memo->toPlainText(), "linha");
    q.next();
    EXPECT_EQ(edit->text(), "Dois");
    EXPECT_EQ(label->text(), "Dois");
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(memo->toPlainText(), "");
    // Closing the query blanks the controls, so no value of the last row stays on the screen.
    q.close();
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(label->text(), "");
}

TEST_F(ControlsTest, TypedTextIsWrittenWhenTheControlIsLeft) {
    auto* edit = bound<DBEdit>("NOME");
    show();
    edit->setFocus();
    // The whole text is selected so that the typing replaces "Um" and does not add to it.
    edit->selectAll();
    QTest::keyClicks(edit, "Novo");
    // Typing put the data set into edit, the field keeps its value until the exit.
    EXPECT_EQ(q.state(), db::DataSetState::Edit);
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Um");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Novo");
    // Once written, nothing is pending, so a later post has no typed text to write again.
    EXPECT_FALSE(edit->link()->modified());
}

TEST_F(ControlsTest, PostWritesWhatIsStillBeingTyped) {
    auto* memo = bound<DBMemo>("OBS");
    show();
    memo->setFocus();
    // The cursor goes to the end so that the typing follows the stored "linha".
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, " nova");
    ASSERT_EQ(q.state(), db::DataSetState::Edit);
    q.post(); // asks the controls first
    EXPECT_EQ(q.fieldByName("OBS").asString(), "linha nova");
}

TEST_F(ControlsTest, TextLongerThanTheColumnCannotBeTyped) {
    auto* edit = bound<DBEdit>("NOME");
    // The limit comes from the column, VARCHAR(10), without being set by the test.
    EXPECT_EQ(edit->maxLength(), 10);
    auto* memo = bound<DBMemo>("OBS");
    // A limit set by hand, below the column's 500. "linha" has 5 characters, so 3 of the 6 typed
    // fit and "def" is dropped.
    memo->setMaxLength(8);
    show();
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "abcdef");
    EXPECT_EQ(memo->toPlainText(), "linhaabc");
}

TEST_F(ControlsTest, CheckBoxStoresOneAndZero) {
    auto* check = bound<DBCheckBox>("ATIVO");
    show();
    struct Step {
        bool checked;
        qint64 stored;
    };
    // Row 1 starts with 1, so the first click clears the box. The field is checked right after
    // each click: a check box writes at once and does not wait for the exit.
    for (const Step& s : {Step{false, 0}, Step{true, 1}, Step{false, 0}}) {
        check->click();
        EXPECT_EQ(check->isChecked(), s.checked);
        EXPECT_EQ(q.fieldByName("ATIVO").asInteger(), s.stored);
    }
    q.post();
    EXPECT_EQ(q.fieldByName("ATIVO").value().toInt(), 0);
}

TEST_F(ControlsTest, CheckBoxWithOtherValuesAndReadOnly) {
    auto* check = bound<DBCheckBox>("MODELO");
    check->valueChecked = "A";
    check->valueUnchecked = "B";
    check->setDataField("MODELO"); // show again with the new values
    // Row 1 holds "A", now the checked value, so the box is ticked; unticking it stores "B" and
    // not 0.
    EXPECT_TRUE(check->isChecked());
    check->click();
    EXPECT_EQ(q.fieldByName("MODELO").asString(), "B");
    check->setReadOnly(true);
    // A read-only box ignores the click altogether: neither its tick nor the field changes.
    check->click();
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(q.fieldByName("MODELO").asString(), "B");
}

TEST_F(ControlsTest, RadioGroupWritesTheItemValueAndCanPostAtOnce) {
    auto* radio = bound<DBRadioGroup>("MODELO");
    // Captions and stored values are paired by position: "A" selects item 0, and choosing item 1
    // stores "B".
    radio->setItems({"Formulário A", "Formulário B"}, {"A", "B"});
    EXPECT_EQ(radio->itemIndex(), 0);
    radio->setPostAtOnce(true);
    radio->buttons()[1]->click();
    // Browse and not Edit shows that the click itself posted the row.
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(q.fieldByName("MODELO").asString(), "B");
    EXPECT_EQ(radio->itemIndex(), 1);
    q.next(); // "B" again
    EXPECT_EQ(radio->itemIndex(), 1);
    // Changed in the table behind the query's back, so the query is closed and opened to read it.
    // Opening starts at row 1 again, hence the next.
    session->exec("UPDATE parametro SET modelo = 'Z' WHERE codigo = 2");
    q.close();
    q.open();
    q.next();
    EXPECT_EQ(radio->itemIndex(), -1); // a value of no item: nothing chosen
}

TEST_F(ControlsTest, ComboBoxesStoreTheChosenValue) {
    auto* combo = bound<DBComboBox>("MODELO");
    // A plain combo stores the item's text itself, whereas the lookup below shows one column of a
    // list and stores another.
    combo->setItems({"A", "B"});
    EXPECT_EQ(combo->currentText(), "A");
    tipos.setSql({"SELECT id, descricao FROM tipo ORDER BY id"});
    tipos.open();
    tiposSource.setDataSet(&tipos);
    auto* lookup = bound<DBLookupComboBox>("TIPO");
    // The key column is matched with the field and the list column is shown: TIPO is 10 in row 1,
    // whose description is "Dez".
    lookup->setKeyField("ID");
    lookup->setListField("DESCRICAO");
    lookup->setListSource(&tiposSource);
    EXPECT_EQ(lookup->currentText(), "Dez");

    combo->setCurrentIndex(1);
    // Qt emits activated when a user picks an item, not when the index is set from code, so the
    // test sends the signal itself.
    emit combo->activated(1);
    lookup->setCurrentIndex(1);
    emit lookup->activated(1);
    EXPECT_EQ(q.fieldByName("MODELO").asString(), "B");
    // What is stored is the key 20, not the shown "Vinte".
    EXPECT_EQ(q.fieldByName("TIPO").asInteger(), 20);
}

TEST_F(ControlsTest, NumberAndDateEditsWriteTypedValues) {
    auto* spin = bound<DBSpinEdit>("QUANTIDADE");
    auto* calc = bound<DBCalcEdit>("VALOR");
    auto* date = bound<DBDateEdit>("CADASTRO");
    EXPECT_EQ(spin->value(), 3);
    EXPECT_EQ(calc->value(), 2.5);
    // CADASTRO is null in row 1, which the control holds as an invalid date and not as some
    // default day.
    EXPECT_FALSE(date->nullableDate().isValid());
    show();
    spin->setFocus();
    spin->setValue(7);
    // Moving the focus is what writes the 7 set in the spin box.
    calc->setFocus();
    spin->clearFocus();
    QApplication::processEvents();
    EXPECT_EQ(q.fieldByName("QUANTIDADE").asInteger(), 7);
    calc->selectAll();
    // The box takes an expression and works it out on exit, with the comma as decimal mark: 2
    // times 3,5 is 7.
    QTest::keyClicks(calc, "2*3,5");
    date->setFocus();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(q.fieldByName("VALOR").asFloat(), 7.0);
    // Picked from code, so the control is entered and left to have the date written. The field
    // gets that day at midnight.
    date->setDate(QDate(2024, 5, 17));
    leave(date);
    EXPECT_EQ(q.fieldByName("CADASTRO").asDateTime(), QDateTime(QDate(2024, 5, 17), QTime(0, 0)));
}

TEST_F(ControlsTest, EmptyNumberAndDateShowBlank) {
    // Moves to the row of nulls before binding, so the controls start out on it.
    q.next();
    auto* spin = bound<DBSpinEdit>("QUANTIDADE");
    auto* date = bound<DBToolDateEdit>("CADASTRO");
    // A null quantity shows as blank. A zero here would look like a stored value.
    EXPECT_EQ(spin->text(), "");
    EXPECT_EQ(date->text().trimmed(), "");
}

TEST_F(ControlsTest, AutoEditOffRefusesTyping) {
    // With this off, typing cannot put the data set into edit, so the key is refused and the box
    // keeps showing "Um".
    source.setProperty("autoEdit", false);
    auto* edit = bound<DBEdit>("NOME");
    show();
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    QApplication::processEvents();
    EXPECT_EQ(q.state(), db::DataSetState::Browse);
    EXPECT_EQ(edit->text(), "Um");
}

TEST_F(ControlsTest, ARefusedValueKeepsTheTypedTextAndReportsTheFailure) {
    auto* edit = bound<DBEdit>("NOME");
    // The validator sees the new value through the field and refuses by throwing. The field must
    // then read "Um" again, as the checks below require.
    q.fieldByName("NOME").onValidate = [](db::Field& f) {
        if (f.asString() == "ruim")
            throw db::DatabaseError("Nome inválido");
    };
    show();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "ruim");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(failures, QStringList{"Nome inválido"});
    EXPECT_EQ(edit->text(), "ruim");
    // The text stays pending after the refusal, which is why the post further down tries it again.
    EXPECT_TRUE(edit->link()->modified());
    EXPECT_EQ(q.fieldByName("NOME").asString(), "Um");
    // The post stops on the same refusal.
    EXPECT_THROW(q.post(), db::DatabaseError);
}

// What a user types into an edit box and leaves with Tab: stored in the field as the column's
// value, or refused with one message in the session language, the typed text kept and the focus
// back in the box.
TEST_F(ControlsTest, TypedTextIsStoredOrRefusedOnceKeepingTheFocus) {
    // Either stored or refusal applies to a case, and a null refusal means the text is accepted.
    // QUANTIDADE has ten digits, so ten nines are stored and 10000000000 is refused as too large,
    // with the same message as numbers beyond 64 bits.
    const struct {
        const char* column;
        const char* typed;
        QVariant stored;     // when accepted
        const char* refusal; // when refused: the message, %1 the field
    } cases[] = {
        {"QUANTIDADE", "42", qlonglong(42), nullptr},
        {"QUANTIDADE", "9999999999", qlonglong(9999999999), nullptr},
        {"QUANTIDADE", "10000000000", {}, "Valor maior que o permitido para o campo!\nCampo: %1"},
        {"QUANTIDADE",
         "99999999999999999999999999",
         {},
         "Valor maior que o permitido para o campo!\nCampo: %1"},
        {"QUANTIDADE",
         "9223372036854775808",
         {},
         "Valor maior que o permitido para o campo!\nCampo: %1"},
        {"QUANTIDADE", "1e19", {}, "Valor maior que o permitido para o campo!\nCampo: %1"},
        {"QUANTIDADE", "abc", {}, "'abc' não é um valor inteiro válido para o campo '%1'"},
        {"VALOR", "1.234,5", 1234.5, nullptr},
        {"VALOR", "x1", {}, "'x1' não é um valor numérico válido para o campo '%1'"},
        {"CADASTRO", "17/05/2024", QDateTime(QDate(2024, 5, 17), QTime(0, 0)), nullptr},
        {"CADASTRO",
         "32/05/2024",
         {},
         "'32/05/2024' não é uma data e hora válida para o campo '%1'"},
        {"NOME", "", QVariant(), nullptr},
    };
    auto* edit = bound<DBEdit>("NOME");
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <- " + c.typed);
        // Drops the edit left by the case before, typed text included, ahead of binding to the
        // next column; the value noted below is then the row's own.
        q.cancel();
        failures.clear();
        edit->setDataField(c.column);
        db::Field& f = q.fieldByName(c.column);
        const QVariant before = f.value();
        edit->setFocus();
        edit->selectAll();
        // Empties the box by a key. The last case types nothing, so this key alone is the edit
        // that turns NOME into null.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
        if (c.refusal) {
            // The messages are joined so that a second report of the same refusal fails the check
            // instead of passing unseen.
            EXPECT_EQ(failures.join(" | ").toStdString(),
                      QString(c.refusal).arg(f.fieldName()).toStdString());
            EXPECT_EQ(QApplication::focusWidget(), edit);
            EXPECT_EQ(edit->text(), c.typed);
            EXPECT_EQ(f.value(), before) << "never stored as another value";
        } else {
            EXPECT_EQ(failures.join(" | ").toStdString(), "");
            EXPECT_EQ(f.value(), c.stored);
            // An accepted text lets Tab move on; a refused one brings the focus back to the box.
            EXPECT_NE(QApplication::focusWidget(), edit);
        }
    }
}

// Every hostile text pasted into an edit and into memos with and without a limit, then left:
// the field takes what the control holds, cut to the limit without splitting a character; a
// text no engine can store is refused once with the layer's message naming the field, the
// pasted text and the focus kept, the field unchanged.
TEST_F(ControlsTest, PastedHostileTextsAreTakenAsTheControlHoldsThemOrRefused) {
    // All four controls show the same field, so a value written by one of them is shown by the
    // others too.
    auto* edit = bound<DBEdit>("OBS"); // VARCHAR(500)
    auto* memo = bound<DBMemo>("OBS");
    auto* shortMemo = bound<DBMemo>("OBS");
    shortMemo->setMaxLength(7);
    auto* rich = bound<DBRichEdit>("OBS");
    show();
    const QString refusal = QString::fromUtf8(
        "O texto do campo '%1' contém um caractere que não pode ser gravado (caractere nulo ou "
        "inválido). Retire-o e tente novamente.");
    for (const hostile::Text& t : hostile::texts()) {
        for (QWidget* control : QList<QWidget*>{edit, memo, shortMemo, rich}) {
            SCOPED_TRACE(std::string(t.name) + " in " + control->metaObject()->className() +
                         (control == shortMemo ? " of 7" : ""));
            // Starts each pair of text and control from the stored row, so that a refused text
            // does not stay pending for the next control.
            q.cancel();
            failures.clear();
            db::Field& f = q.fieldByName("OBS");
            const QVariant before = f.value();
            hostile::pasteOver(control, t.text);
            // Read after the paste, since a control may cut or change the text. The field is
            // compared with this and not with what was pasted.
            const QString held = hostile::textOf(control);
            other->setFocus(); // a click elsewhere (Tab is typed into a memo)
            QApplication::processEvents();
            if (t.unstorable) {
                EXPECT_EQ(failures.join(" | ").toStdString(),
                          refusal.arg(f.fieldName()).toStdString());
                EXPECT_EQ(QApplication::focusWidget(), control);
                EXPECT_EQ(hostile::textOf(control), held);
                EXPECT_EQ(f.value(), before);
                // The checks below are for stored texts and would fail for a refused one.
                continue;
            }
            EXPECT_EQ(failures.join(" | ").toStdString(), "");
            EXPECT_TRUE(db::storableText(held)) << hostile::shown(held);
            const int limit = control == shortMemo ? 7 : 500;
            EXPECT_LE(held.size(), limit);
            if (t.text.size() > limit) {
                // A character outside the basic plane takes two QChars. When the cut falls between
                // them the whole character goes, so a control of 7 may hold 6, but not fewer.
                EXPECT_GE(held.size(), limit - 1) << "cut further than the limit";
            }
            EXPECT_EQ(f.asString().toStdString(), held.toStdString());
        }
    }
}

// A message box takes the focus from the window while it is open; that is no exit of the
// control, so the refused value is neither written nor reported again.
TEST_F(ControlsTest, AMessageWindowTakingTheFocusIsNoExit) {
    auto* edit = bound<DBEdit>("QUANTIDADE");
    int shown = 0;
    // Takes the place of the fixture's handler. TearDown still puts back the one kept from before,
    // which ends the use of the local counter this one refers to.
    setErrorHandler([&](std::exception_ptr e) {
        failures << failureText(e);
        ++shown;
        if (shown > 3)
            return; // a loop of messages: stop it, the count below fails the test
        QWidget box;
        box.show();
        // Activating the box and then the window again takes the focus from the edit and gives it
        // back, as a real message would.
        QApplication::setActiveWindow(&box);
        QApplication::processEvents();
        box.close();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    });
    show();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "abc");
    // Refused as the post asks for the typed value, while the focus is in the control...
    EXPECT_FALSE(guard([&] { q.post(); }));
    // ... and as the user leaves it.
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    // One report from the post and one from Tab. Were the box counted as an exit, each message
    // would bring another.
    EXPECT_EQ(failures.size(), 2) << failures.join(" | ").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(q.fieldByName("QUANTIDADE").asInteger(), 3);
}

TEST_F(ControlsTest, NumbersAreShownAndRefusedInTheSessionLanguage) {
    auto* edit = bound<DBEdit>("VALOR");
    auto* label = bound<DBText>("VALOR");
    // The edit and the label both use the session's decimal mark, although the label is never
    // typed into.
    EXPECT_EQ(edit->text(), "2,5");
    EXPECT_EQ(label->text(), "2,5");
    i18n::dispatcher().setLanguage(i18n::English);
    q.first(); // shown again
    EXPECT_EQ(edit->text(), "2.5");
    EXPECT_EQ(label->text(), "2.5");
    show();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
    // The language is shared by the whole program, so it is put back before the checks. The
    // message was already turned into text when it was reported and keeps its English wording.
    i18n::dispatcher().setLanguage(i18n::Portuguese);
    EXPECT_EQ(failures.join(" | ").toStdString(),
              QString("'x' is not a valid floating point value for field '%1'")
                  .arg(q.fieldByName("VALOR").fieldName())
                  .toStdString());
}

TEST_F(ControlsTest, ControlKindsAreDistinctClasses) {
    // Code that looks for one kind of control by class must not pick up another, so no kind in
    // this list may derive from another one.
    const QMetaObject* kinds[] = {
        &DBEdit::staticMetaObject,         &DBMemo::staticMetaObject,
        &DBStyledMemo::staticMetaObject,   &DBRichEdit::staticMetaObject,
        &DateEdit::staticMetaObject,       &DBDateEdit::staticMetaObject,
        &DBToolDateEdit::staticMetaObject, &DBTimeEdit::staticMetaObject,
        &DBSpinEdit::staticMetaObject,     &DBCalcEdit::staticMetaObject,
        &DBCheckBox::staticMetaObject,     &DBRadioGroup::staticMetaObject,
        &DBComboBox::staticMetaObject,     &DBLookupComboBox::staticMetaObject,
        &DBText::staticMetaObject};
    for (const QMetaObject* a : kinds)
        for (const QMetaObject* b : kinds)
            if (a != b) {
                // inherits is also true for a class and itself, which is why equal pairs are
                // skipped above.
                EXPECT_FALSE(a->inherits(b)) << a->className() << " inherits " << b->className();
            }
    auto* calc = add<DBCalcEdit>();
    // A search for line edits must pass over the calculator box.
    EXPECT_EQ(qobject_cast<QLineEdit*>(calc), nullptr); // not a text edit kind
}

TEST_F(ControlsTest, LooksAreTheControlsOwnState) {
    auto* edit = bound<DBEdit>("NOME");
    // The look is set on the control and read back from it, along with the background that goes
    // with it: the menu colour when read-only, white when editable.
    setLook(edit, Look::ReadOnly);
    EXPECT_EQ(lookOf(edit), Look::ReadOnly);
    EXPECT_EQ(backgroundOf(edit), menuColor());
    setLook(edit, Look::Editable);
    EXPECT_EQ(lookOf(edit), Look::Editable);
    EXPECT_EQ(backgroundOf(edit), QColor(Qt::white));
}

TEST(CalculatorExpression, Evaluates) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // The comma is the decimal mark, multiplication comes before addition (1+2*3 is 7) and
    // brackets change that (9). Division by zero, a missing operand, an open bracket and an empty
    // text all fail through ok.
    const Case cases[] = {{"12,5", true, 12.5}, {"2*3,5", true, 7}, {"1+2*3", true, 7},
                          {"(1+2)*3", true, 9}, {"-4/2", true, -2}, {"1/0", false, 0},
                          {"2*", false, 0},     {"(1+2", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        bool ok = false;
        const double v = evaluateExpression(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The result of a failed expression is not checked, so callers must look at ok before they
        // use it.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
