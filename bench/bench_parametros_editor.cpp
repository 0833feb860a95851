// Altering an existing company's parameters: from AlteraRegistro until the editor is shown with
// every step of its show handler done, and the save of the unchanged row (post, the save rules,
// apply, notes, commit). Wall time and the statements sent to the engine, on SQLite and on
// PostgreSQL (KORVA_TEST_PG_URL); the baseline is the raw read of the same row through the
// main query.
#include "bench/RatioReporter.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "host/db/HostDatabase.h"
#include "parameters/ParametrosRecord.h"
#include "parameters/screens/ParametrosCompraGado.h"
#include "parameters/screens/ParametrosCompraGadoDetalhe.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include "bench/BenchDatabase.h"
#include "platform/db/Memory.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kCompany = 1;

struct Fixture {
    std::unique_ptr<db::Connection> session;
};

// Sessions must close before the application object goes, so they are not function statics.
std::map<db::Engine, std::unique_ptr<Fixture>> made;
std::unique_ptr<db::Database> dataBase;

Fixture* fixtureFor(db::Engine engine) {
    auto& f = made[engine];
    if (!f) {
        const QString url = benchDatabaseUrl(engine, "bench_parametros");
        if (url.isEmpty())
            return nullptr;
        f = std::make_unique<Fixture>();
        f->session = db::Connection::open(url);
        hostdb::createOrUpgrade(*f->session);
        hostdb::loadDemoData(*f->session);
        hostdb::setSessionCompany(*f->session, kCompany);
        hostdb::setRoutinePermissions(*f->session, false, false, false);
    }
    if (!dataBase)
        dataBase = std::make_unique<db::Database>(nullptr, "Database1");
    dataBase->detach();
    dataBase->adopt(f->session.get());
    return f.get();
}

bool locate(db::Query& q, int company) {
    for (q.first(); !q.eof(); q.next())
        if (q.fieldByName("CODIGO_EMPRESA").asInteger() == company)
            return true;
    return false;
}

// One alteration: the editor is created, AlteraRegistro puts the row into edit and shows the
// window (its show handler runs), then the window is closed (open) or saved unchanged (save).
// Statements are counted inside the measured part only.
void alterCompany(benchmark::State& state, db::Engine engine, bool save) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
    TF_PesquisaGlobal5 search;
    TF_ParametrosCompraGado browse;
    browse.show();
    quint64 statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!locate(*browse.MainTable, kCompany)) {
            state.SkipWithError("company not listed");
            break;
        }
        auto editor = std::make_unique<TF_ParametrosCompraGadoDetalhe>(&browse);
        F_ParametrosCompraGadoDetalhe = editor.get();
        editor->OnCommit = [&browse](bool deleting) {
            if (!deleting)
                browse.GravaObservacoesFunrural();
        };
        quint64 start = 0;
        runner.then([&](QWidget*) {
            if (save) {
                start = f->session->statementCount();
                state.ResumeTiming();
                editor->B_Grava->click();
            }
            statements = f->session->statementCount() - start;
            state.PauseTiming();
        });
        if (!save) {
            start = f->session->statementCount();
            state.ResumeTiming();
        }
        editor->AlteraRegistro(browse.MainTable);
        editor.reset();
        runner.shown.clear();
        if (!messages.shown.isEmpty()) {
            state.SkipWithError(messages.last().text.toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
}

// The baseline: the main query reads the company's row through the data-access layer.
void readRow(benchmark::State& state, db::Engine engine) {
    if (!fixtureFor(engine)) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    for (auto _ : state) {
        db::Query q;
        q.setSql(parametros::mainSelectSql());
        q.open();
        benchmark::DoNotOptimize(locate(q, kCompany));
    }
}

} // namespace

int main(int argc, char** argv) {
    db::keepFreedRowMemory(); // as the host does
    QApplication app(argc, argv);
    hostdb::registerSqliteServices();
    const struct {
        const char* name;
        db::Engine engine;
    } engines[] = {{"sqlite", db::Engine::SQLite}, {"postgresql", db::Engine::PostgreSQL}};
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& e : engines) {
        const std::string n = e.name;
        benchmark::RegisterBenchmark(("open_alteration/" + n).c_str(), alterCompany, e.engine,
                                     false)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("save_unchanged/" + n).c_str(), alterCompany, e.engine, true)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("read_row_baseline/" + n).c_str(), readRow, e.engine)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        pairs.push_back(
            {"open_alteration/" + n + "/real_time", "read_row_baseline/" + n + "/real_time"});
        pairs.push_back(
            {"save_unchanged/" + n + "/real_time", "read_row_baseline/" + n + "/real_time"});
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    made.clear();
    dataBase.reset();
    return 0;
}
