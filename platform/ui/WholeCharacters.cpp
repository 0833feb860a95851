/*
 * Drops a high surrogate stranded before the cursor once the text is full.
 */
#include "platform/ui/WholeCharacters.h"

#include <QLineEdit>

namespace ui {

void keepWholeCharacters(QLineEdit& edit) {
    QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit] {
        const QString t = edit.text();
        const int at = edit.cursorPosition();
        if (edit.maxLength() <= 0 || t.size() < edit.maxLength() || at <= 0 ||
            !t[at - 1].isHighSurrogate() || (at < t.size() && t[at].isLowSurrogate()))
            return;
        // setText emits no textEdited, so this does not recurse, but it moves the cursor to the
        // end.
        edit.setText(QString(t).remove(at - 1, 1));
        edit.setCursorPosition(at - 1);
    });
}

} // namespace ui
