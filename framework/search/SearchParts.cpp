/*
 * Assembles the widgets and the query that the search dialogs are made of. buildResultArea joins a
 * query, a data source and a grid, and from then on each opening of the query brings the grid's
 * columns up to date. WordSearchPanel::runSearch turns the panel's choices into a condition,
 * writes it into the query's statement and reopens the query, which in turn reaches the grid
 * through that same opened signal. The remaining functions read the current row by position and
 * attach the Enter actions and the context menu to their widgets.
 */
#include "framework/search/SearchParts.h"

#include "framework/BusyCursor.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fw::search {

namespace {

bool isRowid(const QString& name) {
    return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

// Gives one entry per field, in the query's order. A hidden ROWID keeps its entry and is only made
// invisible, so positions in the list still match positions in the query.
QList<ui::GridColumn> columnsOf(db::Query& query, bool hideRowid) {
    QList<ui::GridColumn> columns;
    for (const auto& f : query.fields()) {
        ui::GridColumn c;
        c.fieldName = f->fieldName();
        c.caption = f->fieldName();
        c.readOnly = true;
        c.visible = !(hideRowid && isRowid(f->fieldName()));
        columns.append(c);
    }
    return columns;
}

// Name and visibility are enough to compare lists made by columnsOf: the caption repeats the name
// and readOnly is the same for every entry. The sizes are compared first so that the loop can
// index both lists.
bool sameColumns(const QList<ui::GridColumn>& a, const QList<ui::GridColumn>& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].fieldName != b[i].fieldName || a[i].visible != b[i].visible)
            return false;
    return true;
}

} // namespace

void showEveryColumn(ui::DBGrid* grid, db::Query* query, bool hideRowid) {
    // The grid is the connection's context, so Qt drops the connection when the grid is destroyed.
    // Columns are replaced only when they differ: repeating a search over the same fields leaves
    // the grid's columns as they are.
    QObject::connect(query, &db::Query::opened, grid, [grid, query, hideRowid] {
        const auto columns = columnsOf(*query, hideRowid);
        if (!sameColumns(columns, grid->columns()))
            grid->setColumns(columns);
    });
}

QVariant columnValue(db::Query& query, int n) {
    // Callers count from 1 while the query counts from 0: n = 1 reads field 0, and with three
    // fields n = 4 gives an invalid QVariant. The open test comes first, so a closed query is not
    // asked for its rows or fields.
    if (!query.isOpen() || query.isEmpty() || n < 1 || n > query.fieldCount())
        return {};
    return query.field(n - 1).value();
}

QVariantList rowValues(db::Query& query) {
    QVariantList values;
    if (!query.isOpen() || query.isEmpty())
        return values;
    // ROWID is included even where the grid hides it, so values[i] is what columnValue returns for
    // i + 1.
    for (int i = 0; i < query.fieldCount(); ++i)
        values.append(query.field(i).value());
    return values;
}

void placeEnterItems(QWidget* window, QAction* choose, const QList<QWidget*>& choosePlaces,
                     QAction* search, QWidget* searchPlace) {
    // Return is the key of the main keyboard and Enter that of the numeric keypad; Qt treats them
    // as two keys, so both are listed.
    const QList<QKeySequence> enter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    // The action has to leave the window itself: with the context set below it would otherwise
    // answer Enter in every child, the search panel included, and Qt triggers neither of two
    // actions that match the same key ambiguously.
    window->removeAction(choose);
    choose->setShortcuts(enter);
    choose->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    for (QWidget* place : choosePlaces)
        place->addAction(choose);
    search->setShortcuts(enter);
    search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    searchPlace->addAction(search);
}

// Each call adds a connection, so naming a widget twice would make one request pop the menu up
// twice. The menu is the context object, which ends the connections when it is destroyed.
void useAsContextMenu(QMenu* menu, const QList<QWidget*>& widgets) {
    for (QWidget* w : widgets) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal reports the point in the widget's own coordinates, while popup expects screen
        // coordinates.
        QObject::connect(w, &QWidget::customContextMenuRequested, menu,
                         [menu, w](const QPoint& at) { menu->popup(w->mapToGlobal(at)); });
    }
}

namespace {

// A widget's place in a panel's grid.
struct Cell {
    QWidget* widget;
    int row;
    int column;
    // Spans of one let a plain cell be written as {searchButton, 0, 3}; {Word_Search, 0, 0, 1, 3}
    // covers columns 0 to 2 of the first row.
    int rowSpan = 1;
    int columnSpan = 1;
};

// The choice of the first ticked button, or `otherwise`.
template <typename Choice>
Choice checkedChoice(std::initializer_list<std::pair<QRadioButton*, Choice>> buttons,
                     Choice otherwise) {
    // Radio buttons that share a parent exclude each other by default, so within one panel the
    // order of the pairs does not affect the answer.
    for (const auto& [button, choice] : buttons)
        if (button->isChecked())
            return choice;
    return otherwise;
}

// Constructing the grid on the panel installs it as the panel's layout. A widget holds one layout,
// so this runs once per panel. The layout is returned for further tuning, such as column stretch.
QGridLayout* layOut(QWidget* panel, std::initializer_list<Cell> cells) {
    auto* grid = new QGridLayout(panel);
    for (const Cell& c : cells)
        grid->addWidget(c.widget, c.row, c.column, c.rowSpan, c.columnSpan);
    return grid;
}

// Captions and hints hold accented letters and are read as UTF-8, while the object name is read as
// Latin-1 and should stay plain ASCII. Without a hint neither tip is set.
QRadioButton* radio(QWidget* parent, const char* name, const char* caption,
                    const char* hint = nullptr) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    if (hint) {
        b->setToolTip(QString::fromUtf8(hint));
        b->setStatusTip(QString::fromUtf8(hint));
    }
    return b;
}

} // namespace

// Creates the two shared widgets but no layout; each derived panel places them among its own. The
// texts of `button` are copied into Qt strings, so the struct need not outlive the call.
SearchPanel::SearchPanel(QWidget* parent, const SearchButton& button)
    : QWidget(parent), Word_Search(new QLineEdit(this)),
      searchButton(new QPushButton(QString::fromUtf8(button.caption), this)) {
    setObjectName(QStringLiteral("Panel1"));
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    searchButton->setObjectName(QLatin1String(button.name));
    if (button.hint)
        searchButton->setToolTip(QString::fromUtf8(button.hint));
    // Push buttons in a QDialog become auto-default, which would let the dialog click this one on
    // Enter; that key is left to the actions set up by placeEnterItems.
    searchButton->setAutoDefault(false);
}

ModesPanel::ModesPanel(QWidget* parent, const SearchButton& button)
    : SearchPanel(parent, button), Label1(new QLabel(QStringLiteral("Modo de Pesquisa:"), this)),
      RadioButton1(radio(this, "RadioButton1", "Conteúdo",
                         "Considera o conteúdo do campo para executar a pesquisa")),
      RadioButton2(radio(this, "RadioButton2", "Iniciado por",
                         "Considera o início do campo para executar a pesquisa")),
      RadioButton3(radio(this, "RadioButton3", "Finalizado por",
                         "Considera o final do campo para executar a pesquisa")) {
    Label1->setObjectName(QStringLiteral("Label1"));
    // A lone wildcard as the starting word: wordPattern makes "%%%" of it in Content mode, which
    // matches whatever text is there.
    Word_Search->setText(QStringLiteral("%"));
    RadioButton1->setChecked(true);
    // clang-format off
    layOut(this, {{Word_Search, 0, 0, 1, 3}, {searchButton, 0, 3}, {Label1, 1, 0, 1, 4},
                  {RadioButton1, 2, 0}, {RadioButton2, 2, 1}, {RadioButton3, 2, 2}});
    // clang-format on
}

// RadioButton1 is not listed because Content is the fallback, so a panel with nothing ticked also
// gives Content.
SearchMode ModesPanel::mode() const {
    return checkedChoice(
        {{RadioButton2, SearchMode::StartsWith}, {RadioButton3, SearchMode::EndsWith}},
        SearchMode::Content);
}

// The operators are copied into ComboBox2 here, but ComboBox1 stays empty until fillFields is
// called with a query that has fields.
WordSearchPanel::WordSearchPanel(QWidget* parent, OperatorList operators,
                                 const SearchButton& button)
    : SearchPanel(parent, button), ComboBox1(new QComboBox(this)), ComboBox2(new QComboBox(this)),
      RadioMaiuscula(radio(this, "RadioMaiuscula", "&Maiúsculas")),
      RadioMinuscula(radio(this, "RadioMinuscula", "Mi&núsculas")),
      RadioIdentico(radio(this, "RadioIdentico", "&Idêntico")) {
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    for (const char* op : operators)
        ComboBox2->addItem(QString::fromUtf8(op));
    RadioMaiuscula->setChecked(true);

    // clang-format off
    layOut(this, {{ComboBox1, 0, 0}, {ComboBox2, 0, 1}, {Word_Search, 0, 2}, {searchButton, 0, 3},
                  {RadioMaiuscula, 1, 0}, {RadioMinuscula, 1, 1}, {RadioIdentico, 1, 2}})
        ->setColumnStretch(2, 1);
    // clang-format on
}

// Clearing first keeps a second call from adding the names twice. With four fields, defaultField 2
// selects index 1, while 0 or 9 selects index 0; with no fields the box simply has no current
// item.
void WordSearchPanel::fillFields(db::Query& query, int defaultField) {
    ComboBox1->clear();
    for (const auto& f : query.fields())
        ComboBox1->addItem(f->fieldName());
    const int n = ComboBox1->count();
    ComboBox1->setCurrentIndex(defaultField >= 1 && defaultField <= n ? defaultField - 1 : 0);
}

// The same number can mean different operators, since the order is that of the list given to the
// constructor: 1 is "Contendo" in kOperators2 but "Iniciado" in kOperators5.
void WordSearchPanel::selectOperator(int defaultOperator) {
    const int n = ComboBox2->count();
    ComboBox2->setCurrentIndex(defaultOperator >= 1 && defaultOperator <= n ? defaultOperator - 1
                                                                            : 0);
}

LetterCase WordSearchPanel::letterCase() const {
    return checkedChoice({{RadioMaiuscula, LetterCase::Upper}, {RadioMinuscula, LetterCase::Lower}},
                         LetterCase::Identical);
}

// The condition and the new lines are worked out while the query is still open, because the
// field's kind is read from it. An operator refused by Predicado therefore throws before the query
// is touched.
void WordSearchPanel::runSearch(db::Query& query) const {
    BusyCursor busy;
    const QString field = ComboBox1->currentText();
    const db::Field* f = query.isOpen() ? query.findField(field) : nullptr;
    // A field that cannot be looked up, or whose kind is unknown, counts as text, so no TO_CHAR is
    // put around it.
    const bool textField = !f || f->kind() == db::FieldKind::String ||
                           f->kind() == db::FieldKind::Memo || f->kind() == db::FieldKind::Unknown;
    const Predicate condition = searchCondition(field, textField, ComboBox2->currentText(),
                                                letterCase(), Word_Search->text());
    const QStringList lines = withCondition(query.sql(), condition.sql);
    // The order matters: the statement is replaced while the query is closed, and the parameter
    // belongs to the new text, so it is bound after setSql and before open.
    query.close();
    query.setSql(lines);
    query.paramByName(kWordParam).setAsString(condition.value);
    query.open();
}

ResultArea buildResultArea(QWidget* window, QWidget* clientArea, QWidget* searchPanel,
                           bool hideRowid) {
    ResultArea a;
    a.query = new db::Query(window, QStringLiteral("Query"));
    a.source = new db::DataSource(window, QStringLiteral("DataSource1"));
    a.source->setDataSet(a.query);
    a.grid = new ui::DBGrid(clientArea);
    a.grid->setObjectName(QStringLiteral("DBGrid1"));
    a.grid->setReadOnly(true);
    a.grid->setDataSource(a.source);
    // Connected before the query is handed back, so the caller's first open already fills the
    // columns.
    showEveryColumn(a.grid, a.query, hideRowid);
    // The layout makes clientArea the parent of the panel and the grid, so clientArea must not
    // have a layout yet. The stretch of 1 gives spare height to the grid.
    auto* layout = new QVBoxLayout(clientArea);
    layout->addWidget(searchPanel);
    layout->addWidget(a.grid, 1);
    window->resize(560, 400);
    return a;
}

} // namespace fw::search
