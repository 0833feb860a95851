/*
 * Applies a title click to a live query: the text functions in sortsql build the new lines, and
 * one shared step puts them in and opens the query.
 */
#include "framework/SortStatements.h"

#include "framework/BusyCursor.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

namespace fw {

void reopenWith(db::Query& query, const QStringList& lines) {
    BusyCursor busy;
    query.setSql(lines);
    query.open();
}

void sortGridQuery5(db::Query& query, const QString& field, const QString& direction,
                    sortsql::WhereMarkerWhen when) {
    // Starts from the query's current lines, so a filter above its ORDER BY marker survives the
    // sort.
    reopenWith(query, sortsql::orderBy5(query.sql(), field, direction, when));
}

bool sortGridByColumn5(ui::DBGrid* grid, int column, const QString& direction,
                       sortsql::WhereMarkerWhen when) {
    db::Query* query = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    if (!query)
        return false;
    sortGridQuery5(*query, grid->fieldNameOf(column), direction, when);
    return true;
}

} // namespace fw
