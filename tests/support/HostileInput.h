#pragma once

// Putting a text of the hostile table into a control as a user does (a paste: most of these
// texts cannot be typed key by key) and writing it readably into a test's failure output.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <string>

namespace hostile {

// The text with its control characters and surrogates written as \uXXXX, cut for the output.
inline std::string shown(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() == 0x7f)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (out.size() > 120)
        out = out.left(120) + QStringLiteral("... (%1 units)").arg(text.size());
    return out.toStdString();
}

// Gives the control the focus, selects all it holds and pastes `text` over it with Ctrl+V.
inline void pasteOver(QWidget* control, const QString& text) {
    QApplication::clipboard()->setText(text);
    control->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->selectAll();
    if (text.isEmpty())
        QTest::keyClick(control, Qt::Key_Delete);
    else
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
}

// What a text control holds.
inline QString textOf(const QWidget* control) {
    if (auto* line = qobject_cast<const QLineEdit*>(control))
        return line->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    return {};
}

// Makes the pages holding a control the current ones and the control usable (shown, enabled,
// writable), as the switches that enable it would, so that a test can type into it.
inline void reach(QWidget* control) {
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
        else if (!w->isVisibleTo(w->parentWidget()))
            w->setVisible(true);
        w->setEnabled(true);
    }
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setReadOnly(false);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setReadOnly(false);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        rich->setReadOnly(false);
}

} // namespace hostile
