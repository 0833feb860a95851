// The rules for values: text to value per column kind (and what is refused), value to text per
// use, equality, the engine encoding, the session's separators and refusal texts, and the
// statement reading shared with the translator.
#include "platform/db/Dialect.h"
#include "platform/db/Param.h"
#include "platform/db/Value.h"
#include "tests/support/ZoneSetting.h"

#include <ctime>
#include <gtest/gtest.h>

using namespace db;
using Problem = ValueError::Problem;
using testzone::ZoneSetting;

namespace {

// Installs English separators and texts for one test (the layer's own are Brazilian ones).
class EnglishSession {
public:
    // The source in force is read in the initialiser list, before the body replaces it; the other
    // way round, the destructor would put the English one back.
    EnglishSession() : previous_(sessionValueTextsSource()) { setSessionValueTextsSource(&texts); }
    // Runs however the test body ends, also when an ASSERT returns early, so the English texts do
    // not leak into the next test.
    ~EnglishSession() { setSessionValueTextsSource(previous_); }

private:
    // Handed over as a function, so the texts are built at the first call and the reference stays
    // valid afterwards. In the four templates %1 takes the value given and %2 the field's name.
    static const SessionValueTexts& texts() {
        static const SessionValueTexts t =
            makeSessionValueTexts(QLocale(QLocale::English, QLocale::UnitedStates), "whole %1 %2",
                                  "number %1 %2", "date %1 %2", "range %1 %2");
        return t;
    }
    SessionValueTextsSource previous_;
};

// One typed text and its outcome. Either refused is set and stored is ignored, or refused is empty
// and stored must match in value and type. For whole numbers precision is the count of digits
// allowed: 1 takes "9" and refuses "10", while 0 leaves just the 64-bit range as the limit.
struct Typed {
    FieldKind kind;
    int precision;
    const char* text;
    QVariant stored;                // when accepted
    std::optional<Problem> refused; // when refused
};

// Midnight in local time, since no zone is given. Other expected values are built from it by
// adding seconds or days.
const QDateTime kMay17(QDate(2024, 5, 17), QTime(0, 0));

TEST(Values, TypedTextBecomesTheColumnsValueOrIsRefused) {
    // The reason for a refusal depends on whether the text is a number at all. "1e19" and "1e999"
    // are numbers that do not fit, so they are OutOfRange; "12,5" and "12a" are NotWhole. A last
    // comma or point is read as the decimal mark, which makes "1.234,5" and "1,234.5" the same
    // 1234.5, and "12,0" counts as whole because nothing is left after the mark.
    const Typed cases[] = {
        // whole numbers
        {FieldKind::Integer, 15, "1130101", qlonglong(1130101), {}},
        {FieldKind::Integer, 15, " -42 ", qlonglong(-42), {}},
        {FieldKind::Integer, 15, "12,0", qlonglong(12), {}},
        {FieldKind::Integer, 15, "12.0", qlonglong(12), {}},
        {FieldKind::Integer, 15, "1e3", qlonglong(1000), {}},
        {FieldKind::Integer, 15, "999999999999999", qlonglong(999999999999999), {}},
        {FieldKind::Integer, 15, "-999999999999999", qlonglong(-999999999999999), {}},
        {FieldKind::Integer, 15, "1000000000000000", {}, Problem::OutOfRange},
        {FieldKind::Integer, 15, "99999999999999999999999999", {}, Problem::OutOfRange},
        {FieldKind::Integer, 15, "9223372036854775808", {}, Problem::OutOfRange},
        {FieldKind::Integer, 15, "1e19", {}, Problem::OutOfRange},
        {FieldKind::Integer, 15, "-1e19", {}, Problem::OutOfRange},
        {FieldKind::Integer, 15, "1e999", {}, Problem::OutOfRange},
        {FieldKind::Integer, 15, "abc", {}, Problem::NotWhole},
        {FieldKind::Integer, 15, "12,5", {}, Problem::NotWhole},
        {FieldKind::Integer, 15, "12a", {}, Problem::NotWhole},
        {FieldKind::Integer, 1, "9", qlonglong(9), {}},
        {FieldKind::Integer, 1, "10", {}, Problem::OutOfRange},
        {FieldKind::Integer, 0, "9223372036854775807", qlonglong(9223372036854775807LL), {}},
        {FieldKind::Integer, 0, "9223372036854775808", {}, Problem::OutOfRange},
        {FieldKind::Integer, 0, "1e19", {}, Problem::OutOfRange},
        // numbers with decimals
        {FieldKind::Float, 0, "12,5", 12.5, {}},
        {FieldKind::Float, 0, "12.5", 12.5, {}},
        {FieldKind::Float, 0, "1.234,5", 1234.5, {}},
        {FieldKind::Float, 0, "1,234.5", 1234.5, {}},
        {FieldKind::Float, 0, "-0,25", -0.25, {}},
        {FieldKind::Float, 0, "1e19", 1e19, {}},
        {FieldKind::Float, 0, "1e999", {}, Problem::OutOfRange},
        {FieldKind::Float, 0, "doze", {}, Problem::NotNumber},
        {FieldKind::Float, 0, "inf", {}, Problem::NotNumber},
        {FieldKind::Float, 0, "nan", {}, Problem::NotNumber},
        // dates
        {FieldKind::DateTime, 0, "17/05/2024", kMay17, {}},
        {FieldKind::DateTime, 0, "17/05/2024 08:30", kMay17.addSecs(8 * 3600 + 30 * 60), {}},
        {FieldKind::DateTime, 0, "2024-05-17", kMay17, {}},
        {FieldKind::DateTime, 0, "31/02/2024", {}, Problem::NotDate},
        // texts pass as they are
        {FieldKind::String, 10, " 12,5 ", QString(" 12,5 "), {}},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        // toKind either returns the value or throws, so an accepted text is judged inside the try
        // and a refused one in the catch.
        try {
            const QVariant v = toKind(QString(c.text), c.kind, "CAMPO", c.precision);
            EXPECT_FALSE(c.refused.has_value()) << "accepted as " << plainText(v).toStdString();
            EXPECT_EQ(v, c.stored);
            // QVariant's equality compares numbers across types, so 12.0 would equal a qlonglong
            // 12. The type has to be checked apart.
            EXPECT_EQ(v.typeId(), c.stored.typeId());
        } catch (const ValueError& e) {
            // An ASSERT, because the next line dereferences refused, which is empty when the text
            // should have been accepted.
            ASSERT_TRUE(c.refused.has_value()) << e.message().toStdString();
            EXPECT_EQ(e.problem(), *c.refused);
            // The error carries the text as it was typed, "1e19" for instance, and not a number
            // made from it.
            EXPECT_EQ(e.given(), c.text);
            EXPECT_EQ(e.name(), "CAMPO");
        }
    }
}

TEST(Values, NumbersGivenAsNumbersAreCheckedAgainstTheColumnToo) {
    // A number given as a double is rounded, 12.6 to 13, whereas the typed text "12,5" is refused
    // as not whole.
    EXPECT_EQ(toKind(12.6, FieldKind::Integer, "C", 15), QVariant(qlonglong(13)));
    EXPECT_EQ(toKind(qlonglong(5), FieldKind::Float, "C"), QVariant(5.0));
    // Two values far beyond 64 bits, and 1e15, which fits in 64 bits but has 16 digits where the
    // column allows 15.
    for (const QVariant& v : {QVariant(1e19), QVariant(-1e300), QVariant(qlonglong(1e15))}) {
        try {
            toKind(v, FieldKind::Integer, "C", 15);
            // Reached when toKind did not throw; without this line an accepted value would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << plainText(v).toStdString();
        } catch (const ValueError& e) {
            EXPECT_EQ(e.problem(), Problem::OutOfRange);
        }
    }
    // Reading a whole number of a value beyond 64 bits refuses rather than wraps.
    EXPECT_THROW(wholeOf(1e19, "C"), ValueError);
    EXPECT_EQ(wholeOf(QString("12"), "C"), 12);
    EXPECT_EQ(numberOf(QString("12,5"), "C"), 12.5);
    // A null reads as zero here and is not refused.
    EXPECT_EQ(numberOf(QVariant(), "C"), 0.0);
}

TEST(Values, EmptyTextIsNull) {
    // Just the empty text becomes null. A single space is a value and is kept, as the third check
    // shows.
    EXPECT_TRUE(isNull(nullIfEmpty(QString(""))));
    EXPECT_TRUE(isNull(nullIfEmpty(QVariant())));
    EXPECT_EQ(nullIfEmpty(QString(" ")), QVariant(" "));
    EXPECT_TRUE(isNull(toEngine(QString(""))));
    // The parameter is of a whole-number kind, yet its empty text is bound as null and is not
    // refused as a bad number.
    Param p{"P", FieldKind::Integer, QString(""), true};
    EXPECT_TRUE(isNull(p.boundValue()));
}

TEST(Values, TextOfAValueDependsOnItsUse) {
    // One value and its three texts. The plain one keeps the decimal point, the edit one takes the
    // session's decimal mark without grouping, and the display one also applies the format.
    struct Case {
        QVariant value;
        const char* format;
        const char* plain;
        const char* edit;
        const char* display;
    };
    // With "##,##0.00", 1234.5 is "1234.5" plain, "1234,5" to edit and "1.234,50" on display.
    // Rounding -0.004 to two decimals must not leave a minus in front of the zeros. A date at
    // midnight shows no time unless the format asks for one, and a null is empty text even with a
    // format.
    const Case cases[] = {
        {12.5, "", "12.5", "12,5", "12,5"},
        {1234.5, "##,##0.00", "1234.5", "1234,5", "1.234,50"},
        {-0.004, "0.00", "-0.004", "-0,004", "0,00"},
        {qlonglong(1130101), "", "1130101", "1130101", "1130101"},
        {qlonglong(1130101), "#,##0", "1130101", "1130101", "1.130.101"},
        {kMay17, "", "17/05/2024", "17/05/2024", "17/05/2024"},
        {kMay17.addSecs(3600), "dd/mm/yyyy hh:nn", "17/05/2024 01:00:00", "17/05/2024 01:00:00",
         "17/05/2024 01:00"},
        {QString("texto"), "", "texto", "texto", "texto"},
        {QVariant(), "0.00", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(plainText(c.value), c.plain);
        EXPECT_EQ(editText(c.value), c.edit);
        EXPECT_EQ(displayText(c.value, c.format), c.display);
    }
}

TEST(Values, DisplayFollowsTheSessionLanguageButPlainTextDoesNot) {
    // Held by name so that it lasts to the end of the test; an unnamed object would end with this
    // statement and the checks would run with the former texts.
    EnglishSession english;
    // The comma and the point in the format are placeholders for grouping and decimals, not
    // literal marks: the same format gives "1.234,50" with the Brazilian separators.
    EXPECT_EQ(displayText(1234.5, "##,##0.00"), "1,234.50");
    EXPECT_EQ(displayText(12.5, ""), "12.5");
    EXPECT_EQ(editText(12.5), "12.5");
    EXPECT_EQ(plainText(12.5), "12.5");
    // Typed text reads the same whatever the language.
    EXPECT_EQ(toKind(QString("12,5"), FieldKind::Float, "C"), QVariant(12.5));
}

TEST(Values, RefusalsAreWordedInTheSessionLanguage) {
    // Checked before the English texts are installed, so this is the wording in force without
    // them.
    EXPECT_EQ(ValueError(Problem::NotWhole, "abc", "CAMPO").message(),
              "'abc' is not a valid integer value for field 'CAMPO'");
    EnglishSession english;
    // The problem picks the template, "whole %1 %2" here, and the value and the name fill it in
    // that order.
    EXPECT_EQ(ValueError(Problem::NotWhole, "abc", "CAMPO").message(), "whole abc CAMPO");
    EXPECT_EQ(ValueError(Problem::OutOfRange, "1e19", "CAMPO").message(), "range 1e19 CAMPO");
    // A marker inside the value given stays as typed.
    EXPECT_EQ(ValueError(Problem::NotDate, "%2", "CAMPO").message(), "date %2 CAMPO");
}

TEST(Values, SameValue) {
    struct Case {
        QVariant a, b;
        bool same;
    };
    // A null equals an empty text but neither "0" nor zero. Texts that read as numbers are
    // compared as numbers, so "1" equals "1.0" even when both are texts, and true equals "1".
    // Other texts differ by letter case, and a date equals its day-first text.
    const Case cases[] = {
        {QVariant(), QVariant(), true},
        {QVariant(), QString(""), true},
        {QVariant(), QString("0"), false},
        {QVariant(), qlonglong(0), false},
        {QString("1"), qlonglong(1), true},
        {QString("1.0"), 1.0, true},
        {QString("1"), QString("1.0"), true},
        {true, QString("1"), true},
        {QString("A"), QString("A"), true},
        {QString("A"), QString("a"), false},
        {kMay17, kMay17, true},
        {kMay17, QString("17/05/2024"), true},
        {kMay17, kMay17.addDays(1), false},
        {2.3, 2.30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plainText(c.a).toStdString() + " / " + plainText(c.b).toStdString());
        EXPECT_EQ(sameValue(c.a, c.b), c.same);
        // The comparison must not depend on which side holds the text, the number or the null.
        EXPECT_EQ(sameValue(c.b, c.a), c.same);
    }
}

TEST(Values, EngineEncoding) {
    // Date-times go to the engine as text, year first, with the time written out: 61 seconds after
    // midnight is 00:01:01. A bare date gets midnight, and true becomes the number 1.
    EXPECT_EQ(toEngine(kMay17.addSecs(61)), QVariant("2024-05-17 00:01:01"));
    EXPECT_EQ(toEngine(QDate(2024, 5, 17)), QVariant("2024-05-17 00:00:00"));
    EXPECT_EQ(toEngine(true), QVariant(1));
    // The digits must be just enough to read back the same double: 0.1 stays "0.1", without a tail
    // of rounding digits, while the sum of 0.1 and 0.2 needs seventeen.
    EXPECT_EQ(engineText(0.1), QByteArray("0.1"));
    EXPECT_EQ(engineText(1.949), QByteArray("1.949"));
    EXPECT_EQ(engineText(0.1 + 0.2), QByteArray("0.30000000000000004")); // another double
    EXPECT_EQ(engineText(12.5), QByteArray("12.5"));
    // Bytes are written as a backslash and x, then two hexadecimal digits each, so 01 and ff
    // become "\x01ff". The length is given for the same reason as in any byte value: it may hold
    // zeros.
    EXPECT_EQ(engineText(QByteArray("\x01\xff", 2)), QByteArray("\\x01ff"));
    EXPECT_EQ(engineText(qlonglong(7)), QByteArray("7"));
    // Read back in the representation of the column's kind.
    EXPECT_EQ(fromEngine(QString("2024-05-17 00:00:00"), FieldKind::DateTime), QVariant(kMay17));
    // A double without decimals becomes a 64-bit whole number when it fits. 1e26 is past the limit
    // of about 9.2e18, so it stays a double.
    EXPECT_EQ(fromEngine(12.0, FieldKind::Integer), QVariant(qlonglong(12)));
    EXPECT_EQ(fromEngine(1e26, FieldKind::Integer), QVariant(1e26)); // never another number
    EXPECT_EQ(fromEngine(qlonglong(3), FieldKind::Float), QVariant(3.0));
}

// The stored date and time come back as they were stored in every zone, including days whose
// midnight a zone skips for daylight saving (4 Nov 2018 in Sao Paulo).
TEST(Values, EngineDateTimesKeepTheirFieldsInAnyZone) {
    struct Case {
        const char* stored;
        const char* plain;  // plainText of the value read
        const char* engine; // toEngine of it: what is written back
    };
    // Fractions of a second are dropped both from the plain text and from what is written back, so
    // ".250" disappears. A date alone reads as midnight and is written back with its time.
    const Case cases[] = {
        {"2024-05-17", "17/05/2024", "2024-05-17 00:00:00"},
        {"2024-05-17 08:30:15", "17/05/2024 08:30:15", "2024-05-17 08:30:15"},
        {"2024-05-17T08:30", "17/05/2024 08:30:00", "2024-05-17 08:30:00"},
        {"2024-05-17 08:30:15.250", "17/05/2024 08:30:15", "2024-05-17 08:30:15"},
        {"2018-11-04 00:00:00", "04/11/2018", "2018-11-04 00:00:00"},
        {"2018-11-04 00:30:00", "04/11/2018 00:30:00", "2018-11-04 00:30:00"},
        {"2019-02-16 23:30:00", "16/02/2019 23:30:00", "2019-02-16 23:30:00"},
    };
    for (const char* zone : {"UTC", "America/Sao_Paulo", static_cast<const char*>(nullptr)}) {
        // Set before anything is read, and made anew for each zone, so reading and writing back
        // happen under the same one.
        ZoneSetting setting(zone);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(zone ? zone : "(unset)") + " " + c.stored);
            const QVariant read = fromEngine(QString(c.stored), FieldKind::DateTime);
            // Stops here when the text was not read as a date-time: an unread text stays a string,
            // and the checks below would then compare texts that mean nothing.
            ASSERT_EQ(read.typeId(), QMetaType::QDateTime);
            EXPECT_EQ(plainText(read), c.plain);
            EXPECT_EQ(toEngine(read), QVariant(c.engine));
            // The server engine's text, with what follows the seconds.
            const QByteArray server = QByteArray(c.stored) + "+00";
            EXPECT_EQ(plainText(dateTimeFromEngineText(server.constData(), server.size())),
                      c.plain);
        }
        // Text that is no date stays as the engine gave it.
        EXPECT_EQ(fromEngine(QString("2024-02-30"), FieldKind::DateTime), QVariant("2024-02-30"));
        // Day-first text is not the engine's format, although toKind accepts it when typed. This
        // function answers with an invalid date-time where fromEngine hands the text back.
        EXPECT_FALSE(dateTimeFromEngineText("17/05/2024", 10).isValid());
    }
}

TEST(StatementReading, ParameterNamesAndEmptyStatements) {
    struct Case {
        const char* sql;
        QStringList names;
        bool empty;
    };
    // Names come in order of first appearance, once each, with their letter case kept, so ":a, :B
    // ... :a" gives a and B. Colons inside quotes and comments do not count, nor do the "::" of a
    // cast and the ":=" of an assignment. An unterminated quote runs to the end and hides the :x
    // in it.
    const Case cases[] = {
        {"SELECT :a, :B FROM t WHERE x = :a", {"a", "B"}, false},
        {"SELECT ':x', \":y\" -- :z\n FROM t /* :w */ WHERE c = :OLD_C", {"OLD_C"}, false},
        {"SELECT x::text, :1 FROM t", {"1"}, false},
        {"BEGIN v := :p; END;", {"p"}, false},
        {"  /* only */ -- comments\n", {}, true},
        {"", {}, true},
        {"SELECT 'unterminated :x", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(parameterNames(c.sql), c.names);
        // Blanks and comments alone hold no statement. An unterminated quote is still something to
        // run, so it is not empty.
        EXPECT_EQ(holdsNoStatement(c.sql), c.empty);
    }
}

} // namespace
