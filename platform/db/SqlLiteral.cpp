#include "platform/db/SqlLiteral.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace db {

QString textLiteral(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString numberLiteral(double value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("a number literal must be finite");
    if (value == 0)
        return QStringLiteral("0"); // also -0
    // 15 significant digits, as the data-access layer reads and writes numbers, written out in
    // full: as many decimals as those digits reach below the point.
    const int magnitude = int(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::clamp(14 - magnitude, 0, 340);
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString dateLiteral(const QDate& date) {
    if (!date.isValid())
        throw std::invalid_argument("a date literal needs a valid date");
    return QStringLiteral("TO_DATE('") + date.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral("', 'DD-MM-YYYY')");
}

} // namespace db
