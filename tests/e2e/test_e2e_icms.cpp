// korva-host with the real module library, driven at the keyboard: from the parameters editor's
// "Faturamento" tab the ICMS group screen opens, a new group gets a code and a description, its
// first item is added (the group is saved first) and saved, and the database holds both.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// Compares what the screens show with what a second, direct connection reads from the same fresh
// database. Counts taken before the host starts are the baselines, so the checks hold for any
// number of seeded rows. The windows nest (parameters list, editor, group list, group, item) and
// are closed from the innermost outwards. Each wait is an ASSERT because the next steps address
// controls of the window it waits for. The stored rows are read after the host has exited.
TEST(E2eIcms, NewGroupAndItsFirstItemFromTheParametersEditor) {
    const QString url = testdb::freshHostUrl();
    auto conn = db::Connection::open(url);
    const int parametersBefore = conn->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt();
    const int groupsBefore = conn->scalar("SELECT COUNT(*) FROM KORVA_VEN.GRUPO_ICMS").toInt();

    e2e::Host host({.databaseUrl = url, .extraArguments = {}});
    ASSERT_TRUE(host.waitForWindow("F_ParametrosCompraGado")) << host.log().toStdString();
    host.click("F_ParametrosCompraGado/B_Novo");
    ASSERT_TRUE(host.waitForWindow("F_ParametrosCompraGadoDetalhe"));
    host.selectPage("F_ParametrosCompraGadoDetalhe/TabSheet1");
    host.click("F_ParametrosCompraGadoDetalhe/b_cad_icms");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms"));
    EXPECT_EQ(host.grid("F_Grupo_Icms/DBGrid1").rows.size(), groupsBefore) << "groups listed";

    host.click("F_Grupo_Icms/B_Novo");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms_Detalhe"));
    host.type("F_Grupo_Icms_Detalhe/DBEdit1", "55");
    host.type("F_Grupo_Icms_Detalhe/DBEdit2", "Grupo de ponta a ponta");
    host.click("F_Grupo_Icms_Detalhe/b_adiciona");
    ASSERT_TRUE(host.waitForWindow("F_Grupo_Icms_Item"));
    // The destination goes in first, in lower case; the query at the end expects it stored as
    // "GO".
    const struct {
        const char* field;
        const char* text;
    } typed[] = {{"DBEdit4", "go"},
                 {"DBEdit1", "1"},
                 {"DBEdit2", "5.101"},
                 {"DBEdit3", "000"},
                 {"DBEdit5", "12"}};
    for (const auto& t : typed) {
        // Moving the focus to the next box also leaves the previous one, as a user would do when
        // filling in the form.
        host.setFocus(QStringLiteral("F_Grupo_Icms_Item/") + t.field);
        host.type(QStringLiteral("F_Grupo_Icms_Item/") + t.field, t.text);
    }
    // Leaves DBEdit5, the last box typed, before the descriptions are read.
    host.setFocus("F_Grupo_Icms_Item/DBEdit4");
    EXPECT_EQ(host.control("F_Grupo_Icms_Item/DBTextSituacao").text, "Tributada integralmente");
    EXPECT_EQ(host.control("F_Grupo_Icms_Item/DBTextCategoria").text, "Venda de Carne Bovina");
    host.click("F_Grupo_Icms_Item/B_Grava");
    // With no message box open, value_or supplies an empty Message, so the failure text can be
    // built either way.
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms_Item"))
        << host.message().value_or(e2e::Message{}).text.toStdString();
    EXPECT_EQ(host.grid("F_Grupo_Icms_Detalhe/DBGrid1").rows.size(), 1) << "the new item listed";

    host.click("F_Grupo_Icms_Detalhe/B_Grava");
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms_Detalhe"));
    EXPECT_EQ(host.grid("F_Grupo_Icms/DBGrid1").rows.size(), groupsBefore + 1);
    host.click("F_Grupo_Icms/B_Sair");
    ASSERT_TRUE(host.waitForWindowGone("F_Grupo_Icms"));
    host.click("F_ParametrosCompraGadoDetalhe/B_Sair");
    // The question on leaving is optional here, so it is answered only when it is up. "Não"
    // discards the new parameters row, which the last count confirms.
    if (host.message())
        host.answer("Não");
    ASSERT_TRUE(host.waitForWindowGone("F_ParametrosCompraGadoDetalhe"));
    host.click("F_ParametrosCompraGado/B_Sair");
    EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();

    // What the database holds.
    const QVariant group = conn->scalar(
        "SELECT SEQUENCIAL_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 55");
    // A null here means no group has code 55. The key found is bound to :g below, which ties the
    // item to this group.
    ASSERT_FALSE(group.isNull());
    EXPECT_EQ(
        conn->scalar("SELECT DESCRICAO FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 55")
            .toString(),
        "Grupo de ponta a ponta");
    const QList<QVariantList> items =
        conn->select("SELECT DESTINO, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_NATUREZA_OPERACAO, "
                     "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, MOTREDADREM "
                     "FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = :g",
                     {{"g", group}});
    // Must stop the test on a mismatch: the lines below index items[0].
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0][0].toString(), "GO");
    EXPECT_EQ(items[0][1].toInt(), 1);
    EXPECT_DOUBLE_EQ(items[0][2].toDouble(), 5.101);
    EXPECT_EQ(items[0][3].toString(), "000");
    EXPECT_DOUBLE_EQ(items[0][4].toDouble(), 12);
    // None of the typed values is 9: this column is filled without being entered on the screen.
    EXPECT_EQ(items[0][5].toInt(), 9);
    // The parameters editor was left without saving.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt(), parametersBefore);
}

} // namespace
