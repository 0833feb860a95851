/*
 * Turns dates, numbers and variants into text and back, leaving the plain form and the reading of
 * typed numbers to the data-access layer.
 */
#include "module/Conversions.h"

#include "platform/db/Value.h"

namespace korva {

QString dateToText(const QDateTime& value) {
    return value.isValid() ? db::plainText(value) : QString();
}

QDateTime textToDate(const QString& text) {
    const QString t = text.trimmed();
    const QString withTime =
        QLatin1String(kShortDateFormat) + QLatin1Char(' ') + QLatin1String(kLongTimeFormat);
    QDateTime value = QDateTime::fromString(t, withTime);
    if (value.isValid())
        return value;
    // Tried only after the form with a time fails: "05/03/2024" gives midnight of that day, while
    // "31/02/2024" fits neither and stays invalid.
    const QDate date = QDate::fromString(t, QLatin1String(kShortDateFormat));
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

QString variantToText(const QVariant& value) {
    return db::plainText(value);
}

int textToIntDef(const QString& text, int defaultValue) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

double textToFloatDef(const QString& text, double defaultValue) {
    return db::numberFromText(text).value_or(defaultValue);
}

} // namespace korva
