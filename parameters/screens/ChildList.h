#pragma once

#include <QList>
#include <functional>

class QObject;

namespace db {
class Query;
}

// What the add/remove controls of the editor's child lists (natures of operation, TFSA,
// Fundesa, Fundeinfra, tare, users, summary tags...) have in common. The queries themselves come
// from parametros::createChildQuery, which gives a new row its key and writes each change at
// once; the controls are wired here.
namespace parametros::editor {

// Makes a button or menu item remove from a list: a click runs `remove` on the list's current
// row inside the action guard. With no current row (an empty or closed list) the click does
// nothing at all: no question, no message, no call into the data layer.
void onRemove(QObject* control, db::Query& list, std::function<void(db::Query&)> remove);

// Keeps the controls (buttons or menu items) enabled exactly while the list is open and has a
// row, checked again whenever the list opens, closes, moves, changes state or loses rows.
void enableWhileRows(db::Query& list, const QList<QObject*>& controls);

} // namespace parametros::editor
