/*
 * Turns a tree of report objects into positioned print items. Reports own bands, bands own
 * elements, and a sub-report element owns a further report, all through QObject parents, which
 * also supply the back pointers and the lists. For one band the caller fills a PrintContext, can
 * ask heightFor(), then calls print() with the band's origin, and the elements append PageItems to
 * the caller's vector. Page finds those items again by the element name stored in them.
 */
#include "platform/report/Report.h"

#include "platform/db/Query.h"
#include "platform/report/Page.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/DataGrid.h"

#include <QPageSize>

namespace report {

QSizeF PageSetup::paperSize() const {
    const QSizeF size = QPageSize(paper).size(QPageSize::Millimeter);
    const QSizeF units(mm(size.width()), mm(size.height()));
    return orientation == Orientation::Portrait ? units : units.transposed();
}

// The size is in points, 72 to the inch, so 8 points are about 10.7 report units. It must be above
// zero for setPointSizeF().
QFont defaultFont(double pointSize, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// ---- rows -----------------------------------------------------------------------------------

db::Field* Row::field(const QString& name) const {
    // The row index plays no part here, so a field's properties can be read even when the row
    // itself is invalid.
    return dataSet_ && dataSet_->isOpen() ? dataSet_->findField(name) : nullptr;
}

QVariant Row::value(const QString& name) const {
    if (!isValid())
        return {};
    db::Field* f = field(name);
    // A field that was found also means an open data set, since field() gives null otherwise, so
    // valueAt() is not reached on a closed one.
    return f ? dataSet_->valueAt(index_, f->index()) : QVariant();
}

// ---- elements -------------------------------------------------------------------------------

Element::Element(Band* band, const QString& name) : QObject(band), font(defaultFont()) {
    setObjectName(name);
}

Band* Element::band() const {
    // The cast is unchecked and relies on the constructor's parent; moving an element under
    // anything but a Band would break it.
    return static_cast<Band*>(parent());
}

// Only the left edge can change, and the size stays as designed. With a band 700 units wide at x =
// 38, a box 100 wide starts at 638 when right-aligned and at 338 when centred, whatever its own
// left. A left alignment keeps that left even with alignToBand set.
QRectF Element::placed(const PrintContext& ctx, QPointF origin) const {
    QRectF r = geometry.translated(origin);
    if (alignToBand) {
        if (alignment & Qt::AlignRight)
            r.moveLeft(origin.x() + ctx.bandWidth - r.width());
        else if (alignment & Qt::AlignHCenter)
            r.moveLeft(origin.x() + (ctx.bandWidth - r.width()) / 2);
    }
    return r;
}

void Element::printBackground(const QRectF& r, std::vector<PageItem>& out) const {
    if (!background.isValid() || background.alpha() == 0)
        return;
    PageItem item;
    item.kind = PageItem::Kind::Fill;
    item.rect = r;
    item.color = background;
    item.name = objectName();
    out.push_back(std::move(item));
}

// The fill goes in before the text and under the same name, so one element can yield two items. An
// empty text still leaves its background.
void Element::printText(const QRectF& r, const QString& text, std::vector<PageItem>& out) const {
    printBackground(r, out);
    if (text.isEmpty())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = r;
    item.text = text;
    item.flags = int(alignment);
    item.font = font;
    item.color = color;
    item.name = objectName();
    out.push_back(std::move(item));
}

Label::Label(Band* band, const QString& name, const QString& text_)
    : Element(band, name), text(text_) {}

void Label::print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const {
    printText(placed(ctx, origin), text, out);
}

DataText::DataText(Band* band, const QString& name, const QString& field)
    : Element(band, name), fieldName(field) {}

// The format hook comes first and also receives the null value of a missing row or field. Without
// it the element's own mask is used, then the field's mask, and an empty mask when no field is
// found.
QString DataText::textFor(const PrintContext& ctx) const {
    const QVariant v = ctx.row.value(fieldName);
    if (format)
        return format(v);
    if (displayFormat.isEmpty())
        if (db::Field* f = ctx.row.field(fieldName))
            return ui::gridText(v, f->displayFormat);
    return ui::gridText(v, displayFormat);
}

// Has to agree with print(), which wraps the same text in the same font and width. Three lines of
// 12.5 units need 37.5, so a box 20 high grows to 37.5 and one 50 high stays at 50. An empty text
// still counts as one line.
double DataText::heightFor(const PrintContext& ctx) const {
    if (!grows)
        return geometry.height();
    const int lines = int(wrapText(textFor(ctx), font, geometry.width()).size());
    return qMax(geometry.height(), lines * lineHeight(font));
}

void DataText::print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const {
    QRectF r = placed(ctx, origin);
    QString text = textFor(ctx);
    if (grows) {
        const QStringList lines = wrapText(text, font, r.width());
        r.setHeight(qMax(r.height(), lines.size() * lineHeight(font)));
        // The item carries the line breaks its height was computed from.
        text = lines.join(QLatin1Char('\n'));
    }
    printText(r, text, out);
    if (grows && !out.empty() && out.back().kind == PageItem::Kind::Text)
        out.back().flags = int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
}

SysData::SysData(Band* band, const QString& name, Data d) : Element(band, name), data(d) {}

QString SysData::textFor(const PrintContext& ctx) const {
    // Times come from the context and not from the clock, so elements printed with the same
    // printedAt agree to the second. PageNumber leaves the switch for the return below it.
    switch (data) {
    case Data::DateTime:
        return prefix + ctx.printedAt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Data::Date:
        return prefix + ctx.printedAt.toString(QStringLiteral("dd/MM/yyyy"));
    case Data::Time:
        return prefix + ctx.printedAt.toString(QStringLiteral("hh:mm:ss"));
    case Data::PageNumber:
        break;
    }
    return prefix + QString::number(ctx.pageNumber);
}

void SysData::print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const {
    printText(placed(ctx, origin), textFor(ctx), out);
}

Picture::Picture(Band* band, const QString& name) : Element(band, name) {}

void Picture::print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const {
    const QRectF box = placed(ctx, origin);
    // Added before the null check, so a missing picture still shows its background.
    printBackground(box, out);
    if (picture.isNull())
        return;
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.picture = picture;
    item.name = objectName();
    // Without stretching, each side is limited on its own: a 200 x 50 picture in a 120 x 80 box
    // gets a 120 x 50 rectangle at the top left.
    if (stretch) {
        item.rect = box;
    } else {
        // At its own size (96 pixels to the inch), cut to the box.
        item.rect = QRectF(box.topLeft(), QSizeF(qMin<double>(picture.width(), box.width()),
                                                 qMin<double>(picture.height(), box.height())));
    }
    out.push_back(std::move(item));
}

Shape::Shape(Band* band, const QString& name, Kind k) : Element(band, name), kind(k) {}

// Both kinds pass on the whole box, so where the line runs inside it is left to the drawing side.
// The background colour is not used here.
void Shape::print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const {
    PageItem item;
    item.kind = kind == Kind::HorizontalLine ? PageItem::Kind::Line : PageItem::Kind::Frame;
    item.rect = placed(ctx, origin);
    item.color = color;
    item.penWidth = penWidth;
    item.name = objectName();
    out.push_back(std::move(item));
}

CheckBox::CheckBox(Band* band, const QString& name, const QString& field)
    : Element(band, name), fieldName(field) {}

void CheckBox::print(const PrintContext& ctx, QPointF origin, std::vector<PageItem>& out) const {
    const QRectF box = placed(ctx, origin);
    printBackground(box, out);
    // The mark is a centred square on the box's shorter side: a 30 x 12 box gives a 12 x 12
    // square, 9 units in from the left.
    const double side = qMin(box.width(), box.height());
    PageItem item;
    item.kind = PageItem::Kind::Check;
    item.rect = QRectF(box.left() + (box.width() - side) / 2, box.top() + (box.height() - side) / 2,
                       side, side);
    // The match is on exact text. A missing row or field gives an empty text, and a bool value
    // gives "true", which the default "1" does not match.
    item.checked = ctx.row.value(fieldName).toString() == checkedValue;
    item.color = color;
    item.name = objectName();
    out.push_back(std::move(item));
}

// The inner report is this element's child and is deleted with it. As it is not a direct child of
// the outer band or report, its parts stay out of their elements() and bands() lists.
SubReport::SubReport(Band* band, const QString& name)
    : Element(band, name), report_(new Report(this, name + QStringLiteral("_Report"))) {}

// ---- bands and reports ----------------------------------------------------------------------

Band::Band(Report* report, BandKind kind, const QString& name, double h)
    : QObject(report), height(h), kind_(kind) {
    setObjectName(name);
}

Report* Band::report() const {
    return static_cast<Report*>(parent());
}

// Built anew at each call from the direct children, in construction order. A list already returned
// does not follow later changes, so its pointers go stale when an element is deleted.
QList<Element*> Band::elements() const {
    QList<Element*> list;
    for (QObject* child : children())
        if (auto* e = qobject_cast<Element*>(child))
            list.append(e);
    return list;
}

// Works on the designed geometry: disabled elements count, and a shift by alignToBand does not.
double Band::rightmostEdge() const {
    double edge = 0;
    for (Element* e : elements())
        edge = qMax(edge, e->right());
    return edge;
}

double Band::width() const {
    return report()->bandWidth();
}

Report::Report(QObject* parent, const QString& name) : QObject(parent) {
    setObjectName(name);
}

Report::~Report() = default;

// The report owns the new band through the parent link, so the caller must not put it in an owning
// pointer.
Band* Report::addBand(BandKind kind, const QString& name, double height) {
    return new Band(this, kind, name, height);
}

QList<Band*> Report::bands() const {
    QList<Band*> list;
    for (QObject* child : children())
        if (auto* b = qobject_cast<Band*>(child))
            list.append(b);
    return list;
}

QList<Band*> Report::bands(BandKind kind) const {
    QList<Band*> list;
    for (Band* b : bands())
        if (b->kind() == kind)
            list.append(b);
    return list;
}

// When several bands share a kind, this is the first one added.
Band* Report::band(BandKind kind) const {
    const QList<Band*> list = bands(kind);
    return list.isEmpty() ? nullptr : list.first();
}

// ---- pages ----------------------------------------------------------------------------------

QStringList Page::texts() const {
    QStringList list;
    for (const PageItem& item : items)
        if (item.kind == PageItem::Kind::Text)
            list.append(item.text);
    return list;
}

// The pointers lead into the page's own items, so they must not outlive the page or a change to
// its list.
std::vector<const PageItem*> Page::itemsOf(const QString& name) const {
    std::vector<const PageItem*> list;
    for (const PageItem& item : items)
        if (item.name == name)
            list.push_back(&item);
    return list;
}

// For a text or picture with a background this is the fill, which was added first.
const PageItem* Page::firstOf(const QString& name) const {
    for (const PageItem& item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

} // namespace report
