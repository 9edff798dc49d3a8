// The family's sales and stock-movement datasets. No window of this program edits them: the stock
// balance reads their tables, and their rules are the ones the family's sales module relies on.

#include "data/udtmDrevo.h"

#include "data/DatasetRules.h"
#include "data/uFuncoes.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"

#include <QVariant>
#include <algorithm>
#include <utility>

using ds::FieldType;

namespace {

// Builds the sales module's datasets (sales, orders, budgets, stock movements and their registers)
// from one array of descriptors that montar sets up, then wires the handlers a descriptor cannot
// hold, and defines the handlers that fill new rows and check writes. The helpers at the top read
// and set columns by name, and ligarImpostos gives the sale lines tax fields that recompute
// themselves. The sale's handlers share the member m_apagarRecebimentos: tblVendasBeforePost sets
// it after a confirmation, the sale's write hook deletes the stored receivables while it is set,
// and afterPost clears it and requeries the receivables list. New rows take their defaults from
// configuration values and from the current rows of related datasets such as the sale, the
// product, the CFOP or the fiscal series.
void texto(ds::Dataset& d, const char* coluna, const QString& valor) {
    d.fieldByName(QLatin1String(coluna)).setAsString(valor);
}

QVariant valor(const ds::Dataset& d, const char* coluna) {
    return d.fieldByName(QLatin1String(coluna)).value();
}

QString textoDe(const ds::Dataset& d, const char* coluna) {
    return d.fieldByName(QLatin1String(coluna)).asString();
}

void atribuir(ds::Dataset& d, const char* coluna, const QVariant& v) {
    d.fieldByName(QLatin1String(coluna)).setValue(v);
}

// A column of the current row of a dataset that may be closed or empty (a window's choice).
QVariant atual(ds::Dataset& d, const char* coluna) {
    // A closed or empty dataset yields an empty QVariant, so the caller assigns a null value
    // instead of reading a row that is not there.
    if (!d.active() || d.isEmpty()) return {};
    return valor(d, coluna);
}

// The lines as one comma-delimited text: a line holding a blank, a control character, a quote
// or a comma goes between quotes, its quotes doubled; a single empty line is "".
QString textoDelimitado(const QStringList& linhas) {
    // Only a list of exactly one empty line becomes a pair of quotes. An empty line among others
    // adds nothing between its commas, so {"", "x"} gives ",x".
    if (linhas.size() == 1 && linhas.first().isEmpty()) return QStringLiteral("\"\"");
    QStringList partes;
    // The line is taken by value, so the quote doubling below changes a copy and never the
    // caller's list.
    for (QString linha : linhas) {
        // Anything at or below a blank counts: spaces, tabs and the "\r" that ends some sales
        // messages. For example {"abc", "a b", "x\"y"} gives abc,"a b","x""y".
        const bool aspas = std::any_of(linha.cbegin(), linha.cend(), [](QChar c) {
            return c.unicode() <= ' ' || c == QLatin1Char('"') || c == QLatin1Char(',');
        });
        if (aspas)
            linha =
                QLatin1Char('"') + linha.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        partes << linha;
    }
    return partes.join(QLatin1Char(','));
}

QString doisDecimais(double v) {
    // The "#0.00" pattern keeps at least one integer digit and two decimals, so 0.5 is written as
    // 0.50.
    return money::FormatFloat(QStringLiteral("#0.00"), v);
}

// rate x base / 100 to cents ('P'), quantity x value per unit ('V'), nothing otherwise.
double valorImposto(const QString& tipo, double aliquota, double base, double quantidade, double porUnidade) {
    // 'P' is a percentage of the base, rounded to cents: a rate of 10 on a base of 250 gives
    // 25.00.
    if (tipo == QLatin1String("P")) return ArredondarValor(money::Currency(aliquota * base / 100)).toDouble();
    // 'V' is a fixed value per unit, with no percentage: 3 units at 1.50 each give 4.50. Any other
    // type, including an empty one, gives zero.
    if (tipo == QLatin1String("V")) return (money::Currency(quantidade) * porUnidade).toDouble();
    return 0;
}

// Each tax value of a sale line follows its inputs as they are typed.
void ligarImpostos(ds::Query& linhas) {
    // The quantity is added first because the 'V' formula of every tax reads it.
    linhas.addField(QStringLiteral("NR_QUANTIDADE"), FieldType::Float);
    for (const char* imposto : {"IPI", "PIS", "COFINS"}) {
        const QString i = QLatin1String(imposto);
        ds::Field& tipo = linhas.addField(QStringLiteral("TP_") + i, FieldType::String, 1);
        ds::Field& aliquota = linhas.addField(QStringLiteral("PR_") + i, FieldType::Float);
        ds::Field& base = linhas.addField(QStringLiteral("VL_BASE_") + i, FieldType::Float);
        ds::Field& porUnidade = linhas.addField(QStringLiteral("VL_UNIDADE_") + i, FieldType::Float);
        linhas.addField(QStringLiteral("VL_") + i, FieldType::Float);
        // The tax name is captured by value, and the query by reference. Here the query is the
        // member tblVendasProdutos, so it outlives the handlers set on its own fields.
        const auto calcular = [&linhas, i](ds::Field&) {
            const auto f = [&linhas](const QString& nome) { return linhas.fieldByName(nome).asFloat(); };
            linhas.fieldByName(QStringLiteral("VL_") + i)
                .setAsFloat(valorImposto(linhas.fieldByName(QStringLiteral("TP_") + i).asString(),
                                         f(QStringLiteral("PR_") + i), f(QStringLiteral("VL_BASE_") + i),
                                         f(QStringLiteral("NR_QUANTIDADE")),
                                         f(QStringLiteral("VL_UNIDADE_") + i)));
        };
        // A change in the type, the rate, the base or the per-unit value of a tax rewrites only
        // that tax's value. The value field itself has no handler, so setting it triggers nothing
        // further.
        for (ds::Field* entrada : {&tipo, &aliquota, &base, &porUnidade})
            entrada->onChange = calcular;
    }
    // The quantity feeds all three taxes. Its handler reruns each tax's calculation through the
    // handler on that tax's type field, and skips a type that has no handler.
    linhas.fieldByName(QStringLiteral("NR_QUANTIDADE")).onChange = [&linhas](ds::Field&) {
        for (const char* imposto : {"IPI", "PIS", "COFINS"}) {
            ds::Field& tipo = linhas.fieldByName(QStringLiteral("TP_") + QLatin1String(imposto));
            if (tipo.onChange) tipo.onChange(tipo);
        }
    };
    // ICMS has no type field: it is always computed as a percentage of its base, with no quantity.
    const auto icms = [&linhas](ds::Field&) {
        const double aliquota = linhas.fieldByName(QStringLiteral("PR_ICMS")).asFloat();
        const double base = linhas.fieldByName(QStringLiteral("VL_BASE_ICMS")).asFloat();
        linhas.fieldByName(QStringLiteral("VL_ICMS"))
            .setAsFloat(valorImposto(QStringLiteral("P"), aliquota, base, 0, 0));
    };
    linhas.addField(QStringLiteral("PR_ICMS"), FieldType::Float).onChange = icms;
    linhas.addField(QStringLiteral("VL_BASE_ICMS"), FieldType::Float).onChange = icms;
    linhas.addField(QStringLiteral("VL_ICMS"), FieldType::Float);
}

// The sale's receivables in the database (the list in memory may be closed).
int recebimentosDaVenda(const QVariant& venda) {
    // The count runs through dtmSistema's database, using the same filter as the sale's
    // receivables list and as the delete in the sale's write hook. So it sees stored rows even
    // when the list is closed.
    ds::Database& db = dtmSistema->IBODatabase;
    return db.run([&] {
        return fb::selectValue(
                   db.connection(),
                   QStringLiteral("SELECT COUNT(*) FROM KLV_RECEBIMENTOS WHERE ID_LANCAMENTO = :ID_VENDA "
                                  "AND TP_LANCAMENTO = 'DVO' AND TP_RECEBIMENTO = 'R'"),
                   {{QStringLiteral("ID_VENDA"), venda}})
            .toInt();
    });
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TdtmDrevo::criarMovimentos() {
    // Documents wait ('A') from the day they are made.
    const auto aguardando = [](const char* data) {
        // The date column's name is captured as a pointer. Every call below passes a string
        // literal, which lives as long as the handler.
        return [data](ds::Dataset& d) {
            texto(d, "TP_SITUACAO", QStringLiteral("A"));
            d.fieldByName(QLatin1String(data)).setAsDateTime(Hoje());
        };
    };
    // A handler made by precoTabelaA does what aguardando does and also fixes the price table to
    // 'A', whatever the configuration says.
    const auto precoTabelaA = [aguardando](const char* data) -> ds::Dataset::Handler {
        return [data, aguardando](ds::Dataset& d) {
            aguardando(data)(d);
            texto(d, "TP_TABELA", QStringLiteral("A"));
        };
    };
    // Entries and exits move the warehouse sales take from.
    const auto depositoVenda = [this, precoTabelaA](const char* data) -> ds::Dataset::Handler {
        return [this, data, precoTabelaA](ds::Dataset& d) {
            // The warehouse comes from the configuration value ID_ESTOQUE_VENDA, set before the
            // status, the date and the table.
            atribuir(d, "ID_ESTOQUE", ValorConfiguracao(QStringLiteral("ID_ESTOQUE_VENDA")));
            precoTabelaA(data)(d);
        };
    };
    // Lines are ordered by product description unless the caller names another order, as the
    // sales, entries, exits, returns and inventory lines do.
    const auto itens = [](const char* tabela, const char* ligacao,
                          const char* ordem = "DVO_PRODUTOS.TX_DESCRICAO") {
        return sqlItens(QLatin1String(tabela), QLatin1String(ligacao),
                        QStringLiteral("DVO_PRODUTOS.CD_PRODUTO,\nDVO_PRODUTOS.TX_DESCRICAO"),
                        QLatin1String(ordem));
    };
    // The condition is the detail's filter on its master's key, for example "ID_ITEM = :ID_ITEM"
    // for a line's components.
    const auto de = [](const char* condicao, const char* tabela, const char* ordem = "") {
        return sqlTabela(QLatin1String(tabela), QLatin1String(ordem), QLatin1String(condicao));
    };
    const auto recebimentos = [](const char* documento, const char* lancamento, const char* tipo) {
        // The parameter takes the document key's name. For example, recebimentos("ID_VENDA",
        // "DVO", "R") filters ID_LANCAMENTO = :ID_VENDA, TP_LANCAMENTO = 'DVO' and TP_RECEBIMENTO
        // = 'R', ordered by due date.
        return QStringLiteral(
                   "SELECT * FROM KLV_RECEBIMENTOS\nWHERE ID_LANCAMENTO = :%1\nAND TP_LANCAMENTO = "
                   "'%2'\nAND TP_RECEBIMENTO = '%3'\nORDER BY DT_VENCIMENTO")
            .arg(QLatin1String(documento), QLatin1String(lancamento), QLatin1String(tipo));
    };
    // The distinct documents the lines of another document name (read-only lists).
    const auto documentosDasLinhas = [](const char* linhas, const char* ligacao, const char* documentos,
                                        const char* chave, const char* colunas, const char* codigo) {
        // Each listed column is qualified with the documents table, because the join also holds
        // the lines table.
        QStringList selecao;
        for (const QString& c : QString::fromLatin1(colunas).split(QLatin1Char(',')))
            selecao << QLatin1String(documentos) + QLatin1Char('.') + c;
        // For the sale's orders this gives SELECT DISTINCT DVO_PEDIDOS.ID_PEDIDO, … FROM
        // DVO_VENDAS_PRODUTOS, DVO_PEDIDOS WHERE DVO_VENDAS_PRODUTOS.ID_VENDA = :ID_VENDA AND
        // DVO_VENDAS_PRODUTOS.ID_PEDIDO = DVO_PEDIDOS.ID_PEDIDO ORDER BY DVO_PEDIDOS.CD_PEDIDO.
        return QStringLiteral("SELECT DISTINCT\n%1\nFROM %2, %3\nWHERE %2.%4 = :%4\nAND %2.%5 = %3.%5\n"
                              "ORDER BY %3.%6")
            .arg(selecao.join(QStringLiteral(",\n")), QLatin1String(linhas), QLatin1String(documentos),
                 QLatin1String(ligacao), QLatin1String(chave), QLatin1String(codigo));
    };
    // Without dtmKalvorin the two client tables below get a null master.
    ds::DataSource* clientes = dtmKalvorin ? &dtmKalvorin->dtsClientes : nullptr;
    // Each of these lists names the key a detail copies from its master.
    const QStringList venda{QStringLiteral("ID_VENDA")}, pedido{QStringLiteral("ID_PEDIDO")},
        orcamento{QStringLiteral("ID_ORCAMENTO")};

    // The descriptors use designated initializers, so any field left out keeps its default. The
    // lists built by documentosDasLinhas set no key and no counter.
    const Tabela tabelas[] = {
        // ---- sales
        {.dataset = tblVendas,
         .nome = "tblVendas",
         .sql = sqlTabela(QStringLiteral("DVO_VENDAS"), QStringLiteral("DT_VENDA, CD_VENDA")),
         .chave = "ID_VENDA",
         .contador = "DVO_VENDAS",
         .padroes = [this](ds::Dataset& d) { tblVendasAfterInsert(d); },
         .antesDeGravar = [this](ds::Dataset& d) { tblVendasBeforePost(d); }},
        {.dataset = tblVendasProdutos,
         .nome = "tblVendasProdutos",
         .sql = itens("DVO_VENDAS_PRODUTOS", "ID_VENDA", "DVO_VENDAS_PRODUTOS.ID_ITEM"),
         .chave = "ID_ITEM",
         .contador = "DVO_VENDAS_PRODUTOS",
         .mestre = &dtsVendas,
         .heranca = venda,
         .padroes = [this](ds::Dataset& d) { tblVendasProdutosAfterInsert(d); },
         .antesDeGravar = [this](ds::Dataset& d) { tblVendasProdutosBeforePost(d); },
         .tabela = "DVO_VENDAS_PRODUTOS"},
        {.dataset = tblVendasRecebimentos,
         .nome = "tblVendasRecebimentos",
         .sql = recebimentos("ID_VENDA", "DVO", "R"),
         .chave = "ID_RECEBIMENTO",
         .contador = "KLV_RECEBIMENTOS",
         .mestre = &dtsVendas,
         .padroes = [this](ds::Dataset& d) { tblVendasRecebimentosAfterInsert(d); },
         .antesDeGravar = [this](ds::Dataset& d) { tblVendasRecebimentosBeforePost(d); }},
        {.dataset = tblVendasComponentes,
         .nome = "tblVendasComponentes",
         .sql = de("ID_ITEM = :ID_ITEM", "DVO_VENDAS_COMPONENTES", "ID_ITEM_COMPONENTE"),
         .chave = "ID_ITEM_COMPONENTE",
         .contador = "DVO_VENDAS_COMPONENTES",
         .mestre = &dtsVendasProdutos,
         .heranca = {QStringLiteral("ID_ITEM"), QStringLiteral("ID_VENDA")}},
        {.dataset = tblVendasPedidos,
         .nome = "tblVendasPedidos",
         .sql = documentosDasLinhas("DVO_VENDAS_PRODUTOS", "ID_VENDA", "DVO_PEDIDOS", "ID_PEDIDO",
                                    "ID_PEDIDO,CD_PEDIDO,DT_PEDIDO,TP_SITUACAO", "CD_PEDIDO"),
         .mestre = &dtsVendas},
        {.dataset = tblVendasOrdens,
         .nome = "tblVendasOrdens",
         .sql =
             documentosDasLinhas("DVO_VENDAS_PRODUTOS", "ID_VENDA", "LNT_ORDENS", "ID_ORDEMSERVICO",
                                 "ID_ORDEMSERVICO,CD_ORDEMSERVICO,DT_EMISSAO,TP_SITUACAO", "CD_ORDEMSERVICO"),
         .mestre = &dtsVendas},
        {.dataset = tblVendasFabricacao,
         .nome = "tblVendasFabricacao",
         .sql = documentosDasLinhas("DVO_VENDAS_PRODUTOS", "ID_VENDA", "ZRV_ORDENS", "ID_ORDEM",
                                    "ID_ORDEM,CD_ORDEM,DT_EMISSAO,TP_SITUACAO", "CD_ORDEM"),
         .mestre = &dtsVendas},

        // ---- sales orders and budgets: they move no stock
        {.dataset = tblPedidos,
         .nome = "tblPedidos",
         .sql = sqlTabela(QStringLiteral("DVO_PEDIDOS"), QStringLiteral("CD_PEDIDO")),
         .chave = "ID_PEDIDO",
         .contador = "DVO_PEDIDOS",
         .serie = "DVO_PEDIDOS",
         .codigo = "CD_PEDIDO",
         .padroes = [this](ds::Dataset& d) { tblPedidosAfterInsert(d); }},
        {.dataset = tblPedidosProdutos,
         .nome = "tblPedidosProdutos",
         .sql = itens("DVO_PEDIDOS_PRODUTOS", "ID_PEDIDO"),
         .chave = "ID_ITEM",
         .contador = "DVO_PEDIDOS_PRODUTOS",
         .mestre = &dtsPedidos,
         .heranca = pedido,
         .padroes = [](ds::Dataset& d) { d.fieldByName(QStringLiteral("CD_LOTE")).clear(); },
         .tabela = "DVO_PEDIDOS_PRODUTOS"},
        {.dataset = tblPedidosRecebimentos,
         .nome = "tblPedidosRecebimentos",
         .sql = recebimentos("ID_PEDIDO", "SPD", "P"),
         .chave = "ID_RECEBIMENTO",
         .contador = "KLV_RECEBIMENTOS",
         .mestre = &dtsPedidos,
         .padroes = [this](ds::Dataset& d) { tblPedidosRecebimentosAfterInsert(d); },
         .antesDeGravar = [this](ds::Dataset& d) { tblPedidosRecebimentosBeforePost(d); }},
        {.dataset = tblPedidosComponentes,
         .nome = "tblPedidosComponentes",
         .sql = de("ID_ITEM = :ID_ITEM", "DVO_PEDIDOS_COMPONENTES", "ID_ITEM_COMPONENTE"),
         .chave = "ID_ITEM_COMPONENTE",
         .contador = "DVO_PEDIDOS_COMPONENTES",
         .mestre = &dtsPedidosProdutos,
         .heranca = {QStringLiteral("ID_ITEM"), QStringLiteral("ID_PEDIDO")}},
        {.dataset = tblPedidosVendas,
         .nome = "tblPedidosVendas",
         .sql = documentosDasLinhas("DVO_PEDIDOS_PRODUTOS", "ID_PEDIDO", "DVO_VENDAS", "ID_VENDA",
                                    "ID_VENDA,CD_VENDA,DT_VENDA,TP_SITUACAO", "CD_VENDA"),
         .mestre = &dtsPedidos},
        {.dataset = tblPedidosHistorico,
         .nome = "tblPedidosHistorico",
         .sql = documentosDasLinhas("DVO_PEDIDOS_PRODUTOS", "ID_PEDIDO", "DVO_VENDAS", "ID_VENDA",
                                    "ID_VENDA,CD_VENDA,DT_VENDA,TP_SITUACAO", "CD_VENDA"),
         .mestre = &dtsPedidos},
        {.dataset = tblOrcamentos,
         .nome = "tblOrcamentos",
         .sql = sqlTabela(QStringLiteral("DVO_ORCAMENTOS"), QStringLiteral("CD_ORCAMENTO")),
         .chave = "ID_ORCAMENTO",
         .contador = "DVO_ORCAMENTOS",
         .serie = "DVO_ORCAMENTOS",
         .codigo = "CD_ORCAMENTO",
         .padroes =
             [this, aguardando](ds::Dataset& d) {
                 // Unlike precoTabelaA, a budget takes its price table from the configuration.
                 aguardando("DT_ORCAMENTO")(d);
                 atribuir(d, "TP_TABELA", ValorConfiguracao(QStringLiteral("TP_TABELA")));
             }},
        {.dataset = tblOrcamentosProdutos,
         .nome = "tblOrcamentosProdutos",
         .sql = itens("DVO_ORCAMENTOS_PRODUTOS", "ID_ORCAMENTO"),
         .chave = "ID_ITEM",
         .contador = "DVO_ORCAMENTOS_PRODUTOS",
         .mestre = &dtsOrcamentos,
         .heranca = orcamento,
         .tabela = "DVO_ORCAMENTOS_PRODUTOS"},
        {.dataset = tblOrcamentosComponentes,
         .nome = "tblOrcamentosComponentes",
         .sql = de("ID_ITEM = :ID_ITEM", "DVO_ORCAMENTOS_COMPONENTES", "ID_ITEM_COMPONENTE"),
         .chave = "ID_ITEM_COMPONENTE",
         .contador = "DVO_ORCAMENTOS_COMPONENTES",
         .mestre = &dtsOrcamentosProdutos,
         .heranca = {QStringLiteral("ID_ITEM"), QStringLiteral("ID_ORCAMENTO")}},

        // ---- stock movements
        {.dataset = tblTransferencias,
         .nome = "tblTransferencias",
         .sql = sqlTabela(QStringLiteral("DVO_TRANSFERENCIAS"), QStringLiteral("CD_TRANSFERENCIA")),
         .chave = "ID_TRANSFERENCIA",
         .contador = "DVO_TRANSFERENCIAS",
         .serie = "DVO_TRANSFERENCIAS",
         .codigo = "CD_TRANSFERENCIA",
         .padroes = precoTabelaA("DT_TRANSFERENCIA")},
        {.dataset = tblTransferenciasProdutos,
         .nome = "tblTransferenciasProdutos",
         .sql = de("ID_TRANSFERENCIA = :ID_TRANSFERENCIA", "DVO_TRANSFERENCIAS_PRODUTOS", "ID_ITEM"),
         .chave = "ID_ITEM",
         .contador = "DVO_TRANSFERENCIAS_PRODUTOS",
         .mestre = &dtsTransferencias,
         .heranca = {QStringLiteral("ID_TRANSFERENCIA")}},
        {.dataset = tblEntradas,
         .nome = "tblEntradas",
         .sql = sqlTabela(QStringLiteral("DVO_ENTRADAS"), QStringLiteral("CD_ENTRADA")),
         .chave = "ID_ENTRADA",
         .contador = "DVO_ENTRADAS",
         .serie = "DVO_ENTRADAS",
         .codigo = "CD_ENTRADA",
         .padroes = depositoVenda("DT_ENTRADA")},
        {.dataset = tblEntradasProdutos,
         .nome = "tblEntradasProdutos",
         .sql = itens("DVO_ENTRADAS_PRODUTOS", "ID_ENTRADA", "DVO_ENTRADAS_PRODUTOS.ID_ITEM"),
         .chave = "ID_ITEM",
         .contador = "DVO_ENTRADAS_PRODUTOS",
         .mestre = &dtsEntradas,
         .heranca = {QStringLiteral("ID_ENTRADA")},
         .tabela = "DVO_ENTRADAS_PRODUTOS"},
        {.dataset = tblSaidas,
         .nome = "tblSaidas",
         .sql = sqlTabela(QStringLiteral("DVO_SAIDAS"), QStringLiteral("CD_SAIDA")),
         .chave = "ID_SAIDA",
         .contador = "DVO_SAIDAS",
         .serie = "DVO_SAIDAS",
         .codigo = "CD_SAIDA",
         .padroes = depositoVenda("DT_SAIDA")},
        {.dataset = tblSaidasProdutos,
         .nome = "tblSaidasProdutos",
         .sql = itens("DVO_SAIDAS_PRODUTOS", "ID_SAIDA", "DVO_SAIDAS_PRODUTOS.ID_ITEM"),
         .chave = "ID_ITEM",
         .contador = "DVO_SAIDAS_PRODUTOS",
         .mestre = &dtsSaidas,
         .heranca = {QStringLiteral("ID_SAIDA")},
         .tabela = "DVO_SAIDAS_PRODUTOS"},
        {.dataset = tblDevolucoes,
         .nome = "tblDevolucoes",
         .sql = sqlTabela(QStringLiteral("DVO_DEVOLUCOES"), QStringLiteral("CD_DEVOLUCAO")),
         .chave = "ID_DEVOLUCAO",
         .contador = "DVO_DEVOLUCOES",
         .serie = "DVO_DEVOLUCOES",
         .codigo = "CD_DEVOLUCAO",
         .padroes =
             [this, aguardando](ds::Dataset& d) {
                 // A return combines both rules: the configured price table and the sales
                 // warehouse.
                 aguardando("DT_DEVOLUCAO")(d);
                 atribuir(d, "TP_TABELA", ValorConfiguracao(QStringLiteral("TP_TABELA")));
                 atribuir(d, "ID_ESTOQUE", ValorConfiguracao(QStringLiteral("ID_ESTOQUE_VENDA")));
             }},
        {.dataset = tblDevolucoesProdutos,
         .nome = "tblDevolucoesProdutos",
         .sql = itens("DVO_DEVOLUCOES_PRODUTOS", "ID_DEVOLUCAO", "DVO_DEVOLUCOES_PRODUTOS.ID_ITEM"),
         .chave = "ID_ITEM",
         .contador = "DVO_DEVOLUCOES_PRODUTOS",
         .mestre = &dtsDevolucoes,
         .heranca = {QStringLiteral("ID_DEVOLUCAO")},
         .tabela = "DVO_DEVOLUCOES_PRODUTOS"},
        {.dataset = tblInventario,
         .nome = "tblInventario",
         .sql = sqlTabela(QStringLiteral("DVO_INVENTARIO"), QStringLiteral("DT_INVENTARIO")),
         .chave = "ID_INVENTARIO",
         .contador = "DVO_INVENTARIO",
         .serie = "DVO_INVENTARIO",
         .codigo = "CD_INVENTARIO",
         .padroes = aguardando("DT_INVENTARIO")},
        {.dataset = tblInventarioProdutos,
         .nome = "tblInventarioProdutos",
         .sql = itens("DVO_INVENTARIO_PRODUTOS", "ID_INVENTARIO", "DVO_PRODUTOS.CD_PRODUTO"),
         .chave = "ID_ITEM",
         .contador = "DVO_INVENTARIO_PRODUTOS",
         .mestre = &dtsInventario,
         .heranca = {QStringLiteral("ID_INVENTARIO")},
         .tabela = "DVO_INVENTARIO_PRODUTOS"},

        // ---- registers of the sales module
        {.dataset = tblVendedores,
         .nome = "tblVendedores",
         .sql = sqlTabela(QStringLiteral("DVO_VENDEDORES"), QStringLiteral("TX_NOME")),
         .chave = "ID_VENDEDOR",
         .contador = "DVO_VENDEDORES",
         .padroes =
             [](ds::Dataset& d) {
                 // A new seller starts as type 'V' with status 'A'.
                 texto(d, "TP_VENDEDOR", QStringLiteral("V"));
                 texto(d, "TP_SITUACAO", QStringLiteral("A"));
             }},
        {.dataset = tblVendedoresPdv,
         .nome = "tblVendedoresPdv",
         .sql = de("ID_VENDEDOR = :ID_VENDEDOR", "DVO_VENDEDORES_PDV"),
         .chave = "ID_ITEM",
         .contador = "DVO_VENDEDORES_PDV",
         .mestre = &dtsVendedores,
         .heranca = {QStringLiteral("ID_VENDEDOR")},
         .carimbo = false},
        {.dataset = tblVendedoresFabricantes,
         .nome = "tblVendedoresFabricantes",
         .sql = de("ID_VENDEDOR = :ID_VENDEDOR", "DVO_VENDEDORES_FABRICANTES"),
         .chave = "ID_ITEM",
         .contador = "DVO_VENDEDORES_FABRICANTES",
         .mestre = &dtsVendedores,
         .heranca = {QStringLiteral("ID_VENDEDOR")},
         .carimbo = false},
        {.dataset = tblPontosVenda,
         .nome = "tblPontosVenda",
         .sql = sqlTabela(QStringLiteral("DVO_PONTOSVENDA"), QStringLiteral("TX_NOME")),
         .chave = "ID_PONTOVENDA",
         .contador = "DVO_PONTOSVENDA"},
        {.dataset = tblClientesMovimento,
         .nome = "tblClientesMovimento",
         .sql = de("ID_CLIENTE = :ID_CLIENTE", "DVO_CLIENTES_MOVIMENTO"),
         .chave = "ID_ITEM",
         .contador = "DVO_CLIENTES_MOVIMENTO",
         .mestre = clientes,
         .heranca = {QStringLiteral("ID_CLIENTE")},
         .carimbo = false,
         .postarMestre = false},
        {.dataset = tblClientesProdutos,
         .nome = "tblClientesProdutos",
         .sql = itens("DVO_CLIENTES_PRODUTOS", "ID_CLIENTE"),
         .chave = "ID_ITEM",
         .contador = "DVO_CLIENTES_PRODUTOS",
         .mestre = clientes,
         .heranca = {QStringLiteral("ID_CLIENTE")},
         .postarMestre = false,
         .tabela = "DVO_CLIENTES_PRODUTOS"},
        {.dataset = tblAliquotasCfop,
         .nome = "tblAliquotasCfop",
         .sql = de("ID_ALIQUOTA = :ID_ALIQUOTA", "DVO_ALIQUOTAS_CFOP"),
         .chave = "ID_ITEM",
         .contador = "DVO_ALIQUOTAS_CFOP",
         .mestre = &dtsAliquotas,
         .heranca = {QStringLiteral("ID_ALIQUOTA")}},
        {.dataset = tblAcabamentos,
         .nome = "tblAcabamentos",
         .sql = sqlTabela(QStringLiteral("DVO_ACABAMENTOS"), QStringLiteral("TX_DESCRICAO")),
         .chave = "ID_ACABAMENTO",
         .contador = "DVO_ACABAMENTOS"},
        {.dataset = tblRotas,
         .nome = "tblRotas",
         .sql = sqlTabela(QStringLiteral("DVO_ROTAS"), QStringLiteral("TX_DESCRICAO")),
         .chave = "ID_ROTA",
         .contador = "DVO_ROTAS"},
        {.dataset = tblIndicacoes,
         .nome = "tblIndicacoes",
         .sql = sqlTabela(QStringLiteral("DVO_INDICACOES"), QStringLiteral("TX_NOME")),
         .chave = "ID_INDICACAO",
         .contador = "DVO_INDICACOES"},
        {.dataset = tblIcms,
         .nome = "tblIcms",
         .sql = sqlTabela(QStringLiteral("DVO_ICMS"), QStringLiteral("TX_ESTADO")),
         .chave = "ID_ICMS",
         .contador = "DVO_ICMS"},
        {.dataset = tblMotoristas,
         .nome = "tblMotoristas",
         .sql = sqlTabela(QStringLiteral("DVO_MOTORISTAS"), QStringLiteral("TX_NOME")),
         .chave = "ID_MOTORISTA",
         .contador = "DVO_MOTORISTAS"},
    };
    // Every descriptor goes through montar in array order. The handlers assigned below are set
    // only after that.
    for (const Tabela& t : tabelas)
        montar(t);

    // A finish belongs to a product that must exist first.
    tblAcabamentos.beforeInsert = [this](ds::Dataset&) { rules::postarMestre(dtsProdutos); };

    // A sale turned consigned loses its receivables with its own write, or keeps both.
    tblVendas.antesDeGravar = [this](ds::Dataset& d, bool) {
        // The flag is set only by tblVendasBeforePost, after the user agrees. Otherwise the write
        // leaves the stored receivables alone.
        if (!m_apagarRecebimentos) return;
        // The delete runs on the module's database connection and uses the same filter as
        // recebimentosDaVenda, so it removes exactly the receivables that were counted there.
        fb::execute(bancoDoModulo().connection(),
                    QStringLiteral("DELETE FROM KLV_RECEBIMENTOS WHERE ID_LANCAMENTO = :ID_VENDA "
                                   "AND TP_LANCAMENTO = 'DVO' AND TP_RECEBIMENTO = 'R'"),
                    {{QStringLiteral("ID_VENDA"), valor(d, "ID_VENDA")}});
    };
    tblVendas.afterPost = [this](ds::Dataset&) {
        // std::exchange reads the flag and clears it in one step, so the next write starts clean.
        // A write that did not delete anything skips the requery.
        if (!std::exchange(m_apagarRecebimentos, false)) return;
        // The list is requeried only if it is open, so that it drops the deleted rows. A closed
        // list is read fresh when it next opens.
        if (tblVendasRecebimentos.active()) tblVendasRecebimentos.requery();
    };

    // The tax fields are added to the sale lines here, once, together with their change handlers.
    ligarImpostos(tblVendasProdutos);
    // An order line shows 'S' when it carries a sale and 'N' otherwise. See
    // tblPedidosProdutosCalcFields.
    tblPedidosProdutos.addCalculatedField(QStringLiteral("TP_FATURADO"), FieldType::String, 1);
    tblPedidosProdutos.onCalcFields = [this](ds::Dataset& d) { tblPedidosProdutosCalcFields(d); };

    // Seven queries get a calculated status text of up to 40 characters. Which labels fill it
    // depends on the handler assigned to each query below.
    for (ds::Query* q : {&tblPedidos, &tblVendasPedidos, &tblVendasOrdens, &tblVendasFabricacao,
                         &tblOrcamentos, &tblPedidosVendas, &tblPedidosHistorico})
        q->addCalculatedField(QStringLiteral("TX_SITUACAO"), FieldType::String, 40);
    // The orders, and the orders, service orders and manufacturing orders listed for a sale, all
    // share the order labels.
    for (ds::Query* q : {&tblPedidos, &tblVendasPedidos, &tblVendasOrdens, &tblVendasFabricacao})
        q->onCalcFields = [this](ds::Dataset& d) { tblPedidosCalcFields(d); };
    tblOrcamentos.onCalcFields = [this](ds::Dataset& d) { tblOrcamentosCalcFields(d); };
    // The sales listed for an order use the sale labels, which include 'E' for issued.
    for (ds::Query* q : {&tblPedidosVendas, &tblPedidosHistorico})
        q->onCalcFields = [this](ds::Dataset& d) { tblPedidosVendasCalcFields(d); };
}

// ---------------------------------------------------------------------------------------------
// sales

void TdtmDrevo::tblVendasAfterInsert(ds::Dataset& DataSet) {
    // Each call reads one named configuration value.
    const auto configuracao = [this](const char* c) { return ValorConfiguracao(QLatin1String(c)); };
    atribuir(DataSet, "ID_ESTOQUE", configuracao("ID_ESTOQUE_VENDA"));
    // The sale date is today, through Hoje.
    DataSet.fieldByName(QStringLiteral("DT_VENDA")).setAsDateTime(Hoje());
    // A sale made consigned ('C') stays so.
    if (textoDe(DataSet, "TP_SITUACAO") != QLatin1String("C"))
        texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    texto(DataSet, "TP_MOVIMENTO", QStringLiteral("S"));
    atribuir(DataSet, "PR_ICMS_CREDITO", configuracao("PR_ICMS_CREDITO"));
    const QString tabela = configuracao("TP_TABELA").toString();
    // An empty configured price table falls back to 'A'.
    texto(DataSet, "TP_TABELA", tabela.isEmpty() ? QStringLiteral("A") : tabela);
    for (const char* c : {"ID_COMISSAO", "ID_CONTA_CREDITO", "ID_CONTA_RECEITA"})
        atribuir(DataSet, c, configuracao(c));
    DataSet.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(0);
    // With TP_APLICACAO 'R', the manufacturer is the current row of tblFabricantes, or null when
    // that dataset is closed or empty.
    if (configuracao("TP_APLICACAO").toString() == QLatin1String("R"))
        atribuir(DataSet, "ID_FABRICANTE", atual(tblFabricantes, "ID_FABRICANTE"));

    // The notes every sales note carries, from the configuration.
    const auto sim = [&configuracao](const char* c) {
        return configuracao(c).toString() == QLatin1String("S");
    };
    // The two configured messages always lead, even when empty. An empty message adds an empty
    // part to the delimited text.
    QStringList linhas{configuracao("TX_NFE_MENSAGEM_1").toString(),
                       configuracao("TX_NFE_MENSAGEM_2").toString()};
    if (sim("TP_NFE_TRIBUTOS")) {
        const double aliquota = configuracao("NR_NFE_TRIBUTOS").toDouble();
        const double total = DataSet.fieldByName(QStringLiteral("VL_TOTAL")).asFloat();
        // VL_TOTAL is read as it stands when the row is inserted. For example, a total of 1000 at
        // a rate of 12.5 gives "Val Aprox dos Tributos R$125.00 (12.50%) - Fonte: IBPT \r", and
        // the "\r" makes the line quoted.
        linhas << QStringLiteral("Val Aprox dos Tributos R$") + doisDecimais(total * aliquota / 100) +
                      QStringLiteral(" (") + doisDecimais(aliquota) + QStringLiteral("%) - Fonte: IBPT \r");
    }
    if (sim("TP_VENDAS_SIMPLES"))
        linhas << QStringLiteral(
            "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL NÃO GERA CRÉDITO "
            "FISCAL DO ICMS E IPI\r");
    if (sim("TP_NFE_ISENTO"))
        linhas << QStringLiteral("ISENÇÃO DE ICMS: CONFORME CONVÊNIO ICMS 126 DE 24/09/2010");
    // The credit rate was copied from the configuration just above, so a configured rate of 0
    // leaves this message out.
    const double credito = DataSet.fieldByName(QStringLiteral("PR_ICMS_CREDITO")).asFloat();
    if (credito > 0)
        linhas << QStringLiteral("PERMITE APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ ") +
                      doisDecimais(DataSet.fieldByName(QStringLiteral("VL_ICMS_CREDITO")).asFloat()) +
                      QStringLiteral(" , ALÍQUOTA DE ") + doisDecimais(credito) +
                      QStringLiteral("% NOS TERMOS DO ART. 23 DA LC 123/06.");
    // All the lines are stored in one column as comma-delimited text, quoted where needed by
    // textoDelimitado.
    texto(DataSet, "TL_MENSAGEM", textoDelimitado(linhas));
}

void TdtmDrevo::tblVendasBeforePost(ds::Dataset& DataSet) {
    // Asked before the number is drawn, so that a refusal spends no number.
    m_apagarRecebimentos = false;
    // Only a sale being edited can already have stored receivables, so a new sale skips the
    // database count.
    if (textoDe(DataSet, "TP_SITUACAO") == QLatin1String("C") && DataSet.state() == ds::DataSetState::Edit &&
        recebimentosDaVenda(valor(DataSet, "ID_VENDA")) > 0) {
        // A refusal aborts the write, leaving the flag false and no number drawn.
        if (!os::confirmDestructive(
                QStringLiteral("Esta venda possui formas de recebimento. Deseja realmente torná-la "
                               "consignada? Isso irá apagar todas os recebimentos.")))
            ds::Abort();
        m_apagarRecebimentos = true;
    }

    if (tblVendasPedidos.active()) {
        QStringList codigos;
        const ds::Field& codigo = tblVendasPedidos.fieldByName(QStringLiteral("CD_PEDIDO"));
        // valueAt reads each record by index, so the list's current row does not move. With orders
        // 12 and 15 the column becomes "12/15".
        for (int i = 0; i < tblVendasPedidos.recordCount(); ++i)
            codigos << tblVendasPedidos.valueAt(i, codigo).toString();
        // An open but empty list writes an empty text. A closed list leaves TX_PEDIDOS as it was.
        texto(DataSet, "TX_PEDIDOS", codigos.join(QLatin1Char('/')));
    }

    // Each fiscal series numbers its sales apart: "DVO_VENDAS_001" for the series 1.
    if (textoDe(DataSet, "CD_VENDA").isEmpty()) {
        if (!tblSeries.active()) tblSeries.open();
        // With no series at all, the sale gets neither a code nor a series.
        if (!tblSeries.isEmpty()) {
            // The series used is the current row of tblSeries.
            const QVariant serie = valor(tblSeries, "ID_SERIE");
            // The counter name pads the series to three digits: series 7 uses DVO_VENDAS_007,
            // while series 1234 keeps all four digits.
            CodigoGerado = dtmSistema->GerarNumeracao(
                QStringLiteral("DVO_VENDAS_") +
                QString::number(serie.toInt()).rightJustified(3, QLatin1Char('0')));
            // If no number is generated, CD_VENDA stays empty but the series is still recorded.
            if (!CodigoGerado.isEmpty()) texto(DataSet, "CD_VENDA", CodigoGerado);
            atribuir(DataSet, "ID_SERIE", serie);
        }
    }
}

void TdtmDrevo::tblVendasProdutosAfterInsert(ds::Dataset& DataSet) {
    const auto configuracao = [this](const char* c) { return ValorConfiguracao(QLatin1String(c)); };
    // The product and, below, its tax situation come from the current row of tblProdutos. Both are
    // null when that dataset is closed or empty.
    atribuir(DataSet, "ID_PRODUTO", atual(tblProdutos, "ID_PRODUTO"));
    DataSet.fieldByName(QStringLiteral("CD_LOTE")).clear();
    DataSet.fieldByName(QStringLiteral("CD_SERIE")).clear();
    // The seller comes from the sale's current row.
    atribuir(DataSet, "ID_VENDEDOR", atual(tblVendas, "ID_VENDEDOR"));
    DataSet.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(0);
    // Quantity and discount start at zero, and setting the quantity runs the tax handlers added by
    // ligarImpostos.
    DataSet.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(0);
    atribuir(DataSet, "CD_SITUACAO_TRIBUTARIA", atual(tblProdutos, "CD_SITUACAO_TRIBUTARIA"));
    for (const char* c : {"CD_IPI", "CD_PIS", "CD_COFINS"})
        atribuir(DataSet, c, configuracao(c));
    // Exports under the normal tax regime are not taxed.
    if (configuracao("TP_NFE_CRT").toString() == QLatin1String("3") &&
        atual(tblCFOP, "TP_EXPORTACAO").toString() == QLatin1String("S"))
        texto(DataSet, "CD_SITUACAO_TRIBUTARIA", QStringLiteral("041"));
}

void TdtmDrevo::tblVendasProdutosBeforePost(ds::Dataset& DataSet) {
    // A line under an entry CFOP ('E') is one the stock balance counts apart. The line's own CFOP
    // decides, whatever CFOP row a window left current.
    const auto natureza = ValorDoCadastro("DVO_CFOP", "ID_CFOP", "TP_NF", valor(DataSet, "ID_CFOP"));
    const bool entrada = natureza && natureza->toString() == QLatin1String("E");
    // Only the 'E' mark is managed here: a non-entry line loses an 'E' left from an earlier CFOP,
    // and any other TP_PRODUTO value stays as it is.
    if (entrada)
        texto(DataSet, "TP_PRODUTO", QStringLiteral("E"));
    else if (textoDe(DataSet, "TP_PRODUTO") == QLatin1String("E"))
        DataSet.fieldByName(QStringLiteral("TP_PRODUTO")).clear();
}

void TdtmDrevo::tblVendasRecebimentosAfterInsert(ds::Dataset& DataSet) {
    // All values come from the sale's current row, the master of this list.
    const ds::Dataset& venda = tblVendas;
    // The sale's own client, whichever client a window left current.
    if (const auto conta =
            ValorDoCadastro("KLV_CLIENTES", "ID_CLIENTE", "ID_PLANOCONTA", valor(venda, "ID_CLIENTE")))
        atribuir(DataSet, "ID_CONTA_DEBITO", *conta);
    // These three keys match the filter of the receivables list and of recebimentosDaVenda, so a
    // new row both shows in the list and is counted there.
    atribuir(DataSet, "ID_LANCAMENTO", valor(venda, "ID_VENDA"));
    texto(DataSet, "TP_LANCAMENTO", QStringLiteral("DVO"));
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    texto(DataSet, "TP_RECEBIMENTO", QStringLiteral("R"));
    for (const char* c : {"ID_CONTA_CREDITO", "ID_CONTA_RECEITA", "ID_CENTROCUSTO", "ID_TIPODOCUMENTO"})
        atribuir(DataSet, c, valor(venda, c));
    atribuir(DataSet, "ID_FORMA_DEBITO", valor(venda, "ID_FORMAPAGAMENTO"));
    atribuir(DataSet, "ID_FORMA_CREDITO", valor(venda, "ID_FORMAPAGAMENTO"));
    atribuir(DataSet, "DT_LANCAMENTO", valor(venda, "DT_VENDA"));
    const QVariant caixa = valor(venda, "DT_CAIXA");
    // The emission date is the cash date, or the sale date when the cash date is null.
    atribuir(DataSet, "DT_EMISSAO", caixa.isNull() ? valor(venda, "DT_VENDA") : caixa);
    texto(DataSet, "TX_DESCRICAO", QStringLiteral("Venda nº ") + textoDe(venda, "CD_VENDA"));
}

void TdtmDrevo::tblVendasRecebimentosBeforePost(ds::Dataset&) {
    // This reads the sale's status as it stands in memory, so it blocks a receivable even before
    // the sale's consigned status is written.
    if (textoDe(tblVendas, "TP_SITUACAO") != QLatin1String("C")) return;
    os::warning(QStringLiteral("Não é possível fazer lançamento de recebimentos para venda consignada."));
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// sales orders and budgets

void TdtmDrevo::tblPedidosAfterInsert(ds::Dataset& DataSet) {
    // Orders draw their warehouse from ID_ESTOQUE_PEDIDO, not from the sales warehouse.
    atribuir(DataSet, "ID_ESTOQUE", ValorConfiguracao(QStringLiteral("ID_ESTOQUE_PEDIDO")));
    DataSet.fieldByName(QStringLiteral("DT_PEDIDO")).setAsDateTime(Hoje());
    texto(DataSet, "TP_SITUACAO", QStringLiteral("A"));
    atribuir(DataSet, "TP_TABELA", ValorConfiguracao(QStringLiteral("TP_TABELA")));
    atribuir(DataSet, "ID_COMISSAO", ValorConfiguracao(QStringLiteral("ID_COMISSAO")));
    // With TP_APLICACAO 'R', the manufacturer is the current row of tblFabricantes, or null when
    // that dataset is closed or empty.
    if (ValorConfiguracao(QStringLiteral("TP_APLICACAO")).toString() == QLatin1String("R"))
        atribuir(DataSet, "ID_FABRICANTE", atual(tblFabricantes, "ID_FABRICANTE"));
}

void TdtmDrevo::tblPedidosProdutosCalcFields(ds::Dataset& DataSet) {
    // Any nonzero sale id marks the line invoiced ('S'). A zero id reads as not invoiced ('N').
    texto(DataSet, "TP_FATURADO",
          DataSet.fieldByName(QStringLiteral("ID_VENDA")).asInteger() != 0 ? QStringLiteral("S")
                                                                           : QStringLiteral("N"));
}

void TdtmDrevo::tblPedidosRecebimentosAfterInsert(ds::Dataset& DataSet) {
    // The keys match recebimentos("ID_PEDIDO", "SPD", "P"), so the new row belongs to the order's
    // list.
    atribuir(DataSet, "ID_LANCAMENTO", valor(tblPedidos, "ID_PEDIDO"));
    texto(DataSet, "TP_LANCAMENTO", QStringLiteral("SPD"));
    texto(DataSet, "TP_RECEBIMENTO", QStringLiteral("P"));
}

void TdtmDrevo::tblPedidosRecebimentosBeforePost(ds::Dataset& DataSet) {
    // Unlike a sale's receivable, the accounts are filled on every write, so an edited receivable
    // follows the order's current values.
    const ds::Dataset& pedido = tblPedidos;
    // The order's own client and warehouse, whichever rows a window left current.
    if (const auto conta =
            ValorDoCadastro("KLV_CLIENTES", "ID_CLIENTE", "ID_PLANOCONTA", valor(pedido, "ID_CLIENTE")))
        atribuir(DataSet, "ID_CONTA_DEBITO", *conta);
    // The cost center comes from the order's warehouse and is left as it was when the lookup finds
    // nothing.
    if (const auto centro =
            ValorDoCadastro("DVO_ESTOQUES", "ID_ESTOQUE", "ID_CENTROCUSTO", valor(pedido, "ID_ESTOQUE")))
        atribuir(DataSet, "ID_CENTROCUSTO", *centro);
    for (const char* c : {"ID_CONTA_RECEITA", "ID_TIPODOCUMENTO"})
        atribuir(DataSet, c, valor(pedido, c));
    atribuir(DataSet, "ID_FORMA_DEBITO", valor(pedido, "ID_FORMAPAGAMENTO"));
    atribuir(DataSet, "ID_FORMA_CREDITO", valor(pedido, "ID_FORMAPAGAMENTO"));
    texto(DataSet, "TX_DESCRICAO", QStringLiteral("Pedido nº ") + textoDe(pedido, "CD_PEDIDO"));
}

void TdtmDrevo::tblPedidosCalcFields(ds::Dataset& DataSet) {
    // These are the code and label pairs for orders and for the documents listed from a sale.
    TextoSituacao(
        DataSet,
        {{"A", "Aguardando"}, {"X", "Cancelado"}, {"T", "Faturado Total"}, {"P", "Faturado Parcial"}});
}

void TdtmDrevo::tblOrcamentosCalcFields(ds::Dataset& DataSet) {
    // Budgets use their own labels: 'P' means approved here, not partly invoiced.
    TextoSituacao(DataSet, {{"A", "Aguardando"}, {"X", "Cancelado"}, {"P", "Aprovado"}, {"R", "Reprovado"}});
}

void TdtmDrevo::tblPedidosVendasCalcFields(ds::Dataset& DataSet) {
    // Sales listed for an order use feminine labels and add 'E' for issued.
    TextoSituacao(DataSet, {{"A", "Aguardando"}, {"E", "Emitida"}, {"X", "Cancelada"}});
}
