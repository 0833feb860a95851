/*
 * Runs actions so that their exceptions end in a message instead of reaching the caller. guard()
 * takes Abort as a quiet cancel and hands other failures to reportFailure(), which uses the
 * installed handler or, when that is empty, the default message box. onShow() runs a widget's show
 * handler under the same guard.
 */
#include "platform/ui/ActionGuard.h"

#include "platform/db/Errors.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QWidget>
#include <QtGlobal>

namespace ui {

namespace {

void defaultHandler(std::exception_ptr failure) {
    messageBox(failureText(failure), MsgKind::Error);
}

ErrorHandler& installedHandler() {
    static ErrorHandler handler;
    return handler;
}

} // namespace

// Returns the handler it replaces so that a caller can put it back; an empty one brings back the
// default box.
ErrorHandler setErrorHandler(ErrorHandler handler) {
    ErrorHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

// Rethrows to learn the type, so the pointer must not be null.
QString failureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const db::DatabaseError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Erro desconhecido.");
    }
}

void reportFailure(std::exception_ptr failure) {
    // The handler itself may fail (the error dialog queries the database); that failure is
    // shown plainly, and nothing leaves this function.
    try {
        const ErrorHandler& handler = installedHandler();
        if (handler)
            handler(failure);
        else
            defaultHandler(failure);
        return;
    } catch (const Abort&) {
        return;
    } catch (...) {
        try {
            // Shows the handler's own failure, not the one it was given.
            defaultHandler(std::current_exception());
        } catch (...) {
            qWarning("A failure could not be reported");
        }
    }
}

// True means the action ran to its end; false covers both a cancel and a failure. An empty
// function counts as a failure, since calling it throws.
bool guard(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Abort&) {
        return false;
    } catch (...) {
        reportFailure(std::current_exception());
        return false;
    }
}

namespace {

class ShowWatcher : public QObject {
public:
    // Being the widget's child, the watcher is deleted with it.
    ShowWatcher(QWidget* widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) {
        widget->installEventFilter(this);
    }
    // Runs the handler at each Show event, before the widget handles it; returning false lets the
    // event go on.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            guard(handler_);
        return false;
    }

private:
    std::function<void()> handler_;
};

} // namespace

void onShow(QWidget* widget, std::function<void()> handler) {
    new ShowWatcher(widget, std::move(handler));
}

} // namespace ui
