#pragma once

#include "framework/report/RelatorioDefault.h"

namespace ui {
class DBGrid;
}

namespace fw {

// The kind of grid a listing copies: a data grid, or a table view or banded table view of the
// grid kit. They differ in which columns are copied and how texts are aligned.
enum class ListingGrid { DataGrid, TableView, BandedTableView };

// How a listing copies a grid's columns.
struct ListingRules {
    enum class Align {
        FromGrid,         // the label as the column's title, the text as the column's cells
        NumbersRight,     // numbers right, everything else left
        NumbersTextsRight // numbers, texts and date-times right, everything else left
    };
    bool onlyVisibleColumns = true;
    Align align = Align::FromGrid;
};
ListingRules listingRules(bool generation5, ListingGrid grid);

// Lays a grid's columns side by side on a listing's column-header and detail bands: a bold title
// and the column's field, each as wide as the column, 10 units apart. A column that does not fit
// turns the page to landscape (moving `rightEdgeItems` by the width the page gains); one that
// still does not fit is left out, and the next column takes its place. The grid's data set
// becomes the report's; false, with nothing laid out, when the grid has none.
bool buildListing(report::Report& listing, report::Band& columnHeader, report::Band& detail,
                  ui::DBGrid* grid, const ListingRules& rules,
                  const QList<report::Element*>& rightEdgeItems);

// How far the footer's right-hand items move when a listing turns to landscape.
constexpr double kLandscapeShift = 328;

} // namespace fw

// The listing of a data grid, generation 2.
class TF_Listagem : public TF_Relatorio_Default {
    Q_OBJECT
public:
    explicit TF_Listagem(QObject* parent = nullptr);
    report::Band* ColumnHeaderBand = nullptr;
    report::Band* DetailBand = nullptr;
    bool CriaRelatorio(ui::DBGrid* Grid);
};

// The listing of generation 5, from a data grid, a table view or a banded table view.
class TF_Listagem5 : public TF_Relatorio_Default5 {
    Q_OBJECT
public:
    explicit TF_Listagem5(QObject* parent = nullptr);
    report::Band* ColumnHeaderBand = nullptr;
    report::Band* DetailBand = nullptr;
    bool CriaRelatorio(ui::DBGrid* grid, fw::ListingGrid kind = fw::ListingGrid::DataGrid);
};
