/*
 * Copies a grid's columns onto a report as pairs of title label and data field. Each listing
 * constructor adds its header and detail bands to the default report; CriaRelatorio then picks the
 * rules for its generation and hands the bands to buildListing. That loop walks the columns from
 * left to right, placing each after the right edge of what the header already holds, and may turn
 * the page to landscape on the way. Widths of shown columns come from the live grid, so the
 * listing follows what is on screen.
 */
#include "framework/report/Listagem.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>

namespace fw {

namespace {

// Where the copied columns start and how far apart they are.
constexpr double kFirstLeft = 1;
constexpr double kColumnGap = 10;

bool isNumber(db::FieldKind k) {
    return k == db::FieldKind::Integer || k == db::FieldKind::Float;
}

// The width of a column, also of one the grid hides.
int columnWidth(const ui::DBGrid& grid, int column) {
    if (!grid.isColumnHidden(column))
        return grid.columnWidth(column);
    // Qt reports a width of 0 for a hidden column, so its designed width is used instead, or the
    // header's default when none was designed.
    const int designed = grid.columns()[column].width;
    return designed > 0 ? designed : grid.horizontalHeader()->defaultSectionSize();
}

// Keeps only the horizontal part, since buildListing adds the vertical centring itself; a model
// that gives no alignment yields the fallback.
Qt::Alignment horizontal(const QVariant& alignment, Qt::Alignment otherwise) {
    return alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                               : otherwise & Qt::AlignHorizontal_Mask;
}

// The alignment of a column's title and of its text on the listing.
std::pair<Qt::Alignment, Qt::Alignment> alignmentsOf(const ui::DBGrid& grid, int column,
                                                     db::Field* field, ListingRules::Align rule) {
    // No field, from a closed data set or an unmatched name, counts as Unknown and so aligns left
    // under both number rules.
    const db::FieldKind kind = field ? field->kind() : db::FieldKind::Unknown;
    switch (rule) {
    case ListingRules::Align::FromGrid: {
        const QAbstractItemModel* model = grid.model();
        const Qt::Alignment title =
            horizontal(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole),
                       grid.horizontalHeader()->defaultAlignment());
        // The first row stands for the whole column; an empty grid has no cell to ask and falls
        // back to left.
        const Qt::Alignment cells =
            model->rowCount() > 0
                ? horizontal(model->data(model->index(0, column), Qt::TextAlignmentRole),
                             Qt::AlignLeft)
                : Qt::AlignLeft;
        return {title, cells};
    }
    case ListingRules::Align::NumbersRight: {
        const Qt::Alignment a = isNumber(kind) ? Qt::AlignRight : Qt::AlignLeft;
        return {a, a};
    }
    case ListingRules::Align::NumbersTextsRight: {
        const bool right =
            isNumber(kind) || kind == db::FieldKind::String || kind == db::FieldKind::DateTime;
        const Qt::Alignment a = right ? Qt::AlignRight : Qt::AlignLeft;
        return {a, a};
    }
    }
    return {Qt::AlignLeft, Qt::AlignLeft};
}

} // namespace

ListingRules listingRules(bool generation5, ListingGrid grid) {
    if (!generation5)
        return {true, ListingRules::Align::FromGrid};
    switch (grid) {
    case ListingGrid::DataGrid:
        return {false, ListingRules::Align::NumbersRight};
    case ListingGrid::TableView:
        return {false, ListingRules::Align::NumbersTextsRight};
    case ListingGrid::BandedTableView:
        // The banded view shares the final return: visible columns only, with the table view's
        // alignment.
        break;
    }
    return {true, ListingRules::Align::NumbersTextsRight};
}

bool buildListing(report::Report& listing, report::Band& columnHeader, report::Band& detail,
                  ui::DBGrid* grid, const ListingRules& rules,
                  const QList<report::Element*>& rightEdgeItems) {
    db::Query* data = grid ? grid->dataModel()->dataSet() : nullptr;
    if (!data)
        return false;
    listing.dataSet = data;
    const QList<ui::GridColumn>& columns = grid->columns();
    for (int i = 0; i < columns.size(); ++i) {
        if (rules.onlyVisibleColumns && grid->isColumnHidden(i))
            continue;
        const ui::GridColumn& column = columns[i];
        const double width = columnWidth(*grid, i);
        // A first column 100 wide runs from 1 to 101, so the second starts at 111.
        const double left = columnHeader.elements().isEmpty()
                                ? kFirstLeft
                                : columnHeader.rightmostEdge() + kColumnGap;

        auto* title = columnHeader.add<report::Label>(
            QStringLiteral("L_") + column.fieldName,
            grid->model()->headerData(i, Qt::Horizontal).toString());
        title->setGeometry(left, 3, width, 14);
        title->font = report::defaultFont(8, true);
        auto* text =
            detail.add<report::DataText>(QStringLiteral("T_") + column.fieldName, column.fieldName);
        text->setGeometry(left, 1, width, 14);
        text->displayFormat = column.displayFormat;
        const auto [titleAlign, textAlign] = alignmentsOf(
            *grid, i, data->isOpen() ? data->findField(column.fieldName) : nullptr, rules.align);
        title->alignment = titleAlign | Qt::AlignVCenter;
        text->alignment = textAlign | Qt::AlignVCenter;

        // The orientation test lets this happen once per listing at most, so later columns do not
        // shift the footer items again.
        if (text->right() > detail.width() &&
            listing.page.orientation == report::Orientation::Portrait) {
            listing.page.orientation = report::Orientation::Landscape;
            for (report::Element* item : rightEdgeItems)
                item->geometry.translate(kLandscapeShift, 0);
        }
        // The width is read again because the page may just have turned. Both elements must go: a
        // title left in the header would push the next column's start to the right. The loop goes
        // on, so a narrower later column can still fit.
        if (text->right() > detail.width()) {
            delete title;
            delete text;
        }
    }
    return true;
}

} // namespace fw

namespace {

void addListingBands(report::Report& r, report::Band*& header, report::Band*& detail) {
    header = r.addBand(report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand"), 20);
    header->color = QColor(192, 192, 192);
    detail = r.addBand(report::BandKind::Detail, QStringLiteral("DetailBand"), 16);
    detail->color = Qt::white;
}

} // namespace

TF_Listagem::TF_Listagem(QObject* parent)
    : TF_Relatorio_Default(parent, QStringLiteral("F_Listagem")) {
    // The listing goes without the line under the page header.
    QRShape1->enabled = false;
    addListingBands(*this, ColumnHeaderBand, DetailBand);
}

bool TF_Listagem::CriaRelatorio(ui::DBGrid* Grid) {
    // The grid kind has no effect here, as generation 2 has a single rule.
    return fw::buildListing(*this, *ColumnHeaderBand, *DetailBand, Grid,
                            fw::listingRules(false, fw::ListingGrid::DataGrid), datePageItems());
}

TF_Listagem5::TF_Listagem5(QObject* parent)
    : TF_Relatorio_Default5(parent, QStringLiteral("F_Listagem5")) {
    QRShape1->enabled = false;
    addListingBands(*this, ColumnHeaderBand, DetailBand);
}

bool TF_Listagem5::CriaRelatorio(ui::DBGrid* grid, fw::ListingGrid kind) {
    return fw::buildListing(*this, *ColumnHeaderBand, *DetailBand, grid,
                            fw::listingRules(true, kind), datePageItems());
}
