// A row packed straight from the values an engine hands over holds what packing the engine's
// QVariants holds once they are converted to their columns' kinds, value for value and type for
// type, for every kind of column and in every zone.
#include "platform/db/RowSinks.h"
#include "platform/db/Value.h"
#include "tests/support/SameVariant.h"
#include "tests/support/ZoneSetting.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace db;

namespace {

// Feeds one table of engine values through two sinks and checks that both end in the same row. A
// case pairs a column kind with a closure that hands one value to whichever RowSink it is given.
// VariantRowSink collects plain values that are converted to their kinds afterwards, while
// PackedRowSink is told the columns first and packs as it receives. A case's place in the table is
// its column index on both sides, so the closures must run in table order. A second test pins the
// fields read from two date-time texts.
struct Case {
    const char* what;
    FieldKind kind;
    std::function<void(RowSink&)> hand;
};

// The string is captured by value, so the closure owns its bytes. The table keeps the closures in
// a static vector, long after the argument given here is gone.
std::function<void(RowSink&)> text(std::string s) {
    return [s](RowSink& r) { r.text(s.data(), qsizetype(s.size())); };
}
std::function<void(RowSink&)> dateTimeText(std::string s) {
    return [s](RowSink& r) { r.dateTimeText(s.data(), qsizetype(s.size())); };
}
std::function<void(RowSink&)> whole(qint64 v) {
    return [v](RowSink& r) { r.whole(v); };
}
std::function<void(RowSink&)> number(double v) {
    return [v](RowSink& r) { r.number(v); };
}
// Captures the pointer and not the bytes, so the data must outlive the closure; the table passes
// literals or a null pointer. The length is given apart because a picture may hold zero bytes:
// "\x00\x01\xff" is three bytes long, yet would measure as none if read up to its first zero.
std::function<void(RowSink&)> bytes(const char* data, qsizetype n) {
    return [data, n](RowSink& r) { r.bytes(data, n); };
}
std::function<void(RowSink&)> null() {
    return [](RowSink& r) { r.null(); };
}

const std::vector<Case>& cases() {
    using K = FieldKind;
    // Built once and returned by reference, so the same closures serve every zone. Adding a case
    // adds a column to the row in both sinks.
    static const std::vector<Case> all = {
        {"ascii text", K::String, text("texto 1")},
        {"empty text", K::String, text("")},
        {"latin-1 text", K::String, text("Associa\xC3\xA7\xC3\xA3o")},
        {"text beyond latin-1", K::String, text("a\xE2\x82\xAC \xF0\x9F\x90\x82")},
        {"invalid utf-8", K::String,
         text("a\xFF\xFE"
              "b")},
        {"long text", K::Memo, text(std::string(300, 'x'))},
        {"null text", K::String, null()},
        {"whole in a text column", K::String, whole(42)},
        {"number in a text column", K::String, number(1.5)},
        {"whole", K::Integer, whole(7)},
        {"smallest whole", K::Integer, whole(std::numeric_limits<qint64>::min())},
        {"whole number with decimals", K::Integer, number(12.0)},
        {"number too large for a whole", K::Integer, number(1e26)},
        {"whole as text", K::Integer, text("12")},
        {"decimals as text in a whole column", K::Integer, text("12.5")},
        {"number", K::Float, number(1.25)},
        {"negative zero", K::Float, number(-0.0)},
        {"whole in a number column", K::Float, whole(5)},
        {"number as text", K::Float, text("1.5")},
        {"no number", K::Float, text("abc")},
        {"date-time", K::DateTime, text("2017-07-14 03:40:00")},
        {"date", K::DateTime, text("2017-07-14")},
        {"milliseconds", K::DateTime, text("2024-05-17 08:30:15.250")},
        {"with a T", K::DateTime, text("2024-05-17T08:30")},
        {"midnight Sao Paulo skips", K::DateTime, text("2018-11-04 00:00:00")},
        {"half past it", K::DateTime, text("2018-11-04 00:30:00")},
        {"with a zone after it", K::DateTime, text("2017-07-14 03:40:00+00")},
        {"day that does not exist", K::DateTime, text("2024-02-30")},
        {"no date", K::DateTime, text("17/05/2024")},
        {"empty date", K::DateTime, text("")},
        {"whole in a date column", K::DateTime, whole(5)},
        {"server date-time", K::DateTime, dateTimeText("2017-07-14 03:40:00")},
        {"server date", K::DateTime, dateTimeText("2024-05-17")},
        {"server date-time with zone", K::DateTime, dateTimeText("2018-11-04 00:00:00-03")},
        {"server infinity", K::DateTime, dateTimeText("infinity")},
        {"server date-time, text column", K::String, dateTimeText("2017-07-14 03:40:00")},
        {"picture", K::Blob, bytes("\x00\x01\xff", 3)},
        {"empty picture", K::Blob, bytes(nullptr, 0)},
        {"text in a picture column", K::Blob, text("abc")},
        {"null picture", K::Blob, null()},
        {"unknown whole", K::Unknown, whole(3)},
        {"unknown number", K::Unknown, number(2.5)},
        {"unknown text", K::Unknown, text("x")},
        {"unknown picture", K::Unknown, bytes("ab", 2)},
        {"unknown null", K::Unknown, null()},
    };
    return all;
}

// Case i becomes column i, named after its description, which keeps the layout in step with the
// order in which the closures run.
std::vector<ColumnInfo> columnsOf(const std::vector<Case>& all) {
    std::vector<ColumnInfo> columns;
    for (const Case& c : all)
        columns.push_back(ColumnInfo{QString::fromLatin1(c.what), c.kind, 0});
    return columns;
}

TEST(RowSinks, PackingStraightFromTheEngineHoldsWhatConvertedValuesHold) {
    const std::vector<Case>& all = cases();
    const std::vector<ColumnInfo> columns = columnsOf(all);
    // The table holds the midnight of 4 Nov 2018, which Sao Paulo's clocks skip and UTC's do not,
    // so a result that depended on the zone would show here. The null pointer asks for a run with
    // TZ unset.
    for (const char* zone : {"UTC", "America/Sao_Paulo", static_cast<const char*>(nullptr)}) {
        testzone::ZoneSetting setting(zone);
        SCOPED_TRACE(zone ? zone : "(TZ unset)");

        QVariantList values;
        VariantRowSink variants(values);
        for (const Case& c : all)
            c.hand(variants);
        // One value for each case, or the indexes below would pair values with the wrong kinds;
        // the test stops here if the counts differ.
        ASSERT_EQ(values.size(), qsizetype(all.size()));
        for (size_t i = 0; i < all.size(); ++i)
            convertFromEngine(values[qsizetype(i)], all[i].kind);
        // The expected values go through a PackedRow as well, so both sides have been packed and
        // read back, and what is compared is the way the values got there.
        const QVariantList expected = PackedRow(values).values();

        PackedRowSink packer(columns);
        // Twice: the second row must not keep anything of the first.
        for (int row = 0; row < 2; ++row) {
            // A row is start, then one value per column in column order, then finish, which yields
            // the packed row. The same packer goes through this sequence twice.
            packer.start();
            for (const Case& c : all)
                c.hand(packer);
            const PackedRow packed = packer.finish();
            ASSERT_EQ(packed.count(), int(all.size()));
            for (size_t i = 0; i < all.size(); ++i) {
                SCOPED_TRACE(all[i].what);
                testvalues::expectSameVariant(packed.value(int(i)), expected[qsizetype(i)], int(i));
            }
        }
    }
}

// What the engines' date-times read as, one case of each path: the fields stored are the
// fields read, whatever the zone.
TEST(RowSinks, DateTimesOfDateTimeColumnsKeepTheirFields) {
    // Column D is fed through text and column S through dateTimeText, the two ways a date-time
    // reaches the packer.
    const std::vector<ColumnInfo> columns = {{"D", FieldKind::DateTime, 0},
                                             {"S", FieldKind::DateTime, 0}};
    for (const char* zone : {"UTC", "America/Sao_Paulo"}) {
        testzone::ZoneSetting setting(zone);
        SCOPED_TRACE(zone);
        PackedRowSink packer(columns);
        packer.start();
        // The length leaves out the closing zero: 10 for the date, 1 for the space and 8 for the
        // time make 19.
        packer.text("2018-11-04 00:30:00", 19);
        // 19 characters up to the seconds, 2 for ".5" and 3 for "+00" make 24.
        packer.dateTimeText("2017-07-14 03:40:00.5+00", 24);
        const PackedRow row = packer.finish();
        // In Sao Paulo the clocks went from 00:00 to 01:00 that day, so 00:30 never existed there.
        // Read as a local time it would move; the stored fields must not.
        EXPECT_EQ(plainText(row.value(0)), "04/11/2018 00:30:00");
        EXPECT_EQ(toEngine(row.value(0)), QVariant("2018-11-04 00:30:00"));
        const QDateTime server = row.value(1).toDateTime();
        EXPECT_EQ(server.date(), QDate(2017, 7, 14));
        // ".5" is half a second, so 500 ms and not 5. The "+00" does not shift the hour: it stays
        // 3 in Sao Paulo too, which is three hours behind UTC.
        EXPECT_EQ(server.time(), QTime(3, 40, 0, 500));
    }
}

} // namespace
