// The Filter button of both browse screens through korva-host and the real module library: a
// criterion added in the parameters browse narrows its list, and criteria typed by hand into the
// ICMS group filter that leave the criteria language are refused before the database sees them.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Exercises two different filter dialogs: one builds criteria from fields, the other takes a
// condition as free text. Each test first counts rows over its own connection, then drives the
// host on the same database, and compares the lists on the screen and the table counts afterwards.
// The lists show whether a filter was applied or dropped; the counts show whether text typed as a
// criterion ever ran as a statement. The fixture supplies the database, the host start and the
// readers both tests use.
const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kFiltro2 = QStringLiteral("F_FiltroGlobal2");

class FilterE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }
    // Uses EXPECT because the gtest macros that abort do not compile in a function returning a
    // value. A failed start is recorded and the host is still returned to the caller, who owns it.
    std::unique_ptr<e2e::Host> start() {
        e2e::HostOptions options;
        options.databaseUrl = url;
        auto host = std::make_unique<e2e::Host>(options);
        EXPECT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
        return host;
    }
    // Cells of one column in the order the grid shows them, so comparing two results checks order
    // as well as content.
    QStringList listed(e2e::Host& host, const QString& grid, const QString& column) {
        QStringList codes;
        const e2e::Grid g = host.grid(grid);
        for (int r = 0; r < g.rows.size(); ++r)
            codes << g.cell(r, column);
        return codes;
    }
    // The table name becomes part of the statement, since an identifier cannot be bound; callers
    // pass literals.
    int count(const char* table) {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }
    void expectNoMessage(e2e::Host& host) {
        const auto box = host.message();
        // The streamed text is evaluated only when the check fails, that is, when there is a box
        // to read.
        EXPECT_FALSE(box) << box->text.toStdString();
    }

    QString url;
    std::unique_ptr<db::Connection> database;
};

TEST_F(FilterE2e, ParametersBrowseListsOnlyTheRowsOfTheCriteria) {
    const int parametros = count("KORVA_PEC.PARAMETROS");
    auto host = start();
    const QStringList all = listed(*host, kBrowse + "/DBGrid1", "Código");
    // With a single company the filtered list would equal the full one and prove nothing.
    ASSERT_GT(all.size(), 1);

    host->click(kBrowse + "/B_Filtro");
    ASSERT_TRUE(host->waitForWindow(kFiltro2));
    host->click(kFiltro2 + "/nbInsert");
    // The test types just the first value and relies on these defaults for the rest:
    // CODIGO_EMPRESA equal to that value. If a default changes, this fails before the list does.
    EXPECT_EQ(host->control(kFiltro2 + "/DBComboBoxConector").text, "E");
    EXPECT_EQ(host->control(kFiltro2 + "/DBComboBoxOperador").text, "IGUAL");
    EXPECT_EQ(host->control(kFiltro2 + "/DBComboBoxCampo").text.toUpper(), "CODIGO_EMPRESA");
    EXPECT_EQ(host->control(kFiltro2 + "/DBEditValor2").readOnly, true);
    host->type(kFiltro2 + "/DBEditValor1", all.last());
    host->click(kFiltro2 + "/B_OK");
    ASSERT_TRUE(host->waitForWindowGone(kFiltro2));
    expectNoMessage(*host);
    EXPECT_EQ(listed(*host, kBrowse + "/DBGrid1", "Código"), QStringList{all.last()});

    // The criteria stay with the screen: the next opening shows them; a value with quotes and
    // a statement of its own in it is only a value.
    host->click(kBrowse + "/B_Filtro");
    ASSERT_TRUE(host->waitForWindow(kFiltro2));
    // One row means the earlier criterion is still there and no second one was added.
    EXPECT_EQ(host->grid(kFiltro2 + "/DBCtrlGrid1").rows.size(), 1);
    host->setFocus(kFiltro2 + "/DBEditValor1");
    // Puts the caret after the stored value, so the text is appended: a code of 4 becomes "4';
    // DELETE ...", which is no longer a number.
    host->key(kFiltro2 + "/DBEditValor1", "End");
    host->type(kFiltro2 + "/DBEditValor1", "'; DELETE FROM KORVA_PEC.PARAMETROS; --");
    host->click(kFiltro2 + "/B_OK");
    // Not a number: refused before anything runs, and the list keeps the filter that worked.
    ASSERT_TRUE(host->waitForWindowGone(kFiltro2));
    // This dialog closes first and the message comes up over the browse, unlike the ICMS group
    // filter below, which stays open.
    const auto box = host->message();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, QStringLiteral("Erro no Critério de Seleção!"));
    host->answer("OK");
    EXPECT_EQ(listed(*host, kBrowse + "/DBGrid1", "Código"), QStringList{all.last()});

    // Every criterion deleted: the whole list again.
    host->click(kBrowse + "/B_Filtro");
    ASSERT_TRUE(host->waitForWindow(kFiltro2));
    host->click(kFiltro2 + "/nbDelete");
    host->click(kFiltro2 + "/B_OK");
    ASSERT_TRUE(host->waitForWindowGone(kFiltro2));
    // Compared with the list read before any filter, so the order has to come back too.
    EXPECT_EQ(listed(*host, kBrowse + "/DBGrid1", "Código"), all);

    host->click(kBrowse + "/B_Sair");
    EXPECT_EQ(host->waitForExit(), 0) << host->log().toStdString();
    // The DELETE typed as a value must have left the table as it was.
    EXPECT_EQ(count("KORVA_PEC.PARAMETROS"), parametros);
}

TEST_F(FilterE2e, IcmsGroupFilterRefusesCriteriaOutsideTheLanguage) {
    const int groups = count("KORVA_VEN.GRUPO_ICMS");
    const QString first =
        database->scalar("SELECT MIN(CODIGO_GRUPO_ICMS) FROM KORVA_VEN.GRUPO_ICMS").toString();
    // More than one group is needed for the one-row result at the end to show that the filter
    // narrowed the list.
    ASSERT_GT(groups, 1);
    auto host = start();
    host->click(kBrowse + "/B_Novo");
    ASSERT_TRUE(host->waitForWindow("F_ParametrosCompraGadoDetalhe"));
    host->selectPage("F_ParametrosCompraGadoDetalhe/TabSheet1");
    host->click("F_ParametrosCompraGadoDetalhe/b_cad_icms");
    ASSERT_TRUE(host->waitForWindow("F_Grupo_Icms"));
    host->click("F_Grupo_Icms/B_Filtro");
    ASSERT_TRUE(host->waitForWindow("F_FiltroGlobal"));

    // Three ways out of a plain condition: a second statement after a semicolon, a closing
    // parenthesis followed by a UNION, and a comment behind a comparison that would be valid by
    // itself.
    for (const char* hostile :
         {"1=1; DELETE FROM KORVA_VEN.GRUPO_ICMS",
          "1=1) UNION SELECT * FROM KORVA_VEN.GRUPO_ICMS --", "CODIGO_GRUPO_ICMS = 1 /* x */"}) {
        // The refused text stays in the open dialog, so each round empties the memo before typing.
        host->click("F_FiltroGlobal/B_Limpar");
        host->type("F_FiltroGlobal/MemoWhere", QString::fromUtf8(hostile));
        host->click("F_FiltroGlobal/B_OK");
        const auto box = host->message();
        ASSERT_TRUE(box) << hostile;
        EXPECT_TRUE(box->text.startsWith(QStringLiteral(
            "Erro no filtro!\nVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\n")))
            << box->text.toStdString();
        // The box has to be dismissed before the next round can use the dialog.
        host->answer("OK");
        EXPECT_TRUE(host->windowNames().contains("F_FiltroGlobal")) << "the dialog stays open";
    }
    // Read while the host is still running, over the fixture's own connection; it is read once
    // more after the exit.
    EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS"), groups);

    // Within the language the filter runs.
    host->click("F_FiltroGlobal/B_Limpar");
    // The same form as the last refused text without its comment, which shows that the comment was
    // the reason for the refusal.
    host->type("F_FiltroGlobal/MemoWhere", "CODIGO_GRUPO_ICMS = " + first);
    host->click("F_FiltroGlobal/B_OK");
    ASSERT_TRUE(host->waitForWindowGone("F_FiltroGlobal"));
    expectNoMessage(*host);
    EXPECT_EQ(listed(*host, "F_Grupo_Icms/DBGrid1", "Grupo Icms"), QStringList{first});

    host->click("F_Grupo_Icms/B_Sair");
    ASSERT_TRUE(host->waitForWindowGone("F_Grupo_Icms"));
    host->click("F_ParametrosCompraGadoDetalhe/B_Sair");
    if (host->message())
        host->answer("Não");
    ASSERT_TRUE(host->waitForWindowGone("F_ParametrosCompraGadoDetalhe"));
    host->click(kBrowse + "/B_Sair");
    EXPECT_EQ(host->waitForExit(), 0) << host->log().toStdString();
    EXPECT_EQ(count("KORVA_VEN.GRUPO_ICMS"), groups);
}

} // namespace
