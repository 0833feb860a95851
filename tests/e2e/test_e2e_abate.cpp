// The "Abate" tab through korva-host and the real module library: a user opens the tab on an
// existing and on a new company, changes weighing settings, saves, and the database holds them.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QStringList shown; // the lines the user stand-in wrote
    QString err;
};

// Runs korva-host on the database with the user stand-in playing `steps`.
HostRun runHost(const QString& url, const QStringList& steps) {
    QTemporaryDir dir;
    const QString out = dir.filePath("shown.txt");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", KORVA_E2E_PLUGINS);
    env.insert("QT_QPA_GENERIC_PLUGINS", "korvaabatedriver");
    env.insert("KORVA_E2E_STEPS", steps.join('\n'));
    env.insert("KORVA_E2E_OUT", out);
    p.setProcessEnvironment(env);
    p.start(KORVA_HOST_EXE, {"--db", url, "--company", "1"});
    EXPECT_TRUE(p.waitForFinished(150000)) << "korva-host did not finish";
    HostRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    QFile file(out);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        r.shown = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    return r;
}

std::string lines(const HostRun& r) {
    return (r.shown.join('\n') + "\n--- stderr:\n" + r.err).toStdString();
}

TEST(AbateEndToEnd, ExistingCompanyWeighingSettingsAreSaved) {
    const QString url = testdb::freshHostUrl();
    const HostRun r = runHost(url, {
                                       "window F_ParametrosCompraGado",
                                       "row DBGrid1 0",
                                       "click B_Altera",
                                       "window F_ParametrosCompraGadoDetalhe",
                                       "tab PageControl1 Abate",
                                       "print current PageControl2",
                                       "print current PgCRastreabilidade",
                                       "tab PageControl2 Geral",
                                       "print current pgctrlPesagem",
                                       "print enabled cmbQuandoImprimir",
                                       "print checked dbchk_EXIBIR_RESUMO_ABATE_SEXO",
                                       "click dbchk_EXIBIR_RESUMO_ABATE_SEXO",
                                       "print checked dbchk_EXIBIR_RESUMO_ABATE_SEXO",
                                       "type dbeTaraPesagemFeto 1,25",
                                       "tab PageControl2 Escala",
                                       "tab PageControl1 Geral",
                                       "tab PageControl1 Abate",
                                       "print current PageControl2",
                                       "click B_Grava",
                                       "gone F_ParametrosCompraGadoDetalhe",
                                       "window F_ParametrosCompraGado",
                                       "click B_Sair",
                                       "gone F_ParametrosCompraGado",
                                   });
    ASSERT_EQ(r.exitCode, 0) << lines(r);
    const QStringList expected{
        "current PageControl2 Rastreabilidade",
        "current PgCRastreabilidade Dados Gerais",
        "current pgctrlPesagem Tara Pesagem",
        "enabled cmbQuandoImprimir 0",
        "checked dbchk_EXIBIR_RESUMO_ABATE_SEXO 0",
        "checked dbchk_EXIBIR_RESUMO_ABATE_SEXO 1",
        "current PageControl2 Escala",
    };
    EXPECT_EQ(r.shown.join('\n').toStdString(), expected.join('\n').toStdString()) << lines(r);

    auto db = db::Connection::open(url);
    EXPECT_EQ(db->scalar("SELECT EXIBIR_RESUMO_ABATE_SEXO FROM KORVA_PEC.PARAMETROS "
                         "WHERE CODIGO_EMPRESA = 1")
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(db->scalar("SELECT TARA_PESAGEM_FETO FROM KORVA_PEC.PARAMETROS "
                                "WHERE CODIGO_EMPRESA = 1")
                         .toDouble(),
                     1.25);
}

TEST(AbateEndToEnd, NewCompanyTareNeedsAValidRowFirst) {
    const QString url = testdb::freshHostUrl();
    auto db = db::Connection::open(url);
    const int tares = db->scalar("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE").toInt();
    const int rows = db->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt();

    const HostRun r = runHost(url, {
                                       "window F_ParametrosCompraGado",
                                       "click B_Novo",
                                       "window F_ParametrosCompraGadoDetalhe",
                                       "tab PageControl1 Abate",
                                       "print current PageControl2",
                                       "tab PageControl2 Escala",
                                       "print enabled dbseQuantidadeCabecaAbateHora",
                                       "print checked rb_outra",
                                       "print text DBEdit27",
                                       "tab PageControl2 Geral",
                                       "click btnInserirTaraPesagem",
                                       "answer OK",
                                       "click B_Sair",
                                       "answer Não",
                                       "gone F_ParametrosCompraGadoDetalhe",
                                       "window F_ParametrosCompraGado",
                                       "click B_Sair",
                                       "gone F_ParametrosCompraGado",
                                   });
    ASSERT_EQ(r.exitCode, 0) << lines(r);
    ASSERT_EQ(r.shown.size(), 6) << lines(r);
    EXPECT_EQ(r.shown[0], "current PageControl2 Rastreabilidade");
    EXPECT_EQ(r.shown[1], "enabled dbseQuantidadeCabecaAbateHora 1");
    // A new row starts with the identification 0, so "Outra" is chosen and shows it.
    EXPECT_EQ(r.shown[2], "checked rb_outra 1");
    EXPECT_EQ(r.shown[3], "text DBEdit27 0");
    // The incomplete row is refused by its first failing check.
    EXPECT_TRUE(r.shown[4].startsWith("message ")) << lines(r);
    EXPECT_EQ(r.shown[5], QString::fromUtf8("message Dados alterados. Deseja gravar o registro?"));

    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM KORVA_PEC.TARA_GRUPO_ESPECIE").toInt(), tares);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt(), rows);
}

} // namespace

TEST(AbateEndToEnd, AnAuthorisedUserIsWrittenAtOnceEvenWhenTheEditorIsLeft) {
    const QString url = testdb::freshHostUrl();
    const HostRun r = runHost(url, {
                                       "window F_ParametrosCompraGado",
                                       "row DBGrid1 0",
                                       "click B_Altera",
                                       "window F_ParametrosCompraGadoDetalhe",
                                       "tab PageControl1 Abate",
                                       "tab PageControl2 Geral",
                                       "tab pgctrlPesagem Permissão Alteração Pesagem",
                                       "click B_AdicionaUsuario",
                                       "window F_PesquisaGlobal5",
                                       "row DBGrid1 0",
                                       "click B_OK",
                                       "gone F_PesquisaGlobal5",
                                       "window F_ParametrosCompraGadoDetalhe",
                                       "click B_Sair",
                                       "gone F_ParametrosCompraGadoDetalhe",
                                       "window F_ParametrosCompraGado",
                                       "click B_Sair",
                                       "gone F_ParametrosCompraGado",
                                   });
    ASSERT_EQ(r.exitCode, 0) << lines(r);
    auto db = db::Connection::open(url);
    // The first user offered (one not yet authorised anywhere) joins the one already there.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM "
                         "WHERE CODIGO_EMPRESA = 1 AND USUARIO IN ('KORVA', 'MRIBEIRO', "
                         "'APMARTINS')")
                  .toInt(),
              1);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS_PERMITE_ALT_PESAGEM").toInt(),
              2);
}
