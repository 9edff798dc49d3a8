// Items of the purchasing documents: the header posted before its first item, the item's link
// and id, the product's code and description beside the item, and where the rows are written.

#include "test_drevo_fixture.h"

#include <gtest/gtest.h>
#include <memory>

using drevo_test::DrevoKalvorinTest;

namespace {

// Adds two products that differ in every column the tests read. Product 1 has a maker code, a
// fiscal class, state 'A' and type 1. Product 2 has neither code, state 'I' and type 2.
class DrevoItensTest : public DrevoKalvorinTest {
protected:
    void SetUp() override {
        DrevoKalvorinTest::SetUp();
        exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, CD_PRODUTO_FABRICANTE, "
             "CD_CLASSIFICACAO_FISCAL, TP_SITUACAO, ID_TIPO) VALUES (1, 'P-1', 'ZINCO', 'ZN-9', '7907', 'A', "
             "1)");
        // Description 'ARRUELA' sorts before product 1's 'ZINCO', and type 2 falls outside the
        // product list narrowed to type 1 in the last test.
        exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, TP_SITUACAO, ID_TIPO) "
             "VALUES (2, 'P-2', 'ARRUELA', 'I', 2)");
    }
};

// A document still being inserted is posted (numbered, where it has a series) when its first item
// is inserted, and stays in editing; the item belongs to it and takes its id from its counter.
TEST_F(DrevoItensTest, TheFirstItemPostsTheHeaderBeingInserted) {
    // Member pointers let one loop drive all six header and item datasets of the module, each with
    // its table, key column, number column and item table.
    const struct {
        ds::Query TdtmDrevo::*cabecalho;
        ds::Query TdtmDrevo::*itens;
        const char* tabela;
        const char* chave;
        const char* codigo;
        const char* tabelaItens;
    } documentos[] = {
        {&TdtmDrevo::tblRequisicoes, &TdtmDrevo::tblRequisicoesProdutos, "DVO_REQUISICOES", "ID_REQUISICAO",
         "CD_REQUISICAO", "DVO_REQUISICOES_PRODUTOS"},
        {&TdtmDrevo::tblConsultas, &TdtmDrevo::tblConsultasProdutos, "QDR_CONSULTAS", "ID_CONSULTA",
         "CD_CONSULTA", "QDR_CONSULTAS_PRODUTOS"},
        {&TdtmDrevo::tblCotacoes, &TdtmDrevo::tblCotacoesProdutos, "DVO_COTACOES", "ID_COTACAO", "CD_COTACAO",
         "DVO_COTACOES_PRODUTOS"},
        {&TdtmDrevo::tblOrdensCompra, &TdtmDrevo::tblOrdensCompraProdutos, "DVO_ORDENSCOMPRA",
         "ID_ORDEMCOMPRA", "CD_ORDEMCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS"},
        {&TdtmDrevo::tblCompras, &TdtmDrevo::tblComprasProdutos, "DVO_COMPRAS", "ID_COMPRA", "",
         "DVO_COMPRAS_PRODUTOS"},
        {&TdtmDrevo::tblRetorno, &TdtmDrevo::tblRetornoProdutos, "DVO_RETORNO", "ID_RETORNO", "CD_RETORNO",
         "DVO_RETORNO_PRODUTOS"},
    };
    for (const auto& doc : documentos) {
        ds::Query& cabecalho = (*drevo).*doc.cabecalho;
        ds::Query& itens = (*drevo).*doc.itens;
        // Each failure is labelled with the header dataset's name, since one test walks six
        // documents.
        SCOPED_TRACE(cabecalho.name().toStdString());
        cabecalho.open();
        cabecalho.append();
        // The key is read while the header is only appended, so it can later be matched against
        // the saved row and the item's link.
        const int id = cabecalho.fieldByName(QLatin1String(doc.chave)).asInteger();
        itens.open();
        // Appending the item is what saves the header; afterwards the header is in Edit rather
        // than Browse.
        itens.append();
        EXPECT_EQ(cabecalho.state(), ds::DataSetState::Edit);
        // One condition serves both tables, since each item row carries its header's key column.
        const QString onde = QStringLiteral("%1 = %2").arg(QLatin1String(doc.chave)).arg(id);
        EXPECT_EQ(contar(QLatin1String(doc.tabela), onde), 1);
        // The invoice row names no number column, so only the five numbered documents check that
        // their first header took "00001".
        if (*doc.codigo) {
            EXPECT_EQ(cabecalho.fieldByName(QLatin1String(doc.codigo)).asString(), QStringLiteral("00001"));
        }
        EXPECT_EQ(itens.fieldByName(QLatin1String(doc.chave)).asInteger(), id);
        // The item's id equals the value now stored in SIS_CODIGOS for the item table, so the
        // append took it from that counter.
        EXPECT_EQ(itens.fieldByName("ID_ITEM").asInteger(), contador(QLatin1String(doc.tabelaItens)));

        // Product 1 is set so the saved item can be found by header key and product together.
        itens.fieldByName("ID_PRODUTO").setAsInteger(1);
        itens.post();
        EXPECT_EQ(contar(QLatin1String(doc.tabelaItens), onde + QStringLiteral(" AND ID_PRODUTO = 1")), 1);

        // Only a header being inserted is posted: a second item leaves its pending changes alone.
        cabecalho.fieldByName("TP_SITUACAO").setAsString(QStringLiteral("X"));
        itens.append();
        EXPECT_EQ(cabecalho.state(), ds::DataSetState::Edit);
        // The saved header still reads 'A', so the 'X' set just before stayed pending in the
        // dataset.
        EXPECT_EQ(contar(QLatin1String(doc.tabela), onde + QStringLiteral(" AND TP_SITUACAO = 'A'")), 1);
        // Both cancels leave no pending insert or edit for the next document; the rows already
        // posted stay in the database.
        itens.cancel();
        cabecalho.cancel();
    }
}

// A requisition is inserted directly, then one item per product is added through the item dataset.
TEST_F(DrevoItensTest, ItemsShowTheirProductAndAreWrittenToTheirOwnTable) {
    exec("INSERT INTO DVO_APLICACOES (ID_APLICACAO, TX_DESCRICAO) VALUES (4, 'TELHADO')");
    exec("INSERT INTO DVO_REQUISICOES (ID_REQUISICAO) VALUES (1)");
    drevo->tblRequisicoes.open();
    ds::Query& itens = drevo->tblRequisicoesProdutos;
    itens.open();
    for (int produto : {1, 2}) {
        itens.append();
        itens.fieldByName("ID_PRODUTO").setAsInteger(produto);
        // Product 1 gets quantity 10 and product 2 gets 20, so each saved row can be told apart.
        itens.fieldByName("NR_QUANTIDADE").setAsFloat(produto * 10);
        itens.fieldByName("ID_APLICACAO").setAsInteger(4);
        EXPECT_EQ(itens.fieldByName("CD_PRODUTO").asString(), QStringLiteral("P-%1").arg(produto))
            << "a new item shows its product before it is saved";
        itens.post();
    }
    // Requery reads the rows back from the database; exactly two must exist before the positional
    // checks below.
    itens.requery();
    ASSERT_EQ(itens.recordCount(), 2);
    // The first row is product 2, saved second, whose 'ARRUELA' sorts before 'ZINCO'. Its
    // description shows under both TX_DESCRICAO and TX_PRODUTO.
    EXPECT_EQ(itens.fieldByName("TX_DESCRICAO").asString(), QStringLiteral("ARRUELA")) << "by description";
    EXPECT_EQ(itens.fieldByName("TX_PRODUTO").asString(), QStringLiteral("ARRUELA"));
    // Application 4, inserted above, resolves to 'TELHADO' through the item's ID_APLICACAO.
    EXPECT_EQ(itens.fieldByName("TX_APLICACAO").asString(), QStringLiteral("TELHADO"));
    // The second row is product 1, the only one with a maker code.
    itens.next();
    EXPECT_EQ(itens.fieldByName("CD_PRODUTO_FABRICANTE").asString(), QStringLiteral("ZN-9"));
    // The quantity changes from 10 to 12 and is read back from the item table directly.
    itens.edit();
    itens.fieldByName("NR_QUANTIDADE").setAsFloat(12);
    itens.post();
    EXPECT_EQ(valor("SELECT NR_QUANTIDADE FROM DVO_REQUISICOES_PRODUTOS WHERE ID_PRODUTO = 1").toDouble(),
              12.0);
    EXPECT_EQ(valor("SELECT TX_DESCRICAO FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1").toString(),
              QStringLiteral("ZINCO"))
        << "the product's own row is never written through an item";
}

// Invoice items name the product's fiscal data; order items resolve any product, whatever the
// product list shows at the time.
TEST_F(DrevoItensTest, ProductColumnsOfOrderAndInvoiceItems) {
    // Order item 1 points at product 2, which the narrowed list leaves out; invoice item 1 points
    // at product 1.
    exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA) VALUES (1)");
    exec("INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO) VALUES (1, 1, 2)");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA) VALUES (1)");
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO) VALUES (1, 1, 1)");
    // The main window narrows the product list to one type.
    drevo->tblProdutos.setSQL("SELECT * FROM DVO_PRODUTOS WHERE ID_TIPO = 1");
    // Both lists open after the narrowing. The order item must still show 'P-2' and 'ARRUELA',
    // although product 2 is not in the list.
    drevo->tblOrdensCompra.open();
    drevo->tblOrdensCompraProdutos.open();
    EXPECT_EQ(drevo->tblOrdensCompraProdutos.fieldByName("CD_PRODUTO").asString(), QStringLiteral("P-2"));
    EXPECT_EQ(drevo->tblOrdensCompraProdutos.fieldByName("TX_PRODUTO").asString(), QStringLiteral("ARRUELA"));
    drevo->tblCompras.open();
    drevo->tblComprasProdutos.open();
    // The invoice item shows the product's CD_CLASSIFICACAO_FISCAL under the name
    // CD_CLASSIFICACAO_PRODUTO, beside the product's maker code.
    EXPECT_EQ(drevo->tblComprasProdutos.fieldByName("CD_CLASSIFICACAO_PRODUTO").asString(),
              QStringLiteral("7907"));
    EXPECT_EQ(drevo->tblComprasProdutos.fieldByName("CD_PRODUTO_FABRICANTE").asString(),
              QStringLiteral("ZN-9"));
}

} // namespace
