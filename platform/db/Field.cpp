/*
 * Forwards reads and writes of a column to the owning query, which answers them from its current
 * row or its edit buffer. A field holds no value of its own, so one object serves whichever row is
 * current.
 */
#include "platform/db/Field.h"

#include "platform/db/Query.h"

namespace db {

Field::Field(Query* owner, int index, QString name, FieldKind kind, int size)
    : owner_(owner), index_(index), name_(std::move(name)), kind_(kind), size_(size) {}

QVariant Field::value() const {
    return owner_->currentValue(index_);
}
QVariant Field::oldValue() const {
    return owner_->originalValue(index_);
}

QVariant Field::storedValue() const {
    return owner_->storedValue(index_);
}

void Field::setValue(const QVariant& v) {
    // The declared size of a whole-number column is its number of digits; that of a text
    // column its number of characters.
    const bool sized = kind_ == FieldKind::Integer || kind_ == FieldKind::String;
    // Empty text is turned into Null before the conversion, and kinds without a digit or character
    // limit pass a size of 0.
    owner_->storeValue(*this, toKind(nullIfEmpty(v), kind_, name_, sized ? size_ : 0));
}

void Field::setValueAsRead(const QVariant& v) {
    setValue(v);
    // Has to follow setValue, because it copies the value just stored in the edit buffer over the
    // row's old value.
    owner_->acceptAsRead(*this);
}

bool Field::isNull() const {
    return db::isNull(value());
}

QString Field::asString() const {
    return plainText(value());
}

double Field::asFloat() const {
    return numberOf(value(), name_);
}

qint64 Field::asInteger() const {
    return wholeOf(value(), name_);
}

QDateTime Field::asDateTime() const {
    return dateTimeOf(value(), name_);
}

void Field::setAsString(const QString& text) {
    setValue(text);
}

QString Field::editText() const {
    return db::editText(value());
}

QString Field::displayText() const {
    return db::displayText(value(), displayFormat);
}

} // namespace db
