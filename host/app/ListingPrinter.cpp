#include "host/app/ListingPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

// Time the windows get to lay themselves out and open their data before they are driven.
constexpr int kSettleMs = 300;

} // namespace

ListingPrinter::ListingPrinter(QString pdfFile, Tell say, Tell tell, QObject* parent)
    : QObject(parent),
      pdfFile_(pdfFile.isEmpty() ? QString() : QFileInfo(pdfFile).absoluteFilePath()),
      say_(std::move(say)), tell_(std::move(tell)) {
    if (active())
        qApp->installEventFilter(this);
}

bool ListingPrinter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow())
            windowShown(w);
    }
    return QObject::eventFilter(watched, event);
}

void ListingPrinter::windowShown(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        QTimer::singleShot(0, this, [this, box = QPointer<QMessageBox>(box)] {
            if (box)
                answerMessage(box);
        });
        return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && step_ == Step::Saving) {
        QTimer::singleShot(0, this, [this, dialog = QPointer<QFileDialog>(dialog)] {
            if (dialog)
                answerFileDialog(dialog);
        });
        return;
    }
    if (step_ == Step::WaitingForScreen && !screen_) {
        screen_ = window;
        QTimer::singleShot(kSettleMs, this, &ListingPrinter::pressPrint);
        return;
    }
    if (step_ == Step::WaitingForPreview && window->findChild<QAbstractButton*>("B_SalvarPdf")) {
        preview_ = window;
        tell_(QStringLiteral("listing preview \"%1\" shown").arg(window->windowTitle()));
        QTimer::singleShot(kSettleMs, this, &ListingPrinter::saveFromPreview);
    }
}

void ListingPrinter::pressPrint() {
    if (!screen_)
        return fail(QStringLiteral("the routine's window closed before its listing was printed"));
    auto* print = screen_->findChild<QAbstractButton*>("B_Print");
    // A screen may hide its Print button (a hidden tool-bar button is also disabled): the
    // listing is what was asked for, so the button is pressed all the same.
    const bool hidden = print && !print->isVisibleTo(screen_);
    if (hidden) {
        tell_(QStringLiteral("the Print button of %1 is hidden; listing it anyway")
                  .arg(screen_->objectName()));
        print->setEnabled(true);
    }
    if (!print) {
        fail(QStringLiteral("the window %1 has no Print button").arg(screen_->objectName()));
    } else if (!print->isEnabled()) {
        fail(QStringLiteral("the Print button of %1 is disabled (no rows to list?)")
                 .arg(screen_->objectName()));
    } else {
        step_ = Step::WaitingForPreview;
        tell_(QStringLiteral("pressing Print on %1").arg(screen_->objectName()));
        print->click(); // returns when the preview has closed
        if (step_ == Step::WaitingForPreview)
            fail(QStringLiteral("Print opened no preview"));
    }
    if (hidden && print)
        print->setEnabled(false);
    // The run ends with the routine's window.
    step_ = Step::Done;
    if (screen_)
        screen_->close();
}

void ListingPrinter::saveFromPreview() {
    if (!preview_)
        return;
    auto* save = preview_->findChild<QAbstractButton*>("B_SalvarPdf");
    step_ = Step::Saving;
    save->click(); // returns when the file is written (or refused)
    const QFileInfo written(pdfFile_);
    if (!failed_ && written.exists() && written.size() > 0) {
        succeeded_ = true;
        tell_(QStringLiteral("listing written to %1").arg(pdfFile_));
    } else if (!failed_) {
        fail(QStringLiteral("the listing was not written to %1").arg(pdfFile_));
    }
    step_ = Step::Done;
    if (preview_)
        preview_->close();
}

void ListingPrinter::answerFileDialog(QFileDialog* dialog) {
    dialog->selectFile(pdfFile_);
    // The dialog's own accept checks the name as a user's click would.
    QMetaObject::invokeMethod(dialog, "accept");
}

void ListingPrinter::answerMessage(QMessageBox* box) {
    // Replacing an earlier file is what was asked for.
    if (step_ == Step::Saving && box->button(QMessageBox::Yes)) {
        box->button(QMessageBox::Yes)->click();
        return;
    }
    fail(QStringLiteral("the module said: %1").arg(box->text()));
    box->close();
}

void ListingPrinter::fail(const QString& why) {
    failed_ = true;
    succeeded_ = false;
    say_(why);
}
