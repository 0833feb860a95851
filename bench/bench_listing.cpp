// A browse screen's listing of 10 000 rows x 10 columns: the time from Print to the first page
// drawn in the preview, and the time to write the whole listing as a PDF file, against a plain
// QPainter loop that draws the same texts (the grid's texts of the same rows, at the same places,
// with the same fonts, page after page) into a QPdfWriter. On SQLite and PostgreSQL.
#include "bench/BenchDatabase.h"
#include "bench/RatioReporter.h"
#include "framework/report/Listagem.h"
#include "host/db/HostDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Memory.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Viewer.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>

namespace {

// Three benchmarks share one pattern: useEngine builds the engine's database on first use, keeps
// its session in a map and points the shared dataBase at it, then Browse opens the query and grid
// the listing is made from. firstPageShown runs its own clock, while wholePdf and plainPainterPdf
// let the framework time their loops and add page count and file size for comparison. The reporter
// in main pairs these two by name. Sessions outlive the single benchmarks, so main has to close
// them before the application object goes.
constexpr int kRows = 10000;
constexpr int kColumnWidth = 60; // ten columns fit a portrait page
// The same names in the same order as the SELECT in Browse. The plain loop pairs text c of the
// detail band with field c of the query, so a change of order has to be made in both places.
const char* const kColumns[] = {"n", "valor", "nome", "data", "c5", "c6", "c7", "c8", "c9", "c10"};

// Row i is computed from its number alone, so the data is the same on every run: row 100 gets
// valor 125.00, nome 'Empresa 100' and c6 = 100 % 97 = 3.
void fill(db::Connection& c) {
    c.execNative("CREATE TABLE listagem (n INTEGER PRIMARY KEY, valor NUMERIC(12,2), "
                 "nome VARCHAR(30), data TIMESTAMP, c5 VARCHAR(12), c6 INTEGER, "
                 "c7 VARCHAR(12), c8 NUMERIC(10,3), c9 VARCHAR(12), c10 VARCHAR(12))");
    // The date stays a marker because SQLite has no TIMESTAMP '...' literal and takes a plain
    // string instead.
    const QString select =
        "SELECT i, i * 1.25, 'Empresa ' || i, %1, 'A' || i, i % 97, 'B' || i, i / 7.0, "
        "'C' || i, 'D' || i";
    // arg() fills the lowest-numbered marker first, so the date goes to %1 and the count to %2
    // even where %2 stands earlier in the text. The recursion stops at exactly 10000: the step
    // from 9999 yields it, and 10000 < 10000 adds no further row.
    if (c.engine() == db::Engine::PostgreSQL)
        c.execNative(
            QString("INSERT INTO listagem " + select + " FROM generate_series(1, %2) AS g(i)")
                .arg("TIMESTAMP '2026-03-02 00:00:00'")
                .arg(kRows));
    else
        c.execNative(QString("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g "
                             "WHERE i < %2) INSERT INTO listagem " +
                             select + " FROM g")
                         .arg("'2026-03-02 00:00:00'")
                         .arg(kRows));
}

// Owns the sessions; dataBase is only handed a raw pointer to one of them, so it must be detached
// before the map is cleared.
std::map<db::Engine, std::unique_ptr<db::Connection>> sessions;
std::unique_ptr<db::Database> dataBase;

// Returns false when the engine has no url, and the caller then skips its benchmark. The map entry
// stays null in that case, so the next call asks for the url again.
bool useEngine(db::Engine engine) {
    auto& s = sessions[engine];
    if (!s) {
        const QString url = benchDatabaseUrl(engine, "bench_listing");
        if (url.isEmpty())
            return false;
        s = db::Connection::open(url);
        // The host database, with the company's logo the listing's header reads.
        hostdb::createOrUpgrade(*s);
        hostdb::loadDemoData(*s);
        hostdb::setSessionCompany(*s, 1);
        QImage logo(320, 100, QImage::Format_RGB32);
        logo.fill(Qt::darkRed);
        QByteArray png;
        QBuffer buffer(&png);
        logo.save(&buffer, "PNG");
        // The row updated is that of the session's company, 1, so the listing finds this picture;
        // firstPageShown fails if it does not.
        s->exec("UPDATE korva_fis.empresa SET logotipo = :l WHERE codigo_empresa = 1",
                {{"l", png}});
        fill(*s);
    }
    if (!dataBase)
        dataBase = std::make_unique<db::Database>(nullptr, "Database1");
    // Done on every call, not just the first, because the benchmarks switch from one engine to the
    // other and the session adopted last would otherwise stay in use.
    dataBase->detach();
    dataBase->adopt(s.get());
    return true;
}

// The browse screen's side: its main query open (first batch read) and its grid.
struct Browse {
    Browse() {
        query.setSql({"SELECT n, valor, nome, data, c5, c6, c7, c8, c9, c10 FROM listagem "
                      "ORDER BY n"});
        source.setDataSet(&query);
        QList<ui::GridColumn> columns;
        for (const char* c : kColumns)
            columns.append(ui::GridColumn(QString(c).toUpper(), QString(c), kColumnWidth));
        grid.setColumns(columns);
        grid.setDataSource(&source);
        query.open();
    }
    // Members are destroyed in reverse order: the grid goes before the source it shows, and the
    // source before its query.
    db::Query query{nullptr, "MainTable"};
    db::DataSource source{nullptr, "DS_MainTable"};
    ui::DBGrid grid;
};

// The clock starts once Browse is built, so opening the query is left out, while creating the
// listing, filling it from the grid and showing the preview are all counted.
void firstPageShown(benchmark::State& state, db::Engine engine) {
    if (!useEngine(engine)) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    ui::ScriptedModalRunner runner;
    int ready = 0;
    bool logo = false;
    for (auto _ : state) {
        Browse browse;
        QElapsedTimer clock;
        clock.start();
        TF_Listagem5 listing;
        listing.CriaRelatorio(&browse.grid);
        listing.QRLabel1->text = "Listagem";
        report::PreviewWindow preview;
        // The step is queued before preview() is called, since that call runs the window. It stops
        // the clock right after the grab, so closing the window costs nothing, and it captures
        // locals by reference, so it has to run within this iteration.
        runner.then([&](QWidget*) {
            // The first page drawn on the screen.
            benchmark::DoNotOptimize(preview.ppViewer1->viewport()->grab());
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
            ready = preview.document()->pagesReady();
            logo = !listing.QRImage1->picture.isNull();
        });
        preview.preview(listing);
    }
    // One or two pages laid out are accepted; a third means the preview worked ahead before
    // showing anything.
    if (ready > 2)
        state.SkipWithError("more than the first page was laid out before it was shown");
    // The flag starts false, so this also reports a run in which the queued step was never
    // reached.
    if (!logo)
        state.SkipWithError("the company's logo was not read");
    state.counters["pages_laid_out_when_shown"] = ready;
}

void wholePdf(benchmark::State& state, db::Engine engine) {
    if (!useEngine(engine)) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("listagem.pdf");
    Browse browse;
    browse.query.recordCount(); // the rows are read, as for the plain loop
    TF_Listagem5 listing;
    listing.CriaRelatorio(&browse.grid);
    listing.QRLabel1->text = "Listagem";
    int pages = 0;
    for (auto _ : state) {
        // A new document for each pass, so the layout is measured together with the writing; the
        // listing itself is built once, outside the loop.
        report::Document doc(listing);
        if (!report::writePdf(doc, path))
            state.SkipWithError("the PDF could not be written");
        pages = doc.pagesReady();
    }
    state.counters["pages"] = pages;
    state.counters["kB"] = QFile(path).size() / 1024.0;
}

// The baseline: the same texts drawn straight with QPainter, page after page.
void plainPainterPdf(benchmark::State& state, db::Engine engine) {
    if (!useEngine(engine)) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.pdf");
    Browse browse;
    // Reads the rows ahead of the loop, so that fetching is not part of the measured drawing.
    const int rows = browse.query.recordCount();
    // The listing's own geometry and fonts.
    TF_Listagem5 listing;
    listing.CriaRelatorio(&browse.grid);
    const QList<report::Element*> texts = listing.DetailBand->elements();
    const QList<report::Element*> titles = listing.ColumnHeaderBand->elements();
    const report::PageSetup page = listing.page;
    const double top = page.topMargin + listing.QRBand2->height + listing.ColumnHeaderBand->height;
    const double bottom = page.paperSize().height() - page.bottomMargin - listing.QRBand4->height;
    const double rowHeight = listing.DetailBand->height;
    // Only whole rows count. If 950 units were free and a row took 18, 950 / 18 = 52.8 would give
    // 52 rows a page, and 10 000 rows would need 193 pages.
    const int perPage = int((bottom - top) / rowHeight);
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p(&writer);
        // Lets the loop draw in the listing's own units, so the elements' geometry is used
        // unchanged.
        const double scale = writer.resolution() / report::kUnitsPerInch;
        p.scale(scale, scale);
        QFont font = texts.first()->font;
        // The painter's scale enlarges fonts too, so the point size is reduced by the same factor
        // first. With 96 units and 1200 dots per inch, 10 pt becomes 0.8 pt, and the scale of 12.5
        // brings it back to 10 pt.
        font.setPointSizeF(font.pointSizeF() * report::kUnitsPerInch / writer.logicalDpiY());
        QFont bold = titles.first()->font;
        bold.setPointSizeF(bold.pointSizeF() * report::kUnitsPerInch / writer.logicalDpiY());
        pages = 0;
        for (int row = 0; row < rows; ++row) {
            // Slot 0 opens a page. With 52 rows a page, row 51 is the last of page 1 and row 52
            // starts page 2; row 0 needs no newPage() because the writer begins with a page open.
            const int slot = row % perPage;
            if (slot == 0) {
                if (row > 0)
                    writer.newPage();
                ++pages;
                p.setFont(bold);
                p.drawText(QRectF(page.leftMargin, page.topMargin, page.bandWidth(), 24),
                           Qt::AlignRight, "Listagem");
                for (report::Element* t : titles)
                    p.drawText(t->geometry.translated(page.leftMargin, top - 20), t->alignment,
                               static_cast<report::Label*>(t)->text);
                p.setFont(font);
                p.drawText(QRectF(page.leftMargin, bottom, 300, 14), Qt::AlignLeft,
                           " KORVA - Sistemas Corporativos");
                p.drawText(QRectF(page.leftMargin + 600, bottom, 100, 14), Qt::AlignLeft,
                           QString("Página: %1").arg(pages));
            }
            const double y = top + slot * rowHeight;
            for (int c = 0; c < texts.size(); ++c) {
                // The same formatting function and display format as the grid, so the cost of
                // making the texts is in the baseline as well.
                db::Field& f = browse.query.field(c);
                p.drawText(texts[c]->geometry.translated(page.leftMargin, y), texts[c]->alignment,
                           ui::gridText(browse.query.valueAt(row, c), f.displayFormat));
            }
        }
        // Finishes the PDF within the measured pass, and before its size is read below.
        p.end();
    }
    state.counters["pages"] = pages;
    state.counters["kB"] = QFile(path).size() / 1024.0;
}

} // namespace

// Manual time makes the framework use the value from SetIterationTime; otherwise building Browse
// and tearing down the window would be counted.
BENCHMARK_CAPTURE(firstPageShown, sqlite, db::Engine::SQLite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePdf, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainPainterPdf, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstPageShown, postgresql, db::Engine::PostgreSQL)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(wholePdf, postgresql, db::Engine::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(plainPainterPdf, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    db::keepFreedRowMemory(); // as the host does
    // Must be set before QApplication is constructed, which picks the platform plugin. A value
    // given by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hostdb::registerSqliteServices();
    benchmark::Initialize(&argc, argv);
    // The names have to match the function and case names of the BENCHMARK_CAPTURE lines.
    // firstPageShown has no plain counterpart, so it is not paired.
    RatioReporter reporter(
        std::vector<BenchRatio>{{"wholePdf/sqlite", "plainPainterPdf/sqlite", 1.5},
                                {"wholePdf/postgresql", "plainPainterPdf/postgresql", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Detach first, then close the sessions, so dataBase does not keep a pointer to a closed one;
    // all of it happens while app still exists.
    if (dataBase)
        dataBase->detach();
    sessions.clear();
    dataBase.reset();
    return 0;
}
