// The parameters screens through korva-host and the real module library: the browse screen's
// list, new / alter / delete, the editor's save from a code field, "Novo" inside the editor, the
// sub-grids that write at once, and what the user sees when the database refuses.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/Refusals.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Drives the parameters screens as a user would, by clicks, keys and grid selections addressed as
// window/control, and then checks the outcome on two sides: what the screen shows and what the
// tables hold. The fixture gives each test a fresh database and a second connection to it, apart
// from the host's own, so a value read there has really been written. The usual path is start,
// openEditor, some edits, a save or close, expectNoMessage and finish; stored values are mostly
// read after finish, when korva-host has ended. Tests that loop over cases start a new host for
// each pass but keep the same database, so earlier passes leave their rows behind.
const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kSearch = QStringLiteral("F_PesquisaGlobal5");

class ParametersE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // The URL must be set before anything else, because both this connection and every later
        // start() use it.
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }
    // korva-host on the test database, with the browse screen up.
    std::unique_ptr<e2e::Host> start(e2e::HostOptions options = {}) {
        // Overwrites any URL in the caller's options, so the host and the test's own connection
        // cannot end up on different databases.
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
        // The ASSERT macros need a function that returns void, so a missing company is recorded as
        // a failure and the caller goes on with row 0.
        ADD_FAILURE() << "company " << company << " is not listed";
        return 0;
    }
    void openEditor(e2e::Host& host, const QString& button, int company = 0) {
        // Company 0 stands for no selection, as with B_Novo, which needs no row; any other number
        // is selected first because B_Altera works on the current row.
        if (company)
            host.gridSelect(kBrowse + "/DBGrid1", browseRowOf(host, company), "Código");
        host.click(kBrowse + "/" + button);
        // A fatal failure here leaves only this helper; the calling test still runs its next line.
        ASSERT_TRUE(host.waitForWindow(kEditor)) << host.windowNames().join(',').toStdString();
    }
    // F3 in a code field, then OK on the search's row whose first column is `code`.
    void searchAndChoose(e2e::Host& host, const QString& field, const QString& code) {
        host.key(kEditor + "/" + field, "F3");
        ASSERT_TRUE(host.waitForWindow(kSearch));
        const e2e::Grid rows = host.grid(kSearch + "/DBGrid1");
        // Stays -1 until the first match, which also ends the loop, so the check below tells a
        // code that was not found from row 0.
        int row = -1;
        for (int r = 0; r < rows.rows.size() && row < 0; ++r)
            if (rows.rows[r].value(0) == code)
                row = r;
        ASSERT_GE(row, 0) << code.toStdString();
        // The column is named by whatever caption comes first, so the same helper serves searches
        // that list different things.
        host.gridSelect(kSearch + "/DBGrid1", row, rows.columns.value(0));
        host.click(kSearch + "/B_OK");
        ASSERT_TRUE(host.waitForWindowGone(kSearch));
    }
    // No message box and no error dialog on the screen.
    void expectNoMessage(e2e::Host& host) {
        const auto box = host.message();
        EXPECT_FALSE(box) << box->text.toStdString();
        // The error dialog is a window of its own and is looked for by name, apart from the
        // message box above.
        EXPECT_FALSE(host.windowNames().contains("F_Erro"))
            << host.control("F_Erro/Memo1").text.toStdString();
    }
    // Closes the browse screen and expects korva-host to end well.
    void finish(e2e::Host& host) {
        host.click(kBrowse + "/B_Sair");
        EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();
    }
    // A column name cannot be a bound parameter, so it is put into the SQL text, while the company
    // is bound. Tests that expect no row for a company check that the result is invalid.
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
        {"DBEdit13", nullptr, "NP", "ESPECIE_TRANSFERENCIA", 2},
        {"DBEdit12", nullptr, nullptr, "EMPENHO_TRANSFERENCIA", QVariant()},
        {"DBEdit35", "TabSheet3", "103", "ID_HISTORICO", 3},
        {"DBEdit1", nullptr, nullptr, "CODIGO_EMPRESA", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Read again in each pass, because the database is shared by all cases and an earlier save
        // may have changed the row. For DBEdit12 and DBEdit1, whose expected value is invalid,
        // this is what must still be stored afterwards.
        const QVariant before = stored(1, c.column);
        auto host = start();
        openEditor(*host, "B_Altera", 1);
        if (c.page)
            host->selectPage(kEditor + "/" + c.page);
        // DBEdit1 is not given the focus by the test: opening the editor must already have put it
        // there.
        if (QLatin1String(c.field) == "DBEdit1")
            EXPECT_EQ(host->focusedControl(), "DBEdit1") << "the first field of the window";
        else
            host->setFocus(kEditor + "/" + c.field);
        if (c.chosen)
            searchAndChoose(*host, c.field, c.chosen);
        // The search must hand the focus back to the field it was opened from; otherwise the save
        // below would not start from a code field.
        EXPECT_EQ(host->focusedControl(), c.field);

        host->click(kEditor + "/B_Grava");
        EXPECT_TRUE(host->waitForWindowGone(kEditor));
        expectNoMessage(*host);
        finish(*host);
        // Compared as text, so the int in the case table and the number type the database returns
        // need not be the same.
        EXPECT_EQ(stored(1, c.column).toString(),
                  (c.stored.isValid() ? c.stored : before).toString());
    }
}

TEST_F(ParametersE2e, ClosingWithTheFocusInAChangedCodeFieldAsksSavesAndShowsNoError) {
    auto host = start();
    openEditor(*host, "B_Altera", 1);
    host->setFocus(kEditor + "/DBEdit13");
    searchAndChoose(*host, "DBEdit13", "RS");
    host->click(kEditor + "/B_Sair");
    // Choosing RS changed the row, so B_Sair has to ask before it closes; the save happens only
    // through the answer.
    const auto question = host->message();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, "Dados alterados. Deseja gravar o registro?");
    host->answer("Sim");
    EXPECT_TRUE(host->waitForWindowGone(kEditor));
    expectNoMessage(*host);
    finish(*host);
    // The table keeps a number and not the code picked in the search: RS is stored as 5, just as
    // the other tests find 2 for NP and 6 for AD.
    EXPECT_EQ(stored(1, "ESPECIE_TRANSFERENCIA").toInt(), 5);
}

TEST_F(ParametersE2e, BrowseListsAltersAndDeletesCompanies) {
    auto host = start();
    const e2e::Grid list = host->grid(kBrowse + "/DBGrid1");
    EXPECT_EQ(list.columns, (QStringList{"Código", "Empresa"}));
    QStringList companies;
    for (const QStringList& row : list.rows)
        companies << row.value(0);
    // Company 3 is absent from the fresh data, which is why other tests can type it as a new
    // company.
    EXPECT_EQ(companies, (QStringList{"1", "2", "4"}));

    // A double click opens the row's company in the editor, locked for an existing company.
    host->gridDoubleClick(kBrowse + "/DBGrid1", browseRowOf(*host, 2), "Empresa");
    ASSERT_TRUE(host->waitForWindow(kEditor));
    EXPECT_EQ(host->control(kEditor + "/DBEdit1").text, "2");
    // readOnly is an optional, so comparing it with an engaged true also fails if the control
    // reports no such state.
    EXPECT_EQ(host->control(kEditor + "/DBEdit1").readOnly, std::optional<bool>(true));
    EXPECT_EQ(host->control(kEditor + "/PageControl1").current, "TabSheet2");
    host->click(kEditor + "/B_Sair");
    ASSERT_TRUE(host->waitForWindowGone(kEditor));
    expectNoMessage(*host);

    // Delete asks first: No keeps the company, Yes removes it.
    for (const char* answer : {"Não", "Sim"}) {
        host->gridSelect(kBrowse + "/DBGrid1", browseRowOf(*host, 2), "Código");
        host->click(kBrowse + "/B_Exclui");
        const auto question = host->message();
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text, "Deseja excluir registro?");
        EXPECT_EQ(question->icon, "question");
        host->answer(answer);
        expectNoMessage(*host);
        EXPECT_FALSE(host->windowNames().contains(kEditor)) << "the editor is never shown";
    }
    QStringList left;
    for (const QStringList& row : host->grid(kBrowse + "/DBGrid1").rows)
        left << row.value(0);
    EXPECT_EQ(left, (QStringList{"1", "4"}));
    finish(*host);
    // The list alone could have dropped the row on screen only; this reads the table through the
    // other connection.
    EXPECT_FALSE(stored(2, "CODIGO_EMPRESA").isValid());
}

TEST_F(ParametersE2e, NovoInsideTheEditorSavesAndShowsANewRowUnlocked) {
    auto host = start();
    openEditor(*host, "B_Altera", 1);
    EXPECT_EQ(host->control(kEditor + "/DBEdit1").readOnly, std::optional<bool>(true));
    // The same button is checked again after B_Novo, where it must be enabled, so the lock is
    // shown to follow the row and not the window.
    EXPECT_FALSE(host->control(kEditor + "/SpeedButton11").enabled);
    host->setFocus(kEditor + "/DBEdit13");
    // Gives company 1 an unsaved change, so that B_Novo has something to write before it moves to
    // the new row.
    searchAndChoose(*host, "DBEdit13", "AD");

    host->click(kEditor + "/B_Novo");
    expectNoMessage(*host);
    ASSERT_TRUE(host->windowNames().contains(kEditor));
    EXPECT_EQ(stored(1, "ESPECIE_TRANSFERENCIA").toInt(), 6) << "company 1 was saved";
    // The window shown again for a new row: empty company, first field focused, unlocked.
    const e2e::Control empresa = host->control(kEditor + "/DBEdit1");
    EXPECT_EQ(empresa.text, "");
    EXPECT_EQ(empresa.readOnly, std::optional<bool>(false));
    EXPECT_TRUE(empresa.focused);
    EXPECT_TRUE(host->control(kEditor + "/SpeedButton11").enabled);
    EXPECT_TRUE(host->control(kEditor + "/cmbLayoutRelatorioAcerto").enabled);
    EXPECT_EQ(host->control(kEditor + "/cmbLayoutRelatorioAcerto").text, "A");
    EXPECT_EQ(host->control(kEditor + "/PageControl1").current, "TabSheet2");
    EXPECT_EQ(host->dataSet("MainTable").state, "Insert");

    // Leaving the new row unsaved: the question, No, nothing stored.
    host->type(kEditor + "/DBEdit1", "3");
    host->click(kEditor + "/B_Sair");
    const auto question = host->message();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, "Dados alterados. Deseja gravar o registro?");
    QStringList buttons = question->buttons;
    // Sorted because only the set of buttons matters here, not their order in the box.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancela", "Não", "Sim"}));
    host->answer("Não");
    EXPECT_TRUE(host->waitForWindowGone(kEditor));
    finish(*host);
    EXPECT_FALSE(stored(3, "CODIGO_EMPRESA").isValid());
}

TEST_F(ParametersE2e, PendingNaturesRowIsWrittenOnSaveAndOnClose) {
    // The count must be exactly 1 at the end, so a row written twice fails the test just as a lost
    // one does.
    const QString rows = "SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO "
                         "WHERE CODIGO_EMPRESA = 1 AND SEQUENCIAL_CATEGORIA_ENTRADA = 11";
    for (const char* button : {"B_Grava", "B_Sair"}) {
        SCOPED_TRACE(button);
        // The second pass uses the same database, so the row saved by the first must go; otherwise
        // the count could be 1 without B_Sair having written anything.
        database->exec("DELETE FROM KORVA_PEC.PARAMETROS_NATUREZA_OPERACAO "
                       "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 11");
        auto host = start();
        openEditor(*host, "B_Altera", 1);
        // The row the natures grid would hold while the user is still typing in it.
        host->editDataSet("Q_Paramentros_Natureza_Operacao", "append",
                          {{"CODIGO_EMPRESA", 1},
                           {"SEQUENCIAL_CATEGORIA_ENTRADA", 11},
                           {"NATUREZA_DENTRO_ESTADO", 1.101},
                           {"NATUREZA_FORA_ESTADO", 2.101},
                           {"GERA_FINANCEIRO", 0}});
        const e2e::DataSet pending = host->dataSet("Q_Paramentros_Natureza_Operacao");
        EXPECT_EQ(pending.state, "Insert");
        EXPECT_GT(pending.fields.value("ID_PARAMETROS_NAT_OPERACAO").toInt(), 3)
            << "the key comes from the sequence";
        host->click(kEditor + "/" + button);
        EXPECT_TRUE(host->waitForWindowGone(kEditor));
        // For B_Sair this also means that a pending natures row is written without the question a
        // changed main row brings up.
        expectNoMessage(*host);
        finish(*host);
        EXPECT_EQ(database->scalar(rows).toInt(), 1);
    }
}

TEST_F(ParametersE2e, GtaFlagIsWrittenAtOnceOrTheRefusalIsShownAndTheTickKept) {
    const QString flag = "SELECT IMPRIME_GTA_NOTA FROM KORVA_MAT.ESTADO WHERE UF = 'SP'";
    // The refusal is set up in the database and not removed afterwards, so the pass that must
    // succeed runs first.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "written");
        // Puts the flag back to 0 after the first pass, and has to come before refuseWrites, which
        // would refuse this update too.
        database->exec("UPDATE KORVA_MAT.ESTADO SET IMPRIME_GTA_NOTA = 0 WHERE UF = 'SP'");
        if (refused)
            testdb::refuseWrites(*database, "KORVA_MAT", "ESTADO", testdb::Write::Update,
                                 "Estados bloqueados para alteracao");
        auto host = start();
        openEditor(*host, "B_Altera", 1);
        host->selectPage(kEditor + "/TabSheet4");
        const QString grid = kEditor + "/cxGrid1DBTableView1";
        e2e::Grid states = host->grid(grid);
        int sp = -1;
        for (int r = 0; r < states.rows.size(); ++r)
            if (states.cell(r, "UF") == "SP")
                sp = r;
        ASSERT_GE(sp, 0);
        EXPECT_EQ(states.cell(sp, "Imprimir"), "0");
        // No save button follows: the toggle itself must write the flag, or bring up the error
        // dialog.
        host->gridToggle(grid, sp, "Imprimir");
        if (refused) {
            ASSERT_TRUE(host->waitForWindow("F_Erro"));
            EXPECT_TRUE(host->control("F_Erro/Memo1").text.contains("Estados bloqueados"))
                << host->control("F_Erro/Memo1").text.toStdString();
            host->click("F_Erro/SpeedButton1");
            EXPECT_TRUE(host->waitForWindowGone("F_Erro"));
            // The refused change stays pending in the data set, so the grid can show 1 while the
            // table still holds 0.
            EXPECT_TRUE(host->dataSet("Q_Imprime_GTA").updatesPending);
        }
        expectNoMessage(*host);
        // The grid is read again, because the earlier copy was taken before the toggle.
        EXPECT_EQ(host->grid(grid).cell(sp, "Imprimir"), "1") << "the grid keeps the tick";
        host->click(kEditor + "/B_Sair");
        EXPECT_TRUE(host->waitForWindowGone(kEditor));
        finish(*host);
        // When refused, the table keeps the 0 set at the start of the pass; when written, it holds
        // the 1 of the tick, both after the editor was closed with B_Sair.
        EXPECT_EQ(database->scalar(flag).toInt(), refused ? 0 : 1);
    }
}

TEST_F(ParametersE2e, BrowseReleasesTheEditorWhenDeletionOrAlterationFails) {
    // Only deletes are refused, so the alteration further down fails for its own reason and not
    // for this one.
    testdb::refuseWrites(*database, "KORVA_PEC", "PARAMETROS", testdb::Write::Delete,
                         "Parametros em uso pelo faturamento");
    auto host = start();
    host->gridSelect(kBrowse + "/DBGrid1", browseRowOf(*host, 2), "Código");
    host->click(kBrowse + "/B_Exclui");
    host->answer("Sim");
    ASSERT_TRUE(host->waitForWindow("F_Erro"));
    EXPECT_TRUE(host->control("F_Erro/Memo1").text.contains("Parametros em uso"));
    host->click("F_Erro/SpeedButton1");
    EXPECT_FALSE(host->exists(kEditor)) << "the editor was released";
    // All three companies of the fresh data are still listed, so the refused deletion took no row
    // off the screen.
    EXPECT_EQ(host->grid(kBrowse + "/DBGrid1").rows.size(), 3);

    // The alteration: the permission check cannot be read any more.
    database->execNative(testdb::engine() == db::Engine::SQLite
                             ? "ALTER TABLE dual RENAME TO dual_fora"
                             : "ALTER TABLE public.dual RENAME TO dual_fora");
    host->click(kBrowse + "/B_Altera");
    // The error dialog's own translation needs the same table: the raw text in a plain box.
    const auto error = host->message();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->icon, "error");
    host->answer("OK");
    EXPECT_FALSE(host->exists(kEditor)) << "the editor was released";
    // An exact match: neither the editor nor an error dialog may remain beside the browse screen.
    EXPECT_EQ(host->windowNames(), QStringList{kBrowse});
    finish(*host);
    // Company 2 went through a refused deletion and a failed alteration, and its row must still be
    // there.
    EXPECT_EQ(stored(2, "CODIGO_EMPRESA").toInt(), 2);
}

TEST_F(ParametersE2e, NprModelGoesIntoTheRowAtOnceWithoutPostingIt) {
    auto host = start();
    openEditor(*host, "B_Novo");
    host->type(kEditor + "/DBEdit1", "3");
    const QString comContrato = kEditor + "/RadioGroupModeloNPR/=Modelo com Contrato";
    host->click(comContrato);
    EXPECT_EQ(host->control(comContrato).checked, std::optional<bool>(true));
    // The choice must show in the data set right after the click, before any save; the Insert
    // state checked next proves that nothing was posted to get it there.
    EXPECT_EQ(host->dataSet("MainTable").fields.value("MODELO_NPR").toString(), "1");
    EXPECT_EQ(host->dataSet("MainTable").state, "Insert") << "chosen, not posted";
    host->click(kEditor + "/B_Sair");
    // Answering No throws the inserted row away, so company 3 must not be found in the table at
    // the end.
    host->answer("Não");
    ASSERT_TRUE(host->waitForWindowGone(kEditor));
    finish(*host);
    EXPECT_FALSE(stored(3, "CODIGO_EMPRESA").isValid());
}

} // namespace
