// The order korva-check --icms reports an item's refusals in, over small tables of checks: the
// first only, every one with all rules, the end of the item at a check that reads what an
// earlier refusing check wrote, and a refusal told by a message box of its own.
#include "host/app/ItensIcmsCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace icms::validacao;
using korvacheck::RuleFailure;

Failure refusal(const char* message) {
    Failure f;
    f.message = QString::fromUtf8(message);
    return f;
}

// Refuses when the column is 1.
Rule refusesWhenSet(int number, const char* column) {
    return {number, "", [column, number](Verificacao& v) -> std::optional<Failure> {
                if (v.row.asInteger(QString::fromLatin1(column)) != 1)
                    return {};
                return refusal(QStringLiteral("regra %1").arg(number).toUtf8().constData());
            }};
}

// Writes a column, then refuses.
Rule writesThenRefuses(int number, const char* column) {
    return {number, "", [column](Verificacao& v) -> std::optional<Failure> {
                v.row.setValue(QString::fromLatin1(column), 7);
                return refusal("escreveu e recusou");
            }};
}

// Refuses after a routine of its own has shown why.
Rule refusesThroughABox(int number) {
    return {number, "", [](Verificacao&) -> std::optional<Failure> {
                ui::showError(QStringLiteral("mostrado pela rotina"));
                return Failure{};
            }};
}

struct Case {
    const char* what;
    std::vector<Rule> rules;
    bool allRules;
    std::vector<int> expected;
};

std::vector<int> numbers(const std::vector<RuleFailure>& failures) {
    std::vector<int> result;
    for (const RuleFailure& f : failures)
        result.push_back(f.rule);
    return result;
}

TEST(ItemFailures, OrderAndEnd) {
    const Case cases[] = {
        {"first only", {refusesWhenSet(1, "A"), refusesWhenSet(2, "B")}, false, {1}},
        {"every refusal", {refusesWhenSet(1, "A"), refusesWhenSet(2, "B")}, true, {1, 2}},
        {"a passing check in between",
         {refusesWhenSet(1, "A"), refusesWhenSet(2, "C"), refusesWhenSet(3, "B")},
         true,
         {1, 3}},
        {"a later check reads what a refusal wrote",
         {writesThenRefuses(1, "B"), refusesWhenSet(2, "A"), refusesWhenSet(3, "B")},
         true,
         {1, 2}},
        {"a later check reads another column",
         {writesThenRefuses(1, "C"), refusesWhenSet(2, "A"), refusesWhenSet(3, "B")},
         true,
         {1, 2, 3}},
    };
    for (const Case& c : cases) {
        korvacheck::ItemArmazenado row({{"A", 1}, {"B", 1}, {"C", 0}});
        ItemEditorSemJanela editor;
        korvacheck::MessageLog messages;
        const std::vector<RuleFailure> failures =
            korvacheck::failuresOf(c.rules, row, editor, {}, c.allRules, messages);
        EXPECT_EQ(numbers(failures), c.expected) << c.what;
    }
}

TEST(ItemFailures, MessageOfTheRoutine) {
    korvacheck::ItemArmazenado row({{"A", 1}});
    ItemEditorSemJanela editor;
    korvacheck::MessageLog messages;
    const std::vector<RuleFailure> failures = korvacheck::failuresOf(
        {refusesThroughABox(4), refusesWhenSet(5, "A")}, row, editor, {}, true, messages);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].message, "mostrado pela rotina");
    EXPECT_EQ(failures[1].message, "regra 5");
}

} // namespace
