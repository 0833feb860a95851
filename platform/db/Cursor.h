#pragma once

#include "platform/db/Field.h"

#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>

namespace db {

class Connection;
class PgStream;
class SqliteStream;

// Where a cursor takes the values of its statement's parameters: the name (without colon)
// to its value. Throws DatabaseError for a parameter it does not know.
using ParamLookup = std::function<QVariant(const QString& name)>;

// Description of one result column.
struct ColumnInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0;
};

// One host-dialect statement running on a session: translated, bound and executed; rows are
// read forward, one at a time, straight from the engine. A statement that returns no rows
// (DML, DDL, blocks) has no columns.
class Cursor {
public:
    Cursor(Connection& connection, const QString& hostSql, const ParamLookup& params);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const std::vector<ColumnInfo>& columns() const { return columns_; }
    bool hasResult() const { return !columns_.empty(); }
    // Next row's values (converted to their column kinds); false at the end.
    bool fetch(QVariantList& row);
    // Reads the rest of the rows into memory and releases the engine's result, so that another
    // statement can run on the session.
    void drain();
    int rowsAffected() const { return rowsAffected_; }

private:
    QVariant convert(const QVariant& raw, FieldKind kind) const;
    bool fetchFromEngine(QVariantList& row);
    void finish();

    Connection& connection_;
    void runWithSqlite(const QString& text, const QStringList& names, const ParamLookup& params,
                       bool last);
    void runWithLibpq(const QString& text, const QStringList& names, const ParamLookup& params,
                      bool last);

    std::unique_ptr<SqliteStream> lite_; // SQLite
    std::unique_ptr<PgStream> pg_;       // PostgreSQL
    std::vector<ColumnInfo> columns_;
    std::deque<QVariantList> drained_;
    bool engineDone_ = true;
    int rowsAffected_ = -1;
};

// Kind of a column from its declared type ("NUMERIC(15,2)", "VARCHAR(60)", "TIMESTAMP", ...).
FieldKind kindFromDeclaredType(const QString& declared, int* size = nullptr);

} // namespace db
