// The price and stock routines of the purchasing data module.

#include "data/udtmDrevo.h"

#include "data/uFuncoes.h"
#include "data/udtmSistema.h"
#include "platform/money/Rounding.h"

#include <array>

using money::Currency;

namespace drevo {

Currency arredondarPreco(Currency preco, const QString& modo) {
    const Currency inteiro(preco.trunc());
    const Currency fracao = preco - inteiro;
    const Currency fracao10 = fracao * 10;
    const qint64 decimo = fracao10.trunc();
    const Currency resto = fracao10 - Currency(decimo);
    const auto decimos = [](qint64 n) { return Currency::fromRaw(n * (Currency::Scale / 10)); };
    Currency valor = preco;
    if (modo == QLatin1String("1")) {
        valor = inteiro + decimos(decimo) + Currency::fromRaw(Currency::Scale / 20);
    } else if (modo == QLatin1String("2")) {
        if (!resto.isZero()) valor = inteiro + decimos(decimo + 1);
    } else if (modo == QLatin1String("3")) {
        valor = fracao < decimos(5) ? inteiro + decimos(5) : inteiro + 1;
    } else if (modo == QLatin1String("4")) {
        if (preco != inteiro) valor = inteiro + 1;
    }
    return ArredondarValor(valor);
}

Currency precoVenda(double custo, double margem, const QString& modo) {
    return arredondarPreco(Currency(custo * margem / 100 + custo), modo);
}

bool margemVenda(double venda, double custo, const QString& modo, Currency* margem) {
    if (custo == 0) return false;
    *margem = arredondarPreco(Currency((venda - custo) / (custo / 100)), modo);
    return true;
}

} // namespace drevo

namespace {

constexpr std::array<char, 6> kTabelas{'A', 'B', 'C', 'D', 'E', 'F'};

QString coluna(const char* prefixo, char tabela) {
    return QLatin1String(prefixo) + QLatin1Char(tabela);
}

// ---- the stock balance, as one statement --------------------------------------------------------
//
// BASE holds the base date: the last processed inventory of the warehouse up to the day, or the
// zero date. The first row of the answer (TP_LINHA 0) is the base count plus every movement but the
// purchases in the product's purchase unit, one sum per movement, each with its sign. Those
// purchases follow (TP_LINHA 1), grouped by their converted quantity, so that each row is
// truncated to cents here exactly as a single row would be: NR_QUANTIDADE converted, NR_LINHAS
// rows of it. They read the base date as a subquery of their own, which the server computes once
// (joined, it would be computed again for every purchase row).
//
// Every movement is read from the product's own rows (their product index) and checks its
// document by the document's key: the warehouse and date indexes of the documents would make
// the server read a whole warehouse's period instead.

struct Movimento {
    const char* quantidade; // the summed expression, signed
    const char* itens;      // the product's rows, and what they join by key
    const char* produto;    // the condition that picks the product's rows
    const char* documento;  // the document with its key link and conditions; empty: the rows hold them
    const char* data;       // the date column
    const char* lote;       // the lot column; empty: the movement has none
};

// Lines of kind 'E' (a CFOP of entry) bring stock in, as do the components sold with them; every
// other sales line takes it out. Production consumes its components from the order's exit
// warehouse (its entry warehouse when it names none).
const Movimento kMovimentos[] = {
    {"CASE WHEN VP.TP_PRODUTO = 'E' THEN VP.NR_QUANTIDADE ELSE -VP.NR_QUANTIDADE END",
     "DVO_VENDAS_PRODUTOS VP", "VP.ID_PRODUTO = :ID_PRODUTO",
     "DVO_VENDAS V WHERE V.ID_VENDA = VP.ID_VENDA AND V.ID_ESTOQUE = :ID_ESTOQUE AND V.TP_SITUACAO <> 'X'",
     "V.DT_VENDA", "VP.CD_LOTE"},
    {"VC.NR_QUANTIDADE * VP.NR_QUANTIDADE * CASE WHEN VP.TP_PRODUTO = 'E' THEN 1 ELSE -1 END",
     "DVO_VENDAS_COMPONENTES VC JOIN DVO_VENDAS_PRODUTOS VP ON VP.ID_ITEM = VC.ID_ITEM",
     "VC.ID_COMPONENTE = :ID_PRODUTO",
     "DVO_VENDAS V WHERE V.ID_VENDA = VP.ID_VENDA AND V.ID_ESTOQUE = :ID_ESTOQUE AND V.TP_SITUACAO <> 'X'",
     "V.DT_VENDA", "VC.CD_LOTE"},
    {"TP.NR_QUANTIDADE", "DVO_TRANSFERENCIAS_PRODUTOS TP", "TP.ID_PRODUTO = :ID_PRODUTO",
     "DVO_TRANSFERENCIAS T WHERE T.ID_TRANSFERENCIA = TP.ID_TRANSFERENCIA AND T.ID_ESTOQUE_ENTRADA = "
     ":ID_ESTOQUE "
     "AND T.TP_SITUACAO <> 'X'",
     "T.DT_ENTRADA", "TP.CD_LOTE"},
    {"-TP.NR_QUANTIDADE", "DVO_TRANSFERENCIAS_PRODUTOS TP", "TP.ID_PRODUTO = :ID_PRODUTO",
     "DVO_TRANSFERENCIAS T WHERE T.ID_TRANSFERENCIA = TP.ID_TRANSFERENCIA AND T.ID_ESTOQUE_SAIDA = "
     ":ID_ESTOQUE "
     "AND T.TP_SITUACAO <> 'X'",
     "T.DT_TRANSFERENCIA", "TP.CD_LOTE"},
    {"EP.NR_QUANTIDADE", "DVO_ENTRADAS_PRODUTOS EP", "EP.ID_PRODUTO = :ID_PRODUTO",
     "DVO_ENTRADAS E WHERE E.ID_ENTRADA = EP.ID_ENTRADA AND E.ID_ESTOQUE = :ID_ESTOQUE AND E.TP_SITUACAO <> "
     "'X'",
     "E.DT_ENTRADA", "EP.CD_LOTE"},
    {"-SP.NR_QUANTIDADE", "DVO_SAIDAS_PRODUTOS SP", "SP.ID_PRODUTO = :ID_PRODUTO",
     "DVO_SAIDAS S WHERE S.ID_SAIDA = SP.ID_SAIDA AND S.ID_ESTOQUE = :ID_ESTOQUE AND S.TP_SITUACAO <> 'X'",
     "S.DT_SAIDA", "SP.CD_LOTE"},
    {"DP.NR_QUANTIDADE", "DVO_DEVOLUCOES_PRODUTOS DP", "DP.ID_PRODUTO = :ID_PRODUTO",
     "DVO_DEVOLUCOES D WHERE D.ID_DEVOLUCAO = DP.ID_DEVOLUCAO AND D.ID_ESTOQUE = :ID_ESTOQUE "
     "AND D.TP_SITUACAO <> 'X'",
     "D.DT_DEVOLUCAO", "DP.CD_LOTE"},
    {"-OC.NR_TOTAL", "ZRV_ORDENS_COMPOSICAO OC", "OC.ID_COMPONENTE = :ID_PRODUTO",
     "ZRV_ORDENS O WHERE O.ID_ORDEM = OC.ID_ORDEM AND COALESCE(O.ID_ESTOQUE_SAIDA, O.ID_ESTOQUE_ENTRADA) = "
     ":ID_ESTOQUE AND O.TP_SITUACAO IN ('E', 'P')",
     "O.DT_ENCERRAMENTO", ""},
    {"O.NR_FABRICADA", "ZRV_ORDENS O",
     "O.ID_PRODUTO = :ID_PRODUTO AND O.ID_ESTOQUE_ENTRADA = :ID_ESTOQUE AND O.TP_SITUACAO = 'E'", "",
     "O.DT_ENCERRAMENTO", "O.CD_LOTE"},
    {"OP.NR_QUANTIDADE", "ZRV_ORDENS O JOIN ZRV_ORDENS_PARCIAIS OP ON OP.ID_ORDEM = O.ID_ORDEM",
     "O.ID_PRODUTO = :ID_PRODUTO AND O.ID_ESTOQUE_ENTRADA = :ID_ESTOQUE", "", "OP.DT_FABRICACAO",
     "O.CD_LOTE"},
};

// The processed counts of the base date, and the purchases: the invoice is not cancelled and it
// entered the warehouse from the base date on.
const Movimento kInventario{
    "IP.NR_CONTAGEM",
    "DVO_INVENTARIO_PRODUTOS IP",
    "IP.ID_PRODUTO = :ID_PRODUTO",
    "DVO_INVENTARIO I WHERE I.ID_INVENTARIO = IP.ID_INVENTARIO AND I.ID_ESTOQUE = :ID_ESTOQUE "
    "AND I.TP_SITUACAO = 'P' AND I.DT_INVENTARIO = B.DT_BASE",
    "",
    "IP.CD_LOTE"};
const Movimento kCompras{"CP.NR_QUANTIDADE",
                         "DVO_COMPRAS_PRODUTOS CP CROSS JOIN PRODUTO P",
                         "CP.ID_PRODUTO = :ID_PRODUTO",
                         "DVO_COMPRAS C WHERE C.ID_COMPRA = CP.ID_COMPRA AND C.ID_ESTOQUE = :ID_ESTOQUE "
                         "AND C.TP_SITUACAO <> 'X'",
                         "C.DT_LANCAMENTO",
                         "CP.CD_LOTE"};
// The row's unit is the product's purchase unit, and the product has a factor.
const char* const kUnidadeCompra =
    "COALESCE(P.NR_FATOR_COMPRA, 0) <> 0 AND COALESCE(TRIM(CP.TX_UNIDADE), '') = P.TX_UNIDADE_COMPRA";

// `selecao` over the movement's rows of the product from the base date `base` on.
QString movimento(const QString& selecao, const Movimento& m, bool porLote, const QString& condicao = {},
                  const QString& base = QStringLiteral("B.DT_BASE")) {
    // A date of the rows themselves is compared as an expression ("+ 0"), so that the server reads
    // the product's rows by the product index and not a whole period by a date index.
    QString periodo;
    if (*m.data)
        periodo = QStringLiteral(" AND %1 >= %2 AND %1 < :DT_LIMITE")
                      .arg(QLatin1String(m.data) + (*m.documento ? QString() : QStringLiteral(" + 0")), base);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(selecao, QLatin1String(m.itens), QLatin1String(m.produto));
    // The lot asked may be longer than the lot columns: it then matches no row, and raises nothing.
    if (porLote && *m.lote)
        sql += QStringLiteral(" AND ") + QLatin1String(m.lote) +
               QStringLiteral(" = CAST(:CD_LOTE AS VARCHAR(60))");
    if (!condicao.isEmpty()) sql += QStringLiteral(" AND ") + condicao;
    if (*m.documento)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + QLatin1String(m.documento) + periodo +
               QLatin1Char(')');
    else
        sql += periodo;
    return sql;
}

QString sqlSaldoEstoque(bool porLote) {
    const auto soma = [porLote](const Movimento& m, const QString& condicao = {}) {
        return QStringLiteral("COALESCE((") +
               movimento(QStringLiteral("SUM(") + QLatin1String(m.quantidade) + QLatin1Char(')'), m, porLote,
                         condicao) +
               QStringLiteral("), 0)");
    };
    const QString unidadeCompra = QLatin1String(kUnidadeCompra);
    QStringList somas{soma(kInventario),
                      soma(kCompras, QStringLiteral("NOT (") + unidadeCompra + QLatin1Char(')'))};
    for (const Movimento& m : kMovimentos)
        somas << soma(m);
    const QString convertidas = movimento(
        QStringLiteral("1, MAX(CASE WHEN P.TP_FATOR_COMPRA = 'X' THEN CP.NR_QUANTIDADE * P.NR_FATOR_COMPRA "
                       "ELSE CP.NR_QUANTIDADE / P.NR_FATOR_COMPRA END), COUNT(*)"),
        kCompras, porLote, unidadeCompra, QStringLiteral("(SELECT DT_BASE FROM BASE)"));
    return QStringLiteral(
               "WITH BASE AS (\n"
               "SELECT COALESCE(MAX(DT_INVENTARIO), CAST('1899-12-30' AS DATE)) AS DT_BASE FROM "
               "DVO_INVENTARIO\n"
               "WHERE ID_ESTOQUE = :ID_ESTOQUE AND TP_SITUACAO = 'P' AND DT_INVENTARIO < :DT_LIMITE),\n"
               "PRODUTO AS (\n"
               "SELECT MAX(NR_FATOR_COMPRA) AS NR_FATOR_COMPRA, MAX(TP_FATOR_COMPRA) AS TP_FATOR_COMPRA,\n"
               "COALESCE(MAX(TRIM(TX_UNIDADE_COMPRA)), '') AS TX_UNIDADE_COMPRA\n"
               "FROM DVO_PRODUTOS WHERE ID_PRODUTO = :ID_PRODUTO)\n"
               "SELECT 0 AS TP_LINHA,\n") +
           somas.join(QStringLiteral("\n+ ")) +
           QStringLiteral(" AS NR_QUANTIDADE, 1 AS NR_LINHAS\nFROM BASE B\nUNION ALL\n") + convertidas +
           QStringLiteral("\nGROUP BY CP.NR_QUANTIDADE\nORDER BY 1");
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString TdtmDrevo::modoArredondamento() {
    // The routines serve windows that never opened the configuration: it is read when needed.
    if (!tblConfiguracao.active()) tblConfiguracao.open();
    return tblConfiguracao.fieldByName(QStringLiteral("TP_ARREDONDAMENTO")).asString();
}

Currency TdtmDrevo::ArredondarPreco(Currency Valor) {
    return drevo::arredondarPreco(Valor, modoArredondamento());
}

bool TdtmDrevo::calculoAutomatico() const {
    return tblProdutos.isEditing() &&
           tblProdutos.fieldByName(QStringLiteral("TP_CALCULO")).asString() == QLatin1String("S");
}

std::array<Currency, 6> TdtmDrevo::PrecosVenda(double custo, const std::array<double, 6>& margens) {
    const QString modo = modoArredondamento();
    std::array<Currency, 6> precos;
    for (size_t i = 0; i < kTabelas.size(); ++i)
        precos[i] = drevo::precoVenda(custo, margens[i], modo);
    return precos;
}

void TdtmDrevo::CalcularPrecosVenda() {
    if (!calculoAutomatico()) return;
    std::array<double, 6> margens;
    for (size_t i = 0; i < kTabelas.size(); ++i)
        margens[i] = tblProdutos.fieldByName(coluna("PR_MARGEM_", kTabelas[i])).asFloat();
    const std::array<Currency, 6> precos =
        PrecosVenda(tblProdutos.fieldByName(QStringLiteral("VL_CUSTO")).asFloat(), margens);
    for (size_t i = 0; i < kTabelas.size(); ++i)
        tblProdutos.fieldByName(coluna("VL_VENDA_", kTabelas[i])).setAsCurrency(precos[i]);
}

void TdtmDrevo::CalcularMargens() {
    if (!calculoAutomatico()) return;
    const QString modo = modoArredondamento();
    const double custo = tblProdutos.fieldByName(QStringLiteral("VL_CUSTO")).asFloat();
    for (char x : kTabelas) {
        Currency margem;
        // Without a cost there is no margin to compute: the margins stay as they are.
        if (!drevo::margemVenda(tblProdutos.fieldByName(coluna("VL_VENDA_", x)).asFloat(), custo, modo,
                                &margem))
            return;
        tblProdutos.fieldByName(coluna("PR_MARGEM_", x)).setAsCurrency(margem);
    }
}

double TdtmDrevo::CalcularSaldoEstoque(int ProdutoId, int EstoqueId, const QString& Lote,
                                       const QDateTime& Data) {
    const QString lote = Lote.trimmed();
    const bool porLote = !lote.isEmpty() && lote != QLatin1String("000000");

    // The balance moves the product list to the product, as the stock refresh expects.
    if (tblProdutos.active()) tblProdutos.locate(QStringLiteral("ID_PRODUTO"), ProdutoId);

    ds::Query& consulta = dtmSistema->qryConsulta;
    static const QString todosLotes = sqlSaldoEstoque(false), umLote = sqlSaldoEstoque(true);
    const QString& sql = porLote ? umLote : todosLotes;
    if (consulta.sql() != sql)
        consulta.setSQL(sql); // a statement kept from the last call is not prepared again
    else
        consulta.close();
    consulta.setParam(QStringLiteral("ID_PRODUTO"), ProdutoId);
    consulta.setParam(QStringLiteral("ID_ESTOQUE"), EstoqueId);
    // Up to the whole day of Data: the time of day does not count.
    consulta.setParam(QStringLiteral("DT_LIMITE"), Data.date().addDays(1).startOfDay());
    if (porLote) consulta.setParam(QStringLiteral("CD_LOTE"), lote);
    consulta.open();

    const ds::Field& tipo = consulta.fieldByName(QStringLiteral("TP_LINHA"));
    const ds::Field& quantidade = consulta.fieldByName(QStringLiteral("NR_QUANTIDADE"));
    const ds::Field& linhas = consulta.fieldByName(QStringLiteral("NR_LINHAS"));
    double saldo = 0;
    for (int i = 0; i < consulta.recordCount(); ++i) {
        const QVariant q = consulta.valueAt(i, quantidade);
        if (q.isNull()) continue; // a sum over no rows counts nothing
        if (consulta.valueAt(i, tipo).toInt() == 1)
            saldo += money::truncTo(q.toDouble(), 2) * consulta.valueAt(i, linhas).toDouble();
        else
            saldo += q.toDouble();
    }
    return saldo;
}
