#pragma once

#include "platform/report/Page.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class TNumEdit;

namespace report {

class Document;
class Report;
class Viewer;

// The preview of a report: the page viewer, a status line, a tool bar (exit, print, save as PDF,
// first / previous / next / last page, the page box and the zoom list) and a pop-up menu with
// their shortcuts. Shown modally through the modal runner.
//
// The page box takes the keys that move through the report: Page Up / Page Down scroll by ten
// steps and cross to the neighbour page at the top or bottom, Ctrl+Home / Ctrl+End go to the
// first / last page, Home / End to the top / bottom of the page, the arrows scroll by a step;
// Enter or leaving the box goes to the page typed in it.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* owner = nullptr);
    ~PreviewWindow() override;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_SalvarPdf = nullptr;
    QToolButton* B_Primeira = nullptr;
    QToolButton* B_Anterior = nullptr;
    QToolButton* B_Proxima = nullptr;
    QToolButton* B_Ultima = nullptr;
    TNumEdit* NumEdit1 = nullptr;
    QComboBox* AdrockComboBox1 = nullptr;
    Viewer* ppViewer1 = nullptr;
    QLabel* L_Status = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* SalvarPdf1 = nullptr;
    QAction* Irparapgina1 = nullptr;
    QAction* Zoom1 = nullptr;
    QAction* Sair1 = nullptr;

    // The zoom list's entries, in order.
    enum ZoomEntry {
        PageWidth,
        WholePage,
        NormalSize,
        Percent10,
        Percent25,
        Percent50,
        Percent75,
        Percent100,
        Percent150
    };
    static QStringList zoomEntries();
    // The entry the zoom list selects each time the window is shown.
    void setInitialZoom(ZoomEntry entry) { initialZoom_ = entry; }

    // Shows the report modally; its pages are laid out while the window shows it and dropped
    // when it closes. Returns the modal result.
    int preview(Report& report);
    // Shows pages laid out elsewhere; `report` gives the paper and the title.
    int preview(Report& report, std::vector<Page> pages);
    Document* document() const { return doc_.get(); }
    // Whether the page box was entered since the window was shown (the pages then started to
    // be laid out in the background).
    bool produced() const { return produced_; }

    // What the buttons and menu items do.
    void print();
    void savePdf();
    // Writes the PDF file; false when it cannot be written (the user is told).
    bool savePdfTo(const QString& path);
    void goToTypedPage();
    void zoomChosen(int entry);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildToolBar();
    void buildMenu();
    bool pageBoxKey(const QKeyEvent* e);
    int show(std::unique_ptr<Document> doc);

    std::unique_ptr<Document> doc_;
    ZoomEntry initialZoom_ = PageWidth;
    bool produced_ = false;
};

} // namespace report
