#pragma once

#include "platform/db/Connection.h"

#include <QString>

// Host rules that refuse a write, for tests of what a screen does when the database says no.
namespace testdb {

enum class Write { Insert, Update, Delete };

// From now on every `write` of schema.table fails with `message` (a trigger on either engine),
// on every connection to that database.
void refuseWrites(db::Connection& connection, const QString& schema, const QString& table,
                  Write write, const QString& message);

} // namespace testdb
