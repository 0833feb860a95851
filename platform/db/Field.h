#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

enum class FieldKind { Unknown, String, Integer, Float, DateTime, Memo, Blob };

class Query;

// A column of a data set, seen through the data set's current row. Values are QVariants:
// a null QVariant is Null; whole numbers are qlonglong, other numbers double, dates QDateTime,
// texts QString, pictures QByteArray.
class Field {
public:
    Field(Query* owner, int index, QString name, FieldKind kind, int size);

    Query* dataSet() const { return owner_; }
    int index() const { return index_; }
    const QString& fieldName() const { return name_; }
    FieldKind kind() const { return kind_; }
    int size() const { return size_; }

    QVariant value() const;
    // The value as read from the database (before any unapplied change of this row).
    QVariant oldValue() const;
    // Sets the value; the data set must be in edit or insert mode. Runs the validate and
    // change handlers. Empty text becomes Null, as the host database stores it.
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }

    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    bool asBoolean() const { return asInteger() != 0; }
    // Typed setter from text: converts by the field's kind; throws DatabaseError with
    // "'x' is not a valid ..." when the text does not fit.
    void setAsString(const QString& text);

    // Text shown in controls and grids: formatted by displayFormat for numbers and dates.
    QString displayText() const;

    QString displayFormat;
    QString displayLabel;
    bool readOnly = false;
    bool visible = true;
    // Handlers: validate runs before the value is stored (throw to refuse), change after.
    std::function<void(Field&)> onValidate;
    std::function<void(Field&)> onChange;

private:
    Query* owner_;
    int index_;
    QString name_;
    FieldKind kind_;
    int size_;
};

// Converts any value to the representation of a kind (text "12" to 12 for Integer...).
// Throws DatabaseError when it cannot.
QVariant coerceToKind(const QVariant& v, FieldKind kind, const QString& fieldName);

// FormatFloat-style numeric masks: '0' digit, '#' optional digit, ',' thousands, '.' decimal
// point. Output uses the Brazilian separators (thousands '.', decimals ',').
QString formatNumber(double value, const QString& mask);

} // namespace db
