#pragma once

#include "platform/db/EngineDriver.h"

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
    ~Stream() override;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    int rowsAffected() const override { return rowsAffected_; }
    bool fetch(QVariantList& row) override;
    // Stops reading: the rest of the result is discarded (outside a transaction the server is
    // asked to stop; inside one that would abort the transaction, so the rest is read).
    void close(bool inTransaction) override;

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

} // namespace db::postgres
