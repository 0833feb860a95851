/*
 * Limits what a database session can leave behind, by an engine setting or by a transaction undone
 * in a destructor.
 */
#include "host/app/ReadOnlySession.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

void refuseWrites(db::Connection& conn) {
    conn.execNative(conn.engine() == db::Engine::SQLite
                        ? QStringLiteral("PRAGMA query_only = ON")
                        : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
}

RolledBackTransaction::RolledBackTransaction(db::Database& database) : database_(database) {
    database_.startTransaction();
}

RolledBackTransaction::~RolledBackTransaction() {
    // The transaction may already have been ended inside the scope.
    if (database_.inTransaction())
        database_.rollback();
}
