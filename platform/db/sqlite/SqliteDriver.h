#pragma once

#include "platform/db/EngineDriver.h"

struct sqlite3;

namespace db {
class Connection;
}

namespace db::sqlite {

// SQLite: a database is a file path (or "sqlite:PATH"); any URL no other engine takes.
class Driver : public EngineDriver {
public:
    Engine id() const override { return Engine::SQLite; }
    bool accepts(const QString& url) const override;
    std::unique_ptr<Session> open(const QString& url, const QString& description) const override;
    const DialectRules& rules() const override;
};

// The SQLite handle of a connection on SQLite (nullptr on other engines), to register functions
// on it. Statements still go through the connection.
sqlite3* handle(const Connection& connection);

} // namespace db::sqlite
