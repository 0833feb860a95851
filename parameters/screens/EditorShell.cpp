// The shell of the parameters editor: the header, the tab pages of every tab group, the queries
// the show handler reopens, the captions that follow the chart of accounts and the alteration
// lock over the structural settings.
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/EditorUnit.h"
#include "parameters/screens/ParametrosCompraGado.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace parametros::editor {

// ---- the plan ---------------------------------------------------------------------------------

void Plan::add(Phase phase, int step, std::function<void()> action) {
    // Actions with the same phase and step are kept in the order they were added, so several units
    // can share a step number.
    steps_[{phase, step}].push_back(std::move(action));
}

// Runs the actions of one phase and passes over the others. It can be called from inside an
// action, as lock() does to run AfterLock in the middle of Show. An action must not add to the
// plan while it runs, since that could move the list being walked; an exception leaves the
// remaining actions undone.
void Plan::run(Phase phase) const {
    for (const auto& [key, actions] : steps_)
        if (key.first == phase)
            for (const auto& action : actions)
                action();
}

// Counts actions, not steps: two actions at step 3 and one at step 5 give 3.
int Plan::count(Phase phase) const {
    int n = 0;
    for (const auto& [key, actions] : steps_)
        if (key.first == phase)
            n += int(actions.size());
    return n;
}

// The shell unit comes first because the others place their controls on its pages;
// GeralUnit::build, for one, starts from TabSheet2.
std::vector<UnitFactory> editorUnits() {
    return {&makeShellUnit,
            &makeGeralUnit,
            &makeAbateUnit,
            &makeGrupoIcmsUnit,
            &makeContribuicoesUnit,
            &makeTfsaUnit,
            &makeFaturamentoNaturezaUnit,
            &makeFaturamentoRessarcimentoUnit};
}

namespace {

// The tab captions hold accented Portuguese text stored as UTF-8.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// ---- the layout as data ---------------------------------------------------------------------

struct Page {
    // Becomes the object name of the page, by which later layout items, the lock and the other
    // units find it.
    const char* name;
    const char* caption;
};

// A container placed on a host, below what the host already holds.
struct Item {
    // Decides which of the fields below count: the caption is used for a Group and the pages for
    // Tabs, while a Panel needs just its name and host.
    enum Kind { Tabs, Panel, Group } kind;
    const char* name;
    const char* host;
    const char* caption = "";
    std::vector<Page> pages = {};
};

// Order is essential in two ways. A container has to come after the one it sits on, because the
// host is looked up by name while the list is being worked through. Items with the same host are
// stacked in list order: on Panel4 the group of summary modes stands above pnlTopGeral.
const std::vector<Item>& layoutItems() {
    static const std::vector<Item> items = {
        {Item::Panel, "Panel1", "ClientArea"},
        {Item::Tabs,
         "PageControl1",
         "ClientArea",
         "",
         {{"TabSheet2", "Geral"},
          {"TabSheet1", "Faturamento"},
          {"Pesagem", "Abate"},
          {"TabSheet3", "Adiantamento"},
          {"TabSheet4", "Observações Nota Entrada"}}},

        // "Faturamento": the common panel above the billing tabs.
        {Item::Panel, "Panel3", "TabSheet1"},
        {Item::Tabs,
         "PageControl3",
         "TabSheet1",
         "",
         {{"tsFunrural", "Funrural"},
          {"tsFundepec", "Fundepec"},
          {"tsFundeinfra", "Fundeinfra"},
          {"tsTituloPagar", "Título a Pagar"},
          {"tsNaturezaOperacao", "Natureza da Operação / Categoria"},
          {"tsTFSA", "TFSA"},
          {"tsDespesasAcessorias", "Despesas Acessórias (ICMS Origem)"},
          {"tsAnimaisMortos", "Animais Mortos"},
          {"tsBonificacao", "Bonificação"},
          {"tsFechamentoFrete", "Fechamento Frete"},
          {"tsFundesa", "Fundesa"},
          {"tsRessarcimento", "Ressarcimento"},
          {"tsNFeEstorno", "NF-e de Estorno"}}},
        {Item::Tabs,
         "PgCFunrural",
         "tsFunrural",
         "",
         {{"tsFunruralGeral", "Geral"},
          {"tsDadosAdicionaisDanfe", "Dados Adicionais Danfe"},
          {"tsComposicaoAliquota", "Composição Alíquota"}}},
        {Item::Tabs,
         "PgCDadosAdicionaisDanfe",
         "tsDadosAdicionaisDanfe",
         "",
         {{"tsFolhaPagamento", "Contribuição incidente pela Folha Pagamento"},
          {"tsReceitaComercializacao", "Contribuição incidente pela Receita Comercialização"}}},
        {Item::Tabs,
         "PgCIsencoesFundeinfra",
         "tsFundeinfra",
         "",
         {{"tsIsencaoCategoria", " Categoria Entrada "}, {"tsIsencaoFornecedor", " Fornecedor "}}},
        {Item::Tabs,
         "PgCNaturezaOperacao",
         "tsNaturezaOperacao",
         "",
         {{"tsFaturamentoEntrada", "Faturamento Entrada"},
          {"tsDevolucao", "Devolução"},
          {"tsOutrasOperacoes", "Outras Operações"}}},
        {Item::Tabs,
         "PgCFaturamentoEntrada",
         "tsFaturamentoEntrada",
         "",
         {{"tsCategoria", "Categoria"},
          {"tsNaturezaOperacaoEntrada", "Natureza Operação"},
          {"tsComplemento", "Complemento"}}},

        // "Abate".
        {Item::Tabs,
         "PageControl2",
         "Pesagem",
         "",
         {{"tsAbateGeral", "Geral"},
          {"tbEscala", "Escala"},
          {"tbRastreabilidade", "Rastreabilidade"},
          {"tsEstoque", "Estoque"},
          {"tsBoletimAbate", "Boletim de Abate"}}},
        {Item::Panel, "Panel4", "tsAbateGeral"},
        {Item::Group, "GroupBoxModoResumos", "Panel4", "Modo de Exibir Resumos da Pesagem Abate"},
        {Item::Panel, "pnlTopGeral", "Panel4"},
        {Item::Tabs,
         "pgctrlPesagem",
         "tsAbateGeral",
         "",
         {{"tsTaraPesagem", "Tara Pesagem"},
          {"tsPermissaoAlteracaoPesagem", "Permissão Alteração Pesagem"},
          {"tsRemocaoCupim", "Remoção Cupim"}}},
        {Item::Tabs,
         "PgCEscala",
         "tbEscala",
         "",
         {{"tsImpressao", "Impressão"}, {"tsLoteAbate", "Lote Abate"}}},
        {Item::Tabs,
         "PgCRastreabilidade",
         "tbRastreabilidade",
         "",
         {{"tsDadosGerais", "Dados Gerais"},
          {"TabSheet10", "Ponto de Controle"},
          {"tsHabilitacao", "Habilitação"},
          {"tsImportacaoDIA", "Importação D.I.A. (Sumário)"}}},
        {Item::Tabs,
         "PgCPontoControle",
         "TabSheet10",
         "",
         {{"tsPontoControle1", "Ponto Controle #1"},
          {"tsClassificacaoFinal", "Classificação Final"}}},
        {Item::Panel, "pnlGeraCracha", "TabSheet10"},
        {Item::Group, "GroupBoxTiposMovimentacao", "tsEstoque", "Tipos de Movimentação"},
        {Item::Group, "GroupBoxReclassificacao", "tsEstoque",
         "Reclassificação Matéria Prima do Abate"},
    };
    return items;
}

// Finds or creates the vertical layout of a host, so repeated additions stack downwards. The host
// must not carry a layout of another kind.
QVBoxLayout* columnOf(QWidget* host) {
    if (auto* v = qobject_cast<QVBoxLayout*>(host->layout()))
        return v;
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(4, 4, 4, 4);
    return v;
}

// Each turn finds its host among the widgets made so far. For example, "PgCFunrural" is placed on
// "tsFunrural", a page that exists because "PageControl3" was built a few items earlier, and that
// one in turn needed "TabSheet1" from "PageControl1".
void buildLayout(TF_ParametrosCompraGadoDetalhe& editor) {
    for (const Item& item : layoutItems()) {
        QWidget* host = editor.control(u8(item.host));
        // An item whose host cannot be found is passed over without a message, and everything
        // placed on that item is passed over with it.
        if (!host)
            continue;
        QWidget* created = nullptr;
        // Tab groups get stretch 1 and take the spare height; panels and group boxes keep 0, so
        // they stay as high as their content needs.
        int stretch = 0;
        switch (item.kind) {
        case Item::Panel:
            created = new QWidget(host);
            break;
        case Item::Group:
            created = new QGroupBox(u8(item.caption), host);
            break;
        case Item::Tabs: {
            auto* tabs = new QTabWidget(host);
            for (const Page& p : item.pages) {
                auto* page = new QWidget(tabs);
                // Named here because the next items may already use this page as their host.
                page->setObjectName(u8(p.name));
                tabs->addTab(page, u8(p.caption));
            }
            created = tabs;
            stretch = 1;
            break;
        }
        }
        // The name has to be set before the next turn, which may look this widget up.
        created->setObjectName(u8(item.name));
        columnOf(host)->addWidget(created, stretch);
    }
}

// ---- what the show handler reopens ---------------------------------------------------------

struct Reopen {
    // The step in the Show phase; the queries of one entry are reopened together, in the order
    // listed.
    int step;
    std::vector<const char*> queries;
};

// The list is static because the plan's actions keep references to its entries and run long after
// plan() has returned; a local list would leave them dangling.
const std::vector<Reopen>& reopenedQueries() {
    static const std::vector<Reopen> list = {
        {3,
         {"Q_Paramentros_Natureza_Operacao", "Q_TFSA", "Q_Fundesa", "Q_Fundeinfra_Categoria",
          "Q_Fundeinfra_Fornecedor", "Q_ParametrosSumario", "Q_PesquisaTipo"}},
        {5, {"Q_CategoriaPesagem", "Q_boletimAbate", "Q_Imprime_GTA", "Q_LinhaProducao"}},
        {12, {"qryQuandoImprimir"}},
        {14, {"Q_TipoLote", "Q_FormaEscala"}},
        {20, {"qryUsuario", "qryTaraGrupoEspecie", "Q_PontoDesclassificacao", "Q_Produto"}},
        {21, {"Q_UsuarioValorAdicionalFrete"}},
    };
    return list;
}

// ---- the captions that follow the chart of accounts -------------------------------------------

struct LabelSwitch {
    // Object name of the label, in the "Label_" + field form that buildCodeField gives, so
    // "Label_DBEdit9" is the caption beside the edit "DBEdit9".
    const char* label;
    const char* commitment; // the caption of the commitment plan
    const char* account;    // the caption of the unified chart of accounts
};

// Both captions are kept for each label, so the text can be switched in either direction every
// time the editor is shown.
const LabelSwitch kLabelSwitches[] = {
    {"Label_DBEdit9", "Empenho FUNRURAL", "C. Contábil FUNRURAL"},
    {"Label_DBEdit12", "Empenho", "Conta Contábil"},
    {"Label_DBEdit10", "Empenho Compra ", "Conta Contábil Compra"},
    {"Label_DBEdit24", "Empenho Adiantamento ICMS", "C. Contábil Adiantamento ICMS"},
};

// ---- the alteration lock ----------------------------------------------------------------------

// Containers made read-only when an existing company is altered and editable for a new one.
const char* const kLockedContainers[] = {
    "Panel1",        "TabSheet2",         "TabSheet3",          "TabSheet4",
    "tbEscala",      "tbRastreabilidade", "tsEstoque",          "pnlTopGeral",
    "Panel3",        "tsTituloPagar",     "tsNaturezaOperacao", "tsDespesasAcessorias",
    "tsBonificacao",
};
// Made editable for a new company only.
const char* const kUnlockedOnInsert[] = {"tsFunrural", "tsBonificacao"};
// Made editable again after the lock, in alteration.
const char* const kEditableInAlteration[] = {"tsFolhaPagamento", "tsReceitaComercializacao",
                                             "tsImportacaoDIA"};

// Creates the containers that the other units fill, then drives the common part of showing, saving
// and closing through the plan. Its lock is the point where the AfterLock steps of all units are
// run.
class ShellUnit : public Unit {
public:
    // The layout comes first, since everything after it looks up what it created. The pointers
    // stored in the editor are what other units use to reach the pages, so they must be set before
    // those units build.
    void build(TF_ParametrosCompraGadoDetalhe& e) override {
        buildLayout(e);
        e.Panel1 = e.control(QStringLiteral("Panel1"));
        e.PageControl1 = e.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        e.PageControl2 = e.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        e.PageControl3 = e.findChild<QTabWidget*>(QStringLiteral("PageControl3"));
        e.TabSheet1 = e.control(QStringLiteral("TabSheet1"));
        e.TabSheet2 = e.control(QStringLiteral("TabSheet2"));
        e.TabSheet3 = e.control(QStringLiteral("TabSheet3"));
        e.TabSheet4 = e.control(QStringLiteral("TabSheet4"));
        e.Pesagem = e.control(QStringLiteral("Pesagem"));
        e.Panel3 = e.control(QStringLiteral("Panel3"));
        // Connected after the pages are in place: QTabWidget also reports a change when its first
        // page is added, and the handler would then run on a half-built editor.
        QObject::connect(e.PageControl1, &QTabWidget::currentChanged, &e,
                         [&e] { e.PageControl1Change(); });
        buildNotes(e);
        buildReservedLots(e);
    }

    void plan(TF_ParametrosCompraGadoDetalhe& e, Plan& plan) override {
        // Takes the entries by reference, which is sound because the list is static. Each entry
        // becomes one action, so its queries are reopened one after another at the same step.
        for (const Reopen& r : reopenedQueries())
            plan.add(Phase::Show, r.step, [&e, &r] {
                for (const char* name : r.queries)
                    e.reabreQuery(u8(name));
            });
        // Runs between the first group of queries at step 3 and the next one at step 5.
        plan.add(Phase::Show, 4, [&e] { showFirstPages(e); });
        plan.add(Phase::Show, 7, [&e] { switchLabels(e); });
        // The plan is captured by reference because the lock runs its AfterLock phase; it has to
        // live as long as the actions it stores. Step 11 also fixes the place of other Show steps:
        // a control that must end up enabled in spite of the lock needs a higher number.
        plan.add(Phase::Show, 11, [&e, &plan] { lock(e, plan); });
        // The browse screen may not exist when the editor is used on its own, hence the test.
        plan.add(Phase::Show, 19, [&e] {
            if (F_ParametrosCompraGado)
                F_ParametrosCompraGado->HabilitaDesabilitaCheckLote();
        });
        // Step 0 puts the general exceptions ahead of the finer ones that units add at higher
        // steps, such as the GTA group at step 3. For a new company there is nothing to reopen, so
        // the step does nothing.
        plan.add(Phase::AfterLock, 0, [&e] {
            if (e.alteracao())
                for (const char* name : kEditableInAlteration)
                    HabilitaControles(e.control(u8(name)), true);
        });
        // The natures-of-operation grid's pending row, on closing; on saving also a change the
        // database refused before, which the list kept for this save.
        auto postNatures = [&e] {
            // Posts only a row that is being edited or inserted; with no such query, or with the
            // list merely browsing, closing changes nothing.
            db::Query* q = e.query(QStringLiteral("Q_Paramentros_Natureza_Operacao"));
            if (q &&
                (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert))
                q->post();
        };
        // Uses writePendingChanges instead of a plain post because a refused change may be waiting
        // even when no row is in edit. It runs between the two lists that GeralUnit writes at
        // steps 1 and 3.
        plan.add(Phase::BeforeSave, 2, [&e] {
            if (db::Query* q = e.query(QStringLiteral("Q_Paramentros_Natureza_Operacao")))
                parametros::writePendingChanges(*q);
        });
        // The action still reads the editor and its query, so both must exist when the AfterClose
        // phase runs.
        plan.add(Phase::AfterClose, 1, postNatures);
    }

private:
    // The two Funrural note texts live on their own pages; the save writes them with the row.
    static void buildNotes(TF_ParametrosCompraGadoDetalhe& e) {
        // Ties each page to its memo and column. The pages are taken as present, so both names
        // must match entries of the "PgCDadosAdicionaisDanfe" group in the layout list.
        const struct {
            const char* page;
            const char* memo;
            const char* column;
        } notes[] = {{"tsFolhaPagamento", "mmDadosFolha", "OBSERVACAO_FUNRURAL_FOLHA"},
                     {"tsReceitaComercializacao", "mmDadosReceita", "OBSERVACAO_FUNRURAL_RECEITA"}};
        for (const auto& n : notes) {
            QWidget* page = e.control(u8(n.page));
            auto* memo = new ui::DBMemo(page);
            memo->setObjectName(u8(n.memo));
            memo->setDataSource(e.dataSource());
            memo->setDataField(u8(n.column));
            columnOf(page)->addWidget(memo);
        }
    }

    // The reserved-lots check box, whose visibility the browse screen decides.
    static void buildReservedLots(TF_ParametrosCompraGadoDetalhe& e) {
        QWidget* page = e.control(QStringLiteral("tsLoteAbate"));
        auto* check =
            new ui::DBCheckBox(QStringLiteral("Lotes de Abate reservados por Pecuarista"), page);
        // Found by name from outside this unit, as no pointer to the box is kept.
        check->setObjectName(QStringLiteral("dbcbLoteAbateReservaPecuarista"));
        check->setDataSource(e.dataSource());
        check->setDataField(QStringLiteral("LOTE_ABATE_RESERVA_PECUARISTA"));
        // Hidden from the start, before the browse screen is consulted at Show step 19.
        check->setVisible(false);
        columnOf(page)->addWidget(check);
    }

    // Puts three tab groups on their opening page each time the editor is shown, so it does not
    // come up where the user last left it. Selecting "TabSheet2" from another page also triggers
    // PageControl1Change.
    static void showFirstPages(TF_ParametrosCompraGadoDetalhe& e) {
        const struct {
            const char* tabs;
            const char* page;
        } first[] = {{"PageControl1", "TabSheet2"},
                     {"PageControl3", "tsFunrural"},
                     {"PgCNaturezaOperacao", "tsFaturamentoEntrada"}};
        for (const auto& f : first) {
            auto* tabs = e.findChild<QTabWidget*>(u8(f.tabs));
            QWidget* page = e.control(u8(f.page));
            // setCurrentWidget works only with a page of that same tab group, so each pair must
            // match the layout list.
            if (tabs && page)
                tabs->setCurrentWidget(page);
        }
    }

    // Stores the setting in the editor and picks the captions from it. With 1, "Label_DBEdit12"
    // reads "Conta Contábil"; with 0, another number or no setting at all it reads "Empenho".
    static void switchLabels(TF_ParametrosCompraGadoDetalhe& e) {
        const QVariant value = ValorConfiguracao(QStringLiteral("plano_contas_unificado"));
        e.plano_contas_unificado = value.isNull() ? 0 : value.toInt();
        const bool unified = e.plano_contas_unificado == 1;
        // A label that was not built is skipped, so this table may name fields that a page does
        // not create.
        for (const LabelSwitch& s : kLabelSwitches)
            if (auto* label = e.findChild<QLabel*>(u8(s.label)))
                label->setText(u8(unified ? s.account : s.commitment));
    }

    // In alteration the listed containers are closed, for a new company they are opened. The lock
    // works on whole containers, and the exceptions inside them are left to the AfterLock steps.
    static void lock(TF_ParametrosCompraGadoDetalhe& e, const Plan& plan) {
        const bool editable = !e.alteracao();
        for (const char* name : kLockedContainers)
            HabilitaControles(e.control(u8(name)), editable);
        // "tsFunrural" is not among the locked containers: it is opened here for a new company,
        // and in alteration this method leaves it as it is.
        if (editable)
            for (const char* name : kUnlockedOnInsert)
                HabilitaControles(e.control(u8(name)), true);
        // Runs for a new company too, so each AfterLock step has to test alteracao() itself when
        // it concerns one mode. It must stay last, or the loops above would undo what the steps
        // set.
        plan.run(Phase::AfterLock);
    }
};

} // namespace

// Listed first in editorUnits; callers see just the Unit interface.
std::unique_ptr<Unit> makeShellUnit() {
    return std::make_unique<ShellUnit>();
}

} // namespace parametros::editor
