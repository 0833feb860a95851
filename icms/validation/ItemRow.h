#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Query;
}

namespace icms::validacao {

// The ICMS group item as the checks before its post see it: current values by column (names
// matched without regard to case), the values it was read with, and writes of the columns the
// checks derive.
class ItemRow {
public:
    virtual ~ItemRow() = default;

    virtual QVariant value(const QString& column) const = 0;
    // The value the column had when the row was read (Null while the row is being inserted).
    virtual QVariant oldValue(const QString& column) const = 0;
    virtual void setValue(const QString& column, const QVariant& value) = 0;
    virtual bool inserting() const = 0;

    bool isNull(const QString& column) const;
    // Null reads as empty text and as 0.
    QString asString(const QString& column) const;
    double asFloat(const QString& column) const;
    qint64 asInteger(const QString& column) const;
    // The text, without surrounding blanks, is empty.
    bool isBlank(const QString& column) const { return asString(column).trimmed().isEmpty(); }
    void clear(const QString& column) { setValue(column, QVariant()); }
};

// The current row of the item list (in edit or insert state).
class ItemRowDataSet : public ItemRow {
public:
    explicit ItemRowDataSet(db::Query& items) : items_(items) {}
    QVariant value(const QString& column) const override;
    QVariant oldValue(const QString& column) const override;
    void setValue(const QString& column, const QVariant& value) override;
    bool inserting() const override;

private:
    db::Query& items_;
};

// A row held in memory: the checks run over it without a data set (tests, stored rows).
class ItemRowMap : public ItemRow {
public:
    ItemRowMap(QVariantMap values, bool inserting, QVariantMap old = {});
    QVariant value(const QString& column) const override;
    QVariant oldValue(const QString& column) const override;
    void setValue(const QString& column, const QVariant& value) override;
    bool inserting() const override { return inserting_; }
    const QVariantMap& values() const { return values_; }

private:
    QVariantMap values_;
    QVariantMap old_;
    bool inserting_;
};

} // namespace icms::validacao
