// The texts the filter dialogs write and the criteria grammar that guards the hand-typed
// criteria: no window and no database.
#include "framework/filter/CriteriaGrammar.h"
#include "framework/filter/FilterStatements.h"
#include "platform/db/SqlLiteral.h"

#include <gtest/gtest.h>

using namespace fw::filter;

namespace {

// The checker gets these names as its list of known columns. The cases below show that a name
// matches in other letter case too, quoted or not ("codigo" and codigo both find CODIGO), while
// senha is refused because it is not listed. Nome Curto holds a blank, so its case writes it in
// double quotes.
const QStringList kColumns{"CODIGO", "DESCRICAO", "OBS", "ABATE", "Nome Curto"};

struct GrammarCase {
    const char* text;
    bool accepted;
};

// Runs the body below once per GrammarCase; the case arrives through GetParam().
class CriteriaGrammarTest : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(CriteriaGrammarTest, AcceptsTheConditionLanguageAndNothingElse) {
    const GrammarCase c = GetParam();
    const CriteriaCheck check = checkCriteria(QString::fromUtf8(c.text), kColumns);
    EXPECT_EQ(check.accepted, c.accepted) << c.text << " -> " << check.reason.toStdString();
    // Ties the two result fields together: a refusal must carry a reason, and an accepted text
    // must leave the reason empty. A refusal without a reason fails here even when the verdict
    // itself is right.
    EXPECT_EQ(check.reason.isEmpty(), c.accepted);
}

// Some pairs differ in one detail. Numbers such as -2.5 and .5 pass, but 1e3 does not, and a minus
// before a text value is refused. TO_DATE passes with the mask DD-MM-YYYY even though the typed
// date uses slashes, yet fails for 31/02/2024, a day that does not exist, and for the mask YYYY.
// An empty or blank text counts as accepted, and 1 = 1 passes because a comparison need not name a
// column.
INSTANTIATE_TEST_SUITE_P(
    Cases, CriteriaGrammarTest,
    ::testing::Values(
        // What the operator buttons write, and what a user may type within the grammar.
        GrammarCase{"", true}, GrammarCase{"   \n ", true}, GrammarCase{" \"CODIGO\" = 1", true},
        GrammarCase{" \"DESCRICAO\" like 'O''Brien%'", true},
        GrammarCase{" \"ABATE\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
                    "TO_DATE('29/02/2024', 'DD-MM-YYYY')",
                    true},
        GrammarCase{" ( \"CODIGO\" >= -2.5 AND \"OBS\" IS NOT NULL ) OR codigo <> 3", true},
        GrammarCase{"NOT codigo IN (1, 2, .5) and descricao not like 'a%'", true},
        GrammarCase{"\"Nome Curto\" != 'x' AND obs IS NULL AND codigo NOT BETWEEN 1 AND 9", true},
        GrammarCase{"\"codigo\" = codigo", true},
        // Another statement, sub-selects, unions, comments, functions, unknown names.
        GrammarCase{"1=1; DELETE FROM demo_item", false},
        GrammarCase{"codigo = 1; DROP TABLE demo_item", false},
        GrammarCase{"codigo = 1) UNION SELECT codigo, descricao, obs FROM demo_item --", false},
        GrammarCase{"codigo = 1 UNION SELECT 1", false},
        GrammarCase{"codigo = 1 -- the rest", false}, GrammarCase{"codigo = 1 /* x */", false},
        GrammarCase{"codigo IN (SELECT codigo FROM demo_item)", false},
        GrammarCase{"upper(descricao) = 'A'", false}, GrammarCase{"codigo = (select 1)", false},
        GrammarCase{"senha = 1", false}, GrammarCase{"\"COD\"\"IGO\" = 1", false},
        GrammarCase{"codigo = 1 || 'a'", false}, GrammarCase{"codigo = :param", false},
        GrammarCase{"1 = 1", true},
        GrammarCase{"abate = TO_DATE('31/02/2024', 'DD-MM-YYYY')", false},
        GrammarCase{"abate = TO_DATE('01/02/2024', 'YYYY')", false},
        GrammarCase{"descricao = 'sem fim", false}, GrammarCase{"\"CODIGO = 1", false},
        GrammarCase{"codigo = 1e3", false}, GrammarCase{"codigo = 1 OR", false},
        GrammarCase{"codigo", false}, GrammarCase{"(codigo = 1", false},
        GrammarCase{"codigo = 1)", false}, GrammarCase{"codigo IN ()", false},
        GrammarCase{"codigo = 1 AND AND codigo = 2", false},
        GrammarCase{"codigo = 1 EXISTS", false}, GrammarCase{"codigo = -'a'", false},
        GrammarCase{"codigo = 1 \\ 2", false}, GrammarCase{"codigo * 2 = 4", false}));

// The parentheses balance and the inner comparison is valid, so depth is the one thing left to
// refuse. A checker that recursed for each of the 100000 levels could exhaust the stack, which
// would end the whole test run instead of failing one check.
TEST(CriteriaGrammarDepth, DeepNestingIsRefusedNotFollowed) {
    const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("codigo = 1") +
                         QString(100000, QLatin1Char(')'));
    EXPECT_FALSE(checkCriteria(deep, kColumns).accepted);
    // NOT nests without parentheses, so a limit that counted only opening parentheses would let
    // this chain through.
    const QString nots = QStringLiteral("NOT ").repeated(100000) + QStringLiteral("codigo = 1");
    EXPECT_FALSE(checkCriteria(nots, kColumns).accepted);
    // The lower bound of the limit: 20 levels must still pass, so the limit cannot be tightened
    // below what this text needs.
    const QString fine = QString(20, QLatin1Char('(')) + QStringLiteral("codigo = 1") +
                         QString(20, QLatin1Char(')'));
    EXPECT_TRUE(checkCriteria(fine, kColumns).accepted);
}

// ---- literals ----------------------------------------------------------------------------------

struct LiteralCase {
    const char* typed;
    ValueKind kind;
    const char* literal; // null: refused
};

// Feeds one typed text and its kind to valueLiteral and compares the SQL text that comes back.
class ValueLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(ValueLiteralTest, WritesEachKindSafely) {
    const LiteralCase c = GetParam();
    if (!c.literal) {
        // Accepts whatever exception type is thrown, because a bad date and a bad number are
        // reported with different types; the test ABadDateIsToldApartFromOtherFaults checks those
        // types.
        EXPECT_ANY_THROW(valueLiteral(QString::fromUtf8(c.typed), c.kind)) << c.typed;
        return;
    }
    EXPECT_EQ(valueLiteral(QString::fromUtf8(c.typed), c.kind), QString::fromUtf8(c.literal));
}

// For numbers the comma is the decimal sign and points before it are grouping: 1.234,5 loses the
// point, then the comma becomes a point, giving 1234.5. An exponent is accepted as input but
// written out in digits, so 1e20 becomes a 1 with twenty zeros. Dates are read as day, month,
// year; the year-first text is refused, as is the 31st of February.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueLiteralTest,
    ::testing::Values(
        // Every hostile text is one literal read back as typed: test_filter_hostile.
        LiteralCase{"Lote Sul", ValueKind::Text, "'Lote Sul'"},
        LiteralCase{"12", ValueKind::Number, "12"},
        // Typed with the Brazilian decimal comma, or a point; grouped thousands.
        LiteralCase{"1,5", ValueKind::Number, "1.5"},
        LiteralCase{" -0,25 ", ValueKind::Number, "-0.25"},
        LiteralCase{"1.234,5", ValueKind::Number, "1234.5"},
        LiteralCase{"1e20", ValueKind::Number, "100000000000000000000"},
        LiteralCase{"1 OR 1=1", ValueKind::Number, nullptr},
        LiteralCase{"abc", ValueKind::Number, nullptr}, LiteralCase{"", ValueKind::Number, nullptr},
        LiteralCase{"05/03/2024", ValueKind::Date, "TO_DATE('05/03/2024', 'DD-MM-YYYY')"},
        LiteralCase{"31/02/2024", ValueKind::Date, nullptr},
        LiteralCase{"2024-03-05", ValueKind::Date, nullptr}));

// Callers can catch BadDate separately, so the exception type is part of the contract and not just
// the fact that something is thrown.
TEST(ValueLiteral, ABadDateIsToldApartFromOtherFaults) {
    EXPECT_THROW(valueLiteral(QStringLiteral("32/01/2024"), ValueKind::Date), BadDate);
    EXPECT_THROW(valueLiteral(QStringLiteral("x"), ValueKind::Number), BadCriterion);
    // These values check that the text is the short decimal form, without binary rounding digits
    // (0.1 has no exact binary value) and without an exponent: 1e-7 must come out as 0.0000001.
    EXPECT_EQ(db::numberLiteral(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(db::numberLiteral(-1234567.125), QStringLiteral("-1234567.125"));
    EXPECT_EQ(db::numberLiteral(1e-7), QStringLiteral("0.0000001"));
}

// ---- generation 5 ------------------------------------------------------------------------------

const ListColumns kParametros{{"CODIGO_EMPRESA", ValueKind::Number},
                              {"RAZAO_SOCIAL", ValueKind::Text},
                              {"DATA_ABATE", ValueKind::Date}};

// The first three lines are the wrapped statement and the last two are the marker lines. The tests
// below rely on this split: mid(0, 3) takes the statement without its markers, so inserting a line
// here shifts their expected texts.
const QStringList kMain{"SELECT * FROM (", "SELECT P.* FROM KORVA_PEC.PARAMETROS P", ") PARAMETROS",
                        "/* Clausula WHERE */", "/* Clausula ORDER BY */"};

// The connector of the first row is not written; two blanks stand in its place. The second row's
// OU becomes OR. The typed text " SUL " is trimmed before the percent signs go around it, giving
// '%SUL%'.
TEST(Filter5, TwoRowsWriteTheWhereLinesBetweenTheMarkers) {
    const Filter5 f = buildFilter5(kMain,
                                   {{"E", "CODIGO_EMPRESA", "IGUAL", "1", ""},
                                    {"OU", "RAZAO_SOCIAL", "CONTENDO", " SUL ", ""}},
                                   kParametros);
    const QStringList head = kMain.mid(0, 3);
    const QStringList condition{"/* Clausula WHERE */", "WHERE ", "  \"CODIGO_EMPRESA\" = 1",
                                "OR  \"RAZAO_SOCIAL\" LIKE '%SUL%'"};
    EXPECT_EQ(f.statement, head + condition + QStringList{"/* Clausula ORDER BY */"});
    EXPECT_EQ(f.test, head + condition + QStringList{"AND 1 = 0"});
}

// The input already holds a filter on code 9 and a title sort. Building again must drop the old
// condition instead of adding to it, and leave the ORDER BY line alone. The field arrives as
// razao_social and is written with the spelling of the column list; the operator NULO takes no
// value, so the text "ignored" must not appear.
TEST(Filter5, KeepsATitleSortAndReplacesAnEarlierFilter) {
    const QStringList sorted =
        kMain.mid(0, 3) + QStringList{"/* Clausula WHERE */", "WHERE ", "  \"CODIGO_EMPRESA\" = 9",
                                      "/* Clausula ORDER BY */", "ORDER BY \"RAZAO_SOCIAL\""};
    const Filter5 f =
        buildFilter5(sorted, {{"E", "razao_social", "NULO", "ignored", ""}}, kParametros);
    const QStringList expected =
        kMain.mid(0, 3) + QStringList{"/* Clausula WHERE */", "WHERE ",
                                      "  \"RAZAO_SOCIAL\" IS NULL ", "/* Clausula ORDER BY */",
                                      "ORDER BY \"RAZAO_SOCIAL\""};
    EXPECT_EQ(f.statement, expected);
}

// A title sort on a column whose name holds the WHERE marker's text: the filter still goes in,
// between the real markers, and the sort stays.
TEST(Filter5, AColumnNamedLikeAMarkerKeepsTheCondition) {
    // The last line now contains the WHERE marker's text inside a quoted identifier. A plain
    // search for the last occurrence would stop there and put the condition after the sort.
    const QStringList sorted = kMain + QStringList{"ORDER BY \"/* Clausula WHERE */\""};
    const Filter5 f =
        buildFilter5(sorted, {{"E", "CODIGO_EMPRESA", "IGUAL", "1", ""}}, kParametros);
    const QStringList expected =
        kMain.mid(0, 3) + QStringList{"/* Clausula WHERE */", "WHERE ", "  \"CODIGO_EMPRESA\" = 1",
                                      "/* Clausula ORDER BY */",
                                      "ORDER BY \"/* Clausula WHERE */\""};
    EXPECT_EQ(f.statement, expected);
}

// With no criteria the WHERE marker goes away together with the condition, and only the ORDER BY
// marker stays after the statement. The test text then gets its own WHERE 1 = 0, which no row can
// satisfy.
TEST(Filter5, NoCriteriaRemovesTheFilter) {
    const QStringList filtered =
        kMain.mid(0, 3) + QStringList{"/* Clausula WHERE */", "WHERE ", "  \"CODIGO_EMPRESA\" = 9",
                                      "/* Clausula ORDER BY */"};
    const Filter5 f = buildFilter5(filtered, {}, kParametros);
    EXPECT_EQ(f.statement, kMain.mid(0, 3) + QStringList{"/* Clausula ORDER BY */"});
    EXPECT_EQ(f.test, kMain.mid(0, 3) + QStringList{"WHERE 1 = 0"});
}

struct CriterionCase {
    Criterion criterion;
    const char* line; // null: refused
};

// Runs a single criterion through criteriaLines for each operator, without the surrounding
// statement.
class Criterion5Test : public ::testing::TestWithParam<CriterionCase> {};

TEST_P(Criterion5Test, WritesOneLinePerOperator) {
    const CriterionCase c = GetParam();
    if (!c.line) {
        EXPECT_ANY_THROW(criteriaLines({c.criterion}, kParametros));
        return;
    }
    // Index 2 is the condition, after the marker line and the WHERE line. QStringList::value
    // returns an empty string when the index is out of range, so a list that is too short fails
    // the comparison instead of stopping the run.
    EXPECT_EQ(criteriaLines({c.criterion}, kParametros).value(2), QString::fromUtf8(c.line));
}

// The comma means different things by operator: under DENTRO it separates values, so "1, 2,3"
// becomes (1,2,3), while under MAIOR IGUAL it is the decimal sign, so "2,5" becomes 2.5. ENTRE is
// the case that uses the second value. The last four are refused for four reasons: a value that is
// no number, one that is no date, a field not in the list, and an unknown operator.
INSTANTIATE_TEST_SUITE_P(
    Cases, Criterion5Test,
    ::testing::Values(
        CriterionCase{{"E", "DATA_ABATE", "ENTRE", "01/02/2024", "29/02/2024"},
                      "  \"DATA_ABATE\" BETWEEN TO_DATE('01/02/2024', 'DD-MM-YYYY') AND "
                      "TO_DATE('29/02/2024', 'DD-MM-YYYY')"},
        CriterionCase{{"E", "RAZAO_SOCIAL", "IGUAL", "D'Ávila", ""},
                      "  \"RAZAO_SOCIAL\" = 'D''Ávila'"},
        CriterionCase{{"E", "RAZAO_SOCIAL", "INICIADO", " FRI ", ""},
                      "  \"RAZAO_SOCIAL\" LIKE 'FRI%'"},
        CriterionCase{{"E", "RAZAO_SOCIAL", "FINALIZADO", "LTDA", ""},
                      "  \"RAZAO_SOCIAL\" LIKE '%LTDA'"},
        CriterionCase{{"E", "CODIGO_EMPRESA", "DENTRO", "1, 2,3", ""},
                      "  \"CODIGO_EMPRESA\" IN (1,2,3)"},
        CriterionCase{{"E", "CODIGO_EMPRESA", "MAIOR IGUAL", "2,5", ""},
                      "  \"CODIGO_EMPRESA\" >= 2.5"},
        CriterionCase{{"E", "CODIGO_EMPRESA", "DIFERENTE", "1", ""}, "  \"CODIGO_EMPRESA\" <> 1"},
        CriterionCase{{"E", "CODIGO_EMPRESA", "MENOR", "1 OR 1=1", ""}, nullptr},
        CriterionCase{{"E", "DATA_ABATE", "IGUAL", "ontem", ""}, nullptr},
        CriterionCase{{"E", "SENHA\" = 1 OR \"X", "IGUAL", "1", ""}, nullptr},
        CriterionCase{{"E", "CODIGO_EMPRESA", "; DROP", "1", ""}, nullptr}));

// ---- generation 2 ------------------------------------------------------------------------------

TEST(Filter2, ConditionAndSortAsTheDialogWritesThem) {
    // The parentheses keep an OR inside one condition from regrouping with the AND that joins the
    // next one. Blanks inside a condition are kept, and a blank previous condition counts as none.
    EXPECT_EQ(filterCondition(QString(), QStringLiteral("ATIVO = 1")),
              QStringLiteral("(ATIVO = 1)"));
    EXPECT_EQ(filterCondition(QStringLiteral("a = 1"), QStringLiteral(" b = 2")),
              QStringLiteral("(a = 1) AND ( b = 2)"));
    EXPECT_EQ(filterCondition(QStringLiteral(" "), QString()), QString());
    EXPECT_EQ(filterStatement2(QStringLiteral("select 1 x from dual"),
                               QStringLiteral("(ATIVO = 1)"), QString()),
              QStringLiteral("SELECT * FROM ( select 1 x from dual) X where (ATIVO = 1)"));

    const ListColumns columns{
        {"CODIGO", ValueKind::Number}, {"NOME", ValueKind::Text}, {"Nome Curto", ValueKind::Text}};
    // A trailing desc is split from the name before the lookup, and that name is written quoted,
    // while the plain CODIGO stays bare. Nome Curto must be recognised whole, not as a name
    // followed by a direction. Text that is no listed column throws, so it cannot reach the
    // clause.
    EXPECT_EQ(sortClause({"CODIGO", "NOME desc"}, columns),
              QStringLiteral("/* Clausula ORDER BY */ order by CODIGO,\"NOME\" desc"));
    EXPECT_EQ(sortClause({"Nome Curto"}, columns),
              QStringLiteral("/* Clausula ORDER BY */ order by \"Nome Curto\""));
    EXPECT_EQ(sortClause({}, columns), QString());
    EXPECT_THROW(sortClause({"CODIGO; DROP TABLE x"}, columns), BadCriterion);
    // Without a condition the test statement uses where 1 = 0, and the sort text is appended
    // exactly as given, including its leading blank.
    EXPECT_EQ(testStatement2(QStringLiteral("q"), QString(), QStringLiteral(" s")),
              QStringLiteral("SELECT * FROM ( q) X where 1 = 0 s"));
}

TEST(Filter2, SortListTravelsAsCommaText) {
    const QStringList items{"CODIGO", "NOME desc", "A\"B"};
    // Items holding a blank or a double quote are enclosed in double quotes with inner quotes
    // doubled, so A"B travels as "A""B". Reading the text back must give the same list, and an
    // empty text must give no items, not one empty item.
    EXPECT_EQ(commaText(items), QStringLiteral("CODIGO,\"NOME desc\",\"A\"\"B\""));
    EXPECT_EQ(fromCommaText(commaText(items)), items);
    EXPECT_EQ(fromCommaText(QStringLiteral("\"CODIGO\"")), QStringList{"CODIGO"});
    EXPECT_TRUE(fromCommaText(QString()).isEmpty());
}

} // namespace
