#pragma once

#include <QtGlobal>
#include <atomic>
#include <chrono>

namespace fb {

// Nanoseconds this process has spent in the calls of this layer that go to the database (prepare,
// execute, fetch, transaction starts and ends): what a benchmark reads to tell the database's
// share of a piece of work from the rest.
qint64 tempoNoBanco();
// Commits (and commits retaining) this process has asked of the database: each one that carries
// writes costs the server a flush to disk.
qint64 commitsNoBanco();
// Statements this process has had the server prepare (not those a connection kept prepared), and
// executions it has asked of it: each one a round trip.
qint64 preparosNoBanco();
qint64 execucoesNoBanco();
// Calls of this layer that reach the database (a fetch the client answers from the rows it
// already holds counts too, but costs no round trip), rows fetched, and transactions started.
qint64 chamadasAoBanco();
qint64 buscasNoBanco();
qint64 transacoesNoBanco();

namespace detalhe {
extern std::atomic<qint64> tempoNoBanco;
extern std::atomic<qint64> commitsNoBanco;
extern std::atomic<qint64> preparosNoBanco;
extern std::atomic<qint64> execucoesNoBanco;
extern std::atomic<qint64> chamadasAoBanco;
extern std::atomic<qint64> buscasNoBanco;
extern std::atomic<qint64> transacoesNoBanco;
extern thread_local int medidasAbertas;

// Adds its lifetime to the total; one inside another (a statement starting its transaction)
// counts once.
class MedidaBanco {
public:
    MedidaBanco() : m_inicio(std::chrono::steady_clock::now()) { ++medidasAbertas; }
    ~MedidaBanco() {
        if (--medidasAbertas > 0) return;
        tempoNoBanco.fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - m_inicio)
                .count(),
            std::memory_order_relaxed);
    }
    MedidaBanco(const MedidaBanco&) = delete;
    MedidaBanco& operator=(const MedidaBanco&) = delete;

private:
    std::chrono::steady_clock::time_point m_inicio;
};
} // namespace detalhe

} // namespace fb
