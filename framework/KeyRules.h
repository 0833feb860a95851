#pragma once

class QKeyEvent;
class QObject;
class QWidget;

namespace ui {
class DBGrid;
}

namespace fw {

// What the Enter key does in a window, by the kind of control that has the focus.
//  MoveOn:     the key is swallowed and the focus goes to the next control, as with Tab.
//  NextColumn: the grid moves its current cell one column right (after the last it returns to
//              the first); the grid still receives the key.
//  PassOn:     the key goes on to the control (a memo starts a new line).
enum class EnterAction { MoveOn, NextColumn, PassOn };

struct EnterRule {
    EnterAction dataGrid;
    EnterAction memo;
    EnterAction libraryGrid;
    EnterAction other;
};

// Kinds of focused control the rule tells apart. A grid inside a GridPanel (band headers and
// footer) is the grid library's; a grid on its own is a plain data grid.
enum class ControlKind { DataGrid, Memo, LibraryGrid, Other };

// The grid a focused widget belongs to (the grid itself or its cell editor), or nullptr.
ui::DBGrid* gridOf(QWidget* focused);
bool isLibraryGrid(const ui::DBGrid* grid);
// True for a plain data grid: exactly ui::DBGrid and not inside a GridPanel.
bool isDataGrid(const QObject* object);
ControlKind kindOf(QWidget* focused);

// Selects the next column of the grid's current row, wrapping from the last to the first.
void advanceGridColumn(ui::DBGrid* grid);

// True for Enter (either key) without Ctrl, Alt or Meta.
bool isEnterKey(const QKeyEvent* e);

// Applies the rule for an Enter pressed while `focused` has the focus in `window`. Returns
// true when the key is swallowed.
bool applyEnterRule(QWidget* window, const EnterRule& rule, QWidget* focused);

} // namespace fw
