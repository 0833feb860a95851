// Reading a 100 000-row, 20-column statement (texts, decimals and date-times) through the data
// set against a plain QSqlQuery loop on the same engine statement, on SQLite and PostgreSQL:
// warm (repeated in one process) and cold (the first read of a fresh process, with its peak
// memory); and the cost of translating a 2 KB statement, first time and cached.
#include "bench/BenchDatabase.h"
#include "bench/RatioReporter.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineDriver.h"
#include "platform/db/Memory.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// The fill writes this many rows, both warm loops check that they read as many, and the memory
// summary multiplies it by 20. The 20 is written out separately in createColumns, fill, the raw
// loops and printMemoryFigures, so a change of the column count must reach each of them.
constexpr int kRows = 100000;
// With SELECT * the readers address fields by position: 0 is id, 1 is the text t1 and 2 is the
// decimal n2 that they sum.
const char* kSelect = "SELECT * FROM bench_rows ORDER BY id";

// Members are destroyed in reverse order, so the database goes before the session. It holds to a
// session it was given as a bare pointer, so session must stay declared above it.
struct Fixture {
    QString url;
    std::unique_ptr<db::Connection> session;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<RawDriverSession> raw;
};

// Column i after the key: odd ones texts, then decimals and date-times in turn.
enum class ColumnType { Text, Decimal, DateTime };
// Column 1 is a text, 2 a decimal, 3 a text, 4 a date-time, and so on. Over 1 to 19 this gives ten
// texts, five decimals (2, 6, 10, 14, 18) and four date-times (4, 8, 12, 16), which with the key
// make 20 columns.
ColumnType columnType(int i) {
    return i % 2 ? ColumnType::Text : i % 4 == 2 ? ColumnType::Decimal : ColumnType::DateTime;
}

// The names carry the type letter and the position: id, t1, n2, t3, d4 up to t19. fill walks the
// same numbers through columnType, and its INSERT names no columns, so both loops must keep the
// same order and range.
QString createColumns() {
    QString cols = "id NUMERIC(10) PRIMARY KEY";
    for (int i = 1; i < 20; ++i) {
        switch (columnType(i)) {
        case ColumnType::Text:
            cols += QString(", t%1 VARCHAR(40)").arg(i);
            break;
        case ColumnType::Decimal:
            cols += QString(", n%1 NUMERIC(15,2)").arg(i);
            break;
        case ColumnType::DateTime:
            cols += QString(", d%1 TIMESTAMP").arg(i);
            break;
        }
    }
    return cols;
}

void fill(db::Connection& c) {
    c.execNative("CREATE TABLE bench_rows (" + createColumns() + ")");
    const bool pg = c.engine() == db::Engine::PostgreSQL;
    // Each row is one minute later than the row before it. PostgreSQL computes a timestamp, while
    // strftime in SQLite yields text.
    const QString dateTime = pg ? "TIMESTAMP '2017-07-14 03:40:00' + i * INTERVAL '1 minute'"
                                : "strftime('%Y-%m-%d %H:%M:%S', 1500000000 + i * 60, 'unixepoch')";
    QString values = "i";
    for (int i = 1; i < 20; ++i) {
        switch (columnType(i)) {
        case ColumnType::Text:
            // The texts run from 'texto 1' to 'texto 100000', 7 to 12 characters, well inside
            // VARCHAR(40).
            values += ", 'texto ' || i";
            break;
        case ColumnType::Decimal:
            // Multiples of 1.25 need at most two decimals (row 3 gives 3.75), so NUMERIC(15,2)
            // holds them without rounding.
            values += ", i * 1.25";
            break;
        case ColumnType::DateTime:
            values += ", " + dateTime;
            break;
        }
    }
    if (c.engine() == db::Engine::PostgreSQL) {
        // The alias g(i) gives the series column the name i, which the value expressions built
        // above refer to.
        c.execNative("INSERT INTO bench_rows SELECT " + values +
                     QString(" FROM generate_series(1, %1) AS g(i)").arg(kRows));
    } else {
        // The recursion starts at 1 and adds a row while i is below kRows, so the last one is
        // kRows itself and the table gets exactly that many rows.
        c.execNative("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < " +
                     QString::number(kRows) + ") INSERT INTO bench_rows SELECT " + values +
                     " FROM g");
    }
}

// Sessions must close before the application object goes, so they are not function statics.
std::map<db::Engine, std::unique_ptr<Fixture>> made;

// The database is created and filled on the first call for an engine and shared by the later
// benchmarks. Callers ask for it before their timed loop, so the fill is not measured. Without a
// server the slot stays empty and each call returns null, which callers turn into a skipped
// benchmark.
Fixture* fixtureFor(db::Engine engine) {
    auto& f = made[engine];
    if (f)
        return f.get();
    const QString url = benchDatabaseUrl(engine, "bench_rows");
    if (url.isEmpty())
        return nullptr;
    f = std::make_unique<Fixture>();
    f->url = url;
    f->session = db::Connection::open(url);
    fill(*f->session);
    f->raw = std::make_unique<RawDriverSession>(url);
    f->database = std::make_unique<db::Database>(nullptr, "Database1");
    // The two fixtures can be alive together, so each database has its own name; the queries
    // choose their session by that name.
    f->database->setDatabaseName(engine == db::Engine::SQLite ? "bench_sqlite" : "bench_pg");
    f->database->adopt(f->session.get());
    return f.get();
}

void readThroughQuery(benchmark::State& state, db::Engine engine) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    // An iteration covers building the query, opening it, walking to the end and destroying it.
    // The sum of column 2 is handed to DoNotOptimize so that the reads cannot be dropped.
    for (auto _ : state) {
        db::Query q;
        q.setDatabaseName(f->database->databaseName());
        q.setSql({kSelect});
        q.open();
        double sum = 0;
        for (; !q.eof(); q.next())
            sum += q.field(2).asFloat();
        benchmark::DoNotOptimize(sum);
        if (q.recordCount() != kRows)
            state.SkipWithError("wrong row count");
    }
}

void readThroughQSqlQuery(benchmark::State& state, db::Engine engine) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    // Translating before the loop keeps that cost out of the baseline, which runs the finished
    // engine text.
    const QString text = db::translate(kSelect, engine).statements.front().text;
    for (auto _ : state) {
        QSqlQuery q(f->raw->database());
        // This has to come before exec. It spares Qt from keeping rows for moving backwards, so
        // the baseline is a plain single pass.
        q.setForwardOnly(true);
        q.exec(text);
        double sum = 0;
        int n = 0;
        while (q.next()) {
            // Asking for every column makes the baseline pay for fetching each value, not just the
            // one it sums.
            for (int c = 0; c < 20; ++c)
                benchmark::DoNotOptimize(q.value(c));
            sum += q.value(2).toDouble();
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        // Rows are counted by hand because QSqlQuery cannot report a result size on SQLite.
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
}

// ---- cold reads: each the first read of a fresh process ----------------------------------------

// A line of /proc/self/status, in kB.
qint64 statusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The key includes its colon. For "VmRSS:   1234 kB" the rest is trimmed to "1234 kB" and the
    // part before the space gives 1234.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').front().toLongLong();
    // A missing key gives 0, the same as a file that cannot be opened, so callers cannot tell
    // either from a real zero.
    return 0;
}

// The bytes the values themselves take, the yardstick of the memory target: a text its length
// in UTF-8, a picture its length, any other value (whole number, number with decimals,
// date-time) 8 bytes, a Null nothing. No per-value or per-row overhead of any container counts.
double valueBytes(const QVariant& v) {
    if (db::isNull(v))
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return double(v.toString().toUtf8().size());
    case QMetaType::QByteArray:
        return double(v.toByteArray().size());
    default:
        return 8;
    }
}

// This goes back to the first row and walks the data set again, leaving it at the end. In the row
// with i = 1 the ten texts 'texto 1' take 7 bytes each, 70 together.
double valueBytes(db::Query& q) {
    double bytes = 0;
    for (q.first(); !q.eof(); q.next())
        for (int c = 0; c < q.fieldCount(); ++c)
            bytes += valueBytes(q.field(c).value());
    return bytes;
}

// Run in a child process: one read of the whole statement, through the data set ("query") or
// the raw driver ("raw"). Prints the milliseconds, the growth of the peak resident memory in
// bytes, and (for the data set) the bytes of the values read.
int coldReadChild(const QString& mode, const QString& url) {
    // Both sessions are opened whatever the mode, and the statement is translated too, so that
    // these costs fall before the starting memory figure and the clock.
    auto session = db::Connection::open(url);
    db::Database database(nullptr, "Database1");
    database.setDatabaseName("bench_cold");
    database.adopt(session.get());
    RawDriverSession raw(url);
    const QString text = db::translate(kSelect, session->engine()).statements.front().text;
    // The start is the current resident size, the end the high-water mark of the process. With 60
    // 000 kB before and a peak of 85 000 kB, the growth is 25 000 * 1024 = 25 600 000 bytes.
    const qint64 before = statusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    double values = 0;
    if (mode == "query") {
        db::Query q;
        q.setDatabaseName("bench_cold");
        q.setSql({kSelect});
        q.open();
        double sum = 0;
        for (; !q.eof(); q.next())
            sum += q.field(2).asFloat();
        benchmark::DoNotOptimize(sum);
        // Time and peak are taken before valueBytes, whose second pass over the rows would add its
        // own time and memory to them.
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const qint64 peak = statusKb("VmHWM:");
        values = valueBytes(q);
        // The parent splits this line at single spaces and insists on three figures, so nothing
        // else may be printed to standard output.
        std::printf("%f %lld %f\n", ms, (peak - before) * 1024, values);
    } else {
        QSqlQuery q(raw.database());
        q.setForwardOnly(true);
        q.exec(text);
        double sum = 0;
        while (q.next()) {
            for (int c = 0; c < 20; ++c)
                benchmark::DoNotOptimize(q.value(c));
            sum += q.value(2).toDouble();
        }
        benchmark::DoNotOptimize(sum);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // The last figure is a placeholder zero that keeps the line at three fields.
        std::printf("%f %lld 0\n", ms, (statusKb("VmHWM:") - before) * 1024);
    }
    // The query of the branch above is already destroyed here, and the session is still open, so
    // the database lets go of it before the locals are torn down.
    database.detach();
    return 0;
}

// Over the iterations of one benchmark, ms becomes the mean, peakBytes the largest peak and
// valueBytes the figure of the last child.
struct ColdFigures {
    double ms = 0;
    double peakBytes = 0;
    double valueBytes = 0;
};
// Keyed by mode and engine, as in "query/sqlite". coldRead fills it and printMemoryFigures reads
// it after the run.
std::map<std::string, ColdFigures> coldFigures;

void coldRead(benchmark::State& state, db::Engine engine, const char* mode) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    ColdFigures total;
    for (auto _ : state) {
        QProcess child;
        // The program starts itself; main recognises these three arguments and runs coldReadChild
        // on the database the parent has filled.
        child.start(QCoreApplication::applicationFilePath(), {"--cold-read", mode, f->url});
        // The wait is limited to five minutes. A failure leaves before coldFigures is written, so
        // the memory summary leaves that engine out.
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            const std::string why = child.readAllStandardError().toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        if (figures.size() != 3) {
            state.SkipWithError("no figures from the child");
            return;
        }
        // The child reports milliseconds and the library wants seconds. Using the child's own
        // clock keeps process start and connection out of the result.
        state.SetIterationTime(figures[0].toDouble() / 1000.0);
        total.ms += figures[0].toDouble();
        total.peakBytes = std::max(total.peakBytes, figures[1].toDouble());
        total.valueBytes = figures[2].toDouble();
    }
    total.ms /= double(state.iterations());
    state.counters["peak_MB"] = total.peakBytes / 1e6;
    coldFigures[std::string(mode) + "/" +
                (engine == db::Engine::SQLite ? "sqlite" : "postgresql")] = total;
}

// Opening reads one batch: the cost must not grow with the table.
void openFirstBatch(benchmark::State& state, db::Engine engine) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    for (auto _ : state) {
        db::Query q;
        q.setDatabaseName(f->database->databaseName());
        q.setSql({kSelect});
        q.open();
        // Reading a field of the first row makes sure the open has delivered data; the query is
        // then destroyed with the rest unread.
        benchmark::DoNotOptimize(q.field(1).asString());
    }
}

QString statement2k() {
    QString s = "SELECT /*PRG# 6101*/ P.CODIGO_EMPRESA, NVL(P.TOLERANCIA, 0) TOLERANCIA, "
                "DECODE(P.TIPO, 'A', 'Aberto', 'F', 'Fechado', 'Outro') TIPO_DESC";
    int i = 0;
    // A column adds 27 to 29 characters, so the loop stops between 1900 and 1928. The FROM and
    // WHERE parts add 123 more, which brings the statement to about 2 KB.
    while (s.size() < 1900)
        s += QString(", NVL(P.CAMPO_%1, 0) CAMPO_%1").arg(++i);
    s += " FROM KORVA_PEC.PARAMETROS P, KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = "
         "P.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :EMPRESA";
    return s;
}

void translateFirstTime(benchmark::State& state) {
    const QString s = statement2k();
    for (auto _ : state)
        benchmark::DoNotOptimize(db::translate(s, db::Engine::PostgreSQL));
    state.SetLabel(QString("%1 chars").arg(s.size()).toStdString());
}

void translateCachedStatement(benchmark::State& state) {
    const QString s = statement2k();
    db::TranslationCache cache(db::engineDriver(db::Engine::PostgreSQL).rules(),
                               db::defaultHostProfile());
    // The first lookup fills the cache before timing starts, so the loop measures repeated lookups
    // of the same text.
    cache.get(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.get(s));
}

} // namespace

// The second argument becomes the end of the name, here "readThroughQuery/sqlite". main pairs
// results by these names, so renaming one means changing it there too.
BENCHMARK_CAPTURE(readThroughQuery, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readThroughQSqlQuery, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readThroughQuery, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readThroughQSqlQuery, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFirstBatch, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFirstBatch, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
// Manual time makes the library use the child's figure. The fixed count of three avoids trial runs
// to choose one, and both settings become part of the reported name.
BENCHMARK_CAPTURE(coldRead, query_sqlite, db::Engine::SQLite, "query")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(coldRead, raw_sqlite, db::Engine::SQLite, "raw")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(coldRead, query_postgresql, db::Engine::PostgreSQL, "query")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK_CAPTURE(coldRead, raw_postgresql, db::Engine::PostgreSQL, "raw")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(translateFirstTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(translateCachedStatement)->Unit(benchmark::kMicrosecond);

namespace {

void printMemoryFigures() {
    for (const char* engine : {"sqlite", "postgresql"}) {
        const auto query = coldFigures.find(std::string("query/") + engine);
        const auto raw = coldFigures.find(std::string("raw/") + engine);
        // A ratio needs both modes, so a run filtered down to one of them prints nothing for that
        // engine.
        if (query == coldFigures.end() || raw == coldFigures.end() || query->second.valueBytes <= 0)
            continue;
        // 100 000 rows of 20 columns are 2 000 000 values, so a peak of 40 MB prints as 20.0 bytes
        // per value.
        const double values = double(kRows) * 20;
        const double times = query->second.peakBytes / query->second.valueBytes;
        std::printf("memory %-10s data set peak %.1f MB (raw loop %.1f MB) for %.1f MB of value "
                    "bytes: %.1f bytes per value against %.1f value bytes per value, %.2fx the "
                    "values (target <= 2.00: %s)\n",
                    engine, query->second.peakBytes / 1e6, raw->second.peakBytes / 1e6,
                    query->second.valueBytes / 1e6, query->second.peakBytes / values,
                    query->second.valueBytes / values, times, times <= 2.0 ? "met" : "NOT MET");
    }
}

} // namespace

int main(int argc, char** argv) {
    db::keepFreedRowMemory(); // as the host does
    QCoreApplication app(argc, argv);
    // The child must turn off here; further down it would run the benchmarks itself and start
    // children of its own. It has the same memory setting as the parent, since that call comes
    // first.
    if (argc == 4 && QByteArray(argv[1]) == "--cold-read")
        return coldReadChild(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    // RatioReporter looks up these exact names and silently leaves out a pair it cannot find. At
    // 1.2, a read of 120 ms against a baseline of 100 ms still meets the target.
    std::vector<BenchRatio> ratios = {
        {"readThroughQuery/sqlite", "readThroughQSqlQuery/sqlite", 1.2},
        {"readThroughQuery/postgresql", "readThroughQSqlQuery/postgresql", 1.2}};
    // This builds names such as "coldRead/query_sqlite/iterations:3/manual_time", so the suffix
    // must follow any change to the registrations' iteration count or timing.
    for (const char* engine : {"sqlite", "postgresql"})
        ratios.push_back({std::string("coldRead/query_") + engine + "/iterations:3/manual_time",
                          std::string("coldRead/raw_") + engine + "/iterations:3/manual_time",
                          1.3});
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printMemoryFigures();
    made.clear();
    return 0;
}
