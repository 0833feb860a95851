// Hostile texts typed through korva-host into the real module on both engines: as the word of
// the search F3 opens from a code field of the parameters editor, and as the value of a
// criterion of the parameters browse's filter. The windows list exactly the rows the text as
// typed selects, no message (least of all an engine's) comes up, and the database is as it was.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/FaultSweep.h"
#include "tests/support/HostileTexts.h"
#include "tests/support/LikeMatch.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kSearch = QStringLiteral("F_PesquisaGlobal5");
const QString kFiltro = QStringLiteral("F_FiltroGlobal2");
const QStringList kTables{"KORVA_PEC.PARAMETROS", "KORVA_FIS.EMPRESA", "KORVA_GER.EMPENHO"};

// The texts a keyboard types one key at a time: no control characters, nothing long (the
// table's long text goes through the other hostile tests).
bool typable(const QString& text) {
    if (text.size() > 100)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QStringList column(const e2e::Grid& grid, const QString& title) {
    QStringList cells;
    for (int r = 0; r < grid.rows.size(); ++r)
        cells << grid.cell(r, title);
    return cells;
}

// The cells of `all` that a LIKE of the pattern finds.
QStringList matching(const QStringList& all, const QString& pattern) {
    QStringList found;
    for (const QString& cell : all)
        if (hostile::likeMatches(cell, pattern))
            found << cell;
    return found;
}

class HostileE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
        before = testdb::dump(*database, kTables);
        host =
            std::make_unique<e2e::Host>(e2e::HostOptions{.databaseUrl = url, .extraArguments = {}});
        ASSERT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
    }
    void TearDown() override {
        if (host && host->windowNames() == QStringList{kBrowse}) {
            host->click(kBrowse + "/B_Sair");
            EXPECT_EQ(host->waitForExit(), 0) << host->log().toStdString();
        }
        host.reset();
        EXPECT_EQ(testdb::dump(*database, kTables), before);
    }
    // No message box; if there is one, its text (and it is answered).
    void expectNoMessage(const std::string& what) {
        if (const auto box = host->message()) {
            ADD_FAILURE() << what << ": " << box->text.toStdString();
            EXPECT_FALSE(hostile::looksLikeDriverText(box->text)) << what;
            host->answer(box->buttons.value(0));
        }
    }
    // Replaces the text of an edit box as the user does: everything marked, then typed over.
    void typeOver(const QString& path, const QString& text) {
        host->setFocus(path);
        host->key(path, "Ctrl+A");
        host->key(path, "Backspace");
        host->type(path, text);
    }

    QString url, before;
    std::unique_ptr<db::Connection> database;
    std::unique_ptr<e2e::Host> host;
};

// F3 in the transfer commitment opens the search on the code by its start: each text searched
// with Enter lists the commitments whose code starts with it as typed (wildcards included).
TEST_F(HostileE2e, SearchWordOfACodeField) {
    host->click(kBrowse + "/B_Altera");
    ASSERT_TRUE(host->waitForWindow(kEditor));
    const QString code = host->control(kEditor + "/DBEdit12").text;
    host->setFocus(kEditor + "/DBEdit12");
    host->key(kEditor + "/DBEdit12", "F3");
    ASSERT_TRUE(host->waitForWindow(kSearch));
    ASSERT_EQ(host->control(kSearch + "/ComboBox2").text, "Iniciado");
    const QStringList all = column(host->grid(kSearch + "/DBGrid1"), QString::fromUtf8("Código"));
    ASSERT_GT(all.size(), 1);
    int typed = 0;
    for (const hostile::Text& t : hostile::texts()) {
        if (t.unstorable || !typable(t.text))
            continue;
        ++typed;
        typeOver(kSearch + "/Word_Search", t.text);
        const QString shown = host->control(kSearch + "/Word_Search").text;
        EXPECT_EQ(shown, t.text) << t.name;
        host->key(kSearch + "/Word_Search", "Return");
        expectNoMessage(t.name);
        ASSERT_TRUE(host->windowNames().contains(kSearch))
            << t.name << ": a single commitment was chosen";
        // "Maiúsculas": the word upper-cased for a to z; the codes are digits.
        QString word = shown.trimmed();
        for (QChar& c : word)
            if (c >= 'a' && c <= 'z')
                c = c.toUpper();
        EXPECT_EQ(column(host->grid(kSearch + "/DBGrid1"), QString::fromUtf8("Código")),
                  matching(all, word + "%"))
            << t.name;
    }
    EXPECT_GT(typed, 0);
    host->key(kSearch + "/DBGrid1", "Escape");
    ASSERT_TRUE(host->waitForWindowGone(kSearch));
    EXPECT_EQ(host->control(kEditor + "/DBEdit12").text, code) << "Cancel leaves the field";
    host->click(kEditor + "/B_Sair");
    if (host->message())
        host->answer(QString::fromUtf8("Não"));
    ASSERT_TRUE(host->waitForWindowGone(kEditor));
}

// The filter's criterion "RAZAO_SOCIAL CONTENDO text": the browse lists the companies whose
// name holds the text as typed, the criterion keeps it, and the next one replaces it.
TEST_F(HostileE2e, FilterValueOfATextColumn) {
    const QString list = kBrowse + "/DBGrid1";
    const QStringList all = column(host->grid(list), "Empresa");
    ASSERT_GT(all.size(), 1);
    int typed = 0;
    for (const hostile::Text& t : hostile::texts()) {
        if (t.unstorable || !typable(t.text))
            continue;
        ++typed;
        host->click(kBrowse + "/B_Filtro");
        ASSERT_TRUE(host->waitForWindow(kFiltro)) << t.name;
        if (!host->grid(kFiltro + "/DBCtrlGrid1").rows.isEmpty())
            host->click(kFiltro + "/nbDelete");
        host->click(kFiltro + "/nbInsert");
        host->type(kFiltro + "/DBComboBoxCampo", "RAZAO_SOCIAL");
        host->type(kFiltro + "/DBComboBoxOperador", "CONTENDO");
        ASSERT_EQ(host->control(kFiltro + "/DBComboBoxCampo").text.toUpper(), "RAZAO_SOCIAL");
        ASSERT_EQ(host->control(kFiltro + "/DBComboBoxOperador").text, "CONTENDO");
        host->type(kFiltro + "/DBEditValor1", t.text);
        const QString shown = host->control(kFiltro + "/DBEditValor1").text;
        EXPECT_EQ(shown, t.text) << t.name;
        host->click(kFiltro + "/B_OK");
        ASSERT_TRUE(host->waitForWindowGone(kFiltro)) << t.name;
        expectNoMessage(t.name);
        EXPECT_EQ(column(host->grid(list), "Empresa"), matching(all, "%" + shown.trimmed() + "%"))
            << t.name;
    }
    EXPECT_GT(typed, 0);
}

} // namespace
