#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace fw {

// A control's exit handler (DBEdit12Exit...): the check that runs when the focus moves from the
// control to another control of its window, after a data-aware control has written its text
// into its field. A failure of the write or of the check goes to the action guard and the focus
// returns to the control.
//
// Losing the focus because the window itself lost it (a message box or a dialog came up, the
// user went to another window, the window is closing) or because a pop-up menu opened is not
// leaving the control: the check runs later, when the user really moves on.
//
// Record editors detach the handler of the focused control while they take the focus away
// before saving, and then call it themselves (ExecutaOnExit), so that a refusal stops the save.
using ExitHandler = std::function<void(QWidget* sender)>;

void setExitHandler(QWidget* control, ExitHandler handler);
ExitHandler exitHandler(const QWidget* control);
// Detaches the handler and returns it.
ExitHandler takeExitHandler(QWidget* control);

// Writes a data-aware control's typed value into its field now. Throws what the field throws.
void writePendingValue(QWidget* control);
// Whether a data-aware control holds a typed value its field does not have yet.
bool hasPendingValue(QWidget* control);

// While one of these lives, no exit check of a control of `window` runs on a focus change. A
// save that has just run the focused control's check itself holds the checks until it is over,
// so that the focus it moves (the window shown again for a new row, the window closing) does
// not run the check a second time against a row that is no longer being edited.
class ExitChecksHeld {
public:
    explicit ExitChecksHeld(QWidget* window);
    ~ExitChecksHeld();
    ExitChecksHeld(const ExitChecksHeld&) = delete;
    ExitChecksHeld& operator=(const ExitChecksHeld&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace fw
