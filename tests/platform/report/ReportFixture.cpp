/*
 * Builds what the report tests share: an empty database with two tables, rows to print, a query
 * over them, a small banded report and readers for finished PDF files. SetUp opens the connection
 * and lends it to `database`; after that fillLines inserts rows, linesQuery reads them in order
 * and simpleReport lays its bands over that query. Query and report go to the caller, but the
 * report holds just a bare pointer to the query, so the query has to outlive it. The PDF readers
 * run command line tools and turn a failure into an empty text or -1.
 */
#include "tests/platform/report/ReportFixture.h"

#include "tests/support/TestDb.h"

#include <QProcess>
#include <QRegularExpression>

void ReportDb::SetUp() {
    session = testdb::openEmpty();
    session->execNative(QStringLiteral("CREATE TABLE linha (n INTEGER PRIMARY KEY, grupo "
                                       "VARCHAR(10), texto VARCHAR(400), valor NUMERIC(12,2))"));
    session->execNative(
        QStringLiteral("CREATE TABLE imposto (n INTEGER, ordem INTEGER, nome VARCHAR(20))"));
    database.setDatabaseName(QStringLiteral("Data_Base"));
    // `session` keeps the ownership and `database` gets a bare pointer, which is why TearDown
    // detaches before it resets the connection.
    database.adopt(session.get());
}

void ReportDb::TearDown() {
    database.detach();
    session.reset();
}

void ReportDb::fillLines(int n) {
    if (session->engine() == db::Engine::PostgreSQL)
        session->execNative(
            QStringLiteral("INSERT INTO linha SELECT i, 'G' || ((i - 1) / 10), "
                           "'Linha ' || i, i * 1.5 FROM generate_series(1, %1) g(i)")
                .arg(n));
    else
        session->execNative(
            QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE "
                           "i < %1) INSERT INTO linha SELECT i, 'G' || ((i - 1) / 10), 'Linha ' || "
                           "i, i * 1.5 FROM g")
                .arg(n));
}

std::unique_ptr<db::Query> ReportDb::linesQuery() {
    auto q = std::make_unique<db::Query>(nullptr, QStringLiteral("Q_Linha"));
    q->setSql({QStringLiteral("SELECT n, grupo, texto, valor FROM linha ORDER BY n")});
    q->open();
    return q;
}

QString pdfText(const QString& path) {
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps a row's columns on one
    // line of text.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A tool that cannot be started also ends here, because waitForFinished then returns false.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

std::unique_ptr<report::Report> simpleReport(db::Query* lines) {
    using namespace report;
    auto r = std::make_unique<Report>(nullptr, QStringLiteral("Simples"));
    r->dataSet = lines;
    r->title = QStringLiteral("Simples");
    Band* header = r->addBand(BandKind::PageHeader, QStringLiteral("Header"), 30);
    header->add<Label>(QStringLiteral("Titulo"), QStringLiteral("Cabeçalho"))
        ->setGeometry(0, 0, 300, 20);
    Band* columns = r->addBand(BandKind::ColumnHeader, QStringLiteral("Columns"), 20);
    columns->add<Label>(QStringLiteral("TituloLinha"), QStringLiteral("Linha"))
        ->setGeometry(0, 0, 200, 16);
    Band* detail = r->addBand(BandKind::Detail, QStringLiteral("Detail"), 16);
    detail->add<DataText>(QStringLiteral("Texto"), QStringLiteral("TEXTO"))
        ->setGeometry(0, 0, 200, 14);
    auto* valor = detail->add<DataText>(QStringLiteral("Valor"), QStringLiteral("VALOR"));
    valor->setGeometry(300, 0, 100, 14);
    valor->alignment = Qt::AlignRight | Qt::AlignVCenter;
    valor->displayFormat = QStringLiteral("#,##0.00");
    Band* footer = r->addBand(BandKind::PageFooter, QStringLiteral("Footer"), 20);
    auto* page = footer->add<SysData>(QStringLiteral("Pagina"), SysData::Data::PageNumber);
    page->prefix = QStringLiteral("Página ");
    page->setGeometry(0, 2, 200, 14);
    return r;
}
