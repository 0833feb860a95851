#pragma once

#include <functional>

class QWidget;

namespace fw {

// A control's exit handler (DBEdit12Exit...): the check that runs when the focus leaves the
// control, after a data-aware control has written its text into its field. A failure of the
// write or of the check goes to the action guard and the focus returns to the control.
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

} // namespace fw
