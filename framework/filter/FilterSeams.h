#pragma once

namespace db {
class Query;
}

namespace fw {

struct StatementFilterRequest;
struct StatementFilterResult;

// Runs the generation-2 statement filter for a browse screen: the dialog gets the screen's
// initial statement, last criteria, extra condition and sort, and hands back the new statement
// with the parameters to set and what it ended with.
StatementFilterResult runStatementFilter(db::Query& target, const StatementFilterRequest& request);

// Installs the filter dialogs where the browse screens' Filter calls them.
void installFilterSeams();

} // namespace fw
