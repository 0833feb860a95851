#pragma once

#include "platform/db/Engine.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// One statement ready for an engine. Named parameters of the host text (:name, :1, :OLD_X)
// become positional placeholders ("?"); paramNames lists, for each placeholder in order, the
// parameter it stands for (the same name may appear several times).
struct EngineStatement {
    QString text;
    QStringList paramNames;
};

// A host statement translated for one engine. An anonymous block "BEGIN ... END;" becomes
// several statements, run in order; everything else becomes exactly one.
struct Translation {
    std::vector<EngineStatement> statements;
};

// Translates a statement written in the host dialect for the given engine. Throws
// TranslationError naming the construct it cannot translate. Never alters string literals,
// quoted identifiers or comments. For Engine::Oracle the text passes through (only the
// parameter markers are turned into placeholders).
Translation translate(const QString& hostSql, Engine engine);

// The same, cached per (engine, statement text). Thread-compatible (UI thread only).
const Translation& translateCached(const QString& hostSql, Engine engine);

} // namespace db

struct sqlite3;
namespace db {
// Registers on an SQLite connection the built-in functions of the host dialect that SQLite
// lacks (NVL, DECODE helpers, TO_CHAR, TO_DATE, TRUNC, RPAD, LPAD, SYSDATE, USER, ...), as the
// translator emits them.
void registerSqliteBuiltins(sqlite3* handle);
} // namespace db
