/*
 * Builds and drives a modal search dialog from a constant descriptor, whose traits decide how one
 * dialog differs from another. The constructor makes the panel, the list and the menus once and
 * leads their signals to virtual methods. In WordSearchDialog, Open loads the statement, prepares
 * the panel, shows the dialog and reads the chosen row before closing the query. Searches and
 * title sorts in between work on that same Query, and the user's choice comes back as a modal
 * result. The descriptor is held by reference, so it must outlive the dialog.
 */
#include "framework/search/SearchDialog.h"

#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace fw::search {

namespace {

// True when the open query has exactly one row (reads at most one row more to know).
bool hasOneRow(db::Query& q) {
    // Only fetched rows are counted, so a long list is not read to its end. With one row fetched
    // and more possible, one further row is requested: if it arrives there are at least two and
    // the answer is false.
    if (q.fetchedCount() != 1)
        return false;
    return q.allFetched() || q.fetchMore(1) == 0;
}

} // namespace

// ---- SearchDialog ---------------------------------------------------------------------------

SearchDialog::SearchDialog(QWidget* parent, const SearchDescriptor& descriptor)
    : FormBase(parent, descriptor.window), descriptor_(descriptor) {
    setObjectName(QLatin1String(descriptor.windowName));
    setWindowTitle(QStringLiteral("Pesquisa "));
    B_OK = addToolButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    B_Tabela->setButtonVisible(false);

    panel_ = makePanel();
    Word_Search = panel_->Word_Search;
    const ResultArea area = buildResultArea(this, ClientArea, panel_, descriptor.has(HidesRowid));
    Query = area.query;
    DataSource1 = area.source;
    DBGrid1 = area.grid;

    PopupMenu1 = addPopupMenu(QStringLiteral("PopupMenu1"));
    Pesquisar1 =
        addMenuItem(PopupMenu1, QStringLiteral("Pesquisar1"),
                    QString::fromUtf8(descriptor.searchItemCaption), QKeySequence(Qt::Key_F3));
    OK1 = addMenuItem(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"));
    Cancela1 = addMenuItem(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                           QKeySequence(Qt::Key_Escape));
    setWindowMenu(PopupMenu1);
    PopupMenu2 = addPopupMenu(QStringLiteral("PopupMenu2"));
    panelItem_ = addMenuItem(PopupMenu2, QLatin1String(descriptor.panelItemName),
                             QStringLiteral("&Localizar"));
    placeEnterItems(this, OK1, {DBGrid1, Panel_ToolBar}, panelItem_, panel_);
    useAsContextMenu(PopupMenu1, {DBGrid1});
    useAsContextMenu(PopupMenu2, {panel_, Word_Search});

    QPushButton* button = panel_->searchButton;
    onClick(B_OK, this, [this] { B_OKClick(); });
    onClick(B_Cancela, this, [this] { B_CancelaClick(); });
    ui::connectGuarded(button, &QPushButton::clicked, this, [this] { search(); });
    // The button starts disabled because the box starts empty and textChanged reports only later
    // changes.
    if (descriptor.has(NeedsWord)) {
        button->setEnabled(false);
        connect(Word_Search, &QLineEdit::textChanged, button,
                [button](const QString& text) { button->setEnabled(!text.isEmpty()); });
    }
    // F3 goes through the button and not straight to search, because click does nothing on a
    // disabled button; so the rule about needing a word holds for the key too.
    connect(Pesquisar1, &QAction::triggered, button, &QPushButton::click);
    performsClickOf(OK1, B_OK);
    performsClickOf(Cancela1, B_Cancela);
    ui::connectGuarded(panelItem_, &QAction::triggered, this, [this] { searchAndGoToList(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, B_OK, &QAbstractButton::click);
    ui::connectGuarded(DBGrid1, &ui::DBGrid::titleClicked, this,
                       [this](int column, const QString& field) { titleClick(column, field); });
}

SearchPanel* SearchDialog::makePanel() {
    if (descriptor_.panel == PanelKind::Modes)
        return new ModesPanel(ClientArea, descriptor_.searchButton);
    // WordSearchDialog casts the panel to this type without a check, so each descriptor it is
    // given must ask for FieldAndOperator.
    return new WordSearchPanel(ClientArea, descriptor_.operators, descriptor_.searchButton);
}

void SearchDialog::B_OKClick() {
    ui::setModalResult(this, ui::mrOk);
}

void SearchDialog::B_CancelaClick() {
    ui::setModalResult(this, ui::mrCancel);
}

// Clicking the button keeps its enabled state in force: without a needed word no search runs, and
// only the focus moves.
void SearchDialog::searchAndGoToList() {
    panel_->searchButton->click();
    DBGrid1->setFocus();
}

void SearchDialog::showSearchPanel(bool on) {
    panel_->setVisible(on);
    // The menu item is switched off with the panel, since F3 would otherwise still click the
    // hidden button.
    Pesquisar1->setEnabled(on);
    if (descriptor_.has(RemembersWordSearch))
        Tag = on ? 1 : 0;
}

// Anything other than mrOk counts as not chosen.
bool SearchDialog::choose() {
    return ui::execModal(this) == ui::mrOk;
}

void SearchDialog::FormShow(QObject*) {
    switch (descriptor_.focus) {
    case ShowFocus::OwnRule:
        break;
    case ShowFocus::WordBoxWhenItCan:
        // isVisibleTo asks whether the box would be visible once the dialog is, so the answer does
        // not depend on the dialog being on screen already.
        if (Word_Search->isVisibleTo(this) && Word_Search->isEnabled())
            Word_Search->setFocus();
        break;
    case ShowFocus::WordSelectedOrTheGrid:
        if (panel_->isVisibleTo(this)) {
            Word_Search->setFocus();
            Word_Search->selectAll();
        } else {
            DBGrid1->setFocus();
        }
        break;
    }
}

// ---- WordSearchDialog -----------------------------------------------------------------------

WordSearchDialog::WordSearchDialog(QWidget* parent, const SearchDescriptor& descriptor)
    : SearchDialog(parent, descriptor), Panel1(static_cast<WordSearchPanel*>(searchPanel())),
      ComboBox1(Panel1->ComboBox1), ComboBox2(Panel1->ComboBox2),
      RadioMaiuscula(Panel1->RadioMaiuscula), RadioMinuscula(Panel1->RadioMinuscula),
      RadioIdentico(Panel1->RadioIdentico), Localizar1(panelItem()) {}

QVariant WordSearchDialog::Open(const QString& sql, int resultField, int defaultField,
                                int defaultOperator, pgStyle style, const QString& orderField) {
    openList(wrapStatement(sql, orderField), defaultField, defaultOperator, style);
    return finish(choose(), resultField);
}

void WordSearchDialog::openList(const QStringList& statement, int defaultField, int defaultOperator,
                                pgStyle style) {
    // The query is opened before the panel is prepared because the field list is filled from it. A
    // statement that fails therefore throws before the dialog shows.
    Query->close();
    Query->setSql(statement);
    Query->open();
    const bool wordSearch = style == pgWordSearch;
    showSearchPanel(wordSearch);
    // With any other style the whole list is shown without a panel, so the fields and operators
    // are not refreshed.
    if (!wordSearch)
        return;
    Panel1->fillFields(*Query, defaultField);
    Panel1->selectOperator(defaultOperator);
    if (descriptor().has(HidesRowid)) {
        // The match ignores letter case, and -1 means the statement has no such column.
        const int rowid = ComboBox1->findText(QStringLiteral("ROWID"), Qt::MatchFixedString);
        if (rowid >= 0)
            ComboBox1->removeItem(rowid);
    }
}

QVariant WordSearchDialog::finish(bool chosen, int resultField) {
    // The value is read while the query is still open; closing first would lose the chosen row.
    const QVariant result = chosen ? columnValue(*Query, resultField) : QVariant();
    Query->close();
    return result;
}

void WordSearchDialog::search() {
    Panel1->runSearch(*Query);
    if (!descriptor().has(ChoosesSingleRow))
        return;
    // One row found clicks OK and ends the dialog, several put the user on the first, and none
    // leaves the dialog open for another word.
    if (hasOneRow(*Query))
        B_OK->click();
    else if (!Query->isEmpty())
        Query->first();
}

// Sorting goes by field name, so the column number is not needed.
void WordSearchDialog::titleClick(int, const QString& fieldName) {
    DBGrid1TitleClick(fieldName);
}

// Starts from the query's current text and not from the caller's statement, so the sort builds on
// what the last search left there.
void WordSearchDialog::DBGrid1TitleClick(const QString& fieldName) {
    Query->setSql(
        sortsql::orderBy5(Query->sql(), fieldName, {}, sortsql::WhereMarkerWhen::NoWhereMarker));
    Query->open();
}

void WordSearchDialog::Localizar1Click() {
    searchAndGoToList();
}

} // namespace fw::search
