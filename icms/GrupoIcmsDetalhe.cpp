/*
 * Edits one ICMS group and its list of items. The header fields write straight to the current row
 * of the owner screen's group query, while the items live in a query of this window, bound to the
 * group's key and reopened by ReabreItens. Adding or changing an item first makes sure the group
 * is stored, then runs an item editor that lives just for that action. Inserts and posts on the
 * item query come back here through its events, which supply keys and defaults and run the
 * validation. Deleting works with separate SQL statements, after which the list is read again.
 */
#include "icms/GrupoIcmsDetalhe.h"

#include "framework/SpeedButton.h"
#include "icms/GrupoIcms.h"
#include "icms/GrupoIcmsSql.h"
#include "icms/ItemGrupoIcmsRecord.h"
#include "icms/copia/GrupoIcmsDetalheCopiar.h"
#include "icms/item/GrupoIcmsItem.h"
#include "icms/report/RelatorioGrupoIcms.h"
#include "icms/validation/ItemValidacao.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

// Set by comEditorItem while an item editor is open and null otherwise;
// F_Grupo_Icms_Detalhe_Copiar follows the copy dialog in the same way in SpeedButton2Click.
QPointer<TF_Grupo_Icms_Item> F_Grupo_Icms_Item;
QPointer<QWidget> F_Grupo_Icms_Detalhe_Copiar;

namespace {

// True while a row is being changed or inserted; a null query counts as not editing.
bool editing(const db::Query* q) {
    return q && (q->state() == db::DataSetState::Edit || q->state() == db::DataSetState::Insert);
}

// Reads a configuration column as a whole number; a null value gives 0, so the option counts as
// switched off.
int configuracao(const char* column) {
    const QVariant v = ValorConfiguracao(QString::fromLatin1(column));
    return v.isNull() ? 0 : v.toInt();
}

QPushButton* sideButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumWidth(90);
    return b;
}

} // namespace

// Returns a reference to one function-local static, so a caller replaces the copy dialog by
// assigning to the result. While it is empty, SpeedButton2Click builds the standard dialog.
TF_Grupo_Icms_Detalhe::CopiarFactory& TF_Grupo_Icms_Detalhe::copiarFactory() {
    static CopiarFactory factory;
    return factory;
}

// The owner's DS_Grupo_Icms must exist before this constructor runs, because buildLayout binds the
// header fields to it. createItemQueries comes before buildLayout because the grid takes
// DS_Item_Grupo_Icms as its source.
TF_Grupo_Icms_Detalhe::TF_Grupo_Icms_Detalhe(TF_Grupo_Icms* owner)
    : TF_DetailGrid2(owner), owner_(owner) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Detalhe"));
    setWindowTitle(QStringLiteral("Grupo Icms Detalhe"));
    StoredRow = {icms::sql::travaGrupo()};
    createItemQueries();
    buildLayout();
    resize(900, 480);
}

// The handlers capture this window, and the query, created as its child, can outlive this
// destructor body. Clearing them keeps a late data-set event from calling into a half-destroyed
// window.
TF_Grupo_Icms_Detalhe::~TF_Grupo_Icms_Detalhe() {
    Q_Item_Grupo_Icms->events = {};
}

void TF_Grupo_Icms_Detalhe::createItemQueries() {
    Q_Item_Grupo_Icms = new db::Query(this, QStringLiteral("Q_Item_Grupo_Icms"));
    Q_Item_Grupo_Icms->setDatabaseName(QStringLiteral("data_base"));
    Q_Item_Grupo_Icms->setSql(icms::sql::itensGrupo());
    Q_Item_Grupo_Icms->setCachedUpdates(true);
    Upd_Item_Grupo_Icms = new db::UpdateSql(this, QStringLiteral("Upd_Item_Grupo_Icms"));
    icms::fillItemUpdateSql(*Upd_Item_Grupo_Icms);
    Q_Item_Grupo_Icms->setUpdateObject(Upd_Item_Grupo_Icms);
    Q_Item_Grupo_Icms->events.afterOpen = [](db::Query& q) { icms::applyItemDisplayFormats(q); };
    // Hooked on the query and not on a button, so keys, defaults and checks apply whichever code
    // inserts or posts an item.
    Q_Item_Grupo_Icms->events.afterInsert = [this](db::Query&) { Q_Item_Grupo_IcmsAfterInsert(); };
    Q_Item_Grupo_Icms->events.beforePost = [this](db::Query&) { Q_Item_Grupo_IcmsBeforePost(); };
    DS_Item_Grupo_Icms = new db::DataSource(this, QStringLiteral("DS_Item_Grupo_Icms"));
    DS_Item_Grupo_Icms->setDataSet(Q_Item_Grupo_Icms);
    // The item's fields change only while the item editor has put the row into edit.
    DS_Item_Grupo_Icms->setProperty("autoEdit", false);

    Q_Relatorio = new db::Query(this, QStringLiteral("Q_Relatorio"));
    Q_Relatorio->setSql(icms::sql::relatorio());
    Q_R_ImpostosAgregados = new db::Query(this, QStringLiteral("Q_R_ImpostosAgregados"));
    Q_R_ImpostosAgregados->setSql(icms::sql::impostosAgregados());
}

void TF_Grupo_Icms_Detalhe::buildLayout() {
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStringLiteral("&Imprime"),
                                 QStringLiteral("Imprime relatório de conferência"), B_Sair);
    Imprime1 = addMenuItem(PopupMenu1, QStringLiteral("Imprime1"), QStringLiteral("&Imprime"),
                           QKeySequence(Qt::CTRL | Qt::Key_P));
    // The menu entry presses the button, so both ways of printing end in SpeedButton1Click.
    fw::performsClickOf(Imprime1, SpeedButton1);
    Copiar1 = addMenuItem(PopupMenu2, QStringLiteral("Copiar1"), QStringLiteral("&Copiar"));

    auto* outer = new QVBoxLayout(ClientArea);
    outer->setContentsMargins(4, 4, 4, 4);

    Panel1 = new QWidget(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* header = new QGridLayout(Panel1);
    header->setContentsMargins(0, 0, 0, 0);
    DBEdit1 = new ui::DBEdit(Panel1);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The header shares the list screen's group query: what is typed here changes that screen's
    // current row, and there is no second copy of the group to keep in step.
    DBEdit1->setDataSource(owner_->DS_Grupo_Icms);
    DBEdit1->setDataField(QStringLiteral("CODIGO_GRUPO_ICMS"));
    DBEdit1->setMaximumWidth(100);
    DBEdit2 = new ui::DBEdit(Panel1);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(owner_->DS_Grupo_Icms);
    DBEdit2->setDataField(QStringLiteral("DESCRICAO"));
    header->addWidget(new QLabel(QStringLiteral("Grupo Icms"), Panel1), 0, 0);
    header->addWidget(new QLabel(QStringLiteral("Descrição"), Panel1), 0, 1);
    header->addWidget(DBEdit1, 1, 0);
    header->addWidget(DBEdit2, 1, 1);
    outer->addWidget(Panel1);

    auto* body = new QHBoxLayout();
    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Item_Grupo_Icms);
    DBGrid1->setColumns(
        {{QStringLiteral("DESTINO"), QStringLiteral("Destino"), 60},
         {QStringLiteral("SEQUENCIAL_CATEGORIA_PEDIDO"), QStringLiteral("Categoria Pedido"), 115},
         {QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("Nat. Operação"), 100},
         {QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("Situação Trib."), 100},
         {QStringLiteral("NOME"), QStringLiteral("Nome"), 200},
         {QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota"), 80},
         {QStringLiteral("REDUCAO"), QStringLiteral("Redução"), 80}});
    // Items are changed through the item editor, not typed into the grid.
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be marked at once, which is why SpeedButton2Click counts the selection
    // before it copies.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    attachChildGridMenu(DBGrid1);
    body->addWidget(DBGrid1, 1);

    auto* side = new QVBoxLayout();
    b_adiciona = sideButton(ClientArea, "b_adiciona", "A&diciona");
    b_modifica = sideButton(ClientArea, "b_modifica", "M&odifica");
    b_exclui = sideButton(ClientArea, "b_exclui", "E&xclui");
    SpeedButton2 = new fw::SpeedButton(ClientArea);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("&Copiar"));
    SpeedButton2->setMinimumWidth(90);
    for (QWidget* w :
         std::initializer_list<QWidget*>{b_adiciona, b_modifica, b_exclui, SpeedButton2})
        side->addWidget(w);
    side->addStretch(1);
    body->addLayout(side);
    outer->addLayout(body, 1);

    ui::connectGuarded(b_adiciona, &QPushButton::clicked, this, [this] { b_adicionaClick(); });
    ui::connectGuarded(b_modifica, &QPushButton::clicked, this, [this] { b_modificaClick(); });
    ui::connectGuarded(b_exclui, &QPushButton::clicked, this, [this] { b_excluiClick(); });
    fw::onClick(SpeedButton2, this, [this] { SpeedButton2Click(); });
    fw::onClick(SpeedButton1, this, [this] { SpeedButton1Click(); });
    // The menu actions click the buttons instead of calling the handlers, so they pass through the
    // same guard, and a disabled button also stops its menu action.
    connect(Adiciona1, &QAction::triggered, b_adiciona, &QPushButton::click);
    connect(Modifica1, &QAction::triggered, b_modifica, &QPushButton::click);
    connect(Exclui1, &QAction::triggered, b_exclui, &QPushButton::click);
    fw::performsClickOf(Copiar1, SpeedButton2);
    // A double click calls the handler without going through b_modifica, so it needs its own
    // ui::guard.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guard([this] { b_modificaClick(); }); });
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](int column, const QString&) { OrdenaPorColuna(DBGrid1, column); });
}

// ---- showing ---------------------------------------------------------------------------------

void TF_Grupo_Icms_Detalhe::FormShow(QObject* sender) {
    // Set ahead of the base class's FormShow, so that the base already finds it when it runs.
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(sender);
    // Read again at each showing because the window is reused for the owner's whole life; a
    // changed setting reaches Q_Item_Grupo_IcmsBeforePost the next time the window is shown.
    plano_contas_unificado = configuracao("plano_contas_unificado");
    utiliza_credito_presumido = configuracao("utiliza_credito_presumido");
    utiliza_ICMS_ST_antecipado = configuracao("UTILIZA_ICMS_ST_ANTECIPADO");
    // The item list opens last: a statement run while a list is being read makes the session
    // read the rest of it first, which on a large group would hold up the window.
    ReabreItens();
}

// The base class decides first whether the window may close. The item list is closed when the
// event stays accepted and no item row is in edit or insert; otherwise it stays open with its row.
void TF_Grupo_Icms_Detalhe::closeEvent(QCloseEvent* e) {
    TF_DetailGrid2::closeEvent(e);
    if (e->isAccepted() && !editing(Q_Item_Grupo_Icms))
        Q_Item_Grupo_Icms->close();
}

// Key of the current group, or 0 when there is none: query closed, or empty with no insert under
// way. An empty list with a first group being inserted still has a row to read, hence the test of
// the state. gravaGrupoNovo takes 0 to mean a group not yet stored.
qint64 TF_Grupo_Icms_Detalhe::sequencialGrupo() const {
    db::Query* groups = owner_->Q_Grupo_Icms;
    if (!groups->isOpen() || (groups->isEmpty() && groups->state() != db::DataSetState::Insert))
        return 0;
    return groups->fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).asInteger();
}

// Closes, binds the current group's key and opens again, in that order, so the rows read belong to
// the new key. Without a current group the key bound is 0.
void TF_Grupo_Icms_Detalhe::ReabreItens() {
    Q_Item_Grupo_Icms->close();
    Q_Item_Grupo_Icms->paramByName(QStringLiteral("sequencial_grupo_icms"))
        .setAsInteger(sequencialGrupo());
    Q_Item_Grupo_Icms->open();
}

// ---- the item list's actions -----------------------------------------------------------------

void TF_Grupo_Icms_Detalhe::gravaGrupoNovo() {
    if (sequencialGrupo() != 0)
        return;
    db::Query& groups = *owner_->Q_Grupo_Icms;
    // Kept before saving, since closing the query loses the current row and the code is what finds
    // it again.
    const QVariant code = groups.fieldByName(QStringLiteral("CODIGO_GRUPO_ICMS")).value();
    Grava();
    groups.close();
    groups.open();
    for (groups.first(); !groups.eof(); groups.next()) {
        const db::Field& f = groups.fieldByName(QStringLiteral("codigo_grupo_icms"));
        // A null code converts to 0, so without the null tests it could match a group whose code
        // really is 0.
        if (!f.isNull() && !code.isNull() && f.asInteger() == code.toLongLong())
            break;
    }
    // Puts the group back into edit, so the user can go on changing the header after the save in
    // between.
    groups.edit();
}

// Creates an item editor, publishes it in itemEditor_ and F_Grupo_Icms_Item, and runs the given
// action on it. Q_Item_Grupo_IcmsBeforePost looks at itemEditor_ to choose its checks, so the
// action must do its posting before it returns.
void TF_Grupo_Icms_Detalhe::comEditorItem(const std::function<void(TF_Grupo_Icms_Item&)>& open) {
    std::unique_ptr<TF_Grupo_Icms_Item> editor(new TF_Grupo_Icms_Item(this));
    itemEditor_ = editor.get();
    F_Grupo_Icms_Item = editor.get();
    // Locals are destroyed in reverse order: the references are cleared first and the editor is
    // deleted after, also when the action throws.
    struct Release {
        QPointer<TF_Grupo_Icms_Item>& own;
        ~Release() {
            own = nullptr;
            F_Grupo_Icms_Item = nullptr;
        }
    } release{itemEditor_};
    open(*editor);
}

void TF_Grupo_Icms_Detalhe::b_adicionaClick() {
    gravaGrupoNovo();
    comEditorItem([this](TF_Grupo_Icms_Item& editor) {
        // A row already in edit or insert is carried on with; starting a new record would abandon
        // the one under way.
        if (editing(Q_Item_Grupo_Icms))
            editor.AlteraRegistro(Q_Item_Grupo_Icms);
        else
            editor.NovoRegistro(Q_Item_Grupo_Icms);
    });
}

void TF_Grupo_Icms_Detalhe::b_modificaClick() {
    gravaGrupoNovo();
    // gravaGrupoNovo may just have turned key 0 into a real one, so the parameter is brought up to
    // date before the editor uses the query.
    Q_Item_Grupo_Icms->paramByName(QStringLiteral("sequencial_grupo_icms"))
        .setAsInteger(sequencialGrupo());
    comEditorItem([this](TF_Grupo_Icms_Item& editor) { editor.AlteraRegistro(Q_Item_Grupo_Icms); });
}

void TF_Grupo_Icms_Detalhe::b_excluiClick() {
    if (ui::messageBox(fw::deleteQuestion(), ui::MsgKind::Confirmation, ui::MsgButtons::YesNo,
                       this) != ui::mrYes)
        return;
    // Stays 0 when the list is closed or empty; the statements below then run with key 0.
    qint64 key = 0;
    if (Q_Item_Grupo_Icms->isOpen() && !Q_Item_Grupo_Icms->isEmpty())
        key = Q_Item_Grupo_Icms->fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"))
                  .asInteger();
    // The item's taxes, price-list products and fiscal benefits go with it: no screen reaches
    // them once the item is gone. All or nothing, in one transaction.
    QList<QStringList> deletes = icms::sql::excluiFilhosItem();
    // The item's own row goes last, after the rows that hang on it.
    deletes.append(icms::sql::excluiItem());
    Q_Item_Grupo_Icms->database().allOrNothing([&] {
        for (const QStringList& sql : deletes) {
            // Each statement gets a fresh query and the same parameter, so every statement in the
            // list must name sequencial_item_grupo_icms.
            db::Query del;
            del.setDatabaseName(QStringLiteral("data_base"));
            del.setSql(sql);
            del.paramByName(QStringLiteral("sequencial_item_grupo_icms")).setAsInteger(key);
            del.execSql();
        }
    });
    // The rows were deleted by separate statements, so the open list still shows the item until it
    // is read again.
    ReabreItens();
}

void TF_Grupo_Icms_Detalhe::SpeedButton2Click() {
    // Counts whole selected rows, 0 without a selection model. Copying needs exactly one source
    // item, so 0 or 2 marked rows both end in the message.
    const int selected =
        DBGrid1->selectionModel() ? int(DBGrid1->selectionModel()->selectedRows().size()) : 0;
    if (selected != 1) {
        ui::messageBox(QStringLiteral("Selecione um registro!!!"), ui::MsgKind::Information);
        return;
    }
    const CopiarFactory& factory = copiarFactory();
    // The standard dialog gets this window's item query and source, plus a callback that lets it
    // reload the list.
    std::unique_ptr<QWidget> dialog(
        factory ? factory(*this)
                : new TF_Grupo_Icms_Detalhe_Copiar(
                      {this, Q_Item_Grupo_Icms, DS_Item_Grupo_Icms, [this] { ReabreItens(); }}));
    F_Grupo_Icms_Detalhe_Copiar = dialog.get();
    // Declared after the dialog, so the module-wide reference is cleared before the dialog is
    // deleted.
    struct Release {
        ~Release() { F_Grupo_Icms_Detalhe_Copiar = nullptr; }
    } release;
    ui::execModal(dialog.get());
}

void TF_Grupo_Icms_Detalhe::SpeedButton1Click() {
    icms::relatorio::imprimeRelatorio(*this);
}

// ---- the item list's data-set handlers -------------------------------------------------------

void TF_Grupo_Icms_Detalhe::Q_Item_Grupo_IcmsAfterInsert() {
    db::Query& items = *Q_Item_Grupo_Icms;
    items.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"))
        .setValue(qlonglong(ProximoSequencial(QStringLiteral("korva_ven.sq_item_grupo_icms"))));
    // The group comes from MainTable when one is set, otherwise from the owner's current group.
    const qint64 group =
        MainTable ? MainTable->fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).asInteger()
                  : sequencialGrupo();
    items.fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).setValue(qlonglong(group));
    icms::applyNewItemDefaults(items);
}

void TF_Grupo_Icms_Detalhe::Q_Item_Grupo_IcmsBeforePost() {
    using namespace icms::validacao;
    // Filled by position: the three values must stay in the order in which Configuracao declares
    // its members.
    const Configuracao config{plano_contas_unificado, utiliza_credito_presumido,
                              utiliza_ICMS_ST_antecipado};
    ItemRowDataSet row(*Q_Item_Grupo_Icms);
    if (itemEditor_) {
        validaItem(row, itemEditor_->validacao(), config);
        return;
    }
    // A post without the item editor open: the checks still run, with no box of the editor
    // enabled and nowhere to move the focus.
    ItemEditorSemJanela headless;
    validaItem(row, headless, config);
}
