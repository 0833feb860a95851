#include "framework/FieldExit.h"

#include "platform/ui/ActionGuard.h"
#include "platform/ui/FieldLink.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace fw {

namespace {

const char* const kHeld = "korvaExitChecksHeld";

bool heldIn(const QWidget* control) {
    const QWidget* window = control->window();
    return window && window->property(kHeld).toInt() > 0;
}

// The focus went to another control of the same window (by the keyboard, the mouse or the
// program), not away from the window as a whole.
bool movedWithinTheWindow(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

// Watches one control's focus-out and runs its handler.
class ExitWatcher : public QObject {
    Q_OBJECT
public:
    explicit ExitWatcher(QWidget* control) : QObject(control) {
        setObjectName(QString()); // not a component of the window
        control->installEventFilter(this);
    }
    ExitHandler handler;

    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::FocusOut || !handler)
            return false;
        // Another window taking the focus (a message box, a menu) does not leave the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        auto* control = static_cast<QWidget*>(watched);
        if (!movedWithinTheWindow(static_cast<QFocusEvent*>(e)) || heldIn(control))
            return false;
        ExitHandler h = handler;
        const bool ok = ui::guard([&] {
            writePendingValue(control);
            h(control);
        });
        if (!ok) {
            // The value was refused: the user stays in the control.
            QPointer<QWidget> back = control;
            QTimer::singleShot(0, control, [back] {
                if (back && back->isVisible())
                    back->setFocus();
            });
        }
        return false;
    }
};

ExitWatcher* watcherOf(const QWidget* control) {
    return control ? control->findChild<ExitWatcher*>(QString(), Qt::FindDirectChildrenOnly)
                   : nullptr;
}

} // namespace

void setExitHandler(QWidget* control, ExitHandler handler) {
    ExitWatcher* w = watcherOf(control);
    if (!w)
        w = new ExitWatcher(control);
    w->handler = std::move(handler);
}

ExitHandler exitHandler(const QWidget* control) {
    ExitWatcher* w = watcherOf(control);
    return w ? w->handler : ExitHandler();
}

ExitHandler takeExitHandler(QWidget* control) {
    ExitWatcher* w = watcherOf(control);
    if (!w)
        return {};
    ExitHandler h = std::move(w->handler);
    w->handler = nullptr;
    return h;
}

namespace {

// The link of a data-aware control (or of the control it is part of), or nullptr.
ui::FieldLink* linkOf(QWidget* control) {
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (auto* link = w->findChild<ui::FieldLink*>(QString(), Qt::FindDirectChildrenOnly))
            return link;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

} // namespace

void writePendingValue(QWidget* control) {
    if (ui::FieldLink* link = linkOf(control))
        link->commit();
}

bool hasPendingValue(QWidget* control) {
    const ui::FieldLink* link = linkOf(control);
    return link && link->modified();
}

ExitChecksHeld::ExitChecksHeld(QWidget* window) : window_(window) {
    if (window_)
        window_->setProperty(kHeld, window_->property(kHeld).toInt() + 1);
}

ExitChecksHeld::~ExitChecksHeld() {
    if (window_)
        window_->setProperty(kHeld, window_->property(kHeld).toInt() - 1);
}

} // namespace fw

#include "FieldExit.moc"
