#pragma once

#include "framework/FormBase.h"
#include "framework/search/SearchParts.h"

#include <QVariant>

namespace fw::search {

// Which panel narrows the list.
enum class PanelKind {
    Modes,            // the word matched by content, start or end, bound to a parameter
    FieldAndOperator, // a field, an operator, the word and how letter case compares
};

// Where the focus goes when the dialog shows.
enum class ShowFocus {
    OwnRule,               // the dialog decides in its own FormShow
    WordBoxWhenItCan,      // the word box, if it is shown and enabled
    WordSelectedOrTheGrid, // after a word search the word box, all of it marked; else the list
};

// Behaviours a dialog of the family may have.
enum SearchTrait : unsigned {
    NeedsWord = 1u << 0,           // the search button waits until a word is typed
    HidesRowid = 1u << 1,          // a ROWID column is neither shown nor offered as a field
    ChoosesSingleRow = 1u << 2,    // a search that finds one row chooses it at once
    RemembersWordSearch = 1u << 3, // Tag tells whether the last call showed the search panel
};

// Everything that tells one search dialog from another. A new dialog of the family is a new
// descriptor (and, where it adds controls of its own, a small class over SearchDialog).
struct SearchDescriptor {
    const char* windowName; // objectName of the dialog ("F_PesquisaGlobal5")
    WindowStyle window;     // its frame
    PanelKind panel;
    OperatorList operators; // FieldAndOperator: a caller's default operator counts in this order
    SearchButton searchButton;
    const char* searchItemCaption; // Pesquisar1 in the window's menu (F3)
    const char* panelItemName;     // the panel menu's item: search, then go to the list (Enter)
    unsigned traits;               // SearchTrait flags
    ShowFocus focus;

    bool has(SearchTrait trait) const { return (traits & trait) != 0; }
};

// The search dialog every generation is built on: the caption, the tool bar (OK, Cancel and
// the hidden "Tabela"), the search panel of the descriptor's kind over the read-only list of
// Query, the two pop-up menus with their keys (F3 searches, Enter searches in the panel and
// chooses in the list, Esc cancels), the double click that chooses, and the title click.
class SearchDialog : public FormBase {
    Q_OBJECT
public:
    // Carried for every caller; each generation says which of them it reads.
    int ResultField = 1;
    bool WordSearch = false;
    // 1 when the last call used word search, 0 otherwise (when the descriptor keeps it).
    int Tag = 0;

    SpeedButton* B_OK;
    SpeedButton* B_Cancela;
    SpeedButton* B_Tabela;
    QLineEdit* Word_Search;
    ui::DBGrid* DBGrid1;
    db::Query* Query;
    db::DataSource* DataSource1;
    QMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;

    void B_OKClick();
    void B_CancelaClick();

    const SearchDescriptor& descriptor() const { return descriptor_; }

protected:
    SearchDialog(QWidget* parent, const SearchDescriptor& descriptor);

    // The panel the descriptor asked for (ModesPanel or WordSearchPanel).
    SearchPanel* searchPanel() const { return panel_; }
    // The panel menu's item (Enter in the panel).
    QAction* panelItem() const { return panelItem_; }

    // Narrows the list by the word; the search button, F3 and Enter in the panel run it.
    virtual void search() = 0;
    // A click on the list's column title.
    virtual void titleClick(int column, const QString& fieldName) = 0;
    // Searches, then moves to the list.
    void searchAndGoToList();

    // Shows or hides the search panel for this call, as the caller asked.
    void showSearchPanel(bool on);
    // Shows the dialog modally; true when the user chose a row.
    bool choose();

    void FormShow(QObject* sender) override;

private:
    SearchPanel* makePanel();

    const SearchDescriptor& descriptor_;
    SearchPanel* panel_;
    QAction* panelItem_ = nullptr;
};

// The dialogs of generations 2 and 5 (and those that will come from them): a caller's
// statement, a field and an operator to start from, and one column of the chosen row back.
class WordSearchDialog : public SearchDialog {
    Q_OBJECT
public:
    // Carried for callers of the older dialogs; nothing here reads it.
    QWidget* TableForm = nullptr;

    WordSearchPanel* Panel1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    QAction* Localizar1;

    // Shows the rows of `sql` modally; on OK returns the resultField-th column (from 1) of the
    // chosen row, otherwise Null. defaultField and defaultOperator count from 1 (the operator
    // in the dialog's own order; out of range: the first); orderField, when given, sorts the
    // list. Throws, before anything is shown, when the statement fails.
    QVariant Open(const QString& sql, int resultField, int defaultField, int defaultOperator,
                  pgStyle style, const QString& orderField = {});

    // Sorts the list by the column whose title was clicked (always ascending).
    void DBGrid1TitleClick(const QString& fieldName);
    void Localizar1Click();

protected:
    WordSearchDialog(QWidget* parent, const SearchDescriptor& descriptor);

    // Opens `statement` and prepares the panel for this call.
    void openList(const QStringList& statement, int defaultField, int defaultOperator,
                  pgStyle style);
    // After choose(): the column of the chosen row (or Null), and the list closed.
    QVariant finish(bool chosen, int resultField);

    void search() override;
    void titleClick(int column, const QString& fieldName) override;
};

} // namespace fw::search
