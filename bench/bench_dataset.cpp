// Reading a 100 000-row, 20-column statement through the data set against a plain QSqlQuery
// loop on the same engine statement, on SQLite and PostgreSQL; and the cost of translating a
// 2 KB statement, first time and cached.
#include "bench/BenchDatabase.h"
#include "bench/RatioReporter.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/EngineDriver.h"
#include "platform/db/Memory.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
const char* kSelect = "SELECT * FROM bench_rows ORDER BY id";

struct Fixture {
    std::unique_ptr<db::Connection> session;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<RawDriverSession> raw;
};

QString createColumns() {
    QString cols = "id NUMERIC(10) PRIMARY KEY";
    for (int i = 1; i < 20; ++i)
        cols += i % 2 ? QString(", t%1 VARCHAR(40)").arg(i) : QString(", n%1 NUMERIC(15,2)").arg(i);
    return cols;
}

void fill(db::Connection& c) {
    c.execNative("CREATE TABLE bench_rows (" + createColumns() + ")");
    QString values = "i";
    for (int i = 1; i < 20; ++i)
        values += i % 2 ? QString(", 'texto ' || i") : QString(", i * 1.25");
    if (c.engine() == db::Engine::PostgreSQL) {
        c.execNative("INSERT INTO bench_rows SELECT " + values +
                     QString(" FROM generate_series(1, %1) AS g(i)").arg(kRows));
    } else {
        c.execNative("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < " +
                     QString::number(kRows) + ") INSERT INTO bench_rows SELECT " + values +
                     " FROM g");
    }
}

// Sessions must close before the application object goes, so they are not function statics.
std::map<db::Engine, std::unique_ptr<Fixture>> made;

Fixture* fixtureFor(db::Engine engine) {
    auto& f = made[engine];
    if (f)
        return f.get();
    const QString url = benchDatabaseUrl(engine, "bench_rows");
    if (url.isEmpty())
        return nullptr;
    f = std::make_unique<Fixture>();
    f->session = db::Connection::open(url);
    fill(*f->session);
    f->raw = std::make_unique<RawDriverSession>(url);
    f->database = std::make_unique<db::Database>(nullptr, "Database1");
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
    const QString text = db::translate(kSelect, engine).statements.front().text;
    for (auto _ : state) {
        QSqlQuery q(f->raw->database());
        q.setForwardOnly(true);
        q.exec(text);
        double sum = 0;
        int n = 0;
        while (q.next()) {
            for (int c = 0; c < 20; ++c)
                benchmark::DoNotOptimize(q.value(c));
            sum += q.value(2).toDouble();
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        if (n != kRows)
            state.SkipWithError("wrong row count");
    }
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
        benchmark::DoNotOptimize(q.field(1).asString());
    }
}

QString statement2k() {
    QString s = "SELECT /*PRG# 6101*/ P.CODIGO_EMPRESA, NVL(P.TOLERANCIA, 0) TOLERANCIA, "
                "DECODE(P.TIPO, 'A', 'Aberto', 'F', 'Fechado', 'Outro') TIPO_DESC";
    int i = 0;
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
    cache.get(s);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.get(s));
}

} // namespace

BENCHMARK_CAPTURE(readThroughQuery, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readThroughQSqlQuery, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readThroughQuery, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readThroughQSqlQuery, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFirstBatch, sqlite, db::Engine::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(openFirstBatch, postgresql, db::Engine::PostgreSQL)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(translateFirstTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(translateCachedStatement)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    db::keepFreedRowMemory(); // as the host does
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"readThroughQuery/sqlite", "readThroughQSqlQuery/sqlite"},
                            {"readThroughQuery/postgresql", "readThroughQSqlQuery/postgresql"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    made.clear();
    return 0;
}
