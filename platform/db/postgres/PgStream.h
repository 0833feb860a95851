#pragma once

#include "platform/db/EngineDriver.h"

#include <QByteArray>
#include <QVariant>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db::postgres {

// One statement on a PostgreSQL session through libpq, its rows streamed one at a time
// (single-row mode), so that opening a large query reads only what is asked for. While a
// stream is open nothing else may run on the session: Connection drains it first.
class Stream : public ResultStream {
public:
    // Sends the statement ($1, $2... placeholders) with its values already in engine form.
    // streamRows: the rows are read as they are fetched (otherwise they are let go).
    Stream(pg_conn* conn, const QString& text, const QVariantList& values, bool streamRows);
    // A query read through a server-side cursor, a batch at a time: closing it before the end
    // costs one short exchange, not a cancel the server must acknowledge and the rows in flight.
    // Outside a transaction the cursor gets one of its own, ended with the cursor (it holds
    // nothing but the cursor); inside the caller's, none is begun or ended.
    struct ThroughCursor {};
    Stream(pg_conn* conn, const QString& text, const QVariantList& values, ThroughCursor);
    // Whether a statement can be read through a cursor: a plain query that neither locks rows
    // nor stores its result.
    static bool suitsCursor(const QString& text);
    ~Stream() override;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    int rowsAffected() const override { return rowsAffected_; }
    bool fetch(RowSink& row) override;
    // Stops reading: the rest of the result is discarded (outside a transaction the server is
    // asked to stop; inside one that would abort the transaction, so the rest is read).
    void close(bool inTransaction) override;

private:
    void describe(pg_result* r);
    void convertRow(pg_result* r, int tuple, RowSink& row) const;
    void finishResults();
    void fetchBatch(int rows);
    // Closes the cursor (and ends its own transaction); `failed`: after an error.
    void endCursor(bool failed);

    pg_conn* conn_;
    pg_result* first_ = nullptr;
    std::vector<ColumnInfo> columns_;
    std::vector<unsigned> types_;
    bool done_ = true;
    int rowsAffected_ = -1;
    // Reading through a cursor: its name, the batch being read and where.
    QByteArray cursor_;
    bool cursorOpen_ = false;
    bool ownTransaction_ = false;
    pg_result* batch_ = nullptr;
    int batchRow_ = 0;
    bool lastBatch_ = false;
};

} // namespace db::postgres
