/*
 * Decides what an Enter press does in a window. applyEnterRule classifies the focused control,
 * picks that kind's action from the rule and carries it out; its result tells the caller whether
 * the key is used up.
 */
#include "framework/KeyRules.h"

#include "platform/ui/DataGrid.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace fw {

// Focus may sit on a child of the grid, such as a cell editor, so the search climbs the parents
// and stops at the window.
ui::DBGrid* gridOf(QWidget* focused) {
    for (QWidget* w = focused; w; w = w->parentWidget()) {
        if (auto* grid = qobject_cast<ui::DBGrid*>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool isLibraryGrid(const ui::DBGrid* grid) {
    for (const QWidget* w = grid ? grid->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const ui::GridPanel*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

bool isDataGrid(const QObject* object) {
    // Comparing meta-objects accepts DBGrid itself but no subclass, unlike the qobject_cast in
    // gridOf.
    return object && object->metaObject() == &ui::DBGrid::staticMetaObject &&
           !isLibraryGrid(static_cast<const ui::DBGrid*>(object));
}

ControlKind kindOf(QWidget* focused) {
    // The grid test comes first, so a text editor inside a grid counts as the grid, not as a memo.
    if (ui::DBGrid* grid = gridOf(focused))
        return isLibraryGrid(grid) ? ControlKind::LibraryGrid : ControlKind::DataGrid;
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused))
        return ControlKind::Memo;
    return ControlKind::Other;
}

void advanceGridColumn(ui::DBGrid* grid) {
    QAbstractItemModel* model = grid->model();
    if (!model || model->columnCount() == 0)
        return;
    QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // The column wraps within the same row: with 5 columns, 3 goes to 4 and 4 back to 0. Without a
    // current cell it starts at row 0, column 0, and an empty model is left alone below.
    const int column = current.isValid() ? (current.column() + 1) % model->columnCount() : 0;
    if (row < model->rowCount())
        grid->setCurrentIndex(model->index(row, column));
}

bool isEnterKey(const QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Shift is not blocked, so Shift+Enter counts as Enter, while Alt+Return stays free for
    // kDetailGrid2's modificaShortcut.
    const auto blocked = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return enter && !(e->modifiers() & blocked);
}

namespace {

EnterAction actionFor(const EnterRule& rule, ControlKind kind) {
    switch (kind) {
    case ControlKind::DataGrid:
        return rule.dataGrid;
    case ControlKind::Memo:
        return rule.memo;
    case ControlKind::LibraryGrid:
        return rule.libraryGrid;
    case ControlKind::Other:
        break;
    }
    return rule.other;
}

// Tab order from the window's current focus; QWidget::focusNextChild is protected, so go
// through the same search it uses.
void moveToNextControl(QWidget* window) {
    QWidget* from = window->focusWidget() ? window->focusWidget() : window;
    QWidget* w = from->nextInFocusChain();
    // The focus chain is a ring, so coming back to `from` means no other control qualifies and the
    // focus stays put.
    while (w && w != from) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window) && w->focusProxy() == nullptr)
            break;
        w = w->nextInFocusChain();
    }
    if (w && w != from)
        w->setFocus(Qt::TabFocusReason);
}

} // namespace

bool applyEnterRule(QWidget* window, const EnterRule& rule, QWidget* focused) {
    switch (actionFor(rule, kindOf(focused))) {
    case EnterAction::MoveOn:
        moveToNextControl(window);
        return true;
    case EnterAction::NextColumn:
        // The column moves, yet false is returned, so the grid still receives the key. Outside a
        // grid nothing moves.
        if (ui::DBGrid* grid = gridOf(focused))
            advanceGridColumn(grid);
        return false;
    case EnterAction::PassOn:
        return false;
    }
    return false;
}

} // namespace fw
