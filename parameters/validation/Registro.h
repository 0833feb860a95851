#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Query;
}

namespace parametros::validacao {

// The parameters row being posted, as the checks before the post see it: its current values by
// column (names matched without regard to case), the values it had when it was read, and the
// writes of the derived columns and of the columns a failure clears.
class Registro {
public:
    virtual ~Registro() = default;

    virtual QVariant value(const QString& column) const = 0;
    // The value the column had when the row was read (Null while the row is being inserted).
    virtual QVariant oldValue(const QString& column) const = 0;
    virtual void setValue(const QString& column, const QVariant& value) = 0;
    // True while the row is a new one.
    virtual bool inserting() const = 0;

    // The value read the way the checks compare it: Null as empty text or 0.
    virtual QString asString(const QString& column) const;
    virtual double asFloat(const QString& column) const;
    virtual qint64 asInteger(const QString& column) const;

    bool isNull(const QString& column) const;
    // Null, or nothing but blanks.
    bool isBlank(const QString& column) const;
    void clear(const QString& column) { setValue(column, QVariant()); }
};

// The current row of a data set in edit or insert state (the browse screen's MainTable).
class RegistroDataSet : public Registro {
public:
    explicit RegistroDataSet(db::Query& dataSet) : dataSet_(dataSet) {}

    QVariant value(const QString& column) const override;
    QVariant oldValue(const QString& column) const override;
    void setValue(const QString& column, const QVariant& value) override;
    bool inserting() const override;

    QString asString(const QString& column) const override;
    double asFloat(const QString& column) const override;
    qint64 asInteger(const QString& column) const override;

private:
    db::Query& dataSet_;
};

} // namespace parametros::validacao
