/*
 * Runs a browse list over a cached main query that the constructor creates together with its data
 * source and update object. Opening, posting and deleting on that query lead to
 * Ativa_Desativa_Botoes, which sets the buttons from the permissions and from whether there are
 * rows. A title click goes to one of two sorts, depending on the kind of grid. Filter criteria
 * survive from one dialog run to the next in a second query, which is copied into the dialog
 * before it runs and back after OK.
 */
#include "framework/EntryGrid5.h"

#include "framework/KeyRules.h"
#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>

// No row satisfies 1 = 0, so opening this only defines the columns. Each rpad fixes a width:
// rpad(' ',30) makes campo 30 characters wide.
QStringList criterioFiltroSql() {
    return {
        QStringLiteral("select  rpad(' ',2) conector, "),
        QStringLiteral("           rpad(' ',30) campo,"),
        QStringLiteral("           rpad(' ',15) operador,"),
        QStringLiteral("           rpad(' ',40) valor1,"),
        QStringLiteral("           rpad(' ',40) valor2"),
        QStringLiteral("    from dual"),
        QStringLiteral("where 1 = 0"),
    };
}

namespace {

// The column (from 1) a table view was last sorted by, and whether ascending.
const char* const kSortedColumn = "korvaSortedColumn";
const char* const kSortedAscending = "korvaSortedAscending";

} // namespace

TF_EntryGrid5::TF_EntryGrid5(QWidget* parent) : fw::BrowseScreen(parent, fw::styles::kEntryGrid5) {
    setObjectName(QStringLiteral("F_EntryGrid5"));
    // Has to run in this constructor: while the base is being constructed, the virtual
    // addMiddleButtons would still resolve to the empty base version.
    buildToolBar();

    UPD_MainTable = new db::UpdateSql(this, QStringLiteral("UPD_MainTable"));
    MainTable = new db::Query(this, QStringLiteral("MainTable"));
    MainTable->setCachedUpdates(true);
    MainTable->setUpdateObject(UPD_MainTable);
    // The handlers go through virtual methods, so a screen that overrides one receives the event.
    MainTable->events.afterOpen = [this](db::Query&) { MainTableAfterOpen(); };
    MainTable->events.afterPost = [this](db::Query&) { MainTableAfterPost(); };
    MainTable->events.afterDelete = [this](db::Query&) { MainTableAfterDelete(); };
    DS_MainTable = new db::DataSource(this, QStringLiteral("DS_MainTable"));
    DS_MainTable->setDataSet(MainTable);

    Upd_Criterio = new db::UpdateSql(this, QStringLiteral("Upd_Criterio"));
    Upd_Criterio->modifySql = {QStringLiteral("/* inserido para permitir alterar */")};
    Upd_Criterio->insertSql = {QStringLiteral("/* inserido para permitir inserir */")};
    Upd_Criterio->deleteSql = {QStringLiteral("/* inserido para permitir excluir */")};
    Q_Criterio_Filtro2 = new db::Query(this, QStringLiteral("Q_Criterio_Filtro2"));
    Q_Criterio_Filtro2->setCachedUpdates(true);
    Q_Criterio_Filtro2->setUpdateObject(Upd_Criterio);
    Q_Criterio_Filtro2->setSql(criterioFiltroSql());
}

// The event handlers capture this screen, so they are cleared before the last use of the query and
// none can run on a half-destroyed object.
TF_EntryGrid5::~TF_EntryGrid5() {
    // FormDestroy: the main query closes with the window.
    MainTable->events = {};
    MainTable->close();
}

void TF_EntryGrid5::addMiddleButtons() {
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localiza"),
                               QStringLiteral("Localiza um registro"));
    B_Pesquisa_Principal = addToolButton(QStringLiteral("B_Pesquisa_Principal"),
                                         QStringLiteral("&Pesquisa"), QString());
    // Starts hidden, and no handler is connected to it here.
    B_Pesquisa_Principal->setButtonVisible(false);
    fw::onClick(B_Localiza, this, [this] { B_LocalizaClick(); });
}

void TF_EntryGrid5::FormShow(QObject*) {
    Q_Criterio_Filtro2->open();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The flags must be read before MainTable opens, because MainTableAfterOpen already sets the
    // buttons from them.
    readPermissions();
    sortGridsOf(DS_MainTable);
    MainTable->open();
    // Repeated here because a query that was already open may raise no event, and the flags have
    // just been refreshed.
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::closeEvent(QCloseEvent* e) {
    // The criteria are forgotten when the window closes.
    Q_Criterio_Filtro2->close();
    fw::BrowseScreen::closeEvent(e);
}

void TF_EntryGrid5::MainTableAfterOpen() {
    Ativa_Desativa_Botoes();
}
void TF_EntryGrid5::MainTableAfterPost() {
    Ativa_Desativa_Botoes();
}
void TF_EntryGrid5::MainTableAfterDelete() {
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
    // New depends on the permission alone, since an empty list can still receive its first row.
    B_Novo->setEnabled(!NO_Insert);
    // Testing isOpen first means that a closed query is never asked whether it is empty; it counts
    // as having no rows.
    const bool hasRows = MainTable->isOpen() && !MainTable->isEmpty();
    // An invisible button keeps its state. A user who may not delete never gets Delete
    // enabled: the editor's deletion does not check the flag again.
    if (hasRows) {
        // NO_Update is not consulted: Alter is enabled for any listed row.
        if (B_Altera->isButtonVisible())
            B_Altera->setEnabled(true);
        if (B_Print->isButtonVisible())
            B_Print->setEnabled(listingAvailable());
        if (B_Exclui->isButtonVisible())
            B_Exclui->setEnabled(!NO_Delete);
    } else {
        for (fw::SpeedButton* b : {B_Altera, B_Exclui, B_Print})
            if (b->isButtonVisible())
                b->setEnabled(false);
    }
    // Copied after the buttons are settled. A hidden button keeps its earlier state, and so its
    // menu item does too.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
    // Runs last, so that switching Print off is not undone by the lines above.
    followHooks();
}

bool TF_EntryGrid5::filterAvailable() const {
    return bool(fw::browseHooks().criteriaFilter);
}

void TF_EntryGrid5::titleClicked(ui::DBGrid* grid, int column) {
    if (fw::isLibraryGrid(grid))
        CliqueTituloCxGrid(grid, column);
    else
        CliqueTitulo(grid, column);
}

// No direction is passed, so repeated clicks on a title ask for the same order.
void TF_EntryGrid5::CliqueTitulo(ui::DBGrid* grid, int column) {
    fw::sortGridByColumn5(grid, column, QString(), fw::sortsql::WhereMarkerWhen::NoWhereMarker);
}

// The column is stored from 1 because an unset property reads as 0, which would otherwise match
// the first column. A first click on column 2 finds 0 instead of 3, sorts ASC and stores 3 and
// true; the second click then sorts DESC and stores false, and the third is ASC again.
void TF_EntryGrid5::CliqueTituloCxGrid(ui::DBGrid* view, int column) {
    // The view remembers its own sort: the header flips its indicator by itself on a click,
    // before this runs, so it cannot tell which order the list is in.
    const bool ascendingNow = view->property(kSortedColumn).toInt() == column + 1 &&
                              view->property(kSortedAscending).toBool();
    const QString direction = ascendingNow ? QStringLiteral("DESC") : QStringLiteral("ASC");
    // When the sort does not take place, the remembered order and the indicator stay as they were.
    if (!fw::sortGridByColumn5(view, column, direction,
                               fw::sortsql::WhereMarkerWhen::NoWhereMarker))
        return;
    view->setProperty(kSortedColumn, column + 1);
    view->setProperty(kSortedAscending, !ascendingNow);
    QHeaderView* header = view->horizontalHeader();
    header->setSortIndicatorShown(true);
    // Set explicitly, because the header has already flipped its own indicator and it must agree
    // with the order just applied.
    header->setSortIndicator(column, ascendingNow ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TF_EntryGrid5::B_LocalizaClick() {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

// Replaces the rows of one criteria table with those of the other. Closing and reopening the
// target drops its cached rows, as its statement returns none. Fields are paired by position, so
// both tables need the same column order.
void TF_EntryGrid5::copyCriteria(db::Query& from, db::Query& to) {
    to.close();
    to.open();
    // Tested after the target was emptied: a closed source leaves an empty target, not the old
    // rows.
    if (!from.isOpen())
        return;
    const int count = from.recordCount();
    for (int row = 0; row < count; ++row) {
        // This moves the source's current row, which ends on the last one copied.
        from.moveTo(row);
        to.append();
        for (int i = 0; i < from.fieldCount() && i < to.fieldCount(); ++i)
            to.field(i).setValue(from.field(i).value());
        to.post();
    }
}

// The dialog works on a copy of the criteria. Only OK brings the copy back, so after any other
// ending the next run starts from the earlier criteria.
void TF_EntryGrid5::B_FiltroClick() {
    const fw::CriteriaFilterFactory& create = fw::browseHooks().criteriaFilter;
    if (!create)
        return;
    std::unique_ptr<fw::CriteriaFilterDialog> dialog = create(this);
    if (!dialog)
        return;
    F_FiltroGlobal2 = dialog->window();
    // Declared after the dialog, so it is destroyed first: the pointer is cleared before the
    // window goes away, also when the filter throws.
    struct Release {
        TF_EntryGrid5* screen;
        ~Release() { screen->F_FiltroGlobal2 = nullptr; }
    } release{this};
    copyCriteria(*Q_Criterio_Filtro2, dialog->criteriaTable());
    if (dialog->Filtro(*MainTable))
        copyCriteria(dialog->criteriaTable(), *Q_Criterio_Filtro2);
}
