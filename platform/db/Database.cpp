#include "platform/db/Database.h"

#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"

namespace db {

namespace {
QList<Database*>& registry() {
    static QList<Database*> list;
    return list;
}
} // namespace

Database::Database(QObject* parent, const QString& objectName) : QObject(parent) {
    setObjectName(objectName);
    registry().append(this);
}

Database::~Database() {
    registry().removeAll(this);
    closeDataSets();
}

Database* Database::find(const QString& databaseName) {
    // The most recently created component of a name wins (a module reloaded in one process).
    const auto& list = registry();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->databaseName_.compare(databaseName, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

void Database::setParams(const QStringList& lines) {
    if (connected())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an open database (%1)")
                                .arg(databaseName_));
    params_ = lines;
}

QString Database::paramValue(const QString& name) const {
    for (const QString& line : params_) {
        const int eq = int(line.indexOf('='));
        if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

void Database::adopt(Connection* session) {
    if (session_ == session)
        return;
    detach();
    session_ = session;
}

void Database::detach() {
    closeDataSets();
    session_ = nullptr;
    ownSession_.reset();
}

void Database::login() {
    if (connected())
        return;
    if (!loginHandler_)
        throw DatabaseError(QStringLiteral("Database '%1' has no session and no login settings")
                                .arg(databaseName_));
    std::unique_ptr<Connection> own = loginHandler_(params_);
    session_ = own.get();
    ownSession_ = std::move(own);
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            session_ = nullptr;
            ownSession_.reset();
            throw;
        }
    }
}

Connection& Database::connection() {
    if (!session_)
        login();
    return *session_;
}

void Database::startTransaction() {
    connection().begin();
}
void Database::commit() {
    connection().commit();
}
void Database::rollback() {
    connection().rollback();
}
bool Database::inTransaction() const {
    return session_ && session_->inTransaction();
}

void Database::allOrNothing(const std::function<void()>& work) {
    if (inTransaction()) {
        work();
        return;
    }
    startTransaction();
    try {
        work();
        commit();
    } catch (...) {
        if (inTransaction()) {
            try {
                rollback();
            } catch (...) {
                // The engine may have ended the transaction itself; work's failure is the one
                // worth reporting.
            }
        }
        throw;
    }
}

bool Database::sessionLost() const {
    return session_ && session_->lost();
}

void Database::registerDataSet(Query* q) {
    // A data set that is freed is never unregistered: its entry is dropped here, so that the
    // list holds the live data sets only and does not grow with every query a run opens.
    dataSets_.removeIf([](const QPointer<Query>& p) { return p.isNull(); });
    if (!dataSets_.contains(q))
        dataSets_.append(q);
}

void Database::unregisterDataSet(Query* q) {
    dataSets_.removeAll(q);
}

void Database::closeDataSets() {
    const auto sets = dataSets_;
    dataSets_.clear();
    for (const auto& q : sets)
        if (q)
            q->close();
}

} // namespace db
