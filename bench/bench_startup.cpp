// The module's start-up as a user meets it: korva-host from exec until the routine's browse
// screen has been painted on the demo database (offscreen window system), median of several
// fresh processes. On SQLite, and on PostgreSQL when a server is given.
#include "bench/BenchDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {

// Everything measured here happens in child processes. demoDatabase runs KORVA_SQL_EXE once per
// engine and remembers the url; hostStartup then launches KORVA_HOST_EXE on it and stops the clock
// when the word "shown" arrives on its standard output. The framework repeats that single launch
// kRuns times, and StartupReporter picks the medians out of the aggregates and prints them after
// the normal table.
constexpr int kRuns = 9;
constexpr double kTargetMs = 400;

// The result is kept because each repetition calls hostStartup anew. A failed creation is
// remembered too, as an empty url, so it is not tried again for every repetition.
QString demoDatabase(db::Engine engine) {
    static std::map<db::Engine, QString> made;
    auto it = made.find(engine);
    if (it != made.end())
        return it->second;
    QString url = benchDatabaseUrl(engine, "bench_startup");
    if (!url.isEmpty()) {
        QProcess init;
        init.start(KORVA_SQL_EXE, {"--db", url, "--init"});
        // The wait also returns false when the program could not be started or takes longer than
        // five minutes.
        if (!init.waitForFinished(300000) || init.exitCode() != 0) {
            std::fprintf(stderr, "cannot create the demo database: %s\n",
                         init.readAllStandardError().constData());
            url.clear();
        }
    }
    return made[engine] = url;
}

void hostStartup(benchmark::State& state, db::Engine engine) {
    const QString url = demoDatabase(engine);
    if (url.isEmpty()) {
        state.SkipWithError("no database");
        return;
    }
    // A copy of the whole environment with one value changed, so the child still finds its
    // libraries and settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess host;
        host.setProcessEnvironment(env);
        QElapsedTimer clock;
        // Started before the process is, so creating the process and loading its libraries count.
        clock.start();
        host.start(KORVA_HOST_EXE, {"--db", url, "--report-shown"});
        bool shown = false;
        // Ends on the word, or when the wait fails because 30 seconds pass without output or the
        // host exits. Each new piece of output starts a new 30 seconds.
        while (!shown && host.waitForReadyRead(30000))
            shown = host.readAllStandardOutput().contains("shown");
        // Taken before waiting for the exit, so the host's shutdown is not part of the figure.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        host.waitForFinished(30000);
        if (!shown) {
            const std::string why =
                ("the browse screen was not shown: " + host.readAllStandardError()).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
    }
}

// Prints the median of each start-up against its target.
class StartupReporter : public benchmark::ConsoleReporter {
public:
    // Runs before the base class prints, and only collects. The time is already in the benchmark's
    // unit, milliseconds.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[r.run_name.function_name + "/" + r.run_name.args] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Only SQLite is held to the target, and exactly 400 ms still meets it. The comparison uses
    // the unrounded value, so 400.4 prints as 400 but is NOT MET.
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, ms] : medians_) {
            const bool sqlite = name.find("sqlite") != std::string::npos;
            std::printf("startup %-30s median %.0f ms", name.c_str(), ms);
            if (sqlite)
                std::printf("  (target <= %.0f ms: %s)", kTargetMs,
                            ms <= kTargetMs ? "met" : "NOT MET");
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> medians_;
};

} // namespace

// One launch per repetition, so the median is taken over separate processes; with nine of them it
// is the fifth fastest, a time really measured.
BENCHMARK_CAPTURE(hostStartup, sqlite, db::Engine::SQLite)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(hostStartup, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRuns)
    ->ReportAggregatesOnly(true);

// The windows belong to the child, so a core application is enough, and QProcess's waitFor calls
// need no running event loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StartupReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
