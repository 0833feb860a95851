// The ICMS group editor on large groups: from AlteraRegistro until the item list shows its
// first rows, for a group of 1 000 and one of 100 000 items (the time must not grow with the
// group), and the item editor opened on an existing item. Wall time and the statements sent to
// the engine, on SQLite and on PostgreSQL (KORVA_TEST_PG_URL); the baseline is the item list's
// own statement opened through the data-access layer up to its first row.
#include "bench/BenchDatabase.h"
#include "bench/RatioReporter.h"
#include "framework/search/PesquisaGlobal.h"
#include "host/db/HostDatabase.h"
#include "icms/GrupoIcms.h"
#include "icms/GrupoIcmsDetalhe.h"
#include "icms/GrupoIcmsSql.h"
#include "icms/item/GrupoIcmsItem.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Memory.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>
#include <map>

namespace {

struct Fixture {
    std::unique_ptr<db::Connection> session;
    std::map<int, qint64> groupOfSize; // items -> SEQUENCIAL_GRUPO_ICMS
};

std::map<db::Engine, std::unique_ptr<Fixture>> made;
std::unique_ptr<db::Database> dataBase;

Fixture* fixtureFor(db::Engine engine) {
    auto& f = made[engine];
    if (!f) {
        const QString url = benchDatabaseUrl(engine, "bench_grupo_icms");
        if (url.isEmpty())
            return nullptr;
        f = std::make_unique<Fixture>();
        f->session = db::Connection::open(url);
        hostdb::createOrUpgrade(*f->session);
        hostdb::loadDemoData(*f->session);
        for (int size : {1000, 100000}) {
            hostdb::LargeDataOptions options;
            options.companies = 1;
            options.itemsInOneGroup = size;
            f->groupOfSize[size] = hostdb::generateLarge(*f->session, options);
        }
        if (engine == db::Engine::PostgreSQL)
            f->session->execNative("ANALYZE");
        hostdb::setSessionCompany(*f->session, 1);
        hostdb::setRoutinePermissions(*f->session, false, false, false);
    }
    if (!dataBase)
        dataBase = std::make_unique<db::Database>(nullptr, "Database1");
    dataBase->detach();
    dataBase->adopt(f->session.get());
    return f.get();
}

bool locate(db::Query& groups, qint64 key) {
    for (groups.first(); !groups.eof(); groups.next())
        if (groups.fieldByName("SEQUENCIAL_GRUPO_ICMS").asInteger() == key)
            return true;
    return false;
}

// The rows the item grid shows once it asks for its first batch.
int firstRowsShown(TF_Grupo_Icms_Detalhe& editor) {
    QApplication::processEvents();
    ui::DataSetModel* model = editor.DBGrid1->dataModel();
    if (model->rowCount() == 0 && model->canFetchMore({}))
        model->fetchMore({});
    return model->rowCount();
}

void openGroupEditor(benchmark::State& state, db::Engine engine, int size) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
    TF_Grupo_Icms browse;
    browse.show();
    quint64 statements = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!locate(*browse.Q_Grupo_Icms, f->groupOfSize[size])) {
            state.SkipWithError("group not listed");
            break;
        }
        const quint64 start = f->session->statementCount();
        runner.then([&](QWidget*) {
            rows = firstRowsShown(*F_Grupo_Icms_Detalhe);
            statements = f->session->statementCount() - start;
            state.PauseTiming();
        });
        state.ResumeTiming();
        F_Grupo_Icms_Detalhe->AlteraRegistro(browse.Q_Grupo_Icms);
        runner.shown.clear();
        if (rows == 0 || !messages.shown.isEmpty()) {
            state.SkipWithError("the item list showed no rows");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["statements"] = double(statements);
    state.counters["rows_shown"] = double(rows);
}

// The item editor opened on the first item of a group, up to the end of its show handler; the
// group editor is already open. Its statements run while the item list is still being read, so
// the session reads the rest of the list first: that part grows with the group.
void openItemEditor(benchmark::State& state, db::Engine engine, int size) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    ui::ScriptedMessages messages;
    ui::ScriptedModalRunner runner;
    TF_PesquisaGlobal search;
    TF_Grupo_Icms browse;
    browse.show();
    if (!locate(*browse.Q_Grupo_Icms, f->groupOfSize[size])) {
        state.SkipWithError("group not listed");
        return;
    }
    quint64 statements = 0;
    runner.then([&](QWidget*) {
        TF_Grupo_Icms_Detalhe& editor = *F_Grupo_Icms_Detalhe;
        for (auto _ : state) {
            state.PauseTiming();
            editor.Q_Item_Grupo_Icms->first();
            const quint64 start = f->session->statementCount();
            runner.then([&](QWidget*) {
                statements = f->session->statementCount() - start;
                state.PauseTiming();
            });
            // The show handler fills in values the generated items leave empty (the final
            // consumer's reduction), so closing asks whether to save: no.
            messages.answer(ui::mrNo);
            state.ResumeTiming();
            editor.b_modifica->click();
            runner.shown.removeLast();
            state.ResumeTiming();
        }
    });
    F_Grupo_Icms_Detalhe->AlteraRegistro(browse.Q_Grupo_Icms);
    for (const ui::MessageRequest& m : messages.shown)
        if (m.text != QLatin1String("Dados alterados. Deseja gravar o registro?")) {
            state.SkipWithError(m.text.toStdString().c_str());
            break;
        }
    state.counters["statements"] = double(statements);
}

// The baseline: the item list's statement up to its first row, through the data-access layer.
void firstItemRow(benchmark::State& state, db::Engine engine, int size) {
    Fixture* f = fixtureFor(engine);
    if (!f) {
        state.SkipWithError("KORVA_TEST_PG_URL not set");
        return;
    }
    for (auto _ : state) {
        db::Query q;
        q.setSql(icms::sql::itensGrupo());
        q.paramByName("sequencial_grupo_icms").setAsInteger(f->groupOfSize[size]);
        q.open();
        benchmark::DoNotOptimize(q.isEmpty());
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
        for (int size : {1000, 100000}) {
            const std::string s = std::to_string(size);
            benchmark::RegisterBenchmark(("group_editor_first_rows/" + s + "/" + n).c_str(),
                                         openGroupEditor, e.engine, size)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark(("item_list_first_row_baseline/" + s + "/" + n).c_str(),
                                         firstItemRow, e.engine, size)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            pairs.push_back({"group_editor_first_rows/" + s + "/" + n + "/real_time",
                             "item_list_first_row_baseline/" + s + "/" + n + "/real_time"});
        }
        for (int size : {1000, 100000})
            benchmark::RegisterBenchmark(
                ("item_editor_open/" + std::to_string(size) + "/" + n).c_str(), openItemEditor,
                e.engine, size)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(pairs);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    made.clear();
    dataBase.reset();
    return 0;
}
