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
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/LookupField.h"
#include "platform/db/Value.h"
#include "platform/ui/DataControls.h"
#include "tests/support/FailureRecorder.h"
#include "tests/support/HostDump.h"
#include "tests/support/HostileSweep.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QSet>
#include <QTest>

namespace {

using Problem = db::ValueError::Problem;

} // namespace

// One database for the program; each test leaves it as it found it.
class HostileParameters : public ScreensDb {
protected:
    QString databaseUrl() override {
        static const QString shared = testdb::freshHostUrl();
        return shared;
    }
    void clearReports() {
        failures.clear();
        messages.clear();
    }

    // What reached the error handler: the layer's refusals of a value, and anything else.
    testui::FailureRecorder failures;
};

TEST_F(HostileParameters, CodeFieldsRefuseOrLookUpEveryText) {
    const QString before = testdb::dumpAll(*conn);
    hostile::CodeSweep sweep;
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        QApplication::setActiveWindow(&editor);
        const QList<ui::DBEdit*> fields = hostile::codeFieldsOf(editor, editor.dataSource());
        QStringList names;
        for (const ui::DBEdit* edit : fields)
            names << edit->objectName();
        for (const auto& instance : parametros::lookup::lookupInstances())
            EXPECT_TRUE(names.contains(QString::fromUtf8(instance.field))) << instance.field;
        for (const auto& instance : parametros::lookup::naturezaInstances())
            EXPECT_TRUE(names.contains(QString::fromUtf8(instance.field))) << instance.field;

        sweep = hostile::sweepCodeFields(editor, fields, failures, messages);
        row().cancel();
    });
    std::printf("[ figures  ] parameters editor: code fields: %d (%d with a search, %d numeric) x "
                "%zu texts, %d answered "
                "with a message\n",
                sweep.fields, sweep.withSearch, sweep.numeric, hostile::texts().size(),
                sweep.answeredWithAMessage);
    EXPECT_EQ(testdb::dumpAll(*conn), before);
}

namespace {

// Columns the save fills in when they are left blank (a rule of the module's own), and what
// with.
const QMap<QString, QString> kFilledWhenBlank = {
    {QStringLiteral("PREFIXO_DOCUMENTO"), QStringLiteral("RESSARCIMENTO /")}};

bool insertOnly(const QString& column) {
    const parametros::Column* c = parametros::findColumn(column);
    return c && c->write == parametros::Write::InsertOnly;
}

} // namespace

class HostileSaves : public HostileParameters {
protected:
    // A new company's row like company 1's, for company 3, in the editor.
    void newCompany(TF_ParametrosCompraGadoDetalhe& editor, const QVariantMap& model) {
        QApplication::setActiveWindow(&editor);
        fillLike(model);
        field("CODIGO_EMPRESA").setValue(3);
        editor.lookup("DBEdit1")->Exit();
    }
    // Company 3's stored row, read by a query of its own.
    QVariantMap storedRow() {
        return hostile::storedRow(
            *conn, QStringLiteral("SELECT * FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 3"));
    }
    // Takes company 3's row away again and shows the list without it.
    void forgetCompany3() {
        exec(QStringLiteral("DELETE FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 3"));
        row().close();
        row().open();
    }
};

// Company 3 is inserted with a hostile text in every text field, then altered with each
// hostile text in turn (the insert-only ones keep the first): after each save the row read
// back holds what each control held, and every other column what the first save stored.
TEST_F(HostileSaves, TextFieldsAndMemosStoreExactlyWhatTheControlsHold) {
    const QString before = testdb::dumpAll(*conn);
    const QVariantMap model = companyValues(1);
    QVariantMap baseline;
    QSet<QString> typedColumns;
    int saves = 0;
    // Inserted with the longest text outside the basic plane (each control cuts it at its size,
    // the insert-only ones included), then altered with a plain text: what an alteration alone
    // makes of the row (a Null shown as 0 and stored so) is in the row every hostile text is
    // compared with.
    std::vector<hostile::Text> passes{hostile::named("long, outside the basic plane"),
                                      {"plain", QStringLiteral("texto simples")}};
    for (const hostile::Text& t : hostile::storableTexts())
        passes.push_back(t);
    for (const hostile::Text& t : passes) {
        SCOPED_TRACE(t.name);
        const bool inserting = saves == 0;
        clearReports();
        QMap<QString, QString> taken;
        bool closed = false;
        if (!inserting)
            locate(3);
        withEditor(inserting ? browse().B_Novo : browse().B_Altera,
                   [&](TF_ParametrosCompraGadoDetalhe& editor) {
                       if (inserting)
                           newCompany(editor, model);
                       QApplication::setActiveWindow(&editor);
                       QList<QWidget*> controls;
                       for (QWidget* c : hostile::textControlsOf(editor, editor.dataSource()))
                           if (inserting || !insertOnly(hostile::fieldOf(c)->fieldName()))
                               controls << c;
                       taken = hostile::pasteIntoAll(controls, t.text);
                       editor.B_Grava->click();
                       closed = !editor.isVisible();
                   });
        ASSERT_TRUE(closed) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(failures.rawTexts(), "");
        EXPECT_EQ(failures.refusalTexts().toStdString(), "");
        EXPECT_EQ(messages.texts().join(" | ").toStdString(), "");
        const QVariantMap row = storedRow();
        ASSERT_FALSE(row.isEmpty()) << "nothing was stored";
        ++saves;
        for (auto it = taken.begin(); it != taken.end(); ++it)
            typedColumns.insert(it.key());
        hostile::expectStoredAsTaken(row, taken, kFilledWhenBlank);
        if (saves <= 2)
            baseline = row;
        else
            hostile::expectTheRestAsBefore(row, baseline, typedColumns);
    }
    forgetCompany3();
    EXPECT_EQ(testdb::dumpAll(*conn), before) << "something besides the row was written";
    std::printf("[ figures  ] parameters editor: saved texts: %d fields x %d texts\n",
                int(typedColumns.size()), saves - 2);
}

TEST_F(HostileSaves, AnUnstorableTextIsRefusedNamingItsFieldAndTheEditorStaysOpen) {
    const QString before = testdb::dumpAll(*conn);
    int refused = 0;
    for (const hostile::Text& t : hostile::texts()) {
        if (!t.unstorable)
            continue;
        SCOPED_TRACE(t.name);
        locate(1);
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            QApplication::setActiveWindow(&editor);
            refused += hostile::expectEachRefusedOnSave(
                hostile::textControlsOf(editor, editor.dataSource()), t,
                [&] { editor.B_Grava->click(); }, editor, failures, messages);
            EXPECT_EQ(field("CODIGO_EMPRESA").asInteger(), 1) << "the user's row is kept";
            messages.answer(ui::mrNo); // leave without saving
            editor.B_Sair->click();
        });
        EXPECT_EQ(testdb::dumpAll(*conn), before);
    }
    std::printf("[ figures  ] parameters editor: refused unstorable texts: %d\n", refused);
}
