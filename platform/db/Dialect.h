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
// several statements, run in order; everything else becomes exactly one, except a text made
// only of blanks and comments, which gives none (nothing to run). A COMMIT or ROLLBACK inside a
// block comes out as a statement whose text is exactly "COMMIT" or "ROLLBACK": the session
// should run it as its own commit or rollback, so that its transaction state stays right.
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

// Read with the translator's own tokenizer, so that literals, quoted names and comments are
// told apart the same way everywhere. A text the tokenizer refuses (an unterminated literal)
// has no parameters and is not empty: running it reports the fault.
// The named parameters of a host statement, in order of first appearance, each once
// (names compared without regard to case).
QStringList hostParameterNames(const QString& hostSql);
// The text is only blanks and comments: there is nothing to run.
bool holdsNoStatement(const QString& hostSql);

} // namespace db

struct sqlite3;
namespace db {
// Registers on an SQLite connection the built-in functions of the host dialect that SQLite
// lacks, as the translator emits them: korva_sysdate, to_char, to_date, trunc (dates and
// numbers), rpad, lpad, korva_substr, korva_instr, korva_concat, to_number and nvl. USER
// (korva_user) and nextval belong to the host database.
void registerSqliteBuiltins(sqlite3* handle);
} // namespace db
