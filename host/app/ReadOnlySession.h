#pragma once

namespace db {
class Connection;
class Database;
} // namespace db

// A session that can only read: the engine itself refuses every write on it from now on
// (SQLite's query_only, PostgreSQL's read-only transactions).
void refuseWrites(db::Connection& conn);

// One transaction on the database, rolled back however the scope ends.
class RolledBackTransaction {
public:
    explicit RolledBackTransaction(db::Database& database);
    ~RolledBackTransaction();
    RolledBackTransaction(const RolledBackTransaction&) = delete;
    RolledBackTransaction& operator=(const RolledBackTransaction&) = delete;

private:
    db::Database& database_;
};
