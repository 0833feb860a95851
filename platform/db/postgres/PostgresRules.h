#pragma once

#include "platform/db/dialect/DialectRules.h"

namespace db::postgres {

// The host dialect as PostgreSQL (with orafce) takes it: schemas as the host has them,
// package members joined as SCHEMA.PACKAGE__MEMBER, numbered placeholders typed where the
// expression would leave their type open, and the host's functions written with its own.
class Rules : public DialectRules {
public:
    QString placeholder(int n) const override { return u'$' + QString::number(n); }
    QString typedPlaceholder(int n, const char* type) const override;
    QString nativePlaceholders(const QString& sql) const override;
    bool dollarInBareNames() const override { return true; }
    bool lowersQuotedUpperNames() const override { return true; }
    QString hostObject(const QString& schema, const QString& object) const override;
    QString tableFunction(const QString& object) const override;
    bool aliasesHostTables() const override { return false; }
    bool dmlTargetAliasNeedsAs() const override { return false; }
    bool derivedTablesNeedAlias() const override { return true; }
    QString joinWithoutCondition() const override { return QStringLiteral(" CROSS JOIN"); }
    bool supportsForUpdate() const override { return true; }
    bool supportsNamedArguments() const override { return true; }
    QString likeWithoutEscape() const override { return QStringLiteral(" ESCAPE ''"); }
    QString nullSafeEquals() const override { return QStringLiteral(" IS NOT DISTINCT FROM "); }
    QString concatOpen() const override { return QStringLiteral("NULLIF(concat("); }
    QString concatClose() const override { return QStringLiteral("), '')"); }
    QString sysdate() const override { return QStringLiteral("localtimestamp(0)"); }
    QString sessionUser(const HostProfile&) const override {
        return QStringLiteral("current_user");
    }
    FunctionTable functions() const override;
};

// "?" markers to "$1", "$2"... outside literals, quoted names and comments.
QString numberedPlaceholders(const QString& text);

} // namespace db::postgres
