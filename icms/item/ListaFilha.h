#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QMenu;
class QPushButton;
class QWidget;

namespace ui {
class DBGrid;
}

namespace icms::item {

// A child list of the item editor: its grid, the buttons beside it and the grid's pop-up menu.
// A menu entry or a double click does what its button does, and nothing while that button is
// disabled.
class ListaFilha : public QObject {
    Q_OBJECT
public:
    ListaFilha(QWidget* parent, const char* gridName, const char* menuName);

    ui::DBGrid* grid() const { return grid_; }
    QWidget* side() const { return side_; }
    // A button on the side and, when a shortcut is given, its menu entry.
    QPushButton* addButton(const char* name, const char* caption, const char* menuCaption,
                           const QKeySequence& shortcut);
    // The double click presses this button.
    void doubleClickPresses(QPushButton* button);

private:
    ui::DBGrid* grid_;
    QWidget* side_;
    QMenu* menu_;
};

} // namespace icms::item
