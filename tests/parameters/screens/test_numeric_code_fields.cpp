// A numeric code field of the editor (the transfer commitment, DBEdit12, a NUMERIC(15) column)
// left with Tab on a new record: a code is kept and described; text that is no code, or a number
// beyond the column, is refused with one message in the session language, nothing is stored,
// and the focus stays in the field.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Brings the tab pages holding a control to the front, so the control can take the focus.
void bringToFront(QWidget* control) {
    for (QWidget* w = control; w && w->parentWidget(); w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
}

struct Outcome {
    QStringList messages;
    bool focusStayed = false;
    QString text;
    QVariant stored;
    QVariant description;
};

} // namespace

class NumericCodeFields : public ScreensDb {
protected:
    // Types `text` into DBEdit12 of a new record and presses Tab.
    Outcome typeAndTab(const QString& text) {
        Outcome out;
        withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            auto* edit = editor.findChild<ui::DBEdit*>("DBEdit12");
            ASSERT_NE(edit, nullptr);
            bringToFront(edit);
            QApplication::setActiveWindow(&editor);
            edit->setFocus();
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), edit);
            messages.clear();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Tab);
            QApplication::processEvents();
            out.messages = messages.texts();
            out.focusStayed = QApplication::focusWidget() == edit;
            out.text = edit->text();
            out.stored = field("EMPENHO_TRANSFERENCIA").value();
            out.description = field("DESCRICAO_EMPENHO_TRANSF").value();
            row().cancel();
        });
        return out;
    }
};

TEST_F(NumericCodeFields, ACodeIsKeptAndAnythingElseRefusedOnce) {
    const QString tooLarge = u8("Valor maior que o permitido para o campo!\nCampo: ") +
                             field("EMPENHO_TRANSFERENCIA").fieldName();
    const struct {
        const char* typed;
        QVariant stored;     // accepted
        const char* message; // refused
    } cases[] = {
        {"1130101", qlonglong(1130101), nullptr},
        {"999999999999999", qlonglong(999999999999999), nullptr},
        {"99999999999999999999999999", {}, "too large"},
        {"9223372036854775808", {}, "too large"},
        {"1e19", {}, "too large"},
        {"1000000000000000", {}, "too large"},
        {"abc", {}, "'abc' não é um valor inteiro válido para o campo '%1'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const Outcome out = typeAndTab(c.typed);
        if (c.message) {
            const QString expected =
                QString(c.message) == "too large"
                    ? tooLarge
                    : u8(c.message).arg(field("EMPENHO_TRANSFERENCIA").fieldName());
            EXPECT_EQ(out.messages.join(" | ").toStdString(), expected.toStdString());
            EXPECT_TRUE(out.focusStayed);
            EXPECT_EQ(out.text, c.typed);
            EXPECT_TRUE(out.stored.isNull()) << "stored " << out.stored.toString().toStdString();
        } else {
            EXPECT_EQ(out.messages.join(" | ").toStdString(), "");
            EXPECT_FALSE(out.focusStayed);
            EXPECT_EQ(out.stored, c.stored);
        }
    }
}

TEST_F(NumericCodeFields, TheDescriptionOfAKnownCodeIsFilled) {
    const Outcome out = typeAndTab("1130101");
    EXPECT_FALSE(out.description.isNull());
}

TEST_F(NumericCodeFields, TheRefusalSpeaksTheSessionLanguage) {
    const struct {
        int language;
        const char* message;
    } cases[] = {
        {i18n::Spanish, "'abc' no es un valor entero válido para el campo '%1'"},
        {i18n::English, "'abc' is not a valid integer value for field '%1'"},
    };
    for (const auto& c : cases) {
        i18n::dispatcher().setLanguage(c.language);
        const Outcome out = typeAndTab("abc");
        i18n::dispatcher().setLanguage(i18n::Portuguese);
        EXPECT_EQ(out.messages.join(" | ").toStdString(),
                  u8(c.message).arg(field("EMPENHO_TRANSFERENCIA").fieldName()).toStdString());
    }
}
