// Every text of the hostile table typed as the word of each search dialog, with every operator,
// mode and letter case, on both engines: the statement stays valid, the rows found are exactly
// those a LIKE or a comparison of the text as typed must find (a backslash stands for itself,
// '%' and '_' keep their wildcard meaning), and nothing in the database changes.
//
// One table for the whole program: each hostile text is stored as a description of its own and
// inside another one, next to a few plain rows. What is expected is worked out here, from the
// rows as the table holds them; only the engine's own Upper and Lower of a column are taken from
// the engine, as the statement applies them to the column.
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal.h"
#include "framework/search/PesquisaGlobal2.h"
#include "framework/search/PesquisaGlobal5.h"
#include "framework/search/PesquisaGlobal5Report.h"
#include "framework/search/SearchStatement.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/LikeMatch.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace fw::search;

namespace {

const char* const kList = " SELECT X.* FROM( Select id \"Código\", descricao \"Descrição\"   "
                          "From rotulo )X ";
const QString kCodigo = QStringLiteral("Código");
const QString kDescricao = QStringLiteral("Descrição");

using Ids = QSet<qint64>;

// A row of the table as the engine holds it, with the engine's Upper and Lower of it.
struct StoredRow {
    qint64 id;
    QVariant descricao, upper, lower, chave;
};

const char* caseName(LetterCase c) {
    switch (c) {
    case LetterCase::Upper:
        return "Maiúsculas";
    case LetterCase::Lower:
        return "Minúsculas";
    case LetterCase::Identical:
        break;
    }
    return "Idêntico";
}

bool isLike(const QString& op) {
    return op == QLatin1String("Contendo") || op == QLatin1String("Iniciado") ||
           op == QLatin1String("Finalizado");
}

// The driver's own words, which a user must never be left with.
bool looksRaw(const QString& message) {
    for (const char* raw : {"ERROR", "QPSQL", "SQLITE", "syntax", "invalid byte", "0x00", "libpq",
                            "sqlite3", "unrecognized token"})
        if (message.contains(QLatin1String(raw), Qt::CaseInsensitive))
            return true;
    return false;
}

class HostileSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        session_ = testdb::openEmpty().release();
        session_->execNative("CREATE TABLE rotulo (id NUMERIC(10) PRIMARY KEY, "
                             "descricao VARCHAR(6000), chave VARCHAR(6000))");
        const QList<std::pair<int, QString>> plain{
            {1, "Frigorífico Sul"}, {2, "frigo norte"}, {3, "Linha_A"}, {4, "LinhaXA"},
            {5, "C:\\dados"},       {6, "50%"},         {7, QString()}};
        for (const auto& [id, text] : plain)
            store(id, text);
        const auto& texts = hostile::texts();
        for (int i = 0; i < int(texts.size()); ++i) {
            store(idOf(i), texts[size_t(i)].text);
            store(idOf(i) + 1, "<" + texts[size_t(i)].text + ">");
            // What an engine makes of these is its own; they are left out of every comparison.
            if (texts[size_t(i)].unstorable)
                unstorable_->unite({idOf(i), idOf(i) + 1});
        }
        for (const QVariantList& r : session_->selectNative(
                 "SELECT id, descricao, upper(descricao), lower(descricao), chave FROM rotulo"))
            rows_->push_back({r[0].toLongLong(), r[1], r[2], r[3], r[4]});
        *before_ = testdb::dump(*session_, {"rotulo"});
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    // A text no engine stores as typed may be refused; the case then has no row of its own.
    static void store(int id, const QString& text) {
        try {
            session_->exec("INSERT INTO rotulo (id, descricao, chave) VALUES (:i, :d, :c)",
                           {{"i", id}, {"d", text}, {"c", upperAZ(text)}});
        } catch (const std::exception&) {
        }
    }
    static int idOf(int textIndex) { return 100 + 10 * textIndex; }

    void SetUp() override {
        database.setDatabaseName("Data_Base");
        database.adopt(session_);
        errors =
            ui::setErrorHandler([this](std::exception_ptr e) { failures << ui::failureText(e); });
    }
    void TearDown() override {
        ui::setErrorHandler(errors);
        database.closeDataSets();
        database.detach();
        EXPECT_EQ(testdb::dump(*session_, {"rotulo"}), *before_) << "the table changed";
    }

    // The value the statement compares for a row.
    static QVariant compared(const StoredRow& r, LetterCase c, bool onCode) {
        if (onCode)
            return QString::number(r.id); // TO_CHAR of a whole number: its digits
        return c == LetterCase::Upper ? r.upper : c == LetterCase::Lower ? r.lower : r.descricao;
    }
    // The rows a predicate must find, or nothing for an ordering operator (checked as a whole
    // below: the engines order texts by their own collation).
    static std::optional<Ids> expected(const QString& op, LetterCase c, const QString& word,
                                       bool onCode = false) {
        const Predicate p = searchCondition(onCode ? kCodigo : kDescricao, !onCode, op, c, word);
        return matching(op, p.value, [&](const StoredRow& r) { return compared(r, c, onCode); });
    }
    template <typename Value>
    static std::optional<Ids> matching(const QString& op, const QString& bound, Value value) {
        const bool like = isLike(op) || op == QLatin1String("LIKE");
        if (!like && op != QLatin1String("=") && op != QLatin1String("<>"))
            return std::nullopt;
        Ids ids;
        if (bound.isEmpty()) // an empty text is bound as Null: nothing compares with it
            return ids;
        for (const StoredRow& r : *rows_) {
            if (unstorable_->contains(r.id))
                continue;
            const QVariant v = value(r);
            if (v.isNull())
                continue;
            const QString s = v.toString();
            if (like ? hostile::likeMatches(s, bound) : (op == QLatin1String("=")) == (s == bound))
                ids.insert(r.id);
        }
        return ids;
    }
    static Ids nonNull(LetterCase c) {
        Ids ids;
        for (const StoredRow& r : *rows_)
            if (!unstorable_->contains(r.id) && !compared(r, c, false).isNull())
                ids.insert(r.id);
        return ids;
    }

    // What a search did once its dialog showed: whether the dialog stayed open (no single row
    // closed it), and then what it listed.
    struct Searched {
        bool stayed = false;
        Ids listed;
    };
    // Queues, for the dialog's next showing: `prepare`, the word typed and searched, and a
    // cancel when the dialog stays open; the outcome lands in `into`.
    template <typename Dialog>
    void searchWhenShown(Dialog& dlg, const QString& word, Searched& into,
                         const std::function<void()>& prepare) {
        runner.then([&dlg, word, &into, prepare](QWidget*) {
            prepare();
            dlg.Word_Search->setText(word);
            dlg.B_Localiza->click();
            into.stayed = dlg.isVisible();
            if (into.stayed) {
                into.listed = listed(*dlg.Query);
                dlg.B_Cancela->click();
            }
        });
    }

    // The ids listed by a query (those of the rows left out of comparisons aside).
    static Ids listed(db::Query& q) {
        Ids ids;
        if (!q.isOpen())
            return ids;
        for (q.first(); !q.eof(); q.next())
            ids.insert(q.field(0).asInteger());
        return ids - *unstorable_;
    }

    // After a search of `what`: no failure, or for a text no engine stores as typed a failure
    // in words of the module's own. True when the search ran.
    bool ranClean(const hostile::Text& t, const std::string& what) {
        if (failures.isEmpty())
            return true;
        const QString failure = failures.join('\n');
        failures.clear();
        if (!t.unstorable) {
            ADD_FAILURE() << what << ": " << failure.left(300).toStdString();
            return false;
        }
        EXPECT_FALSE(looksRaw(failure)) << what << ": " << failure.left(300).toStdString();
        return false;
    }

    // The nine operators' rows for one word and letter case, checked together: the comparisons
    // and LIKEs one by one, the orderings as a partition of the rows with a value.
    void checkOperators(const hostile::Text& t, LetterCase c, const std::map<QString, Ids>& found,
                        const std::string& what) {
        for (const auto& [op, ids] : found) {
            if (const auto want = expected(op, c, t.text); want && !t.unstorable) {
                EXPECT_EQ(ids, *want) << what << " " << op.toStdString();
            }
        }
        if (t.unstorable || !found.count("<") || !found.count("="))
            return;
        const Ids &lt = found.at("<"), &eq = found.at("="), &gt = found.at(">");
        EXPECT_TRUE(!lt.intersects(eq) && !gt.intersects(eq) && !lt.intersects(gt)) << what;
        if (!caseAdjusted(t.text, c).trimmed().isEmpty()) {
            Ids all = lt;
            all.unite(eq).unite(gt);
            EXPECT_EQ(all, nonNull(c)) << what;
        }
        EXPECT_EQ(found.at("<="), Ids(lt).unite(eq)) << what;
        EXPECT_EQ(found.at(">="), Ids(gt).unite(eq)) << what;
    }

    static std::string label(const hostile::Text& t, LetterCase c) {
        return std::string(t.name) + " / " + caseName(c);
    }
    static void setCase(WordSearchDialog& d, LetterCase c) {
        (c == LetterCase::Upper   ? d.RadioMaiuscula
         : c == LetterCase::Lower ? d.RadioMinuscula
                                  : d.RadioIdentico)
            ->setChecked(true);
    }

    inline static db::Connection* session_ = nullptr;
    inline static std::vector<StoredRow>* rows_ = new std::vector<StoredRow>;
    inline static QString* before_ = new QString;
    inline static Ids* unstorable_ = new Ids;

    db::Database database;
    ui::ScriptedModalRunner runner;
    ui::ScriptedMessages msgs;
    ui::ErrorHandler errors;
    QStringList failures;
};

constexpr LetterCase kCases[] = {LetterCase::Identical, LetterCase::Upper, LetterCase::Lower};

// Generation 2 keeps the dialog open on any result: every word, operator and letter case is
// searched in one showing.
TEST_F(HostileSearch, Generation2EveryOperatorAndLetterCase) {
    TF_PesquisaGlobal2 dlg;
    int searches = 0;
    runner.then([&](QWidget*) {
        dlg.ComboBox1->setCurrentText(kDescricao);
        for (const hostile::Text& t : hostile::texts()) {
            for (LetterCase c : kCases) {
                setCase(dlg, c);
                std::map<QString, Ids> found;
                for (const char* op : kOperators2) {
                    const std::string what = label(t, c) + " / " + op;
                    dlg.ComboBox2->setCurrentText(op);
                    dlg.Word_Search->setText(t.text);
                    EXPECT_EQ(dlg.Word_Search->text(), t.text) << what;
                    dlg.B_Pesquisa->click();
                    ++searches;
                    if (!ranClean(t, what))
                        continue;
                    EXPECT_TRUE(dlg.Query->isOpen()) << what;
                    found[op] = listed(*dlg.Query);
                }
                checkOperators(t, c, found, label(t, c));
            }
        }
        dlg.B_Cancela->click();
    });
    EXPECT_TRUE(dlg.Open(kList, 1, 2, 1, pgWordSearch).isNull());
    EXPECT_EQ(searches, int(hostile::texts().size() * std::size(kCases) * std::size(kOperators2)));
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.texts().join('\n').toStdString();
}

// Generation 5 chooses a single row found at once, so each search is a call of its own: the
// row chosen, or the rows left listed, are those expected.
TEST_F(HostileSearch, Generation5EveryOperatorAndLetterCase) {
    TF_PesquisaGlobal5 dlg;
    for (const hostile::Text& t : hostile::texts()) {
        for (LetterCase c : kCases) {
            std::map<QString, Ids> found;
            for (int op = 1; op <= int(std::size(kOperators5)); ++op) {
                const QString name = QString::fromUtf8(kOperators5[op - 1]);
                const std::string what = label(t, c) + " / " + name.toStdString();
                Searched searched;
                searchWhenShown(dlg, t.text, searched, [&] { setCase(dlg, c); });
                const QVariant chosen = dlg.Open(kList, 1, 2, op, pgWordSearch);
                if (!ranClean(t, what))
                    continue;
                if (searched.stayed) {
                    EXPECT_TRUE(chosen.isNull()) << what;
                    if (!t.unstorable) {
                        EXPECT_NE(searched.listed.size(), 1) << what;
                    }
                    found[name] = searched.listed;
                } else {
                    found[name] = Ids{chosen.toLongLong()} - *unstorable_;
                }
            }
            checkOperators(t, c, found, label(t, c));
        }
    }
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.texts().join('\n').toStdString();
}

// The code column is a number: compared as text (LIKE, a letter case), it is turned into its
// digits; compared by an ordering or "=", a word that is no number finds nothing or is refused
// with the module's words, never the engine's.
TEST_F(HostileSearch, Generation5OnTheNumericCode) {
    TF_PesquisaGlobal5 dlg;
    for (const hostile::Text& t : hostile::texts()) {
        for (int op = 1; op <= int(std::size(kOperators5)); ++op) {
            const QString name = QString::fromUtf8(kOperators5[op - 1]);
            const std::string what = std::string(t.name) + " / Código / " + name.toStdString();
            Searched searched;
            searchWhenShown(dlg, t.text, searched, [&] { dlg.RadioMaiuscula->setChecked(true); });
            const QVariant chosen = dlg.Open(kList, 1, 1, op, pgWordSearch);
            Ids found = searched.stayed ? searched.listed : Ids{chosen.toLongLong()};
            if (!failures.isEmpty()) {
                EXPECT_FALSE(looksRaw(failures.join('\n')))
                    << what << ": " << failures.join('\n').toStdString();
                failures.clear();
                continue;
            }
            if (isLike(name) && !t.unstorable) {
                EXPECT_EQ(found, *expected(name, LetterCase::Upper, t.text, true)) << what;
            }
        }
    }
}

// The multi-select dialog narrows its list with the same condition, and a single row found is
// chosen at once.
TEST_F(HostileSearch, MultiSelectDialogEveryOperator) {
    TF_PesquisaGlobal5Report dlg;
    for (const hostile::Text& t : hostile::texts()) {
        std::map<QString, Ids> found;
        for (int op = 1; op <= int(std::size(kOperators5)); ++op) {
            const QString name = QString::fromUtf8(kOperators5[op - 1]);
            const std::string what = std::string(t.name) + " / " + name.toStdString();
            Searched searched;
            dlg.parametrosPesquisa.Sql = "SELECT id, descricao FROM rotulo";
            dlg.parametrosPesquisa.DefaultOperator = op;
            searchWhenShown(dlg, t.text, searched, [&] {
                failures.clear(); // the search run on showing used the previous word
                dlg.RadioIdentico->setChecked(true);
            });
            dlg.Word_Search->clear(); // the search run on showing finds many rows or none
            const std::optional<QStringList> chosen = dlg.Open();
            if (!ranClean(t, what))
                continue;
            if (searched.stayed) {
                EXPECT_FALSE(chosen.has_value()) << what;
                found[name] = searched.listed;
            } else {
                EXPECT_TRUE(chosen.has_value()) << what;
                found[name] =
                    Ids{chosen.value_or(QStringList()).value(0).toLongLong()} - *unstorable_;
            }
        }
        checkOperators(t, LetterCase::Identical, found, t.name);
    }
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.texts().join('\n').toStdString();
}

// Generation 1: the caller's statement binds the word, upper-cased for a to z, with the
// wildcards of the chosen mode, to its parameter.
TEST_F(HostileSearch, Generation1EveryMode) {
    TF_PesquisaGlobal dlg;
    dlg.Query->setSqlText("select id \"Código\", descricao \"Descrição\" from rotulo "
                          "where chave like :WordSearch order by id");
    dlg.WordSearch = true;
    const struct {
        QRadioButton* TF_PesquisaGlobal::*button;
        SearchMode mode;
        const char* name;
    } modes[] = {{&TF_PesquisaGlobal::RadioButton1, SearchMode::Content, "Conteúdo"},
                 {&TF_PesquisaGlobal::RadioButton2, SearchMode::StartsWith, "Iniciado por"},
                 {&TF_PesquisaGlobal::RadioButton3, SearchMode::EndsWith, "Finalizado por"}};
    runner.then([&](QWidget*) {
        for (const hostile::Text& t : hostile::texts()) {
            for (const auto& m : modes) {
                const std::string what = std::string(t.name) + " / " + m.name;
                (dlg.*m.button)->setChecked(true);
                dlg.Word_Search->setText(t.text);
                dlg.B_Pesquisa->click();
                if (!ranClean(t, what))
                    continue;
                const QString bound = wordPattern(m.mode, t.text);
                EXPECT_EQ(dlg.Query->paramByName("WordSearch").value.toString(), bound) << what;
                if (!t.unstorable) {
                    EXPECT_EQ(listed(*dlg.Query),
                              *matching("LIKE", bound, [](const StoredRow& r) { return r.chave; }))
                        << what;
                }
            }
        }
        dlg.B_Cancela->click();
    });
    EXPECT_TRUE(dlg.Open().isNull());
    EXPECT_TRUE(msgs.shown.isEmpty()) << msgs.texts().join('\n').toStdString();
}

// A typed backslash stands for itself on both engines, and '%' and '_' stay wildcards: a few
// plain rows pin down what the comparisons above rely on.
TEST_F(HostileSearch, BackslashIsOrdinaryAndWildcardsStayWildcards) {
    const struct {
        const char* op;
        const char* word;
        Ids ids;
    } cases[] = {
        {"Iniciado", "C:\\dados", {5}},  {"Iniciado", "C:\\\\", {}}, {"=", "50%", {6}},
        {"Iniciado", "linha_a", {}}, // identical letter case: "Linha" has a capital L
        {"Iniciado", "Linha_A", {3, 4}}, {"Contendo", "\\%", {5}}, // a backslash before a wildcard
                                                                   // escapes nothing
    };
    TF_PesquisaGlobal2 dlg;
    runner.then([&](QWidget*) {
        dlg.RadioIdentico->setChecked(true);
        for (const auto& c : cases) {
            dlg.ComboBox2->setCurrentText(c.op);
            dlg.Word_Search->setText(QString::fromUtf8(c.word));
            dlg.B_Pesquisa->click();
            Ids ids = listed(*dlg.Query);
            for (auto it = ids.begin(); it != ids.end();)
                it = *it >= 100 ? ids.erase(it) : std::next(it); // the hostile rows aside
            EXPECT_EQ(ids, c.ids) << c.op << " " << c.word;
        }
        dlg.B_Cancela->click();
    });
    dlg.Open(kList, 1, 2, 1, pgWordSearch);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

} // namespace
