/*
 * Edits one fiscal benefit row: its window is laid out by code, bound to the benefit list's
 * current row, and fills in descriptions and internal keys as fields are left. The layout tags
 * controls with a column name, the constructor binds the tagged ones, and only then are the
 * handlers connected. A search button stores the chosen code and runs the same exit handler as
 * typing would, so both ways share one lookup. A failed lookup warns, clears the dependent columns
 * and aborts. The kind decides which panels show, and the retention flag and the account decide
 * which retention fields can be edited.
 */
#include "icms/beneficio/GrupoIcmsItemBeneficioFiscal.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/GrupoIcmsSql.h"
#include "icms/beneficio/BeneficioFiscalSql.h"
#include "icms/beneficio/BeneficioValidacao.h"
#include "icms/beneficio/ObservacoesAnteriores.h"
#include "icms/item/GrupoIcmsItem.h"
#include "icms/item/RegimeControls.h"
#include "module/Conversions.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using icms::beneficio::kCreditoPresumido;
using icms::beneficio::kResolucao;

// One search button: its field, the statement, the column returned and where it goes.
struct TF_Grupo_Icms_Item_BeneficioFiscal::Pesquisa {
    fw::SpeedButton* button;
    ui::DBEdit* field;
    // Called at each click, not when the table is built, since some statements depend on the
    // current company or on the account in the row.
    std::function<QString()> sql;
    int resultField;
    const char* column;
    // Run after the chosen code is stored, to look up its description and apply the field's
    // checks.
    void (TF_Grupo_Icms_Item_BeneficioFiscal::*exit)();
};

namespace {

using icms::item::isNull;
using icms::item::pinta;
using icms::item::u8;

// Text made only of blanks counts as empty, like Null, so a field overtyped with spaces clears its
// description instead of failing a lookup. A zero is not empty.
bool vazio(const QVariant& v) {
    return isNull(v) || korva::variantToText(v).trimmed().isEmpty();
}

// Returns Null when nothing was chosen, which callers test before touching the row. A dialog made
// here is not assigned to F_PesquisaGlobal5 in this function: the last line relies on its
// constructor having done so.
QVariant procura(const QString& sql, int resultField) {
    if (!F_PesquisaGlobal5) {
        // The library creates the dialog at start-up; a window used on its own makes one.
        auto* dialog = new TF_PesquisaGlobal5(nullptr);
        // The dialog has no parent to free it, so it is tied to the end of the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return F_PesquisaGlobal5->Open(sql, resultField, 2, 3, pgWordSearch, QString());
}

// Opens a statement that has a single parameter. The caller owns the query and must keep it while
// it reads the fields; no match gives an empty query, not a null pointer.
std::unique_ptr<db::Query> abre(const QStringList& sql, const char* param, db::FieldKind kind,
                                const QVariant& value) {
    auto q = std::make_unique<db::Query>();
    q->setSql(sql);
    q->paramByName(QString::fromLatin1(param)).setValue(kind, value);
    q->open();
    return q;
}

// Turns a typed code into a numeric parameter: "12" gives 12, blanks give Null, and text that is
// not a number gives 0, so that it goes through the normal lookup instead of raising a conversion
// error.
QVariant numero(const QVariant& v) {
    return vazio(v) ? QVariant() : QVariant(korva::textToFloatDef(korva::variantToText(v), 0));
}

} // namespace

TF_Grupo_Icms_Item_BeneficioFiscal::TF_Grupo_Icms_Item_BeneficioFiscal(TF_Grupo_Icms_Item& item,
                                                                       db::DataSource* benefits)
    : TF_DetailGrid2(&item), item_(item) {
    // The benefit tab finds this window under the item editor by this name when a row is about to
    // be posted.
    setObjectName(QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal"));
    setWindowTitle(u8("Detalhes Benefício Fiscal"));
    Qr_TipoBeneficio = new db::Query(this, QStringLiteral("Qr_TipoBeneficio"));
    Qr_TipoBeneficio->setSql(icms::beneficio::sql::tipos());
    DS_TipoBeneficio = new db::DataSource(this, QStringLiteral("DS_TipoBeneficio"));
    DS_TipoBeneficio->setDataSet(Qr_TipoBeneficio);
    buildLayout();
    // Binds the controls that the layout tagged with a column name, so it must run after
    // buildLayout(). A control of a class not listed here is skipped even if it is tagged; a new
    // kind of control needs its own branch.
    const auto bind = [benefits](QWidget* root) {
        for (auto* c : root->findChildren<QWidget*>())
            if (const QString link = c->property("beneficioColumn").toString(); !link.isEmpty()) {
                if (auto* e = qobject_cast<ui::DBEdit*>(c)) {
                    e->setDataSource(benefits);
                    e->setDataField(link);
                } else if (auto* t = qobject_cast<ui::DBText*>(c)) {
                    t->setDataSource(benefits);
                    t->setDataField(link);
                } else if (auto* m = qobject_cast<ui::DBMemo*>(c)) {
                    m->setDataSource(benefits);
                    m->setDataField(link);
                } else if (auto* b = qobject_cast<ui::DBCheckBox*>(c)) {
                    b->setDataSource(benefits);
                    b->setDataField(link);
                }
            }
    };
    bind(ClientArea);
    // The combo carries no column tag, so it is bound by hand.
    DBLookupComboBox1->setDataSource(benefits);
    DBLookupComboBox1->setDataField(QStringLiteral("BENEFICIO_FISCAL"));
    // Connected after the binding, so signals raised while the controls take their first values do
    // not reach the handlers.
    connectHandlers();
    FirstTabField = DBLookupComboBox1;
    resize(640, kAlturaCompleta);
}

// ---- layout ----------------------------------------------------------------------------------

void TF_Grupo_Icms_Item_BeneficioFiscal::buildLayout() {
    auto* outer = new QVBoxLayout(ClientArea);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(2);
    const auto panel = [&](const char* name, const char* title) {
        auto* box = new QGroupBox(u8(title), ClientArea);
        box->setObjectName(QString::fromLatin1(name));
        // Constructing the layout with the box as parent installs it there. The `grid` helper
        // casts that layout without a check, so it may be given only boxes made by this helper.
        new QGridLayout(box);
        outer->addWidget(box);
        return box;
    };
    const auto grid = [](QWidget* w) { return static_cast<QGridLayout*>(w->layout()); };
    const auto label = [&](QWidget* p, const char* text, int r, int c) {
        grid(p)->addWidget(new QLabel(u8(text), p), r, c);
    };
    const auto edit = [&](QWidget* p, const char* name, const char* column, int r, int c) {
        auto* e = new ui::DBEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        // The data source is not known here; the tag is what the constructor reads to bind the
        // field.
        e->setProperty("beneficioColumn", QString::fromLatin1(column));
        e->setMaximumWidth(120);
        grid(p)->addWidget(e, r, c);
        return e;
    };
    const auto text = [&](QWidget* p, const char* name, const char* column, int r, int c) {
        auto* t = new ui::DBText(p);
        t->setObjectName(QString::fromLatin1(name));
        t->setProperty("beneficioColumn", QString::fromLatin1(column));
        grid(p)->addWidget(t, r, c);
        return t;
    };
    const auto button = [&](QWidget* p, const char* name, int r, int c) {
        auto* b = new fw::SpeedButton(p);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        // Clicking the button leaves the focus where it is; pesquisa() then moves it to the
        // button's own field.
        b->setFocusPolicy(Qt::NoFocus);
        grid(p)->addWidget(b, r, c);
        return b;
    };
    const auto check = [&](QWidget* p, const char* name, const char* caption, const char* column,
                           int r, int c) {
        auto* b = new ui::DBCheckBox(u8(caption), p);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("beneficioColumn", QString::fromLatin1(column));
        grid(p)->addWidget(b, r, c, 1, 3);
        return b;
    };

    QWidget* tipo = panel("Pnl_Beneficio", "");
    label(tipo, "Benefício Fiscal", 0, 0);
    DBLookupComboBox1 = new ui::DBLookupComboBox(tipo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(DS_TipoBeneficio);
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO_BENEFICIO_FISCAL"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO_BENEFICIO_FISCAL"));
    grid(tipo)->addWidget(DBLookupComboBox1, 0, 1);
    grid(tipo)->setColumnStretch(1, 1);

    Pnl_Empresa = panel("Pnl_Empresa", "");
    label(Pnl_Empresa, "Empresa", 0, 0);
    Edit_CodigoEmpresa = edit(Pnl_Empresa, "Edit_CodigoEmpresa", "CODIGO_EMPRESA", 0, 1);
    SpB_Empresa = button(Pnl_Empresa, "SpB_Empresa", 0, 2);
    DBTextRazaoSocial = text(Pnl_Empresa, "DBTextRazaoSocial", "RAZAO_SOCIAL", 0, 3);
    label(Pnl_Empresa, "UF", 0, 4);
    DBTextUF = text(Pnl_Empresa, "DBTextUF", "UF", 0, 5);
    grid(Pnl_Empresa)->setColumnStretch(3, 1);

    Pnl_Aliquota = panel("Pnl_Aliquota", "");
    label(Pnl_Aliquota, "Alíquota", 0, 0);
    DBEditAliquota = edit(Pnl_Aliquota, "DBEditAliquota", "ALIQUOTA_CREDITO_PRESUMIDO", 0, 1);
    label(Pnl_Aliquota, "%", 0, 2);
    grid(Pnl_Aliquota)->setColumnStretch(3, 1);

    Pnl_Descreto = panel("Pnl_Descreto", "");
    label(Pnl_Descreto, "Decreto", 0, 0);
    DBEditDecreto = edit(Pnl_Descreto, "DBEditDecreto", "DECRETO", 0, 1);
    // Lifts the 120-pixel limit that the helper sets, as the decree is free text and not a short
    // code.
    DBEditDecreto->setMaximumWidth(QWIDGETSIZE_MAX);
    label(Pnl_Descreto, "Alíquota Custo ICMS", 1, 0);
    DBEditAliquotaCusto = edit(Pnl_Descreto, "DBEditAliquotaCusto", "ALIQUOTA_CUSTO_ICMS", 1, 1);
    label(Pnl_Descreto, "%   (Utilizado para cálculo do Valor do Custo ICMS para o DRV)", 1, 2);
    label(Pnl_Descreto, "Fórmula para Cálculo", 2, 0);
    DBMemoFormula = new ui::DBMemo(Pnl_Descreto);
    DBMemoFormula->setObjectName(QStringLiteral("DBMemoFormula"));
    DBMemoFormula->setProperty("beneficioColumn", QStringLiteral("FORMULA"));
    // The formula is not typed: leaving the company field looks it up by kind and state.
    DBMemoFormula->setReadOnly(true);
    DBMemoFormula->setFocusPolicy(Qt::NoFocus);
    DBMemoFormula->setMaximumHeight(48);
    ui::setBackground(DBMemoFormula, ui::buttonFaceColor());
    grid(Pnl_Descreto)->addWidget(DBMemoFormula, 2, 1, 1, 2);

    Pnl_PossuiResolucao = panel("Pnl_PossuiResolucao", "");
    label(Pnl_PossuiResolucao, "Redução", 0, 0);
    DBEditReducao = edit(Pnl_PossuiResolucao, "DBEditReducao", "REDUCAO_BENEFICIO_FISCAL", 0, 1);
    // Filled from the item's reduction when the resolution box is ticked and set to 0 when it is
    // cleared, so it is not open to typing.
    DBEditReducao->setEnabled(false);
    label(Pnl_PossuiResolucao, "Alíquota", 1, 0);
    DBEditAliquotaBeneficio =
        edit(Pnl_PossuiResolucao, "DBEditAliquotaBeneficio", "ALIQUOTA_BENEFICIO_FISCAL", 1, 1);
    DBCheckBoxResolucao = check(Pnl_PossuiResolucao, "DBCheckBoxResolucao",
                                "Possui Resolução SEFAZ nº 33", "POSSUI_RESOLUCAO_SEFAZ_33", 2, 0);

    Pnl_GeraTitulo = panel("Pnl_GeraTitulo", "");
    DBCheckBox1 = check(Pnl_GeraTitulo, "DBCheckBox1", "Gera Título Pagar Retenção",
                        "GERAR_TITULO_PAGAR_RETENCAO", 0, 0);
    label(Pnl_GeraTitulo, "Alíquota Retenção", 1, 0);
    DBEdit17 = edit(Pnl_GeraTitulo, "DBEdit17", "ALIQUOTA_RETENCAO", 1, 1);
    // One row of the retention codes. `field` and `button` point to the window's own members,
    // which the loop below fills in.
    struct Code {
        const char* caption;
        ui::DBEdit** field;
        const char* name;
        const char* column;
        fw::SpeedButton** button;
        const char* buttonName;
        const char* textName;
        const char* description;
    };
    const Code codes[] = {
        {"Empresa Local", &DBEditEmpresaLocal, "DBEditEmpresaLocal", "EMPRESA_LOCAL_RETENCAO",
         &B_EmpresaLocal, "B_EmpresaLocal", "DBTextNomeEmpresa", "NOME_EMPRESA"},
        {"Espécie", &DBEditEspecie, "DBEditEspecie", "CODIGO_ESPECIE", &B_Especie, "B_Especie",
         "DBTextNomeEspecie", "NOME_ESPECIE"},
        {"Fornecedor", &DBEditFornecedor, "DBEditFornecedor", "FORNECEDOR_RETENCAO", &B_Fornecedor,
         "B_Fornecedor", "DBTextNomeFornecedor", "NOME_FORNECEDOR"},
        {"Conta Contábil", &DBEditConta, "DBEditConta", "CONTA", &B_ContaContabil,
         "B_ContaContabil", "DBTextNomeConta", "NOME_CONTA_CONTABIL"},
        {"Objeto Custo", &DBEditObjetoCusto, "DBEditObjetoCusto", "OBJETO_CUSTO_RETENCAO",
         &B_Objeto_Custo, "B_Objeto_Custo", "DBTextNomeObjetoCusto", "NOME_OBJ_CUSTO"},
    };
    // Rows 0 and 1 hold the check box and the retention rate, so the five codes take rows 2 to 6,
    // in the order of the table.
    int r = 2;
    for (const Code& c : codes) {
        label(Pnl_GeraTitulo, c.caption, r, 0);
        *c.field = edit(Pnl_GeraTitulo, c.name, c.column, r, 1);
        *c.button = button(Pnl_GeraTitulo, c.buttonName, r, 2);
        text(Pnl_GeraTitulo, c.textName, c.description, r, 3);
        ++r;
    }
    // The species code is looked up as text, so its field must accept more than digits.
    DBEditEspecie->setValidator(nullptr);
    grid(Pnl_GeraTitulo)->setColumnStretch(3, 1);

    Pnl_ApuracaoEFD = panel("Pnl_ApuracaoEFD", "Apuração e EFD");
    label(Pnl_ApuracaoEFD, "Código Ajuste Doc. Fiscal", 0, 0);
    DBEditCodigoAjuste = edit(Pnl_ApuracaoEFD, "DBEditCodigoAjuste", "CODIGO_AJUSTE", 0, 1);
    label(Pnl_ApuracaoEFD, "Histórico", 1, 0);
    DBEdit2 = edit(Pnl_ApuracaoEFD, "DBEdit2", "ID_HISTORICO_ICMS", 1, 1);
    B_HistoricoEFD = button(Pnl_ApuracaoEFD, "B_HistoricoEFD", 1, 2);
    DBTextHistorico = text(Pnl_ApuracaoEFD, "DBTextHistorico", "HISTORICO_ICMS", 1, 3);
    label(Pnl_ApuracaoEFD, "Código Ajuste Apuração ICMS", 2, 0);
    DBEditCodigoAjusteApuracao =
        edit(Pnl_ApuracaoEFD, "DBEditCodigoAjusteApuracao", "CODIGO_AJUSTE_APURACAO", 2, 1);
    label(Pnl_ApuracaoEFD, "Observação", 3, 0);
    DBMemoObservacao = new ui::DBMemo(Pnl_ApuracaoEFD);
    DBMemoObservacao->setObjectName(QStringLiteral("DBMemoObservacao"));
    DBMemoObservacao->setProperty("beneficioColumn", QStringLiteral("OBSERVACAO"));
    DBMemoObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid(Pnl_ApuracaoEFD)->addWidget(DBMemoObservacao, 3, 1, 1, 3);
    B_AdicionaVariavelDados = new fw::SpeedButton(Pnl_ApuracaoEFD);
    B_AdicionaVariavelDados->setObjectName(QStringLiteral("B_AdicionaVariavelDados"));
    B_AdicionaVariavelDados->setText(u8("Campos de Substituição (F3)"));
    B_SubstituirVariavelDados = new fw::SpeedButton(Pnl_ApuracaoEFD);
    B_SubstituirVariavelDados->setObjectName(QStringLiteral("B_SubstituirVariavelDados"));
    B_SubstituirVariavelDados->setText(u8("Incluir Observações Anteriores"));
    grid(Pnl_ApuracaoEFD)->addWidget(B_AdicionaVariavelDados, 4, 1);
    grid(Pnl_ApuracaoEFD)->addWidget(B_SubstituirVariavelDados, 4, 2, 1, 2);
    grid(Pnl_ApuracaoEFD)->setColumnStretch(3, 1);
    outer->addStretch(1);
}

void TF_Grupo_Icms_Item_BeneficioFiscal::connectHandlers() {
    using T = TF_Grupo_Icms_Item_BeneficioFiscal;
    const auto onExit = [this](QWidget* field, void (T::*handler)()) {
        fw::setExitHandler(field, [this, handler](QWidget*) { (this->*handler)(); });
    };
    onExit(Edit_CodigoEmpresa, &T::Edit_CodigoEmpresaExit);
    onExit(DBEdit17, &T::DBEdit17Exit);
    onExit(DBEditEmpresaLocal, &T::DBEditEmpresaLocalExit);
    onExit(DBEditEspecie, &T::DBEditEspecieExit);
    onExit(DBEditFornecedor, &T::DBEditFornecedorExit);
    onExit(DBEditConta, &T::DBEditContaExit);
    onExit(DBEditObjetoCusto, &T::DBEditObjetoCustoExit);
    onExit(DBEdit2, &T::DBEdit2Exit);
    // Qt emits `activated` for a choice by the user and not when code changes the index, so
    // FormShow has to arrange the panels for the stored kind itself.
    ui::connectGuarded(DBLookupComboBox1, &QComboBox::activated, this,
                       [this] { DBLookupComboBox1CloseUp(); });
    // `toggled` also fires when the state is set by code, for example when the box takes a row's
    // value. Both handlers therefore test editando() before they write to the row.
    ui::connectGuarded(DBCheckBox1, &QCheckBox::toggled, this, [this] { DBCheckBox1Click(); });
    ui::connectGuarded(DBCheckBoxResolucao, &QCheckBox::toggled, this,
                       [this] { DBCheckBoxResolucaoClick(); });
    fw::onClick(B_AdicionaVariavelDados, this, [this] { B_AdicionaVariavelDadosClick(); });
    fw::onClick(B_SubstituirVariavelDados, this, [this] { B_SubstituirVariavelDadosClick(); });
    ui::f3Presses(DBMemoObservacao, B_AdicionaVariavelDados);

    const auto contas = [] { return icms::beneficio::sql::pesquisaContas(EmpresaAtual()); };
    // With the unified chart the account is examined first, because that refreshes the count of
    // cost objects and the account key used just below. A count of 3 limits the search to the
    // objects linked to the account; a count of 1 or 0 gives the general search.
    const auto objetos = [this] {
        if (V_PlanoContasUnificado == 1)
            VerificaContaContabil(valor("CONTA"));
        if (V_PlanoContasUnificado == 1 && V_PossuiObjetoCusto > 1)
            return icms::beneficio::sql::pesquisaObjetosCustoDaConta(
                qint64(valor("CONTA_CONTABIL_RETENCAO").toDouble()));
        return icms::beneficio::sql::pesquisaObjetosCusto();
    };
    namespace s = icms::beneficio::sql;
    const std::vector<Pesquisa> searches = {
        {SpB_Empresa, Edit_CodigoEmpresa, &s::pesquisaEmpresas, 1, "CODIGO_EMPRESA",
         &T::Edit_CodigoEmpresaExit},
        {B_EmpresaLocal, DBEditEmpresaLocal, &s::pesquisaEmpresas, 1, "EMPRESA_LOCAL_RETENCAO",
         &T::DBEditEmpresaLocalExit},
        {B_Especie, DBEditEspecie, &s::pesquisaEspecies, 1, "CODIGO_ESPECIE",
         &T::DBEditEspecieExit},
        {B_Fornecedor, DBEditFornecedor, &s::pesquisaFornecedores, 1, "FORNECEDOR_RETENCAO",
         &T::DBEditFornecedorExit},
        {B_ContaContabil, DBEditConta, contas, 2, "CONTA", &T::DBEditContaExit},
        {B_Objeto_Custo, DBEditObjetoCusto, objetos, 2, "OBJETO_CUSTO_RETENCAO",
         &T::DBEditObjetoCustoExit},
        {B_HistoricoEFD, DBEdit2, &s::pesquisaHistoricos, 1, "ID_HISTORICO_ICMS", &T::DBEdit2Exit},
    };
    for (const Pesquisa& p : searches) {
        // The entry is copied into the handler because the table is gone once this function
        // returns.
        fw::onClick(p.button, this, [this, p] { pesquisa(p); });
        ui::f3Presses(p.field, p.button);
    }
}

// Runs one search. The exit handler is called directly because a value stored by code does not
// make the field lose focus, and without it the description and the keys would stay those of the
// previous code. That handler may abort, with the chosen code already in the row.
void TF_Grupo_Icms_Item_BeneficioFiscal::pesquisa(const Pesquisa& p) {
    p.field->setFocus();
    const QVariant chosen = procura(p.sql(), p.resultField);
    // A cancelled search leaves the row untouched and does not put it into edit.
    if (isNull(chosen))
        return;
    if (!editando())
        MainTable->edit();
    poe(p.column, chosen);
    (this->*p.exit)();
}

// ---- helpers ---------------------------------------------------------------------------------

bool TF_Grupo_Icms_Item_BeneficioFiscal::editando() const {
    // False as well while no table is attached, so handlers that start with this test do nothing
    // then.
    return MainTable && (MainTable->state() == db::DataSetState::Edit ||
                         MainTable->state() == db::DataSetState::Insert);
}

// The row must be in edit or insert. An invalid QVariant stores Null, which is how columns are
// cleared throughout this window.
void TF_Grupo_Icms_Item_BeneficioFiscal::poe(const char* column, const QVariant& value) {
    MainTable->fieldByName(QString::fromLatin1(column)).setValue(value);
}

QVariant TF_Grupo_Icms_Item_BeneficioFiscal::valor(const char* column) const {
    return MainTable->fieldByName(QString::fromLatin1(column)).value();
}

// Does not return: callers go on to read the looked-up row right after it, relying on the throw.
// Only the listed columns are cleared, so the refused code stays in its field for correction
// unless it is listed.
void TF_Grupo_Icms_Item_BeneficioFiscal::naoCadastrado(const char* message, QWidget* field,
                                                       std::initializer_list<const char*> cleared) {
    ui::messageBox(u8(message), ui::MsgKind::Warning);
    for (const char* c : cleared)
        poe(c, QVariant());
    // A field can be disabled or in a panel hidden for the chosen kind; the focus then stays where
    // it is.
    if (field->isEnabled() && field->isVisibleTo(this))
        field->setFocus();
    throw Abort();
}

QString TF_Grupo_Icms_Item_BeneficioFiscal::textoTipo() const {
    return DBLookupComboBox1->currentText();
}

// ---- showing ---------------------------------------------------------------------------------

void TF_Grupo_Icms_Item_BeneficioFiscal::FormShow(QObject* sender) {
    // The kinds are read afresh at each show, and the combo reloads its list before the inherited
    // step runs.
    Qr_TipoBeneficio->close();
    Qr_TipoBeneficio->open();
    DBLookupComboBox1->reloadList();
    FirstTabField = DBLookupComboBox1;
    TF_DetailGrid2::FormShow(sender);
    // Both values describe the account examined last and must not carry over from an earlier show.
    V_PossuiObjetoCusto = 0;
    V_CodigoContaContabil = 0;
    const QVariant unificado = ValorConfiguracao(QStringLiteral("plano_contas_unificado"));
    V_PlanoContasUnificado = isNull(unificado) ? 0 : unificado.toInt();
    // Sets the fields from the stored flag, since the box's own handler runs only when its state
    // changes.
    HabilitaRetencao(valor("GERAR_TITULO_PAGAR_RETENCAO").toInt() == 1);
    // Kind and company are chosen when the benefit is created only.
    const bool novo = MainTable->state() == db::DataSetState::Insert;
    for (QWidget* w :
         {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(Edit_CodigoEmpresa),
          static_cast<QWidget*>(SpB_Empresa)})
        w->setEnabled(novo);
    // Must follow HabilitaRetencao, which enables the cost object together with the other fields;
    // the account then decides whether it stays open. It also loads the count that the cost object
    // search relies on.
    if (!novo && item_.grupo()->plano_contas_unificado == 1 &&
        valor("CONTA_CONTABIL_RETENCAO").toDouble() > 0)
        VerificaContaContabil(valor("CONTA"));
    AjustaPaineis(korva::variantToText(valor("BENEFICIO_FISCAL")));
    pinta(DBEditReducao, DBEditReducao->isEnabled());
}

// For "ID" only the resolution and "Apuração e EFD" panels show; any other kind, an empty one
// included, shows everything except the resolution panel. The fixed window height has to change
// along with the panels. Hidden columns are not cleared here.
void TF_Grupo_Icms_Item_BeneficioFiscal::AjustaPaineis(const QString& tipo) {
    const bool resolucao = tipo == kResolucao;
    for (QWidget* p : {Pnl_Empresa, Pnl_Aliquota, Pnl_Descreto, Pnl_GeraTitulo})
        p->setVisible(!resolucao);
    Pnl_PossuiResolucao->setVisible(resolucao);
    if (resolucao)
        Pnl_PossuiResolucao->setFixedHeight(95);
    Pnl_ApuracaoEFD->setVisible(true);
    setFixedHeight(resolucao ? kAlturaResolucao : kAlturaCompleta);
}

// ---- the kind and the company ----------------------------------------------------------------

void TF_Grupo_Icms_Item_BeneficioFiscal::DBLookupComboBox1CloseUp() {
    if (!editando())
        MainTable->edit();
    // The description is a column of the benefit list, so it is stored beside the code for the
    // grid to show.
    poe("DESCRICAO_BENEFICIO_FISCAL", DBLookupComboBox1->currentText());
    // The kind is taken from the row and not from the combo, so the combo must have written its
    // key by this point.
    AjustaPaineis(korva::variantToText(valor("BENEFICIO_FISCAL")));
}

// Returns an empty string when the kind has no formula for the state; otherwise the first column
// of the first row, trimmed.
QString TF_Grupo_Icms_Item_BeneficioFiscal::BuscaFormulaBeneficio(const QString& tipo,
                                                                  const QString& uf) {
    db::Query q;
    q.setSql(icms::beneficio::sql::formula());
    q.paramByName(QStringLiteral("beneficio_fiscal")).setAsString(tipo);
    q.paramByName(QStringLiteral("uf")).setAsString(uf);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString().trimmed();
}

// Fills the name, state and formula that follow from the company, then warns if the item already
// has such a benefit. Without an edit in progress it does nothing, so merely passing through the
// field does not change the row.
void TF_Grupo_Icms_Item_BeneficioFiscal::Edit_CodigoEmpresaExit() {
    if (!editando())
        return;
    const QVariant codigo = valor("CODIGO_EMPRESA");
    if (vazio(codigo)) {
        // The state comes from the company and the formula from the state, so all three go
        // together.
        for (const char* c : {"RAZAO_SOCIAL", "UF", "FORMULA"})
            poe(c, QVariant());
        return;
    }
    const auto empresa = abre(icms::beneficio::sql::empresa(), "codigo_empresa",
                              db::FieldKind::Float, numero(codigo));
    if (empresa->isEmpty())
        naoCadastrado("Empresa não cadastrada.", Edit_CodigoEmpresa,
                      {"RAZAO_SOCIAL", "UF", "FORMULA"});
    poe("RAZAO_SOCIAL", empresa->fieldByName(QStringLiteral("RAZAO_SOCIAL")).value());
    // Stored before `uf` is read back from the row below; in the reverse order the formula and the
    // duplicate check would use the previous company's state.
    poe("UF", empresa->fieldByName(QStringLiteral("UF")).value());
    const QString tipo = korva::variantToText(valor("BENEFICIO_FISCAL"));
    const QString uf = korva::variantToText(valor("UF"));
    poe("FORMULA", BuscaFormulaBeneficio(tipo, uf));
    const qint64 id = qint64(valor("ID_GRUPO_ICMS_BENEFICIO_FISCAL").toDouble());
    const qint64 itemKey =
        item_.item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).asInteger();
    // The row's own key is passed so that it is not taken for its own duplicate. A duplicate only
    // warns at this point: the company stays in the row and editing goes on.
    if (icms::beneficio::Fn_VerificaBeneficioFiscal(tipo, uf, valor("CODIGO_EMPRESA"), id, itemKey))
        ui::messageBox(icms::beneficio::avisoDuplicado(
                           tipo, item_.item().fieldByName(QStringLiteral("NOME")).asString(),
                           textoTipo(), korva::variantToText(valor("RAZAO_SOCIAL")), uf),
                       ui::MsgKind::Warning);
}

// ---- retention -------------------------------------------------------------------------------

void TF_Grupo_Icms_Item_BeneficioFiscal::HabilitaRetencao(bool enable) {
    pinta(DBEdit17, enable);
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBEditEmpresaLocal, DBEditEspecie, DBEditFornecedor, DBEditConta, DBEditObjetoCusto,
             B_EmpresaLocal, B_Especie, B_Fornecedor, B_ContaContabil, B_Objeto_Custo})
        w->setEnabled(enable);
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBEditEmpresaLocal, DBEditEspecie, DBEditFornecedor, DBEditConta, DBEditObjetoCusto})
        pinta(w, enable);
}

void TF_Grupo_Icms_Item_BeneficioFiscal::DBCheckBox1Click() {
    HabilitaRetencao(DBCheckBox1->isChecked());
    // The controls above follow the box in any case, but the columns are cleared only for a box
    // unticked during an edit. Showing a row without retention therefore wipes nothing.
    if (DBCheckBox1->isChecked() || !editando())
        return;
    poe("ALIQUOTA_RETENCAO", 0);
    // ESPECIE_RETENCAO and CONTA_CONTABIL_RETENCAO hold the internal keys behind the typed codes
    // and are bound to no control here. Left out of this list, they would keep a species and an
    // account on a benefit without retention.
    for (const char* c :
         {"EMPRESA_LOCAL_RETENCAO", "NOME_EMPRESA", "ESPECIE_RETENCAO", "CODIGO_ESPECIE",
          "NOME_ESPECIE", "FORNECEDOR_RETENCAO", "NOME_FORNECEDOR", "CONTA", "NOME_CONTA_CONTABIL",
          "OBJETO_CUSTO_RETENCAO", "NOME_OBJ_CUSTO", "CONTA_CONTABIL_RETENCAO"})
        poe(c, QVariant());
}

// Derives the presumed credit rate from the item's rate, its reduction and the retention. With a
// rate of 18, a reduction of 33.33 and a retention of 2, the reduced part is 5.9994, rounded to
// 6.00, and the credit becomes 18 - 6 - 2 = 10.
void TF_Grupo_Icms_Item_BeneficioFiscal::DBEdit17Exit() {
    if (!editando())
        return;
    const double aliquota = item_.item().fieldByName(QStringLiteral("ALIQUOTA")).asFloat();
    const double reducao = item_.item().fieldByName(QStringLiteral("REDUCAO")).asFloat();
    const QVariant credito = valor("ALIQUOTA_CREDITO_PRESUMIDO");
    // A credit rate already above zero is kept, whether it was typed or computed earlier: changing
    // the retention from 2 to 3 afterwards leaves the 10 as it is.
    if ((isNull(credito) || credito.toDouble() <= 0) && aliquota > 0) {
        // Multiplying by 100 before rounding and dividing after it keeps two decimals.
        const double reduzida = std::round(aliquota * reducao / 100 * 100) / 100;
        poe("ALIQUOTA_CREDITO_PRESUMIDO",
            (aliquota - reduzida) - valor("ALIQUOTA_RETENCAO").toDouble());
    }
    // A retention larger than what remains would give a negative credit: 12 - 6 - 8 = -2 is stored
    // as 0. The test also covers a negative rate that was already in the row.
    if (valor("ALIQUOTA_CREDITO_PRESUMIDO").toDouble() < 0)
        poe("ALIQUOTA_CREDITO_PRESUMIDO", 0);
}

// Uses the same company lookup as the benefit's own company but takes only the name; the state and
// the formula do not depend on the retention's company.
void TF_Grupo_Icms_Item_BeneficioFiscal::DBEditEmpresaLocalExit() {
    if (!editando())
        return;
    const QVariant codigo = valor("EMPRESA_LOCAL_RETENCAO");
    if (vazio(codigo)) {
        poe("NOME_EMPRESA", QVariant());
        return;
    }
    const auto q = abre(icms::beneficio::sql::empresa(), "codigo_empresa", db::FieldKind::Float,
                        numero(codigo));
    if (q->isEmpty())
        naoCadastrado("Empresa Local não cadastrada.", DBEditEmpresaLocal, {"NOME_EMPRESA"});
    poe("NOME_EMPRESA", q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).value());
}

// The user types CODIGO_ESPECIE, while ESPECIE_RETENCAO receives the species' internal key. The
// two must change together, so an empty or unknown code clears the key along with the name.
void TF_Grupo_Icms_Item_BeneficioFiscal::DBEditEspecieExit() {
    if (!editando())
        return;
    const QVariant codigo = valor("CODIGO_ESPECIE");
    if (vazio(codigo)) {
        poe("NOME_ESPECIE", QVariant());
        poe("ESPECIE_RETENCAO", QVariant());
        return;
    }
    const auto q = abre(icms::beneficio::sql::especie(), "codigo_especie", db::FieldKind::String,
                        korva::variantToText(codigo));
    if (q->isEmpty())
        naoCadastrado("Espécie não cadastrada.", DBEditEspecie,
                      {"NOME_ESPECIE", "ESPECIE_RETENCAO"});
    poe("NOME_ESPECIE", q->fieldByName(QStringLiteral("DESCRICAO")).value());
    poe("ESPECIE_RETENCAO", q->fieldByName(QStringLiteral("SEQUENCIAL_ESPECIE_TITULO")).value());
}

// An empty supplier is accepted here and only clears the name; an unknown one aborts through
// naoCadastrado.
void TF_Grupo_Icms_Item_BeneficioFiscal::DBEditFornecedorExit() {
    if (!editando())
        return;
    const QVariant codigo = valor("FORNECEDOR_RETENCAO");
    if (vazio(codigo)) {
        poe("NOME_FORNECEDOR", QVariant());
        return;
    }
    const auto q = abre(icms::beneficio::sql::fornecedor(), "codigo_fornecedor",
                        db::FieldKind::Float, numero(codigo));
    if (q->isEmpty())
        naoCadastrado("Fornecedor não cadastrado.", DBEditFornecedor, {"NOME_FORNECEDOR"});
    poe("NOME_FORNECEDOR", q->fieldByName(QStringLiteral("RAZAO_SOCIAL")).value());
}

// Switches the cost object alone, apart from the other retention fields, because it depends on the
// account as well as on the retention flag.
void TF_Grupo_Icms_Item_BeneficioFiscal::habilitaObjetoCusto(bool enable) {
    DBEditObjetoCusto->setEnabled(enable);
    B_Objeto_Custo->setEnabled(enable);
    if (enable)
        ui::setLook(DBEditObjetoCusto, ui::Look::Editable);
    else
        ui::setBackground(DBEditObjetoCusto, ui::menuColor());
}

// Applies what the account says about cost objects. With a cost centre and one object, that object
// is stored and locked; with a cost centre and, say, 3 objects, the field is opened for a choice;
// without a cost centre the object is cleared and the field closed. It also stores the account's
// internal key.
void TF_Grupo_Icms_Item_BeneficioFiscal::VerificaContaContabil(const QVariant& conta) {
    // The outcomes below write to the row, and the calls from FormShow and from the cost object
    // search can come before any edit has begun.
    if (!editando())
        MainTable->edit();
    db::Query q;
    q.setSql(icms::sql::contaContabil());
    q.paramByName(QStringLiteral("conta")).setValue(db::FieldKind::Float, numero(conta));
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(double(EmpresaAtual()));
    q.open();
    // An account unknown to the current company or its branches cannot say which cost objects fit,
    // so none is kept. This is no error here: no message is shown and the caller goes on.
    if (q.isEmpty()) {
        poe("OBJETO_CUSTO_RETENCAO", QVariant());
        poe("NOME_OBJ_CUSTO", QVariant());
        habilitaObjetoCusto(false);
        return;
    }
    // Kept in the window because the cost object search chooses its statement by it.
    V_PossuiObjetoCusto = int(q.fieldByName(QStringLiteral("POSSUI_OBJETO_CUSTO")).asInteger());
    // With no account given, the key in the row is left alone.
    if (numero(conta).toDouble() > 0) {
        V_CodigoContaContabil = q.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).asInteger();
        poe("CONTA_CONTABIL_RETENCAO",
            q.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).value());
    }
    const qint64 centro = q.fieldByName(QStringLiteral("POSSUI_CENTRO_CUSTO")).asInteger();
    // With a single object there is nothing to choose, so it is filled in and neither the field
    // nor its search can replace it.
    if (centro == 1 && V_PossuiObjetoCusto == 1) {
        poe("OBJETO_CUSTO_RETENCAO", q.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
        poe("NOME_OBJ_CUSTO", q.fieldByName(QStringLiteral("DESCRICAO")).value());
        DBEditObjetoCusto->setEnabled(false);
        B_Objeto_Custo->setEnabled(false);
        return;
    }
    if (centro != 0) {
        habilitaObjetoCusto(true);
        return;
    }
    poe("OBJETO_CUSTO_RETENCAO", QVariant());
    poe("NOME_OBJ_CUSTO", QVariant());
    habilitaObjetoCusto(false);
}

// Works in two steps: the first resolves the account's internal key, with or without the unified
// chart, and the second looks the account up again for its name and for whether it may be used.
// The second step applies to both cases and can abort after the first has written to the row.
void TF_Grupo_Icms_Item_BeneficioFiscal::DBEditContaExit() {
    if (DBEditConta->text().trimmed().isEmpty())
        return;
    if (!editando())
        MainTable->edit();
    if (V_PlanoContasUnificado == 1) {
        VerificaContaContabil(valor("CONTA"));
    } else {
        // Without the unified chart the account is only checked below; its internal code is
        // stored all the same, or the benefit would keep no account at all.
        db::Query q;
        q.setSql(icms::sql::contaContabil());
        q.paramByName(QStringLiteral("conta"))
            .setValue(db::FieldKind::Float, numero(valor("CONTA")));
        q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(double(EmpresaAtual()));
        q.open();
        // An account that is not found stores Null, so the key of the account typed before does
        // not remain.
        poe("CONTA_CONTABIL_RETENCAO",
            q.isEmpty() ? QVariant()
                        : q.fieldByName(QStringLiteral("CODIGO_CONTA_CONTABIL")).value());
    }
    const auto conta = abre(icms::beneficio::sql::contaFinanceiro(), "conta", db::FieldKind::String,
                            korva::variantToText(valor("CONTA")));
    poe("NOME_CONTA_CONTABIL",
        conta->isEmpty() ? QVariant() : conta->fieldByName(QStringLiteral("DESCRICAO")).value());
    // An account that does not exist gets the same message as an inactive one. The emptiness test
    // must come first, as there is no row to read the flag from otherwise.
    if (conta->isEmpty() || conta->fieldByName(QStringLiteral("ATIVA")).asInteger() == 0)
        naoCadastrado("Conta Desativada!!", DBEditConta, {"NOME_CONTA_CONTABIL"});
    // Reached only for an existing, active account. The name stored above is cleared again when
    // the account is refused.
    if (conta->fieldByName(QStringLiteral("VISIVEL_FINANCEIRO")).asInteger() == 0)
        naoCadastrado("Conta não permitida para Financeiro!!", DBEditConta,
                      {"NOME_CONTA_CONTABIL"});
}

// Only the name is written here; the code stays as typed. Whether the object belongs to the
// account is not tested in this handler, just that it exists and is active.
void TF_Grupo_Icms_Item_BeneficioFiscal::DBEditObjetoCustoExit() {
    const QVariant codigo = valor("OBJETO_CUSTO_RETENCAO");
    if (vazio(codigo))
        return;
    const auto q = abre(icms::beneficio::sql::objetoCusto(), "codigo_objeto_custo",
                        db::FieldKind::String, korva::variantToText(codigo));
    if (q->isEmpty())
        naoCadastrado("Objeto de Custo não cadastrado!", DBEditObjetoCusto, {"NOME_OBJ_CUSTO"});
    // Unlike the account, an inactive cost object has its own message, apart from an unknown one.
    if (q->fieldByName(QStringLiteral("ATIVO")).asInteger() == 0)
        naoCadastrado("Objeto de Custo não está Ativo!", DBEditObjetoCusto, {"NOME_OBJ_CUSTO"});
    poe("NOME_OBJ_CUSTO", q->fieldByName(QStringLiteral("DESCRICAO")).value());
}

// ---- resolution, history and observation -----------------------------------------------------

void TF_Grupo_Icms_Item_BeneficioFiscal::DBCheckBoxResolucaoClick() {
    if (!editando())
        return;
    if (DBCheckBoxResolucao->isChecked()) {
        // Only a Null rate is filled, so a rate typed by the user survives ticking the box again;
        // a stored 0 counts as typed. The reduction is copied every time, as its field cannot be
        // edited.
        if (isNull(valor("ALIQUOTA_BENEFICIO_FISCAL")))
            poe("ALIQUOTA_BENEFICIO_FISCAL",
                item_.item().fieldByName(QStringLiteral("ALIQUOTA")).value());
        poe("REDUCAO_BENEFICIO_FISCAL",
            item_.item().fieldByName(QStringLiteral("REDUCAO")).value());
    } else {
        poe("REDUCAO_BENEFICIO_FISCAL", 0);
    }
}

void TF_Grupo_Icms_Item_BeneficioFiscal::DBEdit2Exit() {
    if (!editando())
        return;
    const QVariant id = valor("ID_HISTORICO_ICMS");
    if (vazio(id)) {
        // Turns a value of blanks into a real Null and does not leave it in the key column.
        poe("ID_HISTORICO_ICMS", QVariant());
        poe("HISTORICO_ICMS", QVariant());
        return;
    }
    const auto q = abre(icms::beneficio::sql::historico(), "id_historico_icms",
                        db::FieldKind::Float, numero(id));
    if (q->isEmpty())
        naoCadastrado("Histórico não cadastrado.", DBEdit2, {"HISTORICO_ICMS"});
    poe("HISTORICO_ICMS", q->fieldByName(QStringLiteral("DESCRICAO")).value());
}

// Inserts the chosen substitution field at the memo's cursor, in place of any selected text, so
// the rest of the observation is kept. The offered fields depend on the row's kind.
void TF_Grupo_Icms_Item_BeneficioFiscal::B_AdicionaVariavelDadosClick() {
    DBMemoObservacao->setFocus();
    const QVariant campo = procura(
        icms::beneficio::sql::pesquisaVariaveis(korva::variantToText(valor("BENEFICIO_FISCAL"))),
        1);
    if (isNull(campo))
        return;
    // The row goes into edit only after a choice was made, and before the memo's text changes.
    if (!editando())
        MainTable->edit();
    DBMemoObservacao->insertPlainText(korva::variantToText(campo));
    // The text was put in by code and not typed, so it is handed to the row at once and does not
    // wait for the memo to be left.
    fw::writePendingValue(DBMemoObservacao);
}

// Replaces the whole observation with an earlier one of the same kind, where the other button adds
// to it. The row's own key is passed so that its own observation is not offered as an earlier one.
void TF_Grupo_Icms_Item_BeneficioFiscal::B_SubstituirVariavelDadosClick() {
    const QVariant escolhida = icms::beneficio::escolheObservacaoAnterior(
        this, korva::variantToText(valor("BENEFICIO_FISCAL")),
        qint64(valor("ID_GRUPO_ICMS_BENEFICIO_FISCAL").toDouble()));
    if (isNull(escolhida))
        return;
    if (!editando())
        MainTable->edit();
    DBMemoObservacao->setPlainText(korva::variantToText(escolhida));
    fw::writePendingValue(DBMemoObservacao);
}
