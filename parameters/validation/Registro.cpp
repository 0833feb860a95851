#include "parameters/validation/Registro.h"

#include "platform/db/Query.h"
#include "platform/db/Value.h"

namespace parametros::validacao {

// The same rules as the data set's fields (Value.h), so a row held elsewhere (a stored row
// checked in a batch) reads the same as the editor's.
QString Registro::asString(const QString& column) const {
    return db::plainText(value(column));
}

double Registro::asFloat(const QString& column) const {
    return db::numberOf(value(column), column);
}

qint64 Registro::asInteger(const QString& column) const {
    return db::wholeOf(value(column), column);
}

bool Registro::isNull(const QString& column) const {
    return db::isNull(value(column));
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

} // namespace parametros::validacao
