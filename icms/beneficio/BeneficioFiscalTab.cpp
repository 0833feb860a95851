/*
 * Builds the benefit list of the item being edited, with its query, grid and buttons, and opens
 * the benefit editor on it. The list is read by the key of the current item row, first when the
 * item editor is shown and again after an add, change or delete. Adding and changing first save an
 * item that is still being inserted, because a benefit row refers to a stored item. Inserting and
 * posting a row come back here through the query's events, which fill the defaults and run the
 * checks, with the open benefit editor supplying the focus and the kind's text.
 */
#include "icms/beneficio/BeneficioFiscalTab.h"

#include "framework/SpeedButton.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/beneficio/BeneficioFiscalSql.h"
#include "icms/beneficio/BeneficioValidacao.h"
#include "icms/beneficio/GrupoIcmsItemBeneficioFiscal.h"
#include "icms/item/GrupoIcmsItem.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace icms::beneficio {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// What the checks ask of the benefit editor while it is open.
class JanelaEditor : public Janela {
public:
    explicit JanelaEditor(TF_Grupo_Icms_Item_BeneficioFiscal* editor) : editor_(editor) {}
    // The name is the control's Qt object name, so the names given in the benefit editor's layout
    // are part of the contract with the checks. A control that is disabled, sits in a hidden panel
    // or takes no focus is passed over, and the check's message then stands without a focus move.
    void foca(const QString& control) override {
        if (!editor_)
            return;
        QWidget* w = editor_->findChild<QWidget*>(control);
        if (w && w->isEnabled() && w->isVisibleTo(editor_) && w->focusPolicy() != Qt::NoFocus)
            w->setFocus();
    }
    QString textoTipo() const override { return editor_ ? editor_->textoTipo() : QString(); }

private:
    // Null when the row is posted with no benefit editor open; both methods above allow for that.
    QPointer<TF_Grupo_Icms_Item_BeneficioFiscal> editor_;
};

} // namespace

std::unique_ptr<icms::item::Unit> makeBeneficioFiscalTab() {
    return std::make_unique<BeneficioFiscalTab>();
}

void BeneficioFiscalTab::build(TF_Grupo_Icms_Item& editor) {
    editor_ = &editor;
    // The query comes first: the page binds its grid to the data source made here and ends by
    // asking the query whether it has rows.
    createQuery();
    buildPage();
}

void BeneficioFiscalTab::createQuery() {
    Qr_BeneficioFiscal = new db::Query(editor_, QStringLiteral("Qr_BeneficioFiscal"));
    Qr_BeneficioFiscal->setSql(sql::lista());
    Qr_BeneficioFiscal->setCachedUpdates(true);
    Upd_BeneficioFiscal = new db::UpdateSql(editor_, QStringLiteral("Upd_BeneficioFiscal"));
    sql::fillUpdate(*Upd_BeneficioFiscal);
    Qr_BeneficioFiscal->setUpdateObject(Upd_BeneficioFiscal);
    DS_BeneficioFiscal = new db::DataSource(editor_, QStringLiteral("DS_BeneficioFiscal"));
    DS_BeneficioFiscal->setDataSet(Qr_BeneficioFiscal);
    // Put on again after each open, which covers the rereads done by reabre(). The two groups
    // differ in decimals: a rate of 7.125 keeps its third decimal only in the second one.
    Qr_BeneficioFiscal->events.afterOpen = [](db::Query& q) {
        for (const char* c :
             {"ALIQUOTA_CREDITO_PRESUMIDO", "ALIQUOTA_RETENCAO", "ALIQUOTA_CUSTO_ICMS"})
            q.fieldByName(QString::fromLatin1(c)).displayFormat = QStringLiteral(",0.00");
        for (const char* c : {"ALIQUOTA_CREDITO_BENEFICIO", "ALIQUOTA_RETENCAO_BENEFICIO"})
            q.fieldByName(QString::fromLatin1(c)).displayFormat = QStringLiteral(",0.000");
    };
    Qr_BeneficioFiscal->events.afterInsert = [this](db::Query&) { afterInsert(); };
    Qr_BeneficioFiscal->events.beforePost = [this](db::Query&) { beforePost(); };
}

void BeneficioFiscalTab::buildPage() {
    QWidget* page = editor_->tsBeneficioFiscal;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    GridBeneficioFiscal = new ui::DBGrid(page);
    GridBeneficioFiscal->setObjectName(QStringLiteral("GridBeneficioFiscal"));
    GridBeneficioFiscal->setDataSource(DS_BeneficioFiscal);
    // The two benefit rate columns here are not the ones the benefit editor writes: it binds
    // ALIQUOTA_CREDITO_PRESUMIDO, ALIQUOTA_RETENCAO and, for the kind "ID",
    // ALIQUOTA_BENEFICIO_FISCAL.
    GridBeneficioFiscal->setColumns({
        {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60},
        {QStringLiteral("DESCRICAO_BENEFICIO_FISCAL"), u8("Benefício"), 140},
        {QStringLiteral("UF"), QStringLiteral("UF"), 30},
        {QStringLiteral("ALIQUOTA_CREDITO_BENEFICIO"), u8("Alíquota"), 70},
        {QStringLiteral("ALIQUOTA_RETENCAO_BENEFICIO"), u8("Alíquota Retenção"), 70},
        {QStringLiteral("ALIQUOTA_CUSTO_ICMS"), u8("Alíquota Custo ICMS"), 70},
        {QStringLiteral("CODIGO_AJUSTE"), u8("Código Ajuste Doc. Fiscal"), 110},
        {QStringLiteral("DECRETO"), QStringLiteral("Decreto"), 120},
    });
    GridBeneficioFiscal->setReadOnly(true);
    GridBeneficioFiscal->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridBeneficioFiscal->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    layout->addWidget(GridBeneficioFiscal, 1);

    auto* side = new QVBoxLayout();
    const auto button = [&](fw::SpeedButton** b, const char* name, const char* caption,
                            void (BeneficioFiscalTab::*click)()) {
        *b = new fw::SpeedButton(page);
        (*b)->setObjectName(QString::fromLatin1(name));
        (*b)->setText(u8(caption));
        (*b)->setToolTip(u8(caption));
        side->addWidget(*b);
        // The handler outlives this function, so it copies the member pointer instead of referring
        // to it.
        fw::onClick(*b, this, [this, click] { (this->*click)(); });
    };
    button(&Spb_AdicionarBeneficioFiscal, "Spb_AdicionarBeneficioFiscal", "Inclui Benefício Fiscal",
           &BeneficioFiscalTab::Spb_AdicionarBeneficioFiscalClick);
    button(&Spb_AtualizaBeneficioFiscal, "Spb_AtualizaBeneficioFiscal", "Altera Item",
           &BeneficioFiscalTab::Spb_AtualizaBeneficioFiscalClick);
    button(&Spb_ExcluirBeneficioFiscal, "Spb_ExcluirBeneficioFiscal", "Exclui Benefício Fiscal",
           &BeneficioFiscalTab::Spb_ExcluirBeneficioFiscalClick);
    side->addStretch(1);
    layout->addLayout(side);
    // A double click does not pass through the button, so the button's state is tested here;
    // otherwise it would ask to change a row in an empty list.
    QObject::connect(GridBeneficioFiscal, &QAbstractItemView::doubleClicked, this, [this] {
        if (Spb_AtualizaBeneficioFiscal->isEnabled())
            ui::guard([this] { Spb_AtualizaBeneficioFiscalClick(); });
    });
    enableButtons();
}

void BeneficioFiscalTab::plan(TF_Grupo_Icms_Item& editor, icms::item::ShowPlan& plan) {
    // Reading is left to a step of the show because it needs the key of the item then being
    // edited, which build() does not have.
    plan.add(24, [this] { reabre(); });
    editor.whenPageActivated(editor.tsBeneficioFiscal, [this] { GridBeneficioFiscal->setFocus(); });
}

qint64 BeneficioFiscalTab::itemKey() const {
    return editor_->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).asInteger();
}

// The parameter takes effect at open, hence close, set, open. The buttons are adjusted last
// because they depend on the rows just read.
void BeneficioFiscalTab::reabre() {
    Qr_BeneficioFiscal->close();
    Qr_BeneficioFiscal->paramByName(QStringLiteral("sequencial_item_grupo_icms"))
        .setAsFloat(double(itemKey()));
    Qr_BeneficioFiscal->open();
    enableButtons();
}

void BeneficioFiscalTab::enableButtons() {
    const bool rows = Qr_BeneficioFiscal->isOpen() && !Qr_BeneficioFiscal->isEmpty();
    Spb_AtualizaBeneficioFiscal->setEnabled(rows);
    Spb_ExcluirBeneficioFiscal->setEnabled(rows);
}

// The key is drawn when the row is created, not when it is posted, so the duplicate check made
// while the company is typed can already leave this row out by its key.
void BeneficioFiscalTab::afterInsert() {
    db::Query& q = *Qr_BeneficioFiscal;
    const auto set = [&q](const char* column, const QVariant& v) {
        q.fieldByName(QString::fromLatin1(column)).setValue(v);
    };
    set("ID_GRUPO_ICMS_BENEFICIO_FISCAL",
        qlonglong(ProximoSequencial(QStringLiteral("KORVA_VEN.SQ_GRUPO_ICMS_BENEFICIO_FISCAL"))));
    set("SEQUENCIAL_ITEM_GRUPO_ICMS", qlonglong(itemKey()));
    set("BENEFICIO_FISCAL", kCreditoPresumido);
    // The zero credit rate also matters later: leaving the retention rate computes the credit rate
    // only while it is Null or not above zero.
    for (const char* c : {"ALIQUOTA_CREDITO_PRESUMIDO", "ALIQUOTA_RETENCAO", "ALIQUOTA_CUSTO_ICMS",
                          "GERAR_TITULO_PAGAR_RETENCAO", "POSSUI_RESOLUCAO_SEFAZ_33"})
        set(c, 0);
}

// The benefit editor is a child of the item editor and is found by its object name; changing that
// name in its constructor would leave the checks without a window to focus.
void BeneficioFiscalTab::beforePost() {
    auto* editor = editor_->findChild<TF_Grupo_Icms_Item_BeneficioFiscal*>(
        QStringLiteral("F_Grupo_Icms_Item_BeneficioFiscal"));
    JanelaEditor janela(editor);
    const Contexto contexto{itemKey(),
                            editor_->item().fieldByName(QStringLiteral("NOME")).asString(),
                            editor_->grupo()->utiliza_credito_presumido};
    validaBeneficio(*Qr_BeneficioFiscal, contexto, janela);
}

namespace {

// Creates the benefit editor, runs `action` on it, then reads the list again and frees the
// editor, also when the action failed. With `readInside`, the save itself reads the list again
// inside its transaction, and it is read here again only when the action failed.
template <typename Action>
void comEditor(BeneficioFiscalTab& tab, TF_Grupo_Icms_Item& item, Action action,
               bool readInside = false) {
    auto editor =
        std::make_unique<TF_Grupo_Icms_Item_BeneficioFiscal>(item, tab.DS_BeneficioFiscal);
    if (readInside)
        editor->OnCommit = [&tab](bool) { tab.reabre(); };
    struct After {
        BeneficioFiscalTab& tab;
        bool always;
        bool done = false;
        // `after` is declared after `editor`, so it is destroyed first and the list is read while
        // the benefit editor still exists. The read is guarded because an exception leaving a
        // destructor during unwinding ends the program.
        ~After() {
            if (always || !done)
                ui::guard([this] { tab.reabre(); });
        }
    } after{tab, !readInside};
    action(*editor);
    after.done = true;
}

} // namespace

void BeneficioFiscalTab::Spb_AdicionarBeneficioFiscalClick() {
    if (editor_->emInsercao()) {
        // The benefit needs its item in the database: the item is saved first and then
        // taken up again.
        editor_->Grava();
        editor_->item().edit();
    }
    comEditor(*this, *editor_, [this](TF_Grupo_Icms_Item_BeneficioFiscal& e) {
        e.NovoRegistro(Qr_BeneficioFiscal);
    });
}

// Follows the same rule as adding: an item still being inserted is saved and put back in edit
// before the benefit editor opens. If the save throws, the editor is not opened.
void BeneficioFiscalTab::Spb_AtualizaBeneficioFiscalClick() {
    if (editor_->emInsercao()) {
        editor_->Grava();
        editor_->item().edit();
    }
    comEditor(*this, *editor_, [this](TF_Grupo_Icms_Item_BeneficioFiscal& e) {
        e.AlteraRegistro(Qr_BeneficioFiscal);
    });
}

void BeneficioFiscalTab::Spb_ExcluirBeneficioFiscalClick() {
    // The list is read again inside the delete's transaction, so that a failure in reading it
    // undoes the delete instead of following it.
    comEditor(
        *this, *editor_,
        [this](TF_Grupo_Icms_Item_BeneficioFiscal& e) { e.ExcluiRegistro(Qr_BeneficioFiscal); },
        true);
}

} // namespace icms::beneficio
