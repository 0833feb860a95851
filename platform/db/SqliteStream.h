#pragma once

#include "platform/db/Cursor.h"

#include <QVariant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// One statement on a SQLite session through the C API, its rows stepped one at a time.
class SqliteStream {
public:
    // Prepares, binds (values already in engine form) and runs the statement up to its first row.
    SqliteStream(sqlite3* handle, const QString& text, const QVariantList& values);
    ~SqliteStream();
    SqliteStream(const SqliteStream&) = delete;
    SqliteStream& operator=(const SqliteStream&) = delete;

    bool returnsRows() const { return !columns_.empty(); }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    int rowsAffected() const { return rowsAffected_; }
    bool fetch(QVariantList& row);
    void close();

private:
    bool step();
    [[noreturn]] void fail();

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::vector<ColumnInfo> columns_;
    bool hasRow_ = false;
    int rowsAffected_ = -1;
};

} // namespace db
