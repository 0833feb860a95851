// Every text of the hostile table typed into the ICMS screens, on both engines: the code fields
// of the item editor, of the fiscal benefit editor and of the copy dialog (a code bound to a
// number refuses it with the field's own message; one bound to a text is looked up through a
// bound parameter and gives the "not found" message or nothing); the group's description, the
// item's observations and the benefit's texts saved and read back exactly as the controls held
// them; a text no engine can store refused with one message naming its field. Nothing reaches
// the user as the driver's raw text, and nothing is written but what the user meant to store.
#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "icms/beneficio/GrupoIcmsItemBeneficioFiscal.h"
#include "icms/copia/GrupoIcmsDetalheCopiar.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NumEdit.h"
#include "tests/icms/IcmsFixture.h"
#include "tests/support/FailureRecorder.h"
#include "tests/support/HostDump.h"
#include "tests/support/HostileSweep.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <cstdio>

namespace {

const QString kItem4 =
    QStringLiteral("SELECT * FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 4");
const QString kGroup20 =
    QStringLiteral("SELECT * FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 20");
const QString kBenefit2 = QStringLiteral("SELECT * FROM KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL "
                                         "WHERE ID_GRUPO_ICMS_BENEFICIO_FISCAL = 2");

// Puts back what the tested columns of one row held, so that a dump of the whole database shows
// whether anything else was written.
void restoreColumns(db::Connection& c, const QString& table, const QString& key,
                    const QVariant& keyValue, const QVariantMap& original,
                    const QSet<QString>& columns) {
    QStringList sets;
    QVariantMap values{{QStringLiteral("KEY_VALUE"), keyValue}};
    for (const QString& column : columns) {
        sets << column + QStringLiteral(" = :") + column;
        values.insert(column, original.value(column));
    }
    c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :KEY_VALUE")
               .arg(table, sets.join(QStringLiteral(", ")), key),
           values);
}

// The saves of one row with each text in turn. The first save's row and dump of the whole
// database are what every later save must leave, but for the columns typed into.
struct SavedSeries {
    QString afterFirst;
    QVariantMap baseline;
    QSet<QString> columns;
    int saves = 0;

    // The row as read back after a save of what the controls took.
    void check(db::Connection& c, const QVariantMap& row, const QMap<QString, QString>& taken) {
        for (auto it = taken.begin(); it != taken.end(); ++it)
            columns.insert(it.key());
        hostile::expectStoredAsTaken(row, taken);
        if (++saves == 1) {
            baseline = row;
            afterFirst = testdb::dumpAll(c);
        } else {
            hostile::expectTheRestAsBefore(row, baseline, columns);
        }
    }
};

void printSweep(const char* window, const hostile::CodeSweep& s) {
    std::printf("[ figures  ] %s: %d code fields (%d numeric) x %zu texts, %d answered with a "
                "message\n",
                window, s.fields, s.numeric, hostile::texts().size(), s.answeredWithAMessage);
}

} // namespace

// One database for the program; each test starts from the fixture's ICMS data.
class HostileIcms : public IcmsDb {
protected:
    QString databaseUrl() override {
        static const QString shared = testdb::freshHostUrl();
        return shared;
    }
    void SetUp() override {
        IcmsDb::SetUp();
        // Every tab of the item editor shown, so that each field can be reached as a user would.
        configure("utiliza_fundersul", 1);
        configure("utiliza_icms_st_antecipado", 1);
        // An "ID" benefit on item 3, without the resolution (its observation may be blank).
        exec("INSERT INTO KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL (ID_GRUPO_ICMS_BENEFICIO_FISCAL, "
             "SEQUENCIAL_ITEM_GRUPO_ICMS, BENEFICIO_FISCAL, ALIQUOTA_CREDITO_PRESUMIDO, "
             "ALIQUOTA_RETENCAO, DECRETO, ALIQUOTA_CUSTO_ICMS, OBSERVACAO, "
             "GERAR_TITULO_PAGAR_RETENCAO, POSSUI_RESOLUCAO_SEFAZ_33) VALUES (2, 3, 'ID', 9, 0, "
             "'D', 0, 'Obs 2', 0, 0)");
    }
    // A plain text first (its save is the baseline), then every text an engine can store.
    static std::vector<hostile::Text> passesAfter(const QString& plain) {
        std::vector<hostile::Text> passes{{"plain", plain}};
        for (const hostile::Text& t : hostile::storableTexts())
            passes.push_back(t);
        return passes;
    }
    // A save that closed its window with no message of any kind: the row `rowSql` reads holds
    // what the controls took.
    void expectSaved(SavedSeries& series, bool closed, const QString& rowSql,
                     const QMap<QString, QString>& taken) {
        ASSERT_TRUE(closed) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(failures.rawTexts(), "");
        EXPECT_EQ(failures.refusalTexts().toStdString(), "");
        EXPECT_EQ(messages.texts().join(" | ").toStdString(), "");
        const QVariantMap row = hostile::storedRow(*conn, rowSql);
        ASSERT_FALSE(row.isEmpty());
        series.check(*conn, row, taken);
    }
    void leaveItemWithoutSaving(TF_Grupo_Icms_Item& e) {
        messages.answer({ui::mrNo});
        e.B_Sair->click();
    }
    // Opens the benefit editor on benefit 2 of item 3 and runs `step` while it is shown.
    void withBenefit(const std::function<void(TF_Grupo_Icms_Item_BeneficioFiscal&)>& step) {
        withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
            auto* list = item.findChild<db::Query*>("Qr_BeneficioFiscal");
            ASSERT_NE(list, nullptr);
            for (list->first(); !list->eof(); list->next())
                if (list->fieldByName("ID_GRUPO_ICMS_BENEFICIO_FISCAL").asInteger() == 2)
                    break;
            ASSERT_FALSE(list->eof());
            item.PageControl1->setCurrentWidget(item.tsBeneficioFiscal);
            runner.then([&](QWidget* w) {
                auto* editor = qobject_cast<TF_Grupo_Icms_Item_BeneficioFiscal*>(w);
                ASSERT_NE(editor, nullptr);
                QApplication::setActiveWindow(editor);
                step(*editor);
            });
            item.findChild<fw::SpeedButton*>("Spb_AtualizaBeneficioFiscal")->click();
            item.Cancela();
        });
    }
    // Opens the copy dialog on item 3 of group 20 and runs `step` while it is shown.
    void withCopy(const std::function<void(TF_Grupo_Icms_Detalhe_Copiar&)>& step) {
        locateGroup(20);
        withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
            db::Query& items = *g.Q_Item_Grupo_Icms;
            int row = -1;
            for (items.first(); !items.eof(); items.next())
                if (items.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger() == 3)
                    row = items.recNo();
            ASSERT_GE(row, 0);
            items.moveTo(row);
            auto* model = g.DBGrid1->model();
            g.DBGrid1->selectionModel()->select(
                QItemSelection(model->index(row, 0), model->index(row, model->columnCount() - 1)),
                QItemSelectionModel::ClearAndSelect);
            runner.then([&](QWidget* w) {
                auto* dialog = qobject_cast<TF_Grupo_Icms_Detalhe_Copiar*>(w);
                ASSERT_NE(dialog, nullptr);
                QApplication::setActiveWindow(dialog);
                step(*dialog);
            });
            g.SpeedButton2->click();
        });
    }

    testui::FailureRecorder failures;
};

TEST_F(HostileIcms, ItemAndBenefitCodeFieldsRefuseOrLookUpEveryText) {
    const QString before = testdb::dumpAll(*conn);
    withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
        QApplication::setActiveWindow(&e);
        printSweep("item editor",
                   hostile::sweepCodeFields(e, hostile::codeFieldsOf(e, e.DBEdit4->dataSource()),
                                            failures, messages));
        leaveItemWithoutSaving(e);
    });
    withBenefit([&](TF_Grupo_Icms_Item_BeneficioFiscal& b) {
        printSweep("benefit editor",
                   hostile::sweepCodeFields(
                       b, hostile::codeFieldsOf(b, b.Edit_CodigoEmpresa->dataSource()), failures,
                       messages));
        b.Cancela();
    });
    EXPECT_EQ(testdb::dumpAll(*conn), before);
}

// The group's description through the group editor: each text saved and read back as the edit
// held it, the code (a number) refusing each; an unstorable text refused on save.
TEST_F(HostileIcms, GroupDescriptionStoresExactlyWhatTheEditHolds) {
    // What a save of a plain text leaves is what every later save must leave but its texts.
    SavedSeries series;
    for (const hostile::Text& t : passesAfter(QStringLiteral("Grupo simples"))) {
        SCOPED_TRACE(t.name);
        failures.clear();
        messages.clear();
        QMap<QString, QString> taken;
        bool closed = false;
        locateGroup(20);
        withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
            QApplication::setActiveWindow(&g);
            taken =
                hostile::pasteIntoAll(hostile::textControlsOf(g, g.DBEdit2->dataSource()), t.text);
            g.B_Grava->click();
            closed = !g.isVisible();
        });
        ASSERT_FALSE(taken.isEmpty());
        expectSaved(series, closed, kGroup20, taken);
    }
    int refused = 0;
    hostile::CodeSweep code;
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        QApplication::setActiveWindow(&g);
        code = hostile::sweepCodeFields(g, {g.DBEdit1}, failures, messages);
        for (const hostile::Text& t : hostile::texts())
            if (t.unstorable)
                refused += hostile::expectEachRefusedOnSave(
                    hostile::textControlsOf(g, g.DBEdit2->dataSource()), t,
                    [&] { g.B_Grava->click(); }, g, failures, messages);
        messages.answer({ui::mrNo});
        g.B_Sair->click();
    });
    EXPECT_EQ(code.fields, 1);
    EXPECT_EQ(refused, 2);
    std::printf("[ figures  ] group editor: 1 text field x %d texts saved, %d refused\n",
                series.saves - 1, refused);
    restoreColumns(*conn, "KORVA_VEN.GRUPO_ICMS", "CODIGO_GRUPO_ICMS", 20, series.baseline,
                   series.columns);
    EXPECT_EQ(testdb::dumpAll(*conn), series.afterFirst)
        << "something besides the description was written";
}

// The item's observations (and its other texts) through the item editor, item 4 altered with
// each text in turn.
TEST_F(HostileIcms, ItemTextsStoreExactlyWhatTheControlsHold) {
    // A DAE document and a Simples Nacional exception, so that the DAE code and the exception's
    // observation can be typed and are kept by the save.
    exec("UPDATE KORVA_VEN.ITEM_GRUPO_ICMS SET TIPO_DOCUMENTO_ICMSST_ANTEC = 'D', "
         "POSSUI_EXCEC_SIMPLES_NACIONAL = 1, CST_SIMPLES_NACIONAL = '000', "
         "ALIQUOTA_SIMPLES_NACIONAL = 12, REDUCAO_SIMPLES_NACIONAL = 0, "
         "OBSERVACAO_SIMPLES_NACIONAL = 'Simples', RETENCAO_SIMPLES_NACIONAL = 0, "
         "PRESUMIDO_SIMPLES_NACIONAL = 0 WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 4");
    SavedSeries series;
    for (const hostile::Text& t : passesAfter(QStringLiteral("Observação simples"))) {
        SCOPED_TRACE(t.name);
        failures.clear();
        messages.clear();
        QMap<QString, QString> taken;
        bool closed = false;
        withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
            QApplication::setActiveWindow(&e);
            QList<QWidget*> controls = hostile::textControlsOf(e, e.DBEdit4->dataSource());
            // The save refuses a blank DAE code with its own message ("deve ser Informado").
            if (t.text.trimmed().isEmpty())
                controls.removeAll(e.findChild<QWidget*>("DBEdit_CODIGO_DAE"));
            taken = hostile::pasteIntoAll(controls, t.text);
            e.B_Grava->click();
            closed = !e.isVisible();
        });
        expectSaved(series, closed, kItem4, taken);
    }
    int refused = 0;
    for (const hostile::Text& t : hostile::texts()) {
        if (!t.unstorable)
            continue;
        SCOPED_TRACE(t.name);
        withItem(20, 4, [&](TF_Grupo_Icms_Item& e) {
            QApplication::setActiveWindow(&e);
            refused += hostile::expectEachRefusedOnSave(
                hostile::textControlsOf(e, e.DBEdit4->dataSource()), t, [&] { e.B_Grava->click(); },
                e, failures, messages);
            leaveItemWithoutSaving(e);
        });
    }
    std::printf("[ figures  ] item editor: %d text fields (%s) x %d texts saved, %d refused\n",
                int(series.columns.size()),
                qPrintable(QStringList(series.columns.values()).join(' ')), series.saves - 1,
                refused);
    restoreColumns(*conn, "KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_ITEM_GRUPO_ICMS", 4,
                   series.baseline, series.columns);
    EXPECT_EQ(testdb::dumpAll(*conn), series.afterFirst)
        << "something besides the texts was written";
}

// The fiscal benefit's texts (decree, adjustment codes, observation) through its editor,
// benefit 2 altered with each text in turn.
TEST_F(HostileIcms, BenefitTextsStoreExactlyWhatTheControlsHold) {
    SavedSeries series;
    for (const hostile::Text& t : passesAfter(QStringLiteral("Decreto simples"))) {
        SCOPED_TRACE(t.name);
        failures.clear();
        messages.clear();
        QMap<QString, QString> taken;
        bool closed = false;
        withBenefit([&](TF_Grupo_Icms_Item_BeneficioFiscal& b) {
            taken = hostile::pasteIntoAll(
                hostile::textControlsOf(b, b.Edit_CodigoEmpresa->dataSource()), t.text);
            b.B_Grava->click();
            closed = !b.isVisible();
            if (!closed)
                b.Cancela();
        });
        expectSaved(series, closed, kBenefit2, taken);
    }
    int refused = 0;
    for (const hostile::Text& t : hostile::texts()) {
        if (!t.unstorable)
            continue;
        SCOPED_TRACE(t.name);
        withBenefit([&](TF_Grupo_Icms_Item_BeneficioFiscal& b) {
            refused += hostile::expectEachRefusedOnSave(
                hostile::textControlsOf(b, b.Edit_CodigoEmpresa->dataSource()), t,
                [&] { b.B_Grava->click(); }, b, failures, messages);
            b.Cancela();
        });
    }
    std::printf("[ figures  ] benefit editor: %d text fields x %d texts saved, %d refused\n",
                int(series.columns.size()), series.saves - 1, refused);
    restoreColumns(*conn, "KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL", "ID_GRUPO_ICMS_BENEFICIO_FISCAL",
                   2, series.baseline, series.columns);
    EXPECT_EQ(testdb::dumpAll(*conn), series.afterFirst)
        << "something besides the texts was written";
}

// The copy dialog's codes are plain edits looked up when left. A destination, nature or tax
// situation made of a hostile text is looked up through a bound parameter and found nowhere, so
// the copy refuses it with one message and writes nothing; a destination or situation no
// engine can store is refused with the layer's message naming the looked-up column. The nature
// and the number boxes (category, rate) read a pasted text as the number it makes (none, or
// the number of its digits); they are left and looked up, no more.
TEST_F(HostileIcms, CopyDialogCodesAreLookedUpAndAnUnknownOneCopiesNothing) {
    const QString before = testdb::dumpAll(*conn);
    int fields = 0, copiesRefused = 0;
    withCopy([&](TF_Grupo_Icms_Detalhe_Copiar& d) {
        const QList<QLineEdit*> codes{d.Edit1, d.nEdit3, d.Edit2};
        const QList<QLineEdit*> numbers{d.nEdit2, d.nEdit5};
        QMap<QLineEdit*, QString> shownFirst;
        for (QLineEdit* edit : codes + numbers)
            shownFirst.insert(edit, edit->text());
        for (QLineEdit* edit : codes + numbers) {
            SCOPED_TRACE(edit->objectName().toStdString());
            ++fields;
            for (const hostile::Text& t : hostile::texts()) {
                SCOPED_TRACE(t.name);
                for (auto it = shownFirst.begin(); it != shownFirst.end(); ++it)
                    it.key()->setText(it.value());
                {
                    fw::ExitChecksHeld held(&d);
                    edit->setFocus();
                }
                hostile::pasteOver(edit, t.text);
                const QString held = edit->text();
                failures.clear();
                messages.clear();
                QTest::keyClick(edit, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(failures.rawTexts(), "");
                // The destination and the tax situation reach their lookup as texts; the
                // nature and the number boxes only as the number their text reads as.
                const bool asText = edit == d.Edit1 || edit == d.Edit2;
                const bool refused = asText && !db::storableText(held);
                EXPECT_EQ(failures.refusals.size(), refused ? 1 : 0)
                    << failures.refusalTexts().toStdString();
                if (refused && !failures.refusals.isEmpty()) {
                    EXPECT_EQ(failures.refusals[0].first, db::ValueError::Problem::NotStorable);
                }
                if (numbers.contains(edit))
                    continue;
                failures.clear();
                messages.clear();
                d.SpeedButton5->click();
                QApplication::processEvents();
                EXPECT_EQ(failures.rawTexts(), "");
                EXPECT_EQ(failures.refusals.size() + messages.shown.size(), 1)
                    << failures.refusalTexts().toStdString() << " | "
                    << messages.texts().join(" | ").toStdString();
                EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
                copiesRefused += failures.refusals.size() + messages.shown.size() == 1;
            }
        }
        d.close();
    });
    std::printf("[ figures  ] copy dialog: %d code fields x %zu texts, %d copies refused\n", fields,
                hostile::texts().size(), copiesRefused);
    EXPECT_EQ(testdb::dumpAll(*conn), before);
}
