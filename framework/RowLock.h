#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Query;
}

namespace fw {

// How a record editor reaches the stored row of the one it alters, so that two workstations
// altering one record cannot silently undo each other's work: inside the save's transaction the
// stored row is locked and read again, and the save goes on only when it still holds what the
// editor read. (A database file has one writer at a time, so there its transactions already
// follow one another; the comparison is what catches the change.)
struct RowLock {
    // A query of the stored row that locks it (SELECT ... FOR UPDATE) and reads each column to
    // compare under the name and in the form the edited query reads it. Its parameters come from
    // the edited row: :OLD_X is the value X had when it was read.
    QStringList sql;
    bool isSet() const { return !sql.isEmpty(); }
};

// What the user reads when another user changed, or deleted, the record in the meantime.
QString changedByAnotherUserMessage();
QString deletedByAnotherUserMessage();

// Locks the stored row of the edited query's current row (being altered) and compares it with
// the values read. When they differ, or the row is gone, says so and throws Abort.
void lockAndCompare(db::Query& edited, const RowLock& lock);
// Inside the save's transaction, once the row is written: notes the form in which the engine
// stored what was written, so that the next save of the same row, before anything read it
// again, takes it for this save's work and not another user's.
void rememberWritten(db::Query& edited, const RowLock& lock);

} // namespace fw
