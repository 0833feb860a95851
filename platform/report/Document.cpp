#include "platform/report/Document.h"

#include "platform/db/Query.h"

#include <deque>

namespace report {

namespace {

// A band as printed for one row: its height and its items, relative to the band's top left.
struct Block {
    double height = 0;
    std::vector<PageItem> items;
};

void moveItems(std::vector<PageItem>& items, double dx, double dy) {
    for (PageItem& item : items)
        item.rect.translate(dx, dy);
}

// Rows read in batches of this size while the report runs over them.
constexpr int kFetchBatch = 200;

void runSubReport(Report& child, const PrintContext& ctx, double x, std::deque<Block>& out);

// Appends the blocks one band prints for a row: its own elements, then the rows of a sub-report
// it holds, then the room left below the sub-report.
void appendBand(Band& band, const Row& row, const PrintContext& base, double x,
                std::deque<Block>& out) {
    if (band.beforePrint)
        band.beforePrint(band, row);
    if (!band.enabled)
        return;
    PrintContext ctx = base;
    ctx.row = row;
    ctx.bandWidth = band.width();

    SubReport* sub = nullptr;
    QList<Element*> shown;
    for (Element* e : band.elements()) {
        if (!e->enabled)
            continue;
        if (auto* s = qobject_cast<SubReport*>(e); s && !sub)
            sub = s;
        else
            shown.append(e);
    }

    Block block;
    block.height = sub ? sub->geometry.top() : band.height;
    for (Element* e : shown)
        block.height = qMax(block.height, e->geometry.top() + e->heightFor(ctx));
    if (band.color.isValid() && band.color != Qt::white && band.color.alpha() > 0) {
        PageItem fill;
        fill.kind = PageItem::Kind::Fill;
        fill.rect = QRectF(x, 0, ctx.bandWidth, block.height);
        fill.color = band.color;
        fill.name = band.objectName();
        block.items.push_back(std::move(fill));
    }
    for (Element* e : shown)
        e->print(ctx, QPointF(x, 0), block.items);
    out.push_back(std::move(block));
    if (!sub)
        return;

    Report& child = *sub->report();
    child.fixedWidth = sub->geometry.width();
    runSubReport(child, ctx, x + sub->geometry.left(), out);
    const double below = band.height - sub->geometry.bottom();
    if (below > 0)
        out.push_back(Block{below, {}});
}

// Walks one report's bands over the rows of its data set, a step at a time: the start (title),
// each row (group headers, detail), the end (summary).
class BandStream {
public:
    BandStream(Report& report, double x) : report_(report), x_(x) {}

    // Appends the blocks of the next step to `out`; false when the report has no more.
    bool next(const PrintContext& ctx, std::deque<Block>& out) {
        switch (stage_) {
        case Stage::Start:
            for (Band* b : report_.bands(BandKind::Title))
                appendBand(*b, Row(), ctx, x_, out);
            stage_ = Stage::Rows;
            return true;
        case Stage::Rows:
            if (!report_.dataSet) {
                // Without a data set the detail prints once.
                for (Band* b : report_.bands(BandKind::Detail))
                    appendBand(*b, Row(), ctx, x_, out);
                stage_ = Stage::End;
                return true;
            }
            if (rowExists(nextRow_)) {
                printRow(Row(report_.dataSet, nextRow_++), ctx, out);
                return true;
            }
            stage_ = Stage::End;
            return true;
        case Stage::End:
            for (Band* b : report_.bands(BandKind::Summary))
                appendBand(*b, lastRow_, ctx, x_, out);
            stage_ = Stage::Done;
            return true;
        case Stage::Done:
            break;
        }
        return false;
    }

    const Row& lastRow() const { return lastRow_; }

private:
    enum class Stage { Start, Rows, End, Done };

    bool rowExists(int index) {
        db::Query* q = report_.dataSet;
        if (!q || !q->isOpen())
            return false;
        while (index >= q->fetchedCount() && !q->allFetched())
            if (q->fetchMore(kFetchBatch) == 0)
                break;
        return index < q->fetchedCount();
    }

    // A group header prints when its field changes, and so do the ones inside it.
    void printRow(const Row& row, const PrintContext& ctx, std::deque<Block>& out) {
        const QList<Band*> groups = report_.bands(BandKind::GroupHeader);
        bool changed = !lastRow_.isValid();
        groupValues_.resize(groups.size());
        for (int i = 0; i < groups.size(); ++i) {
            const QVariant v = row.value(groups[i]->groupField);
            if (!changed && v != groupValues_[i])
                changed = true;
            groupValues_[i] = v;
            if (changed)
                appendBand(*groups[i], row, ctx, x_, out);
        }
        for (Band* b : report_.bands(BandKind::Detail))
            appendBand(*b, row, ctx, x_, out);
        lastRow_ = row;
    }

    Report& report_;
    double x_;
    Stage stage_ = Stage::Start;
    int nextRow_ = 0;
    Row lastRow_;
    QVariantList groupValues_;
};

void runSubReport(Report& child, const PrintContext& ctx, double x, std::deque<Block>& out) {
    BandStream stream(child, x);
    for (Band* b : child.bands(BandKind::ColumnHeader))
        appendBand(*b, Row(), ctx, x, out);
    while (stream.next(ctx, out)) {
    }
}

} // namespace

struct Document::State {
    explicit State(Report& r) : report(r), stream(r, 0) {}
    Report& report;
    BandStream stream;
    std::deque<Block> pending;
    std::vector<std::unique_ptr<Page>> pages;
    QDateTime printedAt;
    bool started = false;
    bool complete = false;

    // Places a band's blocks at `y`, moving it down; returns the height taken.
    double place(std::deque<Block>& blocks, Page& page, double y) {
        double taken = 0;
        for (Block& b : blocks) {
            moveItems(b.items, report.page.leftMargin, y + taken);
            for (PageItem& item : b.items)
                page.items.push_back(std::move(item));
            taken += b.height;
        }
        blocks.clear();
        return taken;
    }

    void layoutPage() {
        if (!started) {
            started = true;
            printedAt = QDateTime::currentDateTime();
            if (report.beforePrint)
                report.beforePrint(report);
        }
        auto page = std::make_unique<Page>();
        page->number = int(pages.size()) + 1;
        page->size = report.page.paperSize();
        page->orientation = report.page.orientation;
        PrintContext ctx;
        ctx.pageNumber = page->number;
        ctx.printedAt = printedAt;
        ctx.row = stream.lastRow();

        std::deque<Block> header, footer;
        for (Band* b : report.bands(BandKind::PageHeader))
            appendBand(*b, ctx.row, ctx, 0, header);
        for (Band* b : report.bands(BandKind::ColumnHeader))
            appendBand(*b, ctx.row, ctx, 0, header);
        for (Band* b : report.bands(BandKind::PageFooter))
            appendBand(*b, ctx.row, ctx, 0, footer);
        double footerHeight = 0;
        for (const Block& b : footer)
            footerHeight += b.height;
        const double bottom = page->size.height() - report.page.bottomMargin - footerHeight;

        double y = report.page.topMargin + place(header, *page, report.page.topMargin);
        bool placedAny = false;
        bool finished = false;
        for (;;) {
            if (pending.empty()) {
                ctx.row = stream.lastRow();
                if (!stream.next(ctx, pending)) {
                    finished = true;
                    break;
                }
                continue;
            }
            Block& b = pending.front();
            // A block taller than a whole page goes on a page of its own, cut at its foot.
            if (placedAny && y + b.height > bottom + 0.01)
                break;
            moveItems(b.items, report.page.leftMargin, y);
            for (PageItem& item : b.items)
                page->items.push_back(std::move(item));
            y += b.height;
            pending.pop_front();
            placedAny = true;
        }
        place(footer, *page, bottom);
        pages.push_back(std::move(page));
        complete = finished && pending.empty();
    }
};

Document::Document(Report& report) : s_(std::make_unique<State>(report)) {}

Document::Document(Report& report, std::vector<Page> pages) : s_(std::make_unique<State>(report)) {
    for (Page& page : pages)
        s_->pages.push_back(std::make_unique<Page>(std::move(page)));
    s_->started = true;
    s_->complete = true;
    s_->printedAt = QDateTime::currentDateTime();
}

Document::~Document() = default;

Report& Document::report() const {
    return s_->report;
}

int Document::pagesReady() const {
    return int(s_->pages.size());
}

bool Document::complete() const {
    return s_->complete;
}

QDateTime Document::printedAt() const {
    return s_->printedAt;
}

bool Document::layoutNextPage() {
    if (s_->complete)
        return false;
    try {
        s_->layoutPage();
    } catch (...) {
        // What could be laid out stays; the rest is given up.
        s_->complete = true;
        throw;
    }
    return true;
}

const Page* Document::page(int number) {
    if (number < 1)
        return nullptr;
    while (number > pagesReady() && layoutNextPage()) {
    }
    return number <= pagesReady() ? s_->pages[size_t(number - 1)].get() : nullptr;
}

int Document::pageCount() {
    while (layoutNextPage()) {
    }
    return pagesReady();
}

} // namespace report
