// A generation-5 search over a 100 000-row reference table: the dialog opens (one batch of the
// whole list) and runs one word search, against the raw driver running the dialog's final
// statement with the same bound word and reading its first batch. On SQLite and PostgreSQL.
#include "bench/RatioReporter.h"
#include "framework/SpeedButton.h"
#include "framework/search/PesquisaGlobal5.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/ui/ModalRunner.h"

#include "bench/BenchDatabase.h"
#include "platform/db/Memory.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kRows = 100000;
constexpr int kBatch = 20;
const char* const kList =
    " SELECT X.* FROM( Select codigo \"Código\", descricao \"Descrição\"   From produto )X ";
// A word typed to find a few rows spread over the table (products 9999 and 99990-99999).
const char* const kWord = "produto 9999";

void fill(db::Connection& c) {
    c.execNative("CREATE TABLE produto (codigo NUMERIC(10) PRIMARY KEY, descricao VARCHAR(40))");
    if (c.engine() == db::Engine::PostgreSQL) {
        c.execNative(QString("INSERT INTO produto SELECT i, 'Produto ' || i "
                             "FROM generate_series(1, %1) AS g(i)")
                         .arg(kRows));
    } else {
        c.execNative(QString("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g "
                             "WHERE i < %1) INSERT INTO produto SELECT i, 'Produto ' || i FROM g")
                         .arg(kRows));
    }
}

struct Fixture {
    std::unique_ptr<db::Connection> session;
    std::unique_ptr<RawDriverSession> raw;
};

// Sessions must close before the application object goes, so they are not function statics.
std::map<db::Engine, std::unique_ptr<Fixture>> made;
std::unique_ptr<db::Database> dataBase;

Fixture* fixtureFor(db::Engine engine) {
    auto& f = made[engine];
    if (!f) {
        const QString url = benchDatabaseUrl(engine, "bench_search");
        if (url.isEmpty())
            return nullptr;
        f = std::make_unique<Fixture>();
        f->session = db::Connection::open(url);
        fill(*f->session);
        f->raw = std::make_unique<RawDriverSession>(url);
    }
    // The dialogs run on "Data_Base": point it at this engine's session.
    if (!dataBase)
        dataBase = std::make_unique<db::Database>(nullptr, "Database1");
    dataBase->detach();
    dataBase->adopt(f->session.get());
    return f.get();
}

// One call of the dialog: open the list, type the word, search, read what the grid shows.
// Returns the dialog's final statement and the value bound to its word.
std::pair<QString, QString> searchOnce(TF_PesquisaGlobal5& dlg, ui::ScriptedModalRunner& runner,
                                       int* rowsShown) {
    std::pair<QString, QString> final;
    runner.then([&](QWidget*) {
        dlg.Word_Search->setText(kWord);
        dlg.B_Localiza->click();
        final = {dlg.Query->sqlText(),
                 dlg.Query->paramByName(fw::search::kWordParam).value.toString()};
        *rowsShown = dlg.Query->fetchedCount();
        dlg.B_Cancela->click();
    });
    dlg.Open(kList, 1, 2, 3, pgWordSearch, "");
    runner.shown.clear();
    return final;
}

void dialogSearch(benchmark::State& state, db::Engine engine) {
    if (!fixtureFor(engine)) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    ui::ScriptedModalRunner runner;
    TF_PesquisaGlobal5 dlg;
    int rows = 0;
    for (auto _ : state) {
        searchOnce(dlg, runner, &rows);
        benchmark::DoNotOptimize(rows);
    }
    if (rows != 11)
        state.SkipWithError("wrong number of rows found");
}

void rawDriverSearch(benchmark::State& state, db::Engine engine) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    // The statement the dialog runs after the search, as the engine receives it.
    QString hostSql, word;
    {
        ui::ScriptedModalRunner runner;
        TF_PesquisaGlobal5 dlg;
        int rows = 0;
        std::tie(hostSql, word) = searchOnce(dlg, runner, &rows);
    }
    const QString text = db::translate(hostSql, engine).statements.front().text;
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(f->raw->database());
        q.setForwardOnly(true);
        q.prepare(text);
        q.addBindValue(word);
        q.exec();
        rows = 0;
        while (rows < kBatch && q.next()) {
            benchmark::DoNotOptimize(q.value(0));
            benchmark::DoNotOptimize(q.value(1));
            ++rows;
        }
    }
    if (rows != 11)
        state.SkipWithError("wrong number of rows found");
}

} // namespace

BENCHMARK_CAPTURE(dialogSearch, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rawDriverSearch, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(dialogSearch, postgresql, db::Engine::PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(rawDriverSearch, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    db::keepFreedRowMemory(); // as the host does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(
        std::vector<BenchRatio>{{"dialogSearch/sqlite", "rawDriverSearch/sqlite", 1.2},
                                {"dialogSearch/postgresql", "rawDriverSearch/postgresql", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (dataBase)
        dataBase->detach();
    made.clear();
    dataBase.reset();
    return 0;
}
