/*
 * Builds and drives the editor window for one item of an ICMS group, bound to the current row of
 * the owner's item query, so what is typed goes into that row. The constructor lays out header,
 * panels and tabs, wires the handlers, then lets the registered units build their parts and add
 * their steps to the show plan. FormShow runs that plan, which fits fields and tabs to the row,
 * the company's settings and the country. Leaving a header field, or choosing a code in its
 * search, runs that field's exit handler, which looks up the description and adjusts the dependent
 * fields. The handlers share their state through the item row, so the order in which columns are
 * written and fields opened or locked matters.
 */
#include "icms/item/GrupoIcmsItem.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/GrupoIcmsSql.h"
#include "icms/ItemGrupoIcmsRecord.h"
#include "icms/item/RegimeControls.h"
#include "module/ControlState.h"
#include "module/Conversions.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Look.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

using ui::DBCheckBox;
using ui::DBEdit;

// One code field of the header: its edit, its search button, the column and how the search
// writes the chosen code, and the field's exit handler.
struct TF_Grupo_Icms_Item::HeaderLookup {
    DBEdit* edit;
    fw::SpeedButton* button;
    const char* column;
    // Gives the statement for the search dialog; it is called at each search, so the text is built
    // when it is needed.
    QString (*searchSql)();
    // True for codes that must stay text: "060" written as a number would become 60 and no longer
    // match the situation codes compared elsewhere.
    bool writtenAsText;
    // Asks for the focus to go to the edit before the search opens, since the search button itself
    // takes no focus.
    bool focusFirst;
    // Runs both when the user leaves the edit and after a successful search, so a typed code and a
    // chosen one get the same treatment.
    void (TF_Grupo_Icms_Item::*exit)();
};

namespace {

constexpr int kWindowHeight = 666;
// The rate edit ends at 230 + 75 = 305, so 311 puts the unit just after it when no search button
// stands between them.
constexpr int kUnitLeft = 311;
// The monophasic search button starts at 306 and is 21 wide, ending at 327; the unit label moves
// to 328 so that the button does not cover it.
constexpr int kUnitLeftMonofasico = 328;

using icms::item::isNull;
using icms::item::pinta;
using icms::item::u8;

// Typed letters become upper case as they are typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The text is changed in place and always accepted, so this validator converts letters but
    // refuses nothing; whether the code exists is found out later, by the lookup.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The flags of a tax situation, one read.
struct Situacao {
    // Tells a missing situation from a stored one whose flags are zero; the callers treat the two
    // differently.
    bool found = false;
    QVariant descricao;
    // 0 means that no reduction is allowed; 2 and 3 also allow the exempt-ICMS discount (see
    // validaReducao).
    qint64 tipoReducao = 0;
    QVariant tipoTributacao;
    // 1 opens the tax-substitution parameters in controleSubstituicaoTributaria.
    qint64 substituicao = 0;
};

// Reads the situation anew at each call, with a query of its own, so the item's data set is not
// moved. An unknown or empty code gives the default values with found false, and the caller
// decides what that means.
Situacao leSituacao(const QString& code) {
    db::Query q;
    q.setSql(icms::sql::situacaoTributaria());
    q.paramByName(QStringLiteral("codigo_situacao_tributaria")).setAsString(code);
    q.open();
    Situacao s;
    if (q.isEmpty())
        return s;
    s.found = true;
    s.descricao = q.fieldByName(QStringLiteral("DESCRICAO")).value();
    s.tipoReducao = q.fieldByName(QStringLiteral("CODIGO_TIPO_REDUCAO")).asInteger();
    s.tipoTributacao = q.fieldByName(QStringLiteral("CODIGO_TIPO_TRIBUTACAO")).value();
    s.substituicao = q.fieldByName(QStringLiteral("SUBSTITUICAO_TRIBUTARIA")).asInteger();
    return s;
}

// Returns the first column of the first row. A null result stands both for "no row" and for a row
// whose first column is null, so callers cannot tell these apart.
QVariant primeiraColuna(const QStringList& sql, const char* param, db::FieldKind kind,
                        const QVariant& value) {
    db::Query q;
    q.setSql(sql);
    q.paramByName(QString::fromLatin1(param)).setValue(kind, value);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0).value();
}

// Hands out the one shared search dialog. The reference returned comes from the global pointer and
// not from the local one, so this relies on the dialog's constructor setting F_PesquisaGlobal.
TF_PesquisaGlobal& pesquisaGlobal() {
    if (!F_PesquisaGlobal) {
        // The library creates the dialog at start-up; a window used on its own makes one.
        auto* dialog = new TF_PesquisaGlobal(nullptr);
        // The dialog is created without a parent, so no window would delete it; its end is tied to
        // that of the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return *F_PesquisaGlobal;
}

// The first search dialog with a statement of ours and word search off.
QVariant pesquisaSimples(const QString& sql, int resultField) {
    // The dialog is shared, so the statement, result field and word search are set again before
    // each opening; a value left by an earlier search would otherwise still apply. The query is
    // closed before its statement is replaced.
    TF_PesquisaGlobal& dialog = pesquisaGlobal();
    dialog.Query->close();
    dialog.Query->setSql({sql});
    dialog.ResultField = resultField;
    dialog.WordSearch = false;
    return dialog.Open();
}

// Makes the tab headers look like separate buttons; step 7 of the show plan applies it for
// companies outside Brazil, and step 6 removes it again.
const char* const kStyleButtons =
    "QTabBar::tab { border: 2px outset palette(mid); border-radius: 3px; padding: 4px 10px;"
    " margin: 2px; background: palette(button); }"
    " QTabBar::tab:selected { border-style: inset; }";

// What the checks before the post ask of the window.
class ValidacaoJanela : public icms::validacao::ItemEditor {
public:
    // Keeps a reference only. The window owns this object through validacao_, so the reference
    // stays valid for as long as the object is used.
    explicit ValidacaoJanela(TF_Grupo_Icms_Item& window) : window_(window) {}

    bool descontaIcmsIsentoEnabled() const override {
        return window_.dbcheckDescontaIcmsIsento->isEnabled();
    }
    bool descontaIcmsIsentoChecked() const override {
        return window_.dbcheckDescontaIcmsIsento->isChecked();
    }
    // The row argument is not needed, because the window's method writes its findings into the
    // item's current row by itself.
    icms::validacao::ContaContabil verifica_conta_contabil(icms::validacao::ItemRow&,
                                                           const QVariant& conta) override {
        return window_.verifica_conta_contabil(conta);
    }
    bool canTakeFocus(const QString& control) const override {
        // isVisibleTo leaves out whether the window itself is on screen, but a control on a tab
        // page that is not current counts as hidden. Its page therefore has to be brought forward
        // with showPages before the control can pass this test.
        const QWidget* w = find(control);
        return w && w->isEnabled() && w->isVisibleTo(&window_) && w->focusPolicy() != Qt::NoFocus;
    }
    void focusControl(const QString& control) override {
        if (QWidget* w = find(control))
            w->setFocus();
    }
    // Pages are activated in list order, so the last valid name ends in front. Names that are
    // unknown or do not belong to a page of PageControl1 are skipped.
    void showPages(const QStringList& pages) override {
        for (const QString& name : pages)
            if (QWidget* page = find(name); page && window_.PageControl1->indexOf(page) >= 0)
                window_.PageControl1->setCurrentWidget(page);
    }

private:
    // An empty name is answered here, because findChild could otherwise return a widget nobody
    // asked for. The search is by object name, which is why the build methods name their controls.
    QWidget* find(const QString& name) const {
        return name.isEmpty() ? nullptr : window_.findChild<QWidget*>(name);
    }
    TF_Grupo_Icms_Item& window_;
};

} // namespace

// The order of construction matters: buildHeader fills lookups_, which connectHandlers reads;
// buildTabs creates TabSheet1, which buildGeral fills; and the units are built last, when the
// window's own controls exist.
TF_Grupo_Icms_Item::TF_Grupo_Icms_Item(TF_Grupo_Icms_Detalhe* owner)
    : TF_DetailGrid2(owner), owner_(owner) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Item"));
    setWindowTitle(QStringLiteral("Item Grupo Icms "));
    StoredRow = {icms::itemLockRowSql()};
    Q_ContaContabil = new db::Query(this, QStringLiteral("Q_ContaContabil"));
    Q_ContaContabil->setSql(icms::sql::contaContabil());
    // Only the reference to the window is stored at this point, so the checker may be made before
    // the controls it will later ask about.
    validacao_ = std::make_unique<ValidacaoJanela>(*this);

    auto* outer = new QVBoxLayout(ClientArea);
    outer->setContentsMargins(4, 4, 4, 4);
    buildHeader();
    buildPanels();
    buildTabs();
    buildGeral();
    connectHandlers();
    // All units are created before the first one is built.
    for (const icms::item::UnitFactory& make : icms::item::itemEditorUnits())
        units_.push_back(make());
    for (auto& unit : units_)
        unit->build(*this);
    // The window's own steps go into the plan before those of the units. The plan is filled once,
    // here, and run again at each FormShow, so a step must not count on being run just once.
    planShow();
    for (auto& unit : units_)
        unit->plan(*this, plan_);

    // FormCreate: the destination is the first field to get the focus.
    FirstTabField = DBEdit4;
    resize(700, kWindowHeight);
}

// Defined here and not in the header because HeaderLookup, the element type of lookups_, is
// complete only from its definition above.
TF_Grupo_Icms_Item::~TF_Grupo_Icms_Item() = default;

// ---- layout ----------------------------------------------------------------------------------

void TF_Grupo_Icms_Item::buildHeader() {
    // The data source belongs to the owner, so the edits work on the owner's current row and this
    // window keeps no copy of the item.
    db::DataSource* source = owner_->DS_Item_Grupo_Icms;
    Panel1 = new QWidget(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(145);
    ClientArea->layout()->addWidget(Panel1);

    // The header is placed by coordinates and not by a layout, so a label does not grow when its
    // text changes later. Labels whose text changes get a minimum width below.
    const auto label = [&](const char* name, const char* text, int x, int y) {
        auto* l = new QLabel(u8(text), Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->move(x, y);
        return l;
    };
    const auto edit = [&](const char* name, const char* column, int x, int y, int w) {
        auto* e = new DBEdit(Panel1);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(source);
        e->setDataField(QString::fromLatin1(column));
        e->setGeometry(x, y, w, 21);
        return e;
    };
    const auto button = [&](const char* name, int x, int y) {
        auto* b = new fw::SpeedButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        // A click on the button leaves the focus where it is, so it does not count as leaving the
        // edit and does not start an exit check before the search opens.
        b->setFocusPolicy(Qt::NoFocus);
        b->setGeometry(x, y, 21, 21);
        return b;
    };
    const auto text = [&](const char* name, const char* column, int x, int y, int w) {
        auto* t = new ui::DBText(Panel1);
        t->setObjectName(QString::fromLatin1(name));
        t->setDataSource(source);
        t->setDataField(QString::fromLatin1(column));
        t->setGeometry(x, y, w, 17);
        return t;
    };

    label("lblDestino", "Destino", 8, 6);
    DBEdit4 = edit("DBEdit4", "DESTINO", 8, 22, 60);
    // The validator is a child of the edit and is deleted with it.
    DBEdit4->setValidator(new UpperCaseValidator(DBEdit4));
    b_destino = button("b_destino", 70, 22);
    DBTextDestino = text("DBTextDestino", "DESCRICAO_DESTINO", 96, 24, 200);

    label("lblCategoria", "Categoria Pedido", 320, 6);
    DBEdit1 = edit("DBEdit1", "SEQUENCIAL_CATEGORIA_PEDIDO", 320, 22, 70);
    b_categoria = button("b_categoria", 392, 22);
    DBTextCategoria = text("DBTextCategoria", "DESCRICAO_CATEGORIA", 418, 24, 260);

    label("lblNatureza", "Natureza Operação", 8, 50);
    DBEdit2 = edit("DBEdit2", "CODIGO_NATUREZA_OPERACAO", 8, 66, 70);
    B_Pesquisa = button("B_Pesquisa", 80, 66);
    DBTextNatureza = text("DBTextNatureza", "NOME", 106, 68, 200);

    Label7 = label("Label7", "Situação Tributária", 320, 50);
    // Step 13 of the show plan switches this caption between "Rubro" and "Situação Tributária";
    // the width leaves room for the longer one.
    Label7->setMinimumWidth(140);
    DBEdit3 = edit("DBEdit3", "CODIGO_SITUACAO_TRIBUTARIA", 320, 66, 50);
    b_tributaria = button("b_tributaria", 372, 66);
    DBTextSituacao = text("DBTextSituacao", "DESCRICAO_SITUACAO_TRIBUTARIA", 398, 68, 280);

    lblAliquota = label("lblAliquota", "Alíquota", 230, 96);
    // Leaves room for "Valor ad rem ICMS", which controleAdRem puts in place of "Alíquota".
    lblAliquota->setMinimumWidth(120);
    DBEdit5 = edit("DBEdit5", "ALIQUOTA", 230, 112, 75);
    SpB_TributacaoMonofasica = button("SpB_TributacaoMonofasica", 306, 112);
    lblUnidadeAliquota = label("lblUnidadeAliquota", "%", kUnitLeft, 115);
    // The same label later shows "Por Litro" instead of "%", so it needs more width than its first
    // text.
    lblUnidadeAliquota->setMinimumWidth(60);

    lblInciso = label("lblInciso", "Inciso", 420, 96);
    DBEditInciso = edit("DBEditInciso", "IVA_INCISO", 420, 112, 120);

    // connectHandlers keeps pointers to these entries inside its handlers, so the table must not
    // be refilled or resized after it has run. Destination and situation are written as text,
    // category and operation nature as numbers.
    lookups_ = {
        {DBEdit4, b_destino, "DESTINO", &icms::sql::pesquisaDestino, true, true,
         &TF_Grupo_Icms_Item::DBEdit4Exit},
        {DBEdit1, b_categoria, "SEQUENCIAL_CATEGORIA_PEDIDO", &icms::sql::pesquisaCategoria, false,
         true, &TF_Grupo_Icms_Item::DBEdit1Exit},
        {DBEdit2, B_Pesquisa, "CODIGO_NATUREZA_OPERACAO", &icms::sql::pesquisaNatureza, false,
         false, &TF_Grupo_Icms_Item::DBEdit2Exit},
        {DBEdit3, b_tributaria, "CODIGO_SITUACAO_TRIBUTARIA", &icms::sql::pesquisaSituacao, true,
         false, &TF_Grupo_Icms_Item::DBEdit3Exit},
    };
}

// Builds the two strips between header and tabs. The Suframa strip is a widget of its own so that
// step 13 of the show plan can hide it as a whole.
void TF_Grupo_Icms_Item::buildPanels() {
    db::DataSource* source = owner_->DS_Item_Grupo_Icms;
    pnlSuframa = new QWidget(ClientArea);
    pnlSuframa->setObjectName(QStringLiteral("pnlSuframa"));
    auto* suframa = new QHBoxLayout(pnlSuframa);
    suframa->setContentsMargins(8, 0, 8, 0);
    suframa->addWidget(new QLabel(QStringLiteral("Desconto Suframa"), pnlSuframa));
    DBEdit11 = new DBEdit(pnlSuframa);
    DBEdit11->setObjectName(QStringLiteral("DBEdit11"));
    DBEdit11->setDataSource(source);
    DBEdit11->setDataField(QStringLiteral("DESCONTO_SUFRAMA"));
    DBEdit11->setMaximumWidth(80);
    suframa->addWidget(DBEdit11);
    suframa->addWidget(new QLabel(QStringLiteral("%"), pnlSuframa));
    suframa->addStretch(1);
    ClientArea->layout()->addWidget(pnlSuframa);

    pnlObservacao = new QWidget(ClientArea);
    pnlObservacao->setObjectName(QStringLiteral("pnlObservacao"));
    auto* obs = new QGridLayout(pnlObservacao);
    obs->setContentsMargins(8, 0, 8, 0);
    obs->setVerticalSpacing(0);
    obs->addWidget(new QLabel(QStringLiteral("Observação"), pnlObservacao), 0, 0);
    DBMemo1 = new ui::DBMemo(pnlObservacao);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(source);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->setFixedHeight(48);
    // The memo spans rows 1 to 3, beside the three flags, which take one row each in the second
    // column.
    obs->addWidget(DBMemo1, 1, 0, 3, 1);
    const auto flag = [&](const char* name, const char* caption, const char* column, int row) {
        auto* box = new DBCheckBox(u8(caption), pnlObservacao);
        box->setObjectName(QString::fromLatin1(name));
        box->setDataSource(source);
        box->setDataField(QString::fromLatin1(column));
        obs->addWidget(box, row, 1);
        return box;
    };
    AdrockDBCheckBox1 = flag("AdrockDBCheckBox1", "Gera Comissão", "GERA_COMISSAO", 1);
    AdrockDBCheckBox2 =
        flag("AdrockDBCheckBox2", "Gera Contas a Receber", "GERA_CONTAS_RECEBER", 2);
    AdrockDBCheckBox3 = flag("AdrockDBCheckBox3", "Gera Saida do Estoque", "GERA_SAIDA_ESTOQUE", 3);
    obs->setColumnStretch(0, 1);
    ClientArea->layout()->addWidget(pnlObservacao);
}

void TF_Grupo_Icms_Item::buildTabs() {
    PageControl1 = new QTabWidget(ClientArea);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    struct Page {
        QWidget** page;
        const char* name;
        const char* caption;
        bool neverShown;
    };
    // The order of this table is the order of the tabs. "Geral" has to stay first, since usaDifal
    // goes back to it by index 0. A neverShown page still exists, with name and parent, so code
    // that looks it up finds a widget, but its header is hidden from the start.
    const Page pages[] = {
        {&TabSheet1, "TabSheet1", "Geral", false},
        {&tsImpostosAgregados, "tsImpostosAgregados", "Impostos Agregados", false},
        {&TabSheet2, "TabSheet2", "Substituição Tributária Antecipada ", false},
        {&tsDifal, "tsDifal", "DIFAL", false},
        {&tsSimplesNacional, "tsSimplesNacional", "Simples Nacional", false},
        {&tsConsumidorFinal, "tsConsumidorFinal", "Consumidor Final", false},
        {&TBS_Fundersul, "TBS_Fundersul", "Fundersul", false},
        {&tsDief, "tsDief", "DIEF", false},
        {&tsPauta, "tsPauta", "Pauta", false},
        {&tsBeneficioFiscal, "tsBeneficioFiscal", "Benefício Fiscal", false},
        {&tsCreditoPresumidoMS, "tsCreditoPresumidoMS", "Crédito Presumido (MS)", true},
        {&tsCreditoPresumidoMT, "tsCreditoPresumidoMT", "Crédito Presumido (MT)", true},
        {&tsBeneficioFiscalIcms, "tsBeneficioFiscalIcms", "Beneficio Fiscal ICMS", true},
    };
    // Each entry holds the address of a member pointer, so the loop both creates the page and
    // stores it in the window's own field.
    for (const Page& p : pages) {
        *p.page = new QWidget(PageControl1);
        (*p.page)->setObjectName(QString::fromLatin1(p.name));
        const int index = PageControl1->addTab(*p.page, u8(p.caption));
        if (p.neverShown)
            PageControl1->setTabVisible(index, false);
    }
    ClientArea->layout()->addWidget(PageControl1);
    // The cast holds because the constructor installs a QVBoxLayout on ClientArea before calling
    // this. The stretch gives the tabs the spare height; header and panels keep theirs.
    static_cast<QVBoxLayout*>(ClientArea->layout())->setStretchFactor(PageControl1, 1);
}

// Lays out the "Geral" page in three column groups: grid columns 0 and 1, columns 2 and 3, and
// columns 4 to 6. It needs TabSheet1 from buildTabs. Which of these fields are open is left to the
// show plan and the exit handlers.
void TF_Grupo_Icms_Item::buildGeral() {
    db::DataSource* source = owner_->DS_Item_Grupo_Icms;
    auto* grid = new QGridLayout(TabSheet1);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    const auto edit = [&](QWidget* parent, const char* name, const char* column) {
        auto* e = new DBEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataSource(source);
        e->setDataField(QString::fromLatin1(column));
        e->setMaximumWidth(90);
        return e;
    };
    const auto box = [&](QWidget* parent, const char* name, const char* caption,
                         const char* column) {
        auto* b = new DBCheckBox(u8(caption), parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setDataSource(source);
        b->setDataField(QString::fromLatin1(column));
        return b;
    };
    const auto label = [&](QWidget* parent, const char* name, const char* text) {
        auto* l = new QLabel(u8(text), parent);
        // Only labels that are changed, shown or hidden later get a name and a member; fixed
        // captions pass null.
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // First column: the reduction and the tax-substitution parameters.
    lblReducao = label(TabSheet1, "lblReducao", "Redução");
    DBEdit6 = edit(TabSheet1, "DBEdit6", "REDUCAO");
    grid->addWidget(lblReducao, 0, 0);
    grid->addWidget(DBEdit6, 0, 1);
    gbSubstituicaoTributaria =
        new QGroupBox(QStringLiteral("Parâmetros Substituição Tributária"), TabSheet1);
    gbSubstituicaoTributaria->setObjectName(QStringLiteral("gbSubstituicaoTributaria"));
    auto* st = new QGridLayout(gbSubstituicaoTributaria);
    st->setVerticalSpacing(2);
    DBEdit7 = edit(gbSubstituicaoTributaria, "DBEdit7", "MARGEM_LUCRO");
    DBEdit8 = edit(gbSubstituicaoTributaria, "DBEdit8", "REDUCAO_SUBSTITUICAO");
    DBEdit9 = edit(gbSubstituicaoTributaria, "DBEdit9", "ANULACAO_PROPORCIONAL");
    DBEdit10 = edit(gbSubstituicaoTributaria, "DBEdit10", "ICMS_INTERNO");
    const std::pair<const char*, DBEdit*> stFields[] = {{"Margem Lucro", DBEdit7},
                                                        {"Redução", DBEdit8},
                                                        {"Anulação Proporcional", DBEdit9},
                                                        {"ICMS Interno do Destino", DBEdit10}};
    // Counts the rows used inside the group box: the four fields take rows 0 to 3, so the check
    // box after the loop lands on row 4.
    int row = 0;
    for (const auto& [caption, field] : stFields) {
        st->addWidget(label(gbSubstituicaoTributaria, nullptr, caption), row, 0);
        st->addWidget(field, row++, 1);
    }
    cxCalculaICMSRetido = box(gbSubstituicaoTributaria, "cxCalculaICMSRetido",
                              "Calcula ICMS ST Retido Anteriormente", "CALCULA_ICMSST_RETIDO_ANT");
    st->addWidget(cxCalculaICMSRetido, row, 0, 1, 2);
    // The span of six rows lets the tall group box share rows 1 to 6 with the single-line fields
    // of the other columns without stretching one of them.
    grid->addWidget(gbSubstituicaoTributaria, 1, 0, 6, 2);

    // Second column: the regime, the exempt-ICMS discount, IPI, deferral and Fundeinfra.
    AdrockDBCheckBox4 = box(TabSheet1, "AdrockDBCheckBox4", "Regime RCMS - Decreto 49113",
                            "REGIME_RICMS_DECRETO_49113");
    grid->addWidget(AdrockDBCheckBox4, 0, 2, 1, 2);
    dbcheckDescontaIcmsIsento = box(TabSheet1, "dbcheckDescontaIcmsIsento",
                                    "Descontar Valor ICMS Isento ", "DESCONTA_ICMS_ISENTO");
    DBEdit22 = edit(TabSheet1, "DBEdit22", "ALIQUOTA_DESCONTO_ICMS_ISENTO");
    grid->addWidget(dbcheckDescontaIcmsIsento, 1, 2, 1, 2);
    grid->addWidget(label(TabSheet1, nullptr, "Alíquota  de Desconto "), 2, 2);
    grid->addWidget(DBEdit22, 2, 3);
    DBCheckBox3 = box(TabSheet1, "DBCheckBox3", "Agregar IPI no ICMS Próprio", "AGREGAR_IPI_ICMS");
    grid->addWidget(DBCheckBox3, 3, 2, 1, 2);
    dbIcmsDiferidoGeral = edit(TabSheet1, "dbIcmsDiferidoGeral", "ICMS_DIFERIDO");
    grid->addWidget(label(TabSheet1, nullptr, "ICMS Diferido"), 4, 2);
    grid->addWidget(dbIcmsDiferidoGeral, 4, 3);
    dbeFundeinfra = edit(TabSheet1, "dbeFundeinfra", "ALIQUOTA_FUNDEINFRA");
    grid->addWidget(label(TabSheet1, nullptr, "Fundeinfra"), 5, 2);
    grid->addWidget(dbeFundeinfra, 5, 3);

    // Third column: the monophasic fields, then the PIS/COFINS base exception.
    lblMotivoReducao = label(TabSheet1, "lblMotivoReducao", "Motivo Redução ad rem");
    RdG_MotivoReducao = new ui::DBRadioGroup(TabSheet1);
    RdG_MotivoReducao->setObjectName(QStringLiteral("RdG_MotivoReducao"));
    // The first list holds the captions and the second the values kept in MOTREDADREM, paired by
    // position: choosing "Outros" stores "9".
    RdG_MotivoReducao->setItems(
        {QStringLiteral("Transporte Coletivo de Passageiros"), QStringLiteral("Outros")},
        {QStringLiteral("1"), QStringLiteral("9")});
    RdG_MotivoReducao->setColumns(2);
    RdG_MotivoReducao->setDataSource(source);
    RdG_MotivoReducao->setDataField(QStringLiteral("MOTREDADREM"));
    grid->addWidget(lblMotivoReducao, 0, 4, 1, 3);
    grid->addWidget(RdG_MotivoReducao, 1, 4, 1, 3);
    lblAdRemRetido =
        label(TabSheet1, "lblAdRemRetido", "Alíquota ad rem ICMS Retido anteriormente");
    Edt_AliquotaIcmsRetido = edit(TabSheet1, "Edt_AliquotaIcmsRetido", "ADREMICMSRET");
    lblAdRemRetidoUnidade = label(TabSheet1, "lblAdRemRetidoUnidade", "%");
    grid->addWidget(lblAdRemRetido, 2, 4);
    grid->addWidget(Edt_AliquotaIcmsRetido, 2, 5);
    grid->addWidget(lblAdRemRetidoUnidade, 2, 6);
    Edt_AliquotaIcmsRetencao = edit(TabSheet1, "Edt_AliquotaIcmsRetencao", "ADREMICMSRETEN");
    Edt_AliquotaIcmsRetencao->setVisible(false);
    lblPercentualDestino = label(TabSheet1, "lblPercentualDestino", "Percentual Destino");
    Edt_AliquotaDestino = edit(TabSheet1, "Edt_AliquotaDestino", "ALIQUOTA_DESTINO");
    lblPercentualDestinoUnidade = label(TabSheet1, "lblPercentualDestinoUnidade", "%");
    grid->addWidget(lblPercentualDestino, 3, 4);
    grid->addWidget(Edt_AliquotaDestino, 3, 5);
    grid->addWidget(lblPercentualDestinoUnidade, 3, 6);

    DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS =
        box(TabSheet1, "DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS",
            "Possui exceção para a Base de Cálculo PIS / COFINS", "POSSUI_EXCECAO_BASE_PIS_COFINS");
    grid->addWidget(DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS, 4, 4, 1, 3);
    struct Deducao {
        DBCheckBox** box;
        const char* name;
        const char* caption;
        const char* column;
    };
    const Deducao deducoes[] = {
        {&DBCB_DEDUZ_ICMS_BASE_PIS, "DBCB_DEDUZ_ICMS_BASE_PIS",
         "Deduz ICMS da Base de Cálculo do PIS", "DEDUZ_ICMS_BASE_PIS"},
        {&DBCB_DEDUZ_ICMS_BASE_COFINS, "DBCB_DEDUZ_ICMS_BASE_COFINS",
         "Deduz ICMS da Base de Cálculo do Cofins", "DEDUZ_ICMS_BASE_COFINS"},
        {&DBCB_DEDUZ_FECP_BASE_PIS, "DBCB_DEDUZ_FECP_BASE_PIS",
         "Deduz FECP da Base de Cálculo do PIS", "DEDUZ_FECP_BASE_PIS"},
        {&DBCB_DEDUZ_FECP_BASE_COFINS, "DBCB_DEDUZ_FECP_BASE_COFINS",
         "Deduz FECP da Base de Cálculo do Cofins", "DEDUZ_FECP_BASE_COFINS"},
    };
    // The counter is used again for the third column. The exception box is on row 4, so the four
    // deductions take rows 5 to 8 and the counter ends at 9, the row that then gets the spare
    // height.
    row = 5;
    for (const Deducao& d : deducoes) {
        *d.box = box(TabSheet1, d.name, d.caption, d.column);
        grid->addWidget(*d.box, row++, 4, 1, 3);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(7, 1);
}

// Must run after buildHeader and buildGeral, since it connects their controls. Each header lookup
// gets three ways in: its button, the F3 key, which presses that button, and leaving the edit.
void TF_Grupo_Icms_Item::connectHandlers() {
    for (const HeaderLookup& l : lookups_) {
        // The handlers capture the address of the table entry and not the loop's reference
        // variable; it stays good as long as lookups_ keeps its elements in place.
        const HeaderLookup* lookup = &l;
        fw::onClick(l.button, this, [this, lookup] { pesquisa(*lookup); });
        fw::setExitHandler(l.edit, [this, lookup](QWidget*) { (this->*lookup->exit)(); });
        ui::f3Presses(l.edit, l.button);
    }
    fw::setExitHandler(DBEdit6, [this](QWidget*) { DBEdit6Exit(); });
    fw::onClick(SpB_TributacaoMonofasica, this, [this] { SpB_TributacaoMonofasicaClick(); });
    ui::connectGuarded(dbcheckDescontaIcmsIsento, &QCheckBox::toggled, this,
                       [this] { dbcheckDescontaIcmsIsentoClick(); });
    ui::connectGuarded(DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS, &QCheckBox::toggled, this,
                       [this] { DBCB_POSSUI_EXCECAO_BASE_PIS_COFINSClick(); });
    ui::connectGuarded(PageControl1, &QTabWidget::currentChanged, this,
                       [this] { PageControl1Change(); });
}

// ---- the item --------------------------------------------------------------------------------

db::Query& TF_Grupo_Icms_Item::item() const {
    // The query belongs to the owner. It is fetched at each use, so the window follows whatever
    // row the owner is on.
    return *owner_->Q_Item_Grupo_Icms;
}

// While the row is only being viewed, both this and emInsercao are false; code that writes columns
// on its own tests the two together.
bool TF_Grupo_Icms_Item::emAlteracao() const {
    return item().state() == db::DataSetState::Edit;
}

bool TF_Grupo_Icms_Item::emInsercao() const {
    return item().state() == db::DataSetState::Insert;
}

// Writes straight into the current row without looking at the data set's state; a caller that may
// run while the row is only being viewed has to check the state or call edit() first.
void TF_Grupo_Icms_Item::setColumn(const char* name, const QVariant& value) {
    item().fieldByName(QString::fromLatin1(name)).setValue(value);
}

QVariant TF_Grupo_Icms_Item::column(const char* name) const {
    return item().fieldByName(QString::fromLatin1(name)).value();
}

// Read from the row and not from DBEdit3, and returned as text, so that codes with a leading zero
// such as "060" can be compared as they stand.
QString TF_Grupo_Icms_Item::situacao() const {
    return item().fieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).asString();
}

icms::validacao::ItemEditor& TF_Grupo_Icms_Item::validacao() {
    return *validacao_;
}

void TF_Grupo_Icms_Item::mostraAba(QWidget* page, bool visible) {
    // Showing or hiding a tab leaves the active page alone, also when the active page is one
    // whose header is hidden ("Geral" outside Brazil); only hiding the active page itself moves
    // on to another. The tab widget may switch pages for a moment on the way, taking the focus
    // out of the page and back: those moves are no user leaving a control, so no exit check
    // runs for them (the check of the field being left, which called this, would run again and
    // again), and the focus ends where it was.
    fw::ExitChecksHeld held(this);
    // Held through a QPointer because switching pages can run page actions; should the control be
    // deleted meanwhile, the pointer turns null and the focus is simply not restored.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QWidget* active = PageControl1->currentWidget();
    PageControl1->setTabVisible(PageControl1->indexOf(page), visible);
    // Restores the active page if the tab widget moved away from it. When the page being changed
    // is the active one, the tab widget's own choice stands, since going back would bring up the
    // page just hidden.
    if (page != active && PageControl1->currentWidget() != active)
        PageControl1->setCurrentWidget(active);
    // The visibility test keeps the focus from being sent back to a control on a page that has
    // just been hidden.
    if (focused && focused != QApplication::focusWidget() && focused->isVisible())
        focused->setFocus();
}

// One action is kept per page: registering the same page again replaces the earlier action.
// PageControl1Change runs it when the page comes to the front.
void TF_Grupo_Icms_Item::whenPageActivated(QWidget* page, std::function<void()> action) {
    pageActions_.insert(page, std::move(action));
}

// ---- showing ---------------------------------------------------------------------------------

void TF_Grupo_Icms_Item::FormShow(QObject* sender) {
    // Kept in a member because the inherited FormShow is called from inside step 2, a stored
    // function that receives no arguments.
    showSender_ = sender;
    plan_.run();
}

// Registers what has to happen when the window is shown; nothing is carried out here. The steps
// capture the window and read the row when they run. Several of them undo or refine earlier ones:
// 7 and 8 bring back tabs hidden by 6, 5 refines the reduction field left by 4, and 25 puts the
// monophasic presentation over both.
void TF_Grupo_Icms_Item::planShow() {
    using icms::item::ShowPlan;
    ShowPlan& p = plan_;
    p.add(1, [this] {
        // A missing setting counts as 0, meaning not used. The value is kept for step 18, which
        // shows or hides the Fundersul tab.
        const QVariant v = ValorConfiguracao(QStringLiteral("UTILIZA_FUNDERSUL"));
        UTILIZA_FUNDERSUL = isNull(v) ? 0 : v.toInt();
    });
    p.add(2, [this] { TF_DetailGrid2::FormShow(showSender_); });
    p.add(3, [this] {
        if (emAlteracao() && owner_->plano_contas_unificado == 1 &&
            item().fieldByName(QStringLiteral("CONTA_CONTABIL_RETENCAO")).asFloat() > 0)
            verifica_conta_contabil(column("CONTA"));
    });
    p.add(4, [this] { validaReducao(); });
    p.add(5, [this] {
        // Step 4 opens the reduction field where a reduction is allowed but does not lock it
        // otherwise; this step does both. For a situation with reduction type 0 it also clears the
        // final consumer's reduction.
        const Situacao s = leSituacao(situacao());
        // A situation that is not found counts as one that allows a reduction.
        if (!s.found || s.tipoReducao != 0) {
            pinta(DBEdit6, true);
            return;
        }
        pinta(DBEdit6, false);
        setColumn("REDUCAO", 0);
        setColumn("REDUCAO_CONSUMIDOR_FINAL", 0);
    });
    // The window can be shown again for another item, so style, active page and visible tabs are
    // first put back to a common start. The three tabs hidden here come back in steps 7 and 8 if
    // the company calls for them.
    p.add(6, [this] {
        PageControl1->setProperty("tabStyle", QStringLiteral("tabs"));
        PageControl1->setStyleSheet(QString());
        PageControl1->setCurrentWidget(TabSheet1);
        for (QWidget* page : {TabSheet1, tsImpostosAgregados, tsPauta})
            mostraAba(page, false);
    });
    // Decides by the country of the company. A company without a country is treated like one
    // outside Brazil, because an absent value does not equal "55".
    p.add(7, [this] {
        const QVariant pais = primeiraColuna(icms::sql::paisEmpresa(), "codigo_empresa",
                                             db::FieldKind::Float, double(EmpresaAtual()));
        if (korva::variantToText(pais) != QLatin1String("55")) {
            PageControl1->setProperty("tabStyle", QStringLiteral("buttons"));
            PageControl1->setStyleSheet(QString::fromLatin1(kStyleButtons));
            // Here the aggregated taxes page comes to the front although step 6 has hidden its
            // header; a page can be current without its tab being visible.
            PageControl1->setCurrentWidget(tsImpostosAgregados);
            return;
        }
        for (QWidget* page : {TabSheet1, tsImpostosAgregados})
            mostraAba(page, true);
        PageControl1->setCurrentWidget(TabSheet1);
    });
    // The tab was hidden in step 6, so for another line of business nothing needs to be done here.
    p.add(8, [this] {
        if (RamoAtividadeEmpresa(double(EmpresaAtual())) == QLatin1String("FRIG"))
            mostraAba(tsPauta, true);
    });
    // These four flags can be set while an item is being inserted; for an item already stored they
    // are shown but locked.
    p.add(10, [this] {
        const bool novo = emInsercao();
        for (QWidget* flag :
             {AdrockDBCheckBox1, AdrockDBCheckBox2, AdrockDBCheckBox3, AdrockDBCheckBox4})
            flag->setEnabled(novo);
    });
    p.add(11, [this] { mostraAba(TabSheet2, owner_->utiliza_ICMS_ST_antecipado == 1); });
    p.add(12, [this] {
        if (emAlteracao() && owner_->plano_contas_unificado == 1 &&
            item().fieldByName(QStringLiteral("CONTA")).asFloat() > 0)
            verifica_conta_contabil(column("CONTA"));
    });
    // The country comes from a configuration entry here, not from the company query of step 7.
    // With this value the window is reduced to the header and the observation panel, the situation
    // field is captioned "Rubro" and the Inciso field appears.
    p.add(13, [this] {
        const QVariant pais = ValorConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA"));
        const bool rubro = !isNull(pais) && pais.toDouble() == 5860;
        Label7->setText(rubro ? QStringLiteral("Rubro") : QStringLiteral("Situação Tributária"));
        pnlSuframa->setVisible(!rubro);
        PageControl1->setVisible(!rubro);
        lblInciso->setVisible(rubro);
        DBEditInciso->setVisible(rubro);
        DBEditInciso->setEnabled(rubro);
        // The window's minimum follows what is shown now, before its height is set.
        ClientArea->layout()->activate();
        layout()->activate();
        // A hidden widget keeps its last size, so height() still tells how much room the tabs
        // took. With tabs 300 high the window becomes 666 - 300 = 366 high; otherwise it gets the
        // full height back.
        resize(width(), rubro ? kWindowHeight - PageControl1->height() : kWindowHeight);
    });
    // Gives "G" only to an item in edit state that has neither kind nor rate; if one of the two is
    // filled, the row is left as it is.
    p.add(14, [this] {
        if (emAlteracao() && isNull(column("TIPO_FUNDO_POBREZA_DIFAL")) &&
            isNull(column("ALIQUOTA_FUNDO_POBREZA_DIFAL")))
            setColumn("TIPO_FUNDO_POBREZA_DIFAL", QStringLiteral("G"));
    });
    // Runs after step 14, so a kind just set to "G" is already seen. A row with a rate of 2 and a
    // kind other than "G" loses the rate, which becomes null and not 0.
    p.add(15, [this] {
        if (item().fieldByName(QStringLiteral("TIPO_FUNDO_POBREZA_DIFAL")).asString() !=
            QLatin1String("G"))
            setColumn("ALIQUOTA_FUNDO_POBREZA_DIFAL", QVariant());
    });
    p.add(16, [this] { usaDifal(); });
    // An empty situation field counts as flag 0 without a query. The code is passed along with the
    // flag because "060" opens the parameters whatever the flag says.
    p.add(17, [this] {
        const QString cst = situacao();
        const int flag = DBEdit3->text().isEmpty() ? 0 : int(leSituacao(cst).substituicao);
        controleSubstituicaoTributaria(flag, cst);
    });
    p.add(18, [this] { mostraAba(TBS_Fundersul, UTILIZA_FUNDERSUL == 1); });
    p.add(19, [this] { HabilitaDiferimento(situacao(), dbIcmsDiferidoGeral, -1); });
    // Sets the boxes from the stored column and does not go through the click handler, which would
    // copy the company's settings over the deductions saved with the item.
    p.add(21, [this] {
        const bool excecao =
            item().fieldByName(QStringLiteral("POSSUI_EXCECAO_BASE_PIS_COFINS")).asInteger() == 1;
        for (QWidget* b : {DBCB_DEDUZ_ICMS_BASE_PIS, DBCB_DEDUZ_ICMS_BASE_COFINS,
                           DBCB_DEDUZ_FECP_BASE_PIS, DBCB_DEDUZ_FECP_BASE_COFINS})
            b->setEnabled(excecao);
    });
    p.add(22, [this] {
        const double natureza =
            item().fieldByName(QStringLiteral("CODIGO_NATUREZA_OPERACAO")).asFloat();
        mostraAba(tsDief, usaDief(natureza));
    });
    // isVisibleTo works even while the window itself is not on screen yet. When step 13 has hidden
    // the tabs the test fails, and the focus is left where the earlier steps put it.
    p.add(23, [this] {
        PageControl1->setCurrentWidget(TabSheet1);
        if (DBEdit6->isEnabled() && DBEdit6->isVisibleTo(this))
            DBEdit6->setFocus();
    });
    // Has to come after steps 4, 5 and 19: for a monophasic situation it changes the state they
    // gave to the rate, reduction and deferral fields.
    p.add(25, [this] { controleAdRem(situacao()); });
}

// ---- the tax situation and the reductions ----------------------------------------------------

void TF_Grupo_Icms_Item::verificarRed() {
    // The rule itself is kept in icms::validacao and works on an adapter over the item's row; this
    // method passes a failure on to the window's checker, which applies it.
    icms::validacao::ItemRowDataSet row(item());
    if (const auto failure = icms::validacao::situacaoInformada(row))
        validacao_->applyFailure(*failure);
}

// Sets rate, reduction and exempt discount from the taxation type in the row and the reduction
// type of the situation. With type 2 the rate becomes 0 and is locked, and the discount box is
// open. With another type, or none, the rate is open and the reduction type decides: 0 clears the
// reduction, 1 allows only the reduction, 2 or 3 allow the discount as well.
void TF_Grupo_Icms_Item::validaReducao() {
    const QVariant tipo = column("CODIGO_TIPO_TRIBUTACAO");
    if (isNull(tipo) || tipo.toDouble() != 2) {
        pinta(DBEdit5, true);
        const qint64 tipoReducao = leSituacao(situacao()).tipoReducao;
        // The reduction field is opened here but not locked, so a caller that wants it closed for
        // type 0 does that itself: DBEdit3Exit beforehand, the show plan in step 5.
        if (tipoReducao != 0)
            pinta(DBEdit6, true);
        else
            setColumn("REDUCAO", 0);
        const bool descontoPermitido = tipoReducao == 2 || tipoReducao == 3;
        if (!descontoPermitido)
            setColumn("DESCONTA_ICMS_ISENTO", 0);
        dbcheckDescontaIcmsIsento->setEnabled(descontoPermitido);
    } else {
        setColumn("ALIQUOTA", 0);
        pinta(DBEdit5, false);
        dbcheckDescontaIcmsIsento->setEnabled(true);
    }
    // Called directly because enabling or disabling a check box does not send its toggled signal,
    // and the discount rate field would keep its old state.
    dbcheckDescontaIcmsIsentoClick();
}

// Code "060" opens the parameters even with flag 0, and it alone opens the box for ICMS retained
// earlier. With flag 1 and another code the four fields are open while that box stays locked.
void TF_Grupo_Icms_Item::controleSubstituicaoTributaria(int flag, const QString& cst) {
    const bool substituicao = flag == 1 || cst == QLatin1String("060");
    gbSubstituicaoTributaria->setEnabled(substituicao);
    for (QWidget* field : {DBEdit7, DBEdit8, DBEdit9, DBEdit10})
        pinta(field, substituicao);
    cxCalculaICMSRetido->setEnabled(cst == QLatin1String("060"));
}

// The discount rate can be typed only if the box is both enabled and checked, so a box that is
// checked but locked keeps it closed.
void TF_Grupo_Icms_Item::dbcheckDescontaIcmsIsentoClick() {
    pinta(DBEdit22,
          dbcheckDescontaIcmsIsento->isEnabled() && dbcheckDescontaIcmsIsento->isChecked());
}

// First puts back the ordinary captions and hides the monophasic controls, then changes them again
// if the situation is monophasic. Starting from the ordinary state means that going from one
// situation to another leaves nothing behind from the first.
void TF_Grupo_Icms_Item::controleAdRem(const QString& cst) {
    // The ordinary presentation. The rate and reduction fields keep the state the taxation and
    // reduction types gave them (validaReducao): only the monophasic presentation overrides it.
    lblAliquota->setText(QStringLiteral("Alíquota"));
    lblReducao->setText(QStringLiteral("Redução"));
    lblUnidadeAliquota->setText(QStringLiteral("%"));
    lblUnidadeAliquota->move(kUnitLeft, lblUnidadeAliquota->y());
    SpB_TributacaoMonofasica->setVisible(false);
    const auto monofasicoVisivel = [this](bool on) {
        for (QWidget* w : QList<QWidget*>{lblMotivoReducao, lblAdRemRetido, RdG_MotivoReducao,
                                          Edt_AliquotaIcmsRetido, lblAdRemRetidoUnidade})
            w->setVisible(on);
    };
    const auto destinoVisivel = [this](bool on) {
        for (QWidget* w : QList<QWidget*>{lblPercentualDestino, lblPercentualDestinoUnidade,
                                          Edt_AliquotaDestino})
            w->setVisible(on);
    };
    monofasicoVisivel(false);
    destinoVisivel(false);

    // Called before the return so that ordinary situations get their deferral state too; for
    // monophasic ones the line for "053" below has the last word.
    HabilitaDiferimento(cst, dbIcmsDiferidoGeral, -1);
    if (!SituacaoMonofasica(cst))
        return;

    lblAliquota->setText(QStringLiteral("Valor ad rem ICMS"));
    lblReducao->setText(QStringLiteral("Redução ad rem ICMS"));
    lblUnidadeAliquota->setText(QStringLiteral("Por Litro"));
    lblUnidadeAliquota->move(kUnitLeftMonofasico, lblUnidadeAliquota->y());
    SpB_TributacaoMonofasica->setVisible(true);
    // The rate comes from the monophasic value search, not from typing.
    pinta(DBEdit5, false);
    monofasicoVisivel(true);
    // A reason for the reduction makes sense only if there is one; DBEdit6Exit repeats this test
    // when the reduction is changed by hand.
    RdG_MotivoReducao->setEnabled(item().fieldByName(QStringLiteral("REDUCAO")).asFloat() > 0);
    // Each of these fields belongs to one code: "015" opens the destination percentage and the
    // reduction, "053" the deferral and "061" the rate retained earlier. For "053", then, the
    // reduction is locked even if validaReducao had opened it.
    pinta(Edt_AliquotaDestino, cst == QLatin1String("015"));
    pinta(dbIcmsDiferidoGeral, cst == QLatin1String("053"));
    pinta(Edt_AliquotaIcmsRetido, cst == QLatin1String("061"));
    pinta(DBEdit6, cst == QLatin1String("015"));
    // With "061" the rate is fixed at 0, so the search button goes away and the unit label returns
    // to its place right after the edit.
    if (cst == QLatin1String("061")) {
        SpB_TributacaoMonofasica->setVisible(false);
        lblUnidadeAliquota->move(kUnitLeft, lblUnidadeAliquota->y());
        setColumn("ALIQUOTA", 0);
    }
    destinoVisivel(true);
    // The default is given only while the percentage is 0 or empty, so a value entered before is
    // kept.
    if (cst == QLatin1String("015") &&
        item().fieldByName(QStringLiteral("ALIQUOTA_DESTINO")).asFloat() == 0)
        setColumn("ALIQUOTA_DESTINO", 0.3333);
}

// Works on the column, which already holds the typed value when the exit handler runs.
void TF_Grupo_Icms_Item::DBEdit6Exit() {
    RdG_MotivoReducao->setEnabled(item().fieldByName(QStringLiteral("REDUCAO")).asFloat() > 0);
}

// ---- header fields ---------------------------------------------------------------------------

void TF_Grupo_Icms_Item::pesquisa(const HeaderLookup& lookup) {
    // The button takes no focus, so the edit gets it here for the lookups that ask for it; an edit
    // that is hidden is passed over.
    if (lookup.focusFirst && lookup.edit->isVisible())
        lookup.edit->setFocus();
    const QVariant chosen = pesquisaSimples(lookup.searchSql(), 2);
    // No choice was made in the dialog: the row stays untouched and the exit handler is not run.
    if (isNull(chosen))
        return;
    // Writing the column is not the same as leaving the edit, so the exit handler is called
    // directly afterwards to bring the description and the dependent fields up to date.
    setColumn(lookup.column,
              lookup.writtenAsText ? QVariant(chosen.toString()) : QVariant(chosen.toDouble()));
    (this->*lookup.exit)();
}

// An unknown destination gives a null description and no message. usaDifal follows because the
// DIFAL tab depends on the destination.
void TF_Grupo_Icms_Item::DBEdit4Exit() {
    const QString destino = item().fieldByName(QStringLiteral("DESTINO")).asString().trimmed();
    setColumn("DESCRICAO_DESTINO",
              primeiraColuna(icms::sql::regiaoUf(), "destino", db::FieldKind::String, destino));
    usaDifal();
}

// The extra condition limits the description lookup to active categories.
void TF_Grupo_Icms_Item::DBEdit1Exit() {
    setColumn("DESCRICAO_CATEGORIA",
              BuscaCampo(QStringLiteral("KORVA_VEN.CATEGORIA_PEDIDO"), QStringLiteral("DESCRICAO"),
                         QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"),
                         column("SEQUENCIAL_CATEGORIA_PEDIDO"), "ativa = 1"));
}

void TF_Grupo_Icms_Item::DBEdit2Exit() {
    // An emptied field clears the name but leaves the DIEF tab as it was.
    if (DBEdit2->text().isEmpty()) {
        setColumn("NOME", QVariant());
        return;
    }
    const QVariant codigo = column("CODIGO_NATUREZA_OPERACAO");
    setColumn("NOME",
              BuscaCampo(QStringLiteral("KORVA_MAT.NATUREZA_OPERACAO"), QStringLiteral("NOME"),
                         QStringLiteral("CODIGO_NATUREZA_OPERACAO"), codigo));
    // The tab is decided anew only for a code that has a name; with an unknown code it keeps its
    // previous state.
    if (!isNull(column("NOME")))
        mostraAba(tsDief, usaDief(codigo.toDouble()));
}

// Takes over a new tax situation: description, taxation type, then the fields that depend on them.
// An empty code is allowed and resets those fields, whereas an unknown code stops the exit.
// Example: a situation with taxation type 2 and reduction type 0 ends with rate 0 and locked, the
// reduction locked and the discount box open.
void TF_Grupo_Icms_Item::DBEdit3Exit() {
    const QString cst = situacao();
    const Situacao s = leSituacao(cst);
    setColumn("DESCRICAO_SITUACAO_TRIBUTARIA", s.descricao);
    int flag = 0;
    if (!DBEdit3->text().isEmpty()) {
        if (!s.found) {
            // The focus goes back to the field before the message appears, and Abort then leaves
            // the handler, so neither the reductions nor the substitution fields change for an
            // unknown code. Its description has already been set to null above.
            DBEdit3->setFocus();
            ui::showError(QStringLiteral("Situação Tributária do ICMS informada não encontrada!"));
            throw Abort();
        }
        // Locked first because validaReducao only opens this field; without this line a field
        // opened by the previous situation would stay open.
        pinta(DBEdit6, false);
        if (DBEdit6->text().isEmpty())
            setColumn("REDUCAO", 0);
        // The final consumer's reduction, empty as its field shows it.
        if (isNull(column("REDUCAO_CONSUMIDOR_FINAL")))
            setColumn("REDUCAO_CONSUMIDOR_FINAL", 0);
        verificarRed();
        flag = int(s.substituicao);
        // Must come before validaReducao, which reads the taxation type from the row. A situation
        // without a type leaves the one already in the row.
        if (!isNull(s.tipoTributacao))
            setColumn("CODIGO_TIPO_TRIBUTACAO", s.tipoTributacao);
        validaReducao();
        HabilitaDiferimento(cst, dbIcmsDiferidoGeral, -1);
    } else {
        // Without a situation there is no rule to apply: rate and reduction are open for typing,
        // while deferral and exempt discount are cleared and locked.
        pinta(dbIcmsDiferidoGeral, false);
        setColumn("ICMS_DIFERIDO", 0);
        pinta(DBEdit5, true);
        pinta(DBEdit6, true);
        setColumn("DESCONTA_ICMS_ISENTO", 0);
        dbcheckDescontaIcmsIsento->setEnabled(false);
        setColumn("DESCRICAO_SITUACAO_TRIBUTARIA", QVariant());
    }
    // Reached for an empty code too, with flag 0, which closes the substitution parameters.
    controleSubstituicaoTributaria(flag, cst);
    // Comes last because a monophasic situation overrides the state that validaReducao and
    // HabilitaDiferimento have just given to the fields.
    controleAdRem(cst);
}

// The value is taken from result field 1, where the header searches use 2. It goes into the column
// directly, so the rate can be filled although its edit is locked against typing.
void TF_Grupo_Icms_Item::SpB_TributacaoMonofasicaClick() {
    const QVariant chosen = pesquisaSimples(icms::sql::pesquisaMonofasico(), 1);
    if (!isNull(chosen))
        setColumn("ALIQUOTA", chosen.toDouble());
}

// ---- special tabs reached from here ----------------------------------------------------------

void TF_Grupo_Icms_Item::usaDifal() {
    // For destination "DE" DIFAL does not apply: the tab is hidden and its columns go back to zero
    // rates with kind "G", so that values typed for an earlier destination are not kept with the
    // item.
    if (item().fieldByName(QStringLiteral("DESTINO")).asString() == QLatin1String("DE")) {
        mostraAba(tsDifal, false);
        setColumn("ALIQUOTA_INTERNA_DEST_DIFAL", 0);
        setColumn("ALIQ_INT_REDUCAO_DEST_DIFAL", 0);
        setColumn("ALIQUOTA_FUNDO_POBREZA_DIFAL", 0);
        setColumn("TIPO_FUNDO_POBREZA_DIFAL", QStringLiteral("G"));
        // Index 0 is the "Geral" page, the first one added in buildTabs.
        PageControl1->setCurrentIndex(0);
        return;
    }
    mostraAba(tsDifal, true);
    // The poverty fund's rate applies to the general kind only.
    if (item().fieldByName(QStringLiteral("TIPO_FUNDO_POBREZA_DIFAL")).asString() !=
        QLatin1String("G"))
        setColumn("ALIQUOTA_FUNDO_POBREZA_DIFAL", QVariant());
}

// Uses the query as a test of existence: the value found does not matter, but a null in the first
// column counts as not found.
bool TF_Grupo_Icms_Item::usaDief(double codigo) {
    return !isNull(
        primeiraColuna(icms::sql::naturezaDief(), "CODIGO_NP", db::FieldKind::Float, codigo));
}

// Looks up the account for the current company, applies the result to the item's row and returns
// it, so the show plan and the checks before the post share one rule.
icms::validacao::ContaContabil TF_Grupo_Icms_Item::verifica_conta_contabil(const QVariant& conta) {
    Q_ContaContabil->close();
    // A missing account is passed as a null of type Float and not as 0, so it is not mistaken for
    // an account number.
    Q_ContaContabil->paramByName(QStringLiteral("conta"))
        .setValue(db::FieldKind::Float, isNull(conta) ? QVariant() : QVariant(conta.toDouble()));
    Q_ContaContabil->paramByName(QStringLiteral("codigo_empresa"))
        .setAsFloat(double(EmpresaAtual()));
    Q_ContaContabil->open();
    const icms::validacao::ContaContabil found = icms::validacao::contaContabilDe(*Q_ContaContabil);
    // Applying the account writes to the row, so a row that is only being viewed is put into edit
    // state first.
    if (!emAlteracao() && !emInsercao())
        item().edit();
    icms::validacao::ItemRowDataSet row(item());
    icms::validacao::aplicaContaContabil(row, conta, found);
    return found;
}

// ---- PIS/COFINS exception --------------------------------------------------------------------

void TF_Grupo_Icms_Item::DBCB_POSSUI_EXCECAO_BASE_PIS_COFINSClick() {
    const QList<QWidget*> deducoes = {DBCB_DEDUZ_ICMS_BASE_PIS, DBCB_DEDUZ_ICMS_BASE_COFINS,
                                      DBCB_DEDUZ_FECP_BASE_PIS, DBCB_DEDUZ_FECP_BASE_COFINS};
    // Checking the box opens the four deductions and then fills them from the company's settings,
    // which the user may change afterwards. A locked box is treated like an unchecked one.
    if (DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS->isEnabled() &&
        DBCB_POSSUI_EXCECAO_BASE_PIS_COFINS->isChecked()) {
        for (QWidget* b : deducoes)
            b->setEnabled(true);
        pr_HabilitaExcecaoBaseCalculoPisCofins();
        return;
    }
    // The deductions are zeroed only if the row is already being edited or inserted; for a row
    // that is only viewed the boxes are locked and the columns stay untouched.
    if (emAlteracao() || emInsercao())
        for (const char* c : {"DEDUZ_ICMS_BASE_PIS", "DEDUZ_ICMS_BASE_COFINS",
                              "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS"})
            setColumn(c, 0);
    for (QWidget* b : deducoes)
        b->setEnabled(false);
}

void TF_Grupo_Icms_Item::pr_HabilitaExcecaoBaseCalculoPisCofins() {
    // Unlike verifica_conta_contabil, this does not start an edit: a row that is only being viewed
    // is left alone.
    if (!emAlteracao() && !emInsercao())
        return;
    db::Query q;
    q.setSql(icms::sql::deducoesEmpresa());
    q.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(double(EmpresaAtual()));
    q.open();
    // A company without settings leaves the item's deductions as they are.
    if (q.isEmpty())
        return;
    // Each setting of the company goes to the item's deduction of the same tax and base; the
    // company's columns come in another order than the item's, so they are paired by name.
    const std::pair<const char*, const char*> pares[] = {
        {"DEDUZ_ICMS_PIS", "DEDUZ_ICMS_BASE_PIS"},
        {"DEDUZ_ICMS_COFINS", "DEDUZ_ICMS_BASE_COFINS"},
        {"DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_PIS"},
        {"DEDUZ_FECP_BASE_COFINS", "DEDUZ_FECP_BASE_COFINS"},
    };
    // Values are passed on as read, so a null setting becomes a null deduction and not 0.
    for (const auto& [empresa, itemColumn] : pares)
        setColumn(itemColumn, q.fieldByName(QString::fromLatin1(empresa)).value());
}

// ---- tabs and buttons ------------------------------------------------------------------------

void TF_Grupo_Icms_Item::PageControl1Change() {
    // Most pages may have no action. The second test skips an entry registered with an empty
    // function, since calling one would throw.
    const auto action = pageActions_.constFind(PageControl1->currentWidget());
    if (action != pageActions_.constEnd() && *action)
        (*action)();
}

void TF_Grupo_Icms_Item::B_NovoClick() {
    // The inherited handler goes first so that the focus is placed on the new record; DBEdit4 is
    // skipped if it is locked or hidden.
    TF_DetailGrid2::B_NovoClick();
    if (DBEdit4->isEnabled() && DBEdit4->isVisibleTo(this))
        DBEdit4->setFocus();
}
