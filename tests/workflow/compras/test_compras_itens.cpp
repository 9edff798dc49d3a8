// The items of an invoice: the products offered while the grid is used, the defaults a chosen
// product gives, the totals that follow every value typed, leaving the grid, the stock shown
// while a quantity is typed, and the totals' editors.

#include "test_compras_apoio.h"

using namespace compras_teste;

namespace {

class ComprasItens : public ComprasTest {
protected:
    ds::Query& itens() { return drevo->tblComprasProdutos; }
    ds::Query& cabecalho() { return drevo->tblCompras; }
    QStringList codigosProdutos() {
        QStringList codigos;
        ds::Query& p = drevo->tblProdutos;
        for (p.first(); !p.eof(); p.next())
            codigos << p.fieldByName("CD_PRODUTO").asString();
        codigos.sort();
        return codigos;
    }
    // Writes a cell of the item grid as the grid's editor does when it is left.
    void celula(TmovCompras* w, int linha, const char* campo, const QVariant& valor) {
        auto* modelo = w->grdProdutos->gridModel();
        const QModelIndex i = modelo->index(linha, modelo->columnOfField(QLatin1String(campo)));
        ASSERT_TRUE(modelo->flags(i) & Qt::ItemIsEditable) << campo;
        ASSERT_TRUE(modelo->setData(i, valor)) << campo;
    }
};

// Bought and active products only while the grid is used; of the invoice's supplier only when
// asked; the whole list again afterwards.
TEST_F(ComprasItens, TheGridOffersProductsBoughtAndActiveOfTheSupplierWhenAsked) {
    struct Caso {
        bool somenteFornecedor;
        int fornecedor;
        QStringList codigos;
    };
    for (const Caso& c : {Caso{false, SILVA, {"P0001", "P0002", "P0003", "P0004"}}, Caso{true, SILVA, {"P0001"}},
                          Caso{true, QUIMICA, {"P0003"}}}) {
        TmovCompras* w = novaCompra(c.fornecedor, "1");
        w->chkProdutosFornecedor->setChecked(c.somenteFornecedor);
        focar(w->grdProdutos);
        EXPECT_EQ(codigosProdutos(), c.codigos) << c.somenteFornecedor << c.fornecedor;
        focar(w->edtDocumento);
        EXPECT_EQ(codigosProdutos().size(), 6) << "every product again";
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

TEST_F(ComprasItens, AChosenProductGivesItsUnitAQuantityAndTheSuppliersLastPrice) {
    exec("UPDATE DVO_PRODUTOS SET TX_UNIDADE_EMBALAGEM = 'FD' WHERE ID_PRODUTO = 3");
    TmovCompras* w = novaCompra(SILVA, "1");
    struct Caso {
        const char* codigo;
        const char* unidade;
        double preco;
        QStringList unidades;
    };
    // PARAFUSO has a price of this supplier; the others take their cost.
    for (const Caso& c : {Caso{"P0001", "CX", 11.9, {"CX", "UN"}}, Caso{"P0002", "PAR", 3.2, {"PAR"}},
                          Caso{"P0003", "GL", 18.9, {"GL", "UN", "FD"}}}) {
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, c.codigo, w->edtUnidade);
        EXPECT_EQ(itens().fieldByName("TX_UNIDADE").asString(), c.unidade) << c.codigo;
        EXPECT_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(), 1) << c.codigo;
        EXPECT_DOUBLE_EQ(itens().fieldByName("VL_UNITARIO").asFloat(), c.preco) << c.codigo;
        QStringList lista;
        for (int i = 0; i < w->edtUnidade->count(); ++i)
            lista << w->edtUnidade->itemText(i);
        EXPECT_EQ(lista, c.unidades) << c.codigo;
        clicar(w, "btnProdCancelar");
    }
    // A price already typed stays when the product is chosen again.
    clicar(w, "btnProdInserir");
    escolher(w->edtProdutoCodigo, "P0002", w->edtQuantidade);
    digitar(w->edtValorUnitario, "4,5", w->edtDescontoItem);
    escolher(w->edtProdutoCodigo, "P0001", w->edtQuantidade);
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_UNITARIO").asFloat(), 4.5);
}

// Each value typed gives the item its total and the invoice its totals; a row that comes to
// zero leaves the invoice's totals until the grid is left.
TEST_F(ComprasItens, TotalsFollowEveryValueTypedInTheLineOrTheGrid) {
    TmovCompras* w = novaCompra(SILVA, "1");
    lancarItem(w, "P0002", "3", "10");
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(LUVA)));
    digitar(w->edtDescontoItem, "10", w->edtIpiItem);
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_TOTAL").asFloat(), 27) << "3 x 10,00 less 10 %";
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_SUBTOTAL").asFloat(), 27);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 27);
    clicar(w, "btnProdConfirmar");

    lancarItem(w, "P0004", "2", "7,35");
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_SUBTOTAL").asFloat(), 41.7);
    // In the grid: IPI 10 % on the alcohol, and its price brought to zero.
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(ALCOOL)));
    celula(w, itens().recNo() - 1, "PR_IPI", "10");
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_IPI").asFloat(), 1.47);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 43.17);
    celula(w, itens().recNo() - 1, "VL_UNITARIO", "0");
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_TOTAL").asFloat(), 0);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_SUBTOTAL").asFloat(), 41.7) << "a zero total recomputes nothing";
    focar(w->edtDocumento);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_SUBTOTAL").asFloat(), 27) << "leaving the grid does";
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 27);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

// Leaving the grid drops rows without a product and recomputes every item; rows of one product
// stay apart, as the supplier invoiced them.
TEST_F(ComprasItens, LeavingTheGridDropsEmptyRowsAndRecomputesEveryItem) {
    compra(10, "1", SILVA, dia(2));
    itemCompra(100, 10, PARAFUSO, "CX", 2, 10);
    exec("UPDATE DVO_COMPRAS_PRODUTOS SET VL_TOTAL = 1 WHERE ID_ITEM = 100");
    itemCompra(101, 10, PARAFUSO, "CX", 1, 10, {{"PR_DESCONTO", 50}});
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, NR_QUANTIDADE) VALUES (102, 10, 4)");
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    focar(w->grdProdutos);
    focar(w->edtDocumento);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 2);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 100").toDouble(), 20);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 101").toDouble(), 5);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_SUBTOTAL").asFloat(), 25);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 2");
}

// While a quantity is typed the status bar shows what the invoice's warehouse holds.
TEST_F(ComprasItens, TheQuantityShowsTheStockOfTheInvoicesWarehouse) {
    compra(10, "1", SILVA, dia(2));
    itemCompra(100, 10, PARAFUSO, "UN", 5, 10);
    itemCompra(101, 10, LUVA, "PAR", 2, 3);
    exec("INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE) VALUES (1, 1, 1)");
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    struct Caso {
        int produto;
        const char* texto;
    };
    for (const Caso& c : {Caso{PARAFUSO, "Disponível: 5"}, Caso{LUVA, "Sem Estoque"}}) {
        ASSERT_TRUE(itens().locate("ID_PRODUTO", c.produto));
        focar(w->edtQuantidade);
        EXPECT_EQ(w->stbStatus->panelText(3), QString::fromUtf8(c.texto));
        focar(w->edtValorUnitario);
        EXPECT_EQ(w->stbStatus->panelText(3), "") << "cleared on leaving";
    }
    // A quantity of zero is refused on leaving, as in every document.
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(LUVA)));
    digitar(w->edtQuantidade, "0", w->edtValorUnitario);
    EXPECT_EQ(mensagens.texts(), QStringList{kQuantidadeMinima});
    EXPECT_EQ(QApplication::focusWidget(), w->edtQuantidade);
}

// Typing either half of the discount gives the other; freight and insurance by who pays it.
TEST_F(ComprasItens, TheTotalsEditorsRecomputeTheInvoice) {
    compra(10, "1", SILVA, dia(2), "A", {{"TP_FRETE", "D"}});
    itemCompra(100, 10, PARAFUSO, "CX", 20, 10);
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    digitar(w->edtPercentualDesconto, "5", w->edtValorFrete);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_DESCONTO").asFloat(), 10);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 190);
    digitar(w->edtValorDesconto, "20", w->edtValorFrete);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("PR_DESCONTO").asFloat(), 10);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 180);
    digitar(w->edtValorFrete, "30", w->edtValorSeguro);
    digitar(w->edtValorSeguro, "5", w->edtValorDesconto);
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 180) << "the recipient pays the freight";
    focar(w->cbxFrete);
    cabecalho().fieldByName("TP_FRETE").setAsString("E");
    focar(w->edtValorDesconto);
    EXPECT_EQ(cabecalho().fieldByName("TP_FRETE").asString(), "E");
    EXPECT_DOUBLE_EQ(cabecalho().fieldByName("VL_TOTAL").asFloat(), 215) << "the issuer charges it";
    clicar(w, "btnConfirmar");
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = 10").toDouble(), 215);
}

} // namespace
