#pragma once

class QLineEdit;

namespace ui {

// A line edit cuts a paste at its maximum length in UTF-16 units, which may keep the first half
// of a character outside the basic plane: a half that no engine can store. From this call on,
// such a half is taken out again as soon as the user's edit leaves it there. Connect it before
// any other handler of the edit's textEdited, so that they see the text without it.
void keepWholeCharacters(QLineEdit& edit);

} // namespace ui
