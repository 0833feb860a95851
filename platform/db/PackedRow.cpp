/*
 * Turns a list of QVariants into one block of bytes and back. The writer appends a tag, a length
 * where the size varies, and the payload to a growing buffer, and finish() copies that buffer into
 * a block of exact size and fills in its header. Reading walks the block from the first value,
 * since no table of offsets is kept. The put functions and the readers have to agree byte for
 * byte: a change to one side's layout needs the same change on the other.
 */
#include "platform/db/PackedRow.h"

#include "platform/db/Value.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <cstring>
#include <limits>
#include <vector>

namespace db {

namespace {

// The position in this list is the byte written before each value. A new kind needs a case in both
// payloadBytes and read, or it is taken for a length followed by QDataStream data.
enum class Tag : quint8 {
    Null,
    Whole,
    Number,
    LocalDateTime,
    UtcDateTime,
    Latin1,
    Utf16,
    Bytes,
    Other
};

// The header: the byte count of the whole row, then the number of values (quint32 each).
constexpr std::size_t kHeaderBytes = 8;

// ---- reading ----------------------------------------------------------------------------------

template <typename T> T get(const std::byte* at) {
    T value;
    // Values follow one-byte tags and lengths of varying size, so they are rarely aligned. Copying
    // the bytes avoids reading a number through a misaligned pointer.
    std::memcpy(&value, at, sizeof(T));
    return value;
}

// Reads a length stored lowest 7 bits first, where a set top bit means another byte follows, and
// leaves `at` on the payload. The bytes 0xAC 0x02 give 0x2C + (2 << 7) = 44 + 256 = 300.
std::size_t getLength(const std::byte*& at) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = std::to_integer<std::size_t>(*at++);
        n |= (b & 0x7f) << shift;
        if (b < 0x80)
            return n;
    }
}

// The bytes of the value at `at` after its tag and length: its characters count double in UTF-16.
std::size_t payloadBytes(Tag tag, const std::byte*& at) {
    switch (tag) {
    case Tag::Null:
        return 0;
    case Tag::Whole:
    case Tag::Number:
    case Tag::LocalDateTime:
    case Tag::UtcDateTime:
        return 8;
    case Tag::Utf16:
        return getLength(at) * 2;
    case Tag::Latin1:
    case Tag::Bytes:
    case Tag::Other:
        break;
    }
    return getLength(at);
}

// Finds the next value without building a QVariant. payloadBytes has already moved `at` past the
// length, so adding the payload size lands on the next tag.
const std::byte* skip(const std::byte* at) {
    const Tag tag = Tag(*at++);
    const std::size_t n = payloadBytes(tag, at);
    return at + n;
}

// The day takes the first four bytes of the payload and timeAt reads the four after it, the order
// in which putWallClock and putDateTime write them.
QDate dateAt(const std::byte* at) {
    return QDate::fromJulianDay(get<qint32>(at));
}

QTime timeAt(const std::byte* at) {
    return QTime::fromMSecsSinceStartOfDay(get<qint32>(at + 4));
}

QVariant otherAt(const std::byte* at, std::size_t n) {
    QVariant v;
    // fromRawData wraps the row's own bytes without copying them, which works because the stream
    // is gone before the function returns.
    QDataStream stream(QByteArray::fromRawData(reinterpret_cast<const char*>(at), qsizetype(n)));
    stream >> v;
    return v;
}

QVariant read(const std::byte* at) {
    const Tag tag = Tag(*at++);
    const std::size_t n = payloadBytes(tag, at);
    const auto* chars = reinterpret_cast<const char*>(at);
    switch (tag) {
    case Tag::Null:
        return QVariant();
    case Tag::Whole:
        return QVariant(qlonglong(get<qint64>(at)));
    case Tag::Number:
        return QVariant(get<double>(at));
    case Tag::LocalDateTime:
        return QVariant(wallClockDateTime(dateAt(at), timeAt(at)));
    case Tag::UtcDateTime:
        return QVariant(QDateTime(dateAt(at), timeAt(at), Qt::UTC));
    case Tag::Latin1:
        return QVariant(QString::fromLatin1(chars, qsizetype(n)));
    case Tag::Utf16:
        // The byte count is halved again because QString wants the number of UTF-16 units.
        return QVariant(QString(reinterpret_cast<const QChar*>(chars), qsizetype(n / 2)));
    case Tag::Bytes:
        return QVariant(QByteArray(chars, qsizetype(n)));
    case Tag::Other:
        break;
    }
    return otherAt(at, n);
}

} // namespace

// ---- writing ----------------------------------------------------------------------------------

PackedRow::Writer::Writer() {
    start();
}

void PackedRow::Writer::start() {
    // Cuts the buffer back to the header but keeps its capacity. The header's contents are not set
    // here, since the totals are known only in finish().
    out_.resize(kHeaderBytes);
    count_ = 0;
}

template <typename T> void PackedRow::Writer::put(const T& value) {
    std::memcpy(grow(sizeof(T)), &value, sizeof(T));
}

// Counts the value as well as tagging it, so each value must pass through here exactly once for
// the header's count to match the row.
void PackedRow::Writer::putTag(quint8 tag) {
    out_.push_back(std::byte(tag));
    ++count_;
}

void PackedRow::Writer::putLength(std::size_t n) {
    // Writes the low 7 bits first with the top bit set while more remain: 300 becomes 0xAC 0x02,
    // and anything below 128 takes a single byte.
    for (; n >= 0x80; n >>= 7)
        out_.push_back(std::byte(0x80 | (n & 0x7f)));
    out_.push_back(std::byte(n));
}

void PackedRow::Writer::putRaw(const void* data, std::size_t n) {
    if (n > 0)
        std::memcpy(grow(n), data, n);
}

std::byte* PackedRow::Writer::grow(std::size_t n) {
    const std::size_t at = out_.size();
    // Resizing may move the buffer, so the returned pointer holds only until the next byte is
    // added.
    out_.resize(at + n);
    return out_.data() + at;
}

void PackedRow::Writer::putNull() {
    putTag(quint8(Tag::Null));
}

void PackedRow::Writer::putWhole(qint64 value) {
    putTag(quint8(Tag::Whole));
    put(value);
}

void PackedRow::Writer::putNumber(double value) {
    putTag(quint8(Tag::Number));
    put(value);
}

void PackedRow::Writer::putWallClock(const QDate& date, const QTime& time) {
    putTag(quint8(Tag::LocalDateTime));
    put(qint32(date.toJulianDay()));
    put(qint32(time.msecsSinceStartOfDay()));
}

void PackedRow::Writer::putUtf8(const char* utf8, qsizetype length) {
    const auto n = std::size_t(length);
    bool ascii = true;
    // Stops at the first byte of 0x80 or more. Plain ASCII is then copied straight into the row
    // with no QString built; other text is decoded and goes through putText.
    for (std::size_t i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    if (!ascii)
        return putText(QString::fromUtf8(utf8, length));
    // Characters below 0x80 are the same in UTF-8 and Latin-1.
    putTag(quint8(Tag::Latin1));
    putLength(n);
    putRaw(utf8, n);
}

void PackedRow::Writer::putValue(const QVariant& v) {
    // Tested before isNull, which is also true for an invalid QVariant: otherwise a plain Null
    // would be serialised instead of costing one byte.
    if (!v.isValid())
        return putNull();
    if (v.isNull())
        return putOther(v); // a null of a given type keeps its type
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return putWhole(v.toLongLong());
    case QMetaType::Double:
        return putNumber(v.toDouble());
    case QMetaType::QDateTime:
        // putDateTime writes nothing when it returns false, so the fallback still starts on a
        // clean value boundary.
        if (!putDateTime(*static_cast<const QDateTime*>(v.constData())))
            putOther(v);
        return;
    case QMetaType::QString: {
        const auto* s = static_cast<const QString*>(v.constData());
        // A null text written as length 0 would read back as an empty text that is not null, so it
        // goes through QDataStream, which keeps the difference.
        return s->isNull() ? putOther(v) : putText(*s);
    }
    case QMetaType::QByteArray: {
        const auto* b = static_cast<const QByteArray*>(v.constData());
        if (b->isNull())
            return putOther(v);
        putTag(quint8(Tag::Bytes));
        putLength(std::size_t(b->size()));
        return putRaw(b->constData(), std::size_t(b->size()));
    }
    default:
        return putOther(v);
    }
}

// The wall-clock fields of a date-time in local time or UTC; false for any other.
bool PackedRow::Writer::putDateTime(const QDateTime& d) {
    const Qt::TimeSpec spec = d.timeSpec();
    if (!d.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC))
        return false;
    const qint64 day = d.date().toJulianDay();
    // QDate counts days in 64 bits and the row keeps 32, so a day outside that range is left to
    // putOther.
    if (day < std::numeric_limits<qint32>::min() || day > std::numeric_limits<qint32>::max())
        return false;
    putTag(quint8(spec == Qt::LocalTime ? Tag::LocalDateTime : Tag::UtcDateTime));
    put(qint32(day));
    put(qint32(d.time().msecsSinceStartOfDay()));
    return true;
}

void PackedRow::Writer::putText(const QString& s) {
    const char16_t* chars = reinterpret_cast<const char16_t*>(s.utf16());
    const std::size_t n = std::size_t(s.size());
    bool latin1 = true;
    // One character of 0x100 or more makes the whole text two bytes per character. "é" (0xE9)
    // takes one byte, while "€" (0x20AC) is stored as length 1 and two bytes.
    for (std::size_t i = 0; i < n && latin1; ++i)
        latin1 = chars[i] < 0x100;
    putTag(quint8(latin1 ? Tag::Latin1 : Tag::Utf16));
    putLength(n);
    if (!latin1)
        return putRaw(chars, n * 2);
    std::byte* out = grow(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = std::byte(chars[i]);
}

void PackedRow::Writer::putOther(const QVariant& v) {
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << v;
    putTag(quint8(Tag::Other));
    putLength(std::size_t(data.size()));
    putRaw(data.constData(), std::size_t(data.size()));
}

PackedRow PackedRow::Writer::finish() const {
    PackedRow row;
    // The block is not zeroed first, because the copy below overwrites all of it.
    row.bytes_ = std::make_unique_for_overwrite<std::byte[]>(out_.size());
    std::memcpy(row.bytes_.get(), out_.data(), out_.size());
    const auto total = quint32(out_.size());
    // Fills the header in the copy only, leaving the writer's buffer as it was. A row holding one
    // whole number has 8 + 1 + 8 = 17 bytes and a count of 1.
    std::memcpy(row.bytes_.get(), &total, sizeof total);
    std::memcpy(row.bytes_.get() + 4, &count_, sizeof count_);
    return row;
}

// ---- rows -------------------------------------------------------------------------------------

PackedRow::PackedRow(const QVariantList& values) {
    // One writer per thread keeps its buffer from row to row.
    thread_local Writer writer;
    // Also drops whatever a previous row left behind if packing it threw halfway.
    writer.start();
    for (const QVariant& v : values)
        writer.putValue(v);
    *this = writer.finish();
}

PackedRow::PackedRow(const PackedRow& other) {
    *this = other;
}

PackedRow& PackedRow::operator=(const PackedRow& other) {
    if (this == &other)
        return *this;
    // An empty row has no header to take a size from, so it is copied as no block at all.
    if (other.isEmpty()) {
        bytes_.reset();
        return *this;
    }
    bytes_ = std::make_unique_for_overwrite<std::byte[]>(other.byteCount());
    std::memcpy(bytes_.get(), other.bytes_.get(), other.byteCount());
    return *this;
}

std::size_t PackedRow::byteCount() const {
    return bytes_ ? get<quint32>(bytes_.get()) : 0;
}

int PackedRow::count() const {
    return bytes_ ? int(get<quint32>(bytes_.get() + 4)) : 0;
}

QVariant PackedRow::value(int column) const {
    // A column out of range gives an invalid QVariant, the same answer as a stored Null.
    if (column < 0 || column >= count())
        return QVariant();
    const std::byte* at = bytes_.get() + kHeaderBytes;
    // Each earlier value is stepped over, so the cost grows with the column number. To read a
    // whole row, values() does it in one pass.
    for (int i = 0; i < column; ++i)
        at = skip(at);
    return read(at);
}

QVariantList PackedRow::values() const {
    QVariantList list;
    if (isEmpty())
        return list;
    const int n = count();
    list.reserve(n);
    const std::byte* at = bytes_.get() + kHeaderBytes;
    for (int i = 0; i < n; ++i, at = skip(at))
        list.append(read(at));
    return list;
}

bool PackedRow::sameBytes(const PackedRow& other) const {
    // A row packed from an empty list still has its 8-byte header, so it does not equal a row that
    // was never packed.
    if (isEmpty() || other.isEmpty())
        return isEmpty() && other.isEmpty();
    // Comparing the sizes first keeps memcmp inside both blocks. The tags are compared too, so a
    // whole number 1 and a double 1.0 count as different.
    return byteCount() == other.byteCount() &&
           std::memcmp(bytes_.get(), other.bytes_.get(), byteCount()) == 0;
}

} // namespace db
