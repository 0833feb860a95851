// Print on the parameters browse through korva-host and the real module library: the preview
// opens, "Salvar PDF" writes the listing, and the PDF's text holds the companies the browse lists.
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test starts korva-host as a child process with --print-listing and judges it by its exit
// code, its standard error and the PDF it leaves on disk. runHost waits for the process and packs
// the first two into a HostRun, while pdfText turns the PDF into searchable text. The successful
// run is then compared with rows read from the same database URL the host was given, so the
// expected companies come from the data and not from a fixed list.
struct HostRun {
    int exitCode = -1;
    QString err;
};

HostRun runHost(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited; only the Qt platform is replaced, so the host
    // needs no display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(KORVA_HOST_EXE, args);
    EXPECT_TRUE(p.waitForFinished(120000)) << "korva-host did not finish";
    HostRun r;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash becomes -1 and
    // cannot pass for 0 or 8.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The PDF's text with ligatures ("ﬁ") written out, as the companies' names are stored.
QString pdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    // A pdftotext that is not installed also ends here, since waiting fails for a process that
    // never started; the empty text then fails the checks for the titles.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

TEST(ListingThroughTheHost, PrintPreviewsTheParametersListingAndSavesItAsPdf) {
    QTemporaryDir dir;
    const QString url = testdb::freshHostUrl();
    const QString pdf = dir.filePath("parametros.pdf");
    const HostRun r = runHost({"--db", url, "--print-listing", pdf, "--verbose"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("listing preview \"Listagem Parâmetros\" shown"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("LibExit done"));
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Listagem Parâmetros"));
    EXPECT_TRUE(text.contains("KORVA - Sistemas Corporativos"));
    EXPECT_TRUE(text.contains("Página: 1"));
    auto conn = db::Connection::open(url);
    auto rows = conn->select("SELECT e.codigo_empresa, e.razao_social FROM korva_pec.parametros p "
                             "JOIN korva_fis.empresa e ON e.codigo_empresa = p.codigo_empresa");
    // Without this check an empty result would skip the loop, and the test would pass without
    // comparing a single company.
    ASSERT_FALSE(rows.isEmpty());
    for (const QVariantList& row : rows)
        EXPECT_TRUE(text.contains(row[1].toString())) << row[1].toString().toStdString();
    // A company without parameters is not listed.
    EXPECT_FALSE(text.contains("Curtume Pantanal"));
}

TEST(ListingThroughTheHost, APathThatCannotBeWrittenIsToldAndFails) {
    QTemporaryDir dir;
    // The folder nao-existe is never created inside the temporary directory, so the file cannot be
    // opened for writing.
    const QString pdf = dir.filePath("nao-existe/parametros.pdf");
    const HostRun r = runHost({"--db", testdb::freshHostUrl(), "--print-listing", pdf});
    EXPECT_EQ(r.exitCode, 8) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Não foi possível gravar o arquivo")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace
