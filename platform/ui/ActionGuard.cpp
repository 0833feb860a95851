/*
 * Keeps exceptions thrown by user actions from travelling into Qt's event loop, which does not
 * support them. guard() runs an action, drops Abort and passes any other exception to
 * reportFailure(), which calls the handler shared by the whole program or, when that is empty,
 * shows a plain error box. The two watchers are event filters that wait for a show event or the F3
 * key and then run their action through the same guard().
 */
#include "platform/ui/ActionGuard.h"

#include "platform/db/Errors.h"
#include "platform/ui/Messages.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <QtGlobal>

namespace ui {

namespace {

void defaultHandler(std::exception_ptr failure) {
    messageBox(failureText(failure), MsgKind::Error);
}

// The handler is created on first use, so it can be set during static initialization without
// depending on the order of source files.
ErrorHandler& installedHandler() {
    static ErrorHandler handler;
    return handler;
}

} // namespace

ErrorHandler setErrorHandler(ErrorHandler handler) {
    ErrorHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}

QString failureText(std::exception_ptr failure) {
    // An exception_ptr can only be examined by rethrowing it, and it must not be null. The
    // database error is caught first so that its own message() is used.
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
            defaultHandler(std::current_exception());
        } catch (...) {
            qWarning("A failure could not be reported");
        }
    }
}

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
    ShowWatcher(QWidget* widget, std::function<void()> handler)
        : QObject(widget), handler_(std::move(handler)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            guard(handler_);
        // The event is only observed: returning false lets the widget handle it as usual.
        return false;
    }

private:
    std::function<void()> handler_;
};

class F3Watcher : public QObject {
public:
    F3Watcher(QObject* target, std::function<void()> action, std::function<bool()> applies)
        : QObject(target), action_(std::move(action)), applies_(std::move(applies)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F3 || key->modifiers() != Qt::NoModifier)
            return false;
        if (applies_ && !applies_())
            return false;
        guard(action_);
        return true;
    }

private:
    std::function<void()> action_;
    std::function<bool()> applies_;
};

} // namespace

void onF3(QObject* target, std::function<void()> action, std::function<bool()> applies) {
    // The target becomes the watcher's QObject parent and deletes it, so nobody has to keep this
    // pointer.
    new F3Watcher(target, std::move(action), std::move(applies));
}

void f3Presses(QWidget* field, QAbstractButton* button) {
    // The button may be destroyed before the field; the QPointer then turns null and F3 does
    // nothing more.
    onF3(field, [button = QPointer<QAbstractButton>(button)] {
        if (button)
            button->click();
    });
}

void onShow(QWidget* widget, std::function<void()> handler) {
    new ShowWatcher(widget, std::move(handler));
}

} // namespace ui
