/*
 * Counts and records each statement its connection is about to send, and throws in place of the
 * one whose number was chosen. The constructor hooks the object into the connection and the
 * destructor unhooks it.
 */
#include "platform/db/FaultInjection.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"

namespace db {

FaultInjection::FaultInjection(Connection& connection, quint64 failAt)
    : connection_(connection), failAt_(failAt) {
    if (connection_.fault_)
        throw DatabaseError(QStringLiteral("A fault injection is already attached"));
    connection_.fault_ = this;
}

FaultInjection::~FaultInjection() {
    connection_.fault_ = nullptr;
}

void FaultInjection::reset(quint64 failAt) {
    failAt_ = failAt;
    count_ = 0;
    fired_ = false;
    texts_.clear();
}

QString FaultInjection::message(quint64 statement) {
    return QStringLiteral("Injected fault at statement %1").arg(statement);
}

void FaultInjection::beforeStatement(const QString& engineSql) {
    ++count_;
    texts_.append(engineSql);
    // The count is at least 1 here, so failAt 0 matches no statement.
    if (count_ == failAt_ && !fired_) {
        fired_ = true;
        throw DatabaseError(message(count_));
    }
}

} // namespace db
