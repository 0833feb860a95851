/*
 * A line edit for numbers whose text is the only store of the value: Value() parses it and
 * setValue() formats it. Each key press becomes one character, passes filter(), which may refuse
 * it, rewrite it or do the edit itself, and only then reaches type(). With the focus the plain
 * text is edited; without it, paintEvent draws a formatted copy that may have thousands
 * separators. Leaving with a value out of range brings the focus back.
 */
#include "platform/ui/NumEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

constexpr QChar kBackspace(0x08);
constexpr QChar kCopy(0x03);
constexpr QChar kPaste(0x16);
constexpr QChar kCut(0x18);

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isEditingControl(QChar c) {
    return c == kBackspace || c == kCopy || c == kPaste || c == kCut;
}

Qt::Alignment qtAlignment(TNumEdit::TAlignment a) {
    switch (a) {
    case TNumEdit::TAlignment::LeftJustify:
        return Qt::AlignLeft;
    case TNumEdit::TAlignment::Center:
        return Qt::AlignHCenter;
    case TNumEdit::TAlignment::RightJustify:
        break;
    }
    return Qt::AlignRight;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(qtAlignment(alignment_) | Qt::AlignVCenter);
    setValue(0);
}

QChar TNumEdit::decimalSeparator() {
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QLatin1Char('.') : s.front();
}

QChar TNumEdit::thousandsSeparator() {
    const QString s = QLocale().groupSeparator();
    return s.isEmpty() ? QLatin1Char(',') : s.front();
}

// Reads digits and the first decimal separator and skips the rest, so grouped text works: with a
// decimal comma, "-1.234,50" collects "01234.50" and gives -1234.5. The leading zero makes empty
// text 0 and ",5" 0.5.
double TNumEdit::parseNumber(const QString& text) {
    const QChar separator = decimalSeparator();
    QString digits = QStringLiteral("0");
    bool separatorTaken = false;
    for (QChar c : text) {
        if (isAsciiDigit(c)) {
            digits += c;
        } else if (c == separator && !separatorTaken) {
            digits += QLatin1Char('.');
            separatorTaken = true;
        }
    }
    double value = digits.toDouble();
    // A lone minus, as when the user has just begun a negative number, stays plain zero.
    if (digits != QLatin1String("0") && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

QString TNumEdit::formatFixed(double value, int decimals, bool thousands) {
    QString text = QString::number(value, 'f', decimals);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0)
        text[point] = decimalSeparator();
    if (!thousands)
        return text;
    const int sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int integerEnd = point >= 0 ? point : int(text.size());
    // Working from the right keeps the positions still to come valid: "1234567.50" gets separators
    // at 4 and then 1, giving "1,234,567.50" with a comma. Stopping at the sign keeps "-123" from
    // becoming "-,123".
    for (int at = integerEnd - 3; at > sign; at -= 3)
        text.insert(at, thousandsSeparator());
    return text;
}

double TNumEdit::Value() const {
    return parseNumber(text());
}

void TNumEdit::setValue(double value) {
    setText(formatFixed(value, decimals_, false));
    // setText drops the selection; selecting again lets the next key replace the whole value.
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals) {
    decimals_ = qBound(0, decimals, 255);
    // Reformatting rounds the stored value for good: 1.26 at one decimal becomes 1.3, and going
    // back to two gives 1.30.
    setValue(Value());
}

void TNumEdit::setAlignment(TAlignment alignment) {
    alignment_ = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment) | Qt::AlignVCenter);
    update();
}

void TNumEdit::setShowSeparator(bool on) {
    showSeparator_ = on;
    update();
}

bool TNumEdit::inRange() const {
    // Both limits at zero mean no limit; otherwise both ends belong to the range.
    if (minValue_ == 0 && maxValue_ == 0)
        return true;
    const double v = Value();
    return minValue_ <= v && v <= maxValue_;
}

QString TNumEdit::shownText() const {
    return hasFocus() ? text() : formatFixed(Value(), decimals_, showSeparator_);
}

void TNumEdit::beep() {
    QApplication::beep();
    emit beeped();
}

// ---- typing ---------------------------------------------------------------------------------

QChar TNumEdit::typedCharacter(const QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace)
        return kBackspace;
    if (e->matches(QKeySequence::Copy))
        return kCopy;
    if (e->matches(QKeySequence::Paste))
        return kPaste;
    if (e->matches(QKeySequence::Cut))
        return kCut;
    // Shift and the keypad flag do not change which character is meant, so keypad digits count as
    // ordinary ones.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Ctrl+A gives 1 and Ctrl+Z gives 26, so Ctrl+H gives 8 and acts as backspace.
    if (mods == Qt::ControlModifier && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return QChar(e->key() - Qt::Key_A + 1); // the control character the key types
    if (mods != Qt::NoModifier)
        return {};
    const QString text = e->text();
    // Arrows, Home, Delete and the like give a null character, which keyPressEvent passes to
    // QLineEdit unfiltered.
    if (text.isEmpty() || !text.front().isPrint())
        return {};
    return text.front();
}

bool TNumEdit::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // Control keys the filter would refuse (Ctrl+Z, Ctrl+P ...) are left to the window's
        // shortcuts.
        const QChar c = typedCharacter(static_cast<QKeyEvent*>(e));
        if (!c.isNull() && c.unicode() < 0x20 && !isEditingControl(c)) {
            e->ignore();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
    QChar key = typedCharacter(e);
    if (key.isNull()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Accepted even when the filter refuses the key, so it does not travel on to the parent
    // widget.
    e->accept();
    if (filter(key))
        type(key);
}

// Returns true when the caller should still type the key; false means it was refused with a beep
// or its effect was already carried out here.
bool TNumEdit::filter(QChar& key) {
    const QChar separator = decimalSeparator();
    // Either mark stands for the locale's decimal separator, whichever one the keyboard or keypad
    // sends.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;

    const bool control = isEditingControl(key);
    if (!isAsciiDigit(key) && key != separator && key != QLatin1Char('-') && !control) {
        beep();
        return false;
    }
    const QString current = text();
    // The caret is where the selection starts, when there is one.
    const int selectionLength = int(selectedText().size());
    const int caret = selectionLength > 0 ? selectionStart() : cursorPosition();
    // Nothing goes before the sign.
    if (Value() < 0 && caret == 0 && selectionLength == 0 && key != QLatin1Char('-')) {
        beep();
        return false;
    }
    if (key == separator && decimals_ == 0) {
        beep();
        return false;
    }
    // Also true for empty text, where a minus or separator is typed as the start of a new number.
    const bool allSelected = selectionLength == current.size();

    // A minus flips the sign wherever the caret stands; with everything selected it replaces the
    // text instead.
    if (key == QLatin1Char('-') && !allSelected) {
        toggleSign();
        return false;
    }

    if (key == separator) {
        const int existing = int(current.indexOf(separator));
        if (existing >= 0 && !allSelected) {
            // A second separator only moves the caret past the first.
            setCursorPosition(existing + 1);
            return false;
        }
        // Typing the separator in the middle keeps only as many digits after it as fit.
        if (!allSelected && current.size() - caret > decimals_) {
            // With two decimals and the caret after the 1 in "12345", this leaves "123", and the
            // separator then makes "1,23". The caret is put back because setText moves it to the
            // end.
            setText(current.left(caret + decimals_));
            setCursorPosition(caret);
        }
        return true;
    }

    // With the decimals complete, a digit typed among them pushes the last one out; at the end
    // only backspace is left.
    const int point = int(current.indexOf(separator));
    const bool decimalsComplete = point >= 0 && current.size() - point - 1 >= decimals_;
    if (decimalsComplete && caret > point && selectionLength == 0) {
        if (caret < current.size()) {
            if (!control) {
                // With two decimals, typing 7 after the separator in "1,25" first leaves "1,2" and
                // then gives "1,72".
                setText(current.left(current.size() - 1));
                setCursorPosition(caret);
            }
        } else if (key != kBackspace) {
            beep();
            return false;
        }
    }
    return true;
}

// Zero takes no sign. The caret shifts with the added or removed minus so that it stays beside the
// same digit.
void TNumEdit::toggleSign() {
    const double v = Value();
    const int caret = cursorPosition();
    if (v > 0) {
        setText(QLatin1Char('-') + text());
        setCursorPosition(caret + 1);
    } else if (v < 0) {
        setText(text().mid(1));
        setCursorPosition(qMax(0, caret - 1));
    }
}

void TNumEdit::type(QChar key) {
    if (key == kBackspace)
        backspace();
    else if (key == kCopy)
        copy();
    else if (key == kPaste)
        paste();
    else if (key == kCut)
        cut();
    else
        insert(QString(key));
}

// ---- focus and drawing ------------------------------------------------------------------------

void TNumEdit::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    setText(formatFixed(Value(), decimals_, false));
    selectAll();
    // The mouse press arrives after this event and would place the caret, undoing the selection;
    // the flag lets mousePressEvent select again.
    selectOnMouse_ = e->reason() == Qt::MouseFocusReason;
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
    QLineEdit::mousePressEvent(e);
    // The click that brought the focus selects everything instead of placing the caret.
    if (selectOnMouse_) {
        selectOnMouse_ = false;
        selectAll();
    }
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    selectOnMouse_ = false;
    // Only a move to another control counts; switching windows or opening a menu does not.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason ||
        inRange()) {
        // Without the focus the text is drawn differently, so the control needs repainting.
        update();
        return;
    }
    // A handler replaces the beep, but the focus comes back in both cases.
    if (OnOutOfRange)
        OnOutOfRange(this);
    else
        beep();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* e) {
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    // The frame is drawn by the style and the text by hand, so grouping shows without entering the
    // editable text.
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 0, -1, 0);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.setFont(font());
    p.drawText(r, int(qtAlignment(alignment_) | Qt::AlignVCenter), shownText());
}
