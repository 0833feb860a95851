// The preview window driven as a user would, through the scripted modal runner: the first page
// shows before the rest are laid out, the page box and its keys, the zoom list, the menu's
// shortcuts, "Salvar PDF" and printing through dialogs that never block.
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Viewer.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumEdit.h"
#include "tests/platform/report/ReportFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace report;

namespace {

// Gives each test 400 lines, a report over them and a preview window. Modal windows are driven by
// steps queued in `runner`, and message boxes are recorded and answered by `messages`. `window` is
// declared last, so it is destroyed before the report and the query it showed.
class PreviewTest : public ReportDb {
protected:
    void SetUp() override {
        ReportDb::SetUp();
        // Enough rows for more than five pages, so going to page 3 and the last page differ and
        // much of the layout is still pending when the window opens.
        fillLines(400);
        lines = linesQuery();
        rep = simpleReport(lines.get());
    }
    // Previews the report; `step` drives the window while it shows.
    void preview(const std::function<void(PreviewWindow&)>& step) {
        // The step is queued before the window is shown, and the runner calls it from inside
        // window.preview. What follows a preview call in a test therefore sees the window already
        // closed.
        runner.then([&](QWidget* w) {
            auto& window = *qobject_cast<PreviewWindow*>(w);
            window.activateWindow();
            // Focus and key checks need an active window; without this wait hasFocus could still
            // be false.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
            step(window);
        });
        window.preview(*rep);
    }
    // Keys go to the page box and not to the viewer, so these tests also check that the box passes
    // scrolling keys on to the pages.
    void key(PreviewWindow& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w.NumEdit1, k, m);
    }

    std::unique_ptr<db::Query> lines;
    std::unique_ptr<Report> rep;
    ui::ScriptedModalRunner runner;
    ui::ScriptedMessages messages;
    PreviewWindow window;
};

TEST_F(PreviewTest, ShowsTheFirstPageAtOnceWithItsControls) {
    preview([&](PreviewWindow& w) {
        EXPECT_EQ(w.ppViewer1->currentPage(), 1);
        // Up to two pages are accepted, because waiting for the window to become active already
        // runs events, and layout goes on between events.
        EXPECT_LE(w.document()->pagesReady(), 2) << "the rest is not laid out yet";
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), 1);
        EXPECT_EQ(w.NumEdit1->Decimals(), 0);
        EXPECT_EQ(w.NumEdit1->Alignment(), TNumEdit::TAlignment::Center);
        EXPECT_EQ(w.NumEdit1->toolTip(), QStringLiteral("Ir para a página ..."));
        EXPECT_EQ(w.AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_TRUE(w.NumEdit1->hasFocus()) << "the zoom choice hands the focus to the page box";
        EXPECT_TRUE(w.produced());
        EXPECT_TRUE(w.L_Status->text().startsWith(QStringLiteral("Página 1")));
        // The rest is laid out between events, and the status says how many pages there are.
        QTRY_VERIFY_WITH_TIMEOUT(w.document()->complete(), 20000);
        // Compared after the layout is complete, as pagesReady equals the total number of pages
        // from then on.
        EXPECT_EQ(w.L_Status->text(),
                  QStringLiteral("Página 1 de %1").arg(w.document()->pagesReady()));
    });
    ASSERT_EQ(runner.shown.size(), 1);
    EXPECT_EQ(window.document(), nullptr) << "the pages go when the window closes";

    // The order counts: the enum entries such as Percent150 are also used as indexes into the zoom
    // list.
    EXPECT_EQ(PreviewWindow::zoomEntries(),
              QStringList({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%",
                           "50%", "75%", "100%", "150%"}));
    const QList<QPair<QString, QString>> buttons = {
        {"B_Sair", "Fechar a janela"},     {"B_Imprime", "Imprimir o relatório"},
        {"B_Primeira", "Primeira página"}, {"B_Anterior", "Página anterior"},
        {"B_Proxima", "Próxima página"},   {"B_Ultima", "Última página"}};
    for (const auto& [name, hint] : buttons) {
        // The buttons are found by object name. The closed window is still a member of the
        // fixture, so its controls can be examined after the preview.
        auto* b = window.findChild<QToolButton*>(name);
        ASSERT_TRUE(b) << name.toStdString();
        EXPECT_EQ(b->toolTip(), hint);
    }
    EXPECT_EQ(window.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(window.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(window.Imprime1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(window.Irparapgina1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    EXPECT_EQ(window.Zoom1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(window.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(window.Irparapgina1->text(), QStringLiteral("Ir para página ..."));
}

TEST_F(PreviewTest, ThePageBoxKeys) {
    preview([&](PreviewWindow& w) {
        Viewer& v = *w.ppViewer1;
        w.AdrockComboBox1->setCurrentIndex(PreviewWindow::Percent150);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test
        // makes the call that a choice would lead to.
        w.zoomChosen(PreviewWindow::Percent150); // tall enough to scroll
        // Stops the test when there is nothing to scroll, since the scroll positions expected
        // below would then mean nothing.
        ASSERT_GT(v.verticalScrollBar()->maximum(), 0);
        const int step = v.verticalScrollBar()->singleStep();

        key(w, Qt::Key_Down);
        EXPECT_EQ(v.verticalScrollBar()->value(), step);
        key(w, Qt::Key_Up);
        EXPECT_EQ(v.verticalScrollBar()->value(), 0);
        key(w, Qt::Key_PageDown);
        // Page Down scrolls ten single steps from the top, and the page stays the same while there
        // is still something below.
        EXPECT_EQ(v.verticalScrollBar()->value(), 10 * step);
        EXPECT_EQ(v.currentPage(), 1);
        key(w, Qt::Key_End);
        EXPECT_TRUE(v.atBottom());
        EXPECT_EQ(v.currentPage(), 1);
        // The previous End left the view at the bottom of page 1, so this same key now turns the
        // page instead of scrolling.
        key(w, Qt::Key_PageDown);
        EXPECT_EQ(v.currentPage(), 2) << "at the bottom, the next page";
        EXPECT_TRUE(v.atTop());
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), 2);
        // Page 2 is at its top, so Page Up turns back, and page 1 appears from its bottom as if
        // the reader had scrolled up across the edge.
        key(w, Qt::Key_PageUp);
        EXPECT_EQ(v.currentPage(), 1) << "at the top, the previous page";
        EXPECT_TRUE(v.atBottom()) << "shown from its bottom";
        key(w, Qt::Key_Home);
        EXPECT_TRUE(v.atTop());
        EXPECT_EQ(v.currentPage(), 1);
        key(w, Qt::Key_PageUp);
        EXPECT_EQ(v.currentPage(), 1) << "nothing before the first page";

        // Going to the end needs the last page, so the key has to finish the layout first. `last`
        // is read after it, when pagesReady has stopped growing.
        key(w, Qt::Key_End, Qt::ControlModifier);
        const int last = w.document()->pagesReady();
        EXPECT_TRUE(w.document()->complete());
        EXPECT_EQ(v.currentPage(), last);
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), last) << "the box shows the last page's number";
        EXPECT_EQ(w.NumEdit1->text(), QString::number(last));
        key(w, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(v.currentPage(), 1);

        // Measured from the current position, because the zoomed page need not start at the left
        // edge.
        const int x = v.horizontalScrollBar()->value();
        key(w, Qt::Key_Right);
        EXPECT_EQ(v.horizontalScrollBar()->value(), x + v.horizontalScrollBar()->singleStep());
        key(w, Qt::Key_Left);
        EXPECT_EQ(v.horizontalScrollBar()->value(), x);

        // The buttons move through the pages too, and the box follows.
        w.B_Ultima->click();
        EXPECT_EQ(v.currentPage(), last);
        w.B_Anterior->click();
        // One back from the last page; the box is checked here and not the viewer, to show that
        // buttons update it too.
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), last - 1);
        w.B_Primeira->click();
        w.B_Proxima->click();
        EXPECT_EQ(v.currentPage(), 2);
    });
}

TEST_F(PreviewTest, TypingAPageGoesThereAndAPageThatDoesNotExistIsTold) {
    preview([&](PreviewWindow& w) {
        w.NumEdit1->setFocus();
        // Selecting first makes the typed digit replace the number shown; otherwise the 3 would be
        // added to the 1 already there.
        w.NumEdit1->selectAll();
        QTest::keyClicks(w.NumEdit1, QStringLiteral("3"));
        key(w, Qt::Key_Return);
        EXPECT_EQ(w.ppViewer1->currentPage(), 3);

        w.NumEdit1->selectAll();
        QTest::keyClicks(w.NumEdit1, QStringLiteral("999"));
        // Key_Enter is the keypad's key and Key_Return the main one, used for page 3 above; both
        // have to confirm the typed page.
        key(w, Qt::Key_Enter);
        EXPECT_EQ(w.ppViewer1->currentPage(), 3) << "nothing else changes";
        // The refused 999 is replaced by the page still in view, so box and viewer agree again.
        EXPECT_DOUBLE_EQ(w.NumEdit1->Value(), 3);
        EXPECT_TRUE(w.L_Status->text().startsWith(QStringLiteral("A página 999 não existe.")))
            << w.L_Status->text().toStdString();
        EXPECT_TRUE(w.L_Status->text().contains(
            QStringLiteral("%1 página(s)").arg(w.document()->pagesReady())));

        // Letters never get into the box; leaving it goes to the typed page.
        w.NumEdit1->selectAll();
        // The x is dropped without touching the selection, then the 2 replaces the selected 3.
        QTest::keyClicks(w.NumEdit1, QStringLiteral("x2"));
        EXPECT_EQ(w.NumEdit1->text(), QStringLiteral("2"));
        // No Enter here: moving the focus to the zoom list is what confirms the page.
        w.AdrockComboBox1->setFocus();
        EXPECT_EQ(w.ppViewer1->currentPage(), 2);
    });
    // A page that does not exist is told in the status line, so no message box may have appeared.
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PreviewTest, TheZoomList) {
    preview([&](PreviewWindow& w) {
        Viewer& v = *w.ppViewer1;
        // The window opens at page width, so this is the scale for the width, against which the
        // whole page must be no larger.
        const double width = v.scale();
        w.zoomChosen(PreviewWindow::WholePage);
        EXPECT_EQ(v.zoomMode(), Viewer::ZoomMode::WholePage);
        EXPECT_LE(v.scale(), width);
        EXPECT_EQ(v.verticalScrollBar()->maximum(), 0) << "the whole page in view";
        // The scale is in pixels per report unit, so this ratio is life size: 50% expects half of
        // it and 150% one and a half times it.
        const double dpi = v.logicalDpiX() / kUnitsPerInch;
        const QList<QPair<int, double>> percents = {{PreviewWindow::NormalSize, 1.0},
                                                    {PreviewWindow::Percent10, 0.1},
                                                    {PreviewWindow::Percent50, 0.5},
                                                    {PreviewWindow::Percent100, 1.0},
                                                    {PreviewWindow::Percent150, 1.5}};
        for (const auto& [entry, factor] : percents) {
            // The focus is put on the list again for each entry; otherwise the check below would
            // pass on the focus left by the previous one.
            w.AdrockComboBox1->setFocus();
            w.zoomChosen(entry);
            EXPECT_DOUBLE_EQ(v.scale(), factor * dpi) << entry;
            EXPECT_TRUE(w.NumEdit1->hasFocus()) << "then the focus goes to the page box";
        }
        // Sent to the page box, where Ctrl+Z would commonly mean undo; the window's shortcut has
        // to win.
        QTest::keyClick(w.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(w.AdrockComboBox1->hasFocus()) << "Ctrl+Z goes to the zoom list";
        QTest::keyClick(w.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(w.NumEdit1->hasFocus()) << "Ctrl+G goes to the page box";
        // Kept for the end, as it closes the window that the earlier checks need.
        QTest::keyClick(w.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible()) << "Esc closes";
    });
}

TEST_F(PreviewTest, SalvarPdfWritesThePagesIntoTheChosenFile) {
    const QString path = dir.filePath(QStringLiteral("listagem.pdf"));
    preview([&](PreviewWindow& w) {
        // The inner step must be queued before the click, because the click opens the file dialog
        // and returns after it is closed. The status can then be checked on the next line.
        runner.then([&](QWidget* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Salvar PDF"));
            dialog->selectFile(path);
            // QFileDialog makes accept protected, so it is called by name through the meta-object
            // system.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        w.B_SalvarPdf->click();
        EXPECT_TRUE(w.L_Status->text().contains(path));
    });
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString text = pdfText(path);
    // The last of the 400 lines shows that the file holds the whole report and not just the pages
    // laid out for the preview.
    EXPECT_TRUE(text.contains(QStringLiteral("Linha 400")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cabeçalho")));
    EXPECT_TRUE(messages.shown.isEmpty());

    // The same file again: the user is asked before it is replaced.
    messages.answer(ui::mrNo);
    const auto before = QFileInfo(path).lastModified();
    preview([&](PreviewWindow& w) {
        runner.then([&](QWidget* d) {
            qobject_cast<QFileDialog*>(d)->selectFile(path);
            QMetaObject::invokeMethod(d, "accept");
        });
        w.SalvarPdf1->trigger();
    });
    // One message in all: the first save, to a new file, asked nothing.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().buttons, ui::MsgButtons::YesNo);
    EXPECT_EQ(QFileInfo(path).lastModified(), before);

    // Cancelling the file dialog writes nothing.
    preview([&](PreviewWindow& w) {
        runner.then([](QWidget* d) { qobject_cast<QFileDialog*>(d)->reject(); });
        w.B_SalvarPdf->click();
    });
    // Still the one question from the second save.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(PreviewTest, APdfPathThatCannotBeWrittenIsToldAndChangesNothing) {
    // The folder in this path does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("nao-existe/listagem.pdf"));
    preview([&](PreviewWindow& w) {
        // Moving away from page 1 first makes it visible if a failed save put the view back to the
        // start.
        w.ppViewer1->gotoPage(2);
        EXPECT_FALSE(w.savePdfTo(path));
        EXPECT_EQ(w.ppViewer1->currentPage(), 2);
        EXPECT_TRUE(w.isVisible());
    });
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.last().kind, ui::MsgKind::Error);
    EXPECT_TRUE(messages.last().text.contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(PreviewTest, PrintingGoesThroughThePrintDialog) {
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    preview([&](PreviewWindow& w) {
        // This step sets no result, and the runner records that as mrCancel, checked below.
        runner.then([](QWidget* d) { EXPECT_TRUE(qobject_cast<QPrintDialog*>(d)); });
        w.B_Imprime->click(); // closed without a choice: nothing printed
        runner.then([&](QWidget* d) {
            auto* dialog = qobject_cast<QPrintDialog*>(d);
            ASSERT_TRUE(dialog);
            // The dialog's printer is switched to a PDF file, so the pages can be read back and no
            // real printer is needed.
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            ui::setModalResult(dialog, QDialog::Accepted);
        });
        w.Imprime1->trigger();
    });
    // The preview window, the print dialog left without a choice and the accepted one, in the
    // order they opened; index 1 is therefore the cancelled dialog.
    ASSERT_EQ(runner.shown.size(), 3);
    EXPECT_EQ(runner.shown[1].className, QStringLiteral("QPrintDialog"));
    EXPECT_EQ(runner.shown[1].result, ui::mrCancel);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("Linha 400")));
    EXPECT_GT(pdfPages(path), 5);
}

} // namespace
