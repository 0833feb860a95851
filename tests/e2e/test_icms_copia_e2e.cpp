// The copy of an ICMS item through korva-host and the real module library: from the parameters
// editor to the group's item list, "&Copiar" on one item, another destination typed in the
// dialog, and the new item found in the database with the source's general rule.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Follows one item from its group's list through the copy dialog into the table. The test walks
// down five windows, with rowWhere() finding the rows to select by what the grids show, and leaves
// them in reverse order. Before the real copy it tries one with nothing changed, which must be
// refused. The group is never saved with its own button, so the row found at the end was stored by
// the dialog itself.
const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kGroups = QStringLiteral("F_Grupo_Icms");
const QString kGroup = QStringLiteral("F_Grupo_Icms_Detalhe");
const QString kCopy = QStringLiteral("F_Grupo_Icms_Detalhe_Copiar");

// Returns the first row whose cell equals the value. When there is none it records a failure and
// returns 0, so it can be used inside a call: the test goes on with the first row but is already
// marked as failed.
int rowWhere(const e2e::Grid& grid, const QString& column, const QString& value) {
    for (int r = 0; r < grid.rows.size(); ++r)
        if (grid.cell(r, column) == value)
            return r;
    ADD_FAILURE() << value.toStdString() << " is not listed under " << column.toStdString();
    return 0;
}

} // namespace

TEST(IcmsCopiaE2e, AnItemCopiedToAnotherDestinationIsStoredInItsGroup) {
    const QString url = testdb::freshHostUrl();
    auto database = db::Connection::open(url);
    // Run before and after the copy: it must go from 0 to 1. Group 2 must therefore have no item
    // for SC in the test data.
    const QString countSc = "SELECT COUNT(*) FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                            "SEQUENCIAL_GRUPO_ICMS = 2 AND DESTINO = 'SC'";
    ASSERT_EQ(database->scalar(countSc).toInt(), 0);

    e2e::HostOptions options;
    options.databaseUrl = url;
    e2e::Host host(options);
    ASSERT_TRUE(host.waitForWindow(kBrowse)) << host.log().toStdString();
    // The ICMS groups are reached from a new parameters row (an existing one locks the button).
    host.click(kBrowse + "/B_Novo");
    ASSERT_TRUE(host.waitForWindow(kEditor));
    host.selectPage(kEditor + "/TabSheet1");
    host.click(kEditor + "/b_cad_icms");
    ASSERT_TRUE(host.waitForWindow(kGroups));

    const e2e::Grid groups = host.grid(kGroups + "/DBGrid1");
    // The test knows the group by its key, 2, but the grid lists codes, so the code is looked up
    // to find the row.
    const QString groupCode =
        database
            ->scalar("SELECT CODIGO_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS WHERE "
                     "SEQUENCIAL_GRUPO_ICMS = 2")
            .toString();
    host.gridSelect(kGroups + "/DBGrid1", rowWhere(groups, "Grupo Icms", groupCode), "Grupo Icms");
    host.click(kGroups + "/B_Altera");
    ASSERT_TRUE(host.waitForWindow(kGroup));
    const e2e::Grid items = host.grid(kGroup + "/DBGrid1");
    const int itemsBefore = int(items.rows.size());
    // Takes the first GO item listed. The comparison at the end reads the source as item 3, so
    // both must be the same row of the test data.
    host.gridSelect(kGroup + "/DBGrid1", rowWhere(items, "Destino", "GO"), "Destino");

    host.click(kGroup + "/SpeedButton2");
    ASSERT_TRUE(host.waitForWindow(kCopy)) << host.windowNames().join(',').toStdString();
    // The dialog opens filled in from the selected item. The operation code shows with a decimal
    // comma.
    EXPECT_EQ(host.control(kCopy + "/Edit1").text, "GO");
    EXPECT_EQ(host.control(kCopy + "/nEdit3").text, "5,101");
    // Copying at once is refused: it is the source itself.
    host.click(kCopy + "/SpeedButton5");
    const auto duplicate = host.message();
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->text,
              QString::fromUtf8("Item Grupo ICMS já existe! Por favor, verifique!"));
    // The box is answered and the dialog is used again: a refusal leaves it open with its values.
    host.answer("OK");

    host.setFocus(kCopy + "/Edit1");
    // Selects the "GO" already there, so that "sc" replaces it.
    host.key(kCopy + "/Edit1", "Ctrl+A");
    host.type(kCopy + "/Edit1", "sc");
    // Leaves the destination box so that its description is up to date when read. The text was
    // typed in lower case, while the query looks for 'SC'.
    host.setFocus(kCopy + "/nEdit5");
    EXPECT_EQ(host.control(kCopy + "/LblDestino").text, "Santa Catarina");
    host.click(kCopy + "/SpeedButton5");
    // A second refusal would show here, before the wait for the dialog to close.
    EXPECT_FALSE(host.message());
    ASSERT_TRUE(host.waitForWindowGone(kCopy));
    // The item list has to show the copy without the group being closed and opened again.
    EXPECT_EQ(host.grid(kGroup + "/DBGrid1").rows.size(), itemsBefore + 1) << "the list shows it";

    host.click(kGroup + "/B_Sair");
    // Answering "Não" gives up pending changes to the group; the copy must survive that, as the
    // count after the exit checks.
    if (host.message())
        host.answer(QString::fromUtf8("Não"));
    ASSERT_TRUE(host.waitForWindowGone(kGroup));
    host.click(kGroups + "/B_Sair");
    ASSERT_TRUE(host.waitForWindowGone(kGroups));
    host.click(kEditor + "/B_Sair");
    if (host.message())
        host.answer(QString::fromUtf8("Não"));
    ASSERT_TRUE(host.waitForWindowGone(kEditor));
    host.click(kBrowse + "/B_Sair");
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();

    EXPECT_EQ(database->scalar(countSc).toInt(), 1);
    // Finds the copy by group and destination, since its key is not known beforehand. That
    // identifies a single row because the count was just checked to be 1.
    const QString copy = "SELECT %1 FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                         "SEQUENCIAL_GRUPO_ICMS = 2 AND DESTINO = 'SC'";
    const QString source = "SELECT %1 FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                           "SEQUENCIAL_ITEM_GRUPO_ICMS = 3";
    // arg() returns a new string, so both statements serve as templates for each column. The
    // values are compared as text, which makes a null equal to an empty string. DESTINO is left
    // out because it is the one field the test changed.
    for (const char* column :
         {"SEQUENCIAL_CATEGORIA_PEDIDO", "CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA",
          "ALIQUOTA", "REDUCAO", "OBSERVACAO", "GERA_COMISSAO"})
        EXPECT_EQ(database->scalar(copy.arg(QLatin1String(column))).toString(),
                  database->scalar(source.arg(QLatin1String(column))).toString())
            << column;
}
