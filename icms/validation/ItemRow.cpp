/*
 * Gives the checks one way to read and write an item's columns, whether the row lives in a data
 * set or in memory. The typed readers of ItemRow go through the virtual value(), so both kinds of
 * row share the same treatment of Null and the same conversion errors.
 */
#include "icms/validation/ItemRow.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"

namespace icms::validacao {

namespace {

bool nullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

bool ItemRow::isNull(const QString& column) const {
    return nullValue(value(column));
}

QString ItemRow::asString(const QString& column) const {
    const QVariant v = value(column);
    if (nullValue(v))
        return {};
    // Up to 15 significant digits without trailing zeros: 12.0 reads as "12" and 0.1 + 0.2 as
    // "0.3".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Only Null reads as 0. Text that is not a number, empty text included, throws DatabaseError.
double ItemRow::asFloat(const QString& column) const {
    const QVariant v = value(column);
    if (nullValue(v))
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw db::DatabaseError(
            QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

qint64 ItemRow::asInteger(const QString& column) const {
    const QVariant v = value(column);
    if (nullValue(v))
        return 0;
    // A double is rounded, so 2.6 gives 3, but the text "2.6" fails the conversion below and
    // throws.
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (!ok)
        throw db::DatabaseError(
            QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return i;
}

QVariant ItemRowDataSet::value(const QString& column) const {
    return items_.fieldByName(column).value();
}

QVariant ItemRowDataSet::oldValue(const QString& column) const {
    return items_.fieldByName(column).oldValue();
}

void ItemRowDataSet::setValue(const QString& column, const QVariant& value) {
    items_.fieldByName(column).setValue(value);
}

bool ItemRowDataSet::inserting() const {
    return items_.state() == db::DataSetState::Insert;
}

// Keys are stored in upper case, the form the lookups use. Of two keys differing only in case, the
// later in map order wins.
ItemRowMap::ItemRowMap(QVariantMap values, bool inserting, QVariantMap old)
    : inserting_(inserting) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        values_.insert(it.key().toUpper(), it.value());
    for (auto it = old.cbegin(); it != old.cend(); ++it)
        old_.insert(it.key().toUpper(), it.value());
}

QVariant ItemRowMap::value(const QString& column) const {
    return values_.value(column.toUpper());
}

QVariant ItemRowMap::oldValue(const QString& column) const {
    // While inserting, old values passed to the constructor are ignored.
    return inserting_ ? QVariant() : old_.value(column.toUpper());
}

void ItemRowMap::setValue(const QString& column, const QVariant& value) {
    values_.insert(column.toUpper(), value);
}

} // namespace icms::validacao
