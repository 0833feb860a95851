#pragma once

// Every row of every table of the host database (the session table left out), for a test that
// must show a sequence of user actions wrote nothing, or nothing but what it meant to.

#include "host/db/Schema.h"
#include "tests/support/FaultSweep.h"

namespace testdb {

inline QStringList hostTables(db::Engine engine) {
    QStringList names;
    for (const hostdb::Table& t : hostdb::catalog().tables) {
        const bool here = engine == db::Engine::SQLite ? t.onSqlite : t.onPostgres;
        if (here && !t.perSession)
            names << t.schema + QLatin1Char('.') + t.name;
    }
    return names;
}

inline QString dumpAll(db::Connection& c) {
    return dump(c, hostTables(c.engine()));
}

} // namespace testdb
