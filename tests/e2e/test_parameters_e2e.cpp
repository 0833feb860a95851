// The parameters screens through korva-host and the real module library: the browse screen's
// list, new / alter / delete, the editor's save from a code field, "Novo" inside the editor, the
// sub-grids that write at once, and what the user sees when the database refuses.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/Refusals.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kSearch = QStringLiteral("F_PesquisaGlobal5");

class ParametersE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }
    // korva-host on the test database, with the browse screen up.
    std::unique_ptr<e2e::Host> start(e2e::HostOptions options = {}) {
        options.databaseUrl = url;
        auto host = std::make_unique<e2e::Host>(options);
        EXPECT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
        return host;
    }
    // The browse screen's row of a company (its grid lists one row per company).
    int browseRowOf(e2e::Host& host, int company) {
        const e2e::Grid list = host.grid(kBrowse + "/DBGrid1");
        for (int r = 0; r < list.rows.size(); ++r)
            if (list.cell(r, "Código") == QString::number(company))
                return r;
        ADD_FAILURE() << "company " << company << " is not listed";
        return 0;
    }
    void openEditor(e2e::Host& host, const QString& button, int company = 0) {
        if (company)
            host.gridSelect(kBrowse + "/DBGrid1", browseRowOf(host, company), "Código");
        host.click(kBrowse + "/" + button);
        ASSERT_TRUE(host.waitForWindow(kEditor)) << host.windowNames().join(',').toStdString();
    }
    // F3 in a code field, then OK on the search's row whose first column is `code`.
    void searchAndChoose(e2e::Host& host, const QString& field, const QString& code) {
        host.key(kEditor + "/" + field, "F3");
        ASSERT_TRUE(host.waitForWindow(kSearch));
        const e2e::Grid rows = host.grid(kSearch + "/DBGrid1");
        int row = -1;
        for (int r = 0; r < rows.rows.size() && row < 0; ++r)
            if (rows.rows[r].value(0) == code)
                row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        host.gridSelect(kSearch + "/DBGrid1", row, rows.columns.value(0));
        host.click(kSearch + "/B_OK");
        ASSERT_TRUE(host.waitForWindowGone(kSearch));
    }
    // No message box and no error dialog on the screen.
    void expectNoMessage(e2e::Host& host) {
        const auto box = host.message();
        EXPECT_FALSE(box) << box->text.toStdString();
        EXPECT_FALSE(host.windowNames().contains("F_Erro"))
            << host.control("F_Erro/Memo1").text.toStdString();
    }
    // Closes the browse screen and expects korva-host to end well.
    void finish(e2e::Host& host) {
        host.click(kBrowse + "/B_Sair");
        EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();
    }
    QVariant stored(int company, const QString& column) {
        return database->scalar(
            QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = :c")
                .arg(column),
            {{"c", company}});
    }

    QString url;
    std::unique_ptr<db::Connection> database;
};

TEST_F(ParametersE2e, SavingWithTheFocusInACodeFieldClosesTheEditorWithoutAnError) {
    const struct {
        const char* field;
        const char* page;   // the tab to click first, or nullptr
        const char* chosen; // chosen in the search, or nullptr to leave the field as it is
        const char* column;
        QVariant stored; // invalid: as it was
    } cases[] = {
        {"DBEdit13", nullptr, "TR", "ESPECIE_TRANSFERENCIA", 4},
        {"DBEdit12", nullptr, nullptr, "EMPENHO_TRANSFERENCIA", QVariant()},
        {"DBEdit35", "TabSheet3", "103", "ID_HISTORICO", 3},
        {"DBEdit1", nullptr, nullptr, "CODIGO_EMPRESA", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const QVariant before = stored(1, c.column);
        auto host = start();
        openEditor(*host, "B_Altera", 1);
        if (c.page)
            host->selectPage(kEditor + "/" + c.page);
        if (QLatin1String(c.field) == "DBEdit1")
            EXPECT_EQ(host->focusedControl(), "DBEdit1") << "the first field of the window";
        else
            host->setFocus(kEditor + "/" + c.field);
        if (c.chosen)
            searchAndChoose(*host, c.field, c.chosen);
        EXPECT_EQ(host->focusedControl(), c.field);

        host->click(kEditor + "/B_Grava");
        EXPECT_TRUE(host->waitForWindowGone(kEditor));
        expectNoMessage(*host);
        finish(*host);
        EXPECT_EQ(stored(1, c.column).toString(),
                  (c.stored.isValid() ? c.stored : before).toString());
    }
}

} // namespace
