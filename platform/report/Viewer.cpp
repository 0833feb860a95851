/*
 * Displays one page of a document and has the others laid out on demand or in short timer slices.
 * gotoPage() is the way a page comes on show: it fetches the page, refits the scroll bars,
 * repaints and sends the signals. scale() turns report units into pixels for both the scroll
 * ranges and the painting, so a change of page, zoom or view size has to be followed by
 * updateScrollBars().
 */
#include "platform/report/Viewer.h"

#include "platform/report/Document.h"
#include "platform/report/Painter.h"
#include "platform/ui/ActionGuard.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

namespace report {

namespace {

// Grey room around the page, in pixels.
constexpr int kGap = 10;
// Time given to each slice of background layout.
constexpr int kSliceMs = 25;

} // namespace

Viewer::Viewer(QWidget* parent) : QAbstractScrollArea(parent), background_(new QTimer(this)) {
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent() covers the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    // An interval of 0 fires once the waiting events are handled. The guard keeps exceptions from
    // travelling through Qt's event loop.
    background_->setInterval(0);
    connect(background_, &QTimer::timeout, this, [this] { ui::guard([this] { layoutSlice(); }); });
}

// Background layout stops and is not resumed for the new document; layoutRestInBackground() must
// be called again. Zeroing page_ makes gotoPage(1) see a change and emit pageChanged. Only a raw
// pointer is kept, so pass null before the document is destroyed.
void Viewer::setDocument(Document* doc) {
    background_->stop();
    doc_ = doc;
    page_ = 0;
    if (doc_)
        gotoPage(1);
    updateScrollBars();
    viewport()->update();
    tell();
}

const Page* Viewer::shownPage() const {
    return doc_ && page_ > 0 ? doc_->page(page_) : nullptr;
}

QSizeF Viewer::pageSizeInUnits() const {
    if (const Page* p = shownPage())
        return p->size;
    // With no document, 1 x 1 keeps scale() from dividing by zero.
    return doc_ ? doc_->report().page.paperSize() : QSizeF(1, 1);
}

// The page is fetched before any state changes, so a failed request leaves the view as it was.
// Asking for the page already shown scrolls to its top without emitting pageChanged.
bool Viewer::gotoPage(int number) {
    if (!doc_ || !doc_->page(number))
        return false;
    const bool changed = number != page_;
    page_ = number;
    updateScrollBars();
    toTop();
    viewport()->update();
    if (changed)
        emit pageChanged(page_);
    tell();
    return true;
}

void Viewer::firstPage() {
    gotoPage(1);
}

void Viewer::priorPage() {
    if (page_ > 1)
        gotoPage(page_ - 1);
}

// Needs no upper check, because gotoPage() refuses a number that has no page.
void Viewer::nextPage() {
    gotoPage(page_ + 1);
}

void Viewer::lastPage() {
    if (doc_)
        gotoPage(doc_->pageCount());
}

void Viewer::setZoom(ZoomMode mode, int percent) {
    mode_ = mode;
    percent_ = qBound(1, percent, 1000);
    updateScrollBars();
    viewport()->update();
}

// A viewport 820 pixels wide leaves 800 between the gaps, and 800 / 793.7 for an upright A4 gives
// about 1.008. WholePage takes the smaller of the two ratios so that both sides fit. Percent
// follows the screen's resolution: 150% at 120 dots per inch is 1.5 * 120 / 96 = 1.875.
double Viewer::scale() const {
    const QSizeF page = pageSizeInUnits();
    const double width = qMax(1, viewport()->width() - 2 * kGap) / page.width();
    switch (mode_) {
    case ZoomMode::PageWidth:
        return width;
    case ZoomMode::WholePage:
        return qMin(width, qMax(1, viewport()->height() - 2 * kGap) / page.height());
    case ZoomMode::Percent:
        break;
    }
    return percent_ / 100.0 * logicalDpiX() / kUnitsPerInch;
}

void Viewer::scrollVertically(int steps) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

void Viewer::scrollHorizontally(int steps) {
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(bar->value() + steps * bar->singleStep());
}

bool Viewer::atTop() const {
    return verticalScrollBar()->value() <= verticalScrollBar()->minimum();
}

bool Viewer::atBottom() const {
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void Viewer::toTop() {
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void Viewer::toBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void Viewer::layoutRestInBackground() {
    if (doc_ && !doc_->complete())
        background_->start();
}

bool Viewer::layingOut() const {
    return background_->isActive();
}

// The clock is read before each page, so one slow page can overrun the slice, as a page is not
// interrupted.
void Viewer::layoutSlice() {
    if (!doc_ || doc_->complete()) {
        background_->stop();
        tell();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        while (clock.elapsed() < kSliceMs && doc_->layoutNextPage()) {
        }
    } catch (...) {
        // Stopped before the rethrow, since a running timer would try again and could report the
        // same failure at each tick.
        background_->stop();
        tell();
        throw;
    }
    if (doc_->complete())
        background_->stop();
    tell();
}

QString Viewer::statusText() const {
    if (!doc_ || page_ == 0)
        return {};
    if (doc_->complete())
        return QStringLiteral("Página %1 de %2").arg(page_).arg(doc_->pagesReady());
    return QStringLiteral("Página %1 - gerando as páginas (%2 prontas)")
        .arg(page_)
        .arg(doc_->pagesReady());
}

void Viewer::tell() {
    emit statusMessage(statusText());
}

// A page 800.2 pixels high rounds up to 801 and takes 821 with its gaps, so a view of 600 scrolls
// from 0 to 221. setRange() also pulls the current position back into the new range.
void Viewer::updateScrollBars() {
    const QSizeF page = pageSizeInUnits() * scale();
    const int width = int(std::ceil(page.width())) + 2 * kGap;
    const int height = int(std::ceil(page.height())) + 2 * kGap;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, qMax(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

void Viewer::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // A scroll bar that appears or hides resizes the viewport too, and the fitted zoom modes
    // depend on that size.
    updateScrollBars();
}

// The distances are not needed, because paintEvent() reads the positions from the bars.
void Viewer::scrollContentsBy(int, int) {
    viewport()->update();
}

void Viewer::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const Page* page = shownPage();
    if (!page)
        return;
    const double s = scale();
    const QSizeF size = page->size * s;
    // Centred when narrower than the view, scrolled otherwise.
    const double x = size.width() + 2 * kGap < viewport()->width()
                         ? (viewport()->width() - size.width()) / 2
                         : kGap - horizontalScrollBar()->value();
    const double y = kGap - verticalScrollBar()->value();
    const QRectF paper(x, y, size.width(), size.height());
    p.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
    p.fillRect(paper, Qt::white);
    // Set before the translation, because the paper rectangle is in viewport coordinates. It keeps
    // items that cross the page's edge off the shadow and the grey room.
    p.setClipRect(paper);
    p.translate(x, y);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    paintPage(p, *page, s);
}

} // namespace report
