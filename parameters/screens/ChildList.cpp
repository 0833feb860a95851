/*
 * Wires the controls around the editor's child lists and reloads a list after a direct write.
 * Removal and enabling both depend on whether the list has a current row, and both hold guarded
 * pointers because controls and lists can be destroyed at different times.
 */
#include "parameters/screens/ChildList.h"

#include "parameters/ParametrosRecord.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>

namespace parametros::editor {

namespace {

// Buttons and menu actions report a click through different signals; an object of another type is
// left unwired.
void onActivated(QObject* control, std::function<void()> slot) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        ui::connectGuarded(button, &QAbstractButton::clicked, button, std::move(slot));
    else if (auto* item = qobject_cast<QAction*>(control))
        ui::connectGuarded(item, &QAction::triggered, item, std::move(slot));
}

} // namespace

void onRemove(QObject* control, db::Query& list, std::function<void(db::Query&)> remove) {
    QPointer<db::Query> target = &list;
    onActivated(control, [target, remove = std::move(remove)] {
        if (target)
            withCurrentRow(*target, remove);
    });
}

// The state is set through the "enabled" property, which widgets and actions share, so one loop
// serves both.
void enableWhileRows(db::Query& list, const QList<QObject*>& controls) {
    QList<QPointer<QObject>> targets;
    for (QObject* c : controls)
        targets.append(c);
    auto follow = [&list, targets] {
        const bool rows = hasCurrentRow(list);
        for (const QPointer<QObject>& c : targets)
            if (c)
                c->setProperty("enabled", rows);
    };
    for (auto signal : {&db::Query::opened, &db::Query::closed, &db::Query::scrolled,
                        &db::Query::stateChanged, &db::Query::rowsReset})
        QObject::connect(&list, signal, &list, follow);
    // The signals report later changes only; this call sets the state for the list as it is now.
    follow();
}

void writeThenReadAgain(TF_ParametrosCompraGadoDetalhe& e, const QString& listName,
                        const std::function<void()>& write) {
    try {
        e.query(listName)->database().allOrNothing([&] {
            write();
            e.reabreQuery(listName);
        });
    } catch (...) {
        // The transaction has ended by now, so this read shows the table without the failed write.
        try {
            e.reabreQuery(listName);
        } catch (...) {
            // The failure of the write is the one worth reporting.
        }
        // Rethrows the first failure, even when the second read failed too.
        throw;
    }
}

} // namespace parametros::editor
