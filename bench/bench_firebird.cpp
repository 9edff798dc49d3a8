// The Firebird layer against the bare client API: inserts with parameters and fetches.
#include "BenchDatabase.h"

#include <cstring>
#include <firebird/Interface.h>

namespace {

constexpr int kInsertRows = 10000;
constexpr int kFetchRows = 100000;

struct Db {
    QTemporaryDir dir;
    QString path;
    fb::Connection conn;
    Db() {
        path = bench::copyTemplate(dir);
        fb::ConnectionParams p;
        p.database = path;
        conn.open(p);
        bench::createTables(conn, kFetchRows);
        conn.transaction().commit();
    }
};

Db& db() {
    static Db instance;
    return instance;
}

Firebird::IMaster* rawMaster() {
    return Firebird::fb_get_master_interface();
}

void BM_RawInsert(benchmark::State& state) {
    fb::Connection& conn = db().conn;
    Firebird::ThrowStatusWrapper st(rawMaster()->getStatus());
    Firebird::IAttachment* att = conn.handle();
    int base = 0;
    for (auto _ : state) {
        fb::Transaction tr(conn);
        Firebird::IStatement* stmt =
            att->prepare(&st, tr.handle(), 0, "INSERT INTO B_INS (ID, TX, VL, DT) VALUES (?, ?, ?, ?)", 1,
                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata* meta = stmt->getInputMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        const unsigned o0 = meta->getOffset(&st, 0), o1 = meta->getOffset(&st, 1),
                       o2 = meta->getOffset(&st, 2), o3 = meta->getOffset(&st, 3);
        for (unsigned i = 0; i < 4; ++i)
            *reinterpret_cast<short*>(&buf[meta->getNullOffset(&st, i)]) = 0;
        for (int i = 0; i < kInsertRows; ++i) {
            const int id = ++base;
            std::memcpy(&buf[o0], &id, 4);
            char text[40];
            const unsigned short len =
                static_cast<unsigned short>(std::snprintf(text, sizeof text, "Item %d", id));
            std::memcpy(&buf[o1], &len, 2);
            std::memcpy(&buf[o1 + 2], text, len);
            const double v = id * 1.5;
            std::memcpy(&buf[o2], &v, 8);
            ISC_TIMESTAMP ts{60000, 0};
            std::memcpy(&buf[o3], &ts, sizeof ts);
            stmt->execute(&st, tr.handle(), meta, buf.data(), nullptr, nullptr);
        }
        meta->release();
        stmt->free(&st);
        tr.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_LayerInsert(benchmark::State& state) {
    fb::Connection& conn = db().conn;
    int base = 0;
    const QDateTime when(QDate(2023, 1, 1), QTime(0, 0));
    for (auto _ : state) {
        fb::Transaction tr(conn);
        fb::Statement s(conn, &tr);
        s.prepare(bench::kInsertSql);
        for (int i = 0; i < kInsertRows; ++i)
            bench::insertRow(s, ++base, when);
        tr.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kInsertRows);
}

void BM_RawFetch(benchmark::State& state) {
    fb::Connection& conn = db().conn;
    Firebird::ThrowStatusWrapper st(rawMaster()->getStatus());
    for (auto _ : state) {
        fb::Transaction tr(conn);
        Firebird::IResultSet* rs = conn.handle()->openCursor(&st, tr.handle(), 0, "SELECT * FROM B_FETCH", 1,
                                                             nullptr, nullptr, nullptr, nullptr, 0);
        Firebird::IMessageMetadata* meta = rs->getMetadata(&st);
        std::vector<unsigned char> buf(meta->getMessageLength(&st));
        long rows = 0;
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) {
            benchmark::DoNotOptimize(buf.data());
            ++rows;
        }
        rs->close(&st);
        meta->release();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kFetchRows);
}

void BM_LayerFetch(benchmark::State& state) {
    fb::Connection& conn = db().conn;
    for (auto _ : state) {
        fb::Transaction tr(conn);
        fb::Statement s(conn, &tr);
        s.prepare("SELECT * FROM B_FETCH");
        s.execute();
        long rows = 0;
        while (s.fetch()) {
            benchmark::DoNotOptimize(s.row().data());
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kFetchRows);
}

} // namespace

BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerFetch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::run(argc, argv, [] { db(); });
}
