// Every text of the hostile table pasted as a filter value, on both engines: into the criteria
// table of the generation-5 dialog (each operator, the upper bound of "ENTRE", the list of
// "DENTRO"), into the input boxes of the generation-2 dialog's operator buttons, and as the
// hand-typed criteria text. Each filter either narrows the list to exactly the rows the value
// as typed selects, or is refused with the dialog's own message and leaves the list as it was;
// a title sort afterwards still opens; the database never changes.
//
// One database for the whole program, holding each hostile text as a name of its own and
// inside another one.
#include "framework/EntryGrid2.h"
#include "framework/EntryGrid5.h"
#include "framework/SpeedButton.h"
#include "framework/filter/FilterSeams.h"
#include "framework/filter/FilterStatements.h"
#include "framework/filter/FiltroGlobal.h"
#include "framework/filter/FiltroGlobal2.h"
#include "framework/filter/InputBox.h"
#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Value.h"
#include "platform/db/dialect/Tokenizer.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/LikeMatch.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Ids = QSet<qint64>;

const QStringList kTables{"hostil"};
const QString kBadCriterion = QStringLiteral("Erro no Critério de Seleção!");
const QString kBadDate5 = QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
const QString kBadDate2 = QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA");
const QString kBadNumber2 = QStringLiteral("Valor numérico inválido!");
const QString kRefused2 =
    QStringLiteral("Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n");

// Pastes a text into an edit box as the user's paste does (whatever it selected is replaced).
void paste(QLineEdit* edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    edit->selectAll();
    edit->paste();
}

void choose(QComboBox* combo, const QString& text) {
    const int i = combo->findText(text, Qt::MatchFixedString);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

QStringList statementOf(const char* columns) {
    return {QStringLiteral("SELECT * FROM ("),
            QStringLiteral("SELECT %1 FROM hostil").arg(QLatin1String(columns)),
            QStringLiteral(") L"), QStringLiteral("/* Clausula WHERE */"),
            QStringLiteral("/* Clausula ORDER BY */")};
}

class Hostis5 : public TF_EntryGrid5 {
public:
    Hostis5() {
        MainTable->setSql(statementOf("codigo, nome, abate"));
        DBGrid1 = new ui::DBGrid(ClientArea);
        DBGrid1->setColumns({{"CODIGO", "Código"}, {"NOME", "Nome"}, {"ABATE", "Abate"}});
        DBGrid1->setDataSource(DS_MainTable);
        (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
    }
    ui::DBGrid* DBGrid1;
};

class Hostis2 : public TF_EntryGrid2 {
public:
    Hostis2() {
        Q_Hostil = new db::Query(this, QStringLiteral("Q_Hostil"));
        Q_Hostil->setSql({QStringLiteral("SELECT codigo, nome, abate FROM hostil")});
        MainTable = Q_Hostil;
        auto* source = new db::DataSource(this, QStringLiteral("DS_Hostil"));
        source->setDataSet(Q_Hostil);
        DBGrid1 = new ui::DBGrid(ClientArea);
        DBGrid1->setColumns({{"CODIGO", "Código"}, {"NOME", "Nome"}, {"ABATE", "Abate"}});
        DBGrid1->setDataSource(source);
        (new QVBoxLayout(ClientArea))->addWidget(DBGrid1);
    }
    db::Query* Q_Hostil;
    ui::DBGrid* DBGrid1;
};

// How a filter compares a column with a value.
enum class Compare { Equal, Different, Ordering, Like, In, Null };

class HostileFilter : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        url_ = new QString(testdb::freshHostUrl());
        session_ = db::Connection::open(*url_).release();
        session_->execNative("CREATE TABLE hostil (codigo INTEGER PRIMARY KEY, "
                             "nome VARCHAR(6000), abate DATE)");
        store(1, "Lote Sul");
        store(2, "lote norte");
        store(3, "C:\\dados");
        store(4, QString());
        const auto& texts = hostile::texts();
        for (int i = 0; i < int(texts.size()); ++i) {
            store(100 + 10 * i, texts[size_t(i)].text);
            store(101 + 10 * i, "<" + texts[size_t(i)].text + ">");
            if (texts[size_t(i)].unstorable)
                unstorable_->unite({100 + 10 * i, 101 + 10 * i});
        }
        for (const QVariantList& r : session_->selectNative("SELECT codigo, nome FROM hostil"))
            if (!unstorable_->contains(r[0].toLongLong()))
                rows_->append({r[0].toLongLong(), r[1]});
        hostdb::setSessionCompany(*session_, 1);
        hostdb::setRoutinePermissions(*session_, false, false, false);
        *before_ = testdb::dump(*session_, kTables);
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    static void store(int codigo, const QString& nome) {
        try {
            session_->exec("INSERT INTO hostil (codigo, nome, abate) VALUES (:c, :n, :a)",
                           {{"c", codigo}, {"n", nome}, {"a", QDateTime(QDate(2024, 3, 1), {})}});
        } catch (const std::exception&) {
            // A text no engine stores as typed: the case has no row of its own.
        }
    }

    void SetUp() override {
        fw::installFilterSeams();
        database = std::make_unique<db::Database>(nullptr, QStringLiteral("Database1"));
        database->adopt(session_);
    }
    void TearDown() override {
        database.reset();
        EXPECT_EQ(testdb::dump(*session_, kTables), *before_) << "the table changed";
    }

    // The rows whose name the comparison selects (nothing to say for an ordering: checked by
    // partition instead, the engines order texts by their own collation).
    static std::optional<Ids> expected(Compare how, const QString& value) {
        Ids ids;
        for (const auto& [id, v] : *rows_) {
            const QString s = v.toString();
            bool in = false;
            switch (how) {
            case Compare::Ordering:
                return std::nullopt;
            case Compare::Null:
                in = v.isNull();
                break;
            case Compare::Equal:
                in = !v.isNull() && s == value;
                break;
            case Compare::Different:
                in = !v.isNull() && s != value;
                break;
            case Compare::Like:
                in = !v.isNull() && hostile::likeMatches(s, value);
                break;
            case Compare::In:
                for (const QString& item : value.split(QLatin1Char(',')))
                    in = in || (!v.isNull() && s == item.trimmed());
                break;
            }
            if (in)
                ids.insert(id);
        }
        return ids;
    }
    static Ids withName() {
        Ids ids;
        for (const auto& [id, v] : *rows_)
            if (!v.isNull())
                ids.insert(id);
        return ids;
    }
    static Ids listed(db::Query& q) {
        Ids ids;
        for (int i = 0; q.isOpen() && i < q.recordCount(); ++i)
            ids.insert(q.valueAt(i, 0).toLongLong());
        return ids - *unstorable_;
    }

    // The orderings of one value, checked together: disjoint, and with "=" covering every row
    // that has a name.
    static void checkOrderings(const std::map<QString, Ids>& found, const QString& less,
                               const QString& lessEqual, const QString& greater,
                               const QString& greaterEqual, const Ids& equal,
                               const std::string& what) {
        if (!found.count(less) || !found.count(greater))
            return;
        const Ids &lt = found.at(less), &gt = found.at(greater);
        EXPECT_FALSE(lt.intersects(equal) || gt.intersects(equal) || lt.intersects(gt)) << what;
        EXPECT_EQ(Ids(lt).unite(equal).unite(gt), withName()) << what;
        if (found.count(lessEqual)) {
            EXPECT_EQ(found.at(lessEqual), Ids(lt).unite(equal)) << what;
        }
        if (found.count(greaterEqual)) {
            EXPECT_EQ(found.at(greaterEqual), Ids(gt).unite(equal)) << what;
        }
    }

    // The layer's refusal of a text no engine stores as typed, whichever field it names.
    static bool notStorable(const QString& message) {
        const QStringList parts = db::sessionValueTexts().notStorable.split(QStringLiteral("%2"));
        QStringList escaped;
        for (const QString& part : parts)
            escaped << QRegularExpression::escape(part);
        return QRegularExpression(QRegularExpression::anchoredPattern(escaped.join(".*")))
            .match(message)
            .hasMatch();
    }

    // No message at all, or for a text no engine stores as typed only the dialog's own refusal
    // or the layer's.
    bool noMessage(const hostile::Text& t, const QStringList& allowed, const std::string& what) {
        const QStringList shown = messages.texts();
        messages.clear();
        if (shown.isEmpty())
            return true;
        if (!t.unstorable || !(allowed.contains(shown.last()) || notStorable(shown.last())) ||
            shown.size() != 1)
            ADD_FAILURE() << what << ": " << shown.join('|').left(300).toStdString();
        return false;
    }

    // The list sorted by a title click still opens and lists the same rows.
    template <typename Sort>
    void sortStillWorks(db::Query& list, Sort sort, const std::string& what) {
        const Ids before = listed(list);
        sort();
        EXPECT_TRUE(messages.shown.isEmpty())
            << what << " sorted: " << messages.texts().join('|').left(300).toStdString();
        messages.clear();
        EXPECT_TRUE(list.isOpen()) << what;
        EXPECT_EQ(listed(list), before) << what << " sorted";
    }

    inline static QString* url_ = nullptr;
    inline static db::Connection* session_ = nullptr;
    inline static QList<std::pair<qint64, QVariant>>* rows_ =
        new QList<std::pair<qint64, QVariant>>;
    inline static Ids* unstorable_ = new Ids;
    inline static QString* before_ = new QString;

    std::unique_ptr<db::Database> database;
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
};

// ---- the literal writer ------------------------------------------------------------------------

// What the filters write for a text value is one literal the statement's reader takes back as
// exactly the text typed: nothing of it can end the literal or start anything else.
TEST(HostileLiteral, EveryTextIsOneLiteralReadBackAsTyped) {
    for (const hostile::Text& t : hostile::texts()) {
        const QString literal = fw::filter::valueLiteral(t.text, fw::filter::ValueKind::Text);
        const std::vector<db::Token> tokens = db::tokenize(literal);
        ASSERT_EQ(tokens.size(), 2u) << t.name; // the literal, then the end
        EXPECT_EQ(tokens[0].kind, db::Kind::String) << t.name;
        EXPECT_EQ(tokens[0].begin, 0) << t.name;
        EXPECT_EQ(tokens[0].end, literal.size()) << t.name;
        QString inner = literal.mid(1, literal.size() - 2);
        EXPECT_EQ(inner.replace(QLatin1String("''"), QLatin1String("'")), t.text) << t.name;
        // A number or a date column refuses it: none of the texts is either.
        EXPECT_ANY_THROW(fw::filter::valueLiteral(t.text, fw::filter::ValueKind::Number)) << t.name;
        EXPECT_ANY_THROW(fw::filter::valueLiteral(t.text, fw::filter::ValueKind::Date)) << t.name;
    }
}

// ---- generation 5: the criteria table ----------------------------------------------------------

struct Operator5 {
    const char* name;
    Compare how;
    const char* before = ""; // LIKE: the value is trimmed and put between these
    const char* after = "";
};
const Operator5 kOperators5[] = {
    {"IGUAL", Compare::Equal},
    {"DIFERENTE", Compare::Different},
    {"MAIOR", Compare::Ordering},
    {"MAIOR IGUAL", Compare::Ordering},
    {"MENOR", Compare::Ordering},
    {"MENOR IGUAL", Compare::Ordering},
    {"INICIADO", Compare::Like, "", "%"},
    {"FINALIZADO", Compare::Like, "%", ""},
    {"CONTENDO", Compare::Like, "%", "%"},
    {"ENTRE", Compare::Equal}, // from the text to itself
    {"DENTRO", Compare::In},
};

// The criteria table emptied, then one criterion on `campo` with the value pasted into the
// first box (and, for "ENTRE", into the second too). Returns what the box holds.
QString oneCriterion(TF_FiltroGlobal2* d, const QString& campo, const QString& op,
                     const QString& value) {
    while (!d->Q_Criterio->isEmpty())
        d->nbDelete->click();
    d->nbInsert->click();
    choose(d->DBComboBoxCampo, campo);
    choose(d->DBComboBoxOperador, op);
    paste(d->DBEditValor1, value);
    if (op == QLatin1String("ENTRE"))
        paste(d->DBEditValor2, value);
    return d->DBEditValor1->text();
}

TEST_F(HostileFilter, Generation5EveryOperatorOnATextColumn) {
    Hostis5 w;
    w.show();
    for (const hostile::Text& t : hostile::texts()) {
        std::map<QString, Ids> found;
        QString typed;
        for (const Operator5& op : kOperators5) {
            const std::string what = std::string(t.name) + " / " + op.name;
            const QStringList before = w.MainTable->sql();
            runner.then([&](QWidget* window) {
                auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
                ASSERT_NE(d, nullptr);
                typed = oneCriterion(d, "NOME", op.name, t.text);
                d->B_OK->click();
            });
            w.B_Filtro->click();
            if (!noMessage(t, {kBadCriterion}, what)) {
                EXPECT_EQ(w.MainTable->sql(), before) << what;
                continue;
            }
            // The criterion kept by the screen holds the value exactly as the box took it.
            EXPECT_EQ(typed, t.text.left(typed.size())) << what;
            w.Q_Criterio_Filtro2->first();
            EXPECT_EQ(w.Q_Criterio_Filtro2->fieldByName("VALOR1").asString(), typed) << what;
            const Ids ids = listed(*w.MainTable);
            found[op.name] = ids;
            const QString value =
                op.how == Compare::Like
                    ? QLatin1String(op.before) + typed.trimmed() + QLatin1String(op.after)
                    : typed;
            if (const auto want = expected(op.how, value); want && !t.unstorable) {
                EXPECT_EQ(ids, *want) << what;
            }
        }
        if (!t.unstorable)
            checkOrderings(found, "MENOR", "MENOR IGUAL", "MAIOR", "MAIOR IGUAL",
                           *expected(Compare::Equal, typed), t.name);
        // A title click on the filtered list rewrites the statement below the criteria.
        if (!t.unstorable)
            sortStillWorks(
                *w.MainTable, [&] { ui::guard([&] { w.CliqueTitulo(w.DBGrid1, 1); }); }, t.name);
    }
}

// A number or a date column refuses every text with the dialog's own message; the list stays.
TEST_F(HostileFilter, Generation5NumberAndDateColumnsRefuseTheText) {
    Hostis5 w;
    w.show();
    const struct {
        const char* campo;
        QString message;
    } columns[] = {{"CODIGO", kBadCriterion}, {"ABATE", kBadDate5}};
    for (const hostile::Text& t : hostile::texts()) {
        for (const auto& c : columns) {
            for (const char* op : {"IGUAL", "ENTRE", "DENTRO", "CONTENDO"}) {
                const std::string what = std::string(t.name) + " / " + c.campo + " / " + op;
                const QStringList before = w.MainTable->sql();
                runner.then([&](QWidget* window) {
                    auto* d = qobject_cast<TF_FiltroGlobal2*>(window);
                    oneCriterion(d, c.campo, op, t.text);
                    d->B_OK->click();
                });
                w.B_Filtro->click();
                const QStringList shown = messages.texts();
                messages.clear();
                // Only spaces: "DENTRO" of nothing, or a LIKE of a number's text with nothing.
                if (shown.isEmpty() && t.text.trimmed().isEmpty())
                    continue;
                // A text no engine stores may already be refused as the criterion takes it.
                if (!(t.unstorable && shown.size() == 1 && notStorable(shown.first()))) {
                    EXPECT_EQ(shown, QStringList{c.message}) << what;
                }
                EXPECT_EQ(w.MainTable->sql(), before) << what;
                EXPECT_TRUE(w.MainTable->isOpen()) << what;
            }
        }
    }
}

// ---- generation 2: the operator buttons and the criteria text ----------------------------------

struct Button2 {
    const char* name;
    Compare how;
    const char* before = "";
    const char* after = "";
};
const Button2 kButtons2[] = {
    {"B_Igual", Compare::Equal},
    {"B_Diferente", Compare::Different},
    {"B_Menor", Compare::Ordering},
    {"B_Maior", Compare::Ordering},
    {"B_MenorIgual", Compare::Ordering},
    {"B_MaiorIgual", Compare::Ordering},
    {"B_Iniciado", Compare::Like, "", "%"},
    {"B_Contendo", Compare::Like, "%", "%"},
    {"B_Finalizado", Compare::Like, "%", ""},
    {"B_Periodo", Compare::Equal},
};

void selectField(QListWidget* list, const QString& name) {
    const auto found = list->findItems(name, Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found.first());
}

// The next input box gets the value pasted and OK; `typed` receives what the box held.
void answerInput(ui::ScriptedModalRunner& runner, const QString& value, QString* typed) {
    runner.then([value, typed](QWidget* window) {
        auto* box = qobject_cast<fw::InputBox*>(window);
        ASSERT_NE(box, nullptr);
        paste(box->Edit, value);
        *typed = box->Edit->text();
        box->OKButton->click();
    });
}

TF_FiltroGlobal* filtro(QWidget* window) {
    auto* d = qobject_cast<TF_FiltroGlobal*>(window);
    EXPECT_NE(d, nullptr);
    return d;
}

TEST_F(HostileFilter, Generation2EveryOperatorButtonOnATextColumn) {
    Hostis2 w;
    w.show();
    for (const hostile::Text& t : hostile::texts()) {
        std::map<QString, Ids> found;
        QString typed;
        for (const Button2& b : kButtons2) {
            const std::string what = std::string(t.name) + " / " + b.name;
            const QString before = w.Q_Hostil->sqlText();
            bool closed = true;
            runner.then([&](QWidget* window) {
                TF_FiltroGlobal* d = filtro(window);
                d->findChild<QPushButton*>("B_Limpar")->click();
                selectField(d->ListFieldWhere, "NOME");
                answerInput(runner, t.text, &typed);
                if (QLatin1String(b.name) == QLatin1String("B_Periodo"))
                    answerInput(runner, t.text, &typed);
                d->findChild<QPushButton*>(b.name)->click();
                d->B_OK->click();
                closed = !d->isVisible();
                if (!closed)
                    d->B_Cancela->click();
            });
            w.B_Filtro->click();
            const QStringList shown = messages.texts();
            messages.clear();
            if (!closed || !shown.isEmpty()) {
                // Refused: only for a text no engine stores as typed, with the dialog's words.
                EXPECT_TRUE(t.unstorable && !closed && shown.size() == 1 &&
                            shown[0].startsWith(kRefused2))
                    << what << ": " << shown.join('|').left(300).toStdString();
                EXPECT_EQ(w.Q_Hostil->sqlText(), before) << what;
                continue;
            }
            EXPECT_EQ(typed, t.text.left(typed.size())) << what;
            const Ids ids = listed(*w.Q_Hostil);
            found[b.name] = ids;
            const QString value = b.how == Compare::Like
                                      ? QLatin1String(b.before) + typed + QLatin1String(b.after)
                                      : typed;
            if (const auto want = expected(b.how, value); want && !t.unstorable) {
                EXPECT_EQ(ids, *want) << what;
            }
        }
        if (!t.unstorable)
            checkOrderings(found, "B_Menor", "B_MenorIgual", "B_Maior", "B_MaiorIgual",
                           *expected(Compare::Equal, typed), t.name);
        if (!t.unstorable)
            sortStillWorks(
                *w.Q_Hostil, [&] { ui::guard([&] { w.OnCliqueTitulo(w.DBGrid1, 1); }); }, t.name);
    }
}

// A number or a date column: the button says the value is none and writes nothing.
TEST_F(HostileFilter, Generation2NumberAndDateColumnsRefuseTheText) {
    Hostis2 w;
    w.show();
    const struct {
        const char* campo;
        QString message;
    } columns[] = {{"CODIGO", kBadNumber2}, {"ABATE", kBadDate2}};
    for (const hostile::Text& t : hostile::texts()) {
        for (const auto& c : columns) {
            for (const char* button : {"B_Igual", "B_Periodo"}) {
                const std::string what = std::string(t.name) + " / " + c.campo + " / " + button;
                QString memo, typed;
                runner.then([&](QWidget* window) {
                    TF_FiltroGlobal* d = filtro(window);
                    d->findChild<QPushButton*>("B_Limpar")->click();
                    selectField(d->ListFieldWhere, c.campo);
                    answerInput(runner, t.text, &typed);
                    if (QLatin1String(button) == QLatin1String("B_Periodo"))
                        answerInput(runner, t.text, &typed);
                    d->findChild<QPushButton*>(button)->click();
                    memo = d->MemoWhere->toPlainText();
                    d->B_Cancela->click();
                });
                w.B_Filtro->click();
                EXPECT_EQ(messages.texts(), QStringList{c.message}) << what;
                EXPECT_TRUE(memo.isEmpty()) << what << ": " << memo.left(200).toStdString();
                messages.clear();
            }
        }
    }
}

// Each text typed by hand as the whole criteria: refused with the reason, or (blanks only)
// no condition at all; the list keeps its statement either way.
TEST_F(HostileFilter, Generation2CriteriaTypedByHand) {
    Hostis2 w;
    w.show();
    const QString before = w.Q_Hostil->sqlText();
    const Ids everyRow = listed(*w.Q_Hostil);
    for (const hostile::Text& t : hostile::texts()) {
        bool stayedOpen = false;
        runner.then([&](QWidget* window) {
            TF_FiltroGlobal* d = filtro(window);
            d->MemoWhere->setPlainText(t.text);
            d->B_OK->click();
            stayedOpen = d->isVisible();
            if (stayedOpen)
                d->B_Cancela->click();
        });
        w.B_Filtro->click();
        if (t.text.trimmed().isEmpty()) {
            EXPECT_FALSE(stayedOpen) << t.name;
            EXPECT_TRUE(messages.shown.isEmpty()) << t.name;
        } else {
            EXPECT_TRUE(stayedOpen) << t.name;
            ASSERT_EQ(messages.shown.size(), 1) << t.name;
            EXPECT_TRUE(messages.last().text.startsWith(kRefused2)) << t.name;
            EXPECT_EQ(messages.last().kind, ui::MsgKind::Error) << t.name;
        }
        messages.clear();
        EXPECT_EQ(listed(*w.Q_Hostil), everyRow) << t.name;
    }
    EXPECT_TRUE(w.Q_Hostil->sqlText() == before ||
                w.Q_Hostil->sqlText().startsWith(QStringLiteral("SELECT * FROM ( ") + before));
}

} // namespace
