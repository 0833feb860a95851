#pragma once

#include "platform/db/dialect/DialectRules.h"

namespace db::sqlite {

// The host dialect as SQLite takes it: no schemas (SCHEMA.TABLE is the table schema__table,
// known in a statement by its short name), '?' placeholders without types, and the host's
// functions it lacks registered on each session (SqliteBuiltins).
class Rules : public DialectRules {
public:
    QString placeholder(int) const override { return QStringLiteral("?"); }
    bool dollarInBareNames() const override { return false; }
    bool lowersQuotedUpperNames() const override { return false; }
    QString hostObject(const QString& schema, const QString& object) const override;
    QString tableFunction(const QString& object) const override;
    bool aliasesHostTables() const override { return true; }
    bool dmlTargetAliasNeedsAs() const override { return true; }
    bool derivedTablesNeedAlias() const override { return false; }
    // A plain JOIN: CROSS JOIN would also fix the order in which SQLite reads the tables.
    QString joinWithoutCondition() const override { return QStringLiteral(" JOIN"); }
    bool supportsForUpdate() const override { return false; }
    bool supportsNamedArguments() const override { return false; }
    QString nullSafeEquals() const override { return QStringLiteral(" IS "); }
    QString concatOpen() const override { return QStringLiteral("ora_concat("); }
    QString concatClose() const override { return QStringLiteral(")"); }
    QString sysdate() const override { return QStringLiteral("ora_sysdate()"); }
    QString sessionUser(const HostProfile& host) const override;
    FunctionTable functions() const override;
};

} // namespace db::sqlite
