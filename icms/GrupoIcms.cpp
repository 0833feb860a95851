/*
 * Shows the ICMS groups in a read-only grid and hands creating, changing and deleting them to one
 * group editor that lives as long as the screen. Both windows work on the same group query: the
 * grid reads it through its data source, and the editor receives it with each action and binds its
 * own fields to it. Edits stay in that query as cached updates, written through the statements of
 * the update object. Before a group is posted, a handler on the query looks for its code in the
 * database and stops the post when another group has it.
 */
#include "icms/GrupoIcms.h"

#include "framework/SpeedButton.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/GrupoIcmsSql.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QHeaderView>
#include <QVBoxLayout>

QPointer<TF_Grupo_Icms> F_Grupo_Icms;
QPointer<TF_Grupo_Icms_Detalhe> F_Grupo_Icms_Detalhe;

namespace {

// Null equals only null, so clearing a code counts as a change. Other values are compared as whole
// numbers, which makes 7 and the text "7" the same code, while null and 0 differ.
bool sameCode(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toLongLong() == b.toLongLong();
}

} // namespace

TF_Grupo_Icms::TF_Grupo_Icms(QWidget* parent) : TF_EntryGrid2(parent) {
    setObjectName(QStringLiteral("F_Grupo_Icms"));
    setWindowTitle(QStringLiteral("Grupo Icms"));
    F_Grupo_Icms = this;

    Q_Grupo_Icms = new db::Query(this, QStringLiteral("Q_Grupo_Icms"));
    Q_Grupo_Icms->setSql(icms::sql::grupoIcms());
    Q_Grupo_Icms->setCachedUpdates(true);
    Upd_Grupo_Icms = new db::UpdateSql(this, QStringLiteral("Upd_Grupo_Icms"));
    icms::sql::fillGrupoIcmsUpdate(*Upd_Grupo_Icms);
    Q_Grupo_Icms->setUpdateObject(Upd_Grupo_Icms);
    Q_Grupo_Icms->events.beforePost = [this](db::Query&) { Q_Grupo_IcmsBeforePost(); };
    DS_Grupo_Icms = new db::DataSource(this, QStringLiteral("DS_Grupo_Icms"));
    DS_Grupo_Icms->setDataSet(Q_Grupo_Icms);
    MainTable = Q_Grupo_Icms;

    DBGrid1 = new ui::DBGrid(ClientArea);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Grupo_Icms);
    DBGrid1->setColumns({{QStringLiteral("CODIGO_GRUPO_ICMS"), QStringLiteral("Grupo Icms"), 90},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420}});
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(ClientArea);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { ui::guard([this] { B_Altera->click(); }); });
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](int column, const QString&) { OnCliqueTitulo(DBGrid1, column); });

    B_Print->setEnabled(true);
    Imprime1->setEnabled(true);
    Permisses1->setVisible(false);
    resize(560, 420);

    // One group editor for the screen's whole life.
    detalhe_ = new TF_Grupo_Icms_Detalhe(this);
    F_Grupo_Icms_Detalhe = detalhe_;
}

TF_Grupo_Icms::~TF_Grupo_Icms() {
    // The handler captures this object. The query is a child that is freed later, by the base
    // destructor, so the handler is taken off while the object is still whole.
    Q_Grupo_Icms->events.beforePost = nullptr;
    // Freed here rather than as a child of the window, because the editor keeps a pointer to this
    // screen and its fields are bound to DS_Grupo_Icms, which still exists at this point.
    delete detalhe_;
}

void TF_Grupo_Icms::FormShow(QObject* sender) {
    TF_EntryGrid2::FormShow(sender);
    // Filter and listing work through the dialogs that install their hooks; until then the two
    // buttons are off rather than doing nothing.
    B_Filtro->setEnabled(bool(fw::browseHooks().statementFilter));
    Filtro1->setEnabled(B_Filtro->isEnabled());
    B_Print->setEnabled(bool(fw::browseHooks().listing));
    Imprime1->setEnabled(B_Print->isEnabled());
}

void TF_Grupo_Icms::B_NovoClick() {
    detalhe_->NovoRegistro(Q_Grupo_Icms);
}

void TF_Grupo_Icms::B_AlteraClick() {
    // The base handler runs first; if it throws, the editor is not opened. Deleting follows the
    // same order.
    TF_EntryGrid2::B_AlteraClick();
    detalhe_->AlteraRegistro(Q_Grupo_Icms);
}

void TF_Grupo_Icms::B_ExcluiClick() {
    TF_EntryGrid2::B_ExcluiClick();
    detalhe_->ExcluiRegistro(Q_Grupo_Icms);
}

void TF_Grupo_Icms::B_PrintClick() {
    // Grid is set before the base handler runs, so the handler finds this screen's list there.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

// Runs from the query's beforePost. For example, when the group with key 3 changes its code from
// 10 to 12, the search is for code 12 under a key other than 3; a row found means the message and
// no post. An edit that leaves the code at 10 returns without asking the database.
void TF_Grupo_Icms::Q_Grupo_IcmsBeforePost() {
    db::Field& code = Q_Grupo_Icms->fieldByName(QStringLiteral("CODIGO_GRUPO_ICMS"));
    const bool inserting = Q_Grupo_Icms->state() == db::DataSetState::Insert;
    // A changed code is checked as a new one is, leaving the group itself out: otherwise two
    // groups could end up with one code.
    if (!inserting && sameCode(code.value(), code.oldValue()))
        return;
    db::Query q;
    q.setDatabaseName(QStringLiteral("data_base"));
    q.setSql(inserting ? icms::sql::codigoGrupoExiste() : icms::sql::codigoGrupoExisteEmOutro());
    // A blank code is bound as null, and an SQL comparison with null matches no row, so a group
    // without a code passes this check.
    q.paramByName(QStringLiteral("codigo_grupo_icms"))
        .setValue(db::FieldKind::Integer,
                  code.isNull() ? QVariant() : QVariant(qlonglong(code.asInteger())));
    // Only the statement for an existing group has the key parameter; a new group has no stored
    // row to leave out.
    if (!inserting)
        q.paramByName(QStringLiteral("sequencial_grupo_icms"))
            .setAsInteger(
                Q_Grupo_Icms->fieldByName(QStringLiteral("SEQUENCIAL_GRUPO_ICMS")).asInteger());
    q.open();
    if (q.isEmpty())
        return;
    ui::messageBox(QStringLiteral("Atenção já existe Grupo de ICMS com o código ") +
                       code.asString() + QStringLiteral(" ! Por favor verifique"),
                   ui::MsgKind::Information);
    // The exception leaves the handler and is what stops the post; returning normally would let it
    // go on.
    throw Abort();
}
