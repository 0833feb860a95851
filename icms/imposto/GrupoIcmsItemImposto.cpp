/*
 * Keeps the list of additional taxes of an ICMS group item and the form that edits one of them.
 * ImpostosAgregados::build creates a cached query, its update statements, the grid on the tab and
 * the form, which edits the same query through DS_Imposto. The buttons hand that query to the
 * form; a new row gets its key, item and order in Q_ImpostoAfterInsert, and Q_ImpostoBeforePost
 * refuses a row without an existing tax type. build has to run before the other methods that use
 * the query, since it sets editor_ and the pointers they share.
 */
#include "icms/imposto/GrupoIcmsItemImposto.h"

#include "framework/FieldExit.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "icms/item/GrupoIcmsItem.h"
#include "icms/item/ListaFilha.h"
#include "icms/item/RegimeControls.h"
#include "module/ControlState.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using icms::item::u8;

// The description comes from the tax type table under an alias, so it is a field of the query but
// not a column of the item's tax table.
QStringList impostosDoItem() {
    return {QStringLiteral("select ip.id_item_grupo_icms_imposto, ip.sequencial_item_grupo_icms,"),
            QStringLiteral("       ip.codigo_tipo_imposto, t.descricao descricao_tipo_imposto,"),
            QStringLiteral("       ip.aliquota, ip.ordem, ip.formula, ip.formula_devolucao"),
            QStringLiteral("  from korva_ven.item_grupo_icms_imposto ip,"),
            QStringLiteral("       korva_fis.tipo_imposto t"),
            QStringLiteral(" where t.codigo_tipo_imposto = ip.codigo_tipo_imposto"),
            QStringLiteral("   and ip.sequencial_item_grupo_icms = :sequencial_item_grupo_icms"),
            QStringLiteral(" order by ip.ordem")};
}

// The description is left out of the statements because it belongs to the joined table. A query
// over two tables needs these explicit statements to say which one is written.
void preencheUpdImposto(db::UpdateSql& u) {
    u.insertSql = {
        QStringLiteral("insert into korva_ven.item_grupo_icms_imposto"),
        QStringLiteral("  (id_item_grupo_icms_imposto, sequencial_item_grupo_icms,"),
        QStringLiteral("   codigo_tipo_imposto, aliquota, ordem, formula, formula_devolucao)"),
        QStringLiteral("values"),
        QStringLiteral("  (:id_item_grupo_icms_imposto, :sequencial_item_grupo_icms,"),
        QStringLiteral(
            "   :codigo_tipo_imposto, :aliquota, :ordem, :formula, :formula_devolucao)")};
    // The key and the item are not among the columns set, so an edit cannot move a tax to another
    // item.
    u.modifySql = {
        QStringLiteral("update korva_ven.item_grupo_icms_imposto"),
        QStringLiteral("   set codigo_tipo_imposto = :codigo_tipo_imposto,"),
        QStringLiteral("       aliquota = :aliquota,"),
        QStringLiteral("       ordem = :ordem,"),
        QStringLiteral("       formula = :formula,"),
        QStringLiteral("       formula_devolucao = :formula_devolucao"),
        QStringLiteral(" where ID_ITEM_GRUPO_ICMS_IMPOSTO = :OLD_ID_ITEM_GRUPO_ICMS_IMPOSTO")};
    u.deleteSql = {
        QStringLiteral("delete from korva_ven.item_grupo_icms_imposto"),
        QStringLiteral(" where ID_ITEM_GRUPO_ICMS_IMPOSTO = :OLD_ID_ITEM_GRUPO_ICMS_IMPOSTO")};
}

// Highest order plus one: 1, 2 and 5 give 6, so gaps are not filled. With no rows max is null, nvl
// makes it 0 and the result is 1.
QStringList proximaOrdem() {
    return {QStringLiteral("select (nvl(max(i.ordem),0) + 1) ordem"),
            QStringLiteral("  from korva_ven.item_grupo_icms_imposto i"),
            QStringLiteral(" where i.sequencial_item_grupo_icms = :sequencial_item_grupo_icms")};
}

// Lists the tax types linked to the country of the given company and marked SAIDA = 1. The code is
// the second column because b_tipo_impostoClick asks for result field 2.
QString pesquisaTipoImposto() {
    return QStringLiteral(
        "SELECT T.DESCRICAO \"Nome\", T.CODIGO_TIPO_IMPOSTO \"Código\" "
        "FROM KORVA_FIS.TIPO_IMPOSTO T, KORVA_FIS.PAIS_TIPO_IMPOSTO PI, KORVA_FIS.EMPRESA E "
        "WHERE PI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO AND PI.ID_PAIS = E.ID_PAIS "
        "AND T.SAIDA = 1 AND E.CODIGO_EMPRESA = :codigo_empresa");
}

// Serves two purposes: the text shown beside the code, and the test for whether the type exists,
// where Null means it does not.
QVariant descricaoTipoImposto(const QVariant& codigo) {
    return BuscaCampo(QStringLiteral("KORVA_FIS.TIPO_IMPOSTO"), QStringLiteral("DESCRICAO"),
                      QStringLiteral("CODIGO_TIPO_IMPOSTO"), codigo);
}

} // namespace

// ---- the tax editor --------------------------------------------------------------------------

TF_Grupo_Icms_Item_Imposto::TF_Grupo_Icms_Item_Imposto(TF_Grupo_Icms_Item* owner,
                                                       db::DataSource* source)
    : TF_DetailGrid2(owner) {
    setObjectName(QStringLiteral("F_Grupo_Icms_Item_Imposto"));
    setWindowTitle(QStringLiteral("Detalhes Impostos Agregados"));
    icms::item::Form f(ClientArea, source);
    DBEdit1 = f.edit("DBEdit1", "CODIGO_TIPO_IMPOSTO");
    b_tipo_imposto = f.button("b_tipo_imposto");
    DBTextTipoImposto = f.text("DBTextTipoImposto", "DESCRICAO_TIPO_IMPOSTO");
    f.row("Tipo Imposto", DBEdit1, {b_tipo_imposto, DBTextTipoImposto});
    DBEdit2 = f.edit("DBEdit2", "ALIQUOTA");
    f.row("Alíquota", DBEdit2, {f.label("%")});
    DBEdit3 = f.edit("DBEdit3", "ORDEM");
    f.row("Ordem", DBEdit3);
    DBFormula = f.memo("DBFormula", "FORMULA", 0);
    DBFormula->setMinimumWidth(420);
    f.row("Fórmula Venda", DBFormula);
    DBFormulaDevolucao = f.memo("DBFormulaDevolucao", "FORMULA_DEVOLUCAO", 0);
    f.row("Fórmula Devolução", DBFormulaDevolucao);
    f.finish();

    // The type and the order share the exit handler and the F3 search.
    for (ui::DBEdit* field : {DBEdit1, DBEdit3}) {
        // Leaving the order field therefore refreshes the description of the type as well.
        fw::setExitHandler(field, [this](QWidget*) { DBEdit1Exit(); });
        ui::f3Presses(field, b_tipo_imposto);
    }
    fw::onClick(b_tipo_imposto, this, [this] { b_tipo_impostoClick(); });
    FirstTabField = DBEdit3;
    resize(560, 300);
}

void TF_Grupo_Icms_Item_Imposto::FormShow(QObject* sender) {
    TF_DetailGrid2::FormShow(sender);
    // Asked again each time the form is shown. Without the role both formula fields are disabled,
    // while type, rate and order are not touched here.
    const bool admin = PossuiRole(QStringLiteral("KORVA_ADMIN"));
    HabilitaCampo(DBFormula, admin);
    HabilitaCampo(DBFormulaDevolucao, admin);
}

void TF_Grupo_Icms_Item_Imposto::DBEdit1Exit() {
    // The joined description does not follow a changed code by itself until the list is read
    // again, so it is looked up and put into the row. The update statements do not use it, so this
    // affects the display only.
    db::Query& impostos = *MainTable;
    impostos.fieldByName(QStringLiteral("DESCRICAO_TIPO_IMPOSTO"))
        .setValue(descricaoTipoImposto(
            impostos.fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).value()));
}

void TF_Grupo_Icms_Item_Imposto::b_tipo_impostoClick() {
    // The focus is moved only when the field can take it; the search opens either way.
    if (DBEdit1->isEnabled() && DBEdit1->isVisible())
        DBEdit1->setFocus();
    if (!F_PesquisaGlobal)
        new TF_PesquisaGlobal(nullptr);
    // Works only if the constructor above has registered the dialog in F_PesquisaGlobal, because
    // the result of new is not kept.
    TF_PesquisaGlobal& dialog = *F_PesquisaGlobal;
    dialog.Query->close();
    dialog.Query->setSql({pesquisaTipoImposto()});
    // Must follow setSql, as the parameter belongs to the statement just set. The company is the
    // current one at each search.
    dialog.Query->paramByName(QStringLiteral("codigo_empresa")).setAsFloat(double(EmpresaAtual()));
    dialog.ResultField = 2;
    dialog.WordSearch = false;
    const QVariant chosen = dialog.Open();
    // Nothing chosen: the row keeps its type and its description.
    if (icms::item::isNull(chosen))
        return;
    MainTable->fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).setValue(chosen.toDouble());
    // Setting the field from code does not run the exit handler, so the description is refreshed
    // by hand.
    DBEdit1Exit();
}

// ---- the tab ---------------------------------------------------------------------------------

namespace icms::item {

// Finds the object by the name its constructor sets, among the direct children only. The result is
// null until build has made it a child of the editor.
ImpostosAgregados* impostosAgregados(const TF_Grupo_Icms_Item& editor) {
    return editor.findChild<ImpostosAgregados*>(QStringLiteral("ImpostosAgregados"),
                                                Qt::FindDirectChildrenOnly);
}

// A tax row refers to its item by key, so an item still being inserted is saved before a tax is
// added. An item that is not new is left alone.
void gravaItemNovo(TF_Grupo_Icms_Item& editor) {
    if (editor.emInsercao())
        editor.Grava();
}

ImpostosAgregados::ImpostosAgregados() {
    setObjectName(QStringLiteral("ImpostosAgregados"));
}

ImpostosAgregados::~ImpostosAgregados() {
    desligaTrocaDeAba(editor_);
}

void ImpostosAgregados::build(TF_Grupo_Icms_Item& editor) {
    editor_ = &editor;
    // Makes the editor the owner of this object and lets impostosAgregados find it.
    setParent(&editor);
    Q_Imposto = new db::Query(&editor, QStringLiteral("Q_Imposto"));
    Q_Imposto->setSql(impostosDoItem());
    // Posted changes are held in the query until they are applied, and are then written with the
    // statements of Upd_Imposto.
    Q_Imposto->setCachedUpdates(true);
    Upd_Imposto = new db::UpdateSql(&editor, QStringLiteral("Upd_Imposto"));
    preencheUpdImposto(*Upd_Imposto);
    Q_Imposto->setUpdateObject(Upd_Imposto);
    // The format is put on the field at each opening of the query, when its fields are there to be
    // looked up.
    Q_Imposto->events.afterOpen = [](db::Query& q) {
        q.fieldByName(QStringLiteral("ALIQUOTA")).displayFormat = QStringLiteral(",0.00");
    };
    Q_Imposto->events.afterInsert = [this](db::Query&) { Q_ImpostoAfterInsert(); };
    Q_Imposto->events.beforePost = [this](db::Query&) { Q_ImpostoBeforePost(); };
    DS_Imposto = new db::DataSource(&editor, QStringLiteral("DS_Imposto"));
    DS_Imposto->setDataSet(Q_Imposto);

    auto* lista = new ListaFilha(editor.tsImpostosAgregados, "grdImpostos", "PopupMenuImposto");
    grdImpostos = lista->grid();
    grdImpostos->setDataSource(DS_Imposto);
    grdImpostos->setColumns(
        {{QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 60},
         {QStringLiteral("CODIGO_TIPO_IMPOSTO"), QStringLiteral("Tipo Imposto"), 90},
         {QStringLiteral("DESCRICAO_TIPO_IMPOSTO"), QStringLiteral("Nome"), 260},
         {QStringLiteral("ALIQUOTA"), QStringLiteral("Alíquota (%)"), 90}});
    b_adiciona =
        lista->addButton("b_adiciona", "Adiciona", "&Adiciona", QKeySequence(Qt::Key_Insert));
    b_modifica = lista->addButton("b_modifica", "Modifica", "&Modifica",
                                  QKeySequence(Qt::ALT | Qt::Key_Return));
    b_exclui =
        lista->addButton("b_exclui", "Exclui", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // A double click in the grid goes through the button, so it behaves exactly like "Modifica".
    lista->doubleClickPresses(b_modifica);
    ui::connectGuarded(b_adiciona, &QPushButton::clicked, this, [this] { b_adicionaClick(); });
    ui::connectGuarded(b_modifica, &QPushButton::clicked, this, [this] { b_modificaClick(); });
    ui::connectGuarded(b_exclui, &QPushButton::clicked, this, [this] { b_excluiClick(); });

    // Created after DS_Imposto, which its fields are bound to, and before a row can be posted,
    // because Q_ImpostoBeforePost puts the focus on one of those fields.
    F_Grupo_Icms_Item_Imposto = new TF_Grupo_Icms_Item_Imposto(&editor, DS_Imposto);
}

void ImpostosAgregados::plan(TF_Grupo_Icms_Item&, ShowPlan& plan) {
    // Only hands over the reload as a function; the query is not opened at this point.
    plan.add(9, [this] { ReabreImpostos(); });
}

void ImpostosAgregados::ReabreImpostos() {
    // The list is closed, bound to the editor's current item and opened again, so it follows a
    // change of item. A null key is bound as null, and since a comparison with null is never true
    // in SQL, the list is then empty.
    Q_Imposto->close();
    Q_Imposto->paramByName(QStringLiteral("sequencial_item_grupo_icms"))
        .setValue(
            db::FieldKind::Float,
            editor_->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).value());
    Q_Imposto->open();
}

void ImpostosAgregados::b_adicionaClick() {
    // Has to come before NovoRegistro: Q_ImpostoAfterInsert copies the item's key into the new
    // row. If saving throws, no tax row is started.
    gravaItemNovo(*editor_);
    F_Grupo_Icms_Item_Imposto->NovoRegistro(Q_Imposto);
}

void ImpostosAgregados::b_modificaClick() {
    F_Grupo_Icms_Item_Imposto->AlteraRegistro(Q_Imposto);
}

void ImpostosAgregados::b_excluiClick() {
    F_Grupo_Icms_Item_Imposto->ExcluiRegistro(Q_Imposto);
}

void ImpostosAgregados::Q_ImpostoAfterInsert() {
    db::Query& q = *Q_Imposto;
    const QVariant item =
        editor_->item().fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).value();
    // The key is drawn from the sequence when the row is started, not inside the insert statement,
    // so a row that is then given up leaves a gap in the numbers.
    q.fieldByName(QStringLiteral("ID_ITEM_GRUPO_ICMS_IMPOSTO"))
        .setValue(
            qlonglong(ProximoSequencial(QStringLiteral("korva_ven.sq_item_grupo_icms_imposto"))));
    q.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_GRUPO_ICMS")).setValue(item);
    q.fieldByName(QStringLiteral("ALIQUOTA")).setValue(0);
    // A proposal read from the table: an item whose highest stored order is 3 gets 4. The user can
    // change it in the form.
    q.fieldByName(QStringLiteral("ORDEM"))
        .setValue(primeiroValor(proximaOrdem(),
                                {{"sequencial_item_grupo_icms", db::FieldKind::Float, item}}));
}

void ImpostosAgregados::Q_ImpostoBeforePost() {
    // The list joins each row with its tax type: a row without an existing type would be
    // stored and then never listed again, out of reach of this screen.
    const QVariant tipo = Q_Imposto->fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).value();
    // Tested before the lookup, so that a missing type gets its own message and no query is made
    // for it.
    if (isNull(tipo)) {
        ui::showWarning(QStringLiteral("Informe o Tipo de Imposto!"));
        if (F_Grupo_Icms_Item_Imposto->DBEdit1->isVisible())
            F_Grupo_Icms_Item_Imposto->DBEdit1->setFocus();
        // The exception keeps the row from being posted, with the focus already on the type so
        // that it can be corrected.
        throw Abort();
    }
    // Looks in the type table itself, not at the description in the row, which may still belong to
    // an earlier code.
    if (isNull(descricaoTipoImposto(tipo))) {
        ui::showWarning(QStringLiteral("Tipo de Imposto não encontrado!"));
        if (F_Grupo_Icms_Item_Imposto->DBEdit1->isVisible())
            F_Grupo_Icms_Item_Imposto->DBEdit1->setFocus();
        throw Abort();
    }
}

} // namespace icms::item
