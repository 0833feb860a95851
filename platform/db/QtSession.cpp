/*
 * Opens a named Qt database connection, finds it again by that name to reach the engine's handle,
 * and closes and unregisters it at the end. The random name keeps sessions apart in Qt's registry.
 */
#include "platform/db/QtSession.h"

#include "platform/db/Errors.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

namespace db {

QtSession::QtSession(const QString& driver, const std::function<void(QSqlDatabase&)>& configure,
                     const QString& description)
    : name_(QStringLiteral("db-session-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase qdb = QSqlDatabase::addDatabase(driver, name_);
    configure(qdb);
    qdb.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!qdb.open()) {
        const QString engineMsg = qdb.lastError().text();
        // Qt requires that no QSqlDatabase copy is left when a connection is removed, so the local
        // one is emptied first.
        qdb = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw DatabaseError(
            QStringLiteral("Cannot open database %1: %2").arg(description, engineMsg), engineMsg);
    }
}

QtSession::~QtSession() {
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

void* QtSession::handle(const char* typeName) const {
    const QVariant v = QSqlDatabase::database(name_, false).driver()->handle();
    // The variant stores the pointer itself, so data() is the address of that pointer.
    if (v.isValid() && qstrcmp(v.typeName(), typeName) == 0)
        return *static_cast<void* const*>(v.data());
    return nullptr;
}

} // namespace db
