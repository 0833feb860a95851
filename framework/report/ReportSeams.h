#pragma once

namespace fw {

struct ListingRequest;

// Previews the listing a browse screen asks for: TF_Listagem or TF_Listagem5 built from the
// grid, titled, previewed, freed.
void previewListing(const ListingRequest& request);

// Installs the listings and reports where the framework's windows print: the browse screens'
// Print and the accounting inconsistencies' report.
void installReportSeams();

} // namespace fw
