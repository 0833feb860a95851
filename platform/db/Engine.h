#pragma once

#include <QString>

namespace db {

// The engines a session can run on. Statements are written in the host's own dialect;
// Oracle receives them untouched, the other two get them translated.
enum class Engine { Oracle, PostgreSQL, SQLite };

inline QString engineName(Engine e) {
    switch (e) {
    case Engine::Oracle:
        return QStringLiteral("oracle");
    case Engine::PostgreSQL:
        return QStringLiteral("postgresql");
    case Engine::SQLite:
        return QStringLiteral("sqlite");
    }
    return {};
}

} // namespace db
