// A fault at every statement of the writes an ICMS item's child windows make at once (an
// aggregated tax, a product outside the price list, a fiscal benefit: added through their
// editors, or deleted from their lists) and of the copy of an item: after each failure the
// tables are as they were, the window is still open with what the user typed, one message was
// shown and no transaction is left open; then the write goes through.
#include "framework/SpeedButton.h"
#include "icms/beneficio/BeneficioFiscalTab.h"
#include "icms/beneficio/GrupoIcmsItemBeneficioFiscal.h"
#include "icms/copia/GrupoIcmsDetalheCopiar.h"
#include "icms/imposto/GrupoIcmsItemImposto.h"
#include "icms/pauta/GrupoIcmsItemProdutoPauta.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "tests/icms/IcmsFixture.h"
#include "tests/support/FaultSweep.h"

#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The tables whose dumps are compared around each fault. The item table is among them because the
// copy writes there; a write to a table not listed would go unnoticed.
const QStringList kItemChildren = {QStringLiteral("KORVA_VEN.ITEM_GRUPO_ICMS"),
                                   QStringLiteral("KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO"),
                                   QStringLiteral("KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA"),
                                   QStringLiteral("KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL")};

void print(const char* what, const testdb::SweepFigures& f) {
    std::printf("[ figures  ] %s: %llu statements, %llu faults\n", what,
                static_cast<unsigned long long>(f.statements),
                static_cast<unsigned long long>(f.faults));
}

// Confirmations are left out because a delete asks first: a failed delete shows a question and an
// error, two messages, and still counts as 1.
int errorsShown(const ui::ScriptedMessages& messages) {
    return int(std::count_if(
        messages.shown.begin(), messages.shown.end(),
        [](const ui::MessageRequest& m) { return m.kind != ui::MsgKind::Confirmation; }));
}

// Gives null when the owner has no button of that object name, and the callers click the result at
// once, so the name must match exactly.
fw::SpeedButton* speedButton(QObject& owner, const char* name) {
    return owner.findChild<fw::SpeedButton*>(QString::fromLatin1(name));
}

} // namespace

// Adds to the base data one price-list product and one fiscal benefit on item 3, which already has
// its taxes, so each of the three child lists has a row to delete.
class IcmsChildFaults : public IcmsDb {
protected:
    void SetUp() override {
        // Has to run first: it opens the connection and inserts item 3, to which both rows below
        // belong.
        IcmsDb::SetUp();
        exec("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS_PRODUTO_PAUTA (ID_ITEM_GRUPO_ICMS_PROD_PAUTA, "
             "SEQUENCIAL_ITEM_GRUPO_ICMS, SEQUENCIAL_PRODUTO) VALUES (91, 3, 3)");
        exec("INSERT INTO KORVA_VEN.GRUPO_ICMS_BENEFICIO_FISCAL (ID_GRUPO_ICMS_BENEFICIO_FISCAL, "
             "SEQUENCIAL_ITEM_GRUPO_ICMS, BENEFICIO_FISCAL, CODIGO_EMPRESA, UF, "
             "ALIQUOTA_CREDITO_PRESUMIDO, ALIQUOTA_RETENCAO, DECRETO, ALIQUOTA_CUSTO_ICMS, "
             "OBSERVACAO, GERAR_TITULO_PAGAR_RETENCAO, POSSUI_RESOLUCAO_SEFAZ_33) VALUES (91, 3, "
             "'CP', 1, 'GO', 9, 0, 'D', 0, 'Obs', 0, 0)");
    }

    // After a failed run: nothing written, the window open, one message, no transaction.
    void expectNothingWritten(quint64 k, const QString& before, QWidget& window) {
        SCOPED_TRACE(QStringLiteral("fault at statement %1").arg(k).toStdString());
        // Dumps are compared as text, so a failure prints the rows that differ, not merely that
        // something changed.
        EXPECT_EQ(testdb::dump(*conn, kItemChildren).toStdString(), before.toStdString());
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(conn->inTransaction());
        // Counts what was shown since the last messages.clear(), so each round of a sweep needs a
        // clear; without it the second fault would count 2.
        EXPECT_EQ(errorsShown(messages), 1) << messages.texts().join(" | ").toStdString();
    }
};

// ---- a new row through its editor ---------------------------------------------------------------

struct NewRowCase {
    const char* name;
    // Opens the child editor on a new row (the list's add button).
    std::function<void(TF_Grupo_Icms_Item&)> open;
    // What the user types into the editor.
    std::function<void(fw::RecordEditor&)> fill;
    const char* field; // a value the user typed, still there after a failure
    QVariant value;
};

// The editor is filled once and its save button is then clicked again and again in the same
// window, each time with a fault at another statement, until a click goes through. A save that
// lost the typed values after a failure would therefore spoil the rounds after it.
TEST_F(IcmsChildFaults, ANewChildRowIsAllOrNothing) {
    const NewRowCase cases[] = {
        {"aggregated tax",
         [](TF_Grupo_Icms_Item& e) { icms::item::impostosAgregados(e)->b_adiciona->click(); },
         [](fw::RecordEditor& w) {
             // The cast is unchecked: `open` and `fill` of one case must speak of the same window.
             auto& t = static_cast<TF_Grupo_Icms_Item_Imposto&>(w);
             type(t.DBEdit1, "21");
             type(t.DBEdit2, "3");
         },
         "CODIGO_TIPO_IMPOSTO", 21},
        {"price-list product",
         [](TF_Grupo_Icms_Item& e) { icms::item::produtosPauta(e)->b_AdicionaProduto->click(); },
         [](fw::RecordEditor& w) {
             type(static_cast<TF_GrupoIcmsItemProdutoPauta&>(w).edtProduto, "2003");
         },
         "CODIGO_PRODUTO", 2003},
        {"fiscal benefit",
         [](TF_Grupo_Icms_Item& e) { speedButton(e, "Spb_AdicionarBeneficioFiscal")->click(); },
         [](fw::RecordEditor& w) {
             auto& b = static_cast<TF_Grupo_Icms_Item_BeneficioFiscal&>(w);
             type(b.Edit_CodigoEmpresa, "2");
             // Writes straight into the field, with no typing and no exit handler. The company and
             // DBEdit2 go through type() instead, so their exit handlers do run.
             const auto set = [&b](const char* column, const QVariant& v) {
                 b.MainTable->fieldByName(QString::fromLatin1(column)).setValue(v);
             };
             set("ALIQUOTA_CREDITO_PRESUMIDO", 5);
             set("DECRETO", "Decreto 2/2021");
             set("CODIGO_AJUSTE", "GO20000002");
             set("CODIGO_AJUSTE_APURACAO", "GO020002");
             type(b.DBEdit2, "1");
             set("OBSERVACAO", "Obs");
         },
         "CODIGO_EMPRESA", 2},
    };
    for (const NewRowCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Taken anew for each case, because the row written by the case before is still in the
        // tables.
        const QString before = testdb::dump(*conn, kItemChildren);
        testdb::SweepFigures figures;
        bool closed = false;
        withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
            runner.then([&](QWidget* w) {
                auto* editor = qobject_cast<fw::RecordEditor*>(w);
                ASSERT_NE(editor, nullptr);
                c.fill(*editor);
                // Filling must not have shown anything, or the count of one error per fault would
                // be off from the first round.
                ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
                figures = testdb::sweepFaults(
                    *conn, [&] { editor->B_Grava->click(); },
                    [&](quint64 k) {
                        expectNothingWritten(k, before, *editor);
                        EXPECT_EQ(
                            editor->MainTable->fieldByName(QString::fromLatin1(c.field)).asString(),
                            c.value.toString());
                        messages.clear();
                    });
                // Noted inside the step, while the editor pointer is known to be good, and checked
                // after the windows are gone.
                closed = !editor->isVisible();
            });
            c.open(item);
            EXPECT_TRUE(item.isVisible());
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
            messages.answer(ui::mrNo); // the item itself is left as it was
        });
        print((std::string("new ") + c.name).c_str(), figures);
        EXPECT_TRUE(closed);
        // Keeps the test from passing on a sweep that hardly interrupted anything: at least three
        // statements of the save must have failed once.
        EXPECT_GE(figures.faults, 3u);
        EXPECT_NE(testdb::dump(*conn, kItemChildren).toStdString(), before.toStdString())
            << "the row was written";
    }
}

// ---- a row deleted from its list ----------------------------------------------------------------

struct DeleteCase {
    const char* name;
    // A function and not a pointer, because the query belongs to an item editor that exists only
    // once withItem has opened it.
    std::function<db::Query&(TF_Grupo_Icms_Item&)> list;
    std::function<void(TF_Grupo_Icms_Item&)> remove; // the list's delete button
};

// Here the fault hits the item editor itself: the window that must stay open is the item's, and
// its list must show the row again after each failure.
TEST_F(IcmsChildFaults, DeletingAChildRowIsAllOrNothing) {
    const DeleteCase cases[] = {
        {"aggregated tax",
         [](TF_Grupo_Icms_Item& e) -> db::Query& {
             return *icms::item::impostosAgregados(e)->Q_Imposto;
         },
         [](TF_Grupo_Icms_Item& e) { icms::item::impostosAgregados(e)->b_exclui->click(); }},
        {"price-list product",
         [](TF_Grupo_Icms_Item& e) -> db::Query& {
             return *icms::item::produtosPauta(e)->Q_ItemProdutosPauta;
         },
         [](TF_Grupo_Icms_Item& e) { icms::item::produtosPauta(e)->b_ExcluiProduto->click(); }},
        {"fiscal benefit",
         [](TF_Grupo_Icms_Item& e) -> db::Query& {
             return *e.findChild<db::Query*>(QStringLiteral("Qr_BeneficioFiscal"));
         },
         [](TF_Grupo_Icms_Item& e) { speedButton(e, "Spb_ExcluirBeneficioFiscal")->click(); }},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = testdb::dump(*conn, kItemChildren);
        testdb::SweepFigures figures;
        withItem(20, 3, [&](TF_Grupo_Icms_Item& item) {
            db::Query& list = c.list(item);
            // The count before the first attempt. Each failed delete must bring the list back to
            // it, and the one that goes through must leave one row less.
            const int rows = list.recordCount();
            ASSERT_GT(rows, 0);
            figures = testdb::sweepFaults(
                *conn, [&] { c.remove(item); },
                [&](quint64 k) {
                    expectNothingWritten(k, before, item);
                    EXPECT_EQ(c.list(item).recordCount(), rows) << "the row is listed again";
                    // No delete may stay waiting in the query, where a later save could still send
                    // it.
                    EXPECT_FALSE(c.list(item).updatesPending());
                },
                [&] {
                    // Prepares each attempt: a delete asks its question every time, so a fresh Yes
                    // has to be queued, and the list is put back on its first row.
                    messages.clear();
                    messages.answer(ui::mrYes);
                    c.list(item).first();
                });
            EXPECT_EQ(c.list(item).recordCount(), rows - 1);
            // Counts errors instead of asking for an empty list, since the confirmation of the
            // successful delete was shown too.
            EXPECT_EQ(errorsShown(messages), 0) << messages.texts().join(" | ").toStdString();
            messages.clear();
            messages.answer(ui::mrNo);
        });
        print((std::string("deleted ") + c.name).c_str(), figures);
        EXPECT_GE(figures.faults, 2u);
        EXPECT_NE(testdb::dump(*conn, kItemChildren).toStdString(), before.toStdString())
            << "the row was deleted";
    }
}

// ---- the copy of an item ------------------------------------------------------------------------

TEST_F(IcmsChildFaults, TheCopyOfAnItemIsAllOrNothing) {
    // The copy is started from the group editor's item list, so this test opens no item editor and
    // places the list on item 3 itself.
    const QString before = testdb::dump(*conn, kItemChildren);
    testdb::SweepFigures figures;
    int listed = 0;
    locateGroup(20);
    withGroupEditor(false, [&](TF_Grupo_Icms_Detalhe& g) {
        db::Query& items = *g.Q_Item_Grupo_Icms;
        for (items.first(); !items.eof(); items.next())
            if (items.fieldByName("SEQUENCIAL_ITEM_GRUPO_ICMS").asInteger() == 3)
                break;
        ASSERT_FALSE(items.eof());
        bool closed = false;
        runner.then([&](QWidget* w) {
            auto* d = qobject_cast<TF_Grupo_Icms_Detalhe_Copiar*>(w);
            ASSERT_NE(d, nullptr);
            // No item of group 20 has this destination (they have GO, SP and EX), so the rows with
            // 'MT' counted at the end can only come from the copy.
            d->Edit1->setText(QStringLiteral("MT"));
            figures = testdb::sweepFaults(
                *conn, [&] { d->SpeedButton5->click(); },
                [&](quint64 k) {
                    expectNothingWritten(k, before, *d);
                    EXPECT_EQ(d->Edit1->text(), "MT");
                    messages.clear();
                });
            closed = !d->isVisible();
        });
        g.SpeedButton2->click();
        EXPECT_TRUE(closed);
        // Read while the group editor is open, because its item query is closed together with the
        // window.
        listed = g.Q_Item_Grupo_Icms->recordCount();
    });
    print("ICMS item copy", figures);
    EXPECT_GE(figures.faults, 3u);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(count("KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS = 2 AND DESTINO = 'MT'"),
              1);
    // The list and the table must agree: three items before, four after the copy.
    EXPECT_EQ(listed, count("KORVA_VEN.ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS = 2"));
}
