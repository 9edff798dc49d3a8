// The dataset layer against the bare Firebird layer: opening a large query, posting rows one by one.
#include "BenchDatabase.h"
#include "platform/dataset/Query.h"

namespace {

struct Db {
    QTemporaryDir dir;
    ds::Database database;
    Db() {
        database.params.database = bench::copyTemplate(dir);
        database.open();
        fb::Connection& c = database.connection();
        bench::createTables(c, 100000);
        c.transaction().commitRetaining();
    }
};

Db& db() {
    static Db instance;
    return instance;
}

void BM_LayerFetch(benchmark::State& state) {
    fb::Connection& c = db().database.connection();
    for (auto _ : state) {
        fb::Statement s(c);
        s.prepare("SELECT * FROM B_FETCH");
        s.execute();
        std::vector<std::vector<QVariant>> rows;
        while (s.fetch())
            rows.push_back(s.takeRow());
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DatasetOpen(benchmark::State& state) {
    for (auto _ : state) {
        ds::Query q(db().database, "qry");
        q.setSQL("SELECT * FROM B_FETCH");
        q.open();
        q.last();
        benchmark::DoNotOptimize(q.fieldByName("ID").asInteger());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

int g_nextId = 1;

void BM_LayerInsertCommitEach(benchmark::State& state) {
    fb::Connection& c = db().database.connection();
    const QDateTime when(QDate(2026, 1, 1), QTime(0, 0));
    for (auto _ : state) {
        fb::Statement s(c);
        s.prepare(bench::kInsertSql);
        for (int i = 0; i < state.range(0); ++i) {
            bench::insertRow(s, g_nextId++, when);
            c.autoCommit();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DatasetAppendPost(benchmark::State& state) {
    const QDateTime when(QDate(2026, 1, 1), QTime(0, 0));
    for (auto _ : state) {
        ds::Query q(db().database, "qry");
        q.setSQL("SELECT * FROM B_INS WHERE 1 = 0");
        q.open();
        ds::Field& id = q.fieldByName("ID");
        ds::Field& tx = q.fieldByName("TX");
        ds::Field& vl = q.fieldByName("VL");
        ds::Field& dt = q.fieldByName("DT");
        for (int i = 0; i < state.range(0); ++i) {
            const int n = g_nextId++;
            q.append();
            id.setAsInteger(n);
            tx.setAsString(QStringLiteral("Item %1").arg(n));
            vl.setAsFloat(n * 1.5);
            dt.setAsDateTime(when);
            q.post();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_LayerFetch)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetOpen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerInsertCommitEach)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatasetAppendPost)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::run(argc, argv, [] { db(); });
}
