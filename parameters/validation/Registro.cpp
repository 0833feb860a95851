#include "parameters/validation/Registro.h"

#include "platform/db/Errors.h"
#include "platform/db/Query.h"

namespace parametros::validacao {

namespace {

bool nullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

} // namespace

// The conversions follow the data set's fields, so a row held elsewhere (a stored row checked
// in a batch) reads the same as the editor's.
QString Registro::asString(const QString& column) const {
    const QVariant v = value(column);
    if (nullValue(v))
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

double Registro::asFloat(const QString& column) const {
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

qint64 Registro::asInteger(const QString& column) const {
    const QVariant v = value(column);
    if (nullValue(v))
        return 0;
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    bool ok = false;
    const qint64 i = v.toLongLong(&ok);
    if (!ok)
        throw db::DatabaseError(
            QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return i;
}

bool Registro::isNull(const QString& column) const {
    return nullValue(value(column));
}

bool Registro::isBlank(const QString& column) const {
    return asString(column).trimmed().isEmpty();
}

QVariant RegistroDataSet::value(const QString& column) const {
    return dataSet_.fieldByName(column).value();
}

QVariant RegistroDataSet::oldValue(const QString& column) const {
    return dataSet_.fieldByName(column).oldValue();
}

void RegistroDataSet::setValue(const QString& column, const QVariant& value) {
    dataSet_.fieldByName(column).setValue(value);
}

bool RegistroDataSet::inserting() const {
    return dataSet_.state() == db::DataSetState::Insert;
}

QString RegistroDataSet::asString(const QString& column) const {
    return dataSet_.fieldByName(column).asString();
}

double RegistroDataSet::asFloat(const QString& column) const {
    return dataSet_.fieldByName(column).asFloat();
}

qint64 RegistroDataSet::asInteger(const QString& column) const {
    return dataSet_.fieldByName(column).asInteger();
}

} // namespace parametros::validacao
