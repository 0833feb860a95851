// The reimbursement settings of an existing company through korva-host and the real module:
// the mode, the document prefix and another bank chosen in its search (which brings its
// default current account), saved and read back from the database.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Changes one stored company on the screen and reads the result back over a separate connection.
// The fixture gives each test a fresh database and a connection to it, and the host is started on
// the same URL, so both see the same rows. choose() handles the search dialog that F3 opens and
// returns once it has closed, with the editor's boxes filled. stored() is called after the host
// has exited, when saving is over.
const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kSearch = QStringLiteral("F_PesquisaGlobal5");

class RessarcimentoE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }
    // The column name is pasted into the statement, since a bound parameter cannot stand for an
    // identifier; callers pass literals.
    QVariant stored(const QString& column) {
        return database->scalar(
            QStringLiteral("SELECT %1 FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")
                .arg(column));
    }
    // OK on the search's row that has `value` in the column titled `title`.
    void choose(e2e::Host& host, const QString& title, const QString& value) {
        // The gtest macros that abort need a function returning void, so choose() reports through
        // them and returns nothing.
        ASSERT_TRUE(host.waitForWindow(kSearch));
        const e2e::Grid rows = host.grid(kSearch + "/DBGrid1");
        // The statement's titles carry trailing blanks.
        int column = -1;
        // The title is compared trimmed, and column stays -1 when none matches, which the ASSERT
        // below turns into a failure listing the titles offered.
        for (int c = 0; c < rows.columns.size(); ++c)
            if (rows.columns[c].trimmed() == title)
                column = c;
        ASSERT_GE(column, 0) << rows.columns.join('|').toStdString();
        for (int r = 0; r < rows.rows.size(); ++r)
            if (rows.rows[r].value(column).trimmed() == value) {
                // Passes the title as the grid reports it, blanks included, and not the trimmed
                // one that was searched for.
                host.gridSelect(kSearch + "/DBGrid1", r, rows.columns[column]);
                host.click(kSearch + "/B_OK");
                ASSERT_TRUE(host.waitForWindowGone(kSearch));
                return;
            }
        FAIL() << value.toStdString() << " is not offered";
    }

    QString url;
    std::unique_ptr<db::Connection> database;
};

TEST_F(RessarcimentoE2e, AlteredReimbursementIsSaved) {
    e2e::HostOptions options;
    options.databaseUrl = url;
    e2e::Host host(options);
    ASSERT_TRUE(host.waitForWindow(kBrowse)) << host.log().toStdString();
    const e2e::Grid list = host.grid(kBrowse + "/DBGrid1");
    // Selects company 1 by its code, whatever its position, because stored() reads that company's
    // row.
    for (int r = 0; r < list.rows.size(); ++r)
        if (list.cell(r, QString::fromUtf8("Código")) == "1")
            host.gridSelect(kBrowse + "/DBGrid1", r, QString::fromUtf8("Código"));
    host.click(kBrowse + "/B_Altera");
    ASSERT_TRUE(host.waitForWindow(kEditor));
    host.selectPage(kEditor + "/TabSheet1");
    // This page is selected after TabSheet1, the outer page that leads to it.
    host.selectPage(kEditor + "/tsRessarcimento");

    // The page stays editable on an existing company.
    EXPECT_TRUE(host.control(kEditor + "/Edt_CodigoBanco").enabled);
    host.click(kEditor + "/RdG_RessarcimentoAutomatico/=Gerar Automaticamente");
    host.setFocus(kEditor + "/Edt_PrefixoDocumento");
    // Selects the existing prefix so that the typing replaces it instead of adding to it.
    host.key(kEditor + "/Edt_PrefixoDocumento", "Ctrl+A");
    host.type(kEditor + "/Edt_PrefixoDocumento", "RESSARC GADO /");
    host.setFocus(kEditor + "/Edt_CodigoBanco");
    host.key(kEditor + "/Edt_CodigoBanco", "F3");
    choose(host, QString::fromUtf8("Código"), "237");
    EXPECT_EQ(host.control(kEditor + "/Desc_Edt_CodigoBanco").text, "Banco Bradesco S.A.");
    // The box shows 345678 while the column checked below holds 3: the screen displays the
    // account's number, the table keeps its key.
    EXPECT_EQ(host.control(kEditor + "/Edt_SequencialContaCorrente").text, "345678");
    EXPECT_EQ(host.control(kEditor + "/Desc_Edt_SequencialContaCorrente").text,
              QString::fromUtf8("Conta Cobrança Matriz"));

    host.click(kEditor + "/B_Grava");
    // Not an ASSERT, so that if the editor stays open the test still reaches the message check and
    // prints the reason.
    EXPECT_TRUE(host.waitForWindowGone(kEditor));
    const auto box = host.message();
    EXPECT_FALSE(box) << box->text.toStdString();
    host.click(kBrowse + "/B_Sair");
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();

    EXPECT_EQ(stored("RESSARCIMENTO_AUTOMATICO").toString(), "G");
    EXPECT_EQ(stored("PREFIXO_DOCUMENTO").toString(), "RESSARC GADO /");
    EXPECT_EQ(stored("CODIGO_BANCO").toInt(), 237);
    EXPECT_EQ(stored("SEQUENCIAL_CONTA_CORRENTE").toInt(), 3);
    // Not touched by the steps above: it checks a column that the save has to leave at 1.
    EXPECT_EQ(stored("VENCIMENTO_PROXIMO_MES").toInt(), 1);
}

} // namespace
