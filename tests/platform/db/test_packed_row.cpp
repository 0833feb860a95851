// Rows packed by the data set give back every value as it went in: same type, same value, same
// null-ness, whatever its column (read one at a time or all together).
#include "platform/db/PackedRow.h"
#include "tests/support/SameVariant.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using db::PackedRow;
using testvalues::expectSameVariant;

namespace {

QVariantList everyKindOfValue() {
    const QString longText = QString("abcdefghij").repeated(40); // length in two 7-bit groups
    const QString utf16 = QString::fromUtf8("a\xE2\x82\xAC b \xF0\x9F\x90\x82"); // euro, an ox
    QString loneSurrogate = "x";
    loneSurrogate.append(QChar(0xD800));
    return {
        QVariant(),
        QVariant(qlonglong(0)),
        QVariant(qlonglong(-9223372036854775807LL - 1)),
        QVariant(qlonglong(9223372036854775807LL)),
        QVariant(1234.5),
        QVariant(-0.0),
        QVariant(std::nan("")),
        QVariant(QDateTime(QDate(2017, 7, 14), QTime(3, 40, 0, 123))),
        QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC)),
        QVariant(QDateTime(QDate(1, 1, 1), QTime(23, 59, 59), Qt::UTC)),
        QVariant(QDateTime(QDate(2020, 1, 1), QTime(12, 0), QTimeZone(-3 * 3600))),
        QVariant(QDateTime()),
        QVariant(QString("")),
        QVariant(QString()),
        QVariant(QString::fromUtf8("Associação Fundepec")),
        QVariant(utf16),
        QVariant(loneSurrogate),
        QVariant(longText),
        QVariant(QByteArray("\x00\x01\xff", 3)),
        QVariant(QByteArray()),
        QVariant(QByteArray("")),
        QVariant(true),
        QVariant(int(7)),
        QVariant(QDate(2024, 5, 17)),
        QVariant(QMetaType::fromType<qlonglong>()), // a null of a given type
        QVariant(QMetaType::fromType<QString>()),
    };
}

TEST(PackedRow, GivesBackEveryValueAsItWentIn) {
    const QVariantList values = everyKindOfValue();
    const PackedRow row(values);
    ASSERT_EQ(row.count(), values.size());
    const QVariantList all = row.values();
    ASSERT_EQ(all.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        expectSameVariant(row.value(i), values[i], i);
        expectSameVariant(all[i], values[i], i);
    }
    EXPECT_FALSE(row.value(-1).isValid());
    EXPECT_FALSE(row.value(int(values.size())).isValid());
}

TEST(PackedRow, CopiesAreDeepAndCompareByRepresentation) {
    const PackedRow a(QVariantList{qlonglong(1), QString("um")});
    PackedRow b(a);
    EXPECT_TRUE(b.sameBytes(a));
    b = PackedRow(QVariantList{1.0, QString("um")}); // the same number, another representation
    EXPECT_FALSE(b.sameBytes(a));
    EXPECT_EQ(a.value(0).typeId(), QMetaType::LongLong);

    PackedRow empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.count(), 0);
    EXPECT_TRUE(empty.values().isEmpty());
    EXPECT_TRUE(empty.sameBytes(PackedRow()));
    EXPECT_FALSE(empty.sameBytes(a));
    b = empty;
    EXPECT_TRUE(b.isEmpty());
    EXPECT_FALSE(PackedRow(QVariantList{}).isEmpty()); // a row of no columns is still a row
}

} // namespace
