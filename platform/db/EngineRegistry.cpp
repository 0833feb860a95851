// The registry of engines: the one place that knows which engines there are.

#include "platform/db/EngineDriver.h"
#include "platform/db/Errors.h"
#include "platform/db/dialect/DialectRules.h"
#include "platform/db/postgres/PostgresDriver.h"
#include "platform/db/sqlite/SqliteDriver.h"

namespace db {

namespace {

// The host's own engine: statements reach it as written, so its rules are its own spellings.
// No session can be opened on it here; it serves translation (and its tests) only.
class PassThroughRules : public DialectRules {
public:
    bool passesThrough() const override { return true; }
    QString placeholder(int) const override { return QStringLiteral("?"); }
    bool dollarInBareNames() const override { return true; }
    bool lowersQuotedUpperNames() const override { return false; }
    QString hostObject(const QString& schema, const QString& object) const override {
        return schema + u'.' + object.split(QLatin1String("__")).join(u'.');
    }
    QString tableFunction(const QString& object) const override {
        return QStringLiteral("TABLE(%1)").arg(object);
    }
    bool aliasesHostTables() const override { return false; }
    bool dmlTargetAliasNeedsAs() const override { return false; }
    bool derivedTablesNeedAlias() const override { return false; }
    QString joinWithoutCondition() const override { return QStringLiteral(" CROSS JOIN"); }
    bool supportsForUpdate() const override { return true; }
    bool supportsNamedArguments() const override { return true; }
    QString nullSafeEquals() const override { return QStringLiteral(" IS NOT DISTINCT FROM "); }
    QString concatOpen() const override { return QStringLiteral("("); }
    QString concatClose() const override { return QStringLiteral(")"); }
    QString sysdate() const override { return QStringLiteral("SYSDATE"); }
    QString sessionUser(const HostProfile&) const override { return QStringLiteral("USER"); }
    FunctionTable functions() const override { return {}; }
};

class PassThroughDriver : public EngineDriver {
public:
    Engine id() const override { return Engine::Oracle; }
    bool accepts(const QString&) const override { return false; }
    std::unique_ptr<Session> open(const QString&, const QString& description) const override {
        throw DatabaseError(
            QStringLiteral("Cannot open database %1: no driver for this engine").arg(description));
    }
    const DialectRules& rules() const override {
        static const PassThroughRules rules;
        return rules;
    }
};

const sqlite::Driver kSqlite;
const postgres::Driver kPostgres;
const PassThroughDriver kPassThrough;

// In the order URLs are matched: SQLite takes any URL the others do not.
const EngineDriver* const kDrivers[] = {&kPostgres, &kPassThrough, &kSqlite};

} // namespace

const EngineDriver& engineDriver(Engine engine) {
    for (const EngineDriver* d : kDrivers)
        if (d->id() == engine)
            return *d;
    throw DatabaseError(QStringLiteral("Unknown engine %1").arg(int(engine)));
}

const EngineDriver& engineDriverForUrl(const QString& url) {
    for (const EngineDriver* d : kDrivers)
        if (d->accepts(url))
            return *d;
    return kSqlite;
}

} // namespace db
