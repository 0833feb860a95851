/*
 * Keeps an ICMS item's list of products that the price list does not apply to, shown on one tab of
 * the item editor with a small dialog for adding a product. The tab and the dialog share one query
 * and data source, so the row typed in the dialog is the row shown in the grid. A new row gets its
 * own key and the item's key on insertion, the user supplies a product code, and the check before
 * post turns that code into the product key that is stored. Products are always looked up within
 * the item's ICMS group, both while typing and at post.
 */
#include "icms/pauta/GrupoIcmsItemProdutoPauta.h"

#include "framework/SpeedButton.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/imposto/GrupoIcmsItemImposto.h"
#include "icms/item/GrupoIcmsItem.h"
#include "icms/item/ListaFilha.h"
#include "icms/item/RegimeControls.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Code and description come from the join with produto and serve only for display; the list's own
// table holds just the row key, the item key and the product key.
QStringList produtosDoItem() {
    return {
        QStringLiteral("select pp.id_item_grupo_icms_prod_pauta, pp.sequencial_item_grupo_icms,"),
        QStringLiteral("       pp.sequencial_produto, p.codigo_produto,"),
        QStringLiteral("       p.descricao descricao_produto"),
        QStringLiteral("  from korva_ven.item_grupo_icms_produto_pauta pp,"),
        QStringLiteral("       korva_ven.produto p"),
        QStringLiteral(" where p.sequencial_produto = pp.sequencial_produto"),
        QStringLiteral("   and pp.sequencial_item_grupo_icms = :sequencial_item_grupo_icms")};
}

void preencheUpdProdutos(db::UpdateSql& u) {
    // Only the three keys are written. CODIGO_PRODUTO and DESCRICAO_PRODUTO are fields of the
    // query but not of this table, so they must stay out of the insert.
    u.insertSql = {
        QStringLiteral("insert into korva_ven.item_grupo_icms_produto_pauta"),
        QStringLiteral("  (id_item_grupo_icms_prod_pauta, sequencial_item_grupo_icms,"),
        QStringLiteral("   sequencial_produto)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_item_grupo_icms_prod_pauta, :sequencial_item_grupo_icms,"),
        QStringLiteral("   :sequencial_produto)")};
    u.deleteSql = {
        QStringLiteral("delete from korva_ven.item_grupo_icms_produto_pauta"),
        QStringLiteral(
            " where ID_ITEM_GRUPO_ICMS_PROD_PAUTA = :OLD_ID_ITEM_GRUPO_ICMS_PROD_PAUTA")};
}

// A product of the group, by its code (bound as text): the column asked for, or Null.
QVariant produtoDoGrupo(const char* column, const QVariant& grupo, const QString& codigo) {
    // The column name is joined into the SQL because a name cannot be a bound parameter, so pass
    // only literals here; the group and the code are bound. Asking for "descricao" gives "select
    // descricao from korva_ven.produto". The group condition makes a product of another group look
    // the same as an unknown code: both give Null.
    return icms::item::primeiroValor(
        {QStringLiteral("select ") + QLatin1String(column) +
             QStringLiteral(" from korva_ven.produto"),
         QStringLiteral(" where sequencial_grupo_icms = :sequencial_grupo_icms"),
         QStringLiteral("   and codigo_produto = :codigo_produto")},
        {{"sequencial_grupo_icms", db::FieldKind::Float, grupo},
         {"codigo_produto", db::FieldKind::String, codigo}});
}

// Read from the item's current row at every call and not kept, so a group changed in the item
// counts from the next lookup on.
QVariant grupoDoItem(const TF_Grupo_Icms_Item& item) {
    return item.item().fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).value();
}

} // namespace

// ---- the product editor ----------------------------------------------------------------------

TF_GrupoIcmsItemProdutoPauta::TF_GrupoIcmsItemProdutoPauta(TF_Grupo_Icms_Item* owner,
                                                           db::DataSource* source)
    : TF_DetailGrid5(owner), item_(owner) {
    setObjectName(QStringLiteral("F_GrupoIcmsItemProdutoPauta"));
    setWindowTitle(QStringLiteral("Detalhes Produtos que não incide sobre a Pauta"));
    icms::item::Form f(ClientArea, source);
    edtProduto = f.edit("edtProduto", "CODIGO_PRODUTO", 100);
    btnProduto = f.button("btnProduto");
    DBTextProduto = f.text("DBTextProduto", "DESCRICAO_PRODUTO");
    f.row("Produto", edtProduto, {btnProduto, DBTextProduto});
    f.finish();
    // textChanged also fires when the text is set by the program, for example when the bound edit
    // shows another row, so the handler has to check the state of the table itself.
    ui::connectGuarded(edtProduto, &QLineEdit::textChanged, this, [this] { edtProdutoChange(); });
    fw::onClick(btnProduto, this, [this] { btnProdutoClick(); });
    ui::f3Presses(edtProduto, btnProduto);
    FirstTabField = edtProduto;
    resize(520, 140);
}

void TF_GrupoIcmsItemProdutoPauta::edtProdutoChange() {
    if (!MainTable || edtProduto->text().isEmpty())
        return;
    // The description may be written only while a row is being edited or inserted; merely showing
    // a row must not change it.
    const auto state = MainTable->state();
    if (state != db::DataSetState::Edit && state != db::DataSetState::Insert)
        return;
    // The lookup runs at every change of the text. While "123" is being typed, "1" and "12" give
    // Null unless the group has products with those codes, so the description stays blank until
    // the code matches.
    MainTable->fieldByName(QStringLiteral("DESCRICAO_PRODUTO"))
        .setValue(produtoDoGrupo("descricao", grupoDoItem(*item_), edtProduto->text().trimmed()));
}

void TF_GrupoIcmsItemProdutoPauta::btnProdutoClick() {
    if (edtProduto->isEnabled() && edtProduto->isVisible())
        edtProduto->setFocus();
    // The group key goes into the text as a whole number, so a Null group becomes 0 and the search
    // lists the products of group 0.
    const QString sql =
        QStringLiteral("SELECT /*PRG# 8373*/ P.Descricao \"Descrição\", P.Codigo_Produto "
                       "\"Código\" FROM KORVA_VEN.Produto P WHERE P.SEQUENCIAL_GRUPO_ICMS = %1 "
                       "ORDER BY P.DESCRICAO")
            .arg(QString::number(grupoDoItem(*item_).toLongLong()));
    const QVariant chosen = icms::item::pesquisaTerceira(sql, 2, 1, 3);
    // Leaving the search without a choice keeps the code already in the row.
    if (icms::item::isNull(chosen))
        return;
    MainTable->fieldByName(QStringLiteral("CODIGO_PRODUTO")).setValue(chosen);
    edtProdutoChange();
}

// ---- the tab ---------------------------------------------------------------------------------

namespace icms::item {

// Gives null until build has made the unit a direct child of the editor, because only direct
// children with this name are searched.
ProdutosPauta* produtosPauta(const TF_Grupo_Icms_Item& editor) {
    return editor.findChild<ProdutosPauta*>(QStringLiteral("ProdutosPauta"),
                                            Qt::FindDirectChildrenOnly);
}

ProdutosPauta::ProdutosPauta() {
    setObjectName(QStringLiteral("ProdutosPauta"));
}

// The callback that build registers for the tab captures this object, so it must not be called
// once the object is gone.
ProdutosPauta::~ProdutosPauta() {
    desligaTrocaDeAba(editor_);
}

void ProdutosPauta::build(TF_Grupo_Icms_Item& editor) {
    editor_ = &editor;
    setParent(&editor);
    Q_ItemProdutosPauta = new db::Query(&editor, QStringLiteral("Q_ItemProdutosPauta"));
    Q_ItemProdutosPauta->setSql(produtosDoItem());
    // With cached updates, posted and deleted rows wait in the query; the statements of the update
    // object are what write them to the table.
    Q_ItemProdutosPauta->setCachedUpdates(true);
    UPD_ItemProdutosPauta = new db::UpdateSql(&editor, QStringLiteral("UPD_ItemProdutosPauta"));
    preencheUpdProdutos(*UPD_ItemProdutosPauta);
    Q_ItemProdutosPauta->setUpdateObject(UPD_ItemProdutosPauta);
    Q_ItemProdutosPauta->events.afterInsert = [this](db::Query&) {
        Q_ItemProdutosPautaAfterInsert();
    };
    Q_ItemProdutosPauta->events.beforePost = [this](db::Query&) {
        Q_ItemProdutosPautaBeforePost();
    };
    DS_ItemProdutosPauta = new db::DataSource(&editor, QStringLiteral("DS_ItemProdutosPauta"));
    DS_ItemProdutosPauta->setDataSet(Q_ItemProdutosPauta);

    auto* page = new QVBoxLayout(editor.tsPauta);
    pnlPauta = new QWidget(editor.tsPauta);
    pnlPauta->setObjectName(QStringLiteral("pnlPauta"));
    // The two switches are columns of the item itself, so this form is bound to the item's data
    // source and not to the product list's.
    Form flags(pnlPauta, editor.grupo()->DS_Item_Grupo_Icms);
    DBCheckBoxNaoUtilizarPautaIcms =
        flags.check("DBCheckBoxNaoUtilizarPautaIcms", "Não utilizar Pauta no cálculo do ICMS",
                    "NAO_UTILIZAR_PAUTA_ICMS");
    DBCheckBoxNaoUtilizarPautaIcmsSt =
        flags.check("DBCheckBoxNaoUtilizarPautaIcmsSt", "Não utilizar Pauta no cálculo do ICMS ST",
                    "NAO_UTILIZAR_PAUTA_ICMS_ST");
    flags.span(DBCheckBoxNaoUtilizarPautaIcms);
    flags.span(DBCheckBoxNaoUtilizarPautaIcmsSt);
    page->addWidget(pnlPauta);
    auto* grupo =
        new QGroupBox(QStringLiteral("Produtos que não incide sobre a Pauta"), editor.tsPauta);
    grupo->setObjectName(QStringLiteral("gbProdutosPauta"));
    page->addWidget(grupo, 1);

    auto* lista = new ListaFilha(grupo, "grdProdutosPauta", "PopupMenuProduto");
    grdProdutosPauta = lista->grid();
    grdProdutosPauta->setDataSource(DS_ItemProdutosPauta);
    grdProdutosPauta->setColumns(
        {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("Produto"), 90},
         {QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("Descrição"), 320}});
    b_AdicionaProduto = lista->addButton("b_AdicionaProduto", "Adiciona", "&Adiciona",
                                         QKeySequence(Qt::Key_Insert));
    b_ExcluiProduto = lista->addButton("b_ExcluiProduto", "Exclui", "&Exclui",
                                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    ui::connectGuarded(b_AdicionaProduto, &QPushButton::clicked, this,
                       [this] { b_AdicionaProdutoClick(); });
    ui::connectGuarded(b_ExcluiProduto, &QPushButton::clicked, this,
                       [this] { b_ExcluiProdutoClick(); });

    // Created after the data source because its fields are bound to it.
    F_GrupoIcmsItemProdutoPauta = new TF_GrupoIcmsItemProdutoPauta(&editor, DS_ItemProdutosPauta);
    editor.whenPageActivated(editor.tsPauta,
                             [this] { DBCheckBoxNaoUtilizarPautaIcms->setFocus(); });
}

void ProdutosPauta::plan(TF_Grupo_Icms_Item&, ShowPlan& plan) {
    plan.add(9, [this] { ReabreProdutos(); });
}

// The query is closed first so that the new item key takes effect when it opens again. With a Null
// key the condition matches no row and the list is empty.
void ProdutosPauta::ReabreProdutos() {
    Q_ItemProdutosPauta->close();
    Q_ItemProdutosPauta->paramByName(QStringLiteral("sequencial_item_grupo_icms"))
        .setValue(
            db::FieldKind::Float,
            editor_->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).value());
    Q_ItemProdutosPauta->open();
}

// gravaItemNovo has to come before NovoRegistro: the insert event copies the item's key into the
// product row, so that key must be in place by then.
void ProdutosPauta::b_AdicionaProdutoClick() {
    gravaItemNovo(*editor_);
    F_GrupoIcmsItemProdutoPauta->NovoRegistro(Q_ItemProdutosPauta);
}

void ProdutosPauta::b_ExcluiProdutoClick() {
    F_GrupoIcmsItemProdutoPauta->ExcluiRegistro(Q_ItemProdutosPauta, true, 0);
}

// Both keys are set as soon as the row exists, since the dialog has no field for either and the
// insert statement needs them.
void ProdutosPauta::Q_ItemProdutosPautaAfterInsert() {
    db::Query& q = *Q_ItemProdutosPauta;
    q.fieldByName(QStringLiteral("ID_ITEM_GRUPO_ICMS_PROD_PAUTA"))
        .setValue(qlonglong(
            ProximoSequencial(QStringLiteral("korva_ven.sq_item_grupo_icms_prod_pauta"))));
    q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS"))
        .setValue(
            editor_->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).value());
}

// Abort stops the post, so a refused row stays unposted after its message.
void ProdutosPauta::Q_ItemProdutosPautaBeforePost() {
    db::Query& q = *Q_ItemProdutosPauta;
    const db::Field& codigo = q.fieldByName(QStringLiteral("CODIGO_PRODUTO"));
    if (codigo.isNull()) {
        ui::hostMessageBox(QStringLiteral("Por favor informe um produto!"), kAdvertencia,
                           ui::MsgKind::Error);
        throw Abort();
    }
    const QVariant produto =
        produtoDoGrupo("sequencial_produto", grupoDoItem(*editor_), codigo.asString());
    // If the item is in group 5 and the code typed belongs to a product of group 7, the lookup
    // finds no row and the post is refused here.
    if (isNull(produto)) {
        ui::hostMessageBox(QStringLiteral("O produto informado não pertence a este Grupo de Icms!"),
                           kAdvertencia, ui::MsgKind::Error);
        throw Abort();
    }
    // The user only gives a code, while the table stores this key; without this line the insert
    // would lack its product.
    q.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO")).setValue(produto);
}

} // namespace icms::item
