/*
 * Connects the framework's print requests to the report classes. installReportSeams stores the two
 * functions in the hooks, and must run before a screen prints through them; a listing request then
 * picks its generation's class, copies the grid and previews the result.
 */
#include "framework/report/ReportSeams.h"

#include "framework/BrowseScreen.h"
#include "framework/ProcessarContabilizacaoInconsistencia.h"
#include "framework/report/Listagem.h"
#include "framework/report/RelatorioInconsistencia.h"
#include "platform/ui/DataGrid.h"

namespace fw {

namespace {

// Which of the screen's grids the listing comes from: the screens pick Grid first, then the
// table view, then the banded view.
ListingGrid gridKindOf(const ListingRequest& request) {
    auto* screen = qobject_cast<BrowseScreen*>(request.owner);
    // An owner that is no BrowseScreen has no views to compare with, so its grid is treated as a
    // data grid.
    if (!screen || request.source == screen->Grid)
        return ListingGrid::DataGrid;
    if (request.source == screen->cxGridTV)
        return ListingGrid::TableView;
    if (request.source == screen->cxGridBandTV)
        return ListingGrid::BandedTableView;
    return ListingGrid::DataGrid;
}

template <typename Listing> void preview(Listing& listing, const ListingRequest& request) {
    // Set before Preview, which copies this label into the report title and the window caption.
    listing.QRLabel1->text = request.title;
    listing.Preview(request.owner);
}

} // namespace

void previewListing(const ListingRequest& request) {
    if (request.report == ListingRequest::Report::Listagem) {
        TF_Listagem listing;
        listing.CriaRelatorio(request.source);
        preview(listing, request);
    } else {
        TF_Listagem5 listing;
        listing.CriaRelatorio(request.source, gridKindOf(request));
        preview(listing, request);
    }
}

void installReportSeams() {
    browseHooks().listing = &previewListing;
    TF_ProcessarContabilizacaoInconsistencia::printReport() = &imprimeRelatorioInconsistencia;
}

} // namespace fw
