// The parameters routine run by korva-host with the real module library: a search from a code
// field of the editor, saved to the database, and the list sorted by a click on a column title.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kSearch = QStringLiteral("F_PesquisaGlobal5");

// The first cell of each row of a grid.
QStringList firstCells(const e2e::Grid& grid) {
    QStringList cells;
    for (const QStringList& row : grid.rows)
        cells << row.value(0);
    return cells;
}

// F3 in the transfer commitment of company 1 (1140101), a word that finds nothing, then the
// start of another commitment's code: it is chosen, its description shows, and Save writes it
// to the database.
TEST(EndToEndSearch, SearchFromACodeFieldOfTheEditorAndSave) {
    const QString url = testdb::freshHostUrl();
    e2e::Host host({.databaseUrl = url, .extraArguments = {}});
    ASSERT_TRUE(host.waitForWindow(kBrowse)) << host.log().toStdString();
    host.click(kBrowse + "/B_Altera");
    ASSERT_TRUE(host.waitForWindow(kEditor));
    host.setFocus(kEditor + "/DBEdit12");
    host.key(kEditor + "/DBEdit12", "F3");
    ASSERT_TRUE(host.waitForWindow(kSearch));
    const e2e::Control how = host.control(kSearch + "/ComboBox2");
    EXPECT_EQ(how.items.join('|'), "Iniciado|Finalizado|Contendo|=|<|<=|>|>=|<>");
    EXPECT_EQ(how.text, "Iniciado");

    host.type(kSearch + "/Word_Search", "abc");
    host.key(kSearch + "/Word_Search", "Return");
    // No error window over the dialog, and an empty list.
    QStringList shown = host.windowNames();
    shown.sort();
    EXPECT_EQ(shown, (QStringList{kBrowse, kEditor, kSearch})) << host.log().toStdString();
    EXPECT_TRUE(host.grid(kSearch + "/DBGrid1").rows.isEmpty());

    // The search moved the focus to the list; the user clicks back into the word.
    host.setFocus(kSearch + "/Word_Search");
    host.key(kSearch + "/Word_Search", "End");
    for (int n = 0; n < 3; ++n)
        host.key(kSearch + "/Word_Search", "Backspace");
    host.type(kSearch + "/Word_Search", "11301");
    host.key(kSearch + "/Word_Search", "Return");
    ASSERT_TRUE(host.waitForWindowGone(kSearch));
    EXPECT_EQ(host.control(kEditor + "/DBEdit12").text, "1130101");
    EXPECT_EQ(host.control(kEditor + "/Desc_DBEdit12").text,
              QString::fromUtf8("Adiantamento a Fornecedores de Gado"));

    host.click(kEditor + "/B_Grava");
    ASSERT_TRUE(host.waitForWindowGone(kEditor));
    EXPECT_EQ(host.windowNames(), QStringList{kBrowse});
    host.click(kBrowse + "/B_Sair");
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();

    auto check = db::Connection::open(url);
    EXPECT_EQ(check
                  ->scalar("SELECT EMPENHO_TRANSFERENCIA FROM KORVA_PEC.PARAMETROS "
                           "WHERE CODIGO_EMPRESA = 1")
                  .toLongLong(),
              1130101);
}

// A click on the "Empresa" title lists the companies by name; one on "Código" by code again.
TEST(EndToEndSearch, ATitleClickSortsTheList) {
    const QString url = testdb::freshHostUrl();
    {
        // The last company by code gets the first name.
        auto c = db::Connection::open(url);
        c->exec("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Agropecuária Taquari Ltda' "
                "WHERE CODIGO_EMPRESA = 4");
    }
    e2e::Host host({.databaseUrl = url, .extraArguments = {}});
    ASSERT_TRUE(host.waitForWindow(kBrowse)) << host.log().toStdString();
    const QString list = kBrowse + "/DBGrid1";
    EXPECT_EQ(firstCells(host.grid(list)), QStringList({"1", "2", "4"}));
    host.gridTitleClick(list, "Empresa");
    const e2e::Grid byName = host.grid(list);
    EXPECT_EQ(firstCells(byName), QStringList({"4", "1", "2"}));
    EXPECT_TRUE(byName.rows.value(0).value(1).startsWith(QString::fromUtf8("Agropecuária")));
    EXPECT_EQ(byName.current, 0);
    host.gridTitleClick(list, QString::fromUtf8("Código"));
    EXPECT_EQ(firstCells(host.grid(list)), QStringList({"1", "2", "4"}));
    host.click(kBrowse + "/B_Sair");
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();
}

} // namespace
