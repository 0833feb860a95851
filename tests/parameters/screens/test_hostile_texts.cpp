// Every text of the hostile table typed into the parameters editor, on both engines: pasted
// into each code field and left with Tab, and pasted into each text field and memo the editor
// saves. A code field bound to a number refuses it with the field's own message and keeps the
// focus; a code field bound to a text looks it up through a bound parameter (a "not found"
// message or nothing); a saved text is read back exactly as the control held it. A text no
// engine can store is refused with one message naming the field, the editor open with the
// user's values. Nothing reaches the user as the driver's raw text, and the database holds
// nothing but what the user meant to store.
#include "tests/parameters/screens/ScreensFixture.h"

#include "parameters/screens/LookupField.h"
#include "platform/db/Value.h"
#include "tests/support/FailureRecorder.h"
#include "tests/support/HostDump.h"
#include "tests/support/HostileSweep.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QSet>
#include <QTest>

// One database for the program; each test leaves it as it found it.
class HostileParameters : public SharedScreensDb {
protected:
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
    std::printf("[ figures  ] parameters editor: code fields: %d (%d with a search, %d numeric) "
                "x %zu texts, %d answered with a message\n",
                sweep.fields, sweep.withSearch, sweep.numeric, hostile::texts().size(),
                sweep.answeredWithAMessage);
    EXPECT_EQ(testdb::dumpAll(*conn), before);
}

class HostileSaves : public HostileParameters {
protected:
    // A new row for company 3 in the editor: its defaults, and the accounts and Funrural rates
    // a save requires, as company 1 has them.
    void newCompany(TF_ParametrosCompraGadoDetalhe& editor, const QVariantMap& model) {
        QApplication::setActiveWindow(&editor);
        for (const char* column :
             {"EMPENHO_ADIANTAMENTO", "EMPENHO_ADIANTAMENTO_ICMS", "EMPENHO_FUNRURAL",
              "FUNRURAL_PESSOA_FISICA", "FUNRURAL_PESSOA_JURIDICA", "FUNRURAL_PF_TOTAL",
              "FUNRURAL_PJ_TOTAL"})
            field(QString::fromLatin1(column)).setValue(model.value(QString::fromLatin1(column)));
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

// Company 3 is inserted again and again, a new row with a hostile text in every text field
// each time (the editor's "Novo" saves a row and starts the next; the row is taken
// away again in between): after each save the row read back holds what each control held, and
// every other column what the first save stored. (Most of these fields are locked once the
// company exists, so a new row is where a user types them.)
TEST_F(HostileSaves, TextFieldsAndMemosStoreExactlyWhatTheControlsHold) {
    const QString before = testdb::dumpAll(*conn);
    const QVariantMap model = companyValues(1);
    QVariantMap baseline;
    QSet<QString> typedColumns;
    int saves = 0;
    std::vector<hostile::Text> passes{{"plain", QStringLiteral("texto simples")}};
    for (const hostile::Text& t : hostile::storableTexts())
        passes.push_back(t);
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        for (size_t i = 0; i < passes.size(); ++i) {
            const hostile::Text& t = passes[i];
            SCOPED_TRACE(t.name);
            const bool last = i + 1 == passes.size();
            clearReports();
            newCompany(editor, model);
            const QMap<QString, QString> taken =
                hostile::pasteIntoAll(hostile::textControlsOf(editor, editor.dataSource()), t.text);
            (last ? editor.B_Grava : editor.B_Novo)->click();
            ASSERT_EQ(editor.isVisible(), !last) << messages.texts().join(" | ").toStdString();
            EXPECT_EQ(failures.rawTexts(), "");
            EXPECT_EQ(failures.refusalTexts().toStdString(), "");
            EXPECT_EQ(messages.texts().join(" | ").toStdString(), "");
            const QVariantMap row = storedRow();
            ASSERT_FALSE(row.isEmpty()) << "nothing was stored";
            ++saves;
            for (auto it = taken.begin(); it != taken.end(); ++it)
                typedColumns.insert(it.key());
            hostile::expectStoredAsTaken(row, taken);
            if (saves == 1)
                baseline = row;
            else
                hostile::expectTheRestAsBefore(row, baseline, typedColumns);
            exec(QStringLiteral("DELETE FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 3"));
        }
    });
    forgetCompany3();
    EXPECT_EQ(testdb::dumpAll(*conn), before) << "something besides the row was written";
    std::printf("[ figures  ] parameters editor: saved texts: %d fields x %d texts\n",
                int(typedColumns.size()), saves - 1);
}

TEST_F(HostileSaves, AnUnstorableTextIsRefusedNamingItsFieldAndTheEditorStaysOpen) {
    const QString before = testdb::dumpAll(*conn);
    int refused = 0;
    for (const hostile::Text& t : hostile::texts()) {
        if (!t.unstorable)
            continue;
        SCOPED_TRACE(t.name);
        withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            QApplication::setActiveWindow(&editor);
            field("CODIGO_EMPRESA").setValue(3);
            refused += hostile::expectEachRefusedOnSave(
                hostile::textControlsOf(editor, editor.dataSource()), t,
                [&] { editor.B_Grava->click(); }, editor, failures, messages);
            EXPECT_EQ(field("CODIGO_EMPRESA").asInteger(), 3) << "the user's row is kept";
            messages.answer(ui::mrNo); // leave without saving
            editor.B_Sair->click();
        });
        EXPECT_EQ(testdb::dumpAll(*conn), before);
    }
    std::printf("[ figures  ] parameters editor: refused unstorable texts: %d\n", refused);
}
