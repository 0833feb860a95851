// The listings of the browse screens and the framework's reports, on both engines: how a grid's
// columns land on the page (orientation, kept and dropped columns, alignments), the footers of
// each generation, the logo, Print on the browse screens, the inconsistencies' report and the
// preview of designed reports.
#include "framework/ProcessarContabilizacaoInconsistencia.h"
#include "framework/SpeedButton.h"
#include "framework/report/Listagem.h"
#include "framework/report/Preview.h"
#include "framework/report/ReportSeams.h"
#include "platform/report/Document.h"
#include "platform/report/Painter.h"
#include "platform/report/Viewer.h"
#include "platform/ui/NumEdit.h"
#include "tests/framework/FrameworkFixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

using report::Orientation;

namespace {

// Runs the external pdftotext tool and returns what it writes to standard output (the last "-").
// With -layout the words keep their places on the page. A tool that is missing, takes over a
// minute or exits with an error gives an empty string, so checking that a text is absent means
// something only beside a check that expects one.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A table with one column of each kind the alignment rules tell apart.
class ListingDb : public FrameworkDb {
protected:
    // Builds a two-row table and joins it to the grid by way of the query and the data source, the
    // chain that CriaRelatorio later follows back from the grid to its data set.
    void SetUp() override {
        FrameworkDb::SetUp();
        // FOTO is a picture column: neither number, text nor date on either engine.
        const bool pg = conn->engine() == db::Engine::PostgreSQL;
        conn->execNative(QStringLiteral("CREATE TABLE lista (n INTEGER, valor NUMERIC(12,2), "
                                        "nome VARCHAR(40), data TIMESTAMP, nota TEXT, foto %1)")
                             .arg(pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB")));
        conn->execNative(QStringLiteral("INSERT INTO lista VALUES (1, 10.5, 'Boi gordo', "
                                        "'2026-03-02 00:00:00', 'primeira', NULL)"));
        conn->execNative(QStringLiteral("INSERT INTO lista VALUES (2, 1234.25, 'Vaca', "
                                        "'2026-03-05 00:00:00', 'segunda', NULL)"));
        // The order by n makes the row with n = 1 the current one after open, which the record
        // number check further down relies on.
        query.setSql(
            {QStringLiteral("SELECT n, valor, nome, data, nota, foto FROM lista ORDER BY n")});
        source.setDataSet(&query);
        query.open();
        grid.setDataSource(&source);
    }
    // Undoes SetUp in reverse: the query is closed first, then the base fixture that was set up
    // before it.
    void TearDown() override {
        query.close();
        FrameworkDb::TearDown();
    }
    struct Column {
        const char* field;
        int width;
        bool visible = true;
    };
    // Replaces the grid's whole column list, so one grid can serve case after case. The title of a
    // column is its field name in lower case, and the PDF checks look for that text to tell
    // whether a column was printed.
    void setColumns(const QList<Column>& columns) {
        QList<ui::GridColumn> list;
        for (const Column& c : columns) {
            ui::GridColumn g(QString::fromLatin1(c.field), QString::fromLatin1(c.field).toLower(),
                             c.width);
            g.visible = c.visible;
            list.append(g);
        }
        grid.setColumns(list);
    }
    // The fields the header band holds, in order, with their left edges.
    static QList<QPair<QString, double>> laidOut(const report::Band& header) {
        QList<QPair<QString, double>> list;
        // Titles are named L_ and texts T_ plus the field; cutting two characters turns both
        // L_NOME and T_NOME into NOME, so the header and the detail band can be compared with the
        // same expected list.
        for (report::Element* e : header.elements())
            list.append({e->objectName().mid(2), e->left()});
        return list;
    }

    // These members are destroyed in reverse order, so the grid goes before the source it reads
    // from, and the source before its query. Keep that order when adding members.
    db::Query query{nullptr, QStringLiteral("Q_Lista")};
    db::DataSource source{nullptr, QStringLiteral("DS_Lista")};
    ui::DBGrid grid;
    QTemporaryDir dir;
};

// The horizontal alignment expected of one field, for its title in the header band and its text in
// the detail band.
struct Alignments {
    const char* field;
    Qt::Alignment title;
    Qt::Alignment text;
};

// One grid layout and the listing expected from it. The flag generation5 chooses between
// TF_Listagem5 and TF_Listagem, and kind matters to the former alone. An empty alignments list
// leaves the alignments of that case unchecked.
struct ListingCase {
    const char* name;
    bool generation5;
    fw::ListingGrid kind;
    QList<std::tuple<const char*, int, bool>> columns; // field, width, visible
    Orientation orientation;
    QList<QPair<QString, double>> kept; // field, left
    QList<Alignments> alignments;
};

constexpr auto L = Qt::AlignLeft;
constexpr auto R = Qt::AlignRight;
constexpr auto C = Qt::AlignHCenter;

// The expected left edges follow from the widths: the first listed column starts at 1 and the next
// one starts 10 after the end of the previous. With N at 80 and NOME at 300 that gives 1, then 1 +
// 80 + 10 = 91, then 91 + 300 + 10 = 401. A hidden column that is left out takes no room: in the
// banded view VALOR moves up to 91.
const QList<ListingCase>& listingCases() {
    // The third case shows how dropping works. DATA ends at 701 + 300 = 1001, so the next column
    // would start at 1011. NOTA would end at 1111 and is left out; VALOR then tries the same 1011,
    // ends at 1041 and stays. In the last case NOTA would run from 711 to 1111 and goes, N takes
    // its place up to 1011, and VALOR would end at 1021 + 200 = 1221 and goes too.
    static const QList<ListingCase> cases = {
        {"portrait when the columns fit",
         true,
         fw::ListingGrid::DataGrid,
         {{"N", 80, true}, {"NOME", 300, true}, {"VALOR", 100, true}},
         Orientation::Portrait,
         {{"N", 1}, {"NOME", 91}, {"VALOR", 401}},
         {{"N", R, R}, {"NOME", L, L}, {"VALOR", R, R}}},
        {"landscape when a column ends beyond the portrait page",
         true,
         fw::ListingGrid::DataGrid,
         {{"N", 80, true}, {"NOME", 500, true}, {"VALOR", 200, true}},
         Orientation::Landscape,
         {{"N", 1}, {"NOME", 91}, {"VALOR", 601}},
         {}},
        {"a column that still does not fit is dropped and a narrower one takes its place",
         true,
         fw::ListingGrid::TableView,
         {{"N", 80, true},
          {"NOME", 600, true},
          {"DATA", 300, true},
          {"NOTA", 100, true},
          {"VALOR", 30, true}},
         Orientation::Landscape,
         {{"N", 1}, {"NOME", 91}, {"DATA", 701}, {"VALOR", 1011}},
         {{"N", R, R}, {"NOME", R, R}, {"DATA", R, R}, {"VALOR", R, R}}},
        {"generation 5 data grid lists hidden columns too",
         true,
         fw::ListingGrid::DataGrid,
         {{"N", 80, true}, {"NOME", 300, false}, {"DATA", 120, true}, {"NOTA", 100, true}},
         Orientation::Portrait,
         {{"N", 1}, {"NOME", 91}, {"DATA", 401}, {"NOTA", 531}},
         {{"DATA", L, L}, {"NOTA", L, L}}},
        {"table view lists hidden columns, texts and dates right, pictures left",
         true,
         fw::ListingGrid::TableView,
         {{"FOTO", 100, true}, {"NOME", 100, false}, {"DATA", 100, true}},
         Orientation::Portrait,
         {{"FOTO", 1}, {"NOME", 111}, {"DATA", 221}},
         {{"FOTO", L, L}, {"NOME", R, R}, {"DATA", R, R}}},
        {"banded view lists only visible columns",
         true,
         fw::ListingGrid::BandedTableView,
         {{"N", 80, true}, {"NOME", 300, false}, {"VALOR", 100, true}},
         Orientation::Portrait,
         {{"N", 1}, {"VALOR", 91}},
         {{"N", R, R}, {"VALOR", R, R}}},
        {"generation 2 lists only visible columns, aligned as the grid shows them",
         false,
         fw::ListingGrid::DataGrid,
         {{"N", 80, true}, {"NOME", 300, false}, {"VALOR", 100, true}, {"NOTA", 90, true}},
         Orientation::Portrait,
         {{"N", 1}, {"VALOR", 91}, {"NOTA", 201}},
         {{"N", C, R}, {"VALOR", C, R}, {"NOTA", C, L}}},
        {"generation 2 turns the page and drops what still does not fit",
         false,
         fw::ListingGrid::DataGrid,
         {{"NOME", 700, true}, {"NOTA", 400, true}, {"N", 300, true}, {"VALOR", 200, true}},
         Orientation::Landscape,
         {{"NOME", 1}, {"N", 711}},
         {}},
    };
    return cases;
}

// Runs the table through three stages: the bands that CriaRelatorio fills, the page that Document
// lays out from them, and the text of the PDF written from that document.
TEST_F(ListingDb, CriaRelatorioLaysTheGridsColumnsOut) {
    // A centred header tells the generations apart: generation 2 takes its title alignment from
    // the grid and is expected to show C, while generation 5 works it out by its own rules and
    // expects L or R.
    grid.horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (const ListingCase& c : listingCases()) {
        SCOPED_TRACE(c.name);
        QList<Column> columns;
        for (const auto& [field, width, visible] : c.columns)
            columns.append({field, width, visible});
        setColumns(columns);

        // The base pointer keeps the listing alive for the rest of the case. The two band pointers
        // are taken from the concrete class before the move; moving a unique_ptr leaves the object
        // where it is, so they stay valid.
        std::unique_ptr<RelatorioDefaultBase> listing;
        report::Band* header = nullptr;
        report::Band* detail = nullptr;
        if (c.generation5) {
            auto l = std::make_unique<TF_Listagem5>();
            ASSERT_TRUE(l->CriaRelatorio(&grid, c.kind));
            header = l->ColumnHeaderBand;
            detail = l->DetailBand;
            listing = std::move(l);
        } else {
            auto l = std::make_unique<TF_Listagem>();
            ASSERT_TRUE(l->CriaRelatorio(&grid));
            header = l->ColumnHeaderBand;
            detail = l->DetailBand;
            listing = std::move(l);
        }
        // The listing reads the grid's own query, not a second one opened for the report.
        EXPECT_EQ(listing->dataSet, &query);
        EXPECT_EQ(listing->page.orientation, c.orientation);
        EXPECT_EQ(laidOut(*header), c.kept);
        EXPECT_EQ(laidOut(*detail), c.kept) << "each text under its title";
        // The date and page items move by the landscape shift; the system's name stays.
        const double shift = c.orientation == Orientation::Landscape ? fw::kLandscapeShift : 0;
        EXPECT_DOUBLE_EQ(listing->QRLabel5->left(), 416 + shift);
        EXPECT_DOUBLE_EQ(listing->QRSysData1->left(), 468 + shift);
        EXPECT_DOUBLE_EQ(listing->QRLabel6->left(), 604 + shift);
        EXPECT_DOUBLE_EQ(listing->QRSysData2->left(), 652 + shift);
        EXPECT_DOUBLE_EQ(listing->QRLabel4->left(), 0);
        // No text may end beyond its band. The tightest landscape example in the table is VALOR in
        // the third case, which ends at 1011 + 30 = 1041.
        for (report::Element* e : detail->elements())
            EXPECT_LE(e->right(), listing->bandWidth());
        for (const Alignments& a : c.alignments) {
            SCOPED_TRACE(a.field);
            auto* title = header->findChild<report::Label*>(QStringLiteral("L_") + a.field);
            auto* text = detail->findChild<report::DataText*>(QStringLiteral("T_") + a.field);
            // Stops the test before the pointers are used if a band lacks the element. findChild
            // searches by object name, so the elements must be children of their band.
            ASSERT_TRUE(title && text);
            // The alignment value can carry vertical flags as well; the mask leaves just the
            // horizontal part to compare.
            EXPECT_EQ(title->alignment & Qt::AlignHorizontal_Mask, a.title);
            EXPECT_EQ(text->alignment & Qt::AlignHorizontal_Mask, a.text);
            EXPECT_TRUE(title->font.bold());
            // Title and text have equal widths, so that right-aligned numbers end under the end of
            // their title.
            EXPECT_DOUBLE_EQ(title->geometry.width(), text->geometry.width());
        }

        // The same on the laid-out page and in the PDF's text.
        report::Document doc(*listing);
        const report::Page& page = *doc.page(1);
        EXPECT_EQ(page.orientation, c.orientation);
        // Each case writes to the same name and replaces the PDF of the case before it.
        const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
        ASSERT_TRUE(report::writePdf(doc, pdf));
        const QString text = pdfText(pdf);
        for (const auto& [field, left] : c.kept) {
            const report::PageItem* title = page.firstOf(QStringLiteral("L_") + field);
            ASSERT_TRUE(title);
            // Band positions count from the left margin and page positions from the edge of the
            // paper, so the margin is added here.
            EXPECT_DOUBLE_EQ(title->rect.left(), listing->page.leftMargin + left);
            if (field != QLatin1String("FOTO")) { // empty pictures print no text
                EXPECT_EQ(page.itemsOf(QStringLiteral("T_") + field).size(), 2u) << "both rows";
            }
            EXPECT_TRUE(text.contains(field.toLower())) << field.toStdString();
        }
        for (const auto& [field, width, visible] : c.columns) {
            // A column is taken as left out when it is missing from kept, whether it was hidden or
            // did not fit. Its lower-case title must then be missing from the PDF too.
            const bool kept = std::any_of(c.kept.begin(), c.kept.end(), [&](const auto& k) {
                return k.first == QLatin1String(field);
            });
            if (!kept) {
                EXPECT_FALSE(text.contains(QString::fromLatin1(field).toLower()))
                    << field << " was dropped";
            }
        }
    }
}

TEST_F(ListingDb, TheListedValuesAreTheGridsTexts) {
    setColumns({{"N", 40}, {"VALOR", 100}, {"NOME", 200}, {"DATA", 100}});
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);
    report::Document doc(listing);
    const QStringList texts = doc.page(1)->texts();
    for (const char* expected :
         {"1", "10,5", "Boi gordo", "02/03/2026", "2", "1234,25", "Vaca", "05/03/2026"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Record numbers count from 0. Laying out the document went through both rows, yet the first
    // one must be current afterwards, or the user's selection would jump when printing.
    EXPECT_EQ(query.recNo(), 0) << "listing does not move the grid's row";
}

// Both listings are built from the same grid, so a difference in their footers comes from the
// classes and not from the data.
TEST_F(ListingDb, FootersOfEachGeneration) {
    setColumns({{"N", 40}});
    TF_Listagem listing2;
    TF_Listagem5 listing5;
    listing2.CriaRelatorio(&grid);
    listing5.CriaRelatorio(&grid);
    struct Case {
        RelatorioDefaultBase* listing;
        const char* system;
    };
    // The two names differ in one leading space, which belongs to generation 5 and is compared
    // exactly.
    for (const Case& c : {Case{&listing2, "KORVA - Sistemas Corporativos"},
                          Case{&listing5, " KORVA - Sistemas Corporativos"}}) {
        report::Document doc(*c.listing);
        const report::Page& page = *doc.page(1);
        EXPECT_EQ(page.firstOf(QStringLiteral("QRLabel4"))->text, QString::fromUtf8(c.system));
        EXPECT_EQ(page.firstOf(QStringLiteral("QRLabel5"))->text, QStringLiteral("Emissão:"));
        EXPECT_EQ(page.firstOf(QStringLiteral("QRLabel6"))->text, QStringLiteral("Página:"));
        EXPECT_EQ(page.firstOf(QStringLiteral("QRSysData2"))->text, QStringLiteral("1"));
        // The expected time comes from the document itself and not from the clock, so the check
        // does not fail when a second passes between layout and comparison.
        EXPECT_EQ(page.firstOf(QStringLiteral("QRSysData1"))->text,
                  doc.printedAt().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        EXPECT_EQ(page.firstOf(QStringLiteral("QRLabel1"))->text,
                  QStringLiteral("Título do Relatório"));
        EXPECT_FALSE(page.firstOf(QStringLiteral("QRShape1"))) << "no line in the listings";
        EXPECT_EQ(page.firstOf(QStringLiteral("ColumnHeaderBand"))->color, QColor(192, 192, 192));
    }
    // The report bases themselves draw the line under the header.
    TF_Relatorio_Default5 base;
    report::Document doc(base);
    EXPECT_TRUE(doc.page(1)->firstOf(QStringLiteral("QRShape1")));
}

// The logo is read once for each listing object, so a new object is built whenever the stored logo
// changes. The tag of QRImage1 records the attempt: 1 once it was made, even if no logo was found,
// and 0 while it was not.
TEST_F(ListingDb, TheLogoIsReadOnceAndAMissingOrBrokenOneLeavesAnEmptyBox) {
    setColumns({{"N", 40}});
    // Writes the logo of company 1; an empty QVariant stores NULL, which stands for a company
    // without a logo.
    auto setLogo = [&](const QVariant& bytes) {
        conn->exec(QStringLiteral("UPDATE korva_fis.empresa SET logotipo = :l WHERE "
                                  "codigo_empresa = 1"),
                   {{QStringLiteral("l"), bytes}});
    };
    // Lays out a new document at each call. Calling it twice on one listing therefore shows
    // whether the second layout reads the logo again.
    auto picturesOf = [](RelatorioDefaultBase& r) {
        report::Document doc(r);
        return doc.page(1)->itemsOf(QStringLiteral("QRImage1")).size();
    };

    // No logo: an empty box.
    TF_Listagem5 none;
    none.CriaRelatorio(&grid);
    EXPECT_EQ(picturesOf(none), 0u);
    EXPECT_EQ(none.QRImage1->tag, 1);

    // Not a picture: empty too, and nothing is reported.
    setLogo(QByteArray("isto não é uma figura"));
    TF_Listagem5 broken;
    broken.CriaRelatorio(&grid);
    EXPECT_EQ(picturesOf(broken), 0u);
    EXPECT_TRUE(messages.shown.isEmpty());

    // A picture: drawn in its box, read only the first time.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    // The buffer is not opened here, because Qt's image writer opens a closed device for writing
    // by itself.
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    setLogo(png);
    TF_Listagem5 with;
    with.CriaRelatorio(&grid);
    EXPECT_EQ(picturesOf(with), 1u);
    // The size of 40 x 20 shows that the stored picture was decoded and not replaced by another
    // one.
    EXPECT_EQ(with.QRImage1->picture.size(), QSize(40, 20));
    setLogo(QVariant());
    EXPECT_EQ(picturesOf(with), 1u) << "not read again";

    // A disabled box is never filled.
    setLogo(png);
    TF_Listagem5 disabled;
    // Switched off before the first layout, as the attempt to read the logo would otherwise
    // already have been made.
    disabled.QRImage1->enabled = false;
    EXPECT_EQ(picturesOf(disabled), 0u);
    EXPECT_EQ(disabled.QRImage1->tag, 0);
}

// A grid with columns but no data source and a null grid are both refused with false, and the
// bands stay empty. The listing can still be laid out afterwards and gives one page.
TEST_F(ListingDb, AGridWithoutADataSetBuildsNothing) {
    ui::DBGrid empty;
    empty.setColumns({{QStringLiteral("N"), QStringLiteral("n"), 40}});
    TF_Listagem5 listing;
    EXPECT_FALSE(listing.CriaRelatorio(&empty));
    EXPECT_FALSE(listing.CriaRelatorio(nullptr));
    EXPECT_TRUE(listing.ColumnHeaderBand->elements().isEmpty());
    report::Document doc(listing);
    EXPECT_EQ(doc.pageCount(), 1) << "a page with the header and the footer only";
}

// ---- Print on the browse screens --------------------------------------------------------------

struct SeamsInstalled {
    // Connects the browse screens and the inconsistencies' window to the report code for the
    // length of one test.
    SeamsInstalled() { fw::installReportSeams(); }
    // The hooks are shared by the whole process and not tied to a window, so they are cleared
    // here; otherwise later tests would run with printing still connected.
    ~SeamsInstalled() {
        fw::browseHooks() = {};
        TF_ProcessarContabilizacaoInconsistencia::printReport() = nullptr;
    }
};

// Follows Print from the button to the saved file. The click returns after the modal preview has
// closed, so what has to be looked at inside it is queued with the runner beforehand and copied
// into local variables for the checks that follow.
TEST_F(ListingDb, PrintPreviewsTheListingAndSavesItAsPdf) {
    SeamsInstalled seams;
    const QString path = dir.filePath(QStringLiteral("itens.pdf"));
    DemoBrowse5 browse;
    browse.show();
    // Print lists the grid named here. Setting Grid uses the data grid rules, while the next test
    // sets cxGridTV instead to get those of the table view.
    browse.Grid = browse.DBGrid1;
    QString caption;
    bool maximised = false;
    QString zoom;
    QString system;
    runner.then([&](QWidget* w) {
        auto* preview = qobject_cast<report::PreviewWindow*>(w);
        ASSERT_TRUE(preview);
        caption = preview->windowTitle();
        maximised = preview->windowState() & Qt::WindowMaximized;
        zoom = preview->AdrockComboBox1->currentText();
        system = preview->document()->page(1)->firstOf(QStringLiteral("QRLabel4"))->text;
        // Queued from within the preview's own step, before the click that opens the file dialog,
        // because that click does not return until the dialog is closed.
        runner.then([&](QWidget* d) {
            qobject_cast<QFileDialog*>(d)->selectFile(path);
            // accept is protected in QFileDialog, so it is called by name through Qt's meta-object
            // system.
            QMetaObject::invokeMethod(d, "accept");
        });
        preview->B_SalvarPdf->click();
    });
    browse.B_Print->click();
    // Two windows were shown, the preview and then the file dialog. The assertion also protects
    // the access to the first entry below.
    ASSERT_EQ(runner.shown.size(), 2);
    EXPECT_EQ(runner.shown[0].objectName, QStringLiteral("QRPreview"));
    EXPECT_EQ(caption, QStringLiteral("Listagem Itens"));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(zoom, QStringLiteral("Página Inteira"));
    EXPECT_EQ(system, QStringLiteral(" KORVA - Sistemas Corporativos"));
    const QString text = pdfText(path);
    for (const char* expected : {"Listagem Itens", "Boi gordo", "Vaca", "Novilha", "DESCRICAO"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // Generation 2 lists its data grid with TF_Listagem.
    DemoBrowse2 browse2;
    browse2.show();
    browse2.Grid = browse2.DBGrid1;
    // click() does nothing on a disabled button, so the button is enabled by hand before it is
    // pressed.
    browse2.B_Print->setEnabled(true);
    runner.then([&](QWidget* w) {
        auto* preview = qobject_cast<report::PreviewWindow*>(w);
        system = preview->document()->page(1)->firstOf(QStringLiteral("QRLabel4"))->text;
        caption = preview->windowTitle();
    });
    browse2.B_Print->click();
    EXPECT_EQ(system, QStringLiteral("KORVA - Sistemas Corporativos"));
    EXPECT_EQ(caption, QStringLiteral("Listagem Itens"));
}

TEST_F(ListingDb, PrintFromATableViewUsesItsRules) {
    SeamsInstalled seams;
    DemoBrowse5 browse;
    browse.show();
    browse.cxGridTV = browse.DBGrid1;
    Qt::Alignment descricao;
    runner.then([&](QWidget* w) {
        auto* preview = qobject_cast<report::PreviewWindow*>(w);
        // The page item keeps its alignment as plain flags; they are converted so that a single
        // bit can be tested after the preview is gone.
        descricao = Qt::Alignment(
            preview->document()->page(1)->firstOf(QStringLiteral("T_DESCRICAO"))->flags);
    });
    browse.B_Print->click();
    EXPECT_TRUE(descricao & Qt::AlignRight) << "texts go right in the grid kit's views";
}

// ---- the inconsistencies' report --------------------------------------------------------------

TEST_F(ListingDb, TheInconsistenciesReportGoesStraightToThePrinter) {
    SeamsInstalled seams;
    // The repeated sentence alone adds 300 characters, far more than one line of a column holds.
    // Finding the closing FIM in the PDF shows that the description is wrapped and printed to its
    // end.
    const QString longText = QStringLiteral("Conta contábil do fornecedor não informada ") +
                             QString(QStringLiteral("no cadastro da entidade. ")).repeated(12) +
                             QStringLiteral("FIM");
    conn->exec(
        QStringLiteral("INSERT INTO korva_fis.inconsistencia_contabilizacao (codigo_empresa, data, "
                       "chave, especie, documento, descricao_erro) VALUES (1, :d, 'NFE-000123', "
                       "'NFE', '000123', :t)"),
        {{QStringLiteral("d"), QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
         {QStringLiteral("t"), longText}});
    TF_ProcessarContabilizacaoInconsistencia window;
    // Opened after the insert, so that the window's query contains the new row.
    window.Q_Inconsistencia->open();
    const QString path = dir.filePath(QStringLiteral("inconsistencias.pdf"));
    // Sends the print job into a PDF file that can be read back. The earlier setup is kept and put
    // back right after the click, since it applies to later print jobs as well.
    auto previous = report::setPrinterSetup([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    });
    window.B_Imprime->click();
    report::setPrinterSetup(previous);
    EXPECT_TRUE(runner.shown.isEmpty()) << "no dialog";
    EXPECT_TRUE(messages.shown.isEmpty());
    const QString text = pdfText(path);
    // The first ten characters are the starting date, as in 02/03/2026. The window's period begins
    // and ends on the same day, so that date is expected on both sides of the "a".
    const QString today = window.sPeriodoContabil.left(10);
    for (const QString& expected :
         {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
          window.sEmpresaContabil, QStringLiteral("Período:"),
          today + QStringLiteral(" a ") + today, QStringLiteral("Empresa"), QStringLiteral("Data"),
          QStringLiteral("Chave"), QStringLiteral("Espécie"), QStringLiteral("Documento"),
          QStringLiteral("Descrição"), QStringLiteral("02/03/2026"), QStringLiteral("NFE-000123"),
          QStringLiteral("FIM"), QStringLiteral("Korva - Sistemas Corporativos - RB"),
          QStringLiteral("Emissão:"), QStringLiteral("Pag.: 1")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    // A search for an empty text succeeds in any string, so without this check the company's name
    // in the list above could pass without being printed.
    EXPECT_FALSE(window.sEmpresaContabil.isEmpty());

    // Without a printer the user is told, and nothing else happens.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        window.B_Imprime->click();
        // No message had been shown until now, so exactly one must come from this click.
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.last().text, report::noPrinterText());
    }
}

// ---- the preview of designed reports ----------------------------------------------------------

TEST_F(ListingDb, TF_PreviewShowsAReportModally) {
    setColumns({{"N", 40}, {"NOME", 200}});
    TF_Listagem5 listing;
    listing.CriaRelatorio(&grid);
    TF_Preview preview;
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Visualização"));
    EXPECT_EQ(preview.objectName(), QStringLiteral("F_Preview"));
    EXPECT_TRUE(preview.findChild<report::Viewer*>(QStringLiteral("ppViewer1")));
    EXPECT_TRUE(preview.findChild<QLabel*>(QStringLiteral("L_Status")));
    EXPECT_TRUE(preview.findChild<TNumEdit*>(QStringLiteral("NumEdit1")));
    int pages = 0;
    // Execute does not return until the preview is closed, so the checks of the open window and
    // the click on B_Sair are queued first.
    runner.then([&](QWidget* w) {
        auto* p = qobject_cast<TF_Preview*>(w);
        EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
        // This preview opens fitted to the page width, unlike the one behind Print, which opens on
        // the whole page. The combo box and the viewer must agree on it.
        EXPECT_EQ(p->AdrockComboBox1->currentText(), QStringLiteral("Largura da Página"));
        EXPECT_EQ(p->ppViewer1->zoomMode(), report::Viewer::ZoomMode::PageWidth);
        pages = p->document()->pageCount();
        p->B_Sair->click();
    });
    // Leaving by B_Sair ends the modal run with mrCancel.
    EXPECT_EQ(preview.Execute(listing), ui::mrCancel);
    EXPECT_EQ(pages, 1);
}

} // namespace
