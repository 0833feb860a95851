/*
 * Keeps a browse list whose order and filter live in the text of its statement: title sorts and
 * filters rewrite the statement of MainTableFiltro and open it again. FormShow captures the
 * statement, and later filter runs and row refreshes start from that captured text, not from the
 * rewritten one. Sort field and criteria travel between the title sort and the filter hook in the
 * ULTIMO_ members, so a filter run after a sort is told about it. MainTable must be set before the
 * screen is shown.
 */
#include "framework/EntryGrid2.h"

#include "framework/BusyCursor.h"
#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "module/DbRoutines.h"
#include "platform/db/DataSource.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>

namespace {

// The generation-2 browse screen whose MainTableFiltro is this query, if any.
TF_EntryGrid2* screenFiltering(db::Query* query, QWidget* near) {
    auto matches = [query](QObject* o) {
        auto* screen = qobject_cast<TF_EntryGrid2*>(o);
        return screen && screen->MainTableFiltro == query ? screen : nullptr;
    };
    // The climb starts at the query itself and follows its owners, so a query owned by a screen
    // finds it even when the grid sits in another window.
    for (QObject* o = query; o; o = o->parent())
        if (TF_EntryGrid2* s = matches(o))
            return s;
    // A query owned elsewhere can still be matched through the window that holds the grid.
    return near ? matches(near->window()) : nullptr;
}

// The generation-2 title sort, with or without a direction.
void sortByTitle2(ui::DBGrid* grid, int column, bool withDirection) {
    db::Query* query = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    if (!query)
        return;
    const QString field = grid->fieldNameOf(column);
    const QString text = query->sqlText();
    // The direction is worked out from the statement as it stands, so this comes before the text
    // is replaced.
    const QString suffix = withDirection ? fw::sortsql::nextDirection2(text, field) : QString();
    fw::reopenWith(*query, fw::sortsql::orderBy2(text, field, suffix));
    // Only the field is recorded, without its direction. When no screen matches, the list is
    // sorted all the same and nothing is recorded.
    if (TF_EntryGrid2* screen = screenFiltering(query, grid))
        screen->ULTIMO_ORDER_BY_Filtro = fw::sortsql::quotedField(field);
}

} // namespace

TF_EntryGrid2::TF_EntryGrid2(QWidget* parent) : fw::BrowseScreen(parent, fw::styles::kEntryGrid2) {
    setObjectName(QStringLiteral("F_EntryGrid2"));
    buildToolBar();
    Permisses1 =
        addMenuItem(PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
}

// MainTable is a guarded pointer: a query that was destroyed earlier reads as null and is skipped.
TF_EntryGrid2::~TF_EntryGrid2() {
    // FormDestroy: the main query closes with the window.
    if (MainTable)
        MainTable->close();
}

void TF_EntryGrid2::SetMaintableFiltro(db::Query* query) {
    MainTableFiltro = query;
}

void TF_EntryGrid2::FormShow(QObject*) {
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // The capture is repeated on each show and needs the target chosen just above.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->sqlText();
    // Pending paint events run before the open, which may take a while; user input is held back so
    // that no click reaches a half-prepared screen.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    readPermissions();
    B_Novo->setEnabled(!NO_Insert);
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    // The menu items copy the buttons, so their shortcuts obey the same permissions; this must
    // follow the lines that set the buttons.
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    followHooks();
    if (!MainTable)
        throw db::DatabaseError(objectName() + QStringLiteral(": MainTable is not set"));
    MainTable->open();
}

bool TF_EntryGrid2::filterAvailable() const {
    return bool(fw::browseHooks().statementFilter);
}

void TF_EntryGrid2::OnCliqueTitulo(ui::DBGrid* grid, int column) {
    sortByTitle2(grid, column, true);
}

void OrdenaPorColuna(ui::DBGrid* grid, int column) {
    sortByTitle2(grid, column, false);
}

// Hands over the extra condition kept from the last hidden run, so a filter chosen by the user
// works on top of it.
void TF_EntryGrid2::B_FiltroClick() {
    runFilter(ULTIMA_CONDICAO_EXTRA, true);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao) {
    runFilter(Condicao, false);
}

void TF_EntryGrid2::runFilter(const QString& condition, bool visible) {
    const fw::StatementFilterHook& filter = fw::browseHooks().statementFilter;
    if (!filter || !MainTableFiltro)
        return;
    db::Query& target = *MainTableFiltro;
    // Read before the hook runs, because the hook receives the query itself; the comparison below
    // needs the text as it was.
    const QString before = target.sqlText();
    fw::StatementFilterRequest request;
    request.initialSql = SQL_INICIAL_Filtro;
    request.criteria = ULTIMO_CRITERIO_Filtro;
    request.extraCondition = condition;
    request.orderBy = ULTIMO_ORDER_BY_Filtro;
    request.visible = visible;
    request.owner = this;
    const fw::StatementFilterResult result = filter(target, request);

    // The same statement (but for letter case): nothing to store, nothing to reopen.
    if (result.sql.compare(before, Qt::CaseInsensitive) == 0)
        return;
    ULTIMO_CRITERIO_Filtro = result.criteria;
    ULTIMO_ORDER_BY_Filtro = result.orderBy;
    // Only a hidden run replaces the kept condition; a run shown to the user leaves it alone.
    if (!visible)
        ULTIMA_CONDICAO_EXTRA = result.extraCondition;
    fw::BusyCursor busy;
    // The order matters: the new text brings its own parameters, which then get their values, and
    // only then can the query open.
    target.setSql(fw::sortsql::linesOf(result.sql));
    for (const fw::StatementFilterParam& p : result.params)
        target.paramByName(p.name).setValue(p.dataType, p.value);
    target.open();
}

// Reads the row again through the captured statement, wrapped as a subquery and narrowed to the
// key, then copies it over the cached row. With the key column ID the text becomes SELECT * FROM (
// captured statement ) WHERE ID = :pChaveUnica. The key should identify a single row, since only
// the current row of the result is used.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica) {
    // The key column's name goes into the statement: only a plain column name is accepted.
    korva::requireSqlNames(pChaveUnica);
    db::Query& table = *MainTable;

    // The row goes back into the cache through a modify statement that is only a comment, so
    // applying it writes nothing to the database.
    db::UpdateSql* update = table.updateObject();
    // Declared before the restore object, so it is destroyed after it: the query lets go of the
    // borrowed update object before that is deleted.
    std::unique_ptr<db::UpdateSql> temporary;
    if (!update) {
        temporary = std::make_unique<db::UpdateSql>();
        update = temporary.get();
        table.setUpdateObject(update);
    }
    const QStringList keptModify = update->modifySql;
    // Puts the modify statement back on every way out, the early return and exceptions included.
    struct Restore {
        db::Query& table;
        db::UpdateSql* update;
        QStringList modify;
        bool temporary;
        ~Restore() {
            update->modifySql = modify;
            if (temporary)
                table.setUpdateObject(nullptr);
        }
    } restore{table, update, keptModify, temporary != nullptr};

    db::Query fresh;
    fresh.setDatabaseName(table.databaseName());
    fresh.setSql({QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"),
                  QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica")});
    // The captured statement comes first in the text, so its parameters are taken from the same
    // positions in the table's list. If it has two, indexes 0 and 1 are copied and index 2 is the
    // key, which is recognised by name.
    for (int i = 0; i < fresh.params().count(); ++i) {
        db::Param& p = fresh.params()[i];
        if (p.name.compare(QLatin1String("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            db::Field& key = table.fieldByName(pChaveUnica);
            p.setValue(key.kind(), key.value());
        } else if (i < table.params().count()) {
            const db::Param& same = table.params()[i];
            p.setValue(same.dataType, same.value);
        }
    }
    fresh.open();
    // The row is no longer found: the cached one stays untouched, as editing has not begun.
    if (fresh.isEmpty())
        return;
    update->modifySql = {QStringLiteral("/* atualiza somente o cache */")};
    table.edit();
    for (int i = 0; i < table.fieldCount() && i < fresh.fieldCount(); ++i) {
        db::Field& f = table.field(i);
        // Read-only fields must be refreshed too, so the flag is lifted for one assignment and put
        // back whether or not it succeeds.
        const bool readOnly = f.readOnly;
        f.readOnly = false;
        try {
            f.setValue(fresh.field(i).value());
        } catch (...) {
            f.readOnly = readOnly;
            table.cancel();
            throw;
        }
        f.readOnly = readOnly;
    }
    // The restore object is still alive here, so the modify statement in force is the comment; the
    // original returns when the method ends.
    table.applyUpdates();
    table.commitUpdates();
}
