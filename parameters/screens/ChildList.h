#pragma once

#include <QList>
#include <functional>

class QObject;
class QString;
class TF_ParametrosCompraGadoDetalhe;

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

// For a list whose page writes its table directly and then shows it again: runs `write` and
// reads the list `listName` again in one transaction (unless one is open already), so that a
// failure of either leaves the table as it was, and the list, read again, shows it; the
// failure goes on to the caller.
void writeThenReadAgain(TF_ParametrosCompraGadoDetalhe& e, const QString& listName,
                        const std::function<void()>& write);

} // namespace parametros::editor
