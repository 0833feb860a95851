#pragma once

#include "platform/db/Engine.h"

#include <QStringList>

// Engine DDL generated from the catalogue (Schema.h).
namespace hostdb {

// Schemas, the one-row table dual, sequences and tables: what a fresh database needs first.
QStringList tableStatements(db::Engine engine);
// Secondary indexes ("CREATE INDEX IF NOT EXISTS").
QStringList indexStatements(db::Engine engine);
// Views, dropped and created again (they may change between versions).
QStringList viewStatements(db::Engine engine);

// The SQLite session table, a temporary table of each connection ("CREATE TABLE IF NOT EXISTS").
QString sqliteSessionTable();

// The SQLite table that keeps the sequences' last values (nextval reads and bumps it).
inline constexpr const char* kSqliteSequenceTable = "host_sequence";

// Engine type of a column, from its kind.
QString columnType(db::Engine engine, int kind, int size, int scale);

} // namespace hostdb
