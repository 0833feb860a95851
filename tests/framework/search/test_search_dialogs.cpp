// The search dialogs on both engines: the wrapped statement and the condition a word search
// writes, typed text that must never change what a statement does, the choice of a single row,
// the operator order of each generation, the title sorts, the keys, and what stays from one
// call to the next.
#include "framework/SortStatements.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "framework/search/PesquisaGlobal2.h"
#include "framework/search/PesquisaGlobal5.h"
#include "framework/search/SearchStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace fw::search;

// Readable failures for Qt values.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
// Both printers stand in the global namespace, where QString and QVariant live, because GoogleTest
// finds PrintTo by argument-dependent lookup. The word Null keeps a null value apart from an empty
// text in a failure message.
inline void PrintTo(const QVariant& v, std::ostream* os) {
    *os << (v.isNull() ? std::string("Null") : v.toString().toStdString());
}

namespace {

// ---- statement texts (no database) ---------------------------------------------------------

TEST(SearchStatement, WrapsTheCallersStatementBetweenTheMarkerLines) {
    // The caller's statement keeps its own outer blanks on a line of its own, and both marker
    // lines are present even before there is a condition or a sort.
    EXPECT_EQ(wrapStatement(" SELECT a FROM t "),
              QStringList({"SELECT * FROM (", " SELECT a FROM t ", ")", "/* Clausula WHERE */",
                           "/* Clausula ORDER BY */"}));
    // The sort field is treated differently: it is trimmed, enclosed in double quotes and its
    // inner quotes are doubled, so Nome "X" ends as one identifier.
    EXPECT_EQ(wrapStatement("SELECT a FROM t", "  Nome \"X\" ").last(),
              "ORDER BY \"Nome \"\"X\"\"\"");
}

// The typed word goes into the value and the statement text holds just the operator and the
// parameter name. The percent signs of the LIKE operators are added to the value as well. A
// percent sign or underscore that was typed is not escaped: "a_b%" under Finalizado becomes
// "%a_b%".
TEST(SearchStatement, PredicateOfEachOperatorBindsTheTrimmedWord) {
    struct Case {
        const char* op;
        const char* word;
        const char* sql;
        const char* value;
    };
    const Case cases[] = {
        {"Contendo", " fri ", "LIKE :VALOR_PESQUISA", "%fri%"},
        {"Iniciado", "12", "LIKE :VALOR_PESQUISA", "12%"},
        {"Finalizado", "a_b%", "LIKE :VALOR_PESQUISA", "%a_b%"},
        {"=", "d'Ouro", "= :VALOR_PESQUISA", "d'Ouro"},
        {"<>", "x", "<> :VALOR_PESQUISA", "x"},
        {">=", "'; DROP TABLE t; --", ">= :VALOR_PESQUISA", "'; DROP TABLE t; --"},
    };
    for (const Case& c : cases) {
        const Predicate p = Predicado(c.op, c.word);
        EXPECT_EQ(p.sql, c.sql) << c.op;
        EXPECT_EQ(p.value, c.value) << c.op;
    }
}

// An operator outside the lists would write a statement the database cannot read; it is refused
// before any statement is written.
TEST(SearchStatement, AnEmptyOrUnknownOperatorIsRefused) {
    // The comparison with the operator list respects letter case, so "contendo" is refused
    // although "Contendo" is valid. LIKE is refused too: the list holds the names shown to the
    // user, not the SQL they turn into.
    for (const char* op : {"", " ", "LIKE", "contendo", "= 1 OR 1 = 1 --"})
        EXPECT_THROW(Predicado(op, "x"), std::invalid_argument) << '"' << op << '"';
    // Walks the whole list of generation two, so an operator added to that list without a matching
    // predicate fails here.
    for (const char* op : kOperators2)
        EXPECT_NO_THROW(Predicado(op, "x")) << op;
}

// Accented letters pass through unchanged in both directions: "fígado ção" keeps its í, ç and ã
// while the plain letters around them change.
TEST(SearchStatement, LetterCaseChangesOnlyAToZ) {
    EXPECT_EQ(upperAZ("fígado ção"), "FíGADO çãO");
    EXPECT_EQ(lowerAZ("FÍGADO Ç"), "fÍgado Ç");
}

// The word is " frÍ " throughout. Trimmed and put in upper case it becomes FRÍ; in lower case it
// stays frÍ, since Í is outside A to Z. The case function goes around the column and the same
// change is applied to the bound value, so both sides are compared alike. For a number, TO_CHAR
// appears with the LIKE operators but not with >=, which must compare by magnitude.
TEST(SearchStatement, ConditionOfEachLetterCaseAndKindOfField) {
    struct Case {
        const char* field;
        bool text;
        const char* op;
        LetterCase letterCase;
        const char* sql;
        const char* value;
    };
    const Case cases[] = {
        {"Descrição", true, "Contendo", LetterCase::Upper,
         "Upper(\"Descrição\") LIKE :VALOR_PESQUISA", "%FRÍ%"},
        {"A\"B", true, "=", LetterCase::Lower, "Lower(\"A\"\"B\") = :VALOR_PESQUISA", "frÍ"},
        {"A", true, "Iniciado", LetterCase::Identical, "\"A\" LIKE :VALOR_PESQUISA", "frÍ%"},
        // A number compared as text is said to be text; compared as a number it stays one.
        {"Código", false, "Iniciado", LetterCase::Upper,
         "Upper(TO_CHAR(\"Código\")) LIKE :VALOR_PESQUISA", "FRÍ%"},
        {"Código", false, "Finalizado", LetterCase::Identical,
         "TO_CHAR(\"Código\") LIKE :VALOR_PESQUISA", "%frÍ"},
        {"Código", false, ">=", LetterCase::Identical, "\"Código\" >= :VALOR_PESQUISA", "frÍ"},
    };
    for (const Case& c : cases) {
        const Predicate p = searchCondition(c.field, c.text, c.op, c.letterCase, " frÍ ");
        EXPECT_EQ(p.sql, c.sql);
        EXPECT_EQ(p.value, c.value) << c.sql;
    }
}

// The second call receives the output of the first. One WHERE line must remain, which allows a
// dialog to search repeatedly on the same statement.
TEST(SearchStatement, ConditionReplacesThePreviousOneAndKeepsTheOrder) {
    QStringList lines = wrapStatement("SELECT a FROM t", "a");
    lines = withCondition(lines, "\"a\" = :V");
    lines = withCondition(lines, "\"a\" LIKE :V");
    EXPECT_EQ(lines,
              QStringList({"SELECT * FROM (", "SELECT a FROM t", ")", "/* Clausula WHERE */",
                           "WHERE \"a\" LIKE :V", "/* Clausula ORDER BY */", "ORDER BY \"a\""}));
}

// A column whose name holds a marker's text is not a marker line: the condition still goes in.
TEST(SearchStatement, AColumnNamedLikeAMarkerKeepsTheCondition) {
    // Sorting by a column with a marker's name puts that text, in double quotes, on the last line.
    // Both markers are tried because inserting a condition depends on finding the WHERE line as
    // well as the ORDER BY line.
    for (const QString field : {"/* Clausula WHERE */", "/* Clausula ORDER BY */"}) {
        const QStringList lines = withCondition(wrapStatement("SELECT a FROM t", field), "1 = :V");
        EXPECT_EQ(lines, QStringList({"SELECT * FROM (", "SELECT a FROM t", ")",
                                      "/* Clausula WHERE */", "WHERE 1 = :V",
                                      "/* Clausula ORDER BY */", "ORDER BY \"" + field + "\""}));
    }
}

// The expected number is the zero-based index of the last line holding a real marker, or -1 when
// there is none. Quoting is followed across the whole list: a text value opened on one line hides
// a marker on the next until its closing quote. Doubled quotes do not end a value, so after
// 'it''s' the scan is outside again and finds index 3. A line break inside one entry does not
// advance the index.
TEST(SearchStatement, MarkerLinesAreFoundOutsideQuotesOnly) {
    const struct {
        QStringList lines;
        int whereLine;
    } cases[] = {
        {{"SELECT 1", "/* Clausula WHERE */"}, 1},
        {{"SELECT 1 FROM t  /* Clausula WHERE */", "x"}, 0}, // at the end of a line
        {{"/* Clausula WHERE */", "ORDER BY \"/* Clausula WHERE */\""}, 0},
        {{"/* Clausula WHERE */", "WHERE a = '/* Clausula WHERE */'"}, 0},
        {{"ORDER BY \"a\"\"\", \"/* Clausula WHERE */\""}, -1}, // a doubled quote inside
        // A text value over several lines, and a line holding line breaks of its own.
        {{"/* Clausula WHERE */", "WHERE a = 'x", "/* Clausula WHERE */", "'"}, 0},
        {{"/* Clausula WHERE */", "WHERE a = 'x\n/* Clausula WHERE */\n'", "y"}, 0},
        {{"SELECT 1", "/* Clausula WHERE */", "WHERE a = 'it''s'", "/* Clausula WHERE */"}, 3},
        {{"SELECT 1 -- /* Clausula WHERE */"}, -1}, // commented out
        {{"SELECT 1 /* a note */ /* Clausula WHERE */"}, 0},
        {{"SELECT 1"}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fw::sortsql::lastMarkerLine(c.lines, fw::sortsql::kWhereMarker), c.whereLine)
            << c.lines.join(" | ").toStdString();
}

// The sorted text goes back in as the next input, and that is where the earlier field and
// direction are found: the same title turns ASC into DESC and then back, while another title
// starts at ASC. An ORDER BY that was already in the caller's statement is replaced.
TEST(SearchStatement, TitleSortOfGenerationOneTurnsAscendingThenDescending) {
    const QString base = "select a \"A\", b \"B\" from t where a > 1\n";
    const QString asc = orderedByTitle(base, "A");
    EXPECT_EQ(asc,
              "select a \"A\", b \"B\" from t  where a > 1 order by \"A\" ASC /* ORDER ASC */");
    // The text before "where" keeps its blanks, so each sort adds one before " where ".
    const QString desc = orderedByTitle(asc, "A");
    EXPECT_EQ(desc,
              "select a \"A\", b \"B\" from t   where a > 1 order by \"A\" DESC /* ORDER DESC */");
    EXPECT_TRUE(orderedByTitle(desc, "A").endsWith("order by \"A\" ASC /* ORDER ASC */"));
    EXPECT_TRUE(
        orderedByTitle(asc, "B").endsWith("where a > 1 order by \"B\" ASC /* ORDER ASC */"));
    // Without a condition, and a field whose name holds a double quote.
    EXPECT_EQ(orderedByTitle("select x \"Q\"\"\" from t order by 1", "Q\""),
              "select x \"Q\"\"\" from t  order by \"Q\"\"\" ASC /* ORDER ASC */");
    // The previous order was exactly this field: the order is dropped.
    EXPECT_EQ(orderedByTitle("select a from t order by \"A\"", "A"), "select a from t ");
}

// ---- dialogs over a reference table --------------------------------------------------------

const char* const kList =
    " SELECT X.* FROM( Select codigo \"Código\", descricao \"Descrição\"   From produto )X ";

// Gives each test a fresh table, a scripted modal runner in place of a waiting user, and a list of
// the errors reported while a dialog was open. A test queues its script first and then calls Open,
// which runs the script while the dialog is shown.
class SearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = testdb::openEmpty();
        session->execNative("CREATE TABLE produto (codigo NUMERIC(10) PRIMARY KEY, "
                            "descricao VARCHAR(40))");
        // The position in this list plus one is the row's code, and the tests use those codes as
        // expected results: 3 is Carne Bovina, 4 is Bife d'Ouro, 7 and 8 are the two Linha rows.
        // Reordering the names changes what many tests expect.
        const QStringList names{"Frigorífico Sul", "frigo norte",     "Carne Bovina", "Bife d'Ouro",
                                "Fígado",          "Transporte 100%", "Linha_A",      "LinhaXA"};
        session->begin();
        for (int i = 0; i < names.size(); ++i)
            insert(i + 1, names[i]);
        // Filler rows take the codes 1000 to 1299 and the texts "Item 0000" to "Item 0299", well
        // away from the eight named rows.
        for (int i = 0; i < kFiller; ++i)
            insert(1000 + i, QString("Item %1").arg(i, 4, 10, QChar('0')));
        session->commit();
        database.setDatabaseName("Data_Base");
        database.adopt(session.get());
        // Keeps the handler that was installed before, so TearDown can put it back. The new
        // handler captures this fixture, so it must not stay installed after the test ends.
        errors =
            ui::setErrorHandler([this](std::exception_ptr e) { failures << ui::failureText(e); });
    }
    // The data sets are closed before the connection is detached, because they still read through
    // it. The database object works on a borrowed pointer; the session itself is released later
    // with the fixture.
    void TearDown() override {
        ui::setErrorHandler(errors);
        database.closeDataSets();
        database.detach();
    }
    // Binds the values instead of building the text, so a name such as Bife d'Ouro is stored
    // exactly as written.
    void insert(int codigo, const QString& descricao) {
        session->exec("INSERT INTO produto (codigo, descricao) VALUES (:c, :d)",
                      {{"c", codigo}, {"d", descricao}});
    }
    // Counts through the session directly, not through a dialog's query, so the result does not
    // depend on the filter a dialog has set.
    int produtoCount() { return session->scalar("SELECT COUNT(*) FROM produto").toInt(); }
    // The values of the first column of every row of a query.
    static QVariantList firstColumn(db::Query& q) {
        // Walks the query to its end and leaves the cursor there. A test that wants a current row
        // afterwards has to move to one.
        QVariantList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(0).value();
        return out;
    }
    // Returns the first line that starts with "WHERE ", or an empty string if the statement has no
    // condition. The marker line does not match, since it starts with a comment sign.
    static QString conditionLine(const db::Query& q) {
        for (const QString& line : q.sql())
            if (line.startsWith("WHERE "))
                return line;
        return {};
    }

    // Must stay larger than one read batch, or the test that opening does not read the whole table
    // would fail. It is also part of the expected row counts.
    static constexpr int kFiller = 300;
    // Declared before the database so that it is destroyed after it, as members are destroyed in
    // reverse order.
    std::unique_ptr<db::Connection> session;
    db::Database database;
    // Scripts queued with then are used up one per Open, in the order they were queued. Open also
    // returns when no script is waiting, which the out-of-range operator test relies on.
    ui::ScriptedModalRunner runner;
    ui::ScriptedMessages msgs;
    ui::ErrorHandler errors;
    // Texts of the exceptions that reached the error handler. Most tests expect this to stay
    // empty, as a failure inside a button click would otherwise go unnoticed.
    QStringList failures;
};

TEST_F(SearchDialogTest, Gen5WordFriInTheSecondFieldByContentInUpperCase) {
    TF_PesquisaGlobal5 dlg;
    QVariantList found;
    // Two rows match, so the dialog does not choose by itself and the script has to cancel it.
    runner.then([&](QWidget*) {
        dlg.Word_Search->setText("fri");
        dlg.B_Localiza->click();
        EXPECT_EQ(conditionLine(*dlg.Query), "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA");
        EXPECT_EQ(dlg.Query->paramByName(kWordParam).value.toString(), "%FRI%");
        found = firstColumn(*dlg.Query);
        dlg.B_Cancela->click();
    });
    // The numbers count from one: the result comes from column 1, the search starts on field 2 and
    // with operator 3. The last argument is the field to sort by.
    EXPECT_TRUE(dlg.Open(kList, 1, 2, 3, pgWordSearch, "Código").isNull());
    EXPECT_EQ(dlg.ComboBox1->currentText(), "Descrição");
    EXPECT_EQ(dlg.ComboBox2->currentText(), "Contendo");
    EXPECT_EQ(found, QVariantList({1, 2}));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(SearchDialogTest, Gen5LetterCaseOptions) {
    struct Case {
        // A pointer to member, so that one table can name a different radio button for each case
        // and apply it to a new dialog.
        QRadioButton* TF_PesquisaGlobal5::*option;
        const char* word;
        const char* condition;
        const char* value;
        QVariantList rows;
    };
    // "FRI" in lower case matches codes 1 and 2. With identical case "frig" matches only "frigo
    // norte", because code 1 starts with a capital F, and a single match is chosen at once.
    const QList<Case> cases = {
        {&TF_PesquisaGlobal5::RadioMinuscula,
         "FRI",
         "WHERE Lower(\"Descrição\") LIKE :VALOR_PESQUISA",
         "%fri%",
         {1, 2}},
        {&TF_PesquisaGlobal5::RadioIdentico,
         "frig",
         "WHERE \"Descrição\" LIKE :VALOR_PESQUISA",
         "%frig%",
         {2}},
    };
    for (const Case& c : cases) {
        TF_PesquisaGlobal5 dlg;
        QVariantList found;
        QVariant chosen;
        runner.then([&](QWidget*) {
            (dlg.*c.option)->setChecked(true);
            dlg.Word_Search->setText(c.word);
            dlg.B_Localiza->click();
            EXPECT_EQ(conditionLine(*dlg.Query), c.condition) << c.word;
            EXPECT_EQ(dlg.Query->paramByName(kWordParam).value.toString(), c.value);
            // When a single row matches, the click has already closed the dialog, so the rows are
            // read only while it is still visible. The check after Open follows the same split:
            // one expected row is compared with the returned value, several with the collected
            // list.
            if (dlg.isVisible())
                found = firstColumn(*dlg.Query);
        });
        chosen = dlg.Open(kList, 1, 2, 3, pgWordSearch, "Código");
        if (c.rows.size() == 1)
            EXPECT_EQ(chosen, c.rows.first()) << c.word;
        else
            EXPECT_EQ(found, c.rows) << c.word;
    }
}

// The script does not press OK. One match is enough for generation five to close with mrOk and
// return the code, so the result shows both that the quote was matched and that the row was
// chosen.
TEST_F(SearchDialogTest, Gen5WordWithAQuoteFindsItsRowAndChoosesTheOnlyMatch) {
    TF_PesquisaGlobal5 dlg;
    runner.then([&](QWidget*) {
        dlg.Word_Search->setText("d'ouro");
        dlg.B_Localiza->click();
    });
    EXPECT_EQ(dlg.Open(kList, 1, 2, 3, pgWordSearch, ""), 4);
    EXPECT_EQ(runner.shown.last().result, ui::mrOk);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(SearchDialogTest, TypedTextNeverChangesWhatTheStatementDoes) {
    const QStringList words{"'; DROP TABLE produto; --", "x' OR '1'='1", "\"; DELETE FROM produto",
                            "') ; DELETE FROM produto WHERE ('1'='1"};
    for (const QString& word : words) {
        for (const char* op : {"Contendo", "=", "<>"}) {
            TF_PesquisaGlobal5 dlg;
            bool stillOpen = false;
            runner.then([&](QWidget*) {
                dlg.ComboBox2->setCurrentText(op);
                dlg.Word_Search->setText(word);
                dlg.B_Localiza->click();
                stillOpen = dlg.isVisible();
                EXPECT_TRUE(dlg.Query->isOpen()) << word.toStdString() << " " << op;
                // No description contains or equals these words, so the first two operators must
                // find nothing; a word read as SQL, such as x' OR '1'='1, could match rows. Under
                // <> every row differs from the word, so the list is not empty there.
                if (QString(op) != "<>") {
                    EXPECT_TRUE(dlg.Query->isEmpty()) << word.toStdString() << " " << op;
                }
            });
            EXPECT_TRUE(dlg.Open(kList, 1, 2, 3, pgWordSearch, "").isNull());
            EXPECT_TRUE(stillOpen);
        }
    }
    // Counted after all twelve searches: the table must still exist and hold its 308 rows.
    EXPECT_EQ(produtoCount(), 8 + kFiller);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST_F(SearchDialogTest, AColumnNameWithADoubleQuoteStaysOneQuotedIdentifier) {
    // In SQL a doubled quote inside an identifier stands for one, so the column is really named
    // Desc"ricao. The order field, the title click and the combo box use that plain name, and the
    // quoting is added again when the statement is written.
    const QString sql = "SELECT codigo \"Cod\"\"igo\", descricao \"Desc\"\"ricao\" FROM produto";
    TF_PesquisaGlobal5 dlg;
    QVariant firstAfterSort;
    runner.then([&](QWidget*) {
        dlg.DBGrid1TitleClick("Desc\"ricao");
        firstAfterSort = dlg.Query->field(1).value();
        dlg.Word_Search->setText("carne");
        // The search runs after the title sort, so the condition has to fit into a statement whose
        // ORDER BY line also holds a doubled quote.
        dlg.B_Localiza->click();
    });
    EXPECT_EQ(dlg.Open(sql, 1, 2, 3, pgWordSearch, "Cod\"igo"), 3);
    EXPECT_EQ(dlg.ComboBox1->currentText(), "Desc\"ricao");
    EXPECT_EQ(firstAfterSort, "Bife d'Ouro");
    EXPECT_EQ(produtoCount(), 8 + kFiller);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// The underscore matches one arbitrary character, so "linha_a" finds Linha_A and also LinhaXA.
// Escaping typed wildcards would drop code 8 and change what users get.
TEST_F(SearchDialogTest, PercentAndUnderscoreTypedKeepTheirWildcardMeaning) {
    TF_PesquisaGlobal5 dlg;
    QVariantList found;
    runner.then([&](QWidget*) {
        dlg.Word_Search->setText("linha_a");
        dlg.B_Localiza->click();
        found = firstColumn(*dlg.Query);
    });
    dlg.Open(kList, 1, 2, 1, pgWordSearch, "Código");
    EXPECT_EQ(found, QVariantList({7, 8}));
}

// The lookups' usual call: the numeric code searched by its start.
TEST_F(SearchDialogTest, Gen5SearchesTheCodeByItsStart) {
    TF_PesquisaGlobal5 dlg;
    QVariantList found;
    runner.then([&](QWidget*) {
        // The code is numeric but is compared as text by its start, so "100" matches 1000 to 1009,
        // ten rows, and none of the codes 1 to 8.
        dlg.Word_Search->setText("100");
        dlg.B_Localiza->click();
        found = firstColumn(*dlg.Query);
    });
    dlg.Open(kList, 1, 1, 1, pgWordSearch, "Código");
    EXPECT_EQ(found.size(), 10);
    EXPECT_EQ(found.value(0), 1000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Operator number 1 means Iniciado in generation five but Contendo in generation two, so the same
// call gives "NE%" in one and "%NE%" in the other. Merging the two lists would silently change the
// search of existing callers.
TEST_F(SearchDialogTest, DefaultOperatorOneDiffersByGeneration) {
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    QString condition5, condition2;
    QVariantList found2;
    runner.then([&](QWidget*) {
        five.Word_Search->setText("ne");
        five.B_Localiza->click();
        condition5 = five.Query->paramByName(kWordParam).value.toString();
    });
    runner.then([&](QWidget*) {
        two.Word_Search->setText("ne");
        two.B_Pesquisa->click();
        condition2 = two.Query->paramByName(kWordParam).value.toString();
        found2 = firstColumn(*two.Query);
    });
    // The dialogs must be opened in the order their scripts were queued; swapping these two calls
    // would run each script against a dialog that is not showing.
    five.Open(kList, 1, 2, 1, pgWordSearch, "");
    two.Open(kList, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(five.ComboBox2->currentText(), "Iniciado");
    EXPECT_EQ(two.ComboBox2->currentText(), "Contendo");
    EXPECT_EQ(condition5, "NE%");
    EXPECT_EQ(condition2, "%NE%");
    EXPECT_EQ(found2, QVariantList({3})); // "Carne Bovina", not chosen by itself
    EXPECT_EQ(five.ComboBox2->count(), 9);
    EXPECT_EQ(two.ComboBox2->itemText(2), "Finalizado");
}

// A caller's default operator outside the list selects the first of that generation's order.
TEST_F(SearchDialogTest, DefaultOperatorOutOfRangeSelectsTheFirstOfTheGeneration) {
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    const struct {
        int op;
        const char* five;
        const char* two;
    } cases[] = {{0, "Iniciado", "Contendo"},
                 {-1, "Iniciado", "Contendo"},
                 {10, "Iniciado", "Contendo"},
                 {3, "Contendo", "Finalizado"},
                 {4, "=", "="},
                 {9, "<>", "<>"}};
    // The same two dialogs are reopened for every case, so the operator has to be selected again
    // on each call. The valid numbers run from 1 to 9: 0, -1 and 10 fall back to the first entry,
    // and 3 still differs between the generations while 4 and 9 agree.
    for (const auto& c : cases) {
        five.Open(kList, 1, 2, c.op, pgWordSearch, "");
        two.Open(kList, 1, 2, c.op, pgWordSearch);
        EXPECT_EQ(five.ComboBox2->currentText(), c.five) << c.op;
        EXPECT_EQ(two.ComboBox2->currentText(), c.two) << c.op;
    }
}

// With no operator to compare by, the search is refused with a message of its own and the list
// stays as it was; no broken statement reaches the database.
TEST_F(SearchDialogTest, ASearchWithoutAnOperatorIsRefusedAndTheListStays) {
    TF_PesquisaGlobal5 dlg;
    QStringList before, after;
    bool open = false;
    runner.then([&](QWidget*) {
        before = dlg.Query->sql();
        // Emptying the combo box leaves an empty current text, which Predicado refuses with an
        // exception before the query is touched. That is why the statement is the same before and
        // after, and the query is still open.
        dlg.ComboBox2->clear();
        dlg.Word_Search->setText("abc");
        dlg.B_Localiza->click();
        after = dlg.Query->sql();
        open = dlg.Query->isOpen();
    });
    dlg.Open(kList, 1, 2, 3, pgWordSearch, "");
    // Stops the test here if there is no failure, because the next check reads the first entry.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith("Operador de pesquisa inválido"))
        << failures[0].toStdString();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(open);
}

// Cancels through the button in two dialogs and through the menu action in the third. Each must
// return a null value and leave its query closed.
TEST_F(SearchDialogTest, CancelReturnsNullInEveryGeneration) {
    TF_PesquisaGlobal one;
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal5 five;
    // Generation one takes no arguments in Open, so its statement is set on the query beforehand.
    one.Query->setSqlText(kList);
    runner.then([&](QWidget*) { one.B_Cancela->click(); });
    runner.then([&](QWidget*) { two.B_Cancela->click(); });
    runner.then([&](QWidget*) { five.Cancela1->trigger(); });
    EXPECT_TRUE(one.Open().isNull());
    EXPECT_TRUE(one.GetResults(1).isNull());
    EXPECT_TRUE(two.Open(kList, 1, 2, 1, pgWordSearch).isNull());
    EXPECT_TRUE(five.Open(kList, 1, 2, 1, pgSingle, "").isNull());
    EXPECT_FALSE(one.Query->isOpen());
    EXPECT_FALSE(two.Query->isOpen());
    EXPECT_FALSE(five.Query->isOpen());
}

TEST_F(SearchDialogTest, OpeningReadsOneBatchNotTheWholeTable) {
    TF_PesquisaGlobal5 dlg;
    // Starts with the value that would fail, so the test cannot pass if the script does not run.
    bool allReadWhileShown = true;
    runner.then([&](QWidget*) { allReadWhileShown = dlg.Query->allFetched(); });
    dlg.Open(kList, 1, 2, 3, pgWordSearch, "");
    EXPECT_FALSE(allReadWhileShown);
}

// A column named rowid is hidden in the grid and not offered as a search field, which leaves one
// entry in the combo box, but it can still be the result column and the sort column. The order
// field is passed with blanks around it and must still be found.
TEST_F(SearchDialogTest, Gen5SortsByOrderFieldAndByTitleAndHidesRowid) {
    const QString sql = "SELECT descricao \"Descrição\", codigo \"rowid\" FROM produto";
    TF_PesquisaGlobal5 dlg;
    QVariant firstByOrderField, firstByTitle;
    bool rowidHidden = false;
    QStringList lastLines;
    runner.then([&](QWidget*) {
        firstByOrderField = dlg.Query->field(0).value();
        emit dlg.DBGrid1->titleClicked(1, "rowid");
        firstByTitle = dlg.Query->field(0).value();
        rowidHidden = dlg.DBGrid1->isColumnHidden(dlg.DBGrid1->columnOf("rowid"));
        // Many Item rows start with this letter, so the dialog stays open. The search must keep
        // the title sort on rowid, which has replaced the order field given to Open.
        dlg.Word_Search->setText("I");
        dlg.B_Localiza->click();
        lastLines = dlg.Query->sql().mid(dlg.Query->sql().size() - 4);
    });
    dlg.Open(sql, 2, 1, 1, pgWordSearch, " Descrição ");
    EXPECT_EQ(firstByOrderField, "Bife d'Ouro");
    EXPECT_EQ(firstByTitle, "Frigorífico Sul");
    EXPECT_TRUE(rowidHidden);
    EXPECT_EQ(dlg.ComboBox1->count(), 1);
    EXPECT_EQ(lastLines, QStringList({"/* Clausula WHERE */",
                                      "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA",
                                      "/* Clausula ORDER BY */", "ORDER BY \"rowid\""}));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Dropping the table while the dialog is open makes the next search fail in the database. The
// error must be reported once, the query closed, the dialog kept open, and the override cursor
// removed so the user is not left with a busy pointer.
TEST_F(SearchDialogTest, AFailingSearchLeavesTheDialogOpenWithItsQueryClosed) {
    TF_PesquisaGlobal5 dlg;
    bool open = true, visible = false, cursorRestored = false;
    runner.then([&](QWidget*) {
        dlg.Query->recordCount(); // lets go of the table
        session->execNative("DROP TABLE produto");
        dlg.Word_Search->setText("x");
        dlg.B_Localiza->click();
        open = dlg.Query->isOpen();
        visible = dlg.isVisible();
        cursorRestored = QApplication::overrideCursor() == nullptr;
    });
    dlg.Open(kList, 1, 2, 3, pgWordSearch, "");
    EXPECT_FALSE(open);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(cursorRestored);
    EXPECT_EQ(failures.size(), 1);
}

// Both calls must throw to the caller. The empty list of shown windows proves that the statement
// runs before the dialog appears.
TEST_F(SearchDialogTest, AStatementThatFailsMakesOpenFailBeforeShowing) {
    TF_PesquisaGlobal5 five;
    TF_PesquisaGlobal2 two;
    EXPECT_ANY_THROW(five.Open("SELECT nada FROM tabela_inexistente", 1, 1, 1, pgWordSearch, ""));
    EXPECT_ANY_THROW(two.Open("SELECT nada FROM tabela_inexistente", 1, 1, 1, pgSingle));
    EXPECT_TRUE(runner.shown.isEmpty());
}

// The dialog object is reused, and its word and letter case survive a cancel. The trailing blank
// in "carne " shows that the box keeps the text as typed, although the search trims it.
TEST_F(SearchDialogTest, WordFieldOperatorAndCaseStayFromOneCallToTheNext) {
    TF_PesquisaGlobal5 dlg;
    QWidget* focused = nullptr;
    bool selected = false;
    runner.then([&](QWidget*) {
        dlg.Word_Search->setText("carne ");
        dlg.RadioMinuscula->setChecked(true);
        dlg.B_Cancela->click();
    });
    runner.then([&](QWidget*) {
        focused = dlg.focusWidget();
        // The kept word is selected on reopening, so typing a new word replaces it.
        selected = dlg.Word_Search->selectedText() == "carne ";
    });
    dlg.Open(kList, 1, 2, 3, pgWordSearch, "");
    dlg.Open(kList, 1, 2, 3, pgWordSearch, "");
    EXPECT_EQ(dlg.Word_Search->text(), "carne ");
    EXPECT_TRUE(dlg.RadioMinuscula->isChecked());
    EXPECT_EQ(focused, dlg.Word_Search);
    EXPECT_TRUE(selected);
    EXPECT_EQ(dlg.Tag, 1);

    // A list without the search panel: the grid has the focus and the search is off.
    runner.then([&](QWidget*) { focused = dlg.focusWidget(); });
    // The same dialog goes from a call with the search panel to one without, so Open has to undo
    // the earlier state: Tag returns to 0, the search action is disabled and the panel is hidden.
    dlg.Open(kList, 1, 2, 3, pgSingle, "");
    EXPECT_EQ(focused, dlg.DBGrid1);
    EXPECT_EQ(dlg.Tag, 0);
    EXPECT_FALSE(dlg.Pesquisar1->isEnabled());
    EXPECT_TRUE(dlg.Panel1->isHidden());
}

// Enter in the word box searches and moves to the grid; Enter in the grid chooses; Esc cancels.
TEST_F(SearchDialogTest, KeysOfTheSearchDialogs) {
    TF_PesquisaGlobal2 dlg;
    QWidget* afterSearch = nullptr;
    QString condition;
    // Real key events and QApplication::focusWidget need an active window, so the scripts wait for
    // one before sending keys. The ASSERT inside leaves only this lambda, not the whole test.
    auto activate = [](QWidget* w) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    };
    runner.then([&](QWidget* w) {
        activate(w);
        dlg.Word_Search->setFocus();
        QTest::keyClicks(dlg.Word_Search, "bovina");
        // One row matches, but generation two does not choose by itself. Return searches and moves
        // the focus to the grid, and the second Return there makes the choice.
        QTest::keyClick(dlg.Word_Search, Qt::Key_Return);
        condition = dlg.Query->paramByName(kWordParam).value.toString();
        afterSearch = QApplication::focusWidget();
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.Open(kList, 1, 2, 1, pgWordSearch), 3);
    EXPECT_EQ(condition, "%BOVINA%");
    EXPECT_EQ(afterSearch, dlg.DBGrid1);

    runner.then([&](QWidget* w) {
        activate(w);
        QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dlg.Open(kList, 1, 2, 1, pgWordSearch).isNull());

    TF_PesquisaGlobal5 five;
    runner.then([&](QWidget* w) {
        activate(w);
        five.Word_Search->setText("d'ouro");
        // F3 is sent to the grid, not to the word box, and must still start the search. Generation
        // five then chooses the single match, so Open returns 4 without a further key.
        QTest::keyClick(five.DBGrid1, Qt::Key_F3);
    });
    EXPECT_EQ(five.Open(kList, 1, 2, 3, pgWordSearch, ""), 4);
}

// In generation one the caller writes the whole statement with a :WordSearch parameter, and the
// dialog just fills in the pattern. The statement puts the column in upper case, so the dialog has
// to do the same with the word.
TEST_F(SearchDialogTest, Gen1SearchesThroughItsParameterAndKeepsTheChosenRow) {
    TF_PesquisaGlobal dlg;
    dlg.Query->clearSql();
    dlg.Query->addSql("select codigo \"Código\", descricao \"Descrição\" from produto");
    dlg.Query->addSql("where upper(descricao) like :WordSearch order by codigo");
    dlg.ResultField = 2;
    dlg.WordSearch = true;
    QString shownPattern, searchPattern;
    QVariantList found;
    runner.then([&](QWidget*) {
        // Read before anything is typed: the opening pattern "%%" lets through every row that has
        // a description.
        shownPattern = dlg.Query->paramByName("WordSearch").value.toString();
        // This option searches by the start of the field, so " fri " is trimmed, put in upper case
        // and becomes "FRI%".
        dlg.RadioButton2->setChecked(true);
        dlg.Word_Search->setText(" fri ");
        dlg.B_Pesquisa->click();
        searchPattern = dlg.Query->paramByName("WordSearch").value.toString();
        found = firstColumn(*dlg.Query);
        // Reading the first column left the cursor at the end. Rows count from zero here, so this
        // selects the second match, code 2.
        dlg.Query->moveTo(1);
        dlg.B_OK->click();
    });
    EXPECT_EQ(dlg.Open(), "frigo norte");
    EXPECT_EQ(shownPattern, "%%");
    EXPECT_EQ(searchPattern, "FRI%");
    EXPECT_EQ(found, QVariantList({1, 2}));
    // The chosen row can still be read after the query is closed, so its values must be kept apart
    // from the query. Columns count from one, and a number past the last column gives null.
    EXPECT_EQ(dlg.GetResults(1), 2);
    EXPECT_EQ(dlg.GetResults(2), "frigo norte");
    EXPECT_TRUE(dlg.GetResults(3).isNull());
    EXPECT_FALSE(dlg.Query->isOpen());
}

// The statement has no :WordSearch parameter, so the dialog must open without trying to fill one
// in. Both flags start at the opposite of what is expected, so a script that does not run fails
// the test.
TEST_F(SearchDialogTest, Gen1WithoutWordSearchHidesThePanel) {
    TF_PesquisaGlobal dlg;
    dlg.Query->setSqlText("select descricao \"Descrição\", codigo \"Código\" from produto");
    dlg.ResultField = 2;
    dlg.WordSearch = false;
    bool panelHidden = false, searchEnabled = true;
    runner.then([&](QWidget*) {
        panelHidden = dlg.Panel1->isHidden();
        searchEnabled = dlg.Pesquisar1->isEnabled();
        dlg.Query->first();
        dlg.B_OK->click();
    });
    EXPECT_FALSE(dlg.Open().isNull());
    EXPECT_TRUE(panelHidden);
    EXPECT_FALSE(searchEnabled);
}

// Codes 3 to 5 are Carne Bovina, Bife d'Ouro and Fígado. Ascending order starts with Bife, code 4,
// and descending with Fígado, code 5. The caller's own condition has to survive both rewrites.
TEST_F(SearchDialogTest, Gen1TitleClickedTwiceSortsAscendingThenDescending) {
    TF_PesquisaGlobal dlg;
    dlg.Query->setSqlText("select codigo \"Código\", descricao \"Descrição\" from produto "
                          "where codigo between 3 and 5");
    QVariant firstAsc, firstDesc;
    QString textAsc, textDesc;
    runner.then([&](QWidget*) {
        emit dlg.DBGrid1->titleClicked(1, "Descrição");
        textAsc = dlg.Query->sqlText();
        firstAsc = dlg.Query->field(0).value();
        emit dlg.DBGrid1->titleClicked(1, "Descrição");
        textDesc = dlg.Query->sqlText();
        firstDesc = dlg.Query->field(0).value();
    });
    dlg.Open();
    EXPECT_TRUE(
        textAsc.endsWith("where codigo between 3 and 5 order by \"Descrição\" ASC /* ORDER ASC */"))
        << textAsc.toStdString();
    EXPECT_TRUE(textDesc.endsWith("order by \"Descrição\" DESC /* ORDER DESC */"))
        << textDesc.toStdString();
    EXPECT_EQ(firstAsc, 4);  // "Bife d'Ouro"
    EXPECT_EQ(firstDesc, 5); // "Fígado"
    EXPECT_TRUE(msgs.shown.isEmpty());
}

// Cutting at the inner "order by" leaves the sub-select without its closing parenthesis, so the
// database refuses the new text. The dialog then shows its own message, restores the previous
// statement and opens it again; nothing goes to the general error handler.
TEST_F(SearchDialogTest, Gen1SortThatBreaksTheStatementIsPutBack) {
    TF_PesquisaGlobal dlg;
    // The first "order by" sits in a sub-select: the rewrite cuts the statement there.
    const QString text = "select codigo \"Código\" from produto where codigo in "
                         "(select codigo from produto where codigo < 3 order by codigo)";
    dlg.Query->setSqlText(text);
    QString after;
    bool open = false;
    runner.then([&](QWidget*) {
        emit dlg.DBGrid1->titleClicked(0, "Código");
        after = dlg.Query->sqlText();
        open = dlg.Query->isOpen();
    });
    dlg.Open();
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().text, "Erro no filtro!");
    EXPECT_EQ(msgs.last().kind, ui::MsgKind::Error);
    EXPECT_EQ(after, text);
    EXPECT_TRUE(open);
    EXPECT_TRUE(failures.isEmpty());
}

// Controls are looked up by object name, so renaming one breaks this test even if the class member
// keeps its name. The ampersands in the captions mark the keyboard mnemonics.
TEST_F(SearchDialogTest, LayoutCaptionsAndMenus) {
    TF_PesquisaGlobal one;
    TF_PesquisaGlobal2 two;
    TF_PesquisaGlobal5 five;
    for (QWidget* w : QList<QWidget*>{&one, &two, &five}) {
        EXPECT_EQ(w->windowTitle(), "Pesquisa ");
        auto* ok = w->findChild<fw::SpeedButton*>("B_OK");
        auto* cancel = w->findChild<fw::SpeedButton*>("B_Cancela");
        auto* table = w->findChild<fw::SpeedButton*>("B_Tabela");
        ASSERT_TRUE(ok && cancel && table);
        EXPECT_EQ(ok->text(), "&OK");
        EXPECT_EQ(cancel->text(), "&Cancela");
        EXPECT_FALSE(table->isButtonVisible());
        // Looked up as plain QObject because the names cover widgets, menus, actions and the
        // query, which share no closer base class.
        for (const char* name : {"Panel1", "DBGrid1", "Word_Search", "PopupMenu1", "PopupMenu2",
                                 "Query", "OK1", "Cancela1", "Pesquisar1"})
            EXPECT_TRUE(w->findChild<QObject*>(name)) << name;
    }
    EXPECT_EQ(five.Pesquisar1->text(), "&Localizar");
    EXPECT_EQ(two.Pesquisar1->text(), "&Pesquisar");
    EXPECT_EQ(one.Pesquisar1->text(), "&Pesquisar");
    EXPECT_EQ(one.Pesquisar2->text(), "&Localizar");
    EXPECT_EQ(five.Pesquisar1->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(five.Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(five.OK1->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(five.B_Localiza->toolTip(), "Localiza um registro");
    // The search button follows the word box: it is disabled while the box is empty and becomes
    // enabled as soon as there is text.
    EXPECT_FALSE(five.B_Localiza->isEnabled());
    five.Word_Search->setText("x");
    EXPECT_TRUE(five.B_Localiza->isEnabled());
    EXPECT_EQ(two.B_Pesquisa->text(), "&Pesquisar");
    EXPECT_TRUE(two.RadioMaiuscula->isChecked());
    EXPECT_EQ(one.Word_Search->text(), "%");
    EXPECT_TRUE(one.RadioButton1->isChecked());
    EXPECT_EQ(one.RadioButton3->toolTip(), "Considera o final do campo para executar a pesquisa");
    // The global pointer must refer to the dialog created in this test, the one instance of its
    // class alive at this point.
    EXPECT_EQ(F_PesquisaGlobal5, &five);
}

} // namespace
