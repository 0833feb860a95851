#pragma once

#include <QString>

namespace ui {

// The system clipboard, as text.
void copyToClipboard(const QString& text);
QString clipboardText();

} // namespace ui
