#pragma once

#include "platform/db/Cursor.h"

#include <QVariant>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

// One statement on a PostgreSQL session through libpq, its rows streamed one at a time
// (single-row mode), so that opening a large query reads only what is asked for. While a
// stream is open nothing else may run on the session: Connection drains it first.
class PgStream {
public:
    // Sends the statement ("?" placeholders) with its values already in engine form.
    PgStream(pg_conn* conn, const QString& text, const QVariantList& values, bool streamRows);
    ~PgStream();
    PgStream(const PgStream&) = delete;
    PgStream& operator=(const PgStream&) = delete;

    bool returnsRows() const { return !columns_.empty(); }
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    int rowsAffected() const { return rowsAffected_; }
    bool fetch(QVariantList& row);
    // Stops reading: the rest of the result is discarded (outside a transaction the server is
    // asked to stop; inside one that would abort the transaction, so the rest is read).
    void abandon(bool inTransaction);

private:
    void describe(pg_result* r);
    void convertRow(pg_result* r, int tuple, QVariantList& row) const;
    void finishResults();

    pg_conn* conn_;
    pg_result* first_ = nullptr;
    std::vector<ColumnInfo> columns_;
    std::vector<unsigned> types_;
    bool done_ = true;
    int rowsAffected_ = -1;
};

// "?" placeholders to "$1", "$2"... outside literals, quoted names and comments.
QString numberedPlaceholders(const QString& text);

} // namespace db
