/*
 * Checks the functions that rewrite a statement's ORDER BY when a list is sorted by a field.
 * orderBy5 takes and returns lines and is driven by a table of before/after cases. orderBy2 takes
 * one text plus a suffix that nextDirection2 derives from that same text, so the tests join its
 * lines before feeding them back. Both put the sort after an ORDER BY marker line, and a rewrite
 * replaces what followed that marker. Results are compared whole, so marker wording, quoting and
 * spacing all count.
 */
#include "framework/SortStatements.h"

#include <gtest/gtest.h>

using namespace fw::sortsql;

namespace {

struct Sort5Case {
    // Becomes part of the GoogleTest test name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char* name;
    QStringList before;
    // Picks which marker's absence makes orderBy5 add a WHERE marker line. With NoOrderByMarker
    // the line is added even if one is already there, so W alone becomes W, W, O.
    WhereMarkerWhen when;
    // Follows the quoted field after one space; when empty, the line ends at the closing quote.
    QString direction;
    QStringList after;
};

class Sort5 : public ::testing::TestWithParam<Sort5Case> {};

TEST_P(Sort5, RewritesFromTheLastOrderByMarkerLine) {
    const Sort5Case& c = GetParam();
    EXPECT_EQ(orderBy5(c.before, QStringLiteral("DESCRICAO"), c.direction, c.when), c.after);
}

const QString W = QStringLiteral("/* Clausula WHERE */");
const QString O = QStringLiteral("/* Clausula ORDER BY */");

INSTANTIATE_TEST_SUITE_P(
    Cases, Sort5,
    ::testing::Values(
        Sort5Case{"NoMarkers",
                  {"select * from t"},
                  WhereMarkerWhen::NoWhereMarker,
                  {},
                  {"select * from t", W, O, "ORDER BY \"DESCRICAO\""}},
        // Both markers present: everything from the ORDER BY marker line goes, no second WHERE.
        Sort5Case{"ExistingMarkers",
                  {"select * from t", W, "and x = 1", O, "ORDER BY \"CODIGO\"", "-- trailing"},
                  WhereMarkerWhen::NoWhereMarker,
                  {},
                  {"select * from t", W, "and x = 1", O, "ORDER BY \"DESCRICAO\""}},
        // The last line holding the marker counts.
        Sort5Case{"TwoOrderByMarkers",
                  {"select * from t", W, O, "ORDER BY a", O, "ORDER BY b"},
                  WhereMarkerWhen::NoWhereMarker,
                  {},
                  {"select * from t", W, O, "ORDER BY a", O, "ORDER BY \"DESCRICAO\""}},
        Sort5Case{"DirectionOfTableView",
                  {"select * from t", W},
                  WhereMarkerWhen::NoWhereMarker,
                  "DESC",
                  {"select * from t", W, O, "ORDER BY \"DESCRICAO\" DESC"}},
        // Child grids of editors: the WHERE marker follows the ORDER BY marker's absence.
        Sort5Case{"EditorWithWhereButNoOrderBy",
                  {"select * from t", W},
                  WhereMarkerWhen::NoOrderByMarker,
                  {},
                  {"select * from t", W, W, O, "ORDER BY \"DESCRICAO\""}},
        Sort5Case{"EditorWithOrderByButNoWhere",
                  {"select * from t", O, "ORDER BY x"},
                  WhereMarkerWhen::NoOrderByMarker,
                  {},
                  {"select * from t", O, "ORDER BY \"DESCRICAO\""}}),
    [](const ::testing::TestParamInfo<Sort5Case>& info) { return std::string(info.param.name); });

TEST(SortStatements, QuotesFieldsDoublingInnerQuotes) {
    EXPECT_EQ(quotedField(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
    // Only the last line matters here: "x" has no markers, so marker lines come before it. The
    // accented letter must pass through unchanged.
    EXPECT_EQ(orderBy5({QStringLiteral("x")}, QStringLiteral("Código"), {},
                       WhereMarkerWhen::NoWhereMarker)
                  .last(),
              QStringLiteral("ORDER BY \"Código\""));
}

TEST(SortStatements, Generation2AlternatesAscendingAndDescending) {
    QString text = QStringLiteral("select codigo, descricao from t");
    QStringList directions;
    for (int click = 0; click < 3; ++click) {
        // Must run before orderBy2, because the direction comment left in the text by the previous
        // click decides the next one: none gives ASC, ASC gives DESC, DESC gives ASC.
        const QString suffix = nextDirection2(text, QStringLiteral("CODIGO"));
        directions << suffix;
        text = orderBy2(text, QStringLiteral("CODIGO"), suffix).join('\n');
    }
    EXPECT_EQ(directions, QStringList({" ASC /* ORDER ASC */", " DESC /* ORDER DESC */",
                                       " ASC /* ORDER ASC */"}));
    // Wrapped once, then cut at the marker on every later click.
    EXPECT_EQ(linesOf(text), QStringList({"SELECT * FROM (select codigo, descricao from t) X", O,
                                          "ORDER BY \"CODIGO\" ASC /* ORDER ASC */"}));
}

TEST(SortStatements, Generation2AnotherFieldStartsAscending) {
    const QString text = QStringLiteral("SELECT * FROM (q) X\n") + O +
                         QStringLiteral("\nORDER BY \"CODIGO\" ASC /* ORDER ASC */");
    EXPECT_EQ(nextDirection2(text, QStringLiteral("DESCRICAO")),
              QStringLiteral(" ASC /* ORDER ASC */"));
    // A null suffix adds no direction, and the marker already present means the query is not
    // wrapped a second time.
    EXPECT_EQ(orderBy2(text, QStringLiteral("DESCRICAO"), QString()),
              QStringList({"SELECT * FROM (q) X", O, "ORDER BY \"DESCRICAO\""}));
}

// A filter value holding the marker (on a line of its own, even) is no place to cut: the sort
// goes after the whole condition, the value stays whole, and a carriage return in it stays.
TEST(SortStatements, Generation2CutsAtTheMarkerOutsideValuesOnly) {
    // The quote opened before x closes only after the --, so the marker and "ORDER BY 1" are part
    // of the value.
    const QString condition =
        QStringLiteral(" where ( \"NOME\" = 'x\r\n") + O + QStringLiteral("\nORDER BY 1 --')");
    const QString text = QStringLiteral("SELECT * FROM ( q) X") + condition;
    EXPECT_EQ(orderBy2(text, QStringLiteral("NOME"), QString()),
              linesOf(QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X")) +
                  QStringList({O, "ORDER BY \"NOME\""}));
    // Now there are two markers, one inside the value and one after the condition; only the second
    // may be the cut point.
    const QString sorted = text + QStringLiteral("\n") + O + QStringLiteral("\nORDER BY \"NOME\"");
    // Comparing with the raw text rather than with linesOf output shows that the \r before the \n
    // survives.
    EXPECT_EQ(orderBy2(sorted, QStringLiteral("CODIGO"), QString()).join('\n'),
              text + QStringLiteral("\n") + O + QStringLiteral("\nORDER BY \"CODIGO\""));
}

} // namespace
