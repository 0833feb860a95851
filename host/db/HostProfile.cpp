/*
 * Describes the host to the data-access layer: schema names in capitals, the role and session-user
 * functions, and a hook that registers the SQLite services. installHostProfile makes that
 * description the default for connections.
 */
#include "host/db/HostProfile.h"

#include "host/db/Schema.h"
#include "host/db/Services.h"
#include "platform/db/Connection.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace hostdb {

db::HostProfile hostProfile() {
    db::HostProfile p;
    for (const QString& schema : catalog().schemas)
        p.schemas.insert(schema.toUpper());
    p.roleFunction = {QStringLiteral("KORVA"), QStringLiteral("SET_ROLE")};
    p.sessionUserFunction = QStringLiteral("korva_user");
    p.sessionSetup = [](db::Connection& conn) {
        // PostgreSQL keeps the services in the database; SQLite needs them on each session.
        if (sqlite3* handle = db::sqlite::handle(conn))
            registerSqliteFunctions(handle, conn);
    };
    return p;
}

void installHostProfile() {
    // The flag has no lock, so the first call belongs on the start-up thread.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    db::setDefaultHostProfile(hostProfile());
}

} // namespace hostdb
