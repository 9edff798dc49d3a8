// The dataset layer against the bare Firebird layer: opening a large query, posting rows one by one.
#include "platform/dataset/Query.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Db {
    QTemporaryDir dir;
    ds::Database database;
    Db() {
        const QString path = dir.filePath("bench.fdb");
        QFile::copy(QStringLiteral(QUINDAR_TEST_TEMPLATE), path);
        database.params.database = path;
        database.open();
        fb::Connection& c = database.connection();
        fb::ScriptRunner(c).run(QStringLiteral(
            "CREATE TABLE B_INS (ID INTEGER NOT NULL PRIMARY KEY, TX VARCHAR(40), VL NUMERIC(15,2), DT DATE);"
            "CREATE TABLE B_FETCH (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(40), B VARCHAR(20), C INTEGER,"
            " D NUMERIC(15,2), E DOUBLE PRECISION, F DATE, G CHAR(1), H INTEGER, I VARCHAR(60));"));
        fb::Statement s(c);
        s.prepare("INSERT INTO B_FETCH VALUES (:ID, :A, :B, :C, :D, :E, :F, :G, :H, :I)");
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 1; i <= 100000; ++i) {
            s.setParam(0, i);
            s.setParam(1, QStringLiteral("Produto número %1").arg(i));
            s.setParam(2, QStringLiteral("UN"));
            s.setParam(3, i % 97);
            s.setParam(4, i * 1.25);
            s.setParam(5, i / 3.0);
            s.setParam(6, now);
            s.setParam(7, QStringLiteral("S"));
            s.setParam(8, i * 2);
            s.setParam(9, QStringLiteral("Observação %1").arg(i));
            s.execute();
        }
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
        while (s.fetch()) rows.push_back(s.takeRow());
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
        s.prepare("INSERT INTO B_INS (ID, TX, VL, DT) VALUES (:ID, :TX, :VL, :DT)");
        for (int i = 0; i < state.range(0); ++i) {
            const int id = g_nextId++;
            s.setParam(0, id);
            s.setParam(1, QStringLiteral("Item %1").arg(id));
            s.setParam(2, id * 1.5);
            s.setParam(3, when);
            s.execute();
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
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    db();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
