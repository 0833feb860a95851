#pragma once

#include "platform/db/Columns.h"
#include "platform/db/EngineDriver.h"
#include "platform/db/PackedRow.h"

#include <QVariant>
#include <vector>

namespace db {

// A row's values as the engine gives them, one QVariant each: whole numbers qlonglong, numbers
// double, texts QString, date-times QDateTime (dateTimeFromEngineText), bytes QByteArray.
class VariantRowSink : public RowSink {
public:
    // Empties `row`, which then takes the values.
    explicit VariantRowSink(QVariantList& row);

    void null() override;
    void whole(qint64 value) override;
    void number(double value) override;
    void text(const char* utf8, qsizetype length) override;
    void dateTimeText(const char* text, qsizetype length) override;
    void bytes(const char* data, qsizetype length) override;

private:
    QVariantList& row_;
};

// A row's values in the representation of their columns' kinds, packed. It holds the same values
// as packing what VariantRowSink gives after convertFromEngine, without a QVariant or QString in
// between for the values already in their kind's representation (texts of text columns,
// numbers of number columns) nor for the date-times of date-time columns.
class PackedRowSink : public RowSink {
public:
    // The columns the rows have (kept by reference: they must outlive the sink).
    explicit PackedRowSink(const std::vector<ColumnInfo>& columns);

    // Begins the next row (a new sink is ready for its first).
    void start();
    PackedRow finish() const;

    void null() override;
    void whole(qint64 value) override;
    void number(double value) override;
    void text(const char* utf8, qsizetype length) override;
    void dateTimeText(const char* text, qsizetype length) override;
    void bytes(const char* data, qsizetype length) override;

private:
    // The kind of the column whose value comes next.
    FieldKind nextKind();
    // A value the rules of convertFromEngine turn into its kind's representation.
    void putConverted(QVariant value, FieldKind kind);

    const std::vector<ColumnInfo>& columns_;
    PackedRow::Writer writer_;
    size_t column_ = 0;
};

} // namespace db
