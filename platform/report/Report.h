#pragma once

// A small banded-report model: a report is a set of bands (page header and footer, title,
// column header, group headers, detail, summary), each holding printable elements (labels,
// data texts, system data, pictures, shapes, check boxes, sub-reports). The detail band prints
// once per row of the report's data set. Document.h lays a report out into pages, lazily;
// Painter.h draws the pages on the screen, a printer or a PDF file.
//
// Geometry is in report units of 1/96 inch, the unit grid column widths are measured in; mm()
// and inches() convert the measures of designed reports. Bands, elements and reports are
// QObjects named like the report's parts, so they can be found by name.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPageSize>
#include <QPointer>
#include <QRectF>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {
class Field;
class Query;
} // namespace db

namespace report {

struct PageItem;

constexpr double kUnitsPerInch = 96.0;
constexpr double mm(double v) {
    return v * kUnitsPerInch / 25.4;
}
constexpr double inches(double v) {
    return v * kUnitsPerInch;
}

enum class Orientation { Portrait, Landscape };

// Paper, orientation and margins (margins in units).
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    Orientation orientation = Orientation::Portrait;
    double leftMargin = mm(10);
    double topMargin = mm(10);
    double rightMargin = mm(10);
    double bottomMargin = mm(10);

    // The paper's size in units, turned for the orientation.
    QSizeF paperSize() const;
    // The width the bands span between the margins.
    double bandWidth() const { return paperSize().width() - leftMargin - rightMargin; }
};

// One row of a data set, read in place: the data set's current row does not move, so the grid
// a listing comes from stays where the user left it.
class Row {
public:
    Row() = default;
    Row(db::Query* dataSet, int index) : dataSet_(dataSet), index_(index) {}
    bool isValid() const { return dataSet_ && index_ >= 0; }
    int index() const { return index_; }
    db::Query* dataSet() const { return dataSet_; }
    // The field of that name (any letter case), or null.
    db::Field* field(const QString& name) const;
    // The row's value of a field; null when there is no row or no such field.
    QVariant value(const QString& name) const;

private:
    db::Query* dataSet_ = nullptr;
    int index_ = -1;
};

class Band;
class Report;

// What an element prints with: the row, the page and the time the report started printing.
struct PrintContext {
    Row row;
    int pageNumber = 0;
    QDateTime printedAt;
    double bandWidth = 0;
};

// A printable element on a band.
class Element : public QObject {
    Q_OBJECT
public:
    Element(Band* band, const QString& name);
    Band* band() const;

    QRectF geometry; // within the band: left, top, width, height
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Keeps the element against the band's right edge (with a right alignment) or centred on it
    // (with a centred one), whatever the band's width.
    bool alignToBand = false;
    QFont font;
    QColor color = Qt::black;
    QColor background; // transparent when invalid
    bool enabled = true;
    int tag = 0;

    void setGeometry(double left, double top, double width, double height) {
        geometry = QRectF(left, top, width, height);
    }
    double left() const { return geometry.left(); }
    double right() const { return geometry.right(); }

    // The height the element needs on this row (a growing text grows).
    virtual double heightFor(const PrintContext&) const { return geometry.height(); }
    // Appends what the element prints, its band starting at `origin`.
    virtual void print(const PrintContext& ctx, QPointF origin,
                       std::vector<PageItem>& out) const = 0;

protected:
    // The element's rectangle on the page, placed against the band when asked.
    QRectF placed(const PrintContext& ctx, QPointF origin) const;
    void printBackground(const QRectF& r, std::vector<PageItem>& out) const;
    void printText(const QRectF& r, const QString& text, std::vector<PageItem>& out) const;
};

// A fixed text.
class Label : public Element {
    Q_OBJECT
public:
    Label(Band* band, const QString& name, const QString& text = {});
    QString text;
    void print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const override;
};

// A field of the row. A growing text wraps its words and makes its band taller.
class DataText : public Element {
    Q_OBJECT
public:
    DataText(Band* band, const QString& name, const QString& fieldName = {});
    QString fieldName;
    // Numeric mask for numbers ("0.00"); empty shows the value as grids show it.
    QString displayFormat;
    // Replaces the default text of a value when set.
    std::function<QString(const QVariant&)> format;
    bool grows = false;

    QString textFor(const PrintContext& ctx) const;
    double heightFor(const PrintContext& ctx) const override;
    void print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const override;
};

// Data of the printing itself: the date and time the report started, or the page number.
class SysData : public Element {
    Q_OBJECT
public:
    enum class Data { DateTime, Date, Time, PageNumber };
    SysData(Band* band, const QString& name, Data data);
    Data data;
    QString prefix;

    QString textFor(const PrintContext& ctx) const;
    void print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const override;
};

// A picture, stretched into its box (or drawn at its size); an empty picture prints an empty box.
class Picture : public Element {
    Q_OBJECT
public:
    Picture(Band* band, const QString& name);
    QImage picture;
    bool stretch = true;
    void print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const override;
};

// A line across the element's box (at its vertical middle) or a frame around it.
class Shape : public Element {
    Q_OBJECT
public:
    enum class Kind { HorizontalLine, Rectangle };
    Shape(Band* band, const QString& name, Kind kind = Kind::HorizontalLine);
    Kind kind;
    double penWidth = 1;
    void print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const override;
};

// A check mark for a field: ticked when the value's text is `checkedValue`.
class CheckBox : public Element {
    Q_OBJECT
public:
    CheckBox(Band* band, const QString& name, const QString& fieldName = {});
    QString fieldName;
    QString checkedValue = QStringLiteral("1");
    void print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const override;
};

// A report printed inside a band, once for each row of that band, over its own data set (which
// the band's beforePrint usually reopens for the row). Its title, column header, detail and
// summary bands flow below the band's other elements, across pages when they must; its left and
// width come from the element.
class SubReport : public Element {
    Q_OBJECT
public:
    SubReport(Band* band, const QString& name);
    Report* report() const { return report_; }
    void print(const PrintContext&, QPointF, std::vector<PageItem>&) const override {}

private:
    Report* report_;
};

enum class BandKind { PageHeader, Title, ColumnHeader, GroupHeader, Detail, Summary, PageFooter };

// A band: a strip across the page holding elements. Page headers, column headers and page
// footers print on every page; the title once before the rows, the summary once after them;
// a group header each time its field changes from one row to the next.
class Band : public QObject {
    Q_OBJECT
public:
    Band(Report* report, BandKind kind, const QString& name, double height);
    Report* report() const;
    BandKind kind() const { return kind_; }

    double height;
    QColor color; // background; transparent when invalid
    bool enabled = true;
    QString groupField;
    // Runs each time the band is about to print, with the row it prints (hooks may change the
    // band's height, its elements, or reopen a sub-report's data set).
    std::function<void(Band&, const Row&)> beforePrint;

    // The elements in the order they were added.
    QList<Element*> elements() const;
    template <typename T, typename... Args> T* add(const QString& name, Args&&... args) {
        return new T(this, name, std::forward<Args>(args)...);
    }
    // The right edge of the rightmost element, 0 when the band is empty.
    double rightmostEdge() const;
    double width() const;

private:
    BandKind kind_;
};

// A report: its page, its bands and the data set its detail band runs over. Without a data set
// the detail band prints once.
class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr, const QString& name = {});
    ~Report() override;

    PageSetup page;
    QPointer<db::Query> dataSet;
    // The caption of the preview and the title of a PDF file.
    QString title;
    // Runs once when the report starts printing (each time it is laid out anew).
    std::function<void(Report&)> beforePrint;
    // The width of a sub-report's bands (set by its element), 0 for the page's band width.
    double fixedWidth = 0;

    Band* addBand(BandKind kind, const QString& name, double height);
    QList<Band*> bands() const;
    QList<Band*> bands(BandKind kind) const;
    Band* band(BandKind kind) const;
    double bandWidth() const { return fixedWidth > 0 ? fixedWidth : page.bandWidth(); }
};

// The font reports use unless an element asks for another.
QFont defaultFont(double pointSize = 8, bool bold = false);

} // namespace report
