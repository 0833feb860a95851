/*
 * Builds the editor window for one parameters row from units and lookup tables, then lets a plan
 * of steps drive it. The constructor creates the queries, the units' widgets, the lookups and the
 * plan, in that order, because each stage finds by name what an earlier one made. Afterwards the
 * handlers for show, save, new and close combine the base class behaviour with the plan's steps
 * for that phase. The row itself belongs to the browse window and is reached through dataSource_,
 * while the sub-grid queries are children of this window.
 */
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"

#include "framework/LostSession.h"

#include "module/DataModuleLibrary.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/LookupField.h"
#include "parameters/screens/ParametrosCompraGado.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"

#include <QCloseEvent>
#include <QTabWidget>

using parametros::editor::Phase;
using parametros::lookup::LookupField;

namespace {

// The grid views that take the module's "Default" style sheet when the window is created.
const char* const kStyledGridViews[] = {"cxGrid1DBTableView1", "cxGrid2DBTableView1",
                                        "cxDBLinhaProducao",
                                        "cxGridUsuariosValorAdicionalFreteDBTV"};

// The property is set even when no sheet was found. A grid inside a GridPanel gets its look
// through the panel; otherwise the look goes on the grid itself.
void applyStyleSheet(ui::DBGrid* grid, const korva::GridStyleSheet* sheet) {
    grid->setProperty("styleSheetName", QStringLiteral("Default"));
    if (!sheet)
        return;
    const ui::GridLook look = DataModule_Library->Main_StyleRepository->look(*sheet);
    if (auto* panel = qobject_cast<ui::GridPanel*>(grid->parentWidget()))
        panel->setLook(look);
    else
        grid->setLook(look);
}

} // namespace

TF_ParametrosCompraGadoDetalhe::TF_ParametrosCompraGadoDetalhe(TF_ParametrosCompraGado* owner)
    : TF_DetailGrid5(owner), owner_(owner), dataSource_(owner->DS_MainTable) {
    setObjectName(QStringLiteral("F_ParametrosCompraGadoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe dos Parâmetros"));
    createQueries();
    for (const parametros::editor::UnitFactory& make : parametros::editor::editorUnits())
        units_.push_back(make());
    // All units exist before the first one builds, and all have built before the first one plans,
    // so a plan can refer to widgets of another unit.
    for (auto& unit : units_)
        unit->build(*this);
    // Lookups attach to containers that the units have just built; run earlier, control() would
    // find none and each lookup would be skipped.
    createLookups();
    for (auto& unit : units_)
        unit->plan(*this, plan_);
    // Needs the finished grids for styling and DBEdit1, which createLookups assigns.
    FormCreate();
    resize(980, 680);
}

TF_ParametrosCompraGadoDetalhe::~TF_ParametrosCompraGadoDetalhe() = default;

void TF_ParametrosCompraGadoDetalhe::FormCreate() {
    // Without the library module or its style repository the sheet stays null, and the grids keep
    // their own look.
    const korva::GridStyleSheet* sheet =
        DataModule_Library && DataModule_Library->Main_StyleRepository
            ? DataModule_Library->Main_StyleRepository->sheet(QStringLiteral("Default"))
            : nullptr;
    for (const char* name : kStyledGridViews)
        if (auto* grid = findChild<ui::DBGrid*>(QString::fromLatin1(name)))
            applyStyleSheet(grid, sheet);
    FirstTabField = DBEdit1;
}

void TF_ParametrosCompraGadoDetalhe::createQueries() {
    for (const parametros::ChildQuery& c : parametros::childQueries())
        parametros::createChildQuery(this, c);
    for (const parametros::FixedList& l : parametros::fixedLists()) {
        // A child query of the same name was already created above and takes precedence; a second
        // object would make the search by name ambiguous.
        if (query(l.name))
            continue;
        auto* q = new db::Query(this, l.name);
        q->setSql(l.selectSql);
        (new db::DataSource(this, QStringLiteral("DS_") + l.name))->setDataSet(q);
    }
}

void TF_ParametrosCompraGadoDetalhe::createLookups() {
    parametros::lookup::LookupContext context;
    context.dataSource = dataSource_;
    // Passed as a function because the switch can change after the lookups are created.
    context.planoContasUnificado = [this] { return plano_contas_unificado; };
    for (const parametros::lookup::LookupInstance& instance :
         parametros::lookup::lookupInstances()) {
        QWidget* container = control(QString::fromUtf8(instance.container));
        if (!container)
            continue; // its tab is not built
        lookups_.append(new LookupField(instance, context, container));
    }
    // The company lookup provides its own edit, button and description; they are published as
    // members so that other code can use them directly.
    if (LookupField* empresa = lookup(QStringLiteral("DBEdit1"))) {
        DBEdit1 = empresa->edit();
        b_empresa = empresa->button();
        DBText1 = empresa->descriptionText();
        QFont bold = DBText1->font();
        bold.setBold(true);
        DBText1->setFont(bold);
        DBText1->setStyleSheet(QStringLiteral("color: navy;"));
    }
}

db::Query* TF_ParametrosCompraGadoDetalhe::query(const QString& name) const {
    // Looks at direct children only, so a query with the same name deeper in the object tree is
    // not picked up.
    return findChild<db::Query*>(name, Qt::FindDirectChildrenOnly);
}

db::DataSource* TF_ParametrosCompraGadoDetalhe::querySource(const QString& name) const {
    return findChild<db::DataSource*>(QStringLiteral("DS_") + name, Qt::FindDirectChildrenOnly);
}

QWidget* TF_ParametrosCompraGadoDetalhe::control(const QString& name) const {
    return findChild<QWidget*>(name);
}

LookupField* TF_ParametrosCompraGadoDetalhe::lookup(const QString& fieldName) const {
    for (LookupField* l : lookups_)
        if (fieldName == QLatin1String(l->instance().field))
            return l;
    return nullptr;
}

bool TF_ParametrosCompraGadoDetalhe::alteracao() const {
    db::Query* row = dataSource_->dataSet();
    // A row being inserted gives false, as does a data source without a data set.
    return row && row->state() == db::DataSetState::Edit;
}

QVariant TF_ParametrosCompraGadoDetalhe::codigoEmpresa() const {
    db::Query* row = dataSource_->dataSet();
    if (!row || !row->isOpen())
        return {};
    return row->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
}

// Used to refresh a sub-grid for the current company; an unknown name is ignored. The parameter is
// bound between close and open so that the new result belongs to the row's present company. A
// query with no company parameter is simply run again.
void TF_ParametrosCompraGadoDetalhe::reabreQuery(const QString& name) {
    db::Query* q = query(name);
    if (!q)
        return;
    q->close();
    if (const parametros::ChildQuery* c = parametros::findChildQuery(name))
        if (!c->companyParam.isEmpty())
            q->paramByName(c->companyParam).setValue(db::FieldKind::Float, codigoEmpresa());
    q->open();
}

void TF_ParametrosCompraGadoDetalhe::FormShow(QObject* sender) {
    TF_DetailGrid5::FormShow(sender); // step 1
    // Follows the base handler, so the plan's steps find the form already shown.
    plan_.run(Phase::Show);
}

void TF_ParametrosCompraGadoDetalhe::B_GravaClick() {
    // These steps come before the base save; an exception thrown by one of them keeps the save
    // from starting.
    plan_.run(Phase::BeforeSave);
    TF_DetailGrid5::B_GravaClick();
}

void TF_ParametrosCompraGadoDetalhe::B_NovoClick() {
    TF_DetailGrid5::B_NovoClick();
    // The base must have started the new record before the steps that work on it.
    plan_.run(Phase::AfterNovo);
}

void TF_ParametrosCompraGadoDetalhe::closeEvent(QCloseEvent* e) {
    TF_DetailGrid5::closeEvent(e);
    // A session the server ended takes no pending list row: the window just goes.
    if (!fw::sessionLost())
        ui::guard([this] { plan_.run(Phase::AfterClose); });
}

// Entering the TabSheet1 page resets both inner tab controls to their first Funrural pages; moving
// to another page changes nothing. Each inner page is looked up by name and left out when it was
// not built.
void TF_ParametrosCompraGadoDetalhe::PageControl1Change() {
    if (PageControl1->currentWidget() != TabSheet1)
        return;
    if (auto* funrural = control(QStringLiteral("tsFunrural")))
        PageControl3->setCurrentWidget(funrural);
    auto* inner = findChild<QTabWidget*>(QStringLiteral("PgCFunrural"));
    if (auto* geral = control(QStringLiteral("tsFunruralGeral")); inner && geral)
        inner->setCurrentWidget(geral);
}
