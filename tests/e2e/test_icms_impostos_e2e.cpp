// An aggregated tax added to an ICMS item through korva-host and the real module library: from
// the parameters editor to the ICMS groups, the group's item, its "Impostos Agregados" tab and
// the tax editor; the list shows the new tax and the database holds it.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Drives the real windows in order, each click followed by a wait for the window it should open,
// while a second connection to the same database supplies the expected values and checks the
// result. The item's key and its highest ORDEM are read before the host starts, because the later
// checks on the editor, the list and the table are computed from them. Rows are picked by their
// displayed text through rowWhere, whose failure is not fatal. On the way out the windows close
// innermost first, until the host itself exits.
int rowWhere(const e2e::Grid& grid, const QString& column, const QString& value) {
    for (int r = 0; r < grid.rows.size(); ++r)
        if (grid.cell(r, column) == value)
            return r;
    // A missing value marks the test as failed but lets it run on with row 0, since ADD_FAILURE
    // does not return; later failures in the same run may only follow from this one.
    ADD_FAILURE() << value.toStdString() << " is not listed under " << column.toStdString();
    return 0;
}

} // namespace

TEST(IcmsImpostosE2e, AddsAnAggregatedTaxToAnItem) {
    const QString url = testdb::freshHostUrl();
    auto database = db::Connection::open(url);
    // The same item is reached twice: here by group code 20 and DESTINO 'SP', and later in the
    // windows by those same two values. Change one and the other must follow.
    const qint64 item =
        database
            ->scalar("SELECT I.SEQUENCIAL_ITEM_GRUPO_ICMS FROM KORVA_VEN.ITEM_GRUPO_ICMS I, "
                     "KORVA_VEN.GRUPO_ICMS G WHERE G.SEQUENCIAL_GRUPO_ICMS = "
                     "I.SEQUENCIAL_GRUPO_ICMS AND G.CODIGO_GRUPO_ICMS = 20 AND I.DESTINO = 'SP'")
            .toLongLong();
    // A query that finds no item converts to 0, so this stops the test before the windows are
    // opened.
    ASSERT_GT(item, 0);
    // NVL turns the NULL of an item without taxes into 0, so its first tax is expected at order 1;
    // with a highest ORDEM of 2 the new one is expected at 3.
    const int highest = database
                            ->scalar("SELECT NVL(MAX(ORDEM), 0) FROM "
                                     "KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO WHERE "
                                     "SEQUENCIAL_ITEM_GRUPO_ICMS = :i",
                                     {{"i", item}})
                            .toInt();

    e2e::HostOptions options;
    options.databaseUrl = url;
    e2e::Host host(options);
    // ASSERT ends the test when a window does not appear, so the steps below never act on a window
    // that is not there.
    ASSERT_TRUE(host.waitForWindow("F_ParametrosCompraGado")) << host.log().toStdString();
    host.click("F_ParametrosCompraGado/B_Novo");
    ASSERT_TRUE(host.waitForWindow("F_ParametrosCompraGadoDetalhe"));
    host.selectPage("F_ParametrosCompraGadoDetalhe/TabSheet1");
    host.click("F_ParametrosCompraGadoDetalhe/b_cad_icms");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms"));
    const e2e::Grid groups = host.grid("F_Grupo_Icms/DBGrid1");
    host.gridSelect("F_Grupo_Icms/DBGrid1", rowWhere(groups, "Grupo Icms", "20"), "Grupo Icms");
    host.click("F_Grupo_Icms/B_Altera");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms_Detalhe"));
    const e2e::Grid items = host.grid("F_Grupo_Icms_Detalhe/DBGrid1");
    host.gridSelect("F_Grupo_Icms_Detalhe/DBGrid1", rowWhere(items, "Destino", "SP"), "Destino");
    host.click("F_Grupo_Icms_Detalhe/b_modifica");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms_Item"));

    host.selectPage("F_Grupo_Icms_Item/tsImpostosAgregados");
    // Counted before the editor opens, so the check after saving depends on the growth by one row
    // and not on how many taxes the item starts with.
    const int before = int(host.grid("F_Grupo_Icms_Item/grdImpostos").rows.size());
    host.click("F_Grupo_Icms_Item/b_adiciona");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms_Item_Imposto"));
    EXPECT_EQ(host.control("F_Grupo_Icms_Item_Imposto/DBEdit3").text, QString::number(highest + 1));
    host.setFocus("F_Grupo_Icms_Item_Imposto/DBEdit1");
    host.type("F_Grupo_Icms_Item_Imposto/DBEdit1", "21");
    // Focus leaves DBEdit1 before the description is read, so the check sees the tax type after
    // the typed code has been left, not while it is being entered.
    host.setFocus("F_Grupo_Icms_Item_Imposto/DBEdit2");
    EXPECT_EQ(host.control("F_Grupo_Icms_Item_Imposto/DBTextTipoImposto").text,
              "ICMS Substituição Tributária");
    host.type("F_Grupo_Icms_Item_Imposto/DBEdit2", "3");
    host.click("F_Grupo_Icms_Item_Imposto/B_Grava");
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms_Item_Imposto"));
    // The editor has to close without leaving a message box open.
    EXPECT_FALSE(host.message());

    const e2e::Grid taxes = host.grid("F_Grupo_Icms_Item/grdImpostos");
    // Fatal, because the cell checks below make sense only if exactly one row was added.
    ASSERT_EQ(taxes.rows.size(), before + 1);
    const int row = rowWhere(taxes, "Tipo Imposto", "21");
    EXPECT_EQ(taxes.cell(row, "Nome"), "ICMS Substituição Tributária");
    EXPECT_EQ(taxes.cell(row, "Ordem"), QString::number(highest + 1));

    // Written at once, whatever happens to the item afterwards.
    EXPECT_EQ(database
                  ->scalar("SELECT ALIQUOTA FROM KORVA_VEN.ITEM_GRUPO_ICMS_IMPOSTO WHERE "
                           "SEQUENCIAL_ITEM_GRUPO_ICMS = :i AND CODIGO_TIPO_IMPOSTO = 21 AND "
                           "ORDEM = :o",
                           {{"i", item}, {"o", highest + 1}})
                  .toDouble(),
              3);

    // Showing an item whose situation allows no reduction zeroes its final-consumer reduction,
    // so leaving asks about the item; the tax is stored already either way.
    host.click("F_Grupo_Icms_Item/B_Sair");
    // The question is optional here: if it appears, its text must match and it is answered with
    // no, which must still let the window close.
    if (const auto question = host.message()) {
        EXPECT_EQ(question->text, "Dados alterados. Deseja gravar o registro?");
        host.answer("Não");
    }
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms_Item"))
        << host.windowNames().join(',').toStdString();
    host.click("F_Grupo_Icms_Detalhe/B_Sair");
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms_Detalhe"));
    host.click("F_Grupo_Icms/B_Sair");
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms"));
    host.click("F_ParametrosCompraGadoDetalhe/B_Sair");
    // Any question from this window is answered with no, whatever its text, since only leaving
    // matters at this point.
    if (host.message())
        host.answer("Não");
    ASSERT_TRUE(host.waitForWindowGone("F_ParametrosCompraGadoDetalhe"));
    host.click("F_ParametrosCompraGado/B_Sair");
    // Closing the first window has to end the process by itself with code 0; the host's log is
    // printed if it does not.
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();
}
