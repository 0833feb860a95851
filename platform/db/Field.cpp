#include "platform/db/Field.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"

#include <QRegularExpression>
#include <cmath>

namespace db {

Field::Field(Query* owner, int index, QString name, FieldKind kind, int size)
    : owner_(owner), index_(index), name_(std::move(name)), kind_(kind), size_(size) {}

QVariant Field::value() const {
    return owner_->currentValue(index_);
}
QVariant Field::oldValue() const {
    return owner_->originalValue(index_);
}

void Field::setValue(const QVariant& v) {
    QVariant stored = v;
    if (stored.typeId() == QMetaType::QString && stored.toString().isEmpty())
        stored = QVariant();
    owner_->storeValue(*this, coerceToKind(stored, kind_, name_));
}

bool Field::isNull() const {
    const QVariant v = value();
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

double Field::asFloat() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw DatabaseError(
            QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return d;
}

qint64 Field::asInteger() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (!ok)
        throw DatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return i;
}

QDateTime Field::asDateTime() const {
    const QVariant v = coerceToKind(value(), FieldKind::DateTime, name_);
    return v.toDateTime();
}

void Field::setAsString(const QString& text) {
    setValue(text);
}

QString Field::displayText() const {
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return {};
    if (!displayFormat.isEmpty() && (kind_ == FieldKind::Float || kind_ == FieldKind::Integer ||
                                     v.typeId() == QMetaType::Double))
        return formatNumber(v.toDouble(), displayFormat);
    if (!displayFormat.isEmpty() && v.typeId() == QMetaType::QDateTime) {
        QString f = displayFormat;
        f.replace(QLatin1String("mm/"), QLatin1String("MM/"))
            .replace(QLatin1String("nn"), QLatin1String("mm"));
        return v.toDateTime().toString(f);
    }
    return asString();
}

QVariant coerceToKind(const QVariant& v, FieldKind kind, const QString& fieldName) {
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    const QString text = isText ? v.toString().trimmed() : QString();
    switch (kind) {
    case FieldKind::Integer: {
        if (!isText) {
            if (v.typeId() == QMetaType::Double)
                return qlonglong(qRound64(v.toDouble()));
            bool ok = false;
            const qlonglong i = v.toLongLong(&ok);
            if (ok)
                return i;
        } else {
            bool ok = false;
            const qlonglong i = text.toLongLong(&ok);
            if (ok)
                return i;
            // Whole-number columns also take "12,0" / "12.0" as typed.
            QString t = text;
            const double d = t.replace(',', '.').toDouble(&ok);
            if (ok && d == std::floor(d))
                return qlonglong(d);
        }
        throw DatabaseError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                                .arg(v.toString(), fieldName));
    }
    case FieldKind::Float: {
        bool ok = false;
        double d;
        if (isText) {
            QString t = text;
            if (t.contains(',')) {
                t.remove('.');
                t.replace(',', '.');
            }
            d = t.toDouble(&ok);
        } else {
            d = v.toDouble(&ok);
        }
        if (!ok)
            throw DatabaseError(
                QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                    .arg(v.toString(), fieldName));
        return d;
    }
    case FieldKind::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QDateTime(v.toDate(), QTime(0, 0));
        const QString s = v.toString().trimmed();
        for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy",
                              "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
            QDateTime d = QDateTime::fromString(s, QString::fromLatin1(f));
            if (d.isValid())
                return d;
        }
        throw DatabaseError(
            QStringLiteral("'%1' is not a valid date and time for field '%2'").arg(s, fieldName));
    }
    case FieldKind::String:
    case FieldKind::Memo:
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    case FieldKind::Blob:
        return v.toByteArray();
    case FieldKind::Unknown:
        break;
    }
    return v;
}

QString formatNumber(double value, const QString& mask) {
    // Digits after the decimal point: '0' always shown, '#' only when not zero.
    const int dot = int(mask.indexOf('.'));
    const QString intPart = dot < 0 ? mask : mask.left(dot);
    const QString fracPart = dot < 0 ? QString() : mask.mid(dot + 1);
    const int maxDecimals = int(fracPart.count('0') + fracPart.count('#'));
    const int minDecimals = int(fracPart.count('0'));
    const int minIntDigits = int(intPart.count('0'));
    const bool thousands = intPart.contains(',');

    QString digits = QString::number(std::fabs(value), 'f', maxDecimals);
    QString whole = digits.section('.', 0, 0);
    QString frac = digits.section('.', 1, 1);
    while (frac.size() > minDecimals && frac.endsWith('0'))
        frac.chop(1);
    if (whole == QLatin1String("0") && minIntDigits == 0)
        whole.clear();
    while (whole.size() < minIntDigits)
        whole.prepend('0');
    if (thousands) {
        for (int i = int(whole.size()) - 3; i > 0; i -= 3)
            whole.insert(i, '.');
    }
    QString out = whole;
    if (!frac.isEmpty())
        out += ',' + frac;
    const bool negative = value < 0 && (out.contains(QRegularExpression(QStringLiteral("[1-9]"))));
    return negative ? '-' + out : out;
}

} // namespace db
