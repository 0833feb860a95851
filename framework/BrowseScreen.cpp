/*
 * Builds the tool bar and window menu of a browse screen and sends its grid to the listing
 * preview. buildToolBar has to run before followHooks, which uses the buttons and menu items it
 * creates; the constructor calls neither. What can be printed depends on hooks shared by all
 * screens, while the permission flags belong to each screen.
 */
#include "framework/BrowseScreen.h"

#include "framework/Permissions.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/i18n/LanguageDispatcher.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QMenu>

namespace fw {

namespace {

// Marks a grid whose title clicks already reach the title sort.
const char* const kTitleSortProperty = "korvaTitleSort";

} // namespace

// One set for the whole program, created on first use. Installing a hook does not update screens
// already built; they follow it when followHooks runs again.
BrowseHooks& browseHooks() {
    static BrowseHooks hooks;
    return hooks;
}

BrowseScreen::BrowseScreen(QWidget* parent, const BrowseStyle& style)
    : FormBase(parent, style.window), style_(style) {}

void BrowseScreen::buildToolBar() {
    B_Novo = addToolButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"),
                           QStringLiteral("Cria um novo registro"));
    B_Altera = addToolButton(QStringLiteral("B_Altera"), QStringLiteral("&Altera"),
                             QStringLiteral("Altera o registro corrente"));
    B_Exclui = addToolButton(QStringLiteral("B_Exclui"), QStringLiteral("&Exclui"),
                             QStringLiteral("Exclui o registro corrente"));
    addToolDivider();
    addMiddleButtons();
    B_Filtro = addToolButton(QStringLiteral("B_Filtro"), QStringLiteral("&Filtro"),
                             QStringLiteral("Filtra os dados"));
    B_Print = addToolButton(QStringLiteral("B_Print"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprime relatório de conferência"));
    addToolDivider();
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QString::fromUtf8(style_.sairHint));

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    setWindowMenu(PopupMenu1);
    struct Item {
        QAction** item;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        SpeedButton* button;
    };
    // Each row holds the address of the action member, filled in the loop below, but the button
    // pointer by value, so the buttons must have been created by now.
    const Item items[] = {
        {&Novo1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert), B_Novo},
        {&Altera1, "Altera1", "&Altera", QKeySequence(Qt::ALT | Qt::Key_Return), B_Altera},
        {&Exclui1, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), B_Exclui},
        {&Filtro1, "Filtro1", "&Filtro", QKeySequence(Qt::CTRL | Qt::Key_F), B_Filtro},
        {&Imprime1, "Imprime1", "&Imprime", QKeySequence(Qt::CTRL | Qt::Key_P), B_Print},
        {&Sair1, "Sair1", "&Sair", QKeySequence(Qt::ALT | Qt::Key_F4), B_Sair},
    };
    for (const Item& i : items) {
        *i.item = addMenuItem(PopupMenu1, QString::fromLatin1(i.name),
                              QString::fromLatin1(i.caption), i.shortcut);
        performsClickOf(*i.item, i.button);
    }
    // Button and menu item are switched off together, or the shortcut would stay available beside
    // a grey button.
    if (style_.printOffAtStart) {
        B_Print->setEnabled(false);
        Imprime1->setEnabled(false);
    }

    onClick(B_Novo, this, [this] { B_NovoClick(); });
    onClick(B_Altera, this, [this] { B_AlteraClick(); });
    onClick(B_Exclui, this, [this] { B_ExcluiClick(); });
    onClick(B_Filtro, this, [this] { B_FiltroClick(); });
    onClick(B_Print, this, [this] { B_PrintClick(); });
    onClick(B_Sair, this, [this] { B_SairClick(); });
    registerTexts(this, style_.texts);
}

void BrowseScreen::B_SairClick() {
    closeWindow();
}

// Only copies the flags; no button is enabled or disabled here.
void BrowseScreen::readPermissions() {
    const Permissions p = fw::readPermissions();
    NO_Insert = p.noInsert;
    NO_Update = p.noUpdate;
    NO_Delete = p.noDelete;
}

bool BrowseScreen::listingAvailable() const {
    return bool(browseHooks().listing);
}

// The filter is switched both ways, but printing is only ever switched off. A screen that starts
// with printing off therefore stays so, even when a listing hook is present.
void BrowseScreen::followHooks() {
    const bool filter = filterAvailable();
    B_Filtro->setEnabled(filter);
    Filtro1->setEnabled(filter);
    if (!listingAvailable()) {
        B_Print->setEnabled(false);
        Imprime1->setEnabled(false);
    }
}

// Takes the first grid that is set, in the order Grid, cxGridTV, cxGridBandTV, and does nothing
// without a grid or a hook.
void BrowseScreen::B_PrintClick() {
    const ListingHook& preview = browseHooks().listing;
    ui::DBGrid* source = Grid ? Grid.data() : cxGridTV ? cxGridTV.data() : cxGridBandTV.data();
    if (!source || !preview)
        return;
    ListingRequest request;
    // The plain Listagem is used only for Grid, and only when the style asks for it; the other two
    // grids get Listagem5 whatever the style says.
    const bool dataGrid = source == Grid && style_.dataGridReport == GridReport::Listagem;
    request.report =
        dataGrid ? ListingRequest::Report::Listagem : ListingRequest::Report::Listagem5;
    request.source = source;
    const QString prefix =
        style_.translatedListingTitle ? i18n::text(this, QStringLiteral("IDS_0")) : QString();
    // The prefix is joined as it is, so a translated one has to bring its own trailing space. With
    // no translation, a window titled "Empresas" gives "Listagem Empresas".
    request.title = (prefix.isEmpty() ? QStringLiteral("Listagem ") : prefix) + windowTitle();
    request.owner = this;
    preview(request);
}

// May be called repeatedly, for instance after grids were added: the mark on each grid keeps it
// from being connected twice, which would handle one click two times. Grids on another source are
// left unmarked, so a later call can still take them.
void BrowseScreen::sortGridsOf(db::DataSource* source) {
    for (ui::DBGrid* grid : findChildren<ui::DBGrid*>()) {
        if (grid->dataSource() != source || grid->property(kTitleSortProperty).toBool())
            continue;
        grid->setProperty(kTitleSortProperty, true);
        ui::connectGuarded(
            grid, &ui::DBGrid::titleClicked, this,
            [this, grid](int column, const QString&) { titleClicked(grid, column); });
    }
}

// Does nothing at this level, so a title click that ends here leaves the order of the rows alone.
void BrowseScreen::titleClicked(ui::DBGrid*, int) {}

} // namespace fw
