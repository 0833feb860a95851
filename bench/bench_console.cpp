// korva-sql against each engine's own console on the same 100 000-row, 6-column output (one
// date-time column), on SQLite (the sqlite3 shell) and PostgreSQL (psql -At), with TZ unset,
// UTC and a zone with daylight-saving history. Each run is a fresh process writing to the null
// device; the children's CPU time is reported beside the wall time.
#include "bench/BenchDatabase.h"
#include "bench/RatioReporter.h"
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <map>
#include <sys/resource.h>

namespace {

// Both branches of fill number their rows from 1 to this value and move the date on by one hour
// per row, so the dates start in July 2017 and span about 11.4 years.
constexpr int kRows = 100000;
const char* const kSelect = "SELECT * FROM bench_console ORDER BY id";

// The INSERT names no columns, so its six expressions must stay in the order of the CREATE TABLE.
void fill(db::Connection& c) {
    c.execNative("CREATE TABLE bench_console (id NUMERIC(10) PRIMARY KEY, nome VARCHAR(40), "
                 "valor NUMERIC(15,2), qtd NUMERIC(10), obs VARCHAR(40), criado TIMESTAMP)");
    if (c.engine() == db::Engine::PostgreSQL) {
        // arg fills in %1 first and the doubled percent sign is then halved, so the engine
        // receives i % 97: row 100 gets qtd 3.
        c.execNative(QString("INSERT INTO bench_console SELECT i, 'nome ' || i, i * 1.25, i %% 97, "
                             "'obs ' || i, TIMESTAMP '2017-07-14 03:40:00' + i * INTERVAL '1 hour' "
                             "FROM generate_series(1, %1) AS g(i)")
                         .arg(kRows)
                         .replace("%%", "%"));
    } else {
        // The recursion tests i before adding 1, so i < 100000 still yields 100000 as the last
        // row, matching generate_series.
        c.execNative(QString("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g "
                             "WHERE i < %1) INSERT INTO bench_console SELECT i, 'nome ' || i, "
                             "i * 1.25, i %% 97, 'obs ' || i, strftime('%Y-%m-%d %H:%M:%S', "
                             "1500000000 + i * 3600, 'unixepoch') FROM g")
                         .arg(kRows)
                         .replace("%%", "%"));
    }
}

std::map<db::Engine, QString> urls;

// Builds the database on first use and remembers its URL. A second call to benchDatabaseUrl would
// drop and recreate the PostgreSQL database, or return the SQLite file that already holds the
// table. An empty URL is remembered too.
QString urlFor(db::Engine engine) {
    auto it = urls.find(engine);
    if (it != urls.end())
        return it->second;
    const QString url = benchDatabaseUrl(engine, "bench_console");
    // The connection is a temporary that ends with this statement, so the filling session is gone
    // before a child process opens the database.
    if (!url.isEmpty())
        fill(*db::Connection::open(url));
    return urls[engine] = url;
}

// User plus system time of the children that have ended and been waited for, summed since this
// process began. Callers must therefore subtract an earlier reading.
double childrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs a program once per iteration, its output thrown away.
void runEach(benchmark::State& state, const QString& program, const QStringList& arguments,
             const char* zone) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A null zone removes any TZ inherited from the caller's shell, which would otherwise make the
    // unset case depend on where the benchmark is started.
    if (zone)
        env.insert("TZ", zone);
    else
        env.remove("TZ");
    const double cpuBefore = childrenCpuSeconds();
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, arguments);
        // Waiting also reaps the child, without which its CPU time would not appear in
        // RUSAGE_CHILDREN. A program that cannot be started fails here as well.
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            const std::string why =
                ("failed: " + program + " " + p.readAllStandardError()).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
    }
    // Mean per run: 2.5 s of CPU over 5 runs gives 500 ms.
    state.counters["cpu_ms"] = benchmark::Counter((childrenCpuSeconds() - cpuBefore) * 1000.0 /
                                                  double(state.iterations()));
}

void korvaSql(benchmark::State& state, db::Engine engine, const char* zone) {
    const QString url = urlFor(engine);
    if (url.isEmpty()) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    runEach(state, KORVA_SQL_EXE, {"--db", url, "-e", kSelect}, zone);
}

void engineShell(benchmark::State& state, db::Engine engine) {
    const QString url = urlFor(engine);
    if (url.isEmpty()) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    // Bare program names are looked up in PATH. Both shells run with TZ unset, so one baseline per
    // engine serves all the zones.
    if (engine == db::Engine::SQLite)
        runEach(state, "sqlite3", {url, kSelect}, nullptr);
    else
        runEach(state, "psql", {"-At", "-d", url, "-c", kSelect}, nullptr);
}

// This zone still changed its clocks until early 2019, so the generated dates cross several offset
// changes.
const char* const kSaoPaulo = "America/Sao_Paulo";

} // namespace

// Real time is needed because the work happens in child processes, which this process's own CPU
// time does not include.
BENCHMARK_CAPTURE(engineShell, sqlite, db::Engine::SQLite)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(korvaSql, sqlite_tz_unset, db::Engine::SQLite, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(korvaSql, sqlite_tz_utc, db::Engine::SQLite, "UTC")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(korvaSql, sqlite_tz_sao_paulo, db::Engine::SQLite, kSaoPaulo)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(engineShell, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(korvaSql, postgresql_tz_unset, db::Engine::PostgreSQL, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(korvaSql, postgresql_tz_sao_paulo, db::Engine::PostgreSQL, kSaoPaulo)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<BenchRatio> ratios;
    // These names must equal what the library builds from function, capture name, iteration count
    // and real_time. After a change to Iterations(5) alone, the reporter would find no match and
    // silently print no ratio. With a 200 ms baseline, a 360 ms run prints 1.80 and meets 2.0.
    for (const char* run : {"sqlite_tz_unset", "sqlite_tz_utc", "sqlite_tz_sao_paulo"})
        ratios.push_back({std::string("korvaSql/") + run + "/iterations:5/real_time",
                          "engineShell/sqlite/iterations:5/real_time", 2.0});
    for (const char* run : {"postgresql_tz_unset", "postgresql_tz_sao_paulo"})
        ratios.push_back({std::string("korvaSql/") + run + "/iterations:5/real_time",
                          "engineShell/postgresql/iterations:5/real_time", 2.0});
    RatioReporter reporter(ratios);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
