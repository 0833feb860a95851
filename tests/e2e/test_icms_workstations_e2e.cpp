// Two workstations on one ICMS record, through korva-host and the real module library: the one
// that saves second is refused with one warning, keeps what its user typed in the open editor,
// and the database keeps the first one's save. The item is altered by two korva-host processes,
// the group by korva-host and a second session.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kGroups = QStringLiteral("F_Grupo_Icms");
const QString kGroup = QStringLiteral("F_Grupo_Icms_Detalhe");
const QString kItem = QStringLiteral("F_Grupo_Icms_Item");
const QString kItemSp = QStringLiteral("SELECT %1 FROM KORVA_VEN.ITEM_GRUPO_ICMS WHERE "
                                       "SEQUENCIAL_GRUPO_ICMS = 2 AND DESTINO = 'SP'");
const QString kGroup20 =
    QStringLiteral("SELECT DESCRICAO FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 20");

int rowWhere(const e2e::Grid& grid, const QString& column, const QString& value) {
    for (int r = 0; r < grid.rows.size(); ++r)
        if (grid.cell(r, column) == value)
            return r;
    ADD_FAILURE() << value.toStdString() << " is not listed under " << column.toStdString();
    return 0;
}

class IcmsWorkstationsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
    }

    std::unique_ptr<e2e::Host> start() {
        e2e::HostOptions options;
        options.databaseUrl = url;
        auto host = std::make_unique<e2e::Host>(options);
        EXPECT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
        return host;
    }

    // From the parameters browse screen to the editor of ICMS group 20 (reached from a new
    // parameters row: an existing one locks the button).
    void openGroup20(e2e::Host& host) {
        host.click(kBrowse + "/B_Novo");
        ASSERT_TRUE(host.waitForWindow(kEditor));
        host.selectPage(kEditor + "/TabSheet1");
        host.click(kEditor + "/b_cad_icms");
        ASSERT_TRUE(host.waitForWindow(kGroups));
        const e2e::Grid groups = host.grid(kGroups + "/DBGrid1");
        host.gridSelect(kGroups + "/DBGrid1", rowWhere(groups, "Grupo Icms", "20"), "Grupo Icms");
        host.click(kGroups + "/B_Altera");
        ASSERT_TRUE(host.waitForWindow(kGroup));
    }

    void openItemSp(e2e::Host& host) {
        openGroup20(host);
        const e2e::Grid items = host.grid(kGroup + "/DBGrid1");
        host.gridSelect(kGroup + "/DBGrid1", rowWhere(items, "Destino", "SP"), "Destino");
        host.click(kGroup + "/b_modifica");
        ASSERT_TRUE(host.waitForWindow(kItem));
    }

    static void retype(e2e::Host& host, const QString& path, const QString& text) {
        host.setFocus(path);
        host.key(path, "Ctrl+A");
        host.type(path, text);
    }

    // Closes whatever is open, from the innermost window out, leaving without saving.
    static void finish(e2e::Host& host) {
        for (const QString& window : {kItem, kGroup, kGroups, kEditor}) {
            if (!host.windowNames().contains(window))
                continue;
            host.click(window + "/B_Sair");
            if (host.message())
                host.answer(QString::fromUtf8("Não"));
            EXPECT_TRUE(host.waitForWindowGone(window)) << window.toStdString();
        }
        host.click(kBrowse + "/B_Sair");
        EXPECT_EQ(host.waitForExit(), 0) << host.log().toStdString();
    }

    // The save refused with the one warning about the other user, the editor still open.
    static void expectRefused(e2e::Host& host, const QString& window) {
        host.click(window + "/B_Grava");
        const auto box = host.message();
        ASSERT_TRUE(box) << host.windowNames().join(',').toStdString();
        EXPECT_TRUE(
            box->text.startsWith(QString::fromUtf8("Atenção! Outro usuário alterou este registro")))
            << box->text.toStdString();
        host.answer("OK");
        EXPECT_FALSE(host.message()) << "one message only";
        EXPECT_FALSE(host.windowNames().contains("F_Erro"));
        EXPECT_TRUE(host.windowNames().contains(window));
    }

    QString url;
    std::unique_ptr<db::Connection> database;
};

} // namespace

// Two korva-host processes open item SP of group 20; the second saves its rate first, then the
// first one's save is refused and the stored rate is the second's.
TEST_F(IcmsWorkstationsE2e, TheSecondSaveOfAnItemIsRefusedAndTheFirstOneStays) {
    const double stored = database->scalar(kItemSp.arg("ALIQUOTA")).toDouble();
    ASSERT_NE(stored, 11.5);
    ASSERT_NE(stored, 13.0);

    auto first = start();
    openItemSp(*first);
    retype(*first, kItem + "/DBEdit5", "11,5");
    first->setFocus(kItem + "/DBEdit4");

    auto second = start();
    openItemSp(*second);
    retype(*second, kItem + "/DBEdit5", "13");
    second->setFocus(kItem + "/DBEdit4");
    second->click(kItem + "/B_Grava");
    EXPECT_FALSE(second->message());
    ASSERT_TRUE(second->waitForWindowGone(kItem)) << second->windowNames().join(',').toStdString();
    EXPECT_DOUBLE_EQ(database->scalar(kItemSp.arg("ALIQUOTA")).toDouble(), 13.0);
    finish(*second);

    expectRefused(*first, kItem);
    EXPECT_EQ(first->control(kItem + "/DBEdit5").text, "11,50");
    finish(*first);
    EXPECT_DOUBLE_EQ(database->scalar(kItemSp.arg("ALIQUOTA")).toDouble(), 13.0);
}

// korva-host has group 20 open when another session renames it: its save is refused.
TEST_F(IcmsWorkstationsE2e, TheGroupSaveIsRefusedAfterAnotherSessionChangedIt) {
    auto host = start();
    openGroup20(*host);
    retype(*host, kGroup + "/DBEdit2", "Grupo desta estacao");
    database->exec(QStringLiteral("UPDATE KORVA_VEN.GRUPO_ICMS SET DESCRICAO = 'Grupo da outra "
                                  "estacao' WHERE CODIGO_GRUPO_ICMS = 20"));
    expectRefused(*host, kGroup);
    EXPECT_EQ(host->control(kGroup + "/DBEdit2").text, "Grupo desta estacao");
    finish(*host);
    EXPECT_EQ(database->scalar(kGroup20).toString(), "Grupo da outra estacao");
}
