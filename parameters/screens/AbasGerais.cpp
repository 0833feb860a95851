// The tabs "Geral", "Adiantamento" and "Observações Nota Entrada": purchasing switches, the
// accounts used for advances, and what the entry note prints. Every code field here comes from
// the lookup table; the production-line and GTA grids write to their own host tables as soon
// as a row is posted.
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/EditorUnit.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace parametros::editor {

namespace {

// Decodes the literals as UTF-8, because the captions hold accented letters such as "Observações";
// a Latin-1 conversion would split each accented letter into two wrong ones.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// One check box described as data. The column does double duty: it is the bound field and, through
// checkName, the source of the object name, so changing a column here also changes the name under
// which the box is looked up.
struct Check {
    const char* caption;
    const char* column;
};

// The flags of the tabs, by the group that holds them, from top to bottom.
const std::vector<Check> kRecebimentoChecks = {
    {"Inserir Automaticamente Ítens Comprados", "ITENS_COMPRA_AUTOMATICO"},
    {"Utiliza Folder Pesagem Gado no Recebimento", "PESAGEM_RECEBIMENTO"},
    {"Obrigatório Fechamento Recebimento Gado", "OBRIGATORIO_FECHAR_REC_GADO"},
    {"Ativar Controle de Currais (Não permitir mais de uma OC dentro do mesmo curral)",
     "VALIDA_OC_MESMO_CURRAL"},
};
// The order here is the order on screen. The plan step that enables ATIVA_VALIDACAO_PAGAMENTO_OC
// finds its box by the name made from this column, so the two places must change together.
const std::vector<Check> kPanelChecks = {
    {"Imprime valor do ICMS nos livros fiscais", "IMPRIME_IMPOSTO_LIVROS"},
    {"Utiliza aprovação de Ordens de Compra", "APROVACAO_ORDEM_COMPRA"},
    {"Ativa Alçada para Compra", "ATIVA_ALCADA_COMPRA"},
    {"Ativa validação e tratamento dos Dados de Pagamento", "ATIVA_VALIDACAO_PAGAMENTO_OC"},
};

// Gives build and plan the same object name for a flag: "PESAGEM_RECEBIMENTO" becomes
// "dbchk_PESAGEM_RECEBIMENTO".
QString checkName(const char* column) {
    return QStringLiteral("dbchk_") + u8(column);
}

// Creates the controls in build and registers in plan what has to happen to them later. The two
// halves meet through object names, not stored pointers, so a control renamed in one half is lost
// to the other.
class GeralUnit : public Unit {
public:
    // The data source is taken first because checks() and bound() hand it to the controls they
    // make. TabSheet2, TabSheet3 and TabSheet4 must already be set, which ShellUnit::build does.
    void build(TF_ParametrosCompraGadoDetalhe& e) override {
        ds_ = e.dataSource();
        buildGeral(e);
        buildAdiantamento(e);
        buildObservacoes(e);
    }

    // Nothing runs here; the actions are stored for their phases. They hold the editor by
    // reference, so it has to outlive the plan.
    void plan(TF_ParametrosCompraGadoDetalhe& e, Plan& plan) override {
        // Numbered before step 11, where the shell applies the alteration lock.
        plan.add(Phase::Show, 10, [&e] { showHistoryPanel(e); });
        // Panel9 is visible for the value 1 alone; a missing setting (null), 0 or 2 hides it.
        plan.add(Phase::Show, 15, [&e] {
            const QVariant ordem = ValorConfiguracao(QStringLiteral("UTILIZA_ORDEM_RECEBIMENTO"));
            e.control(QStringLiteral("Panel9"))
                ->setVisible(!ordem.isNull() && ordem.toDouble() == 1);
        });
        // Step 23 comes after the lock of step 11, which covers the whole of TabSheet2 in
        // alteration. With a lower number the lock would close this box again.
        plan.add(Phase::Show, 23,
                 [&e] { e.control(checkName("ATIVA_VALIDACAO_PAGAMENTO_OC"))->setEnabled(true); });
        // The GTA group sits on TabSheet4, one of the containers the lock closes, so it can be
        // reopened only once the lock is done; hence the AfterLock phase rather than a Show step.
        plan.add(Phase::AfterLock, 3, [&e] {
            // The GTA flags belong to the states, not to the company: always editable.
            if (e.alteracao())
                HabilitaControles(e.control(QStringLiteral("GroupBoxDadosGTA")), true);
        });
        // Set in both modes: the settlement layout can be chosen for a new company and is fixed
        // once the company exists. The combo box lies on TabSheet2, so this agrees with what the
        // lock does to that page.
        plan.add(Phase::AfterLock, 5, [&e] {
            e.control(QStringLiteral("cmbLayoutRelatorioAcerto"))->setEnabled(!e.alteracao());
        });
        // Both lists keep a change the database refused; the save writes it.
        plan.add(Phase::BeforeSave, 1, [&e] {
            // The query is dereferenced without a test, so Q_Imprime_GTA must exist on the editor
            // by the time of a save.
            parametros::writePendingChanges(*e.query(QStringLiteral("Q_Imprime_GTA")));
        });
        // Steps 1 and 3 leave step 2 to the shell, which writes the natures-of-operation list
        // there.
        plan.add(Phase::BeforeSave, 3, [&e] {
            parametros::writePendingChanges(*e.query(QStringLiteral("Q_LinhaProducao")));
        });
    }

private:
    // The box gets its vertical layout at once, so a later column() call on it finds that layout
    // and stacks the content in call order. Groups can be nested by passing one as the host of
    // another.
    QGroupBox* group(QWidget* host, const char* name, const char* caption) {
        auto* g = new QGroupBox(u8(caption), host);
        g->setObjectName(u8(name));
        new QVBoxLayout(g);
        column(host)->addWidget(g);
        return g;
    }
    // Returns the layout that new content is appended to. A host must have either no layout or a
    // vertical one: Qt does not install a second layout on a widget, so a page with a horizontal
    // layout, as TabSheet2 has, must not be passed here.
    static QVBoxLayout* column(QWidget* host) {
        if (auto* v = qobject_cast<QVBoxLayout*>(host->layout()))
            return v;
        // Passing the host to the constructor installs the layout, so the next call for the same
        // host takes the branch above.
        return new QVBoxLayout(host);
    }
    // Appends one bound box per entry below what the host already holds. It may be called several
    // times for one host, which lets other controls stand between two sets of flags.
    void checks(QWidget* host, const std::vector<Check>& list) {
        for (const Check& check : list) {
            auto* c = new ui::DBCheckBox(u8(check.caption), host);
            // The plan steps find a box again by this name.
            c->setObjectName(checkName(check.column));
            c->setDataSource(ds_);
            c->setDataField(u8(check.column));
            column(host)->addWidget(c);
        }
    }
    // Names and binds a control and returns it with its own type, so the caller can go on with
    // calls such as setItems or setMaxLength. It needs ds_ to be set.
    template <typename T> T* bound(T* control, const char* name, const char* column) {
        control->setObjectName(u8(name));
        control->setDataSource(ds_);
        control->setDataField(u8(column));
        return control;
    }
    // Puts each caption and control in a small form of its own, so the pair can be stacked among
    // check boxes in a vertical column. Adding the control to the form also gives it a parent,
    // which is why callers can create it without one.
    void labelled(QWidget* host, const char* caption, QWidget* control) {
        auto* row = new QWidget(host);
        auto* form = new QFormLayout(row);
        // Without this the form's default margins would indent the row against the check boxes
        // around it.
        form->setContentsMargins(0, 0, 0, 0);
        form->addRow(u8(caption), control);
        column(host)->addWidget(row);
    }

    // Fills the left column first, then points `tab` at the right one and carries on with the same
    // helpers.
    void buildGeral(TF_ParametrosCompraGadoDetalhe& e) {
        // Two columns, so the tab fits a screen: transfer and receiving on the left, the rest on
        // the right.
        auto* columns = new QHBoxLayout(e.TabSheet2);
        // Stands for the left column up to the point where it is reassigned to `right`.
        QWidget* tab = new QWidget(e.TabSheet2);
        tab->setObjectName(QStringLiteral("PanelGeralEsquerda"));
        QWidget* right = new QWidget(e.TabSheet2);
        right->setObjectName(QStringLiteral("PanelGeralDireita"));
        columns->addWidget(tab, 1);
        columns->addWidget(right, 1);
        group(tab, "GroupBoxTransferencia", " Transferência ");

        QGroupBox* recebimento = group(tab, "GroupBoxRecebimento", " Recebimento ");
        // Made empty but with a layout and a name, so that content can be placed in it and the
        // Show step 15 can hide it as a whole. Being added first, it stays above the weighing
        // group and the flags.
        auto* panel9 = new QWidget(recebimento);
        panel9->setObjectName(QStringLiteral("Panel9"));
        new QVBoxLayout(panel9);
        column(recebimento)->addWidget(panel9);
        // Nested in the receiving group, so it appears between Panel9 and the receiving flags.
        QGroupBox* pesagem =
            group(recebimento, "GroupBoxPesagemAnimais", "Efetuar Pesagem de Animais");
        auto* linhas = new ui::GridPanel(pesagem);
        linhas->setObjectName(QStringLiteral("cxGradeLinha"));
        linhas->grid()->setObjectName(QStringLiteral("cxDBLinhaProducao"));
        ui::GridColumn pesar(QStringLiteral("PESAGEM_ITEM_RECEBIMENTO"),
                             QStringLiteral("Pesar Recebimento"), 120, ui::CellKind::CheckBox);
        // A tick is posted as soon as it is made, without waiting for the user to move to another
        // row. A change that the database refuses stays in the list for the BeforeSave step 3.
        pesar.postAtOnce = true;
        ui::GridColumn codigo(QStringLiteral("ID_LINHA_PRODUCAO"), QStringLiteral("Código"), 70);
        // Code and description only identify the line; the tick is the one cell of this grid that
        // can be changed.
        codigo.readOnly = true;
        ui::GridColumn descricao(QStringLiteral("DESCRICAO"), QStringLiteral("Linha de Produção"),
                                 260);
        descricao.readOnly = true;
        linhas->grid()->setColumns({codigo, descricao, pesar});
        // The grid shows rows once Q_LinhaProducao is open, which the shell's Show step 5 sees to.
        linhas->grid()->setDataSource(e.querySource(QStringLiteral("Q_LinhaProducao")));
        linhas->setMinimumHeight(110);
        column(pesagem)->addWidget(linhas);
        checks(recebimento, kRecebimentoChecks);

        // Takes up the spare height so the groups stay at the top. It has to follow the last group
        // of the column, since the helpers append.
        column(tab)->addStretch(1);
        // From here on the same variable means the right column; a block moved across this line
        // changes sides.
        tab = right;
        auto* panel = new QWidget(tab);
        panel->setObjectName(QStringLiteral("PanelGeral"));
        column(tab)->addWidget(panel);
        labelled(panel, "Dias Limite de Abate",
                 bound(new ui::DBEdit, "DBEdit21", "DIAS_LIMITE_ABATE"));
        labelled(panel, "Função", bound(new ui::DBEdit, "DBEdit33", "FUNCAO"));
        checks(panel, kPanelChecks);

        QGroupBox* acerto = group(tab, "GroupBoxAcerto", "Acerto");
        checks(acerto,
               {{"Imprime frete, comissão e despesas com GTA", "IMPR_FRETE_COMISS_DESPESA_GTA"}});
        auto* layout = bound(new ui::DBComboBox, "cmbLayoutRelatorioAcerto", "LAYOUT_ACERTO");
        // Keeps the user from typing, so the choice is limited to the two items set next.
        layout->setEditable(false);
        layout->setItems({QStringLiteral("A"), QStringLiteral("B")});
        labelled(acerto, "Layout Relatório Acerto", layout);

        QGroupBox* npr = group(tab, "GroupBoxNPR", " Impressão NPR ");
        // The chosen model must reach MODELO_NPR the moment it is clicked, not when the group
        // is left: a radio group writes its field on every click, which is all this needs. Its
        // post-at-once option is left off on purpose: it would post the whole parameters row,
        // running the save's checks and writes outside the editor's save.
        auto* modelo = bound(new ui::DBRadioGroup(npr), "RadioGroupModeloNPR", "MODELO_NPR");
        // Captions and stored values pair up by position: choosing "Modelo com Contrato", the
        // second caption, stores "1". Reordering one list alone would swap the meaning of saved
        // rows.
        modelo->setItems(
            {QStringLiteral("Modelo sem Contrato"), QStringLiteral("Modelo com Contrato")},
            {QStringLiteral("0"), QStringLiteral("1")});
        column(npr)->addWidget(modelo);
        auto* observacoes = bound(new ui::DBRichEdit, "DBRichEdit1", "OBSERVACAO_NPR");
        // Limits the note to 500 characters while it is typed, before any save is tried.
        observacoes->setMaxLength(500);
        observacoes->setMaximumHeight(70);
        labelled(npr, "Observações da NPR", observacoes);

        QGroupBox* sif = group(tab, "GroupBoxSIF", " Impressão SIF ");
        auto* formulario = bound(new ui::DBRadioGroup(sif), "RadioGroupFormularioSIF",
                                 "TIPO_FORMULARIO_RELATORIO_SIF");
        // The same pairing by position: "Formulário Pré-Impresso" stores "P" and "Formulário em
        // Branco" stores "B".
        formulario->setItems(
            {QStringLiteral("Formulário Pré-Impresso"), QStringLiteral("Formulário em Branco")},
            {QStringLiteral("P"), QStringLiteral("B")});
        column(sif)->addWidget(formulario);

        QGroupBox* balancao = group(tab, "GroupBoxPesagemBalancao", "Pesagem Balanção");
        checks(balancao, {{"Obrigatório informar a Entrada do Veículo no Balanção",
                           "OBRIGATORIO_ENTRADA_VEICULO"}});
        column(tab)->addStretch(1);
    }

    // Makes two named, empty panels with layouts and binds no column. They are containers to be
    // found by name, and panelHistorico is shown or hidden as one piece by showHistoryPanel.
    void buildAdiantamento(TF_ParametrosCompraGadoDetalhe& e) {
        QWidget* tab = e.TabSheet3;
        auto* contas = new QWidget(tab);
        contas->setObjectName(QStringLiteral("PanelAdiantamento"));
        new QVBoxLayout(contas);
        column(tab)->addWidget(contas);
        auto* historico = new QWidget(tab);
        // The lookup in showHistoryPanel uses this exact spelling, with a small first letter.
        historico->setObjectName(QStringLiteral("panelHistorico"));
        new QVBoxLayout(historico);
        column(tab)->addWidget(historico);
        column(tab)->addStretch(1);
    }

    // The controls of the DANFE group appear in call order, so the order of the statements is the
    // layout.
    void buildObservacoes(TF_ParametrosCompraGadoDetalhe& e) {
        QWidget* tab = e.TabSheet4;
        QGroupBox* danfe = group(tab, "GroupBoxDadosAdicionaisDANFE", "Dados Adicionais DANFE");
        column(danfe)->addWidget(bound(new ui::DBMemo(danfe), "DBMemo2", "OBSERVACAO_ADICIONAL"));
        // The flags of this group are added in two calls so that the description of the amount to
        // pay stands between them.
        checks(danfe, {{"Imprime Total dos Tributos nas Informações Complementares da Nota",
                        "IMPRIME_TOT_TRIBUTO_INF_NOTA"}});
        labelled(danfe, "Descrição Valor a Pagar ",
                 bound(new ui::DBEdit, "DBEditDescricaoValorPagar", "DESCRICAO_VALOR_PAGAR_NFE"));
        checks(danfe, {{"Imprime Valor das NFP´s no DANFE", "IMPRIME_VALOR_NFP_NFE"}});

        QGroupBox* gta = group(tab, "GroupBoxDadosGTA", "Dados GTA");
        auto* grid = new ui::GridPanel(gta);
        grid->setObjectName(QStringLiteral("cxGrid1"));
        grid->grid()->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
        ui::GridColumn uf(QStringLiteral("UF"), QStringLiteral("UF"), 50);
        uf.readOnly = true;
        ui::GridColumn nome(QStringLiteral("NOME"), QStringLiteral("Descrição"), 260);
        nome.readOnly = true;
        ui::GridColumn imprimir(QStringLiteral("IMPRIME_GTA_NOTA"), QStringLiteral("Imprimir"), 80,
                                ui::CellKind::CheckBox);
        // As in the production-line grid, each tick is posted at once, and BeforeSave step 1
        // writes whatever was refused.
        imprimir.postAtOnce = true;
        grid->grid()->setColumns({uf, nome, imprimir});
        grid->grid()->setDataSource(e.querySource(QStringLiteral("Q_Imprime_GTA")));
        column(gta)->addWidget(grid);
    }

    // Decides from the first field of the first row. An empty result, a null or a number other
    // than 1 hides the panel, so history has to be switched on explicitly.
    static void showHistoryPanel(TF_ParametrosCompraGadoDetalhe& e) {
        db::Query q;
        q.setSql(visualizaHistoricoSql());
        q.open();
        // The order of the tests matters: the field is read only after the result is known to have
        // a row, and converted only after it is known not to be null.
        const bool visible = !q.isEmpty() && !q.field(0).isNull() && q.field(0).asFloat() == 1;
        e.control(QStringLiteral("panelHistorico"))->setVisible(visible);
    }

    // Borrowed from the editor and not deleted here; null until build has run.
    db::DataSource* ds_ = nullptr;
};

} // namespace

// The entry point listed in editorUnits; the class itself stays private to this unit.
std::unique_ptr<Unit> makeGeralUnit() {
    return std::make_unique<GeralUnit>();
}

} // namespace parametros::editor
