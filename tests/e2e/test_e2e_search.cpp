// The parameters routine run by korva-host with the real module library, driven by a script of
// keys and clicks played inside the host (tests/e2e/script): a search from a code field of the
// editor, saved to the database, and the list sorted by a click on a column title.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Played {
    int exitCode = -1;
    QStringList lines; // what the script printed, in order
    QString err;
};

// Runs korva-host on the database with the script player loaded, and collects its output.
Played play(const QString& url, const QStringList& script) {
    QTemporaryDir dir;
    QFile file(dir.filePath("script.txt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.join('\n').toUtf8());
    file.close();

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_PLUGIN_PATH", KORVA_E2E_PLUGIN_DIR);
    env.insert("QT_QPA_GENERIC_PLUGINS", "korvascript");
    env.insert("KORVA_E2E_SCRIPT", file.fileName());
    env.insert("KORVA_E2E_OUT", dir.filePath("out.txt"));
    host.setProcessEnvironment(env);
    host.start(KORVA_HOST_EXE, {"--db", url, "--company", "1"});
    EXPECT_TRUE(host.waitForFinished(240000)) << "korva-host did not finish";
    Played p;
    p.exitCode = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    p.err = QString::fromUtf8(host.readAllStandardError());
    QFile out(dir.filePath("out.txt"));
    if (out.open(QIODevice::ReadOnly))
        p.lines = QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
    return p;
}

// The printed value of a line that starts with `head` (its n-th occurrence, from 0).
QString printed(const Played& p, const QString& head, int occurrence = 0) {
    for (const QString& line : p.lines)
        if (line.startsWith(head + ": ") && occurrence-- == 0)
            return line.mid(head.size() + 2);
    return QStringLiteral("<not printed>");
}

// The first cell of each row of a printed list.
QStringList firstCells(const QString& rows) {
    QStringList cells;
    for (const QString& row : rows.split(';', Qt::SkipEmptyParts))
        cells << row.section('|', 0, 0);
    return cells;
}

std::string story(const Played& p) {
    return (p.lines.join('\n') + "\n--- stderr ---\n" + p.err).toStdString();
}

// F3 in the transfer commitment of company 1 (1140101), a word that finds nothing, then the
// start of another commitment's code: it is chosen, its description shows, and Save writes it
// to the database.
TEST(EndToEndSearch, SearchFromACodeFieldOfTheEditorAndSave) {
    const QString url = testdb::freshHostUrl();
    const Played p = play(url, {
                                   "window F_ParametrosCompraGado",
                                   "click B_Altera",
                                   "window F_ParametrosCompraGadoDetalhe",
                                   "key DBEdit12 F3",
                                   "window F_PesquisaGlobal5",
                                   "print items ComboBox2",
                                   "print text ComboBox2",
                                   "type Word_Search abc",
                                   "key Word_Search Return",
                                   "print windows",
                                   "print rows DBGrid1",
                                   "key Word_Search Ctrl+A",
                                   "type Word_Search 11301",
                                   "key Word_Search Return",
                                   "gone F_PesquisaGlobal5",
                                   "window F_ParametrosCompraGadoDetalhe",
                                   "print text DBEdit12",
                                   "print text Desc_DBEdit12",
                                   "click B_Grava",
                                   "gone F_ParametrosCompraGadoDetalhe",
                                   "window F_ParametrosCompraGado",
                                   "print windows",
                                   "click B_Sair",
                               });
    ASSERT_EQ(p.exitCode, 0) << story(p);
    EXPECT_EQ(printed(p, "items ComboBox2"), "Iniciado|Finalizado|Contendo|=|<|<=|>|>=|<>");
    EXPECT_EQ(printed(p, "text ComboBox2"), "Iniciado");
    // No error window over the dialog, and an empty list.
    EXPECT_EQ(printed(p, "windows"),
              "F_ParametrosCompraGado F_ParametrosCompraGadoDetalhe F_PesquisaGlobal5")
        << story(p);
    EXPECT_EQ(printed(p, "rows DBGrid1"), "");
    EXPECT_EQ(printed(p, "text DBEdit12"), "1130101");
    EXPECT_EQ(printed(p, "text Desc_DBEdit12"),
              QString::fromUtf8("Adiantamento a Fornecedores de Gado"));
    EXPECT_EQ(printed(p, "windows", 1), "F_ParametrosCompraGado") << story(p);

    auto check = db::Connection::open(url);
    EXPECT_EQ(check
                  ->scalar("SELECT EMPENHO_TRANSFERENCIA FROM KORVA_PEC.PARAMETROS "
                           "WHERE CODIGO_EMPRESA = 1")
                  .toLongLong(),
              1130101);
}

// A click on the "Empresa" title lists the companies by name; one on "Código" by code again.
TEST(EndToEndSearch, ATitleClickSortsTheList) {
    const QString url = testdb::freshHostUrl();
    {
        // The last company by code gets the first name.
        auto c = db::Connection::open(url);
        c->exec("UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = 'Agropecuária Taquari Ltda' "
                "WHERE CODIGO_EMPRESA = 4");
    }
    const Played p = play(url, {
                                   "window F_ParametrosCompraGado",
                                   "print rows DBGrid1",
                                   "title DBGrid1 Empresa",
                                   "print rows DBGrid1",
                                   "print current DBGrid1",
                                   "title DBGrid1 Código",
                                   "print rows DBGrid1",
                                   "click B_Sair",
                               });
    ASSERT_EQ(p.exitCode, 0) << story(p);
    EXPECT_EQ(firstCells(printed(p, "rows DBGrid1", 0)), QStringList({"1", "2", "4"})) << story(p);
    EXPECT_EQ(firstCells(printed(p, "rows DBGrid1", 1)), QStringList({"4", "1", "2"})) << story(p);
    EXPECT_TRUE(printed(p, "rows DBGrid1", 1).startsWith(QString::fromUtf8("4|Agropecuária")));
    EXPECT_EQ(printed(p, "current DBGrid1"), "0");
    EXPECT_EQ(firstCells(printed(p, "rows DBGrid1", 2)), QStringList({"1", "2", "4"})) << story(p);
}

} // namespace
