/*
 * Two receivers take a row's values one call at a time, in column order. One appends each value to
 * a caller's list as a QVariant. The other counts the calls to find each value's column kind, then
 * writes straight into a packed row when the value already fits that kind and goes through
 * convertFromEngine when it doesn't.
 */
#include "platform/db/RowSinks.h"

#include "platform/db/Value.h"

namespace db {

// ---- one QVariant per value -------------------------------------------------------------------

VariantRowSink::VariantRowSink(QVariantList& row) : row_(row) {
    // Emptied only here, so a sink fills one row; a second row through the same sink would be
    // appended to the first.
    row_.clear();
}

void VariantRowSink::null() {
    row_.append(QVariant());
}

void VariantRowSink::whole(qint64 value) {
    row_.append(qlonglong(value));
}

void VariantRowSink::number(double value) {
    row_.append(value);
}

void VariantRowSink::text(const char* utf8, qsizetype length) {
    row_.append(QString::fromUtf8(utf8, length));
}

void VariantRowSink::dateTimeText(const char* text, qsizetype length) {
    row_.append(dateTimeFromEngineText(text, length));
}

void VariantRowSink::bytes(const char* data, qsizetype length) {
    row_.append(QByteArray(data, length));
}

// ---- packed, in the columns' kinds ------------------------------------------------------------

PackedRowSink::PackedRowSink(const std::vector<ColumnInfo>& columns) : columns_(columns) {}

void PackedRowSink::start() {
    writer_.start();
    // Without this reset, the second row of a three-column set would start at index 3 and lose its
    // kinds.
    column_ = 0;
}

PackedRow PackedRowSink::finish() const {
    return writer_.finish();
}

FieldKind PackedRowSink::nextKind() {
    // The count advances even past the last column, where values are treated as Unknown.
    const size_t at = column_++;
    return at < columns_.size() ? columns_[at].kind : FieldKind::Unknown;
}

void PackedRowSink::putConverted(QVariant value, FieldKind kind) {
    convertFromEngine(value, kind);
    writer_.putValue(value);
}

void PackedRowSink::null() {
    // The kind is unused, but a null must still use up its column or later values would take their
    // neighbour's kind.
    nextKind();
    writer_.putNull();
}

// A column of no known kind keeps whole numbers, numbers and texts as the engine gives them.

void PackedRowSink::whole(qint64 value) {
    const FieldKind kind = nextKind();
    if (kind == FieldKind::Integer || kind == FieldKind::Unknown)
        writer_.putWhole(value);
    else
        putConverted(qlonglong(value), kind);
}

void PackedRowSink::number(double value) {
    const FieldKind kind = nextKind();
    if (kind == FieldKind::Float || kind == FieldKind::Unknown)
        writer_.putNumber(value);
    else
        putConverted(value, kind);
}

void PackedRowSink::text(const char* utf8, qsizetype length) {
    const FieldKind kind = nextKind();
    switch (kind) {
    case FieldKind::String:
    case FieldKind::Memo:
    case FieldKind::Unknown:
        return writer_.putUtf8(utf8, length);
    case FieldKind::DateTime: {
        QDate date;
        QTime time;
        const qsizetype read = engineDateTimeFields(utf8, length, &date, &time);
        // The whole text must be a date-time: if 10 of 12 characters are read, it goes to the
        // conversion below.
        if (read > 0 && read == length)
            return writer_.putWallClock(date, time);
        break;
    }
    default:
        break;
    }
    putConverted(QString::fromUtf8(utf8, length), kind);
}

void PackedRowSink::dateTimeText(const char* text, qsizetype length) {
    const FieldKind kind = nextKind();
    QDate date;
    QTime time;
    // Unlike in text(), a partial read is enough here.
    if (kind == FieldKind::DateTime && engineDateTimeFields(text, length, &date, &time) > 0)
        return writer_.putWallClock(date, time);
    putConverted(dateTimeFromEngineText(text, length), kind);
}

void PackedRowSink::bytes(const char* data, qsizetype length) {
    const FieldKind kind = nextKind();
    putConverted(QByteArray(data, length), kind);
}

} // namespace db
