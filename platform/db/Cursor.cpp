#include "platform/db/Cursor.h"

#include "platform/db/Connection.h"
#include "platform/db/EngineDriver.h"
#include "platform/db/Value.h"

#include <QDateTime>

namespace db {

Cursor::Cursor(Connection& connection, bool convertValues)
    : connection_(&connection), convertValues_(convertValues) {}

Cursor::~Cursor() {
    finish();
}

void Cursor::attach(std::unique_ptr<ResultStream> stream) {
    columns_ = stream->columns();
    stream_ = std::move(stream);
    connection_->registerCursor(this);
}

bool Cursor::fetchFromEngine(QVariantList& row) {
    if (!stream_)
        return false;
    VariantRowSink sink(row);
    if (!stream_->fetch(sink)) {
        finish();
        return false;
    }
    if (convertValues_)
        for (int i = 0; i < row.size(); ++i)
            convertFromEngine(row[i], columns_[size_t(i)].kind);
    return true;
}

bool Cursor::fetch(QVariantList& row) {
    if (!drained_.empty()) {
        row = std::move(drained_.front());
        drained_.pop_front();
        return true;
    }
    return fetchFromEngine(row);
}

bool Cursor::fetch(PackedRow& row) {
    if (!drained_.empty() || !convertValues_) {
        QVariantList values;
        if (!fetch(values))
            return false;
        row = PackedRow(values);
        return true;
    }
    if (!stream_)
        return false;
    packer_.start();
    if (!stream_->fetch(packer_)) {
        finish();
        return false;
    }
    row = packer_.finish();
    return true;
}

void Cursor::drain() {
    QVariantList row;
    while (fetchFromEngine(row))
        drained_.push_back(row);
}

void Cursor::finish() {
    if (!stream_)
        return;
    stream_->close(connection_->inTransaction());
    stream_.reset();
    connection_->unregisterCursor(this);
}

void Cursor::forget() {
    if (stream_)
        stream_->close(connection_->inTransaction());
    stream_.reset();
}

} // namespace db
