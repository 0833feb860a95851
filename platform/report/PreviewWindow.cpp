/*
 * Shows one report at a time in a modal window and turns buttons, menu items and keys into calls
 * on the page viewer, the printer and the PDF writer. A single private method owns the run: it
 * stores the document, lends the viewer a plain pointer to it, runs the window and drops both when
 * the window closes. The page box is the centre of keyboard input, with an event filter that
 * handles its keys, its focus changes and the typed page number. Page changes in the viewer flow
 * back into the box.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/report/Document.h"
#include "platform/report/Painter.h"
#include "platform/report/Viewer.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/NumEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

struct ZoomChoice {
    const char* text;
    Viewer::ZoomMode mode;
    int percent;
};

// The row order must match ZoomEntry, because the combo box index, initialZoom_ and zoomChosen all
// index this table. Rows 2 and 7, counted from 0, give the same zoom under two names.
const ZoomChoice kZoomChoices[] = {
    {"Largura da Página", Viewer::ZoomMode::PageWidth, 100},
    {"Página Inteira", Viewer::ZoomMode::WholePage, 100},
    {"Tamanho Normal", Viewer::ZoomMode::Percent, 100},
    {"10%", Viewer::ZoomMode::Percent, 10},
    {"25%", Viewer::ZoomMode::Percent, 25},
    {"50%", Viewer::ZoomMode::Percent, 50},
    {"75%", Viewer::ZoomMode::Percent, 75},
    {"100%", Viewer::ZoomMode::Percent, 100},
    {"150%", Viewer::ZoomMode::Percent, 150},
};

// A file name made of the report's title.
QString pdfNameFor(const QString& title) {
    // A run of characters not allowed in file names becomes one underscore: "Vendas: 01/02" gives
    // "Vendas_ 01_02.pdf". A blank title gives "relatorio.pdf".
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]+")), QStringLiteral("_"));
    return (name.isEmpty() ? QStringLiteral("relatorio") : name) + QStringLiteral(".pdf");
}

// Shows the busy cursor while it lives.
struct BusyCursor {
    // Override cursors stack, so each push needs its own pop; the destructor supplies it even when
    // an exception leaves the scope.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

PreviewWindow::PreviewWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Visualização"));
    ppViewer1 = new Viewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    buildToolBar();
    buildMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);
    resize(900, 700);

    connect(ppViewer1, &Viewer::pageChanged, this, [this](int page) { NumEdit1->setValue(page); });
    connect(ppViewer1, &Viewer::statusMessage, L_Status, &QLabel::setText);
    NumEdit1->installEventFilter(this);
}

PreviewWindow::~PreviewWindow() {
    // doc_ is destroyed before the base class deletes the child widgets, so the viewer must let go
    // of the document first.
    ppViewer1->setDocument(nullptr);
}

QStringList PreviewWindow::zoomEntries() {
    QStringList list;
    for (const ZoomChoice& c : kZoomChoices)
        list.append(QString::fromUtf8(c.text));
    return list;
}

void PreviewWindow::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto button = [this](const char* name, const QString& caption, const QString& hint,
                         QStyle::StandardPixmap icon, auto slot) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        ToolBar1->addWidget(b);
        ui::connectGuarded(b, &QToolButton::clicked, this, slot);
        return b;
    };
    B_Sair = button("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                    QStyle::SP_DialogCloseButton, [this] { close(); });
    B_Imprime =
        button("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"),
               QStyle::SP_FileIcon, [this] { print(); });
    B_SalvarPdf = button("B_SalvarPdf", QStringLiteral("Salvar &PDF"),
                         QStringLiteral("Salvar o relatório em um arquivo PDF"),
                         QStyle::SP_DialogSaveButton, [this] { savePdf(); });
    ToolBar1->addSeparator();
    B_Primeira = button("B_Primeira", QString(), QStringLiteral("Primeira página"),
                        QStyle::SP_MediaSkipBackward, [this] { ppViewer1->firstPage(); });
    B_Anterior = button("B_Anterior", QString(), QStringLiteral("Página anterior"),
                        QStyle::SP_MediaSeekBackward, [this] { ppViewer1->priorPage(); });
    B_Proxima = button("B_Proxima", QString(), QStringLiteral("Próxima página"),
                       QStyle::SP_MediaSeekForward, [this] { ppViewer1->nextPage(); });
    B_Ultima = button("B_Ultima", QString(), QStringLiteral("Última página"),
                      QStyle::SP_MediaSkipForward, [this] { ppViewer1->lastPage(); });
    ToolBar1->addSeparator();

    auto* pageLabel = new QLabel(QStringLiteral("Paginação"), ToolBar1);
    pageLabel->setObjectName(QStringLiteral("L_Paginacao"));
    ToolBar1->addWidget(pageLabel);
    NumEdit1 = new TNumEdit(ToolBar1);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(TNumEdit::TAlignment::Center);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(64);
    ToolBar1->addWidget(NumEdit1);

    auto* zoomLabel = new QLabel(QStringLiteral("Zoom"), ToolBar1);
    zoomLabel->setObjectName(QStringLiteral("L_Zoom"));
    ToolBar1->addWidget(zoomLabel);
    AdrockComboBox1 = new QComboBox(ToolBar1);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->addItems(zoomEntries());
    ToolBar1->addWidget(AdrockComboBox1);
    // activated fires for a user's choice and not for setCurrentIndex, which is why showEvent
    // calls zoomChosen itself.
    ui::connectGuarded(AdrockComboBox1, &QComboBox::activated, this, &PreviewWindow::zoomChosen);
}

void PreviewWindow::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const QString& caption, const QKeySequence& key,
                       auto slot) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut must work while the pop-up menu is closed, so the action is added to the
        // window as well.
        addAction(a);
        ui::connectGuarded(a, &QAction::triggered, this, slot);
        return a;
    };
    Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P),
                    [this] { print(); });
    SalvarPdf1 =
        item("SalvarPdf1", QStringLiteral("Salvar PDF"), QKeySequence(), [this] { savePdf(); });
    // Focusing the box is enough: the event filter starts laying out the remaining pages, and the
    // typed page is taken on Enter or on leaving the box.
    Irparapgina1 = item("Irparapgina1", QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G),
                        [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z),
                 [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    Sair1 =
        item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

int PreviewWindow::preview(Report& report) {
    return show(std::make_unique<Document>(report));
}

int PreviewWindow::preview(Report& report, std::vector<Page> pages) {
    return show(std::make_unique<Document>(report, std::move(pages)));
}

int PreviewWindow::show(std::unique_ptr<Document> doc) {
    doc_ = std::move(doc);
    // Runs on return and on an exception alike. The viewer is detached before the document is
    // freed, and both happen before preview returns, so the document no longer refers to the
    // caller's report after the call.
    struct Drop {
        PreviewWindow* w;
        ~Drop() {
            w->ppViewer1->setDocument(nullptr);
            w->doc_.reset();
        }
    } drop{this};
    ppViewer1->setDocument(doc_.get());
    NumEdit1->setValue(ppViewer1->currentPage());
    return ui::execModal(this);
}

void PreviewWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous events come from the window system, as when a minimized window is restored; the
    // chosen zoom and produced_ must survive those.
    if (e->spontaneous())
        return;
    // Each showing starts from the initial zoom, with the pages not produced yet.
    produced_ = false;
    AdrockComboBox1->setCurrentIndex(initialZoom_);
    ui::guard([this] { zoomChosen(initialZoom_); });
}

void PreviewWindow::zoomChosen(int entry) {
    if (entry < 0 || entry >= int(std::size(kZoomChoices)))
        return;
    ppViewer1->setZoom(kZoomChoices[entry].mode, kZoomChoices[entry].percent);
    // Giving focus back to the page box keeps the navigation keys working after a choice. It can
    // also raise the FocusIn that starts the background layout, including when the window is first
    // shown.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void PreviewWindow::goToTypedPage() {
    if (!doc_)
        return;
    const int wanted = qRound(NumEdit1->Value());
    // Leaving the box with its number unchanged must not count as a jump.
    if (wanted == ppViewer1->currentPage())
        return;
    if (ppViewer1->gotoPage(wanted))
        return;
    // Puts the box back to the viewer's current page. On page 3 of a fully laid-out report of 5
    // pages, typing 9 restores 3 and reports that page 9 does not exist and that there are 5.
    // Until layout is complete the total is left out, since pagesReady would count only part of
    // the report.
    NumEdit1->setValue(ppViewer1->currentPage());
    QString text = QStringLiteral("A página %1 não existe.").arg(wanted);
    if (doc_->complete())
        text += QStringLiteral(" O relatório tem %1 página(s).").arg(doc_->pagesReady());
    L_Status->setText(text);
}

void PreviewWindow::print() {
    if (!doc_)
        return;
    // Covers the dialog as well as the job. The result is not used because printWithDialog has
    // already told the user of a printer failure.
    BusyCursor busy;
    printWithDialog(*doc_, this);
}

void PreviewWindow::savePdf() {
    if (!doc_)
        return;
    QFileDialog dialog(this, QStringLiteral("Salvar PDF"), QString(),
                       QStringLiteral("Arquivos PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SalvarPdfDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The overwrite question is asked below instead, once, on the name with its default suffix
    // already added.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(pdfNameFor(doc_->report().title));
    if (ui::execModal(&dialog) != QDialog::Accepted)
        return;
    // An empty selection yields an empty string here, which ends the save.
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path) &&
        !ui::confirm(QStringLiteral("O arquivo \"%1\" já existe. Deseja substituí-lo?").arg(path)))
        return;
    savePdfTo(path);
}

bool PreviewWindow::savePdfTo(const QString& path) {
    QString reason;
    bool written = false;
    {
        // The inner scope restores the cursor before a message box can open.
        BusyCursor busy;
        written = writePdf(*doc_, path, &reason);
    }
    if (!written) {
        ui::messageBox(cannotWriteFileText(path, reason), ui::MsgKind::Error, ui::MsgButtons::Ok,
                       this);
        return false;
    }
    // Moving focus out of the page box runs goToTypedPage, which may write to the status line, so
    // the success text is set after it.
    ppViewer1->setFocus();
    L_Status->setText(QStringLiteral("Relatório gravado em %1").arg(path));
    return true;
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched != NumEdit1)
        return QWidget::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::FocusIn:
        // Entering the page box the first time produces the pages (in slices, so the page shown
        // stays responsive).
        if (!produced_ && doc_) {
            // Set so that later entries into the box do not start the layout again; showEvent
            // clears it.
            produced_ = true;
            ppViewer1->layoutRestInBackground();
        }
        break;
    case QEvent::FocusOut:
        ui::guard([this] { goToTypedPage(); });
        break;
    case QEvent::KeyPress: {
        // A handled key is swallowed so that the edit does not also act on it; others, such as
        // digits, go on to the box for typing.
        bool handled = false;
        ui::guard([&] { handled = pageBoxKey(static_cast<QKeyEvent*>(e)); });
        if (handled)
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

bool PreviewWindow::pageBoxKey(const QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    Viewer& v = *ppViewer1;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToTypedPage();
        return true;
    case Qt::Key_PageUp:
        // At the top of page 3 this shows the bottom of page 2. priorPage comes first because
        // toBottom scrolls the page that is current by then. On page 1 there is nothing to cross
        // to, so it just scrolls.
        if (v.atTop() && v.currentPage() > 1) {
            v.priorPage();
            v.toBottom();
        } else {
            v.scrollVertically(-10);
        }
        return true;
    case Qt::Key_PageDown:
        // Moves on to the next page only from the bottom, so the rest of a tall page is scrolled
        // through first.
        if (!v.atBottom())
            v.scrollVertically(10);
        else
            v.nextPage();
        return true;
    case Qt::Key_Home:
        ctrl ? v.firstPage() : v.toTop();
        return true;
    case Qt::Key_End:
        ctrl ? v.lastPage() : v.toBottom();
        return true;
    case Qt::Key_Up:
        v.scrollVertically(-1);
        return true;
    case Qt::Key_Down:
        v.scrollVertically(1);
        return true;
    // Left and Right are taken for scrolling too, so they do not move the text cursor in the box.
    case Qt::Key_Left:
        v.scrollHorizontally(-1);
        return true;
    case Qt::Key_Right:
        v.scrollHorizontally(1);
        return true;
    default:
        return false;
    }
}

} // namespace report
