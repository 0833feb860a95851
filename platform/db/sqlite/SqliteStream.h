#pragma once

#include "platform/db/EngineDriver.h"

#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::sqlite {

// A statement prepared on a SQLite session.
class Statement {
public:
    // Throws DatabaseError with the engine's message.
    Statement(sqlite3* handle, const QString& text);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Only blanks or comments: nothing to run.
    bool empty() const { return stmt_ == nullptr; }
    sqlite3_stmt* get() const { return stmt_; }
    // Binds values already in engine form, after resetting any previous run.
    void bind(const QVariantList& values);
    // One step: true when it stopped at a row.
    bool step();
    void finalize();
    [[noreturn]] void fail();

private:
    void refuseSecondStatement(const QByteArray& sql, const char* tail);

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One statement's rows, stepped one at a time.
class Stream : public ResultStream {
public:
    // Prepares, binds and runs the statement up to its first row.
    Stream(sqlite3* handle, const QString& text, const QVariantList& values);

    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    int rowsAffected() const override { return rowsAffected_; }
    bool fetch(RowSink& row) override;
    void close(bool inTransaction) override;

private:
    void describe();

    Statement stmt_;
    std::vector<ColumnInfo> columns_;
    bool hasRow_ = false;
    int rowsAffected_ = -1;
};

} // namespace db::sqlite
