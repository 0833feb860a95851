/*
 * Puts the two filter dialogs behind the browse screens' hooks: one is handed out as a new dialog
 * object, the other is run here from a plain request to a plain result.
 */
#include "framework/filter/FilterSeams.h"

#include "framework/BrowseScreen.h"
#include "framework/filter/FiltroGlobal.h"
#include "framework/filter/FiltroGlobal2.h"

namespace fw {

StatementFilterResult runStatementFilter(db::Query& target, const StatementFilterRequest& request) {
    TF_FiltroGlobal dialog(request.owner);
    dialog.SQL_MAINTABLE = request.initialSql;
    dialog.CONDICAO_EXTRA = request.extraCondition;
    dialog.setCriteriaText(request.criteria);
    dialog.setSortListText(request.orderBy);

    StatementFilterResult result;
    result.sql = dialog.Filtro(target, !request.visible);
    // These reads must follow Filtro, and the dialog is local to this call, so whatever the screen
    // needs afterwards has to go into the result.
    for (const FiltroParameter& p : dialog.ParametersValues)
        result.params << StatementFilterParam{p.name, p.dataType, p.value};
    result.criteria = dialog.criteriaText();
    result.orderBy = dialog.sortListText();
    result.extraCondition = dialog.CONDICAO_EXTRA;
    return result;
}

void installFilterSeams() {
    browseHooks().criteriaFilter = [](QWidget* owner) -> std::unique_ptr<CriteriaFilterDialog> {
        return std::make_unique<TF_FiltroGlobal2>(owner);
    };
    browseHooks().statementFilter = &runStatementFilter;
}

} // namespace fw
