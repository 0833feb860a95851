// korva-host with the real module library, driven at the keyboard: from the parameters editor's
// "Faturamento" tab the ICMS group screen opens, a new group gets a code and a description, its
// first item is added (the group is saved first) and saved, and the database holds both.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

struct HostRun {
    int exitCode = -1;
    QString err;
    QStringList log;
};

HostRun runHostWithScript(const QString& url, const QStringList& script, const QTemporaryDir& dir) {
    const QString scriptFile = dir.filePath("script.txt");
    const QString logFile = dir.filePath("driver.log");
    {
        QFile f(scriptFile);
        f.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream(&f) << script.join('\n') << '\n';
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_PRELOAD", KORVA_E2E_DRIVER);
    env.insert("KORVA_E2E_SCRIPT", scriptFile);
    env.insert("KORVA_E2E_LOG", logFile);
    // Under the sanitizers the preloaded driver comes before their runtime; that is fine here.
    env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    p.setProcessEnvironment(env);
    p.start(KORVA_HOST_EXE, {"--db", url, "--company", "1"});
    EXPECT_TRUE(p.waitForFinished(180000)) << "korva-host did not finish";
    HostRun r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    QFile log(logFile);
    if (log.open(QIODevice::ReadOnly | QIODevice::Text))
        r.log = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    return r;
}

TEST(E2eIcms, NewGroupAndItsFirstItemFromTheParametersEditor) {
    const QString url = testdb::freshHostUrl();
    auto before = db::Connection::open(url);
    const int parametersBefore =
        before->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt();
    const int groupsBefore = before->scalar("SELECT COUNT(*) FROM KORVA_VEN.GRUPO_ICMS").toInt();
    before.reset();
    QTemporaryDir dir;
    const QStringList script = {
        "wait|F_ParametrosCompraGado",
        "click|F_ParametrosCompraGado|B_Novo",
        "wait|F_ParametrosCompraGadoDetalhe",
        "page|F_ParametrosCompraGadoDetalhe|PageControl1|TabSheet1",
        "click|F_ParametrosCompraGadoDetalhe|b_cad_icms",
        "wait|F_Grupo_Icms",
        "rows|F_Grupo_Icms|DBGrid1",
        "click|F_Grupo_Icms|B_Novo",
        "wait|F_Grupo_Icms_Detalhe",
        "type|F_Grupo_Icms_Detalhe|DBEdit1|55",
        "type|F_Grupo_Icms_Detalhe|DBEdit2|Grupo de ponta a ponta",
        "click|F_Grupo_Icms_Detalhe|b_adiciona",
        "wait|F_Grupo_Icms_Item",
        "type|F_Grupo_Icms_Item|DBEdit4|go",
        "type|F_Grupo_Icms_Item|DBEdit1|1",
        "type|F_Grupo_Icms_Item|DBEdit2|5.101",
        "type|F_Grupo_Icms_Item|DBEdit3|000",
        "type|F_Grupo_Icms_Item|DBEdit5|12",
        "show|F_Grupo_Icms_Item|DBTextSituacao",
        "show|F_Grupo_Icms_Item|DBTextCategoria",
        "click|F_Grupo_Icms_Item|B_Grava",
        "gone|F_Grupo_Icms_Item",
        "rows|F_Grupo_Icms_Detalhe|DBGrid1",
        "click|F_Grupo_Icms_Detalhe|B_Grava",
        "gone|F_Grupo_Icms_Detalhe",
        "rows|F_Grupo_Icms|DBGrid1",
        "click|F_Grupo_Icms|B_Sair",
        "gone|F_Grupo_Icms",
        "click|F_ParametrosCompraGadoDetalhe|B_Sair",
        "answer?|Não",
        "gone|F_ParametrosCompraGadoDetalhe",
        "click|F_ParametrosCompraGado|B_Sair",
    };
    const HostRun r = runHostWithScript(url, script, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.log.join('\n').toStdString();
    EXPECT_FALSE(r.log.join('\n').contains("FAIL")) << r.log.join('\n').toStdString();

    // What the windows showed on the way.
    const QStringList& log = r.log;
    EXPECT_TRUE(log.contains("DBTextSituacao=Tributada integralmente"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("DBTextCategoria=Venda de Carne Bovina"));
    const QString listed = QStringLiteral("DBGrid1.rows=%1");
    EXPECT_TRUE(log.contains(listed.arg(groupsBefore))) << "the groups are listed";
    EXPECT_TRUE(log.contains(listed.arg(1))) << "the item list shows the new item";
    EXPECT_TRUE(log.contains(listed.arg(groupsBefore + 1))) << "the browse lists the new group";

    // What the database holds.
    auto conn = db::Connection::open(url);
    const QVariant group = conn->scalar(
        "SELECT SEQUENCIAL_GRUPO_ICMS FROM KORVA_VEN.GRUPO_ICMS WHERE CODIGO_GRUPO_ICMS = 55");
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
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0][0].toString(), "GO");
    EXPECT_EQ(items[0][1].toInt(), 1);
    EXPECT_DOUBLE_EQ(items[0][2].toDouble(), 5.101);
    EXPECT_EQ(items[0][3].toString(), "000");
    EXPECT_DOUBLE_EQ(items[0][4].toDouble(), 12);
    EXPECT_EQ(items[0][5].toInt(), 9);
    // The parameters editor was left without saving.
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM KORVA_PEC.PARAMETROS").toInt(), parametersBefore)
        << log.join('\n').toStdString();
}

} // namespace
