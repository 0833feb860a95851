/*
 * Shows windows modally and turns the way they end into one integer result. execModal reaches the
 * installed runner, which marks the window, shows it, waits or runs a scripted step, and reads the
 * result back. setModalResult is the usual way for a window to end its own show: it stores the
 * number and closes the window. Since a window may be deleted while it is shown, the runners hold
 * it in a QPointer.
 */
#include "platform/ui/ModalRunner.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>

namespace ui {

namespace {

const char* const kModalResult = "modalResult";
const char* const kShownModally = "korvaShownModally";

// Ends a local event loop when the window it watches is hidden or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : loop_(loop) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide)
            loop_->quit();
        // Only observes: the window still handles the event itself.
        return false;
    }

private:
    QEventLoop* loop_;
};

// Marks a window as shown modally for the duration of one show, also when the show throws.
class ModalMark {
public:
    explicit ModalMark(QWidget* w) : window_(w) { w->setProperty(kShownModally, true); }
    ~ModalMark() {
        if (window_)
            window_->setProperty(kShownModally, false);
    }

private:
    QPointer<QWidget> window_;
};

void resetResult(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
        d->setResult(0);
    else
        w->setProperty(kModalResult, 0);
}

// Zero or a window that no longer exists becomes mrCancel (2); other numbers pass unchanged, so
// mrYes stays 6.
int resultOrCancel(const QWidget* w) {
    const int r = w ? modalResult(w) : 0;
    return r == mrNone ? int(mrCancel) : r;
}

class RealModalRunner : public ModalRunner {
public:
    int exec(QWidget* window) override {
        QPointer<QWidget> w = window;
        ModalMark mark(window);
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            const int r = dialog->exec();
            return r == mrNone ? int(mrCancel) : r;
        }
        // Clears the number left by an earlier show; QDialog::exec does this for dialogs by
        // itself.
        resetResult(window);
        // Must come before show, as a change of modality has no effect on a window already
        // visible.
        window->setWindowModality(Qt::ApplicationModal);
        QEventLoop loop;
        HideWatcher watcher(window, &loop);
        window->show();
        // The window may have closed itself while showing. The watcher's quit would then have come
        // before the loop started and been lost, and exec would wait forever.
        if (window->isVisible())
            loop.exec(QEventLoop::DialogExec);
        if (w)
            w->removeEventFilter(&watcher);
        return resultOrCancel(w);
    }
};

RealModalRunner& realRunner() {
    static RealModalRunner real;
    return real;
}

ModalRunner* g_runner = nullptr;

} // namespace

ModalRunner& modalRunner() {
    return g_runner ? *g_runner : realRunner();
}

ModalRunner* setModalRunner(ModalRunner* runner) {
    ModalRunner* previous = g_runner;
    g_runner = runner;
    return previous;
}

void setModalResult(QWidget* window, int result) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        // done(0) would close the dialog, so mrNone goes through setResult.
        if (result == mrNone)
            dialog->setResult(0);
        else
            dialog->done(result);
        return;
    }
    // Stored before closing, because close ends the waiting loop and may delete the window.
    window->setProperty(kModalResult, result);
    if (result != mrNone)
        window->close();
}

int modalResult(const QWidget* window) {
    if (auto* dialog = qobject_cast<const QDialog*>(window))
        return dialog->result();
    return window->property(kModalResult).toInt();
}

bool isShownModally(const QWidget* window) {
    return window && window->property(kShownModally).toBool();
}

ScriptedModalRunner::ScriptedModalRunner() : previous_(setModalRunner(this)) {}

ScriptedModalRunner::~ScriptedModalRunner() {
    if (g_runner == this)
        setModalRunner(previous_);
}

int ScriptedModalRunner::exec(QWidget* window) {
    QPointer<QWidget> w = window;
    // The entry is found again by index because a step may show another window, and that append
    // can move the list's elements.
    const int index = int(shown.size());
    shown.append(
        {w, window->objectName(), QString::fromLatin1(window->metaObject()->className()), mrNone});
    {
        ModalMark mark(window);
        resetResult(window);
        window->show();
        if (!steps.isEmpty()) {
            // Taken off the queue before it runs, so a modal show nested inside it gets the
            // following step.
            Step step = steps.takeFirst();
            step(window);
        }
        if (w && w->isVisible())
            w->close();
        // A window that refused to close still ends its modal show here.
        if (w && w->isVisible())
            w->hide();
    }
    const int result = resultOrCancel(w);
    shown[index].result = result;
    return result;
}

} // namespace ui
