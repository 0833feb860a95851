/*
 * Shows the rows of a data set as a table and writes cell edits back to it. The model mirrors only
 * the rows fetched so far and listens to the data set's signals, the delegate paints and edits
 * single cells, and the grid keeps its current row and the data set's current row equal in both
 * directions. An edit runs from the delegate through setData to writeCell, which moves the data
 * set, puts it into edit and stores the value. Around the grid, a panel draws a strip of bands and
 * a footer, both placed by the header's section positions and redrawn when the header, the scroll
 * bar or the content changes. Calls that may fail in the data set run inside guard, whose false
 * result tells the caller to fall back.
 */
#include "platform/ui/DataGrid.h"

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Value.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/WholeCharacters.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

QString gridText(const QVariant& value, const QString& displayFormat) {
    return db::displayText(value, displayFormat);
}

namespace {

// Decides alignment only: these kinds are shown to the right, the others to the left.
bool isNumericKind(db::FieldKind k) {
    return k == db::FieldKind::Integer || k == db::FieldKind::Float;
}

} // namespace

// === model ==================================================================================

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// The handlers are lambdas that use this object's members, and members are gone before QObject's
// own destructor would drop the connections, so they are cut here first.
DataSetModel::~DataSetModel() {
    for (const auto& c : sourceLinks_ + queryLinks_)
        disconnect(c);
}

db::Query* DataSetModel::dataSet() const {
    return source_ ? source_->dataSet() : nullptr;
}

// Passing nullptr is allowed and leaves a model without rows. The old links go first, so a former
// source can no longer reach this model.
void DataSetModel::setDataSource(db::DataSource* source) {
    for (const auto& c : sourceLinks_)
        disconnect(c);
    sourceLinks_.clear();
    source_ = source;
    if (source) {
        // The data source tells when its data set is replaced; the data set itself tells how
        // its rows changed.
        sourceLinks_ << connect(source, &db::DataSource::dataChanged, this, [this] {
            // query_ is the data set the links belong to. A different pointer means the source was
            // given another one, which needs new links and a reset; the same pointer needs only a
            // recount, which keeps the view's position.
            if (dataSet() != query_)
                connectDataSet();
            else
                syncRows();
        });
        sourceLinks_ << connect(source, &QObject::destroyed, this, [this] {
            // Cleared before connectDataSet, which asks dataSet() again and so gets nullptr and
            // ends with no rows.
            source_ = nullptr;
            connectDataSet();
        });
    }
    connectDataSet();
}

// Moves the links from the former data set to the source's present one and reloads. It must run
// whenever source_ or its data set changes, since the other methods read query_ and not the
// source.
void DataSetModel::connectDataSet() {
    for (const auto& c : queryLinks_)
        disconnect(c);
    queryLinks_.clear();
    query_ = dataSet();
    if (db::Query* q = query_) {
        // Opening, closing and a rows reset can change everything, so they reset the model;
        // fetching only appends and goes through syncRows, which keeps selection and scroll
        // position.
        queryLinks_ << connect(q, &db::Query::opened, this, &DataSetModel::resetAll);
        queryLinks_ << connect(q, &db::Query::closed, this, &DataSetModel::resetAll);
        queryLinks_ << connect(q, &db::Query::rowsReset, this, &DataSetModel::resetAll);
        queryLinks_ << connect(q, &db::Query::rowsFetched, this, &DataSetModel::syncRows);
        // The rows are counted before the move is announced: a move may have read further rows,
        // and the grid ignores a row at or beyond rowCount().
        queryLinks_ << connect(q, &db::Query::scrolled, this, [this] {
            syncRows();
            emit currentRowMoved();
        });
        queryLinks_ << connect(q, &db::Query::fieldChanged, this,
                               [this] { refreshRow(query_ ? query_->recNo() : -1); });
        // Entering or leaving edit switches rawValue between the field's unposted value and the
        // stored row, so the shown cells are announced as changed.
        queryLinks_ << connect(q, &db::Query::stateChanged, this, [this] {
            syncRows();
            if (rows_ > 0)
                emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
            emit contentChanged();
        });
        queryLinks_ << connect(q, &QObject::destroyed, this, [this] {
            query_ = nullptr;
            resetAll();
        });
    }
    // Also runs when there is no data set, which empties the view of the rows of the previous one.
    resetAll();
}

void DataSetModel::setColumns(const QList<GridColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    endResetModel();
    emit contentChanged();
}

// Only the title changes: the rows and the position stay.
void DataSetModel::setColumnCaption(int column, const QString& caption) {
    if (column < 0 || column >= columns_.size())
        return;
    columns_[column].caption = caption;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::resetAll() {
    beginResetModel();
    // Counts the rows read so far, not the rows of the whole result; canFetchMore tells the view
    // that more can follow. A closed or absent data set has 0.
    rows_ = query_ && query_->isOpen() ? query_->fetchedCount() : 0;
    endResetModel();
    emit contentChanged();
}

// Rows read by the data set since the view last counted them (the view asked for more, or
// the data set read ahead while moving).
void DataSetModel::syncRows() {
    const int now = query_ && query_->isOpen() ? query_->fetchedCount() : 0;
    if (now == rows_)
        return;
    // With fewer rows than before it is unknown which ones went, so the model starts again instead
    // of announcing a removal.
    if (now < rows_)
        return resetAll();
    // The last index is inclusive: with 50 rows known and 80 fetched, rows 50 to 79 are inserted.
    // rows_ may change only between the begin and end calls, as views read rowCount() around them.
    beginInsertRows({}, rows_, now - 1);
    rows_ = now;
    endInsertRows();
    emit contentChanged();
}

// A row outside the known range, such as -1, repaints no cell, but contentChanged still goes out
// so that the panel redraws its strips.
void DataSetModel::refreshRow(int row) {
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    emit contentChanged();
}

// Finds the field by the column's name on each call, so no field pointer outlives a closed or
// replaced data set. Callers must expect nullptr and then show the cell blank and read-only.
db::Field* DataSetModel::fieldOf(int column) const {
    if (!query_ || !query_->isOpen() || column < 0 || column >= columns_.size())
        return nullptr;
    return query_->findField(columns_[column].fieldName);
}

QVariant DataSetModel::rawValue(int row, int column) const {
    db::Field* f = fieldOf(column);
    if (!f || row < 0 || row >= rows_)
        return {};
    // The row being edited shows its unposted values.
    const auto state = query_->state();
    if (row == query_->recNo() &&
        (state == db::DataSetState::Edit || state == db::DataSetState::Insert))
        return f->value();
    // Uses the field's own index, because the order of the grid's columns need not be that of the
    // data set's fields.
    return query_->valueAt(row, f->index());
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has to answer 0.
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const GridColumn& c = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // A check box column gives no text; its state comes from Qt::CheckStateRole below.
        if (c.kind == CellKind::CheckBox)
            return {};
        const QVariant v = rawValue(index.row(), index.column());
        if (role == Qt::EditRole)
            return v.isNull() ? QVariant(QString()) : v;
        db::Field* f = fieldOf(index.column());
        // The column's format wins over the field's, and without either the format is empty.
        return gridText(v, !c.displayFormat.isEmpty() ? c.displayFormat
                           : f                        ? f->displayFormat
                                                      : QString());
    }
    case Qt::CheckStateRole:
        if (c.kind != CellKind::CheckBox)
            return {};
        // Only checkedValue is compared: a value that does not match it shows unticked, whether or
        // not it equals uncheckedValue.
        return db::sameValue(rawValue(index.row(), index.column()), c.checkedValue) ? Qt::Checked
                                                                                    : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        db::Field* f = fieldOf(index.column());
        if (f && isNumericKind(f->kind()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
        return columns_[section].caption.isEmpty() ? columns_[section].fieldName
                                                   : columns_[section].caption;
    // The base class would number the rows here; the narrow row header stays blank instead.
    if (o == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = columns_[index.column()];
    db::Field* field = fieldOf(index.column());
    // Read-only may come from the whole model, the column or the field, and a column without a
    // field cannot be written either. Such cells can still be selected, so the row can be made
    // current.
    if (readOnly_ || c.readOnly || !field || field->readOnly)
        return f;
    // A cell is either checkable or editable, not both, so a check box column opens no text
    // editor. setData relies on these flags to refuse a write.
    return f | (c.kind == CellKind::CheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const GridColumn& c = columns_[index.column()];
    if (c.kind == CellKind::CheckBox) {
        if (role != Qt::CheckStateRole)
            return false;
        // A partially checked state counts as unticked.
        const bool ticked = Qt::CheckState(value.toInt()) == Qt::Checked;
        return writeCell(index.row(), index.column(), ticked ? c.checkedValue : c.uncheckedValue);
    }
    if (role != Qt::EditRole)
        return false;
    return writeCell(index.row(), index.column(), value);
}

// A typed value goes into the row's field as the controls do it: move to the row, enter edit
// (auto edit), store; post at once when the column says so. Failures go to the action guard.
bool DataSetModel::writeCell(int row, int column, const QVariant& value) {
    // A copy, not a reference: moving, editing and posting emit signals, and a handler that sets
    // new columns would otherwise leave this pointing into a replaced list.
    const GridColumn c = columns_[column];
    return guard([&] {
        db::Query* q = query_;
        if (!q || !q->isOpen())
            return;
        // The move has to come before the edit, since edit and the field access below act on the
        // data set's current row.
        if (q->recNo() != row)
            q->moveTo(row);
        if (q->state() == db::DataSetState::Browse) {
            // A source without an autoEdit property counts as allowing the edit; only a property
            // that is present and false stops it here. A row already in Edit or Insert does not
            // ask.
            const QVariant autoEdit = source_ ? source_->property("autoEdit") : QVariant();
            if (autoEdit.isValid() && !autoEdit.toBool())
                return;
            q->edit();
        }
        db::Field& f = q->fieldByName(c.fieldName);
        // Text from the cell editor goes through the field's string setter, other types are stored
        // as they are.
        if (value.typeId() == QMetaType::QString)
            f.setAsString(value.toString());
        else
            f.setValue(value);
        if (c.postAtOnce)
            q->post();
        // Asks the data set for its row again instead of using `row`, so the row it stands on
        // after the post is the one repainted.
        refreshRow(q->recNo());
    });
}

// The view asks this when it nears the last row and then calls fetchMore, which is how a long
// result arrives in batches.
bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && query_ && query_->isOpen() && !query_->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    guard([&] { query_->fetchMore(batchSize_); });
    // Runs after a failed fetch too, so that rows read before the failure still appear. If the
    // rowsFetched signal has already counted them, this changes nothing.
    syncRows();
}

// === delegate ===============================================================================

QRect GridDelegate::buttonRect(const QRect& cell) {
    // The button takes the right end of the cell, at most 18 pixels: in a cell from x 0 to 99 it
    // covers 82 to 99, and a cell 10 pixels wide is all button. Painting and the click test both
    // use this rectangle, so they must keep sharing it.
    const int w = qMin(18, cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    auto* model = qobject_cast<const DataSetModel*>(index.model());
    const bool search = model && model->columns()[index.column()].kind == CellKind::SearchButton;
    if (!search)
        return QStyledItemDelegate::paint(p, option, index);
    QStyleOptionViewItem text = option;
    // The text ends one pixel before the button, so a long value is cut there and not painted
    // beneath it.
    text.rect.setRight(buttonRect(option.rect).left() - 1);
    QStyledItemDelegate::paint(p, text, index);
    QStyleOptionButton button;
    button.rect = buttonRect(option.rect);
    button.text = QStringLiteral("...");
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // Without a widget in the option, the application's style draws the button.
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, p, option.widget);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    auto* model = qobject_cast<const DataSetModel*>(index.model());
    db::Field* f = model ? model->fieldOf(index.column()) : nullptr;
    if (!f)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const bool text = f->kind() == db::FieldKind::String || f->kind() == db::FieldKind::Memo;
    // Only text fields limit the typing, and a size of 0 leaves the editor's own limit in place.
    if (text && f->size() > 0)
        edit->setMaxLength(f->size());
    keepWholeCharacters(*edit);
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    auto* model = qobject_cast<const DataSetModel*>(index.model());
    if (!edit || !model)
        return QStyledItemDelegate::setEditorData(editor, index);
    // Loads the raw value as edit text, not the formatted text of the cell; otherwise the display
    // format would be typed back into the field.
    edit->setText(db::editText(model->rawValue(index.row(), index.column())));
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit || !qobject_cast<DataSetModel*>(model))
        return QStyledItemDelegate::setModelData(editor, model, index);
    model->setData(index, edit->text(), Qt::EditRole);
}

// === grid ===================================================================================

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DataSetModel(this)) {
    // The model is set before the connections below because slots run in the order they were
    // connected: the view handles a reset or an insert first, and only then do the grid's own
    // handlers choose the current row.
    setModel(model_);
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(12);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { emit titleClicked(column, fieldNameOf(column)); });
    // A reset drops the current index and may bring other columns, so widths, hidden columns and
    // the current row are put back.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnLayout();
        followDataSet();
    });
    // The data set may already stand on a row the model did not know yet; once the rows are
    // inserted, the grid can go there.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { followDataSet(); });
    connect(model_, &DataSetModel::currentRowMoved, this, &DBGrid::followDataSet);
}

void DBGrid::setDataSource(db::DataSource* source) {
    model_->setDataSource(source);
    followDataSet();
}

void DBGrid::setColumns(const QList<GridColumn>& columns) {
    model_->setColumns(columns);
    applyColumnLayout();
}

void DBGrid::applyColumnLayout() {
    const auto& cols = model_->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // A width of 0 or less leaves the column as wide as it is.
        if (cols[i].width > 0)
            setColumnWidth(i, cols[i].width);
        setColumnHidden(i, !cols[i].visible);
    }
}

int DBGrid::columnOf(const QString& fieldName) const {
    const auto& cols = model_->columns();
    // Field names match without regard to case. When two columns show the same field, the first
    // one is returned; -1 means none.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DBGrid::fieldNameOf(int column) const {
    const auto& cols = model_->columns();
    return column >= 0 && column < cols.size() ? cols[column].fieldName : QString();
}

void DBGrid::setColumnCaption(int column, const QString& caption) {
    model_->setColumnCaption(column, caption);
}

// The grid's current row is the data set's current row.
void DBGrid::followDataSet() {
    db::Query* q = model_->dataSet();
    if (!q || !q->isOpen() || following_)
        return;
    const int row = q->recNo();
    // A row not yet in the model is left alone; the rowsInserted handler tries again when it
    // arrives.
    if (row < 0 || row >= model_->rowCount() || currentIndex().row() == row)
        return;
    // setCurrentIndex calls currentChanged, which would move the data set in turn. The flag marks
    // this change as coming from the data set and stops that loop.
    following_ = true;
    // Keeps the user's column while the row changes, and starts at column 0 when there is no
    // current cell.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(model_->index(row, qMax(0, column)));
    following_ = false;
}

// The way back from followDataSet: a row chosen in the grid by mouse, keyboard or code moves the
// data set there.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (following_ || !current.isValid())
        return;
    db::Query* q = model_->dataSet();
    // Changing only the column within the data set's row ends here, so it causes no move and no
    // post.
    if (!q || !q->isOpen() || q->recNo() == current.row())
        return;
    // Leaving a row may post it; when that fails the grid goes back to the data set's row.
    if (!guard([&] { q->moveTo(current.row()); }))
        followDataSet();
}

void DBGrid::mousePressEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid() && model_->columns()[index.column()].kind == CellKind::SearchButton &&
        GridDelegate::buttonRect(visualRect(index)).contains(e->position().toPoint())) {
        // The row is made current before the signal, so the data set is asked to move there before
        // a receiver reads it. The base class does not see this press, so clicking the button does
        // not open the cell's editor.
        setCurrentIndex(index);
        emit searchButtonClicked(index.row(), index.column(), fieldNameOf(index.column()));
        return;
    }
    QTableView::mousePressEvent(e);
}

void DBGrid::setLook(const GridLook& look) {
    look_ = look;
    setFont(look.font);
    horizontalHeader()->setFont(look.font);
    // The row height follows the font: a font 15 pixels high gives rows of 21.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(look.font).height() + 6);
    QPalette p = palette();
    p.setColor(QPalette::Base, look.content.background);
    p.setColor(QPalette::Text, look.content.text);
    p.setColor(QPalette::AlternateBase, look.contentOdd.background);
    // A grid without the focus window's active state uses the second selection look, so the
    // current row stays visible there in its own colours.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        const CellLook& selected =
            group == QPalette::Active ? look.selection : look.inactiveSelection;
        p.setColor(group, QPalette::Highlight, selected.background);
        p.setColor(group, QPalette::HighlightedText, selected.text);
    }
    setPalette(p);
    // Alternation is switched on only when the two backgrounds differ.
    setAlternatingRowColors(look.contentOdd.background != look.content.background);
    QPalette titles = horizontalHeader()->palette();
    titles.setColor(QPalette::Button, look.header.background);
    titles.setColor(QPalette::Window, look.header.background);
    titles.setColor(QPalette::ButtonText, look.header.text);
    titles.setColor(QPalette::WindowText, look.header.text);
    horizontalHeader()->setPalette(titles);
    verticalHeader()->setPalette(titles);
}

// === panel: bands and footer ================================================================

namespace {

// An empty optional means that no default was given for that sort of grid, and the panel then
// keeps the look it has.
struct DefaultLooks {
    std::optional<GridLook> table;
    std::optional<GridLook> banded;
};

// One instance shared by the panels, created at the first call, so it does not depend on the order
// in which static objects start.
DefaultLooks& defaultLooks() {
    static DefaultLooks looks;
    return looks;
}

// Paints a strip of the panel in a cell look.
void paintStrip(QWidget* strip, const GridLook& look, const CellLook& cells) {
    strip->setFont(look.font);
    strip->setAutoFillBackground(true);
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, cells.background);
    // BandRow fills its cells with the Button brush, while the strip around them is filled from
    // Window, so both get the same colour.
    p.setColor(QPalette::Button, cells.background);
    p.setColor(QPalette::WindowText, cells.text);
    p.setColor(QPalette::ButtonText, cells.text);
    strip->setPalette(p);
}

} // namespace

// Does not touch panels that already exist: a panel reads the defaults when it is built and when
// its bands are set, so this belongs before the first screens are made.
void setDefaultGridLooks(std::optional<GridLook> table, std::optional<GridLook> banded) {
    defaultLooks() = {std::move(table), std::move(banded)};
}

// Draws one cell per band across the columns that belong to it, aligned with the titles.
class GridPanel::BandRow : public QWidget {
public:
    BandRow(GridPanel* panel) : QWidget(panel), panel_(panel) {
        setFixedHeight(fontMetrics().height() + 8);
    }
    // The horizontal span of a band in this widget's coordinates.
    QRect spanOf(int band) const {
        DBGrid* g = panel_->grid();
        QRect span;
        const auto& cols = g->columns();
        // Joins the visible columns of the band into one rectangle: columns at x 12, 80 wide, and
        // x 92, 50 wide, give a span from 12 with width 130. Columns lying between two of the band
        // are covered too, so a band's columns should stand together. Without a visible column the
        // result is empty.
        for (int i = 0; i < cols.size(); ++i) {
            if (cols[i].band != band || g->isColumnHidden(i))
                continue;
            // The section position already allows for scrolling but counts from the header's own
            // left edge; adding the header's x brings in the space of the row header. This fits
            // because the strip and the grid share the same left edge in the panel.
            const int x =
                g->horizontalHeader()->sectionViewportPosition(i) + g->horizontalHeader()->x();
            span = span.united(QRect(x, 0, g->columnWidth(i), height()));
        }
        return span;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int b = 0; b < panel_->bands().size(); ++b) {
            const QRect r = spanOf(b);
            if (r.isEmpty())
                continue;
            // drawRect's outline reaches one pixel beyond its rectangle, so the right and bottom
            // edges are drawn in by one to stay inside the span.
            p.fillRect(r.adjusted(0, 0, -1, -1), palette().button());
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter, panel_->bands()[b].caption);
        }
    }

private:
    GridPanel* panel_;
};

class GridPanel::FooterRow : public QWidget {
public:
    FooterRow(GridPanel* panel) : QWidget(panel), panel_(panel) {
        setFixedHeight(fontMetrics().height() + 8);
    }
    // Used both for painting and for footerText. A column without a footer count, or out of range,
    // gives an empty text.
    QString textOf(int column) const {
        DBGrid* g = panel_->grid();
        const auto& cols = g->columns();
        if (column < 0 || column >= cols.size() || !cols[column].footerCount)
            return {};
        db::Query* q = g->dataModel()->dataSet();
        // Stays 0 for a closed or absent data set. If the full count fails, the number of rows
        // fetched so far is shown instead.
        int count = 0;
        if (q && q->isOpen()) {
            // A total needs every row counted: the rest is read from the engine (the view
            // still shows the rows batch by batch).
            if (!guard([&] { count = q->allFetched() ? q->fetchedCount() : q->recordCount(); }))
                count = q->fetchedCount();
        }
        // A prefix "Rows" and a count of 120 give "Rows 120".
        return cols[column].footerPrefix + QLatin1Char(' ') + QString::number(count);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        DBGrid* g = panel_->grid();
        for (int i = 0; i < g->columns().size(); ++i) {
            const QString text = textOf(i);
            if (text.isEmpty() || g->isColumnHidden(i))
                continue;
            const int x =
                g->horizontalHeader()->sectionViewportPosition(i) + g->horizontalHeader()->x();
            // The text is inset by two pixels on each side, so a column 80 wide leaves 76 for it.
            p.drawText(QRect(x + 2, 0, g->columnWidth(i) - 4, height()),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }

private:
    GridPanel* panel_;
};

GridPanel::GridPanel(QWidget* parent)
    : QWidget(parent), grid_(new DBGrid(this)), bandRow_(new BandRow(this)),
      footerRow_(new FooterRow(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bandRow_);
    layout->addWidget(grid_);
    layout->addWidget(footerRow_);
    bandRow_->hide();
    footerRow_->hide();
    // The strips hold no positions of their own and work them out while painting, so whatever
    // shifts the columns or changes the count must trigger this. update() only schedules a paint,
    // so several signals in a row cost one.
    auto repaint = [this] {
        bandRow_->update();
        footerRow_->update();
    };
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(grid_->horizontalHeader(), &QHeaderView::geometriesChanged, this, repaint);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(grid_->dataModel(), &DataSetModel::contentChanged, this, repaint);
    followDefaultLook();
}

GridPanel::~GridPanel() {
    // The grid goes with the base class, after this object's own members: its header must not
    // call back into a half-destroyed panel.
    disconnect(grid_->horizontalHeader(), nullptr, this, nullptr);
    disconnect(grid_->dataModel(), nullptr, this, nullptr);
}

void GridPanel::setBands(const QList<GridBand>& bands) {
    bands_ = bands;
    bandRow_->setVisible(!bands.isEmpty());
    bandRow_->update();
    // Having bands or not decides which default applies, so the look is chosen again.
    followDefaultLook();
}

void GridPanel::setLook(const GridLook& look) {
    // Set before applying: from now on followDefaultLook leaves this panel alone, also when its
    // bands change.
    ownLook_ = true;
    applyLook(look);
}

void GridPanel::followDefaultLook() {
    if (ownLook_)
        return;
    const DefaultLooks& looks = defaultLooks();
    const std::optional<GridLook>& look = bands_.isEmpty() ? looks.table : looks.banded;
    if (look)
        applyLook(*look);
}

void GridPanel::applyLook(const GridLook& look) {
    grid_->setLook(look);
    paintStrip(bandRow_, look, look.bandHeader);
    paintStrip(footerRow_, look, look.footer);
    // The constructor sized the strips for the first font, so they are sized again for the new
    // one: a font 15 pixels high gives 23.
    bandRow_->setFixedHeight(QFontMetrics(look.font).height() + 8);
    footerRow_->setFixedHeight(QFontMetrics(look.font).height() + 8);
}

void GridPanel::setFooterVisible(bool on) {
    footerRow_->setVisible(on);
    footerRow_->update();
}

bool GridPanel::footerVisible() const {
    // Asks isHidden and not isVisible, because a footer switched on in a panel that is not yet on
    // screen already counts as visible here.
    return !footerRow_->isHidden();
}

QString GridPanel::footerText(int column) const {
    return footerVisible() ? footerRow_->textOf(column) : QString();
}

QString GridPanel::bandCaptionOf(int column) const {
    const auto& cols = grid_->columns();
    if (column < 0 || column >= cols.size())
        return {};
    // A column whose band index is negative or past the list belongs to no band and has an empty
    // caption.
    const int b = cols[column].band;
    return b >= 0 && b < bands_.size() ? bands_[b].caption : QString();
}

} // namespace ui
