#pragma once

// Pieces of the search dialogs: the grid that shows every column of the query, the placement
// of the Enter items, and the two kinds of search panel.

#include "framework/search/SearchStatement.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace db {
class DataSource;
class Query;
} // namespace db
namespace ui {
class DBGrid;
}

// How a search dialog of generations 2 and 5 shows its list: alone, or with the search panel.
enum pgStyle { pgSingle, pgWordSearch };

namespace fw::search {

// Makes the grid show every column of the query, titled by its name, each time the query
// opens; with `hideRowid`, ROWID (however it is spelt) is kept out of sight.
void showEveryColumn(ui::DBGrid* grid, db::Query* query, bool hideRowid);

// The result area every generation shares: the query "Query", its data source "DataSource1"
// and the read-only grid "DBGrid1" below the search panel, all named as the dialogs expect.
struct ResultArea {
    db::Query* query;
    db::DataSource* source;
    ui::DBGrid* grid;
};
ResultArea buildResultArea(QWidget* window, QWidget* clientArea, QWidget* searchPanel,
                           bool hideRowid);

// The value of the n-th column (from 1) of the query's current row; Null when the query is
// closed or empty, or has no such column.
QVariant columnValue(db::Query& query, int n);
// Every column of the current row (empty when there is none).
QVariantList rowValues(db::Query& query);

// Enter has two meanings in a search dialog: it chooses the row where the window's menu is in
// force (the grid and the tool bar) and searches inside the search panel. Each item answers
// Enter only in its own places, so the two never compete for the key.
void placeEnterItems(QWidget* window, QAction* choose, const QList<QWidget*>& choosePlaces,
                     QAction* search, QWidget* searchPlace);

// Shows `menu` as the context menu of each widget.
void useAsContextMenu(QMenu* menu, const QList<QWidget*>& widgets);

// The button of a search panel: its objectName, caption and hint.
struct SearchButton {
    const char* name;
    const char* caption;
    const char* hint;
};

// What every search panel has: the word box and the button that runs the search.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    SearchPanel(QWidget* parent, const SearchButton& button);

    QLineEdit* Word_Search;
    QPushButton* searchButton;
};

// Generation 1's panel: the word and how it is matched (content, start or end).
class ModesPanel : public SearchPanel {
    Q_OBJECT
public:
    ModesPanel(QWidget* parent, const SearchButton& button);

    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;

    SearchMode mode() const;
};

// The panel of generations 2 and 5: field, operator, word, letter case and the button.
class WordSearchPanel : public SearchPanel {
    Q_OBJECT
public:
    WordSearchPanel(QWidget* parent, OperatorList operators, const SearchButton& button);

    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

    // Lists the query's columns and selects the n-th (from 1; out of range: the first).
    void fillFields(db::Query& query, int defaultField);
    // Selects the n-th operator of the panel's order (from 1; out of range: the first).
    void selectOperator(int defaultOperator);
    LetterCase letterCase() const;

    // Writes the condition of the chosen field, operator, case and word after the query's
    // WHERE marker (replacing the previous one) and reopens the query. On failure the query
    // stays closed.
    void runSearch(db::Query& query) const;
};

} // namespace fw::search
