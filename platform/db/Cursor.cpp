#include "platform/db/Cursor.h"

#include "platform/db/Connection.h"
#include "platform/db/EngineDriver.h"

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

QVariant Cursor::convert(const QVariant& raw, FieldKind kind) const {
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    // Most values already come in their kind's representation: pass them on as they are.
    const int type = raw.typeId();
    if ((kind == FieldKind::Integer && type == QMetaType::LongLong) ||
        (kind == FieldKind::Float && type == QMetaType::Double) ||
        ((kind == FieldKind::String || kind == FieldKind::Memo) && type == QMetaType::QString) ||
        (kind == FieldKind::DateTime && type == QMetaType::QDateTime))
        return raw;
    switch (kind) {
    case FieldKind::Integer:
        if (raw.typeId() == QMetaType::QString) {
            bool ok = false;
            const qlonglong v = raw.toString().toLongLong(&ok);
            return ok ? QVariant(v) : QVariant(raw.toString().toDouble());
        }
        if (raw.typeId() == QMetaType::Double || raw.typeId() == QMetaType::Float)
            return qlonglong(qRound64(raw.toDouble()));
        return raw.toLongLong();
    case FieldKind::Float:
        return raw.toDouble();
    case FieldKind::DateTime: {
        if (raw.typeId() == QMetaType::QDateTime)
            return raw;
        if (raw.typeId() == QMetaType::QDate)
            return QDateTime(raw.toDate(), QTime(0, 0));
        QString s = raw.toString();
        QDateTime d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime(QDate::fromString(s, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        return d.isValid() ? QVariant(d) : raw;
    }
    case FieldKind::String:
    case FieldKind::Memo:
        return raw.toString();
    case FieldKind::Blob:
        return raw.toByteArray();
    case FieldKind::Unknown:
        break;
    }
    if (raw.typeId() == QMetaType::Int || raw.typeId() == QMetaType::Bool)
        return raw.toLongLong();
    return raw;
}

bool Cursor::fetchFromEngine(QVariantList& row) {
    if (!stream_)
        return false;
    if (!stream_->fetch(row)) {
        finish();
        return false;
    }
    if (convertValues_)
        for (int i = 0; i < row.size(); ++i)
            row[i] = convert(row[i], columns_[size_t(i)].kind);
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
