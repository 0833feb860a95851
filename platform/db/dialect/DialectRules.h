#pragma once

#include "platform/db/dialect/Functions.h"

#include <QString>

namespace db {

struct HostProfile;

// How one engine spells what the host dialect writes. The translator walks the statement the
// same way for every engine and asks these rules whenever the spelling differs.
class DialectRules {
public:
    virtual ~DialectRules() = default;

    // The host's own engine takes statements as written: only the parameter markers become
    // placeholders, and nothing else is looked at.
    virtual bool passesThrough() const { return false; }

    // ---- parameters
    // The placeholder of the n-th parameter (from 1) of a statement.
    virtual QString placeholder(int n) const = 0;
    // The same where the surrounding expression gives the parameter a type ("numeric", "text").
    // Engines that fix parameter types when a statement is prepared write the type down.
    virtual QString typedPlaceholder(int n, const char* type) const {
        Q_UNUSED(type);
        return placeholder(n);
    }
    // A statement of the engine's own dialect written with '?' markers, in the engine's
    // placeholders (for the host's native scripts).
    virtual QString nativePlaceholders(const QString& sql) const { return sql; }

    // ---- names
    // Whether '$' may stand in a name written bare ('#' never may).
    virtual bool dollarInBareNames() const = 0;
    // Whether a quoted name in the host's upper-case form ("CODIGO") is written in lower case,
    // because the engine folds unquoted names to lower case.
    virtual bool lowersQuotedUpperNames() const = 0;
    // A host object: its schema and its name (package members joined with "__"), in lower case.
    virtual QString hostObject(const QString& schema, const QString& object) const = 0;
    // A host table function (its name from hostObject) where a query reads its rows:
    // "FROM TABLE(SCHEMA.PACKAGE.FUNCTION)" in the host dialect.
    virtual QString tableFunction(const QString& object) const = 0;
    // Whether host tables are known by their short name inside a statement (an engine without
    // schemas: a reference to SCHEMA.TABLE gets TABLE as its alias).
    virtual bool aliasesHostTables() const = 0;
    // Whether the alias of the table an UPDATE or DELETE changes must follow AS.
    virtual bool dmlTargetAliasNeedsAs() const = 0;
    // Whether every subquery in FROM needs an alias.
    virtual bool derivedTablesNeedAlias() const = 0;
    // How a table joins the previous ones without a condition (a FROM list turned into joins).
    virtual QString joinWithoutCondition() const = 0;

    // ---- statements and operators
    // Whether SELECT ... FOR UPDATE locks rows; when not, the clause is left out.
    virtual bool supportsForUpdate() const = 0;
    // Whether "name => value" arguments are understood.
    virtual bool supportsNamedArguments() const = 0;
    // What follows the pattern of a LIKE written without ESCAPE, so that no character of the
    // pattern escapes another: in the host dialect a backslash is an ordinary character.
    // Empty for engines whose LIKE has no escape character by default.
    virtual QString likeWithoutEscape() const { return {}; }
    // "a IS NOT DISTINCT FROM b": equal, NULL equal to NULL.
    virtual QString nullSafeEquals() const = 0;
    // Concatenation that skips NULLs and writes numbers as text: opening and closing text
    // around the comma-separated operands.
    virtual QString concatOpen() const = 0;
    virtual QString concatClose() const = 0;

    // ---- built-ins
    virtual QString sysdate() const = 0;
    // USER; throws TranslationError when the engine has no way to name the session's user.
    virtual QString sessionUser(const HostProfile& host) const = 0;
    // The engine's own rewrites of host functions, looked up before the common ones.
    virtual FunctionTable functions() const = 0;

    // A name written bare when the engine takes it so, quoted otherwise.
    QString bareOrQuoted(const QString& name) const;
};

QString doubleQuoted(const QString& name);
QString singleQuoted(const QString& text);

} // namespace db
