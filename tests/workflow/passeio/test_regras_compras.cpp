// The rules of the purchase data on a small world that keeps them all: an order half delivered by
// an invoice, its two instalments (one settled and apportioned), the product's cost and sale
// price from that invoice, a return of that invoice's goods with a discount. Each way of breaking
// a rule is caught, naming the rows.

#include "RegrasCompras.h"
#include "workflow/compras/test_compras_apoio.h"

#include "data/udtmDrevo.h"

using namespace compras_teste;
using namespace regras_compras;

namespace {

// Every test here starts from one world in which all the rules hold, built by SetUp; each test
// then breaks or extends it and checks which rules Conferir names.
class RegrasCompras : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // Product 1 is bought by the box (factor 12, unit CX) and priced with margin A of 30,
        // which precoVenda uses below to derive its sale price from its cost.
        exec("UPDATE DVO_PRODUTOS SET NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TX_UNIDADE_COMPRA = 'CX', "
             "TP_CALCULO = 'S', PR_MARGEM_A = 30 WHERE ID_PRODUTO = 1");
        // Order 10's total of 340 is its two items: 2 boxes at 120 (240, received by invoice 20)
        // plus 10 gloves at 10 (100, not received). That is why its state is P and not A or T.
        ordem(10, "00001", SILVA, dia(2), 340, {}, "P", {{"VL_SUBTOTAL", 340}, {"VL_IPI", 0}});
        itemOrdem(101, 10, PARAFUSO, "CX", 2, 120, 20);
        itemOrdem(102, 10, LUVA, "UN", 10, 10);
        // Invoice 20 bills only the received item of order 10, so its 240 matches that item's 2 ×
        // 120.
        compra(20, "4711", SILVA, dia(10), "A",
               {{"ID_ORDEMCOMPRA", 10}, {"VL_SUBTOTAL", 240}, {"VL_TOTAL", 240}, {"VL_DESCONTO", 0}});
        itemCompra(201, 20, PARAFUSO, "CX", 2, 120, {{"ID_ORDEMCOMPRA", 10}, {"ID_ORDEMCOMPRA_ITEM", 101}});
        // The two instalments add up to the invoice's 240. Instalment 301 is open. Instalment 302
        // is the only settled one, which Retratar captures.
        parcela(301, 20, "4711-A", 120, "A");
        parcela(302, 20, "4711-B", 120, "B");
        // The settled instalment's apportionment puts its whole 120 on one cost centre. Changing
        // that value or its centre breaks rateio_parcela or quitada_mudou.
        exec("INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, ID_CENTROCUSTO, ID_CONTA_DESPESA, "
             "VL_PAGAMENTO) VALUES (401, 302, 6, 401, 120)");
        // The cost 10 is what the 120 box comes to at the factor 12. The sale price is computed
        // from that same cost, so cost and price agree with invoice 20 as the product's latest
        // purchase.
        exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 10, DT_COMPRA = :D, VL_VENDA_A = :A WHERE ID_PRODUTO = 1",
             {{"D", dia(10)}, {"A", drevo::precoVenda(10, 30, {}).toDouble()}});
        // One screw box of the invoice goes back, and a pair of gloves at 3,3333 less 10 %.
        exec("INSERT INTO DVO_RETORNO (ID_RETORNO, CD_RETORNO, ID_COMPRA, ID_FORNECEDOR, TP_SITUACAO, "
             "VL_SUBTOTAL, VL_DESCONTO, PR_DESCONTO, VL_TOTAL) VALUES (30, '00001', 20, 1, 'A', 125.9999, "
             "12.6, "
             "10, 113.3999)");
        // The return's subtotal 125.9999 is 120 plus 5.9999, where 2 × 3.3333 = 6.6666 less 10 %
        // gives 5.9999. Its 10 % discount is 12.6 on that subtotal, which leaves a total of
        // 113.3999.
        exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, PR_DESCONTO, VL_TOTAL) VALUES (3001, 30, 1, 'CX', 1, 120, 0, 120)");
        exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, PR_DESCONTO, VL_TOTAL) VALUES (3002, 30, 2, 'PAR', 2, 3.3333, 10, 5.9999)");
    }
    // Adds an instalment of invoice compraId with kind SCP. Order forecasts use SOC, as the
    // broken-reference case shows.
    void parcela(int id, int compraId, const char* codigo, double valor, const char* situacao) {
        exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, ID_LANCAMENTO, "
             "CD_CREDITO, "
             "VL_DOCUMENTO, TP_SITUACAO) VALUES (:I, 'SCP', 'R', :C, :CD, :V, :S)",
             {{"I", id}, {"C", compraId}, {"CD", codigo}, {"V", valor}, {"S", situacao}});
    }
    // Keeps only the rule and the rows and sorts them, so a comparison does not depend on the
    // order Conferir reports in or on the wording of the detail. Passing `antes` turns on the
    // rules about settled instalments.
    QStringList quebradas(const Retrato& antes, fb::Transaction* transacao = nullptr) {
        QStringList r;
        for (const Violacao& v : Conferir(conn(), &antes, transacao))
            r << v.regra + ' ' + v.linhas;
        r.sort();
        return r;
    }
};

// The untouched world has one settled instalment and breaks nothing, so any violation in a case
// below comes from that case's own SQL.
TEST_F(RegrasCompras, AWorldThatKeepsThemHasNoViolation) {
    const Retrato antes = Retratar(conn());
    EXPECT_EQ(antes.quitadas.keys(), QList<int>{302});
    EXPECT_EQ(quebradas(antes), QStringList{});
}

TEST_F(RegrasCompras, EachBreakNamesItsRuleAndRows) {
    struct Caso {
        const char* nome;
        QStringList sql;
        QStringList esperado;
    };
    // Several cases write extra statements so that only the rule named breaks. The item case
    // lowers the header to 200 so total_nota stays quiet. The order-without-items case unlinks the
    // invoice item so no referencia appears. The twice-received case raises the invoice to 480 and
    // instalment 301 to 360, so 360 + 120 still matches. With 302 settled, 100 + 120 ≠ 240 is
    // excused.
    const Caso casos[] = {
        {"an invoice's total off its items",
         {"UPDATE DVO_COMPRAS SET VL_TOTAL = 250 WHERE ID_COMPRA = 20"},
         {"total_nota DVO_COMPRAS 20 (4711)"}},
        {"an invoice left without items",
         {"DELETE FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = 20"},
         {"nota_sem_itens DVO_COMPRAS 20 (4711)"}},
        {"an item's total off its quantity and price",
         {"UPDATE DVO_COMPRAS_PRODUTOS SET VL_TOTAL = 200 WHERE ID_ITEM = 201",
          "UPDATE DVO_COMPRAS SET VL_SUBTOTAL = 200, VL_TOTAL = 200 WHERE ID_COMPRA = 20"},
         {"total_item_nota DVO_COMPRAS_PRODUTOS 201"}},
        {"an order's total off its items",
         {"UPDATE DVO_ORDENSCOMPRA SET VL_TOTAL = 300 WHERE ID_ORDEMCOMPRA = 10"},
         {"total_ordem DVO_ORDENSCOMPRA 10 (00001)"}},
        {"an order waiting with an item received",
         {"UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'A' WHERE ID_ORDEMCOMPRA = 10"},
         {"entrega_ordem DVO_ORDENSCOMPRA 10 (00001)"}},
        {"a cancelled order keeps its state",
         {"UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'X' WHERE ID_ORDEMCOMPRA = 10"},
         {}},
        {"an order without items",
         {"DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = 10",
          "UPDATE DVO_COMPRAS_PRODUTOS SET ID_ORDEMCOMPRA_ITEM = NULL"},
         {"ordem_sem_itens DVO_ORDENSCOMPRA 10 (00001)"}},
        {"open instalments that do not add up to the total",
         {"UPDATE KLV_PAGAMENTOS SET VL_DOCUMENTO = 100 WHERE ID_PAGAMENTO = 301",
          "DELETE FROM KLV_PAGAMENTOS_CUSTOS", "DELETE FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = 302"},
         {"parcelas_nota DVO_COMPRAS 20, KLV_PAGAMENTOS 301", "quitada_sumiu KLV_PAGAMENTOS 302"}},
        {"a settled instalment excuses the sum",
         {"UPDATE KLV_PAGAMENTOS SET VL_DOCUMENTO = 100 WHERE ID_PAGAMENTO = 301"},
         {}},
        {"a settled instalment changed",
         {"UPDATE KLV_PAGAMENTOS SET DT_VENCIMENTO = '2024-05-10' WHERE ID_PAGAMENTO = 302"},
         {"quitada_mudou KLV_PAGAMENTOS 302"}},
        {"a settled instalment reopened",
         {"UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'A' WHERE ID_PAGAMENTO = 302"},
         {"quitada_mudou KLV_PAGAMENTOS 302"}},
        {"a settled instalment's apportionment replaced",
         {"UPDATE KLV_PAGAMENTOS_CUSTOS SET ID_CENTROCUSTO = 5"},
         {"quitada_mudou KLV_PAGAMENTOS 302"}},
        {"an apportionment that does not add up",
         {"UPDATE KLV_PAGAMENTOS_CUSTOS SET VL_PAGAMENTO = 100"},
         {"quitada_mudou KLV_PAGAMENTOS 302", "rateio_parcela KLV_PAGAMENTOS 302"}},
        {"an order item received twice",
         {"INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
          "VL_UNITARIO, VL_TOTAL, ID_ORDEMCOMPRA, ID_ORDEMCOMPRA_ITEM) VALUES (202, 20, 1, 'CX', 2, 120, "
          "240, 10, "
          "101)",
          "UPDATE DVO_COMPRAS SET VL_SUBTOTAL = 480, VL_TOTAL = 480 WHERE ID_COMPRA = 20",
          "UPDATE KLV_PAGAMENTOS SET VL_DOCUMENTO = 360 WHERE ID_PAGAMENTO = 301"},
         {"item_ordem_duas_notas DVO_ORDENSCOMPRA_PRODUTOS 101, DVO_COMPRAS_PRODUTOS 201,202"}},
        {"an order item received by an invoice that is gone",
         {"UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 99 WHERE ID_ITEM = 101"},
         {"referencia DVO_ORDENSCOMPRA_PRODUTOS 101"}},
        {"an order's forecast of an order that is gone",
         {"INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, ID_LANCAMENTO, "
          "VL_DOCUMENTO, "
          "TP_SITUACAO) VALUES (303, 'SOC', 'P', 77, 10, 'A')"},
         {"referencia KLV_PAGAMENTOS 303"}},
        {"a product's cost not its latest purchase's",
         {"UPDATE DVO_PRODUTOS SET VL_CUSTO = 11 WHERE ID_PRODUTO = 1"},
         {"custo_produto DVO_PRODUTOS 1, DVO_COMPRAS 20", "preco_venda DVO_PRODUTOS 1"}},
        {"a product's purchase date not its latest purchase's",
         {"UPDATE DVO_PRODUTOS SET DT_COMPRA = '2025-03-10' WHERE ID_PRODUTO = 1"},
         {"custo_produto DVO_PRODUTOS 1, DVO_COMPRAS 20"}},
        {"an older purchase leaves the cost alone",
         {"INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_FORNECEDOR, DT_COMPRA, TP_SITUACAO, "
          "ID_ESTOQUE, "
          "PR_DESCONTO, VL_DESCONTO, VL_SUBTOTAL, VL_TOTAL) VALUES (21, '4700', 1, '2024-03-05', 'A', 1, 0, "
          "0, "
          "240, 240)",
          "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
          "VL_UNITARIO, VL_TOTAL) VALUES (211, 21, 1, 'CX', 1, 240, 240)"},
         {}},
        {"a sale price that does not follow the cost",
         {"UPDATE DVO_PRODUTOS SET VL_VENDA_A = 1 WHERE ID_PRODUTO = 1"},
         {"preco_venda DVO_PRODUTOS 1"}},
        {"a return's item total off its quantity and price",
         {"UPDATE DVO_RETORNO_PRODUTOS SET NR_QUANTIDADE = 2 WHERE ID_ITEM = 3001"},
         {"total_item_retorno DVO_RETORNO_PRODUTOS 3001"}},
        {"a return's subtotal off its items",
         {"UPDATE DVO_RETORNO_PRODUTOS SET NR_QUANTIDADE = 2, VL_TOTAL = 240 WHERE ID_ITEM = 3001"},
         {"total_retorno DVO_RETORNO 30 (00001)"}},
        {"a return's total off its discount",
         {"UPDATE DVO_RETORNO SET VL_TOTAL = 125.9999 WHERE ID_RETORNO = 30"},
         {"total_retorno DVO_RETORNO 30 (00001)"}},
        {"a return's discount beyond its subtotal",
         {"UPDATE DVO_RETORNO SET VL_DESCONTO = 130, PR_DESCONTO = 103.17, VL_TOTAL = -4.0001 WHERE "
          "ID_RETORNO = 30"},
         {"total_retorno DVO_RETORNO 30 (00001)"}},
        {"a return's percentage not its discount's",
         {"UPDATE DVO_RETORNO SET PR_DESCONTO = 5 WHERE ID_RETORNO = 30"},
         {"total_retorno DVO_RETORNO 30 (00001)"}},
        {"a return without items",
         {"DELETE FROM DVO_RETORNO_PRODUTOS"},
         {"retorno_sem_itens DVO_RETORNO 30 (00001)"}},
        {"a return's items without their return",
         {"DELETE FROM DVO_RETORNO"},
         {"referencia DVO_RETORNO_PRODUTOS 3001,3002"}},
        {"a return of an invoice that is gone",
         {"UPDATE DVO_RETORNO SET ID_COMPRA = 99"},
         {"referencia DVO_RETORNO 30"}},
        {"a number given twice in a series",
         {"INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, TP_SITUACAO) VALUES (11, '00001', "
          "'X')"},
         {"numero_repetido DVO_ORDENSCOMPRA 00001"}},
    };
    // Each case takes its snapshot before writing. It then writes inside a transaction that
    // Conferir reads, and rolls back so the next case starts again from the world SetUp built.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Retrato antes = Retratar(conn());
        fb::Transaction t(conn());
        for (const QString& sql : c.sql)
            fb::execute(conn(), sql, {}, &t);
        const QStringList r = quebradas(antes, &t);
        t.rollback();
        EXPECT_EQ(r, c.esperado);
    }
}

// A readjustment raises the cost the latest purchase gave: that cost stands, with its sale price,
// while the purchase it stood on is the product's latest. The step that ran it must have left
// exactly what it gives; a product's cost that no purchase and no readjustment gives is still
// caught.
TEST_F(RegrasCompras, AReadjustedCostStandsUntilAPurchaseGivesAnother) {
    // Sets the cost together with the sale price derived from it, so preco_venda stays quiet and
    // only the cost rules speak.
    const auto custo = [&](double v) {
        return QStringList{
            QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = %1, VL_VENDA_A = %2 WHERE ID_PRODUTO = 1")
                .arg(v)
                .arg(drevo::precoVenda(v, 30, {}).toDouble())};
    };
    // The purchase date of invoice 20, which a readjustment keeps as the product's DT_COMPRA.
    const QDate compra = dia(10).date();
    struct Caso {
        const char* nome;
        QStringList sql;
        Reajustes reajustes;
        QStringList esperado;
    };
    // Invoice 22 buys one box at 120 and becomes the product's latest purchase. The readjustment
    // of invoice 20's cost therefore no longer stands, and the violation names 22.
    const QStringList maisNova{
        "INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_FORNECEDOR, DT_COMPRA, TP_SITUACAO, "
        "ID_ESTOQUE, "
        "PR_DESCONTO, VL_DESCONTO, VL_SUBTOTAL, VL_TOTAL) VALUES (22, '4800', 1, '2024-03-12', 'A', 1, 0, 0, "
        "120, 120)",
        "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
        "VL_UNITARIO, VL_TOTAL) VALUES (221, 22, 1, 'CX', 1, 120, 120)"};
    // The third field is conferirAgora. With it set, the cost must equal the readjusted 11
    // exactly; left unchanged at 10, that breaks custo_reajuste. Without any readjustment entry, a
    // cost of 11 is checked against invoice 20's 10 and breaks custo_produto.
    const Caso casos[] = {
        {"readjusted by 10 %", custo(11), {{1, {11, compra, false}}}, {}},
        {"the step that readjusted", custo(11), {{1, {11, compra, true}}}, {}},
        {"the same cost with no readjustment known",
         custo(11),
         {},
         {"custo_produto DVO_PRODUTOS 1, DVO_COMPRAS 20"}},
        {"a cost the readjustment does not give",
         custo(12),
         {{1, {11, compra, false}}},
         {"custo_produto DVO_PRODUTOS 1, DVO_COMPRAS 20"}},
        {"the step that readjusted left the cost as it was",
         {},
         {{1, {11, compra, true}}},
         {"custo_reajuste DVO_PRODUTOS 1"}},
        {"a newer purchase that left the readjusted cost",
         custo(11) + maisNova,
         {{1, {11, compra, false}}},
         {"custo_produto DVO_PRODUTOS 1, DVO_COMPRAS 22"}},
    };
    // Passes no Retrato, since these cases touch no settled instalment; only the readjustments
    // change what the cost rules accept.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        fb::Transaction t(conn());
        for (const QString& sql : c.sql)
            fb::execute(conn(), sql, {}, &t);
        QStringList r;
        for (const Violacao& v : Conferir(conn(), nullptr, &t, &c.reajustes))
            r << v.regra + ' ' + v.linhas;
        r.sort();
        t.rollback();
        EXPECT_EQ(r, c.esperado);
    }
}

// A step that may write nothing, or only its own tables, is compared with a picture of every table
// taken before it: whatever it wrote elsewhere is named by table and row.
TEST_F(RegrasCompras, WhatAStepWroteOutsideItsTablesIsNamed) {
    // Two pictures with nothing written between them must differ in nothing, or every later
    // comparison would report false writes.
    const Fotografia antes = Fotografar(conn());
    EXPECT_TRUE(GravadoFora(antes, Fotografar(conn())).empty());
    // One row changed and one row deleted, in two tables; each is reported under its table by its
    // key column.
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 12 WHERE ID_PRODUTO = 1");
    exec("DELETE FROM DVO_RETORNO_PRODUTOS WHERE ID_ITEM = 3002");
    const Fotografia depois = Fotografar(conn());
    QStringList r;
    for (const Violacao& v : GravadoFora(antes, depois))
        r << v.regra + ' ' + v.linhas;
    EXPECT_EQ(r, (QStringList{"gravou_fora DVO_PRODUTOS ID_PRODUTO=1",
                              "gravou_fora DVO_RETORNO_PRODUTOS ID_ITEM=3002"}));
    // Naming both tables as the step's own excuses every row written in them, so nothing is left
    // to report.
    EXPECT_EQ(GravadoFora(antes, depois, {"DVO_PRODUTOS", "DVO_RETORNO_PRODUTOS"}).size(), 0u);
}

} // namespace
