// The editor's shell: its pages, the alteration lock, the page change of "Faturamento", the
// captions of the chart of accounts, the panels the host configuration shows, and the two
// sub-grids that write at once.
#include "tests/parameters/screens/ScreensFixture.h"

#include "framework/SpeedButton.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

namespace {

// Literals with accented letters go through this helper so that they are decoded as UTF-8
// explicitly before being compared with a caption; plain ASCII literals below are used directly.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Walks the pages by index, so comparing the result with a list checks the number of pages, their
// order and each caption in one step.
QStringList captionsOf(const QTabWidget* tabs) {
    QStringList list;
    for (int i = 0; i < tabs->count(); ++i)
        list << tabs->tabText(i);
    return list;
}

} // namespace

class EditorShell : public ScreensDb {};

TEST_F(EditorShell, PagesInTheirOrderWithTheirCaptions) {
    // The editor is built directly, never shown and with no record located, so everything checked
    // here has to be in place once the constructor has run.
    TF_ParametrosCompraGadoDetalhe editor(&browse());
    EXPECT_EQ(editor.windowTitle(), u8("Detalhe dos Parâmetros"));
    EXPECT_EQ(captionsOf(editor.PageControl1),
              (QStringList{"Geral", "Faturamento", "Abate", "Adiantamento",
                           u8("Observações Nota Entrada")}));
    // The object names are checked as well as the captions because their numbers do not follow the
    // order: TabSheet2 is the first page, "Geral", and TabSheet1 the second, "Faturamento". Code
    // that reaches a page by name must not take the number for an index.
    QStringList pageNames;
    for (int i = 0; i < editor.PageControl1->count(); ++i)
        pageNames << editor.PageControl1->widget(i)->objectName();
    EXPECT_EQ(pageNames,
              (QStringList{"TabSheet2", "TabSheet1", "Pesagem", "TabSheet3", "TabSheet4"}));
    EXPECT_EQ(
        captionsOf(editor.PageControl3),
        (QStringList{"Funrural", "Fundepec", "Fundeinfra", u8("Título a Pagar"),
                     u8("Natureza da Operação / Categoria"), "TFSA",
                     u8("Despesas Acessórias (ICMS Origem)"), "Animais Mortos", u8("Bonificação"),
                     "Fechamento Frete", "Fundesa", "Ressarcimento", "NF-e de Estorno"}));
    EXPECT_EQ(captionsOf(editor.PageControl2),
              (QStringList{"Geral", "Escala", "Rastreabilidade", "Estoque", "Boletim de Abate"}));
    // The billing panel sits above its tabs.
    EXPECT_EQ(editor.Panel3->parentWidget(), editor.TabSheet1);
    // Every code field of the built tabs and the slaughter tab has its trio.
    for (const char* name :
         {"DBEdit1", "DBEdit12", "DBEdit13", "DBEdit15", "DBEdit39", "DBEdit40", "DBEdit10",
          "DBEdit18", "DBEdit24", "DBEdit35", "dbLayoutAbate", "edtTipoMovimentacao", "DBSaiClass",
          "DBEdit34", "DBEdit22", "edtAPIIntegracaoClassificacaoAutomatica",
          "edtQualidadePadraoCarcaca"})
        EXPECT_NE(editor.lookup(name), nullptr) << name;
    EXPECT_NE(editor.findChild<fw::SpeedButton*>("b_empresa"), nullptr);
    // The same object is required, not just some field: the new-company test below expects the
    // focus to start on DBEdit1.
    EXPECT_EQ(editor.FirstTabField, editor.DBEdit1);
}

// The lock shows in two ways. Code fields turn read-only, while buttons, check boxes, the combo
// and the memo are disabled. A test for a newly locked control has to ask for the property that
// fits its kind.
TEST_F(EditorShell, AlterationLocksTheStructuralSettings) {
    locate(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        EXPECT_EQ(editor.PageControl1->currentWidget(), editor.TabSheet2);
        EXPECT_TRUE(editor.DBEdit1->isReadOnly());
        EXPECT_TRUE(editor.findChild<ui::DBEdit*>("DBEdit12")->isReadOnly());
        EXPECT_FALSE(editor.findChild<QWidget*>("SpeedButton11")->isEnabled());
        EXPECT_FALSE(editor.findChild<QWidget*>("dbchk_ITENS_COMPRA_AUTOMATICO")->isEnabled());
        EXPECT_FALSE(editor.findChild<QWidget*>("cmbLayoutRelatorioAcerto")->isEnabled());
        EXPECT_TRUE(editor.findChild<ui::DBEdit*>("DBEdit10")->isReadOnly());
        EXPECT_FALSE(editor.findChild<QWidget*>("DBMemo2")->isEnabled());
        // The GTA flags belong to the states: their grid stays usable.
        EXPECT_TRUE(editor.findChild<QWidget*>("cxGrid1DBTableView1")->isEnabled());
        // The Funrural note pages are editable again; "Funrural" is not locked.
        EXPECT_TRUE(editor.findChild<QWidget*>("mmDadosFolha")->isEnabled());
        EXPECT_TRUE(editor.findChild<ui::DBEdit*>("edtTipoMovimentacao")->isReadOnly());
    });
}

// Repeats most of the controls of the alteration test with the opposite expectation, so a control
// locked for every kind of editing would pass there and fail here.
TEST_F(EditorShell, NewCompanyHasEverythingEditable) {
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        EXPECT_FALSE(editor.DBEdit1->isReadOnly());
        // Asks the editor for its own focus widget, not the application. Qt keeps that one per
        // window, so the check does not depend on the window being the active one.
        EXPECT_EQ(editor.focusWidget(), editor.DBEdit1);
        EXPECT_FALSE(editor.findChild<ui::DBEdit*>("DBEdit12")->isReadOnly());
        EXPECT_TRUE(editor.findChild<QWidget*>("SpeedButton11")->isEnabled());
        EXPECT_TRUE(editor.findChild<QWidget*>("dbchk_ITENS_COMPRA_AUTOMATICO")->isEnabled());
        EXPECT_TRUE(editor.findChild<QWidget*>("cmbLayoutRelatorioAcerto")->isEnabled());
        EXPECT_TRUE(editor.findChild<QWidget*>("DBMemo2")->isEnabled());
        EXPECT_TRUE(editor.findChild<QWidget*>("dbchk_ATIVA_VALIDACAO_PAGAMENTO_OC")->isEnabled());
    });
}

TEST_F(EditorShell, FaturamentoAlwaysLandsOnFunruralGeral) {
    TF_ParametrosCompraGadoDetalhe editor(&browse());
    auto* funrural = editor.findChild<QTabWidget*>("PgCFunrural");
    // Both inner tab controls are first moved away from the expected pages, the outer one to index
    // 5 ("TFSA") and the Funrural one to index 2. Otherwise the checks could pass without the page
    // change doing anything. The switch to TabSheet1 comes last because it is the step that must
    // bring both back.
    editor.PageControl3->setCurrentIndex(5);
    funrural->setCurrentIndex(2);
    editor.PageControl1->setCurrentWidget(editor.TabSheet1);
    EXPECT_EQ(editor.PageControl3->currentWidget()->objectName(), QStringLiteral("tsFunrural"));
    EXPECT_EQ(funrural->currentWidget()->objectName(), QStringLiteral("tsFunruralGeral"));
}

TEST_F(EditorShell, CaptionsFollowTheChartOfAccounts) {
    // One row for each value of the setting: 1 gives captions with "Conta Contábil", 0 gives
    // captions with "Empenho". The texts are compared whole, so the blank at the end of "Empenho
    // Compra " counts.
    const struct {
        int unified;
        const char* transfer;
        const char* purchase;
        const char* icms;
    } cases[] = {{1, "Conta Contábil", "Conta Contábil Compra", "C. Contábil Adiantamento ICMS"},
                 {0, "Empenho", "Empenho Compra ", "Empenho Adiantamento ICMS"}};
    for (const auto& c : cases) {
        // The setting is changed before the editor opens, and each round opens an editor of its
        // own. What is checked is the value found on opening, not a change made while the window
        // is up.
        exec("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = :v", {{"v", c.unified}});
        locate(1);
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            EXPECT_EQ(editor.plano_contas_unificado, c.unified);
            EXPECT_EQ(editor.findChild<QLabel*>("Label_DBEdit12")->text(), u8(c.transfer));
            EXPECT_EQ(editor.findChild<QLabel*>("Label_DBEdit10")->text(), u8(c.purchase));
            EXPECT_EQ(editor.findChild<QLabel*>("Label_DBEdit24")->text(), u8(c.icms));
        });
    }
}

TEST_F(EditorShell, HostConfigurationShowsTheReceivingOrderAndHistoryPanels) {
    // The first two rows switch both panels together; the third sets them apart. With ordem 1 and
    // no accounting row, Panel9 shows and the history panel stays hidden, so a missing parameter
    // counts the same as 0.
    const struct {
        int ordem;
        QVariant historico; // Null: no accounting parameter row
        bool panel9;
        bool history;
    } cases[] = {{1, 1, true, true}, {0, 0, false, false}, {1, QVariant(), true, false}};
    for (const auto& c : cases) {
        exec("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_ORDEM_RECEBIMENTO = :v", {{"v", c.ordem}});
        // The table is emptied in each round and filled again only when the case has a value, so a
        // row left by the round before cannot stand in for the missing one.
        exec("DELETE FROM KORVA_FIS.PARAMETRO_CONTABIL");
        if (!c.historico.isNull())
            exec("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) "
                 "VALUES ('p$_visualiza_historico_titulo_pagar', :v)",
                 {{"v", c.historico}});
        locate(1);
        withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
            // isHidden is used because isVisible is also false for a panel whose tab page is not
            // in front. isHidden tells whether the panel itself was hidden.
            EXPECT_EQ(!editor.findChild<QWidget*>("Panel9")->isHidden(), c.panel9);
            EXPECT_EQ(!editor.findChild<QWidget*>("panelHistorico")->isHidden(), c.history);
        });
        // The receiving order's columns keep their stored values either way.
        EXPECT_EQ(stored(1, "PECUARISTA_ORDEM_RECEBIMENTO").toInt(), 101);
    }
}

TEST_F(EditorShell, GtaFlagIsKeptWhenTheEditorIsCancelled) {
    const QString flag = "SELECT IMPRIME_GTA_NOTA FROM KORVA_MAT.ESTADO WHERE UF = 'SP'";
    // The flag must start at 0, or the 1 read at the end would prove nothing.
    ASSERT_EQ(scalar(flag).toInt(), 0);
    locate(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        auto* grid = editor.findChild<ui::DBGrid*>("cxGrid1DBTableView1");
        ASSERT_NE(grid, nullptr);
        db::Query* states = editor.query("Q_Imprime_GTA");
        // The counter moves with the cursor, so at the break it holds the position of SP, which
        // the grid model needs as its row number.
        int row = 0;
        for (states->first(); !states->eof(); states->next(), ++row)
            if (states->fieldByName("UF").asString() == "SP")
                break;
        states->recordCount();
        const QModelIndex cell = grid->model()->index(row, grid->columnOf("IMPRIME_GTA_NOTA"));
        // Sets the check state through the grid's model, as ticking the box would, and the test
        // makes no post of its own before leaving.
        ASSERT_TRUE(grid->model()->setData(cell, Qt::Checked, Qt::CheckStateRole));
        editor.B_Sair->click();
    });
    // Leaving through B_Sair gives up the company's row but not the tick: the flag belongs to the
    // state and is stored apart from that row.
    EXPECT_EQ(scalar(flag).toInt(), 1);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(EditorShell, FailedSaveStillStoresThePendingGtaFlags) {
    const QString flag = "SELECT IMPRIME_GTA_NOTA FROM KORVA_MAT.ESTADO WHERE UF = 'AC'";
    locate(4); // refused on save
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        db::Query* states = editor.query("Q_Imprime_GTA");
        states->first();
        // Makes sure that the first record is the state the flag query reads; with another order
        // the edit would land on a different row.
        ASSERT_EQ(states->fieldByName("UF").asString(), QStringLiteral("AC"));
        // The state's row is left in edit without a post, so the change is still pending when the
        // save is clicked.
        states->edit();
        states->fieldByName("IMPRIME_GTA_NOTA").setValue(1);
        editor.B_Grava->click();
        EXPECT_FALSE(messages.shown.isEmpty());
        EXPECT_TRUE(editor.isVisible());
    });
    EXPECT_EQ(scalar(flag).toInt(), 1);
}

TEST_F(EditorShell, ProductionLineFlagIsWrittenWhenItsRowIsPosted) {
    const QString flag =
        "SELECT PESAGEM_ITEM_RECEBIMENTO FROM KORVA_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = 2";
    ASSERT_EQ(scalar(flag).toInt(), 0);
    locate(1);
    withEditor(browse().B_Altera, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        db::Query* lines = editor.query("Q_LinhaProducao");
        ASSERT_EQ(lines->recordCount(), 2); // the company's lines only
        lines->moveTo(1);
        lines->edit();
        lines->fieldByName("PESAGEM_ITEM_RECEBIMENTO").setValue(1);
        lines->post();
        // Read while the editor is still open and before any click on save, so the post alone must
        // have written it.
        EXPECT_EQ(scalar(flag).toInt(), 1);
    });
}

TEST_F(EditorShell, NprTextStopsAtFiveHundredCharactersAndLayoutIsAOrB) {
    withEditor(browse().B_Novo, [&](TF_ParametrosCompraGadoDetalhe& editor) {
        // The page is brought to the front because a widget on a hidden page cannot take the focus
        // at once.
        editor.PageControl1->setCurrentWidget(editor.TabSheet2);
        auto* npr = editor.findChild<ui::DBRichEdit*>("DBRichEdit1");
        npr->setFocus();
        // The text is typed key by key to meet the limit as a user would: of the 510 characters
        // the last ten are dropped and 500 remain.
        QTest::keyClicks(npr, QString(510, QLatin1Char('x')));
        EXPECT_EQ(npr->toPlainText().size(), 500);
        auto* layout = editor.findChild<QComboBox*>("cmbLayoutRelatorioAcerto");
        // As the combo takes no free text and has two items, the layout can only be A or B; a new
        // record starts on A.
        EXPECT_FALSE(layout->isEditable());
        ASSERT_EQ(layout->count(), 2);
        EXPECT_EQ(layout->itemText(0), QStringLiteral("A"));
        EXPECT_EQ(layout->itemText(1), QStringLiteral("B"));
        EXPECT_EQ(layout->currentText(), QStringLiteral("A"));
    });
}
