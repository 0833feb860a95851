#pragma once

#include "platform/db/Value.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

class Query;

// A column of a data set, seen through the data set's current row. Its values follow the rules
// of Value.h; a whole-number column declared with a precision refuses more digits than that.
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
    // What the database holds for the row, also when a value set as read replaced the old
    // value (setValueAsRead).
    QVariant storedValue() const;
    // Sets the value; the data set must be in edit or insert mode. Converts it to the field's
    // kind (throws ValueError when it does not fit), then runs the validate and change handlers.
    void setValue(const QVariant& v);
    void clear() { setValue(QVariant()); }
    // Sets the value of a row being edited as if it had been read so: what a window writes only
    // to normalise what it read (a Null shown as 0, a dependent column emptied) is no change
    // of the user's and does not make the row count as altered.
    void setValueAsRead(const QVariant& v);

    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    bool asBoolean() const { return asInteger() != 0; }
    // The value from text, as a user typed it.
    void setAsString(const QString& text);

    // The value as text for an edit box being typed in (editText), and as controls and grids
    // show it (displayText, through displayFormat when there is one).
    QString editText() const;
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

} // namespace db
