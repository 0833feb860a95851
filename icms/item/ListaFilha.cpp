/*
 * Builds a read-only grid with a column of buttons beside it, and routes menu entries, shortcuts
 * and double clicks through those buttons.
 */
#include "icms/item/ListaFilha.h"

#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace icms::item {

ListaFilha::ListaFilha(QWidget* parent, const char* gridName, const char* menuName)
    : QObject(parent) {
    // This installs the layout on the parent, which must not have one already.
    auto* body = new QHBoxLayout(parent);
    body->setContentsMargins(4, 4, 4, 4);
    grid_ = new ui::DBGrid(parent);
    grid_->setObjectName(QString::fromLatin1(gridName));
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(grid_, 1);
    side_ = new QWidget(parent);
    auto* column = new QVBoxLayout(side_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    body->addWidget(side_);
    menu_ = new QMenu(grid_);
    menu_->setObjectName(QString::fromLatin1(menuName));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, menu_,
            [this](const QPoint& at) { menu_->popup(grid_->mapToGlobal(at)); });
}

QPushButton* ListaFilha::addButton(const char* name, const char* caption, const char* menuCaption,
                                   const QKeySequence& shortcut) {
    auto* button = new QPushButton(QString::fromUtf8(caption), side_);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(90);
    auto* column = static_cast<QVBoxLayout*>(side_->layout());
    // The last layout item is the stretch, so inserting before it keeps buttons at the top in call
    // order: with two buttons the count is 3 and the third goes to index 2.
    column->insertWidget(column->count() - 1, button);
    auto* entry = new QAction(QString::fromUtf8(menuCaption), menu_);
    entry->setObjectName(QString::fromLatin1(name) + QStringLiteral("_menu"));
    entry->setShortcut(shortcut);
    entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    menu_->addAction(entry);
    // The shortcut works only while focus is in a widget holding the action or in its children, so
    // the grid needs it as well as the menu.
    grid_->addAction(entry);
    connect(entry, &QAction::triggered, button, [button] {
        if (button->isEnabled())
            button->click();
    });
    return button;
}

void ListaFilha::doubleClickPresses(QPushButton* button) {
    // Passing the button as context ends the connection when it is destroyed, so the captured
    // pointer is not used afterwards.
    connect(grid_, &QAbstractItemView::doubleClicked, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

} // namespace icms::item
