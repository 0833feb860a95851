#pragma once

#include "framework/FormBase.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"

#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

namespace fw {

// ---- the seams to the filter dialogs and the listings -----------------------------------------
// The browse screens call these; the filter dialogs and the listing reports install them.

// A listing to preview: the report kind, the grid it is built from and its title.
struct ListingRequest {
    enum class Report { Listagem5, Listagem }; // TF_Listagem5 (any grid) or TF_Listagem (data grid)
    Report report = Report::Listagem5;
    ui::DBGrid* source = nullptr;
    QString title;
    QWidget* owner = nullptr;
};
using ListingHook = std::function<void(const ListingRequest&)>;

// The criteria filter dialog of generation 5 (TF_FiltroGlobal2), owned by the browse screen
// while it runs.
class CriteriaFilterDialog {
public:
    virtual ~CriteriaFilterDialog() = default;
    virtual QWidget* window() = 0;
    // The dialog's own criteria table (same columns as Q_Criterio_Filtro2).
    virtual db::Query& criteriaTable() = 0;
    // Runs the dialog on the main query; true when it ended with OK.
    virtual bool Filtro(db::Query& mainTable) = 0;
};
using CriteriaFilterFactory = std::function<std::unique_ptr<CriteriaFilterDialog>(QWidget* owner)>;

// The statement filter of generation 2 (TF_FiltroGlobal): given the initial statement, the last
// criteria, extra condition and sort, it returns the new statement with its parameters and the
// criteria, sort and extra condition as the dialog ends with them.
struct StatementFilterRequest {
    QString initialSql;
    QString criteria;
    QString extraCondition;
    QString orderBy;
    bool visible = true; // shown to the user (Filter button) or run hidden (AplicaFiltro)
    QWidget* owner = nullptr;
};
struct StatementFilterParam {
    QString name;
    db::FieldKind dataType = db::FieldKind::Unknown;
    QVariant value;
};
struct StatementFilterResult {
    QString sql;
    QList<StatementFilterParam> params;
    QString criteria;
    QString orderBy;
    QString extraCondition;
};
using StatementFilterHook =
    std::function<StatementFilterResult(db::Query& target, const StatementFilterRequest&)>;

struct BrowseHooks {
    ListingHook listing;
    CriteriaFilterFactory criteriaFilter;
    StatementFilterHook statementFilter;
};
// The installed hooks. Until the dialogs install theirs a hook is empty, and the buttons that
// would call it stay disabled: a screen looks at the hooks each time it is shown.
BrowseHooks& browseHooks();

// ---- the shared part of the two browse bases --------------------------------------------------

// A list of rows with actions over them. The base owns the buttons and the window menu that
// repeats them (with their shortcuts), the permission flags and the listing; the screen built
// on it brings the query, the grid and the handlers of New, Alter and Delete.
class BrowseScreen : public FormBase {
    Q_OBJECT
public:
    SpeedButton* B_Novo = nullptr;
    SpeedButton* B_Altera = nullptr;
    SpeedButton* B_Exclui = nullptr;
    SpeedButton* B_Filtro = nullptr;
    SpeedButton* B_Print = nullptr;
    SpeedButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* Sair1 = nullptr;

    // What Print lists: the screen points one of these at its grid (a plain data grid, or a
    // table or banded view of the grid library) before it prints.
    QPointer<ui::DBGrid> Grid;
    QPointer<ui::DBGrid> cxGridTV;
    QPointer<ui::DBGrid> cxGridBandTV;

    // Forbidden actions of this routine for the session's user (true forbids), refreshed on
    // every show.
    bool noInsert() const { return NO_Insert; }
    bool noUpdate() const { return NO_Update; }
    bool noDelete() const { return NO_Delete; }

    // Handlers of the buttons; the base's New, Alter and Delete do nothing.
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_FiltroClick() = 0;
    // Previews a listing of the grid set in Grid (or of a table view) through the listing hook.
    virtual void B_PrintClick();
    virtual void B_SairClick();

protected:
    BrowseScreen(QWidget* parent, const BrowseStyle& style);

    // The buttons between the first divider and B_Filtro (generation 5 adds its own).
    virtual void addMiddleButtons() {}
    void buildToolBar();
    void readPermissions();

    // Whether the hooks behind Filter and Print are installed (and Print has a grid to list).
    virtual bool filterAvailable() const = 0;
    bool listingAvailable() const;
    // Filter follows its hook; Print is switched off when it has nothing to call.
    void followHooks();

    // Connects the title clicks of every grid of `source` to the title sort, once per grid.
    void sortGridsOf(db::DataSource* source);
    virtual void titleClicked(ui::DBGrid* grid, int column);

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    const BrowseStyle& style_;
};

} // namespace fw
