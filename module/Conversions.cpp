#include "module/Conversions.h"

#include <QLocale>
#include <cmath>

namespace korva {

QString dateToText(const QDateTime& value) {
    if (!value.isValid())
        return {};
    QString text = value.date().toString(QLatin1String(kShortDateFormat));
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(QLatin1String(kLongTimeFormat));
    return text;
}

QDateTime textToDate(const QString& text) {
    const QString t = text.trimmed();
    const QString withTime =
        QLatin1String(kShortDateFormat) + QLatin1Char(' ') + QLatin1String(kLongTimeFormat);
    QDateTime value = QDateTime::fromString(t, withTime);
    if (value.isValid())
        return value;
    const QDate date = QDate::fromString(t, QLatin1String(kShortDateFormat));
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

QString variantToText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dateToText(value.toDateTime());
    case QMetaType::QDate:
        return dateToText(QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

int textToIntDef(const QString& text, int defaultValue) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

double textToFloatDef(const QString& text, double defaultValue) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : defaultValue;
}

} // namespace korva
