// The banded report layout on both engines: pages laid out as they are asked for, bands on every
// page, group headers, a sub-report per row, growing texts, and the same pages in a PDF file.
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Painter.h"
#include "tests/platform/report/ReportFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace report;

namespace {

// The rows' texts of a page, in the order printed.
QStringList lineTexts(const Page& page) {
    // "Texto" is the name given to the detail band's text in these reports, so there is one item
    // for each row printed on the page.
    QStringList list;
    for (const PageItem* item : page.itemsOf(QStringLiteral("Texto")))
        list << item->text;
    return list;
}

TEST_F(ReportDb, PagesAreLaidOutAsTheyAreAskedFor) {
    fillLines(300);
    auto lines = linesQuery();
    auto r = simpleReport(lines.get());
    Document doc(*r);

    // Asking for page 1 lays out that page and stops there, which the next checks show through the
    // pages ready and the rows fetched.
    const Page* first = doc.page(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(doc.pagesReady(), 1);
    EXPECT_FALSE(doc.complete());
    EXPECT_LT(lines->fetchedCount(), 300) << "only the rows of the first page were read";
    EXPECT_EQ(lines->recNo(), 0) << "the data set's current row does not move";

    // The number of pages is known once the last row has been placed, so pageCount finishes the
    // layout.
    const int pages = doc.pageCount();
    EXPECT_TRUE(doc.complete());
    ASSERT_GT(pages, 3);
    QStringList printed;
    for (int n = 1; n <= pages; ++n) {
        const Page& page = *doc.page(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(page.number, n);
        ASSERT_TRUE(page.firstOf(QStringLiteral("Titulo")));
        ASSERT_TRUE(page.firstOf(QStringLiteral("TituloLinha"))) << "column header on every page";
        ASSERT_TRUE(page.firstOf(QStringLiteral("Pagina")));
        EXPECT_EQ(page.firstOf(QStringLiteral("Pagina"))->text, QStringLiteral("Página %1").arg(n));
        // Rows stay above the footer and below the column header.
        const double footerTop = page.firstOf(QStringLiteral("Pagina"))->rect.top() - 2;
        const double headerBottom = page.firstOf(QStringLiteral("TituloLinha"))->rect.bottom();
        for (const PageItem* item : page.itemsOf(QStringLiteral("Texto"))) {
            // The small allowance is for rounding in the positions, not for a real overlap.
            EXPECT_LE(item->rect.bottom(), footerTop + 0.01);
            EXPECT_GE(item->rect.top(), headerBottom);
        }
        printed << lineTexts(page);
    }
    // The count together with the sequence below shows that no row is lost, repeated or moved
    // where one page ends and the next begins.
    ASSERT_EQ(printed.size(), 300) << "every row once";
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(printed[i], QStringLiteral("Linha %1").arg(i + 1));
    // Both pages are full, so they hold the same number of rows; the last page may hold fewer.
    EXPECT_EQ(lineTexts(*doc.page(1)).size(), lineTexts(*doc.page(2)).size());
    // Pages are numbered from 1 to pageCount, and a number outside that range gives a null
    // pointer.
    EXPECT_EQ(doc.page(pages + 1), nullptr);
    EXPECT_EQ(doc.page(0), nullptr);
    EXPECT_EQ(doc.page(1)->firstOf(QStringLiteral("Valor"))->text, QStringLiteral("1,50"));
}

TEST_F(ReportDb, EmptyOrMissingDataSet) {
    // SetUp creates the table but fillLines is not called, so the query is open and has no rows.
    auto lines = linesQuery(); // no rows
    auto r = simpleReport(lines.get());
    Document empty(*r);
    EXPECT_EQ(empty.pageCount(), 1) << "one page with its header and footer";
    EXPECT_TRUE(lineTexts(*empty.page(1)).isEmpty());
    EXPECT_TRUE(empty.page(1)->firstOf(QStringLiteral("Pagina")));

    // Having no data set differs from having an empty one: the detail band prints once instead of
    // not at all, and its data texts make no items.
    r->dataSet = nullptr;
    Document once(*r);
    ASSERT_EQ(once.pageCount(), 1);
    EXPECT_EQ(once.page(1)->itemsOf(QStringLiteral("Valor")).size(), 0u)
        << "the detail prints once, with no values";

    lines->close();
    r->dataSet = lines.get();
    // A new Document is made after each change to the report, so every check starts from a fresh
    // layout.
    Document closed(*r);
    EXPECT_EQ(closed.pageCount(), 1);
}

TEST_F(ReportDb, GroupHeadersAndASubReportPerRow) {
    fillLines(12);
    session->execNative(QStringLiteral("INSERT INTO imposto VALUES (1, 1, 'ICMS')"));
    session->execNative(QStringLiteral("INSERT INTO imposto VALUES (1, 2, 'PIS')"));
    session->execNative(QStringLiteral("INSERT INTO imposto VALUES (11, 1, 'COFINS')"));
    auto lines = linesQuery();
    Report r(nullptr, QStringLiteral("Grupos"));
    r.dataSet = lines.get();
    Band* group = r.addBand(BandKind::GroupHeader, QStringLiteral("Grupo"), 18);
    group->groupField = QStringLiteral("GRUPO");
    group->add<DataText>(QStringLiteral("G"), QStringLiteral("GRUPO"))->setGeometry(0, 0, 100, 16);
    Band* detail = r.addBand(BandKind::Detail, QStringLiteral("Detail"), 40);
    detail->add<DataText>(QStringLiteral("Texto"), QStringLiteral("TEXTO"))
        ->setGeometry(0, 0, 200, 14);
    auto* sub = detail->add<SubReport>(QStringLiteral("Impostos"));
    // Placed at 16, just under the line's text, which ends at 14, and 40 to the right of it.
    sub->setGeometry(40, 16, 300, 20);
    db::Query taxes(nullptr, QStringLiteral("Q_Imposto"));
    taxes.setSql({QStringLiteral("SELECT ordem, nome FROM imposto WHERE n = :n ORDER BY ordem")});
    sub->report()->dataSet = &taxes;
    Band* taxTitle = sub->report()->addBand(BandKind::Title, QStringLiteral("TaxTitle"), 14);
    taxTitle->add<Label>(QStringLiteral("TaxTitleText"), QStringLiteral("Impostos"))
        ->setGeometry(0, 0, 100, 14);
    Band* taxRow = sub->report()->addBand(BandKind::Detail, QStringLiteral("TaxRow"), 14);
    taxRow->add<DataText>(QStringLiteral("Nome"), QStringLiteral("NOME"))
        ->setGeometry(0, 0, 100, 14);
    // Each line shows its own taxes; a line without taxes hides the sub-report.
    detail->beforePrint = [&](Band&, const Row& row) {
        // Runs before each detail band is laid out. The query is closed first so that opening it
        // again reads with the new parameter.
        taxes.close();
        // The value comes from the row being printed, because layout does not move the current row
        // of `lines`.
        taxes.paramByName(QStringLiteral("n")).setValue(row.value(QStringLiteral("N")));
        taxes.open();
        sub->enabled = !taxes.isEmpty();
    };

    Document doc(r);
    ASSERT_EQ(doc.pageCount(), 1);
    // The texts come in print order: a group header before the first line of its group, and each
    // sub-report's title and rows right after their line.
    const QStringList texts = doc.page(1)->texts();
    const QStringList expected = {"G0",       "Linha 1",  "Impostos", "ICMS",     "PIS",
                                  "Linha 2",  "Linha 3",  "Linha 4",  "Linha 5",  "Linha 6",
                                  "Linha 7",  "Linha 8",  "Linha 9",  "Linha 10", "G1",
                                  "Linha 11", "Impostos", "COFINS",   "Linha 12"};
    EXPECT_EQ(texts, expected);
    // The sub-report's rows sit below their line, indented by the sub-report's left.
    const Page& page = *doc.page(1);
    const PageItem* icms = page.itemsOf(QStringLiteral("Nome"))[0];
    const PageItem* line1 = page.itemsOf(QStringLiteral("Texto"))[0];
    const PageItem* line2 = page.itemsOf(QStringLiteral("Texto"))[1];
    EXPECT_DOUBLE_EQ(icms->rect.left() - line1->rect.left(), 40);
    EXPECT_GT(icms->rect.top(), line1->rect.bottom());
    EXPECT_GT(line2->rect.top(), icms->rect.bottom());
    // A line without the sub-report takes its band's height.
    const PageItem* line3 = page.itemsOf(QStringLiteral("Texto"))[2];
    EXPECT_DOUBLE_EQ(line3->rect.top() - line2->rect.top(), 40);
}

TEST_F(ReportDb, AGrowingTextMakesItsBandTaller) {
    // The second text is 8 * 40 = 320 characters, which fits the column of 400 but not one line of
    // a text 150 wide.
    session->execNative(
        QStringLiteral(
            "INSERT INTO linha VALUES (1, 'G', 'curto', 1), (2, 'G', '%1', 2), (3, 'G', 'fim', 3)")
            .arg(QString(QStringLiteral("palavra ")).repeated(40)));
    auto lines = linesQuery();
    Report r;
    r.dataSet = lines.get();
    Band* detail = r.addBand(BandKind::Detail, QStringLiteral("Detail"), 16);
    auto* text = detail->add<DataText>(QStringLiteral("Texto"), QStringLiteral("TEXTO"));
    text->setGeometry(0, 1, 150, 14);
    // Lets the text wrap and push its band's lower edge down; the height of 14 set above is then a
    // minimum.
    text->grows = true;
    Document doc(r);
    const auto items = doc.page(1)->itemsOf(QStringLiteral("Texto"));
    ASSERT_EQ(items.size(), 3u);
    // The first text is short, so its band keeps the height of 16 it was given.
    EXPECT_DOUBLE_EQ(items[1]->rect.top() - items[0]->rect.top(), 16);
    // More than four line breaks means at least six printed lines.
    EXPECT_GT(items[1]->text.count(QLatin1Char('\n')), 4) << "wrapped into lines";
    // Far more than 16, so the row after the long text has moved down along with the taller band.
    EXPECT_GT(items[2]->rect.top() - items[1]->rect.top(), 60);
    EXPECT_GE(items[2]->rect.top(), items[1]->rect.bottom());
}

TEST_F(ReportDb, PdfFilesHoldTheSamePagesAsText) {
    fillLines(130);
    auto lines = linesQuery();
    auto r = simpleReport(lines.get());
    Document doc(*r);
    // Writing has to cope with a document that is only partly laid out, and still begin with page
    // 1.
    doc.page(1); // the preview showed the first page already
    const QString path = dir.filePath(QStringLiteral("linhas.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(doc, path, &error)) << error.toStdString();
    EXPECT_EQ(pdfPages(path), doc.pageCount());
    // Taken with the layout kept, so a line's text and its value can be matched on the same row
    // below.
    const QString text = pdfText(path);
    // The space after "Linha 1 " keeps it from matching "Linha 10" or "Linha 130"; 195,00 is the
    // value of the last line, 130 * 1.5.
    for (const char* expected :
         {"Cabeçalho", "Linha 1 ", "Linha 130", "Página 1", "195,00", "Página 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Vector text, in the page's own places: a line's value stays on the line's row.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Linha 7 +10,50"))));
}

TEST_F(ReportDb, APdfPathThatCannotBeWrittenFailsWithTheReason) {
    auto lines = linesQuery();
    auto r = simpleReport(lines.get());
    Document doc(*r);
    // Two ways to fail: a file in a folder that does not exist, and a path that is itself a
    // folder.
    for (const QString& path : {dir.filePath(QStringLiteral("nao/existe/x.pdf")), dir.path()}) {
        QString error;
        EXPECT_FALSE(writePdf(doc, path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // A failed write must not leave the missing folders behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("nao"))));
    EXPECT_TRUE(cannotWriteFileText(QStringLiteral("/x.pdf"), QStringLiteral("Permission denied"))
                    .contains(QStringLiteral("/x.pdf")));
}

TEST_F(ReportDb, PrintedTextsKeepToTheBandsRightEdgeWhenAsked) {
    auto lines = linesQuery();
    Report r;
    Band* header = r.addBand(BandKind::PageHeader, QStringLiteral("Header"), 20);
    auto* title = header->add<Label>(QStringLiteral("Title"), QStringLiteral("Título"));
    title->setGeometry(0, 0, 200, 20);
    title->alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The label is 200 wide and starts at 0, so by itself it would end at 200. With this set its
    // right edge moves to the band's, which is the left margin plus the band's width.
    title->alignToBand = true;
    Document portrait(r);
    EXPECT_DOUBLE_EQ(portrait.page(1)->firstOf(QStringLiteral("Title"))->rect.right(),
                     r.page.leftMargin + r.page.bandWidth());
    // The band's width follows the orientation, so the same label has to end further right on the
    // turned page, with no change to its geometry.
    r.page.orientation = Orientation::Landscape;
    Document landscape(r);
    const Page& page = *landscape.page(1);
    EXPECT_GT(page.size.width(), page.size.height());
    EXPECT_DOUBLE_EQ(page.firstOf(QStringLiteral("Title"))->rect.right(),
                     r.page.leftMargin + r.page.bandWidth());
}

} // namespace
