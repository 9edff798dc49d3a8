// A busy day on one Firebird server: 1, 4 and 16 workstations (qdestacao, the workstation of the
// tests, one process each) walk the purchasing cycle together, pausing 1 to 2 s before each
// action as a buyer does, so that the server's load and not this machine's cores decides. Each
// workstation imports a note of its own at the end of each cycle, when it gets there, as notes
// arrive in an office (not all at one moment). Each count of workstations gets a database of its
// own, made and started once before it is timed.
// Reported: each action's median and 95th percentile (a window opened, Confirmar, a quotation
// copied into an order, "Faturar Ordem", a note imported) and how many times it was timed, and at
// more than one workstation its 95th percentile against the median and the 95th percentile at
// one (the goal: at most 1.5, "_p95_x1" and "_p95_xp95"); the server's page reads and writes per
// cycle and the CPU it spent per cycle, its page cache, ForcedWrites, the connections the day held
// and the Confirmar told a record was in use. A table per count of workstations gives what each
// action asked on average: calls to the server, statements prepared and executed, rows fetched,
// transactions and commits, milliseconds in the database, of the workstation's CPU and waiting
// for a core of this machine (which an office's own computers would not wait for); with
// QD_MONITORAR set, also the server's counts of each action (pages fetched from its cache, read,
// written and marked; records read and written; lock waits and update conflicts).
// QD_BENCH_CICLOS (4) sets the cycles each workstation walks, QD_PAUSA ("1000-2000") the pause.
// One workstation alone walks four times as many, as many cycles as four walk together: the goal
// is measured against its 95th percentile, which would otherwise rest on a handful of samples (with
// a note a cycle, its slowest import of four). The day starts on a catalogue of a thousand
// products (catalogo) and months of closed documents (historico).
#include "BenchDatabase.h"
#include "support/EstacaoServidor.h"
#include "support/NFeGerada.h"
#include "support/ServidorFirebird.h"

#include <BuildInfo.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using testing_support::ServidorFirebird;

const char* const kAcoes[] = {"janela", "confirmar", "copiar", "faturar", "importar"};

int ciclos(int estacoes) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QD_BENCH_CICLOS", &ok);
    return (ok && n > 0 ? n : 4) * (estacoes == 1 ? 4 : 1);
}

QString pausa() {
    return qEnvironmentVariableIsSet("QD_PAUSA") ? qEnvironmentVariable("QD_PAUSA")
                                                 : QStringLiteral("1000-2000");
}

struct Servidor {
    ServidorFirebird servidor;
    QString erro;
    bool pronto = false;
    Servidor() {
        if (!ServidorFirebird::instalado()) {
            erro = QStringLiteral("Firebird server not installed");
            return;
        }
        pronto = servidor.iniciar(QStringLiteral("modelo.fdb"), QStringLiteral(QUINDAR_TEST_TEMPLATE), erro);
    }
};

Servidor& servidor() {
    static Servidor s;
    return s;
}

// The server's counters of one database, read on a connection of the bench's own.
struct Contadores {
    qint64 leituras = 0, gravacoes = 0;
    int buffers = 0, pagina = 0, forcedWrites = 0, conexoes = 0;
};

Contadores contadores(fb::Connection& c) {
    // The monitoring tables are a snapshot of their transaction's start: a new one each time.
    fb::Transaction tr(c);
    fb::Statement s(c, &tr);
    s.prepare(QStringLiteral(
        "SELECT I.MON$PAGE_READS, I.MON$PAGE_WRITES, D.MON$PAGE_BUFFERS, D.MON$PAGE_SIZE, "
        "D.MON$FORCED_WRITES, (SELECT COUNT(*) FROM MON$ATTACHMENTS A WHERE A.MON$SYSTEM_FLAG = 0) "
        "FROM MON$DATABASE D JOIN MON$IO_STATS I ON I.MON$STAT_ID = D.MON$STAT_ID"));
    s.execute();
    Contadores r;
    if (s.fetch()) {
        r.leituras = s.value(0).toLongLong();
        r.gravacoes = s.value(1).toLongLong();
        r.buffers = s.value(2).toInt();
        r.pagina = s.value(3).toInt();
        r.forcedWrites = s.value(4).toInt();
        r.conexoes = s.value(5).toInt() - 1; // the bench's own
    }
    s.closeCursor();
    tr.commit();
    return r;
}

struct Estacao {
    QTemporaryDir pasta;
    QProcess processo;
    QByteArray saida;
    bool leu(const QByteArray& linha) const { return saida.contains(linha); }
};

// Each workstation's notes are notes of their own, one a cycle: every import stores one.
QString notasDe(QTemporaryDir& pasta, int primeira, int quantas) {
    const QString caminho = pasta.filePath(QStringLiteral("notas"));
    QDir().mkpath(caminho);
    for (int c = 0; c < quantas; ++c) {
        QFile f(QStringLiteral("%1/nota%2.xml").arg(caminho).arg(c, 4, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly)) f.write(nfe_gerada::nota(8, primeira + c));
    }
    return caminho;
}

// The CPU time a process has had, in nanoseconds.
qint64 cpuDe(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray t = f.readAll();
    // The fields after the command's name, which is in parentheses and may hold blanks.
    const QList<QByteArray> campos = t.mid(t.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13) return 0;
    const long tique = sysconf(_SC_CLK_TCK);
    return (campos[11].toLongLong() + campos[12].toLongLong()) * (1000000000LL / std::max(tique, 1L));
}

// What the workstations say of each action besides its time (see qdestacao).
const char* const kContas[] = {"chamadas", "preparos", "execucoes", "buscas", "transacoes",
                               "commits",  "banco_ms", "cpu_ms",    "fila_ms"};
const char* const kServidor[] = {"pag_lidas",    "pag_gravadas", "pag_buscadas",  "pag_marcadas",
                                 "reg_seq",      "reg_indice",   "reg_inseridos", "reg_alterados",
                                 "reg_apagados", "esperas",      "conflitos"};
// The figures of an action, added up over its times.
struct Soma {
    int vezes = 0;
    std::vector<double> total;
    void somar(const QList<QByteArray>& campos, int desde, size_t n, const std::vector<bool>& nanos) {
        if (campos.size() < desde + int(n)) return;
        total.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const double v = campos[desde + int(i)].toDouble();
            total[i] += nanos[i] ? v / 1e6 : v;
        }
        ++vezes;
    }
};

struct Dia {
    std::map<std::string, std::vector<double>> tempos; // milliseconds, by action
    int ciclos = 0;
    int bloqueios = 0; // Confirmar told a record was in use by another workstation
    Contadores antes, depois, pico;
    qint64 cpuServidor = 0; // nanoseconds
    std::map<std::string, Soma> contas, servidor;
    QString erro;
};

// Starts `n` workstations on `banco`, lets them go together once every one is ready, and waits
// for their end; `ciclosCada` 0 and no notes is the first start that seeds a new database.
Dia rodar(const QString& banco, int n, int ciclosCada, int primeiraNota, fb::Connection* medida) {
    ServidorFirebird& s = servidor().servidor;
    Dia dia;
    std::vector<std::unique_ptr<Estacao>> estacoes;
    for (int i = 0; i < n; ++i) {
        auto e = std::make_unique<Estacao>();
        QProcessEnvironment ambiente;
        if (!testing_support::prepararEstacao(s, banco, e->pasta.path(), false, ambiente, dia.erro))
            return dia;
        ambiente.insert(QStringLiteral("QD_PAUSA"), pausa());
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString nota = ciclosCada > 0 ? notasDe(e->pasta, primeiraNota + i * ciclosCada, ciclosCada)
                                            : QStringLiteral("-");
        e->processo.setProcessEnvironment(ambiente);
        e->processo.start(QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdestacao"),
                          {e->pasta.path(), QString::number(i), QString::number(ciclosCada), nota});
        estacoes.push_back(std::move(e));
    }
    const QByteArray pronto = "PRONTO\n";
    bool largadas = false;
    const QDeadlineTimer prazo(std::max(600000, 400000 * ciclosCada));
    for (;;) {
        bool todas = true, prontas = !largadas;
        for (auto& e : estacoes) {
            e->processo.waitForReadyRead(20);
            e->saida += e->processo.readAllStandardOutput();
            const bool fim = e->processo.state() == QProcess::NotRunning;
            todas = todas && fim;
            prontas = prontas && (fim || e->leu(pronto));
        }
        if (prontas) {
            if (medida) {
                dia.antes = contadores(*medida);
                dia.cpuServidor = -cpuDe(s.processo());
            }
            largadas = true;
            for (auto& e : estacoes)
                e->processo.write("VAI\n");
        }
        if (medida && largadas) {
            const Contadores agora = contadores(*medida);
            dia.pico.conexoes = std::max(dia.pico.conexoes, agora.conexoes);
        }
        if (todas) break;
        if (prazo.hasExpired()) {
            for (auto& e : estacoes)
                e->processo.kill();
            dia.erro = QStringLiteral("the workstations did not finish");
            break;
        }
        if (medida) QThread::msleep(200);
    }
    if (medida) {
        dia.depois = contadores(*medida);
        dia.cpuServidor += cpuDe(s.processo());
    }
    for (size_t i = 0; i < estacoes.size(); ++i) {
        Estacao& e = *estacoes[i];
        e.processo.waitForFinished(10000);
        e.saida += e.processo.readAllStandardOutput();
        if (e.processo.exitCode() != 0 && dia.erro.isEmpty())
            dia.erro = QStringLiteral("workstation %1: %2")
                           .arg(i)
                           .arg(QString::fromUtf8(e.processo.readAllStandardError().right(600)));
        for (const QByteArray& l : e.saida.split('\n')) {
            const QList<QByteArray> campos = l.split(' ');
            if (campos.value(0) == "ACAO" && campos.size() == 3)
                dia.tempos[campos[1].toStdString()].push_back(campos[2].toLongLong() / 1e6);
            else if (campos.value(0) == "CONTA" && campos.size() >= 2)
                dia.contas[campos[1].toStdString()].somar(
                    campos, 2, std::size(kContas),
                    {false, false, false, false, false, false, true, true, true});
            else if (campos.value(0) == "SERVIDOR" && campos.size() >= 2)
                dia.servidor[campos[1].toStdString()].somar(campos, 2, std::size(kServidor),
                                                            std::vector<bool>(std::size(kServidor), false));
            else if (campos.value(0) == "CICLO")
                ++dia.ciclos;
            else if (l.startsWith("CAIXA Este registro está em uso"))
                ++dia.bloqueios;
        }
    }
    return dia;
}

// The products an office has bought before the day, a thousand of them: every day's windows read
// their lists from the first, at one workstation as at sixteen. Without them the day's own notes
// grow the catalogue from six products to hundreds, the more the more workstations import, and a
// list read at sixteen would be longer than the same list at one.
void catalogo(fb::Connection& c) {
    constexpr int kProdutos = 1000, kAntes = 1000;
    fb::Transaction tr(c);
    c.executeImmediate(
        bench::laco(kProdutos,
                    QStringLiteral("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, "
                                   "TX_UNIDADE_COMPRA, TX_UNIDADE_ESTOQUE, VL_COMPRA, VL_CUSTO, "
                                   "TP_COMPRAS, TP_SITUACAO, ID_CLASSE, ID_GRUPO) VALUES (%1 + :I, "
                                   "'C' || LPAD(:I, 5, '0'), 'ITEM DE CATÁLOGO ' || :I, 'UN', 'UN', 10, "
                                   "10, 'S', 'A', 1, 11);")
                        .arg(kAntes)),
        &tr);
    c.executeImmediate(
        QStringLiteral("UPDATE SIS_CODIGOS SET ID_CODIGO = %1 WHERE TX_TABELA = 'DVO_PRODUTOS'")
            .arg(kAntes + kProdutos + 1),
        &tr);
    tr.commit();
}

// The documents of the months before the day, all of them closed: requisitions quoted by the
// three suppliers, one quotation of each ordered, each order delivered and invoiced, each invoice
// in three instalments. Every window's list then starts the day as long as an office's, at one
// workstation as at sixteen; without them a list read at sixteen, which make four times the
// documents, would be longer than the same list at one. None is open, so no dialog of the day
// offers them.
void historico(fb::Connection& c) {
    constexpr int kDocumentos = 300, kItens = 4, kPrimeiroProduto = 1001;
    // Item J (1 to 4) of the document I; the row K (1 to 3) of a quotation's supplier.
    const QString itens =
        QStringLiteral("FROM (SELECT 1 AS J FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE UNION ALL "
                       "SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM RDB$DATABASE)");
    // Four documents a day, the last of them the day before (the database speaks dialect 1, where
    // a division of integers is not one).
    const QString data =
        QStringLiteral("(CAST('TODAY' AS DATE) - 1 - (%1 - :I - MOD(%1 - :I, 4)) / 4)").arg(kDocumentos);
    const QString produto = QStringLiteral("%1 + MOD(:I * 7 + J * 97, 1000)").arg(kPrimeiroProduto);
    fb::Transaction tr(c);
    c.executeImmediate(
        bench::laco(
            kDocumentos,
            QStringLiteral(
                "INSERT INTO DVO_REQUISICOES (ID_REQUISICAO, CD_REQUISICAO, DT_REQUISICAO, TP_SITUACAO, "
                "ID_ESTOQUE, ID_CENTROCUSTO) VALUES (:I, LPAD(:I, 5, '0'), %1, 'E', 1, 5);\n"
                "INSERT INTO DVO_REQUISICOES_PRODUTOS (ID_ITEM, ID_REQUISICAO, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, NR_COMPRADO) SELECT (:I - 1) * %3 + J, :I, %2, 'UN', 10, 10 %4;\n"
                "INSERT INTO DVO_COTACOES (ID_COTACAO, CD_COTACAO, ID_REQUISICAO, DT_COTACAO, TP_SITUACAO, "
                "ID_ESTOQUE, ID_FORNECEDOR, ID_PRAZOPAGAMENTO, ID_FORMAPAGAMENTO, VL_SUBTOTAL, VL_TOTAL) "
                "SELECT (:I - 1) * 3 + J, LPAD((:I - 1) * 3 + J, 5, '0'), :I, %1, 'E', 1, J, 1, 1, "
                "400 + J, 400 + J %4 WHERE J <= 3;\n"
                "INSERT INTO DVO_COTACOES_PRODUTOS (ID_ITEM, ID_COTACAO, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, TP_APROVADO) SELECT ((:I - 1) * 3 + K - 1) * %3 + J, "
                "(:I - 1) * 3 + K, %2, 'UN', 10, 10 + K / 100.0, 100 + K / 10.0, IIF(K = MOD(:I, 3) + 1, "
                "'S', 'N') "
                "FROM (SELECT A.J AS J, B.J AS K %4 A CROSS JOIN (SELECT 1 AS J FROM RDB$DATABASE UNION ALL "
                "SELECT 2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE) B);\n"
                "INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, ID_REQUISICAO, ID_COTACAO, "
                "DT_ORDEMCOMPRA, TP_SITUACAO, ID_ESTOQUE, ID_CENTROCUSTO, ID_FORNECEDOR, "
                "ID_PRAZOPAGAMENTO, ID_FORMAPAGAMENTO, VL_SUBTOTAL, VL_TOTAL, TP_ORDEMCOMPRA) "
                "VALUES (:I, LPAD(:I, 5, '0'), :I, (:I - 1) * 3 + MOD(:I, 3) + 1, %1, 'T', 1, 5, MOD(:I, 3) "
                "+ 1, 1, 1, 400.04, "
                "400.04, 'N');\n"
                "INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, NR_ENTREGUE) SELECT (:I - 1) * %3 + J, :I, %2, "
                "'UN', 10, 10.01, 100.1, 10 %4;\n"
                "INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_COMPRA, CD_DOCUMENTO, TP_COMPRA, ID_ORDEMCOMPRA, "
                "DT_COMPRA, DT_LANCAMENTO, TP_SITUACAO, ID_FORNECEDOR, ID_ESTOQUE, VL_SUBTOTAL, VL_TOTAL) "
                "VALUES (:I, LPAD(:I, 6, '0'), 'H' || LPAD(:I, 6, '0'), 'N', :I, %1, %1, 'P', MOD(:I, 3) + "
                "1, 1, "
                "400.04, 400.04);\n"
                "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, "
                "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL, ID_ORDEMCOMPRA, ID_ORDEMCOMPRA_ITEM) "
                "SELECT (:I - 1) * %3 + J, :I, %2, 'UN', 10, 10.01, 100.1, :I, (:I - 1) * %3 + J %4;\n"
                "INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, TP_LANCAMENTO, ID_LANCAMENTO, "
                "CD_CREDITO, NR_PARCELA, NR_PARCELAS, DT_LANCAMENTO, DT_EMISSAO, DT_VENCIMENTO, "
                "VL_DOCUMENTO, TP_SITUACAO) SELECT (:I - 1) * 3 + J, 'R', 'SCP', :I, "
                "'H' || LPAD(:I, 6, '0') || '/' || J, J, 3, %1, %1, %1 + 30 * J, "
                "IIF(J = 3, 133.36, 133.34), 'A' %4 WHERE J <= 3;")
                .arg(data, produto)
                .arg(kItens)
                .arg(itens)),
        &tr);
    // The day's ids and numbers go on after the history's.
    const std::pair<const char*, int> contadores[] = {
        {"DVO_REQUISICOES", kDocumentos},    {"DVO_REQUISICOES_PRODUTOS", kDocumentos * kItens},
        {"DVO_COTACOES", kDocumentos * 3},   {"DVO_COTACOES_PRODUTOS", kDocumentos * 3 * kItens},
        {"DVO_ORDENSCOMPRA", kDocumentos},   {"DVO_ORDENSCOMPRA_PRODUTOS", kDocumentos * kItens},
        {"DVO_COMPRAS", kDocumentos},        {"DVO_COMPRAS_PRODUTOS", kDocumentos * kItens},
        {"KLV_PAGAMENTOS", kDocumentos * 3},
    };
    for (const auto& [tabela, ultimo] : contadores)
        c.executeImmediate(QStringLiteral("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES "
                                          "('%1', %2) MATCHING (TX_TABELA)")
                               .arg(QLatin1String(tabela))
                               .arg(ultimo),
                           &tr);
    for (const auto& [serie, ultimo] :
         {std::pair{"DVO_REQUISICOES", kDocumentos}, std::pair{"DVO_COTACOES", kDocumentos * 3},
          std::pair{"DVO_ORDENSCOMPRA", kDocumentos}})
        c.executeImmediate(
            QStringLiteral("INSERT INTO SIS_NUMERACAO (TX_TABELA, TP_AUTOMATICO, CD_NUMERACAO) "
                           "VALUES ('%1', 'S', LPAD(%2, 5, '0'))")
                .arg(QLatin1String(serie))
                .arg(ultimo),
            &tr);
    tr.commit();
}

double percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

std::map<std::string, std::pair<double, double>>& umaEstacao() {
    static std::map<std::string, std::pair<double, double>> m;
    return m;
}

void BM_DiaCheio(benchmark::State& state) {
    if (!servidor().pronto) {
        static const std::string erro = servidor().erro.toStdString();
        state.SkipWithError(erro.c_str());
        return;
    }
    ServidorFirebird& s = servidor().servidor;
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A new database, its first start made before the day.
        const QString banco = QStringLiteral("dia%1.fdb").arg(n);
        QFile::remove(s.pasta() + '/' + banco);
        QFile::copy(QStringLiteral(QUINDAR_TEST_TEMPLATE), s.pasta() + '/' + banco);
        QFile::setPermissions(s.pasta() + '/' + banco, QFile::ReadOwner | QFile::WriteOwner);
        fb::Connection medida;
        medida.open(s.parametros(banco));
        {
            QFile f(QStringLiteral(QUINDAR_FIXTURES "/compras/dia.sql"));
            f.open(QIODevice::ReadOnly);
            fb::ScriptRunner(medida).run(QString::fromUtf8(f.readAll()));
            catalogo(medida);
            historico(medida);
            medida.autoCommit();
        }
        const Dia semeadura = rodar(banco, 1, 0, 0, nullptr);
        if (!semeadura.erro.isEmpty()) {
            static std::string erro;
            erro = semeadura.erro.toStdString();
            state.SkipWithError(erro.c_str());
            return;
        }
        QElapsedTimer relogio;
        relogio.start();
        const Dia dia = rodar(banco, n, ciclos(n), 1000, &medida);
        state.SetIterationTime(relogio.nsecsElapsed() / 1e9);
        if (!dia.erro.isEmpty()) {
            static std::string erro;
            erro = dia.erro.toStdString();
            state.SkipWithError(erro.c_str());
            return;
        }
        std::printf("\n%d workstation(s), %d cycles: what each action asked, on average\n%-10s", n,
                    dia.ciclos, "");
        for (const char* c : kContas)
            std::printf(" %10s", c);
        if (!dia.servidor.empty())
            for (const char* c : kServidor)
                std::printf(" %12s", c);
        std::printf("\n");
        for (const char* a : kAcoes) {
            std::printf("%-10s", a);
            for (const auto* mapa : {&dia.contas, &dia.servidor}) {
                const auto soma = mapa->find(a);
                if (soma == mapa->end()) continue;
                for (double v : soma->second.total)
                    std::printf(mapa == &dia.contas ? " %10.2f" : " %12.2f",
                                v / std::max(1, soma->second.vezes));
            }
            std::printf("\n");
        }
        std::fflush(stdout);
        for (const char* a : kAcoes) {
            const auto t = dia.tempos.find(a);
            const std::vector<double> v = t == dia.tempos.end() ? std::vector<double>{} : t->second;
            const double p50 = percentil(v, 0.5), p95 = percentil(v, 0.95);
            const std::string nome(a);
            state.counters[nome + "_p50_ms"] = p50;
            state.counters[nome + "_p95_ms"] = p95;
            state.counters[nome + "_vezes"] = static_cast<double>(v.size());
            // Against one workstation's median, and its 95th percentile.
            if (n == 1) umaEstacao()[nome] = {p50, p95};
            const auto uma = umaEstacao().find(nome);
            if (n > 1 && uma != umaEstacao().end() && uma->second.first > 0) {
                state.counters[nome + "_p95_x1"] = p95 / uma->second.first;
                state.counters[nome + "_p95_xp95"] = p95 / uma->second.second;
            }
        }
        const double c = std::max(1, dia.ciclos);
        state.counters["ciclos"] = dia.ciclos;
        state.counters["leituras_por_ciclo"] =
            static_cast<double>(dia.depois.leituras - dia.antes.leituras) / c;
        state.counters["gravacoes_por_ciclo"] =
            static_cast<double>(dia.depois.gravacoes - dia.antes.gravacoes) / c;
        state.counters["cpu_servidor_ms_por_ciclo"] = static_cast<double>(dia.cpuServidor) / 1e6 / c;
        state.counters["cache_paginas"] = dia.depois.buffers;
        state.counters["pagina_bytes"] = dia.depois.pagina;
        state.counters["forced_writes"] = dia.depois.forcedWrites;
        state.counters["conexoes"] = dia.pico.conexoes;
        state.counters["registros_em_uso"] = dia.bloqueios;
    }
}
BENCHMARK(BM_DiaCheio)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, [] { servidor(); });
}
