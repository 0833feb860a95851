#pragma once

#include "platform/db/Columns.h"
#include "platform/db/PackedRow.h"
#include "platform/db/RowSinks.h"

#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

namespace db {

class Connection;
class ResultStream;

// Where a statement takes the values of its parameters: the name (without colon) to its value.
// Throws DatabaseError for a parameter it does not know.
using ParamLookup = std::function<QVariant(const QString& name)>;

// The rows of a statement that ran on a connection (Connection::stream), read forward one at a
// time straight from the engine. A statement that returns no rows (DML, DDL, blocks) has no
// columns.
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const std::vector<ColumnInfo>& columns() const { return columns_; }
    bool hasResult() const { return !columns_.empty(); }
    // Next row's values (converted to their column kinds for host statements); false at the end.
    bool fetch(QVariantList& row);
    // The same, packed.
    bool fetch(PackedRow& row);
    // Whether fetch converts the values to their column kinds. A caller that takes some values as
    // the engine sent them turns it off and converts the others itself (convertFromEngine).
    void setConvertValues(bool on) { convertValues_ = on; }
    // Reads the rest of the rows into memory and releases the engine's result, so that another
    // statement can run on the session.
    void drain();
    int rowsAffected() const { return rowsAffected_; }

private:
    friend class Connection;
    Cursor(Connection& connection, bool convertValues);
    // Keeps the result of the statement whose rows it gives.
    void attach(std::unique_ptr<ResultStream> stream);
    bool fetchFromEngine(QVariantList& row);
    // Lets the engine's result go.
    void finish();
    // The same while the connection closes (it no longer keeps a list of cursors).
    void forget();

    Connection* connection_;
    bool convertValues_;
    std::unique_ptr<ResultStream> stream_;
    std::vector<ColumnInfo> columns_;
    PackedRowSink packer_{columns_};
    std::deque<QVariantList> drained_;
    int rowsAffected_ = -1;
};

} // namespace db
