// Stock movements, sales orders, budgets and the sales module's registers: numbers, defaults, lines
// under their header, state texts, and movements written through the datasets feeding the stock
// balance.

#include "test_drevo_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using drevo_test::DrevoKalvorinTest;
using drevo_test::hoje;

namespace {

// Adds product 1, used by the line, movement and order-line tests.
class DrevoMovimentosTest : public DrevoKalvorinTest {
protected:
    void SetUp() override {
        DrevoKalvorinTest::SetUp();
        exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (1, 'P-1', 'PARAFUSO')");
    }
    // Only tests that call this get a configuration row. It sets ID_ESTOQUE_VENDA 9,
    // ID_ESTOQUE_PEDIDO 8, TP_TABELA 'D' and ID_COMISSAO 3, which the documents below are expected
    // to take as defaults.
    void configuracao() {
        exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_VENDA, ID_ESTOQUE_PEDIDO, TP_TABELA, "
             "ID_COMISSAO, TP_APLICACAO) VALUES (1, 9, 8, 'D', 3, 'R')");
    }
};

// Pairs a column with its expected default after append; a QDateTime value is compared as a
// date-time, anything else as a string.
struct Padrao {
    const char* coluna;
    QVariant valor; // a QDateTime stands for today
};

TEST_F(DrevoMovimentosTest, NumberedDocumentsTakeTheirIdNumberAndDefaults) {
    configuracao();
    // The manufacturer list is open on its only row, 5, and the order is expected to default
    // ID_FABRICANTE to 5.
    exec("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (5, 'ACME')");
    drevo->tblFabricantes.open();
    // The saved rows must carry this user id in ID_USUARIO.
    dtmSistema->UsuarioId = 2;
    // Orders default to warehouse 8 (ID_ESTOQUE_PEDIDO), while entries, exits and returns default
    // to 9 (ID_ESTOQUE_VENDA). TP_TABELA is 'D' as configured for orders, budgets and returns, but
    // 'A' for transfers, entries and exits.
    const struct {
        ds::Query TdtmDrevo::*dataset;
        const char* tabela;
        const char* chave;
        const char* codigo;
        std::vector<Padrao> padroes;
    } documentos[] = {
        {&TdtmDrevo::tblPedidos,
         "DVO_PEDIDOS",
         "ID_PEDIDO",
         "CD_PEDIDO",
         {{"DT_PEDIDO", hoje()},
          {"ID_ESTOQUE", 8},
          {"TP_TABELA", "D"},
          {"ID_COMISSAO", 3},
          {"ID_FABRICANTE", 5}}},
        {&TdtmDrevo::tblOrcamentos,
         "DVO_ORCAMENTOS",
         "ID_ORCAMENTO",
         "CD_ORCAMENTO",
         {{"DT_ORCAMENTO", hoje()}, {"TP_TABELA", "D"}}},
        {&TdtmDrevo::tblTransferencias,
         "DVO_TRANSFERENCIAS",
         "ID_TRANSFERENCIA",
         "CD_TRANSFERENCIA",
         {{"DT_TRANSFERENCIA", hoje()}, {"TP_TABELA", "A"}}},
        {&TdtmDrevo::tblEntradas,
         "DVO_ENTRADAS",
         "ID_ENTRADA",
         "CD_ENTRADA",
         {{"DT_ENTRADA", hoje()}, {"ID_ESTOQUE", 9}, {"TP_TABELA", "A"}}},
        {&TdtmDrevo::tblSaidas,
         "DVO_SAIDAS",
         "ID_SAIDA",
         "CD_SAIDA",
         {{"DT_SAIDA", hoje()}, {"ID_ESTOQUE", 9}, {"TP_TABELA", "A"}}},
        {&TdtmDrevo::tblDevolucoes,
         "DVO_DEVOLUCOES",
         "ID_DEVOLUCAO",
         "CD_DEVOLUCAO",
         {{"DT_DEVOLUCAO", hoje()}, {"ID_ESTOQUE", 9}, {"TP_TABELA", "D"}}},
        {&TdtmDrevo::tblInventario,
         "DVO_INVENTARIO",
         "ID_INVENTARIO",
         "CD_INVENTARIO",
         {{"DT_INVENTARIO", hoje()}}},
    };
    for (const auto& doc : documentos) {
        ds::Query& q = (*drevo).*doc.dataset;
        SCOPED_TRACE(q.name().toStdString());
        q.open();
        q.append();
        const int id = q.fieldByName(QLatin1String(doc.chave)).asInteger();
        // The new id equals the table's counter in SIS_CODIGOS after the append.
        EXPECT_EQ(id, contador(QLatin1String(doc.tabela)));
        EXPECT_EQ(q.fieldByName("TP_SITUACAO").asString(), QStringLiteral("A"));
        for (const Padrao& p : doc.padroes) {
            const ds::Field& f = q.fieldByName(QLatin1String(p.coluna));
            if (p.valor.typeId() == QMetaType::QDateTime)
                EXPECT_EQ(f.asDateTime(), p.valor.toDateTime()) << p.coluna;
            else
                EXPECT_EQ(f.asString(), p.valor.toString()) << p.coluna;
        }
        q.post();
        // The number is checked after post; on the fresh database each table's series gives
        // "00001".
        EXPECT_EQ(q.fieldByName(QLatin1String(doc.codigo)).asString(), QStringLiteral("00001"));
        // The saved row is stamped with user 2.
        EXPECT_EQ(contar(QLatin1String(doc.tabela),
                         QStringLiteral("%1 = %2 AND ID_USUARIO = 2").arg(QLatin1String(doc.chave)).arg(id)),
                  1);
    }
}

TEST_F(DrevoMovimentosTest, RegistersOfTheSalesModuleTakeTheirIdsAndDefaults) {
    ds::Query& vendedores = drevo->tblVendedores;
    vendedores.open();
    vendedores.append();
    // The salesperson gets its id from its counter, plus type 'V' and state 'A', on append.
    EXPECT_EQ(vendedores.fieldByName("ID_VENDEDOR").asInteger(), contador("DVO_VENDEDORES"));
    EXPECT_EQ(vendedores.fieldByName("TP_VENDEDOR").asString(), QStringLiteral("V"));
    EXPECT_EQ(vendedores.fieldByName("TP_SITUACAO").asString(), QStringLiteral("A"));
    const int vendedor = vendedores.fieldByName("ID_VENDEDOR").asInteger();

    // A salesperson being inserted is saved before a point of sale is given to it; those rows
    // carry no stamp.
    dtmSistema->UsuarioId = 4;
    // UsuarioId is 4 from here on, so stamped rows below must carry 4.
    ds::Query& pdv = drevo->tblVendedoresPdv;
    pdv.open();
    pdv.append();
    // The salesperson stays in Edit after being saved, and the new row carries its id.
    EXPECT_EQ(vendedores.state(), ds::DataSetState::Edit);
    EXPECT_EQ(contar("DVO_VENDEDORES", QStringLiteral("ID_VENDEDOR = %1").arg(vendedor)), 1);
    EXPECT_EQ(pdv.fieldByName("ID_VENDEDOR").asInteger(), vendedor);
    pdv.fieldByName("ID_PONTOVENDA").setAsInteger(1);
    pdv.post();
    EXPECT_EQ(contar("DVO_VENDEDORES_PDV", "ID_USUARIO IS NULL AND DT_ATUALIZACAO IS NULL"), 1);

    // Six registers are checked alike: an id from the counter on append and user 4 stamped on
    // post.
    const struct {
        ds::Query TdtmDrevo::*dataset;
        const char* tabela;
        const char* chave;
    } cadastros[] = {
        {&TdtmDrevo::tblPontosVenda, "DVO_PONTOSVENDA", "ID_PONTOVENDA"},
        {&TdtmDrevo::tblRotas, "DVO_ROTAS", "ID_ROTA"},
        {&TdtmDrevo::tblIndicacoes, "DVO_INDICACOES", "ID_INDICACAO"},
        {&TdtmDrevo::tblIcms, "DVO_ICMS", "ID_ICMS"},
        {&TdtmDrevo::tblMotoristas, "DVO_MOTORISTAS", "ID_MOTORISTA"},
        {&TdtmDrevo::tblAcabamentos, "DVO_ACABAMENTOS", "ID_ACABAMENTO"},
    };
    for (const auto& c : cadastros) {
        ds::Query& q = (*drevo).*c.dataset;
        SCOPED_TRACE(q.name().toStdString());
        q.open();
        q.append();
        const int id = q.fieldByName(QLatin1String(c.chave)).asInteger();
        EXPECT_EQ(id, contador(QLatin1String(c.tabela)));
        q.post();
        // Unlike the point-of-sale rows, these carry the user id 4.
        EXPECT_EQ(contar(QLatin1String(c.tabela),
                         QStringLiteral("%1 = %2 AND ID_USUARIO = 4").arg(QLatin1String(c.chave)).arg(id)),
                  1);
    }
}

// Components belong to their line and its document; a line, to its document, saved first.
TEST_F(DrevoMovimentosTest, LinesAndComponentsBelongToTheirDocument) {
    ds::Query& pedidos = drevo->tblPedidos;
    pedidos.open();
    pedidos.append();
    const int pedido = pedidos.fieldByName("ID_PEDIDO").asInteger();
    ds::Query& linhas = drevo->tblPedidosProdutos;
    linhas.open();
    // Appending the first line saves the order being inserted, numbered '00001', and the line
    // takes its id.
    linhas.append();
    EXPECT_EQ(contar("DVO_PEDIDOS", QStringLiteral("ID_PEDIDO = %1 AND CD_PEDIDO = '00001'").arg(pedido)), 1);
    EXPECT_EQ(linhas.fieldByName("ID_PEDIDO").asInteger(), pedido);
    // A new line starts with no lot code.
    EXPECT_TRUE(linhas.fieldByName("CD_LOTE").isNull());
    linhas.fieldByName("ID_PRODUTO").setAsInteger(1);
    // The line is still being inserted when its id is read.
    const int linha = linhas.fieldByName("ID_ITEM").asInteger();

    ds::Query& componentes = drevo->tblPedidosComponentes;
    componentes.open();
    componentes.append();
    EXPECT_EQ(contar("DVO_PEDIDOS_PRODUTOS", QStringLiteral("ID_ITEM = %1").arg(linha)), 1)
        << "the line is saved before its first component";
    // A component carries both its line's id and the order's, and takes its own id from the
    // DVO_PEDIDOS_COMPONENTES counter.
    EXPECT_EQ(componentes.fieldByName("ID_ITEM").asInteger(), linha);
    EXPECT_EQ(componentes.fieldByName("ID_PEDIDO").asInteger(), pedido);
    EXPECT_EQ(componentes.fieldByName("ID_ITEM_COMPONENTE").asInteger(), contador("DVO_PEDIDOS_COMPONENTES"));
    componentes.post();

    // A tax rate being inserted is saved before its first CFOP row.
    drevo->tblAliquotas.open();
    // The tax rate is appended, not posted, before its CFOP list is used.
    drevo->tblAliquotas.append();
    const int aliquota = drevo->tblAliquotas.fieldByName("ID_ALIQUOTA").asInteger();
    drevo->tblAliquotasCfop.open();
    drevo->tblAliquotasCfop.append();
    EXPECT_EQ(contar("DVO_ALIQUOTAS", QStringLiteral("ID_ALIQUOTA = %1").arg(aliquota)), 1);
    EXPECT_EQ(drevo->tblAliquotasCfop.fieldByName("ID_ALIQUOTA").asInteger(), aliquota);
}

// What the sales-side datasets write is what the stock balance reads.
TEST_F(DrevoMovimentosTest, EntriesAndExitsMadeThroughTheDatasetsMoveTheBalance) {
    // The configuration makes entries, exits and returns default to warehouse 9, where the balance
    // is read.
    configuracao();
    drevo->tblProdutos.open();
    const struct {
        ds::Query TdtmDrevo::*cabecalho;
        ds::Query TdtmDrevo::*linhas;
        double quantidade;
    } movimentos[] = {
        {&TdtmDrevo::tblEntradas, &TdtmDrevo::tblEntradasProdutos, 10},
        {&TdtmDrevo::tblSaidas, &TdtmDrevo::tblSaidasProdutos, 3},
        {&TdtmDrevo::tblDevolucoes, &TdtmDrevo::tblDevolucoesProdutos, 1.5},
    };
    // Each line is posted while its header is still being inserted, which saves the header first;
    // the header's own post then ends its edit.
    for (const auto& m : movimentos) {
        ds::Query& cabecalho = (*drevo).*m.cabecalho;
        ds::Query& linhas = (*drevo).*m.linhas;
        cabecalho.open();
        cabecalho.append();
        linhas.open();
        linhas.append();
        linhas.fieldByName("ID_PRODUTO").setAsInteger(1);
        linhas.fieldByName("NR_QUANTIDADE").setAsFloat(m.quantidade);
        linhas.post();
        cabecalho.post();
    }
    // Product 1 in warehouse 9 has 10 entered, 3 out and 1.5 returned, which gives 10 − 3 + 1.5 =
    // 8.5.
    EXPECT_DOUBLE_EQ(drevo->CalcularSaldoEstoque(1, 9, {}, QDateTime::currentDateTime()), 8.5);

    // The exit dataset is still on the exit just saved; marking it 'X' cancels it.
    drevo->tblSaidas.edit();
    drevo->tblSaidas.fieldByName("TP_SITUACAO").setAsString(QStringLiteral("X"));
    drevo->tblSaidas.post();
    // Without the exit the balance is 10 + 1.5 = 11.5.
    EXPECT_DOUBLE_EQ(drevo->CalcularSaldoEstoque(1, 9, {}, QDateTime::currentDateTime()), 11.5)
        << "a cancelled exit no longer counts";
}

TEST_F(DrevoMovimentosTest, StateTextsOfOrdersBudgetsAndTheSalesOfAnOrder) {
    exec("INSERT INTO DVO_PEDIDOS (ID_PEDIDO, CD_PEDIDO) VALUES (1, '00001')");
    exec("INSERT INTO DVO_ORCAMENTOS (ID_ORCAMENTO, CD_ORCAMENTO) VALUES (1, '00001')");
    exec("INSERT INTO DVO_VENDAS (ID_VENDA, CD_VENDA) VALUES (1, '00001')");
    // The line's ID_VENDA of 1 is what later marks it invoiced.
    exec("INSERT INTO DVO_PEDIDOS_PRODUTOS (ID_ITEM, ID_PEDIDO, ID_PRODUTO, ID_VENDA) VALUES (1, 1, 1, 1)");
    // Each case pairs a state code with its expected text. The last code in each of the first
    // three cases must give an empty text.
    const struct {
        ds::Query TdtmDrevo::*dataset;
        const char* tabela;
        std::vector<std::pair<const char*, const char*>> textos;
    } casos[] = {
        {&TdtmDrevo::tblPedidos,
         "DVO_PEDIDOS",
         {{"A", "Aguardando"},
          {"X", "Cancelado"},
          {"T", "Faturado Total"},
          {"P", "Faturado Parcial"},
          {"E", ""}}},
        {&TdtmDrevo::tblOrcamentos,
         "DVO_ORCAMENTOS",
         {{"A", "Aguardando"}, {"X", "Cancelado"}, {"P", "Aprovado"}, {"R", "Reprovado"}, {"T", ""}}},
        {&TdtmDrevo::tblPedidosVendas,
         "DVO_VENDAS",
         {{"A", "Aguardando"}, {"E", "Emitida"}, {"X", "Cancelada"}, {"P", ""}}},
        {&TdtmDrevo::tblPedidosHistorico, "DVO_VENDAS", {{"E", "Emitida"}}},
    };
    // The order list is open, on its one order, before the loop; the loop includes the sales lists
    // of an order.
    drevo->tblPedidos.open();
    for (const auto& caso : casos) {
        ds::Query& q = (*drevo).*caso.dataset;
        SCOPED_TRACE(q.name().toStdString());
        for (const auto& [codigo, texto] : caso.textos) {
            // The update covers every row of the table, which holds one; both sales cases read
            // DVO_VENDAS.
            exec(QStringLiteral("UPDATE %1 SET TP_SITUACAO = :S").arg(QLatin1String(caso.tabela)),
                 {{"S", QLatin1String(codigo)}});
            // The dataset is closed and reopened so the text is read from the new code; exactly
            // one row must come back.
            q.close();
            q.open();
            ASSERT_EQ(q.recordCount(), 1);
            EXPECT_EQ(q.fieldByName("TX_SITUACAO").asString(), QString::fromUtf8(texto)) << codigo;
        }
    }

    // A line is invoiced once a sale took it.
    drevo->tblPedidosProdutos.open();
    // The line shows 'S' while its ID_VENDA is 1. Setting it to 0 gives 'N', so 0 counts as no
    // sale.
    EXPECT_EQ(drevo->tblPedidosProdutos.fieldByName("TP_FATURADO").asString(), QStringLiteral("S"));
    exec("UPDATE DVO_PEDIDOS_PRODUTOS SET ID_VENDA = 0");
    drevo->tblPedidosProdutos.requery();
    EXPECT_EQ(drevo->tblPedidosProdutos.fieldByName("TP_FATURADO").asString(), QStringLiteral("N"));
}

// A sales order's forecast receivable: its own client's account and its warehouse's cost centre,
// whatever rows windows left current.
TEST_F(DrevoMovimentosTest, ASalesOrderReceivableIsFilledFromItsOrder) {
    // Client 3 (account 33) and warehouse 8 (centre 70) belong to the order. Client 4 and
    // warehouse 9 are left current in their lists, so copying from those would show 44 or 90.
    exec("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (3, 'CLIENTE', 33)");
    exec("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (4, 'OUTRO', 44)");
    exec("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, ID_CENTROCUSTO) VALUES (8, 'LOJA', 70)");
    exec("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, ID_CENTROCUSTO) VALUES (9, 'DEPÓSITO', 90)");
    kalvorin->tblClientes.open();
    ASSERT_TRUE(kalvorin->tblClientes.locate("ID_CLIENTE", 4));
    drevo->tblEstoques.open();
    ASSERT_TRUE(drevo->tblEstoques.locate("ID_ESTOQUE", 9));

    ds::Query& pedidos = drevo->tblPedidos;
    pedidos.open();
    pedidos.append();
    // The order is filled while still being inserted, and its receivable list is used next.
    for (const auto& [coluna, v] :
         std::initializer_list<std::pair<const char*, int>>{{"ID_CLIENTE", 3},
                                                            {"ID_ESTOQUE", 8},
                                                            {"ID_CONTA_RECEITA", 12},
                                                            {"ID_FORMAPAGAMENTO", 6},
                                                            {"ID_TIPODOCUMENTO", 5}})
        pedidos.fieldByName(QLatin1String(coluna)).setAsInteger(v);
    ds::Query& r = drevo->tblPedidosRecebimentos;
    r.open();
    // The receivable row carries the order's id, 'SPD' and 'P' from the append on.
    r.append();
    EXPECT_EQ(r.fieldByName("ID_LANCAMENTO").asInteger(), pedidos.fieldByName("ID_PEDIDO").asInteger());
    EXPECT_EQ(r.fieldByName("TP_LANCAMENTO").asString(), QStringLiteral("SPD"));
    EXPECT_EQ(r.fieldByName("TP_RECEBIMENTO").asString(), QStringLiteral("P"));
    r.post();
    // The saved row must hold debit account 33 from client 3, centre 70 from warehouse 8, and the
    // order's revenue account, form and document type as set. The description joins "Pedido nº"
    // with the order's number.
    const struct {
        const char* coluna;
        QVariant esperado;
    } colunas[] = {{"ID_CONTA_DEBITO", 33},  {"ID_CENTROCUSTO", 70},
                   {"ID_CONTA_RECEITA", 12}, {"ID_FORMA_CREDITO", 6},
                   {"ID_TIPODOCUMENTO", 5},  {"TX_DESCRICAO", QString::fromUtf8("Pedido nº 00001")}};
    for (const auto& c : colunas)
        EXPECT_EQ(
            valor(QStringLiteral("SELECT %1 FROM KLV_RECEBIMENTOS").arg(QLatin1String(c.coluna))).toString(),
            c.esperado.toString())
            << c.coluna;
}

} // namespace
