#pragma once

#include <QDateTime>
#include <QVariant>
#include <cstddef>
#include <memory>
#include <vector>

namespace db {

// One row's values in a single allocation, a few bytes over the values themselves: a data set
// holds every row it has read, and a QVariant per value (32 bytes, plus a heap block per text)
// costs several times the data. Values go in as QVariants and come out as equal QVariants of
// the same type; they are only turned back into QVariants when something asks for one.
//
// Each value is a one-byte tag and its payload:
//  - Null (an invalid QVariant): nothing;
//  - whole numbers (qlonglong) and numbers with decimals (double): 8 bytes;
//  - date-times in local time or UTC: the day and the milliseconds of the day, 4 bytes each
//    (the wall-clock fields, as the database stores them); local ones are read back as
//    wallClockDateTime makes those fields a date-time;
//  - texts: their length and their characters, one byte each when every one of them fits in
//    Latin-1, two otherwise; pictures: their length and bytes;
//  - anything else (a null of a given type, a null text, other types): serialised by
//    QDataStream.
// Lengths are written in 7-bit groups, so a short text costs one byte over its characters.
class PackedRow {
public:
    class Writer;

    PackedRow() = default;
    explicit PackedRow(const QVariantList& values);
    PackedRow(const PackedRow& other);
    PackedRow& operator=(const PackedRow& other);
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(PackedRow&&) noexcept = default;

    // No row packed (a default-constructed or moved-from PackedRow).
    bool isEmpty() const { return !bytes_; }
    int count() const;
    QVariant value(int column) const;
    QVariantList values() const;
    // Whether both hold the same values in the same representations.
    bool sameBytes(const PackedRow& other) const;

private:
    std::size_t byteCount() const;

    // A small header (byte count, value count), then the values one after the other.
    std::unique_ptr<std::byte[]> bytes_;
};

// Packs rows value by value: one put per value in column order, then finish(); start() begins
// the next row. A writer keeps its buffer from one row to the next, so that a row costs one
// allocation, its own.
class PackedRow::Writer {
public:
    // Ready for a first row.
    Writer();
    void start();
    void putNull();
    void putWhole(qint64 value);
    void putNumber(double value);
    // A date-time as the database stores it, with no zone: it reads back as wallClockDateTime
    // makes it. The date is valid and its year has at most four digits.
    void putWallClock(const QDate& date, const QTime& time);
    // A text given in UTF-8.
    void putUtf8(const char* utf8, qsizetype length);
    void putValue(const QVariant& v);
    PackedRow finish() const;

private:
    template <typename T> void put(const T& value);
    void putTag(quint8 tag);
    void putLength(std::size_t n);
    void putRaw(const void* data, std::size_t n);
    // Room for n more bytes at the end.
    std::byte* grow(std::size_t n);
    bool putDateTime(const QDateTime& d);
    void putText(const QString& s);
    void putOther(const QVariant& v);

    std::vector<std::byte> out_;
    quint32 count_ = 0;
};

} // namespace db
