// The copy of an ICMS item into a new item of its group: the dialog filled from the source,
// the duplicate check on group, destination and category, the codes that must be known, the
// columns carried over, and what the copy leaves behind.
#include "framework/SpeedButton.h"
#include "icms/copia/CopiaItem.h"
#include "icms/copia/GrupoIcmsDetalheCopiar.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NumEdit.h"
#include "tests/icms/IcmsFixture.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Expected as the only message, so a refusal that shows it twice or adds another text fails as
// well.
const QString kDuplicate = u8("Item Grupo ICMS já existe! Por favor, verifique!");

} // namespace

// Drives the copy through the screens: withCopy opens the group editor, puts its list on the
// source item, presses the copy button and hands the dialog to the test's step. The results are
// then read from the table and from groupListRows.
class CopiaItem : public IcmsDb {
protected:
    // 2 is the internal key of the group whose code is 20; locateGroup takes the code and the
    // table holds the key.
    int itemsOfGroup20() { return count("KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS = 2"); }
    // Opens the copy dialog on item `key` of group 20 and runs `step` while it is shown.
    void withCopy(qint64 key, const std::function<void(TF_Grupo_Icms_Detalhe_Copiar&)>& step) {
        locateGroup(20);
        withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
            db::Query& items = *g.Q_Item_Grupo_Icms;
            // Stays at -1 if the key is not in the list. The loop runs to the end of the query, so
            // the position is put back by moveTo afterwards.
            int row = -1;
            for (items.first(); !items.eof(); items.next())
                if (items.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger() == key)
                    row = items.recNo();
            ASSERT_GE(row, 0);
            items.moveTo(row);
            auto* model = g.DBGrid1->model();
            // The query's position and the grid's selection are separate things. Both are put on
            // the source row, so they agree on which item is to be copied.
            g.DBGrid1->selectionModel()->select(
                QItemSelection(model->index(row, 0), model->index(row, model->columnCount() - 1)),
                QItemSelectionModel::ClearAndSelect);
            // Capturing by reference works because the dialog opens and closes within the click
            // below, while `step` is still alive.
            runner.then([&](QWidget* w) {
                auto* dialog = qobject_cast<TF_Grupo_Icms_Detalhe_Copiar*>(w);
                ASSERT_NE(dialog, nullptr);
                step(*dialog);
            });
            g.SpeedButton2->click();
            // Taken after the dialog has closed but with the group editor still open, so it shows
            // whether the list on the screen was reloaded and not just what the table holds.
            groupListRows = g.Q_Item_Grupo_Icms->recordCount();
        });
    }
    // Sets the text without leaving the field, so no exit handler checks it. The codes then have
    // to be checked by the confirm button itself.
    static void setText(QLineEdit* edit, const QString& text) { edit->setText(text); }
    int groupListRows = 0;
};

TEST_F(CopiaItem, TheDialogShowsTheSourceAndRefusesTheSourceItselfAsADuplicate) {
    withCopy(3, [&](TF_Grupo_Icms_Detalhe_Copiar& d) {
        EXPECT_EQ(d.windowTitle(), "Copiar Item Grupo ICMS");
        EXPECT_EQ(d.Edit1->text(), "GO");
        EXPECT_EQ(d.LblDestino->text(), u8("Goiás"));
        EXPECT_EQ(d.nEdit2->Value(), 1.0);
        EXPECT_EQ(d.LblCategoria->text(), "Venda de Carne Bovina");
        EXPECT_EQ(d.nEdit3->text(), "5,101");
        EXPECT_EQ(d.Edit2->text(), "020");
        EXPECT_EQ(d.nEdit5->Value(), 17.0);
        // Confirmed without a change: the source has the same group, destination and category as
        // the copy would have, and it is not left out of the search.
        d.SpeedButton5->click();
        EXPECT_EQ(messages.texts(), QStringList{kDuplicate});
        EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    });
    EXPECT_EQ(itemsOfGroup20(), 3);
}

// Nature and tax situation are not part of the duplicate key, so changing only them is refused.
// Blanks and case are evened out first: " GO " and "go" both meet the stored "GO". "MT", or
// category 2, gives a new key and is accepted.
TEST_F(CopiaItem, OnlyAnotherDestinationOrCategoryMakesANewItem) {
    const struct {
        const char* change;
        const char* destination;
        int category;
        const char* nature;
        const char* situation;
        bool accepted;
    } cases[] = {
        {"nothing", "GO", 1, "5,101", "020", false},
        {"nature", "GO", 1, "6,101", "020", false},
        {"situation", "GO", 1, "5,101", "000", false},
        {"destination with blanks", " GO ", 1, "5,101", "020", false},
        {"lower-case destination", "go", 1, "5,101", "020", false},
        {"destination", "MT", 1, "5,101", "020", true},
        {"category", "GO", 2, "5,101", "020", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // An accepted case adds a fourth item, so the data is put back each time to make 3 the
        // starting count again.
        resetIcmsData();
        messages.clear();
        bool closed = false;
        withCopy(3, [&](TF_Grupo_Icms_Detalhe_Copiar& d) {
            setText(d.Edit1, QString::fromLatin1(c.destination));
            d.nEdit2->setValue(c.category);
            setText(d.nEdit3, QString::fromLatin1(c.nature));
            setText(d.Edit2, QString::fromLatin1(c.situation));
            d.SpeedButton5->click();
            // Noted inside the step, because the dialog must not be touched once withCopy has
            // returned.
            closed = !d.isVisible();
        });
        EXPECT_EQ(closed, c.accepted);
        EXPECT_EQ(itemsOfGroup20(), c.accepted ? 4 : 3);
        EXPECT_EQ(messages.texts(), c.accepted ? QStringList() : QStringList{kDuplicate});
        EXPECT_EQ(groupListRows, itemsOfGroup20()) << "the list shows the copy";
    }
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", "DESTINO = ' GO '"), 0);
}

// Each case has one bad code and the rest valid, so the single message and the focused field
// identify the check that refused. Category 99 does not exist, while 5 exists but is inactive and
// gets a message of its own.
TEST_F(CopiaItem, UnknownCodesAndInactiveCategoriesWriteNothing) {
    const struct {
        const char* destination;
        int category;
        const char* nature;
        const char* situation;
        QString message;
        const char* focus;
    } cases[] = {
        {"ZZ", 1, "5,101", "020", u8("Destino não cadastrado! Por favor, verifique!"), "Edit1"},
        {"", 1, "5,101", "020", u8("Destino não cadastrado! Por favor, verifique!"), "Edit1"},
        {"MT", 1, "9,999", "020", u8("Natureza de Operação não cadastrada! Por favor, verifique!"),
         "nEdit3"},
        {"MT", 1, "", "020", u8("Natureza de Operação não cadastrada! Por favor, verifique!"),
         "nEdit3"},
        {"MT", 1, "5,101", "999", u8("Situação Tributária não cadastrada! Por favor, verifique!"),
         "Edit2"},
        {"MT", 99, "5,101", "020", u8("Categoria não cadastrada!"), "nEdit2"},
        {"MT", 5, "5,101", "020", u8("Atenção! Esta categoria está desativada!"), "nEdit2"},
    };
    // The data is not reset between cases: nothing may be written, and the count of 3 is checked
    // after each one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        messages.clear();
        QString focused;
        withCopy(3, [&](TF_Grupo_Icms_Detalhe_Copiar& d) {
            d.activateWindow();
            setText(d.Edit1, QString::fromLatin1(c.destination));
            d.nEdit2->setValue(c.category);
            setText(d.nEdit3, QString::fromLatin1(c.nature));
            setText(d.Edit2, QString::fromLatin1(c.situation));
            d.SpeedButton5->click();
            focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        });
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        EXPECT_EQ(focused, QString::fromLatin1(c.focus));
        EXPECT_EQ(itemsOfGroup20(), 3);
    }
}

TEST_F(CopiaItem, TheGeneralRuleIsCarriedOverAndNothingHangsOnTheCopy) {
    // Gives the source nulls and unusual values, so that each column of the copy shows whether it
    // was carried over, replaced by 0, kept null or left behind.
    exec("UPDATE KORVA_VEN.ITEM_GRUPO_ICMS SET MARGEM_LUCRO = NULL, IVA_INCISO = NULL, "
         "ICMS_INTERNO = NULL, REDUCAO_SUBSTITUICAO = 4.5, REGIME_RICMS_DECRETO_49113 = 1, "
         "ALIQUOTA_CONSUMIDOR_FINAL = 18, REDUCAO_CONSUMIDOR_FINAL = NULL, "
         "OBSERVACAO_CONSUMIDOR_FINAL = 'Consumidor', CALCULA_ICMSST_RETIDO_ANT = 1, "
         "GERAR_TITULO_PAGAR_ICMSST_ANT = 1 WHERE SEQUENCIAL_ITEM_GRUPO_ICMS = 3");
    exec("INSERT INTO KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL (ID_GRUPO_ICMS_BENEFICIO_FISCAL, "
         "SEQUENCIAL_ITEM_GRUPO_ICMS, BENEFICIO_FISCAL) VALUES (50, 3, 'ID')");
    exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA (ID_ITEM_GRUPO_ICMS_PROD_PAUTA, "
         "SEQUENCIAL_ITEM_GRUPO_ICMS, SEQUENCIAL_PRODUTO) VALUES (50, 3, 3)");
    withCopy(3, [&](TF_Grupo_Icms_Detalhe_Copiar& d) {
        // A new destination makes the copy acceptable. The situation and the rate differ from the
        // source's "020" and 17, which shows that what is typed in the dialog wins over the
        // source.
        setText(d.Edit1, "MT");
        setText(d.Edit2, "000");
        d.nEdit5->setValue(12);
        d.SpeedButton5->click();
    });
    const QVariant key = scalar("SELECT SEQUENCIAL_ITEM_GRUPO_ICMS FROM KORVA_VEN.ITEM_GRUPO_ICMS "
                                "WHERE SEQUENCIAL_GRUPO_ICMS = 2 AND DESTINO = 'MT'");
    ASSERT_FALSE(key.isNull());
    // The column name is put into the text because SQL parameters can stand only for values; the
    // key is bound as usual.
    const auto value = [&](const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                                     "SEQUENCIAL_ITEM_GRUPO_ICMS = :k")
                          .arg(QLatin1String(column)),
                      {{"k", key}});
    };
    EXPECT_GT(key.toInt(), 6) << "a key from the sequence";
    EXPECT_EQ(value("SEQUENCIAL_CATEGORIA_PEDIDO").toInt(), 1);
    EXPECT_DOUBLE_EQ(value("CODIGO_NATUREZA_OPERACAO").toDouble(), 5.101);
    EXPECT_EQ(value("CODIGO_SITUACAO_TRIBUTARIA").toString(), "000");
    EXPECT_EQ(value("ALIQUOTA").toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(value("REDUCAO").toDouble(), 41.18);
    EXPECT_EQ(value("OBSERVACAO").toString(), u8("Redução de base conforme Anexo IX do RCTE"));
    EXPECT_EQ(value("GERA_COMISSAO").toInt(), 1);
    EXPECT_EQ(value("REGIME_RICMS_DECRETO_49113").toInt(), 1);
    // Nulls: replaced by 0 where the insert says so, kept elsewhere.
    EXPECT_FALSE(value("MARGEM_LUCRO").isNull());
    EXPECT_EQ(value("MARGEM_LUCRO").toDouble(), 0.0);
    EXPECT_EQ(value("ICMS_INTERNO").toDouble(), 0.0);
    EXPECT_EQ(value("REDUCAO_SUBSTITUICAO").toDouble(), 4.5);
    EXPECT_TRUE(value("IVA_INCISO").isNull());
    EXPECT_TRUE(value("REDUCAO_CONSUMIDOR_FINAL").isNull());
    EXPECT_EQ(value("ALIQUOTA_CONSUMIDOR_FINAL").toDouble(), 18.0);
    EXPECT_EQ(value("OBSERVACAO_CONSUMIDOR_FINAL").toString(), "Consumidor");
    // Special regimes and the rows hanging on the source stay with the source.
    EXPECT_NE(value("CALCULA_ICMSST_RETIDO_ANT").toInt(), 1);
    EXPECT_NE(value("GERAR_TITULO_PAGAR_ICMSST_ANT").toInt(), 1);
    // The source has rows in all three tables: its taxes come from the fixture, the other two from
    // the inserts above.
    for (const char* table :
         {"KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO", "KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA",
          "KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL"})
        EXPECT_EQ(count(table, "SEQUENCIAL_ITEM_GRUPO_ICMS = " + key.toString()), 0) << table;
}

TEST_F(CopiaItem, FieldsShowTheirDescriptionsAndTheNatureTakesACommaForAStop) {
    withCopy(3, [&](TF_Grupo_Icms_Detalhe_Copiar& d) {
        d.nEdit3->clear();
        d.nEdit3->setFocus();
        // Real key events are needed, since the stop is turned into a comma while typing; setText
        // sends no keys.
        QTest::keyClicks(d.nEdit3, "6.101");
        EXPECT_EQ(d.nEdit3->text(), "6,101");
        EXPECT_TRUE(leave(d.nEdit3));
        EXPECT_EQ(d.LblNatureza->text(), u8("Venda de produção - outro estado"));
        // "0" or nothing leaves the nature's description as it was.
        setText(d.nEdit3, "0");
        EXPECT_TRUE(leave(d.nEdit3));
        EXPECT_EQ(d.LblNatureza->text(), u8("Venda de produção - outro estado"));
        // So does a category of 0; an inactive one shows none.
        d.nEdit2->setValue(0);
        // leave() is what runs the exit handler that updates the label; changing the value alone
        // is not enough.
        EXPECT_TRUE(leave(d.nEdit2));
        EXPECT_EQ(d.LblCategoria->text(), "Venda de Carne Bovina");
        d.nEdit2->setValue(5);
        EXPECT_TRUE(leave(d.nEdit2));
        EXPECT_EQ(d.LblCategoria->text(), "");
        // An unknown destination or tax situation empties the description.
        setText(d.Edit1, "ZZ");
        EXPECT_TRUE(leave(d.Edit1));
        EXPECT_EQ(d.LblDestino->text(), "");
        setText(d.Edit2, "999");
        EXPECT_TRUE(leave(d.Edit2));
        EXPECT_EQ(d.LblSituacao->text(), "");
        // Found although typed in lower case, and the label emptied by "ZZ" is filled again.
        setText(d.Edit1, "mt");
        EXPECT_TRUE(leave(d.Edit1));
        EXPECT_EQ(d.LblDestino->text(), "Mato Grosso");
    });
}

TEST_F(CopiaItem, AFailedInsertLeavesNothingAndTheDialogOpen) {
    // The key the copy will take is already used: the engine refuses the insert.
    const qint64 next =
        scalar("SELECT KORVA_VEN.SQ_ITEM_GRUPO_ICMS.NEXTVAL FROM DUAL").toLongLong() + 1;
    // Only the key collides. The row belongs to another group and goes to "SP", so it changes
    // neither the count of group 20 nor that of "MT" checked below.
    exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (SEQUENCIAL_ITEM_GRUPO_ICMS, "
         "SEQUENCIAL_GRUPO_ICMS, DESTINO, SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (:k, 3, 'SP', 1)",
         {{"k", next}});
    bool open = false;
    withCopy(3, [&](TF_Grupo_Icms_Detalhe_Copiar& d) {
        setText(d.Edit1, "MT");
        // The handler is called directly inside the guard, not through click(), so the test can
        // see that it ended in an error: the guard returns false.
        EXPECT_FALSE(ui::guard([&] { d.SpeedButton5Click(); }));
        open = d.isVisible();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(itemsOfGroup20(), 3);
    // The list, like the table, must still show the three items it had before the failed copy.
    EXPECT_EQ(groupListRows, 3);
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", "DESTINO = 'MT'"), 0);
}
