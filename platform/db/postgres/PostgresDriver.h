#pragma once

#include "platform/db/EngineDriver.h"

namespace db::postgres {

// PostgreSQL: a database is a "postgresql://user:password@host:port/dbname" URL.
class Driver : public EngineDriver {
public:
    Engine id() const override { return Engine::PostgreSQL; }
    bool accepts(const QString& url) const override;
    std::unique_ptr<Session> open(const QString& url, const QString& description) const override;
    const DialectRules& rules() const override;
};

} // namespace db::postgres
