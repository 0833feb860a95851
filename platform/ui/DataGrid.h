#pragma once

// A grid over a data set: a table model reading the data set's rows in batches as the view
// needs them (never all at once for display), a table view with clickable titles, check-box
// columns, read-only columns, cells with a search button and display formats, and a panel that
// adds band headers above and a footer with counts below.

#include "platform/db/DataSource.h"
#include "platform/ui/Look.h"

#include <QAbstractTableModel>

#include <QMetaObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>
#include <optional>

namespace ui {

enum class CellKind {
    Text,         // the value as text, edited as text
    CheckBox,     // ticked when the value is checkedValue; writes checkedValue / uncheckedValue
    SearchButton, // the value, with a button at the right that emits searchButtonClicked
};

// A column, as data.
struct GridColumn {
    GridColumn() = default;
    GridColumn(const QString& field, const QString& title, int widthPx = 0,
               CellKind cellKind = CellKind::Text)
        : fieldName(field), caption(title), width(widthPx), kind(cellKind) {}

    QString fieldName;
    QString caption;
    int width = 0; // pixels; 0 leaves the view's default
    CellKind kind = CellKind::Text;
    bool readOnly = false;
    // Numeric mask ("0.000", "##,###,##0.00"); empty uses the field's own display format.
    QString displayFormat;
    // A value typed (or ticked) is posted at once instead of when the row is left.
    bool postAtOnce = false;
    QString checkedValue = QStringLiteral("1");
    QString uncheckedValue = QStringLiteral("0");
    int band = -1; // index into the grid's bands, -1 for none
    bool footerCount = false;
    QString footerPrefix = QStringLiteral("Total:");
    bool visible = true;
};

struct GridBand {
    QString caption;
};

// The text a grid shows for a value: the display text of Value.h (a mask or date format when
// there is one, numbers with the session language's separators).
QString gridText(const QVariant& value, const QString& displayFormat);

// The model: one row per row read so far, one column per GridColumn.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    db::Query* dataSet() const;
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return columns_; }
    // Rows read from the data set each time the view wants more.
    void setBatchSize(int n) { batchSize_ = qMax(1, n); }
    int batchSize() const { return batchSize_; }
    void setColumnCaption(int column, const QString& caption);
    // A read-only grid refuses every edit.
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }

    // The data set's field of a column, or nullptr (closed data set, unknown name).
    db::Field* fieldOf(int column) const;
    QVariant rawValue(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The number of rows or the values changed (footers recount).
    void contentChanged();
    // The data set moved to another row.
    void currentRowMoved();

private:
    void connectDataSet();
    void resetAll();
    void syncRows();
    void refreshRow(int row);
    bool writeCell(int row, int column, const QVariant& value);

    QPointer<db::DataSource> source_;
    QPointer<db::Query> query_;
    QList<QMetaObject::Connection> sourceLinks_, queryLinks_;
    QList<GridColumn> columns_;
    int rows_ = 0;
    int batchSize_ = 50;
    bool readOnly_ = false;
};

// Draws search buttons and leaves check boxes to the style. A cell is typed into as an edit box
// is: one line of text holding the value's edit text, no longer than a text column takes, read
// back by the field when it is committed (a number as the user writes numbers, a date as
// dd/mm/yyyy), so what is not a value of the column is refused with the field's message, and a
// number keeps every decimal it has.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QRect buttonRect(const QRect& cell);
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};

// The grid: a table view over a DataSetModel. The current row follows the data set's and the
// other way round.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return model_->dataSource(); }
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return model_->columns(); }
    DataSetModel* dataModel() const { return model_; }
    void setReadOnly(bool on) { model_->setReadOnly(on); }
    bool isReadOnly() const { return model_->isReadOnly(); }
    // The column showing a field (case-insensitive), or -1.
    int columnOf(const QString& fieldName) const;
    QString fieldNameOf(int column) const;
    void setColumnCaption(int column, const QString& caption);

    // Draws the grid with a look (font, titles, rows, highlighted row).
    void setLook(const GridLook& look);
    // The look set last; empty while the grid keeps the toolkit's own.
    const std::optional<GridLook>& look() const { return look_; }

signals:
    void titleClicked(int column, const QString& fieldName);
    void searchButtonClicked(int row, int column, const QString& fieldName);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void followDataSet();
    void applyColumnLayout();

    DataSetModel* model_;
    bool following_ = false;
    std::optional<GridLook> look_;
};

// A grid with optional band headers above its titles and a footer below (counts).
class GridPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridPanel(QWidget* parent = nullptr);
    ~GridPanel() override;
    DBGrid* grid() const { return grid_; }
    void setBands(const QList<GridBand>& bands);
    const QList<GridBand>& bands() const { return bands_; }
    void setFooterVisible(bool on);
    bool footerVisible() const;
    // The footer's text under a column ("Total: 12"), empty when none.
    QString footerText(int column) const;
    // The caption of the band above a column, empty when none.
    QString bandCaptionOf(int column) const;

    // Draws the grid, its band titles and its totals with a look. Until a look is set the panel
    // follows the default looks (a table look, or the banded one once it has bands).
    void setLook(const GridLook& look);

private:
    class BandRow;
    class FooterRow;
    void applyLook(const GridLook& look);
    void followDefaultLook();

    DBGrid* grid_;
    BandRow* bandRow_;
    FooterRow* footerRow_;
    QList<GridBand> bands_;
    bool ownLook_ = false;
};

// The looks every panel takes until it is given one of its own: `table` for a panel without
// bands, `banded` for one with bands. Empty looks leave new panels with the toolkit's look.
// Panels already made keep theirs.
void setDefaultGridLooks(std::optional<GridLook> table, std::optional<GridLook> banded);

} // namespace ui
