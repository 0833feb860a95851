#pragma once

#include <QAbstractScrollArea>

class QTimer;

namespace report {

class Document;
struct Page;

// Shows one page of a laid-out document at a time, zoomed to the page width, the whole page or a
// percentage, with scroll bars inside the page. Pages are laid out as they are shown; the rest
// can be laid out in slices between other events, so the first page appears at once.
class Viewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit Viewer(QWidget* parent = nullptr);

    // The document shown (not owned); shows its first page. Null shows nothing.
    void setDocument(Document* doc);
    Document* document() const { return doc_; }

    // The page shown (from 1), 0 when none.
    int currentPage() const { return page_; }
    // Shows a page, laying pages out up to it; false (nothing changes) when there is none.
    bool gotoPage(int number);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    void setZoom(ZoomMode mode, int percent = 100);
    ZoomMode zoomMode() const { return mode_; }
    // Device pixels per report unit at the current zoom.
    double scale() const;

    // Scrolling inside the page, in steps of the scroll bars.
    void scrollVertically(int steps);
    void scrollHorizontally(int steps);
    bool atTop() const;
    bool atBottom() const;
    void toTop();
    void toBottom();

    // Lays out the pages not laid out yet, a slice at a time between other events.
    void layoutRestInBackground();
    bool layingOut() const;

    // The status line's text for the current state.
    QString statusText() const;

signals:
    void pageChanged(int page);
    void statusMessage(const QString& text);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const Page* shownPage() const;
    QSizeF pageSizeInUnits() const;
    void updateScrollBars();
    void layoutSlice();
    void tell();

    Document* doc_ = nullptr;
    int page_ = 0;
    ZoomMode mode_ = ZoomMode::PageWidth;
    int percent_ = 100;
    QTimer* background_;
};

} // namespace report
