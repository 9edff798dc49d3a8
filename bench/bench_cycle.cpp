// The purchasing cycle on a Firebird server of its own (see qdestacao, the workstation of the
// tests): cycles per second with one workstation and with four at once, and the database work of
// one cycle (the time its process spends in the Firebird layer) against the same rows written
// through the bare Firebird layer in one transaction.
#include "BenchDatabase.h"
#include "platform/firebird/TempoBanco.h"
#include "support/EstacaoServidor.h"
#include "support/ServidorFirebird.h"

#include <BuildInfo.h>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <memory>
#include <vector>

namespace {

using testing_support::ServidorFirebird;

constexpr int kCiclos = 3;

// The rows a cycle writes, by table and key, in the order they may be inserted.
struct Tabela {
    const char* nome;
    const char* chave;
};
constexpr Tabela kTabelas[] = {
    {"DVO_REQUISICOES", "ID_REQUISICAO"},   {"DVO_REQUISICOES_PRODUTOS", "ID_ITEM"},
    {"DVO_COTACOES", "ID_COTACAO"},         {"DVO_COTACOES_PRODUTOS", "ID_ITEM"},
    {"DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA"}, {"DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM"},
    {"DVO_COMPRAS", "ID_COMPRA"},           {"DVO_COMPRAS_PRODUTOS", "ID_ITEM"},
    {"KLV_PAGAMENTOS", "ID_PAGAMENTO"},
};

void semear(fb::Connection& c) {
    QFile f(QStringLiteral(QUINDAR_FIXTURES "/compras/dia.sql"));
    f.open(QIODevice::ReadOnly);
    fb::ScriptRunner(c).run(QString::fromUtf8(f.readAll()));
    c.autoCommit();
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
        if (!servidor.iniciar(QStringLiteral("ciclo.fdb"), QStringLiteral(QUINDAR_TEST_TEMPLATE), erro))
            return;
        QFile::copy(servidor.pasta() + QStringLiteral("/ciclo.fdb"),
                    servidor.pasta() + QStringLiteral("/bare.fdb"));
        for (const char* banco : {"ciclo.fdb", "bare.fdb"}) {
            fb::Connection c;
            c.open(servidor.parametros(QLatin1String(banco)));
            semear(c);
        }
        pronto = true;
    }
};

Servidor& servidor() {
    static Servidor s;
    return s;
}

struct Rodada {
    double segundos = 0;
    std::vector<qint64> banco;   // nanoseconds in the database, per cycle
    std::vector<qint64> total;   // nanoseconds in all, per cycle
    std::vector<qint64> commits; // per cycle
    std::vector<qint64> preparos, execucoes;
};

// `estacoes` workstations, each through kCiclos cycles, started at the same moment; the time
// from the start to the last one's end.
Rodada rodar(int estacoes) {
    ServidorFirebird& s = servidor().servidor;
    std::vector<std::unique_ptr<QTemporaryDir>> pastas;
    std::vector<std::unique_ptr<QProcess>> processos;
    for (int i = 0; i < estacoes; ++i) {
        auto pasta = std::make_unique<QTemporaryDir>();
        QProcessEnvironment ambiente;
        QString erro;
        testing_support::prepararEstacao(s, QStringLiteral("ciclo.fdb"), pasta->path(), false, ambiente,
                                         erro);
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(ambiente);
        p->start(QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdestacao"),
                 {pasta->path(), QString::number(i), QString::number(kCiclos), QStringLiteral("-")});
        pastas.push_back(std::move(pasta));
        processos.push_back(std::move(p));
    }
    std::vector<QByteArray> saidas(processos.size());
    for (size_t i = 0; i < processos.size(); ++i)
        while (!saidas[i].contains("PRONTO\n") && processos[i]->waitForReadyRead(60000))
            saidas[i] += processos[i]->readAllStandardOutput();
    QElapsedTimer relogio;
    relogio.start();
    for (auto& p : processos) {
        p->write("VAI\n");
        p->waitForBytesWritten(10000);
    }
    Rodada r;
    for (size_t i = 0; i < processos.size(); ++i) {
        processos[i]->waitForFinished(600000);
        saidas[i] += processos[i]->readAllStandardOutput();
    }
    r.segundos = relogio.nsecsElapsed() / 1e9;
    for (size_t i = 0; i < processos.size(); ++i) {
        if (processos[i]->exitCode() != 0)
            std::fprintf(stderr, "workstation %zu: %s\n", i,
                         processos[i]->readAllStandardError().constData());
        for (const QByteArray& l : saidas[i].split('\n'))
            if (l.startsWith("CICLO ")) {
                const QList<QByteArray> campos = l.split(' ');
                r.banco.push_back(campos.value(2).toLongLong());
                r.total.push_back(campos.value(3).toLongLong());
                r.commits.push_back(campos.value(4).toLongLong());
                r.preparos.push_back(campos.value(5).toLongLong());
                r.execucoes.push_back(campos.value(6).toLongLong());
            }
    }
    return r;
}

void BM_CiclosPorSegundo(benchmark::State& state) {
    if (!servidor().pronto) {
        static const std::string erro = servidor().erro.toStdString();
        state.SkipWithError(erro.c_str());
        return;
    }
    const int estacoes = static_cast<int>(state.range(0));
    double segundos = 0, banco = 0, total = 0, commits = 0;
    size_t ciclos = 0;
    for (auto _ : state) {
        const Rodada r = rodar(estacoes);
        state.SetIterationTime(r.segundos);
        segundos += r.segundos;
        ciclos += r.banco.size();
        for (size_t i = 0; i < r.banco.size(); ++i) {
            banco += r.banco[i] / 1e9;
            total += r.total[i] / 1e9;
            commits += static_cast<double>(r.commits[i]);
        }
    }
    state.counters["ciclos"] = static_cast<double>(ciclos);
    // What one cycle takes at its workstation, and the share of it spent in the database.
    state.counters["s_por_ciclo"] = ciclos ? total / ciclos : 0;
    state.counters["banco_s_por_ciclo"] = ciclos ? banco / ciclos : 0;
    state.counters["commits_por_ciclo"] = ciclos ? commits / ciclos : 0;
    state.counters["ciclos_por_s"] = segundos > 0 ? ciclos / segundos : 0;
}
BENCHMARK(BM_CiclosPorSegundo)->Arg(1)->Arg(4)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// The rows of the last cycle of one workstation alone: what it inserted (by key, the ones after
// what was there before) and the products, quotation items, quotations, orders and requisition
// it changed.
struct Linhas {
    QString tabela, chave;
    QStringList colunas;
    std::vector<std::vector<QVariant>> valores;
};

qint64 maiorChave(fb::Connection& c, const Tabela& t) {
    return fb::selectValue(c, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                  .arg(QLatin1String(t.chave), QLatin1String(t.nome)))
        .toLongLong();
}

std::vector<Linhas> linhasDoCiclo(fb::Connection& c, const std::vector<qint64>& antes) {
    std::vector<Linhas> r;
    for (size_t i = 0; i < std::size(kTabelas); ++i) {
        const Tabela& t = kTabelas[i];
        fb::Statement s(c);
        s.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 > %3 ORDER BY %2")
                      .arg(QLatin1String(t.nome), QLatin1String(t.chave))
                      .arg(antes[i]));
        s.execute();
        Linhas l{QLatin1String(t.nome), QLatin1String(t.chave), {}, {}};
        for (const fb::ColumnInfo& col : s.columns())
            l.colunas << col.name;
        while (s.fetch())
            l.valores.push_back(s.row());
        r.push_back(std::move(l));
    }
    return r;
}

// The same rows through the bare layer: inserted, and the changed ones updated by key again. In
// one transaction; or one at a time as the windows must write them, each row drawing its id from
// the counter row and posted, each in a transaction committed at once, and each change committed
// on its own. Neither reads: what is left between the cycle and the second is what the windows
// read to show.
void escrever(fb::Connection& c, const std::vector<Linhas>& linhas, const QStringList& alteracoes,
              bool linhaALinha = false) {
    fb::Transaction umaSo(c);
    fb::Transaction* tr = linhaALinha ? nullptr : &umaSo;
    fb::Statement sorteio(c);
    if (linhaALinha)
        sorteio.prepare(QStringLiteral("UPDATE SIS_CODIGOS SET ID_CODIGO = ID_CODIGO + 1 WHERE TX_TABELA = "
                                       "'BANCADA' RETURNING ID_CODIGO"));
    for (const Linhas& l : linhas) {
        if (l.valores.empty()) continue;
        QStringList marcas;
        for (int i = 0; i < l.colunas.size(); ++i)
            marcas << QStringLiteral(":P%1").arg(i);
        fb::Statement s(c, tr);
        s.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(l.tabela, l.colunas.join(','), marcas.join(',')));
        for (const std::vector<QVariant>& v : l.valores) {
            if (linhaALinha) {
                fb::Transaction sua(c);
                sorteio.setTransaction(&sua);
                sorteio.execute();
                sorteio.fetch();
                sorteio.closeCursor();
                sua.commit();
            }
            for (size_t i = 0; i < v.size(); ++i)
                s.setParam(static_cast<int>(i), v[i]);
            s.execute();
            if (linhaALinha) c.autoCommit();
        }
    }
    for (const QString& sql : alteracoes) {
        fb::execute(c, sql, {}, tr);
        if (linhaALinha) c.autoCommit();
    }
    if (!linhaALinha) umaSo.commit();
}

void apagar(fb::Connection& c, const std::vector<Linhas>& linhas) {
    fb::Transaction tr(c);
    for (auto l = linhas.rbegin(); l != linhas.rend(); ++l)
        for (const std::vector<QVariant>& v : l->valores)
            fb::execute(c, QStringLiteral("DELETE FROM %1 WHERE %2 = :K").arg(l->tabela, l->chave),
                        {{QStringLiteral("K"), v[static_cast<size_t>(l->colunas.indexOf(l->chave))]}}, &tr);
    tr.commit();
}

void BM_BancoDoCicloContraCamadaNua(benchmark::State& state) {
    if (!servidor().pronto) {
        static const std::string erro = servidor().erro.toStdString();
        state.SkipWithError(erro.c_str());
        return;
    }
    ServidorFirebird& s = servidor().servidor;
    fb::Connection ciclo;
    ciclo.open(s.parametros(QStringLiteral("ciclo.fdb")));
    std::vector<qint64> antes;
    for (const Tabela& t : kTabelas)
        antes.push_back(maiorChave(ciclo, t));
    ciclo.close();
    const Rodada r = rodar(1);
    // Every cycle writes as many rows: the mean of those after the first (which opens what the
    // others find open) is steadier on a busy machine than the last one alone.
    double bancoCiclo = 0, commitsCiclo = 0, preparosCiclo = 0, execucoesCiclo = 0;
    for (size_t i = 1; i < r.banco.size(); ++i) {
        const double n = static_cast<double>(r.banco.size() - 1);
        bancoCiclo += r.banco[i] / 1e9 / n;
        commitsCiclo += static_cast<double>(r.commits[i]) / n;
        preparosCiclo += static_cast<double>(r.preparos[i]) / n;
        execucoesCiclo += static_cast<double>(r.execucoes[i]) / n;
    }
    // Only the last cycle's rows: the keys after what the earlier cycles left.
    ciclo.open(s.parametros(QStringLiteral("ciclo.fdb")));
    std::vector<Linhas> todas = linhasDoCiclo(ciclo, antes);
    std::vector<Linhas> linhas;
    for (const Linhas& l : todas) {
        Linhas ultima{l.tabela, l.chave, l.colunas, {}};
        const size_t n = l.valores.size() / kCiclos;
        ultima.valores.assign(l.valores.end() - static_cast<std::ptrdiff_t>(n), l.valores.end());
        linhas.push_back(std::move(ultima));
    }
    const QStringList alteracoes{
        QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = VL_CUSTO + 0, DT_COMPRA = CURRENT_TIMESTAMP WHERE "
                       "ID_PRODUTO IN "
                       "(1, 2, 3, 4)"),
        QStringLiteral(
            "UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'N' WHERE ID_COTACAO IN (SELECT ID_COTACAO "
            "FROM DVO_COTACOES WHERE ID_REQUISICAO = 1)"),
        QStringLiteral("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = TP_SITUACAO WHERE ID_ORDEMCOMPRA <= 3"),
        QStringLiteral("UPDATE DVO_REQUISICOES SET TP_SITUACAO = TP_SITUACAO WHERE ID_REQUISICAO = 1"),
    };
    fb::Connection nua;
    nua.open(s.parametros(QStringLiteral("bare.fdb")));
    double bare = 0;
    int vezes = 0;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        escrever(nua, linhas, alteracoes);
        const double t = relogio.nsecsElapsed() / 1e9;
        state.SetIterationTime(t);
        bare += t;
        ++vezes;
        state.PauseTiming();
        apagar(nua, linhas);
        state.ResumeTiming();
    }
    size_t total = 0;
    for (const Linhas& l : linhas)
        total += l.valores.size();
    const double media = vezes ? bare / vezes : 0;
    state.counters["linhas"] = static_cast<double>(total + 4);
    state.counters["banco_ciclo_ms"] = bancoCiclo * 1e3;
    state.counters["camada_nua_ms"] = media * 1e3;
    // The bare layer's one commit against the cycle's.
    state.counters["commits_ciclo"] = commitsCiclo;
    // Round trips of the cycle besides its commits, steadier than its time on a busy disk.
    state.counters["preparos_ciclo"] = preparosCiclo;
    state.counters["execucoes_ciclo"] = execucoesCiclo;
    state.counters["razao"] = media > 0 ? bancoCiclo / media : 0;

    // Against the rows written one by one, each committed as the windows must commit it.
    fb::execute(nua, "INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('BANCADA', 0)");
    nua.autoCommit();
    constexpr int kVezes = 5;
    double linhaALinha = 0, commitsLinhaALinha = 0;
    for (int i = 0; i < kVezes; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        const qint64 commits = fb::commitsNoBanco();
        escrever(nua, linhas, alteracoes, true);
        linhaALinha += relogio.nsecsElapsed() / 1e9 / kVezes;
        commitsLinhaALinha = static_cast<double>(fb::commitsNoBanco() - commits);
        apagar(nua, linhas);
    }
    fb::execute(nua, "DELETE FROM SIS_CODIGOS WHERE TX_TABELA = 'BANCADA'");
    nua.autoCommit();
    state.counters["linha_a_linha_ms"] = linhaALinha * 1e3;
    state.counters["commits_linha_a_linha"] = commitsLinhaALinha;
    state.counters["razao_linha_a_linha"] = linhaALinha > 0 ? bancoCiclo / linhaALinha : 0;
}
BENCHMARK(BM_BancoDoCicloContraCamadaNua)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv, [] { servidor(); });
}
