// Rules of the module that need no database: the clock rule, the language of the session
// parameters, and the module's date and value conversions.
#include "module/Conversions.h"
#include "module/Session.h"

#include <gtest/gtest.h>

namespace {

// A fixed time, so the results do not depend on when the tests run.
const QDateTime kServer(QDate(2024, 3, 5), QTime(10, 0, 0));

struct ClockCase {
    const char* name;
    // Positive when the local clock is ahead of the server, negative when it is behind.
    qint64 localMinusServerSecs;
    bool disagree;
};

class ClockRule : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockRule, RefusesOnlyBeyondThreeHoursEitherWay) {
    const ClockCase& c = GetParam();
    // The local time is built from the offset: 3 * 3600 + 1 = 10801 seconds gives 13:00:01 against
    // 10:00:00, one second over the limit, so the clocks disagree.
    EXPECT_EQ(korva::clocksDisagree(kServer, kServer.addSecs(c.localMinusServerSecs)), c.disagree);
}

constexpr qint64 kHour = 3600;
// Exactly three hours is still accepted in both directions; the cases one second beyond it pin the
// limit. The last argument names the tests after their case, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Offsets, ClockRule,
                         ::testing::Values(ClockCase{"same", 0, false},
                                           ClockCase{"ahead_2h59", 3 * kHour - 60, false},
                                           ClockCase{"behind_2h59", -(3 * kHour - 60), false},
                                           ClockCase{"ahead_exactly_3h", 3 * kHour, false},
                                           ClockCase{"behind_exactly_3h", -3 * kHour, false},
                                           ClockCase{"ahead_3h_and_1s", 3 * kHour + 1, true},
                                           ClockCase{"behind_3h_and_1s", -(3 * kHour + 1), true},
                                           ClockCase{"ahead_3h01", 3 * kHour + 60, true},
                                           ClockCase{"behind_a_day", -24 * kHour, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The clocks read 10:00 and 13:00, exactly three hours apart, which is accepted. Compared as
// instants, on a machine at UTC-3 the local time would be 16:00 UTC, six hours away, and would be
// refused.
TEST(ClockRule, ComparesWallClocksWhateverTheirTimeZone) {
    const QDateTime utc(kServer.date(), kServer.time(), Qt::UTC);
    const QDateTime local(kServer.date(), kServer.time().addSecs(3 * 3600), Qt::LocalTime);
    EXPECT_FALSE(korva::clocksDisagree(utc, local));
}

// Only 1, 2 and 3 are taken as they are. Values outside that range, such as 0 and 4, and text that
// is not a whole number, such as 2.5, fall back to 1; the key is matched in any case.
TEST(SessionLanguage, IsTheWholeNumberOfLanguageOrPortuguese) {
    const struct {
        QStringList params;
        int language;
    } cases[] = {
        {{}, 1},
        {{"SERVER NAME=X"}, 1},
        {{"LANGUAGE=1"}, 1},
        {{"LANGUAGE=2"}, 2},
        {{"LANGUAGE=3"}, 3},
        {{"language=3"}, 3},
        {{"LANGUAGE=abc"}, 1},
        {{"LANGUAGE="}, 1},
        {{"LANGUAGE=2.5"}, 1},
        {{"LANGUAGE=0"}, 1},
        {{"LANGUAGE=4"}, 1},
        {{"SERVER NAME=A", "LANGUAGE=2"}, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korva::languageFromParams(c.params), c.language)
            << c.params.join('|').toStdString();
}

TEST(SessionParams, ValueIsEverythingAfterTheFirstEqualsSign) {
    const QStringList params{"SERVER NAME=db=1", "EMPTY="};
    EXPECT_EQ(korva::paramValue(params, "server name"), "db=1");
    EXPECT_EQ(korva::paramValue(params, "EMPTY"), "");
    // A null QString also compares equal to "", so isNull is needed to tell a missing key from an
    // empty value.
    EXPECT_TRUE(korva::paramValue(params, "MISSING").isNull());
}

TEST(Conversions, DatesUseTheShortDateFormat) {
    // Midnight is written without a time, so text made from a date at 00:00:00 does not show that
    // a time was present.
    EXPECT_EQ(korva::dateToText(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(korva::dateToText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              "05/03/2024 14:07:09");
    EXPECT_EQ(korva::textToDate("05/03/2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(korva::textToDate("05/03/2024 14:07:09"),
              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // Other date orders are refused, and 31 February gives an invalid date instead of rolling over
    // into March.
    EXPECT_FALSE(korva::textToDate("2024-03-05").isValid());
    EXPECT_FALSE(korva::textToDate("31/02/2024").isValid());
}

TEST(Conversions, ValuesAsText) {
    EXPECT_EQ(korva::variantToText(QVariant()), "");
    // A whole number gives the same text whether it is held as a double, an integer or a string.
    EXPECT_EQ(korva::variantToText(10.0), "10");
    EXPECT_EQ(korva::variantToText(qlonglong(10)), "10");
    EXPECT_EQ(korva::variantToText(QString("10")), "10");
    // Written with a point, whereas the test of textToFloatDef reads a comma: "12,5" gives 12.5.
    EXPECT_EQ(korva::variantToText(2.5), "2.5");
    EXPECT_EQ(korva::variantToText(QDate(2024, 12, 1)), "01/12/2024");
}

TEST(Conversions, NumbersFromTextWithDefaults) {
    EXPECT_EQ(korva::textToIntDef("12", 1), 12);
    EXPECT_EQ(korva::textToIntDef("x", 1), 1);
    // Empty text counts as not a number, and 7 shows that the caller's default is returned, not a
    // fixed 1.
    EXPECT_EQ(korva::textToIntDef("", 7), 7);
    EXPECT_DOUBLE_EQ(korva::textToFloatDef("12", 1), 12);
    EXPECT_DOUBLE_EQ(korva::textToFloatDef("12,5", 1), 12.5);
    EXPECT_DOUBLE_EQ(korva::textToFloatDef("x", 1), 1);
    EXPECT_DOUBLE_EQ(korva::textToFloatDef("", 1), 1);
}

} // namespace
