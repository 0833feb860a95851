// The "Abate" tab through korva-host and the real module library: a user opens the tab on an
// existing and on a new company, changes weighing settings, saves, and the database holds them.
#include "platform/db/Connection.h"
#include "tests/e2e/driver/HostDriver.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

const QString kBrowse = QStringLiteral("F_ParametrosCompraGado");
const QString kEditor = QStringLiteral("F_ParametrosCompraGadoDetalhe");
const QString kSearch = QStringLiteral("F_PesquisaGlobal5");

class AbateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        url = testdb::freshHostUrl();
        database = db::Connection::open(url);
        host =
            std::make_unique<e2e::Host>(e2e::HostOptions{.databaseUrl = url, .extraArguments = {}});
        ASSERT_TRUE(host->waitForWindow(kBrowse)) << host->log().toStdString();
    }
    // Opens the editor with B_Altera (on the first company) or B_Novo, on the "Abate" tab.
    void openAbate(const QString& button) {
        if (button == "B_Altera")
            host->gridSelect(kBrowse + "/DBGrid1", 0, host->grid(kBrowse + "/DBGrid1").columns[0]);
        host->click(kBrowse + "/" + button);
        ASSERT_TRUE(host->waitForWindow(kEditor)) << host->windowNames().join(',').toStdString();
        host->selectPage(kEditor + "/Pesagem");
    }
    // The user clicks into the box, erases what it shows and types the new text.
    void replaceText(const QString& path, const QString& text) {
        host->setFocus(path);
        host->key(path, "End");
        for (qsizetype n = host->control(path).text.size(); n > 0; --n)
            host->key(path, "Backspace");
        host->type(path, text);
    }
    QString currentPage(const QString& tabs) { return host->control(kEditor + "/" + tabs).current; }
    QVariant scalar(const QString& sql) { return database->scalar(sql); }
    void finish() {
        ASSERT_TRUE(host->waitForWindowGone(kEditor));
        host->click(kBrowse + "/B_Sair");
        EXPECT_EQ(host->waitForExit(), 0) << host->log().toStdString();
    }

    QString url;
    std::unique_ptr<db::Connection> database;
    std::unique_ptr<e2e::Host> host;
};

TEST_F(AbateEndToEnd, ExistingCompanyWeighingSettingsAreSaved) {
    openAbate("B_Altera");
    // The first opening shows traceability; afterwards the tab keeps the last sub-page.
    EXPECT_EQ(currentPage("PageControl2"), "tbRastreabilidade");
    EXPECT_EQ(currentPage("PgCRastreabilidade"), "tsDadosGerais");
    host->selectPage(kEditor + "/tsAbateGeral");
    EXPECT_EQ(currentPage("pgctrlPesagem"), "tsTaraPesagem");
    EXPECT_FALSE(host->control(kEditor + "/cmbQuandoImprimir").enabled);

    const QString bySex = kEditor + "/dbchk_EXIBIR_RESUMO_ABATE_SEXO";
    EXPECT_EQ(host->control(bySex).checked, false);
    host->click(bySex);
    EXPECT_EQ(host->control(bySex).checked, true);
    replaceText(kEditor + "/dbeTaraPesagemFeto", "1,25");

    host->selectPage(kEditor + "/tbEscala");
    host->selectPage(kEditor + "/TabSheet2");
    host->selectPage(kEditor + "/Pesagem");
    EXPECT_EQ(currentPage("PageControl2"), "tbEscala");

    host->click(kEditor + "/B_Grava");
    EXPECT_FALSE(host->message()) << host->message().value_or(e2e::Message{}).text.toStdString();
    finish();
    EXPECT_EQ(
        scalar("SELECT EXIBIR_RESUMO_ABATE_SEXO FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")
            .toInt(),
        1);
    EXPECT_DOUBLE_EQ(
        scalar("SELECT TARA_PESAGEM_FETO FROM KORVA_PEC.PARAMETROS WHERE CODIGO_EMPRESA = 1")
            .toDouble(),
        1.25);
}

TEST_F(AbateEndToEnd, NewCompanyTareNeedsAValidRowFirst) {
    const int tares = scalar("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE").toInt();
    const int rows = scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt();

    openAbate("B_Novo");
    EXPECT_EQ(currentPage("PageControl2"), "tbRastreabilidade");
    host->selectPage(kEditor + "/tbEscala");
    EXPECT_TRUE(host->control(kEditor + "/dbseQuantidadeCabecaAbateHora").enabled);
    // A new row starts with the identification 0, so "Outra" is chosen and shows it.
    EXPECT_EQ(host->control(kEditor + "/rb_outra").checked, true);
    EXPECT_EQ(host->control(kEditor + "/DBEdit27").text, "0");

    // The incomplete row is refused by its first failing check, and nothing is added.
    host->selectPage(kEditor + "/tsAbateGeral");
    host->click(kEditor + "/btnInserirTaraPesagem");
    const auto refusal = host->message();
    ASSERT_TRUE(refusal);
    host->answer("OK");

    host->click(kEditor + "/B_Sair");
    const auto question = host->message();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, QString::fromUtf8("Dados alterados. Deseja gravar o registro?"));
    host->answer("Não");
    finish();

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE").toInt(), tares);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt(), rows);
}

TEST_F(AbateEndToEnd, AnAuthorisedUserIsWrittenAtOnceEvenWhenTheEditorIsLeft) {
    openAbate("B_Altera");
    host->selectPage(kEditor + "/tsAbateGeral");
    host->selectPage(kEditor + "/tsPermissaoAlteracaoPesagem");
    host->click(kEditor + "/B_AdicionaUsuario");
    ASSERT_TRUE(host->waitForWindow(kSearch));
    host->gridSelect(kSearch + "/DBGrid1", 0, host->grid(kSearch + "/DBGrid1").columns[0]);
    host->click(kSearch + "/B_OK");
    ASSERT_TRUE(host->waitForWindowGone(kSearch));
    EXPECT_EQ(host->grid(kEditor + "/grdUsuarioDBTableView1").rows.size(), 2);

    host->click(kEditor + "/B_Sair");
    EXPECT_FALSE(host->message()) << "nothing of the parameters row changed";
    finish();
    // The first user offered (one not yet authorised anywhere) joins the one already there.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM WHERE "
                     "CODIGO_EMPRESA = 1 AND USUARIO IN ('KORVA', 'MRIBEIRO', 'APMARTINS')")
                  .toInt(),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM").toInt(), 2);
}

} // namespace
