// The stock balance of one product: the purchasing module's routine against one hand-written
// statement on the bare Firebird layer, over 100,000 rows in every table the balance reads
// (1,000 products, 5 warehouses: 20 rows of the product per warehouse and table).
#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kLinhas = 100000;
constexpr int kProduto = 1;
constexpr int kEstoque = 1;
const QDate kData(2026, 6, 30);

// One loop per header table and its items: I is the row, P the product (1..1000), W the warehouse
// (1..5, the next one every 1,000 rows), D a day within about three years.
QString carga(const QString& corpo, int linhas = kLinhas) {
    return QStringLiteral(
               "EXECUTE BLOCK AS\n"
               "DECLARE I INTEGER = 1; DECLARE P INTEGER = 1; DECLARE W INTEGER = 1; DECLARE D DATE;\n"
               "BEGIN\n"
               "  WHILE (I <= %1) DO BEGIN\n"
               "    D = CAST('2024-01-01' AS DATE) + MOD(I, 997);\n"
               "    %2\n"
               "    I = I + 1; P = P + 1;\n"
               "    IF (P > 1000) THEN BEGIN P = 1; W = W + 1; IF (W > 5) THEN W = 1; END\n"
               "  END\n"
               "END")
        .arg(linhas)
        .arg(corpo);
}

// The thousand products, half of them bought in boxes of twelve.
const char* const kProdutos = "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, TX_UNIDADE_COMPRA, "
                              "NR_FATOR_COMPRA, TP_FATOR_COMPRA) "
                              "VALUES (:I, 'PRODUTO ' || :I, IIF(MOD(:I, 2) = 1, 'CX', 'UN'), 12, 'X');";

const char* const kCargas[] = {
    "INSERT INTO DVO_COMPRAS (ID_COMPRA, ID_ESTOQUE, DT_COMPRA, DT_LANCAMENTO, TP_SITUACAO) "
    "VALUES (:I, :W, :D, :D, IIF(MOD(:I, 50) = 0, 'X', 'A'));"
    "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, CD_LOTE) "
    "VALUES (:I, :I, :P, MOD(:I, 7) + 1, IIF(MOD(:I, 3) = 0, 'CX', 'UN'), 'L' || MOD(:I, 4));",
    "INSERT INTO DVO_VENDAS (ID_VENDA, ID_ESTOQUE, DT_VENDA, TP_SITUACAO) "
    "VALUES (:I, :W, :D, IIF(MOD(:I, 40) = 0, 'X', 'A'));"
    "INSERT INTO DVO_VENDAS_PRODUTOS (ID_ITEM, ID_VENDA, ID_PRODUTO, NR_QUANTIDADE, TP_PRODUTO, CD_LOTE) "
    "VALUES (:I, :I, :P, MOD(:I, 3) + 1, IIF(MOD(:I, 9) = 0, 'E', 'P'), 'L' || MOD(:I, 4));"
    "INSERT INTO DVO_VENDAS_COMPONENTES (ID_ITEM_COMPONENTE, ID_ITEM, ID_VENDA, ID_COMPONENTE, "
    "NR_QUANTIDADE, CD_LOTE) "
    "VALUES (:I, :I, :I, MOD(:P + 6, 1000) + 1, 2, 'L' || MOD(:I, 4));",
    "INSERT INTO DVO_TRANSFERENCIAS (ID_TRANSFERENCIA, ID_ESTOQUE_SAIDA, ID_ESTOQUE_ENTRADA, "
    "DT_TRANSFERENCIA, "
    "DT_ENTRADA, TP_SITUACAO) VALUES (:I, :W, MOD(:W, 5) + 1, :D, :D + 2, 'A');"
    "INSERT INTO DVO_TRANSFERENCIAS_PRODUTOS (ID_ITEM, ID_TRANSFERENCIA, ID_PRODUTO, NR_QUANTIDADE, CD_LOTE) "
    "VALUES (:I, :I, :P, MOD(:I, 5) + 1, 'L' || MOD(:I, 4));",
    "INSERT INTO DVO_ENTRADAS (ID_ENTRADA, ID_ESTOQUE, DT_ENTRADA, TP_SITUACAO) VALUES (:I, :W, :D, 'A');"
    "INSERT INTO DVO_ENTRADAS_PRODUTOS (ID_ITEM, ID_ENTRADA, ID_PRODUTO, NR_QUANTIDADE, CD_LOTE) "
    "VALUES (:I, :I, :P, MOD(:I, 4) + 1, 'L' || MOD(:I, 4));",
    "INSERT INTO DVO_SAIDAS (ID_SAIDA, ID_ESTOQUE, DT_SAIDA, TP_SITUACAO) VALUES (:I, :W, :D, 'A');"
    "INSERT INTO DVO_SAIDAS_PRODUTOS (ID_ITEM, ID_SAIDA, ID_PRODUTO, NR_QUANTIDADE, CD_LOTE) "
    "VALUES (:I, :I, :P, MOD(:I, 2) + 1, 'L' || MOD(:I, 4));",
    "INSERT INTO DVO_DEVOLUCOES (ID_DEVOLUCAO, ID_ESTOQUE, DT_DEVOLUCAO, TP_SITUACAO) VALUES (:I, :W, :D, "
    "'A');"
    "INSERT INTO DVO_DEVOLUCOES_PRODUTOS (ID_ITEM, ID_DEVOLUCAO, ID_PRODUTO, NR_QUANTIDADE, CD_LOTE) "
    "VALUES (:I, :I, :P, 1, 'L' || MOD(:I, 4));",
    // Counts processed only in the first hundred days: the base, with most movements after it.
    "INSERT INTO DVO_INVENTARIO (ID_INVENTARIO, ID_ESTOQUE, DT_INVENTARIO, TP_SITUACAO) "
    "VALUES (:I, :W, :D, IIF(:D < CAST('2024-04-10' AS DATE), 'P', 'A'));"
    "INSERT INTO DVO_INVENTARIO_PRODUTOS (ID_ITEM, ID_INVENTARIO, ID_PRODUTO, NR_CONTAGEM, CD_LOTE) "
    "VALUES (:I, :I, :P, 50, 'L' || MOD(:I, 4));",
    "INSERT INTO ZRV_ORDENS (ID_ORDEM, ID_PRODUTO, ID_ESTOQUE_ENTRADA, ID_ESTOQUE_SAIDA, DT_ENCERRAMENTO, "
    "TP_SITUACAO, "
    "NR_FABRICADA, CD_LOTE) VALUES (:I, :P, :W, MOD(:W, 5) + 1, IIF(MOD(:I, 3) = 2, NULL, :D), "
    "IIF(MOD(:I, 3) = 0, 'E', IIF(MOD(:I, 3) = 1, 'P', 'A')), 10, 'L' || MOD(:I, 4));"
    "INSERT INTO ZRV_ORDENS_COMPOSICAO (ID_ITEM, ID_ORDEM, ID_COMPONENTE, NR_TOTAL) "
    "VALUES (:I, :I, MOD(:P + 12, 1000) + 1, 3);"
    "INSERT INTO ZRV_ORDENS_PARCIAIS (ID_ITEM, ID_ORDEM, DT_FABRICACAO, NR_QUANTIDADE) VALUES (:I, :I, :D, "
    "2);",
};

// The same balance as the routine, written by hand as one statement the way one tunes it for
// Firebird: the base date once, in the FROM; each movement read from the product's rows by the
// product index, its document checked by key, the rows' own dates kept off their date indexes.
const char* const kSqlSaldo = R"(SELECT
 COALESCE((SELECT SUM(IP.NR_CONTAGEM) FROM DVO_INVENTARIO_PRODUTOS IP WHERE IP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_INVENTARIO I WHERE I.ID_INVENTARIO = IP.ID_INVENTARIO AND I.ID_ESTOQUE = :E
   AND I.TP_SITUACAO = 'P' AND I.DT_INVENTARIO = B.DT_BASE)), 0)
 + COALESCE((SELECT SUM(IIF(PR.NR_FATOR_COMPRA <> 0 AND TRIM(CP.TX_UNIDADE) = TRIM(PR.TX_UNIDADE_COMPRA),
     TRUNC(IIF(PR.TP_FATOR_COMPRA = 'X', CP.NR_QUANTIDADE * PR.NR_FATOR_COMPRA, CP.NR_QUANTIDADE / PR.NR_FATOR_COMPRA), 2),
     CP.NR_QUANTIDADE))
   FROM DVO_COMPRAS_PRODUTOS CP JOIN DVO_PRODUTOS PR ON PR.ID_PRODUTO = CP.ID_PRODUTO WHERE CP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_COMPRAS C WHERE C.ID_COMPRA = CP.ID_COMPRA AND C.ID_ESTOQUE = :E
   AND C.TP_SITUACAO <> 'X' AND C.DT_LANCAMENTO >= B.DT_BASE AND C.DT_LANCAMENTO < :L)), 0)
 + COALESCE((SELECT SUM(IIF(VP.TP_PRODUTO = 'E', VP.NR_QUANTIDADE, -VP.NR_QUANTIDADE))
   FROM DVO_VENDAS_PRODUTOS VP WHERE VP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_VENDAS V WHERE V.ID_VENDA = VP.ID_VENDA AND V.ID_ESTOQUE = :E
   AND V.TP_SITUACAO <> 'X' AND V.DT_VENDA >= B.DT_BASE AND V.DT_VENDA < :L)), 0)
 + COALESCE((SELECT SUM(VC.NR_QUANTIDADE * VP.NR_QUANTIDADE * IIF(VP.TP_PRODUTO = 'E', 1, -1))
   FROM DVO_VENDAS_COMPONENTES VC JOIN DVO_VENDAS_PRODUTOS VP ON VP.ID_ITEM = VC.ID_ITEM WHERE VC.ID_COMPONENTE = :P
   AND EXISTS (SELECT 1 FROM DVO_VENDAS V WHERE V.ID_VENDA = VP.ID_VENDA AND V.ID_ESTOQUE = :E
   AND V.TP_SITUACAO <> 'X' AND V.DT_VENDA >= B.DT_BASE AND V.DT_VENDA < :L)), 0)
 + COALESCE((SELECT SUM(TP.NR_QUANTIDADE) FROM DVO_TRANSFERENCIAS_PRODUTOS TP WHERE TP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_TRANSFERENCIAS T WHERE T.ID_TRANSFERENCIA = TP.ID_TRANSFERENCIA
   AND T.ID_ESTOQUE_ENTRADA = :E AND T.TP_SITUACAO <> 'X' AND T.DT_ENTRADA >= B.DT_BASE AND T.DT_ENTRADA < :L)), 0)
 - COALESCE((SELECT SUM(TP.NR_QUANTIDADE) FROM DVO_TRANSFERENCIAS_PRODUTOS TP WHERE TP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_TRANSFERENCIAS T WHERE T.ID_TRANSFERENCIA = TP.ID_TRANSFERENCIA
   AND T.ID_ESTOQUE_SAIDA = :E AND T.TP_SITUACAO <> 'X' AND T.DT_TRANSFERENCIA >= B.DT_BASE
   AND T.DT_TRANSFERENCIA < :L)), 0)
 + COALESCE((SELECT SUM(EP.NR_QUANTIDADE) FROM DVO_ENTRADAS_PRODUTOS EP WHERE EP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_ENTRADAS E WHERE E.ID_ENTRADA = EP.ID_ENTRADA AND E.ID_ESTOQUE = :E
   AND E.TP_SITUACAO <> 'X' AND E.DT_ENTRADA >= B.DT_BASE AND E.DT_ENTRADA < :L)), 0)
 - COALESCE((SELECT SUM(SP.NR_QUANTIDADE) FROM DVO_SAIDAS_PRODUTOS SP WHERE SP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_SAIDAS S WHERE S.ID_SAIDA = SP.ID_SAIDA AND S.ID_ESTOQUE = :E
   AND S.TP_SITUACAO <> 'X' AND S.DT_SAIDA >= B.DT_BASE AND S.DT_SAIDA < :L)), 0)
 + COALESCE((SELECT SUM(DP.NR_QUANTIDADE) FROM DVO_DEVOLUCOES_PRODUTOS DP WHERE DP.ID_PRODUTO = :P
   AND EXISTS (SELECT 1 FROM DVO_DEVOLUCOES D WHERE D.ID_DEVOLUCAO = DP.ID_DEVOLUCAO AND D.ID_ESTOQUE = :E
   AND D.TP_SITUACAO <> 'X' AND D.DT_DEVOLUCAO >= B.DT_BASE AND D.DT_DEVOLUCAO < :L)), 0)
 - COALESCE((SELECT SUM(OC.NR_TOTAL) FROM ZRV_ORDENS_COMPOSICAO OC WHERE OC.ID_COMPONENTE = :P
   AND EXISTS (SELECT 1 FROM ZRV_ORDENS O WHERE O.ID_ORDEM = OC.ID_ORDEM
   AND COALESCE(O.ID_ESTOQUE_SAIDA, O.ID_ESTOQUE_ENTRADA) = :E AND O.TP_SITUACAO IN ('E', 'P')
   AND O.DT_ENCERRAMENTO >= B.DT_BASE AND O.DT_ENCERRAMENTO < :L)), 0)
 + COALESCE((SELECT SUM(O.NR_FABRICADA) FROM ZRV_ORDENS O
   WHERE O.ID_PRODUTO = :P AND O.ID_ESTOQUE_ENTRADA = :E AND O.TP_SITUACAO = 'E'
   AND O.DT_ENCERRAMENTO + 0 >= B.DT_BASE AND O.DT_ENCERRAMENTO + 0 < :L), 0)
 + COALESCE((SELECT SUM(OP.NR_QUANTIDADE) FROM ZRV_ORDENS O JOIN ZRV_ORDENS_PARCIAIS OP ON OP.ID_ORDEM = O.ID_ORDEM
   WHERE O.ID_PRODUTO = :P AND O.ID_ESTOQUE_ENTRADA = :E
   AND OP.DT_FABRICACAO + 0 >= B.DT_BASE AND OP.DT_FABRICACAO + 0 < :L), 0)
FROM (SELECT COALESCE(MAX(DT_INVENTARIO), CAST('1899-12-30' AS DATE)) AS DT_BASE FROM DVO_INVENTARIO
  WHERE ID_ESTOQUE = :E AND TP_SITUACAO = 'P' AND DT_INVENTARIO < :L) B)";

struct Ambiente {
    QTemporaryDir pasta;
    std::unique_ptr<TdtmSistema> sistema;
    std::unique_ptr<TdtmDrevo> drevo;
    std::unique_ptr<fb::Statement> saldoSql;

    Ambiente() {
        const QString banco = pasta.filePath("bench.fdb");
        if (!QFile::copy(QStringLiteral(QUINDAR_TEST_TEMPLATE), banco)) {
            std::fprintf(stderr, "sem o banco modelo %s: construa o alvo test_template\n",
                         QUINDAR_TEST_TEMPLATE);
            std::exit(1);
        }
        QFile ini(pasta.filePath("sistema.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Dados]\nDir=%1\n[Sistema]\nAjustarDataHora=0\n").arg(banco).toUtf8());
        ini.close();
        TdtmSistemaOptions opcoes;
        opcoes.diretorioSistema = pasta.path();
        sistema = std::make_unique<TdtmSistema>(opcoes);
        drevo = std::make_unique<TdtmDrevo>();

        fb::Connection& c = sistema->IBODatabase.connection();
        const auto executar = [&c](const QString& sql) {
            fb::Transaction tr(c);
            c.executeImmediate(sql, &tr);
            tr.commit();
        };
        executar(carga(QString::fromUtf8(kProdutos), 1000));
        for (const char* corpo : kCargas)
            executar(carga(QString::fromUtf8(corpo)));
        // Fresh index statistics after the load, as a database that grew to this size has.
        QStringList indices;
        {
            fb::Statement s(c);
            s.prepare(
                "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME STARTING WITH 'DVO_' "
                "OR RDB$RELATION_NAME STARTING WITH 'ZRV_'");
            s.execute();
            while (s.fetch())
                indices << s.value(0).toString();
        }
        for (const QString& i : indices)
            executar(QStringLiteral("SET STATISTICS INDEX ") + i);
        drevo->tblProdutos.open(); // the product window's list, which the routine moves

        saldoSql = std::make_unique<fb::Statement>(c);
        saldoSql->prepare(QString::fromUtf8(kSqlSaldo));

        const double rotina = saldoRotina(), sql = saldoDireto();
        std::fprintf(stderr, "saldo do produto %d no estoque %d: rotina %.4f, SQL %.4f\n", kProduto, kEstoque,
                     rotina, sql);
        if (std::fabs(rotina - sql) > 1e-6) {
            std::fprintf(stderr, "os dois saldos diferem\n");
            std::exit(1);
        }
    }

    double saldoRotina() {
        return drevo->CalcularSaldoEstoque(kProduto, kEstoque, QString(), kData.startOfDay());
    }
    double saldoDireto() {
        saldoSql->setParam(QStringLiteral("P"), kProduto);
        saldoSql->setParam(QStringLiteral("E"), kEstoque);
        saldoSql->setParam(QStringLiteral("L"), kData.addDays(1).startOfDay());
        saldoSql->execute();
        saldoSql->fetch();
        const double saldo = saldoSql->value(0).toDouble();
        saldoSql->closeCursor();
        return saldo;
    }
};

Ambiente& ambiente() {
    static Ambiente instancia;
    return instancia;
}

void BM_SaldoEstoque(benchmark::State& state) {
    Ambiente& a = ambiente();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.saldoRotina());
}

void BM_SaldoEstoqueSql(benchmark::State& state) {
    Ambiente& a = ambiente();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.saldoDireto());
}

} // namespace

BENCHMARK(BM_SaldoEstoque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaldoEstoqueSql)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ambiente();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
