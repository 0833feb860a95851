#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QAbstractButton;
class QObject;
class QWidget;

namespace ui {

// What happens to a failure of a user action. The error dialog installs itself here; the
// default shows an error box with the failure's text.
using ErrorHandler = std::function<void(std::exception_ptr failure)>;

// Installs a handler (an empty one puts the default back) and returns the one it replaces.
ErrorHandler setErrorHandler(ErrorHandler handler);
// Sends a failure to the installed handler (never throws).
void reportFailure(std::exception_ptr failure);

// The text of a failure: db::DatabaseError::message(), std::exception::what(), or a fixed text
// for anything else.
QString failureText(std::exception_ptr failure);

// Runs a user action. Abort is swallowed (the check has told the user already); any other
// failure goes to the installed handler. Nothing escapes. Returns true when the action ran to
// its end.
bool guard(const std::function<void()>& action);

// Runs `handler` inside guard() each time the widget is shown (a page whose tab is chosen, or
// whose tab control comes up), for as long as the widget lives.
void onShow(QWidget* widget, std::function<void()> handler);

// F3 with no modifier in `target` runs `action` inside guard() and is taken. When `applies` is
// given it is asked first, and a "no" lets the key go on as any other key would.
void onF3(QObject* target, std::function<void()> action, std::function<bool()> applies = {});

// F3 in `field` presses `button` (a disabled button ignores it): the key of every search button.
void f3Presses(QWidget* field, QAbstractButton* button);

// Connects a signal to a slot that runs inside guard(). The slot may take the signal's
// arguments or none; it may be a member function of `context` or any callable.
template <typename Sender, typename Signal, typename Context, typename Slot>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Context* context, Slot slot) {
    return QObject::connect(sender, signal, context, [context, slot](auto&&... args) {
        guard([&] {
            if constexpr (std::is_member_function_pointer_v<Slot>) {
                if constexpr (std::is_invocable_v<Slot, Context*, decltype(args)...>)
                    (context->*slot)(args...);
                else
                    (context->*slot)();
            } else {
                if constexpr (std::is_invocable_v<Slot, decltype(args)...>)
                    slot(args...);
                else
                    slot();
            }
        });
    });
}

} // namespace ui
