// The two child editors of an item (added taxes, price-list exceptions): numbering, the checks
// of each row, the first row of an item not saved yet, the formulas reserved to the admin role,
// and the item's children deleted with it.
#include "framework/SpeedButton.h"
#include "host/db/HostDatabase.h"
#include "icms/imposto/GrupoIcmsItemImposto.h"
#include "icms/pauta/GrupoIcmsItemProdutoPauta.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "tests/icms/IcmsFixture.h"
#include "tests/support/TestDb.h"

#include <QPushButton>
#include <QTest>

using icms::item::ImpostosAgregados;
using icms::item::ProdutosPauta;

// An editor opens inside the click on its button, and the click comes back once the queued step
// has run. Each step must therefore be queued before the click, and what a step writes into the
// test's locals can be read right after it.
class ItemImpostos : public IcmsDb {
protected:
    // Counts rows in the table itself, not in the editor's open query, so an expectation on it
    // shows that a change was really written or really discarded.
    int impostos(qint64 item) {
        return count("KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO",
                     QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS = %1").arg(item));
    }
    // Queues the tax editor's step for the next action.
    void nextTaxEditor(const std::function<void(TF_Grupo_Icms_Item_Imposto&)>& step) {
        // The step is copied into the lambda because the lambda runs after this method has
        // returned. The cast yields null when some other window opened, and the ASSERT then leaves
        // the lambda before the editor is dereferenced.
        runner.then([step](QWidget* w) {
            auto* editor = qobject_cast<TF_Grupo_Icms_Item_Imposto*>(w);
            ASSERT_NE(editor, nullptr);
            step(*editor);
        });
    }
    // The product counterpart of nextTaxEditor, with the same rule: queue it first, then click the
    // button that opens the editor.
    void nextProductEditor(const std::function<void(TF_GrupoIcmsItemProdutoPauta&)>& step) {
        runner.then([step](QWidget* w) {
            auto* editor = qobject_cast<TF_GrupoIcmsItemProdutoPauta*>(w);
            ASSERT_NE(editor, nullptr);
            step(*editor);
        });
    }
    // Adds a tax of this type and rate to the item open in `e`; the ORDEM the new row got.
    qint64 addTax(TF_Grupo_Icms_Item& e, const QString& type, const QString& rate) {
        // -1 is no valid ORDEM, so if the editor does not open, the caller's comparison with 1, 3
        // or 4 fails.
        qint64 ordem = -1;
        // Capturing the locals by reference works because the click below runs this step before
        // addTax returns. ORDEM is read before anything is typed, so the number comes from
        // starting the row, not from saving it.
        nextTaxEditor([&](TF_Grupo_Icms_Item_Imposto& t) {
            ordem = t.MainTable->fieldByName("ORDEM").asInteger();
            // The class name is needed: the parameter called type hides the inherited method of
            // the same name.
            IcmsDb::type(t.DBEdit1, type);
            IcmsDb::type(t.DBEdit2, rate);
            t.B_Grava->click();
        });
        icms::item::impostosAgregados(e)->b_adiciona->click();
        return ordem;
    }
};

TEST_F(ItemImpostos, OrdemSegueAMaiorGravadaMesmoDepoisDeExclusoes) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& e) {
        ImpostosAgregados* t = icms::item::impostosAgregados(e);
        ASSERT_NE(t, nullptr);
        // Item 3 starts with two taxes, ORDEM 1 and 2; the numbers expected below all build on
        // that.
        EXPECT_EQ(t->Q_Imposto->recordCount(), 2);
        // displayText gives the rate as the user sees it, with a decimal comma.
        EXPECT_EQ(t->Q_Imposto->fieldByName("ALIQUOTA").displayText(), "1,65");
        // Delete the first one (ORDEM 1): the next still comes after the highest, 2.
        t->Q_Imposto->first();
        // The answer has to be in place before the click, since the question is asked while the
        // click is still running.
        messages.answer(ui::mrYes);
        t->b_exclui->click();
        EXPECT_EQ(messages.texts(), QStringList{"Deseja excluir registro?"});
        EXPECT_EQ(impostos(3), 1);
        // One row is left and it has ORDEM 2. Highest plus one gives 3, while numbering by row
        // count would give 2 again and repeat the remaining row's number.
        EXPECT_EQ(addTax(e, "20", "2"), 3);
        EXPECT_EQ(addTax(e, "21", "1"), 4);
        // Two rows at the start, minus one deleted, plus two added.
        EXPECT_EQ(t->Q_Imposto->recordCount(), 3);
        // "No" keeps the row.
        messages.clear();
        messages.answer(ui::mrNo);
        t->b_exclui->click();
        EXPECT_EQ(impostos(3), 3);
    });
    // Read after the editors have closed, so this is what the table keeps: the rows numbered 2, 3
    // and 4.
    EXPECT_EQ(scalar("SELECT MAX(ORDEM) FROM KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO WHERE "
                     "SEQUENCIAL_ITEM_GRUPO_ICMS = 3")
                  .toInt(),
              4);
    // Ties number 3 to the tax added first, typed with rate 2. The maximum alone would not show
    // which row got which number.
    EXPECT_EQ(scalar("SELECT ALIQUOTA FROM KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO WHERE "
                     "SEQUENCIAL_ITEM_GRUPO_ICMS = 3 AND ORDEM = 3")
                  .toDouble(),
              2);
    // An item without taxes starts at 1.
    withItem(20, 5, [&](TF_Grupo_Icms_Item& e) { EXPECT_EQ(addTax(e, "3", "1"), 1); });
}

TEST_F(ItemImpostos, ImpostoSemTipoOuComTipoInexistenteERecusado) {
    withItem(20, 5, [&](TF_Grupo_Icms_Item& e) {
        ImpostosAgregados* t = icms::item::impostosAgregados(e);
        nextTaxEditor([&](TF_Grupo_Icms_Item_Imposto& editor) {
            // A rate without a type. The refused save leaves the editor open on the same row,
            // which is why the rest of the step can go on typing in it.
            type(editor.DBEdit2, "3");
            editor.B_Grava->click();
            EXPECT_EQ(messages.texts(), QStringList{"Informe o Tipo de Imposto!"});
            EXPECT_TRUE(editor.isVisible());
            messages.clear();
            // An unknown type finds no description, so that field stays Null. The save then
            // refuses it with a message of its own, different from the one for an empty type.
            type(editor.DBEdit1, "999");
            EXPECT_TRUE(editor.MainTable->fieldByName("DESCRICAO_TIPO_IMPOSTO").isNull());
            editor.B_Grava->click();
            EXPECT_EQ(messages.texts(), QStringList{"Tipo de Imposto não encontrado!"});
            messages.clear();
            // The step ends with the row still unsaved, so No is set as the answer for what is
            // asked on the way out. It must be set before the step returns, as the window closes
            // after that; mrCancel is put back once the click is over.
            messages.fallback = ui::mrNo;
        });
        t->b_adiciona->click();
        messages.fallback = ui::mrCancel;
    });
    // Neither the two refused saves nor the closing left a row behind.
    EXPECT_EQ(impostos(5), 0);
}

TEST_F(ItemImpostos, ModificaNumaListaVaziaComecaUmaLinhaNova) {
    withItem(20, 5, [&](TF_Grupo_Icms_Item& e) {
        ImpostosAgregados* t = icms::item::impostosAgregados(e);
        // The case depends on an empty list: with no row to modify, the button has to start an
        // insert.
        ASSERT_TRUE(t->Q_Imposto->isEmpty());
        nextTaxEditor([&](TF_Grupo_Icms_Item_Imposto& editor) {
            db::Query& q = *editor.MainTable;
            // Insert, not Edit, although the editor was opened through the modify button.
            EXPECT_EQ(q.state(), db::DataSetState::Insert);
            EXPECT_EQ(q.fieldByName("ORDEM").asInteger(), 1);
            EXPECT_EQ(q.fieldByName("ALIQUOTA").asFloat(), 0);
            EXPECT_EQ(q.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger(), 5);
            // The row's own key is filled in before the save, like its ORDEM and its link to item
            // 5.
            EXPECT_FALSE(q.fieldByName("ID_ITEM_GRUPO_ICMS_IMPOSTO").isNull());
            // The editor opens with the focus on DBEdit3, the order, and not on the type in
            // DBEdit1.
            EXPECT_EQ(editor.focusWidget(), editor.DBEdit3);
            EXPECT_EQ(editor.windowTitle(), "Detalhes Impostos Agregados");
            type(editor.DBEdit1, "3");
            // The description follows the typed code at once, before the row is saved.
            EXPECT_EQ(q.fieldByName("DESCRICAO_TIPO_IMPOSTO").asString(), "PIS");
            editor.B_Grava->click();
        });
        t->b_modifica->click();
    });
    EXPECT_EQ(impostos(5), 1);
}

TEST_F(ItemImpostos, F3NaOrdemAbreAPesquisaDoTipo) {
    withItem(20, 5, [&](TF_Grupo_Icms_Item& e) {
        nextTaxEditor([&](TF_Grupo_Icms_Item_Imposto& editor) {
            QString opened;
            // Queued from inside the running step: the search window opens during the F3 key press
            // below, so its class name is already in opened when keyClick returns. If no window
            // opens, the string stays empty and the comparison fails.
            runner.then([&](QWidget* w) { opened = w->metaObject()->className(); });
            editor.DBEdit3->setFocus();
            QTest::keyClick(editor.DBEdit3, Qt::Key_F3);
            EXPECT_EQ(opened, "TF_PesquisaGlobal");
            // The new tax is abandoned unsaved, so closing the editor needs No as its answer;
            // mrCancel is restored after the click.
            messages.fallback = ui::mrNo;
        });
        icms::item::impostosAgregados(e)->b_adiciona->click();
        messages.fallback = ui::mrCancel;
    });
}

// Only a holder of KORVA_ADMIN may write the formulas.
TEST_F(ItemImpostos, FormulasSoParaOPapelAdmin) {
    struct Caso {
        const char* user; // null: the session's own login
        bool admin;
    };
    // The null case has to stay first. The loop changes the session user but does not change it
    // back, so after OPERADOR the session's own login would no longer be in use.
    std::vector<Caso> casos = {{nullptr, true}};
    // The roles of a PostgreSQL server belong to the whole cluster, shared with every other
    // test: only the SQLite dictionary can take a user without the role here.
    if (testdb::engine() == db::Engine::SQLite)
        casos.push_back({"OPERADOR", false});
    for (const Caso& c : casos) {
        if (c.user)
            hostdb::setSqliteSessionUser(*conn, QString::fromLatin1(c.user));
        withItem(20, 3, [&](TF_Grupo_Icms_Item& e) {
            nextTaxEditor([&](TF_Grupo_Icms_Item_Imposto& editor) {
                // Both formulas follow the same rule, and the background must agree with the lock:
                // window colour when writable, menu colour when read-only.
                for (ui::DBMemo* memo : {editor.DBFormula, editor.DBFormulaDevolucao}) {
                    EXPECT_EQ(memo->isReadOnly(), !c.admin) << memo->objectName().toStdString();
                    EXPECT_EQ(ui::backgroundOf(memo),
                              c.admin ? ui::windowColor() : ui::menuColor());
                }
            });
            icms::item::impostosAgregados(e)->b_modifica->click();
        });
    }
}

TEST_F(ItemImpostos, PrimeiroImpostoDeItemNovoGravaOItemAntes) {
    // Reading NEXTVAL uses up a number, so the new item gets the one after it: if the query
    // returns 40, the item is expected as 41. Nothing else may draw from the sequence in between.
    const qint64 key =
        scalar("SELECT KORVA_VEN.SQ_ITEM_GRUPO_ICMS.NEXTVAL FROM DUAL").toLongLong() + 1;
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        // Queued while the group editor is open and before its add button is clicked, because that
        // click opens the item editor.
        nextItemEditor([&](TF_Grupo_Icms_Item& e) {
            type(e.DBEdit4, "MG");
            type(e.DBEdit1, "1");
            type(e.DBEdit2, "6.101");
            type(e.DBEdit3, "000");
            type(e.DBEdit5, "12");
            // The item must be acceptable as it stands, since adding the tax is going to save it.
            // Any message here means one of the five values was refused.
            ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
            EXPECT_EQ(addTax(e, "3", "1"), 1);
            // Counted while the item editor is still open and before its own save button was used:
            // the item has to be in the table first, because the tax row refers to it by key.
            EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS",
                            QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS = %1").arg(key)),
                      1);
            // Saved and out of alteration: the item's fields take no more changes here.
            EXPECT_EQ(e.item().state(), db::DataSetState::Browse);
            // Real key strokes, as a user would try. The query stays in Browse and the rate stays
            // 12, so the 9 is not taken.
            QTest::keyClicks(e.DBEdit5, "9");
            EXPECT_EQ(e.item().state(), db::DataSetState::Browse);
            EXPECT_EQ(e.item().fieldByName("ALIQUOTA").asFloat(), 12);
        });
        g.b_adiciona->click();
    });
    EXPECT_EQ(impostos(key), 1);
}

// ---- products outside the price list ---------------------------------------------------------

TEST_F(ItemImpostos, ProdutoDeOutroGrupoERecusado) {
    withItem(20, 3, [&](TF_Grupo_Icms_Item& e) {
        ProdutosPauta* p = icms::item::produtosPauta(e);
        ASSERT_NE(p, nullptr);
        // The list must start empty, or the counts of 1 and 0 further down would not measure this
        // test's own row.
        EXPECT_TRUE(p->Q_ItemProdutosPauta->isEmpty());
        nextProductEditor([&](TF_GrupoIcmsItemProdutoPauta& editor) {
            EXPECT_EQ(editor.windowTitle(), "Detalhes Produtos que não incide sobre a Pauta");
            editor.B_Grava->click();
            EXPECT_EQ(messages.texts(), QStringList{"Por favor informe um produto!"});
            EXPECT_EQ(messages.last().caption, ".:: Advertência ::.");
            EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
            messages.clear();
            // 1001 belongs to group 10.
            type(editor.edtProduto, "1001");
            EXPECT_TRUE(editor.MainTable->fieldByName("DESCRICAO_PRODUTO").isNull());
            editor.B_Grava->click();
            EXPECT_EQ(messages.texts(),
                      QStringList{"O produto informado não pertence a este Grupo de Icms!"});
            messages.clear();
            // The same editor is still open after two refusals, and a product of the right group
            // now goes through. Finding its description shows that the code was recognised.
            type(editor.edtProduto, "2003");
            EXPECT_EQ(editor.MainTable->fieldByName("DESCRICAO_PRODUTO").asString(),
                      "Contrafilé Resfriado");
            editor.B_Grava->click();
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        });
        p->b_AdicionaProduto->click();
        EXPECT_EQ(p->Q_ItemProdutosPauta->recordCount(), 1);
    });
    // 2003 is the code the user types; the row stores the product's key, 5.
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA",
                    "SEQUENCIAL_ITEM_GRUPO_ICMS = 3 AND SEQUENCIAL_PRODUTO = 5"),
              1);
    // The item is opened again so that the row is read back from the table before it is deleted.
    withItem(20, 3, [&](TF_Grupo_Icms_Item& e) {
        ProdutosPauta* p = icms::item::produtosPauta(e);
        EXPECT_EQ(p->Q_ItemProdutosPauta->fieldByName("CODIGO_PRODUTO").asInteger(), 2003);
        messages.answer(ui::mrYes);
        p->b_ExcluiProduto->click();
    });
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA"), 0);
}

// ---- deleting an item -----------------------------------------------------------------------

TEST_F(ItemImpostos, ExcluirOItemLevaSeusFilhos) {
    // Item 3 already has taxes. This row and the next give it a product exception and a fiscal
    // benefit too, so none of the zero counts at the end holds just because the table had nothing
    // for the item.
    exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA (ID_ITEM_GRUPO_ICMS_PROD_PAUTA, "
         "SEQUENCIAL_ITEM_GRUPO_ICMS, SEQUENCIAL_PRODUTO) VALUES (91, 3, 3)");
    exec("INSERT INTO KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL (ID_GRUPO_ICMS_BENEFICIO_FISCAL, "
         "SEQUENCIAL_ITEM_GRUPO_ICMS, BENEFICIO_FISCAL) VALUES (91, 3, 'CP')");
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        db::Query& items = *g.Q_Item_Grupo_Icms;
        // The delete button works on the row the cursor is on, so item 3 is found by its key and
        // not by its place in the list.
        for (items.first(); !items.eof(); items.next())
            if (items.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger() == 3)
                break;
        messages.answer(ui::mrYes);
        g.b_exclui->click();
    });
    const QString of3 = QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS = 3");
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", of3), 0);
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO", of3), 0);
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA", of3), 0);
    EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL", of3), 0);
    // The other item's tax stays.
    EXPECT_EQ(impostos(4), 1);
}
