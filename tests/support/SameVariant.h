#pragma once

// Whether a value read back is the very value expected: the same type, the same null-ness and
// the same value; numbers bit for bit (a NaN, -0.0), date-times with their time spec and fields,
// texts and pictures with their null-ness.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstring>
#include <gtest/gtest.h>

namespace testvalues {

inline void expectSameVariant(const QVariant& got, const QVariant& expected, int column) {
    SCOPED_TRACE(testing::Message() << "column " << column << " " << expected.typeName());
    ASSERT_EQ(got.isValid(), expected.isValid());
    ASSERT_EQ(got.typeId(), expected.typeId());
    EXPECT_EQ(got.isNull(), expected.isNull());
    if (expected.typeId() == QMetaType::Double) {
        const double a = got.toDouble(), b = expected.toDouble();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    } else if (expected.typeId() == QMetaType::QDateTime) {
        const QDateTime a = got.toDateTime(), b = expected.toDateTime();
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.timeSpec(), b.timeSpec());
        EXPECT_EQ(a.date(), b.date());
        EXPECT_EQ(a.time(), b.time());
    } else if (expected.typeId() == QMetaType::QString) {
        EXPECT_EQ(got.toString(), expected.toString());
        EXPECT_EQ(got.toString().isNull(), expected.toString().isNull());
    } else if (expected.typeId() == QMetaType::QByteArray) {
        EXPECT_EQ(got.toByteArray(), expected.toByteArray());
        EXPECT_EQ(got.toByteArray().isNull(), expected.toByteArray().isNull());
    } else {
        EXPECT_EQ(got, expected);
    }
}

} // namespace testvalues
