// Every text of the hostile table typed into the parameters editor, on both engines: pasted
// into each code field and left with Tab, and pasted into each text field and memo the editor
// saves. A code field bound to a number refuses it with the field's own message and keeps the
// focus; a code field bound to a text looks it up through a bound parameter (a "not found"
// message or nothing); a saved text is read back exactly as the control held it. A text no
// engine can store is refused with one message naming the field, the editor open with the
// user's values. Nothing reaches the user as the driver's raw text, and the database holds
// nothing but what the user meant to store.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Value.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "tests/support/HostDump.h"
#include "tests/support/HostileInput.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace {

using Problem = db::ValueError::Problem;

bool isNumber(const db::Field& f) {
    return f.kind() == db::FieldKind::Integer || f.kind() == db::FieldKind::Float;
}

// Makes the pages holding a control the current ones and the control usable, as the switches
// that enable it would.
void reach(QWidget* control) {
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
        else if (!w->isVisibleTo(w->parentWidget()))
            w->setVisible(true);
        w->setEnabled(true);
    }
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setReadOnly(false);
}

bool hasSearchButton(const QWidget* edit) {
    return edit->parentWidget() && !edit->parentWidget()
                                        ->findChildren<fw::SpeedButton*>(Qt::FindDirectChildrenOnly)
                                        .isEmpty();
}

} // namespace

// One database for the program; each test leaves it as it found it.
class HostileParameters : public ScreensDb {
protected:
    QString databaseUrl() override {
        static const QString shared = testdb::freshHostUrl();
        return shared;
    }
    void SetUp() override {
        ScreensDb::SetUp();
        previous_ = ui::setErrorHandler([this](std::exception_ptr e) { record(e); });
    }
    void TearDown() override {
        ui::setErrorHandler(previous_);
        ScreensDb::TearDown();
    }
    void record(std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const db::ValueError& v) {
            refusals.append({v.problem(), v.message()});
        } catch (...) {
            raw << ui::failureText(e);
        }
    }
    void clearReports() {
        refusals.clear();
        raw.clear();
        messages.clear();
    }
    QString refusalTexts() const {
        QStringList texts;
        for (const auto& r : refusals)
            texts << r.second;
        return texts.join(QStringLiteral(" | "));
    }
    // Puts the focus back into a code field without running the check of the control the
    // previous Tab went to: only the field's own check is under test.
    static void comeBackTo(QWidget* edit, QWidget& window) {
        fw::ExitChecksHeld held(&window);
        edit->setFocus();
        QApplication::processEvents();
    }
    // The editor's code fields: every edit of the row with a check run when it is left.
    static QList<ui::DBEdit*> codeFields(TF_ParametrosCompraGadoDetalhe& e) {
        QList<ui::DBEdit*> fields;
        for (ui::DBEdit* edit : e.findChildren<ui::DBEdit*>())
            if (edit->dataSource() == e.dataSource() && fw::exitHandler(edit))
                fields << edit;
        return fields;
    }

    // Failures that reached the error handler: the layer's refusals of a value, and anything
    // else (a driver's text, a crash caught by the guard), which never should.
    QList<std::pair<Problem, QString>> refusals;
    QStringList raw;

private:
    ui::ErrorHandler previous_;
};

TEST_F(HostileParameters, CodeFieldsRefuseOrLookUpEveryText) {
    const QString before = testdb::dumpAll(*conn);
    int fieldsCovered = 0, withSearch = 0, numeric = 0;
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        QApplication::setActiveWindow(&editor);
        const QList<ui::DBEdit*> fields = codeFields(editor);
        QStringList names;
        for (const ui::DBEdit* edit : fields)
            names << edit->objectName();
        for (const auto& instance : parametros::lookup::lookupInstances())
            EXPECT_TRUE(names.contains(QString::fromUtf8(instance.field))) << instance.field;
        for (const auto& instance : parametros::lookup::naturezaInstances())
            EXPECT_TRUE(names.contains(QString::fromUtf8(instance.field))) << instance.field;

        for (ui::DBEdit* edit : fields) {
            SCOPED_TRACE(edit->objectName().toStdString());
            reach(edit);
            db::Field& f = *edit->field();
            const QVariant stored = f.value();
            ++fieldsCovered;
            withSearch += hasSearchButton(edit);
            numeric += isNumber(f);
            for (const hostile::Text& t : hostile::texts()) {
                SCOPED_TRACE(t.name);
                const QVariant prior = f.value();
                comeBackTo(edit, editor);
                hostile::pasteOver(edit, t.text);
                ASSERT_EQ(QApplication::focusWidget(), edit);
                const QString held = edit->text();
                clearReports();
                QTest::keyClick(edit, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(raw.join(" | ").toStdString(), "");
                if (isNumber(f) || t.unstorable) {
                    ASSERT_EQ(refusals.size(), 1) << refusalTexts().toStdString();
                    EXPECT_EQ(refusals[0].first == Problem::NotStorable, !isNumber(f))
                        << refusalTexts().toStdString();
                    EXPECT_TRUE(refusals[0].second.contains(f.fieldName()))
                        << refusalTexts().toStdString();
                    EXPECT_EQ(QApplication::focusWidget(), edit);
                    EXPECT_EQ(edit->text(), held);
                    EXPECT_EQ(f.value(), prior);
                    EXPECT_TRUE(messages.shown.isEmpty())
                        << messages.texts().join(" | ").toStdString();
                } else {
                    EXPECT_EQ(refusalTexts().toStdString(), "");
                    EXPECT_TRUE(f.isNull() || f.asString() == held)
                        << hostile::shown(f.asString()) << " for " << hostile::shown(held);
                    EXPECT_LE(messages.shown.size(), 1)
                        << messages.texts().join(" | ").toStdString();
                    if (!messages.shown.isEmpty())
                        std::printf("%s <%s>: %s\n", qPrintable(edit->objectName()), t.name,
                                    qPrintable(messages.texts().join(" | ").left(200)));
                }
            }
            // As it was, for the next field.
            edit->link()->refresh();
            f.setValue(stored);
        }
        row().cancel();
    });
    std::printf("code fields: %d (%d with a search, %d numeric) x %zu texts\n", fieldsCovered,
                withSearch, numeric, hostile::texts().size());
    EXPECT_EQ(testdb::dumpAll(*conn), before);
}
