#pragma once

#include "platform/db/Field.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {

// A named parameter of a statement, with the data type it is bound as.
struct Param {
    QString name;
    FieldKind dataType = FieldKind::Unknown;
    QVariant value;
    // False until a value (or Null, by clear) is given: running a statement with an unbound
    // parameter is an error that names it.
    bool bound = false;

    void setValue(FieldKind type, const QVariant& v) {
        dataType = type;
        value = v;
        bound = true;
    }
    void setValue(const QVariant& v) { setValue(dataType, v); }
    void setAsString(const QString& v) { setValue(FieldKind::String, v); }
    void setAsFloat(double v) { setValue(FieldKind::Float, v); }
    void setAsInteger(qint64 v) { setValue(FieldKind::Integer, v); }
    void setAsDateTime(const QDateTime& v) { setValue(FieldKind::DateTime, v); }
    void clear() { setValue(dataType, QVariant()); }
    bool isNull() const { return db::isNull(value); }
    QString asString() const { return plainText(value); }
    // The value as it goes to the engine: converted to the data type; empty text is Null.
    QVariant boundValue() const { return toKind(nullIfEmpty(value), dataType, name); }
};

// The parameters of a statement, in the order they first appear. Names are matched without
// regard to case.
class Params {
public:
    // Rebuilds the list from a statement's text, keeping values of names still present.
    void parseFrom(const QString& hostSql);
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Throws DatabaseError naming the parameter when it does not exist.
    Param& byName(const QString& name);
    Param& operator[](int i) { return list_[size_t(i)]; }
    const Param& operator[](int i) const { return list_[size_t(i)]; }
    int count() const { return int(list_.size()); }
    void clear() { list_.clear(); }
    Param& add(const QString& name, FieldKind type = FieldKind::Unknown, const QVariant& v = {});

private:
    std::vector<Param> list_;
};

// The parameter names of a host statement, in order of first appearance (no duplicates), as
// the statement translator reads them.
QStringList parameterNames(const QString& hostSql);

} // namespace db
