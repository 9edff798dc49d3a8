// "Nota de Compra": the invoices offered (the supplier's, waiting), and the copy of the chosen
// invoice into a return without items: its header fields, every item with its prices, discounts
// and totals, and the return's totals; all the items or none.

#include "test_retorno_apoio.h"

using namespace retorno_teste;

namespace {

class RetornoCopia : public RetornoTest {
protected:
    QStringList notasOferecidas(TmovRetorno* w) {
        QStringList notas;
        ds::Query& lista = *w->tblNotasCompra;
        for (lista.first(); !lista.eof(); lista.next())
            notas << lista.fieldByName("CD_DOCUMENTO").asString();
        notas.sort();
        return notas;
    }
    // The items as the window lists them: "code unit quantity price discount total".
    QStringList linhas() {
        QStringList l;
        for (itens().first(); !itens().eof(); itens().next())
            l << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(itens().fieldByName("CD_PRODUTO").asString(),
                          itens().fieldByName("TX_UNIDADE").asString())
                     .arg(itens().fieldByName("NR_QUANTIDADE").asFloat())
                     .arg(itens().fieldByName("VL_UNITARIO").asFloat())
                     .arg(itens().fieldByName("PR_DESCONTO").asFloat())
                     .arg(itens().fieldByName("VL_TOTAL").asFloat());
        return l;
    }
};

TEST_F(RetornoCopia, TheInvoicesOfferedAreTheSuppliersWaitingOnes) {
    TmovRetorno* w = novoRetorno();
    focar(w->edtPedido);
    EXPECT_EQ(notasOferecidas(w), (QStringList{"NF-1001", "NF-2002", "NF-3003"}))
        << "no supplier yet: every supplier's invoices still waiting";
    focar(w->edtDataDevolucao);
    EXPECT_FALSE(w->tblNotasCompra->filtered()) << "off again on leaving";

    escolher(w->edtFornecedor, "DISTRIBUIDORA", w->edtDataDevolucao);
    focar(w->edtPedido);
    EXPECT_EQ(notasOferecidas(w), QStringList{"NF-1001"}) << "ALFA's processed NF-1003 is not offered";
    // An invoice registered meanwhile is offered too.
    nota(54, "NF-1005", ALFA, dia(14), "A", 0, 0);
    focar(w->edtDataDevolucao);
    focar(w->edtPedido);
    EXPECT_EQ(notasOferecidas(w), (QStringList{"NF-1001", "NF-1005"}));
    focar(w->edtDataDevolucao);
    EXPECT_EQ(itens().recordCount(), 0) << "passing through chooses nothing";
}

// An invoice read from the supplier's NF-e (situation 'E') is the supplier's invoice all the same:
// offered and copied like a typed one.
TEST_F(RetornoCopia, AnInvoiceImportedFromAnNFeIsCopiedLikeATypedOne) {
    nota(55, "NF-1006", ALFA, dia(15), "E", 0, 2);
    exec("UPDATE DVO_COMPRAS SET TP_NFE = 'I', CD_NFE_CHAVE = '35240312345678000190550010000010061000010060' "
         "WHERE ID_COMPRA = 55");
    notaItem(551, 55, PARAFUSO, "UN", 3, 10, 0, 30);
    TmovRetorno* w = novoRetorno();
    escolher(w->edtFornecedor, "DISTRIBUIDORA", w->edtDataDevolucao);
    focar(w->edtPedido);
    EXPECT_EQ(notasOferecidas(w), (QStringList{"NF-1001", "NF-1006"}));
    focar(w->edtDataDevolucao);
    escolher(w->edtPedido, "NF-1006", w->edtDataDevolucao);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(cabecalho().fieldByName("ID_COMPRA").asInteger(), 55);
    EXPECT_EQ(linhas(), QStringList{"P0001 UN 3 10 0 30"});
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 30);
    EXPECT_DOUBLE_EQ(coluna("VL_TOTAL"), 28);
}

// Every item with its unit price, discount and total (the detergent's total
// carries the invoice's IPI and is kept as it is); the subtotal is their sum, the discount value
// the invoice's and the percentage recomputed from it.
TEST_F(RetornoCopia, ChoosingAnInvoiceCopiesItsHeaderAndEveryItem) {
    TmovRetorno* w = novoRetorno();
    escolher(w->edtPedido, "NF-1001", w->edtDataDevolucao);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();

    EXPECT_EQ(cabecalho().fieldByName("ID_COMPRA").asInteger(), int(NF1001));
    EXPECT_EQ(cabecalho().fieldByName("ID_FORNECEDOR").asInteger(), int(ALFA));
    EXPECT_EQ(cabecalho().fieldByName("ID_ESTOQUE").asInteger(), int(ALMOXARIFADO)) << "the invoice's stock";
    EXPECT_EQ(cabecalho().fieldByName("ID_CONTA_DESPESA").asInteger(), int(DEVOLUCAO_MERCADORIAS));
    EXPECT_EQ(cabecalho().fieldByName("ID_TIPODOCUMENTO").asInteger(), int(NOTA_FISCAL));
    EXPECT_EQ(w->edtFornecedor->currentText(), "DISTRIBUIDORA ALFA LTDA");
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 50.5);
    EXPECT_DOUBLE_EQ(coluna("VL_DESCONTO"), 5.05);
    EXPECT_DOUBLE_EQ(coluna("PR_DESCONTO"), 10) << "the invoice said 0: recomputed from the value";
    EXPECT_DOUBLE_EQ(coluna("VL_TOTAL"), 45.45);
    EXPECT_EQ(w->edtValorTotal->text(), "45,45");

    // The return took its number and is still being written.
    EXPECT_EQ(cabecalho().fieldByName("CD_RETORNO").asString(), "00004");
    EXPECT_EQ(cabecalho().state(), ds::DataSetState::Edit);
    EXPECT_EQ(linhas(), (QStringList{"P0003 GL 1 20 0 20.5", "P0002 PAR 4 3 0 12", "P0001 UN 2 10 10 18"}))
        << "by description, as the list shows them";
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");
    const int id = cabecalho().fieldByName("ID_RETORNO").asInteger();
    EXPECT_EQ(itensGravados(id), (QStringList{"1:2:10:18", "2:4:3:12", "3:1:20:20.5"})) << "already saved";

    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_RETORNO WHERE CD_RETORNO = '00004'").toDouble(), 45.45);
    EXPECT_DOUBLE_EQ(valor("SELECT PR_DESCONTO FROM DVO_RETORNO WHERE CD_RETORNO = '00004'").toDouble(), 10);
}

TEST_F(RetornoCopia, EmptyColumnsOfTheInvoiceStayEmpty) {
    exec("UPDATE DVO_COMPRAS SET ID_TIPODOCUMENTO = NULL, ID_CONTA_DESPESA = NULL WHERE ID_COMPRA = 53");
    TmovRetorno* w = novoRetorno();
    escolher(w->edtPedido, "NF-3003", w->edtDataDevolucao);
    EXPECT_EQ(cabecalho().fieldByName("ID_FORNECEDOR").asInteger(), int(GAMA));
    EXPECT_TRUE(cabecalho().fieldByName("ID_TIPODOCUMENTO").isNull());
    EXPECT_TRUE(cabecalho().fieldByName("ID_CONTA_DESPESA").isNull());
    EXPECT_DOUBLE_EQ(coluna("VL_DESCONTO"), 3);
    EXPECT_DOUBLE_EQ(coluna("PR_DESCONTO"), 10);
    EXPECT_DOUBLE_EQ(coluna("VL_TOTAL"), 27);
}

// Choosing another invoice later changes only the invoice: the items, supplier, stock and
// discount stay.
TEST_F(RetornoCopia, AReturnWithItemsCopiesNothing) {
    exec("UPDATE DVO_RETORNO SET ID_ESTOQUE = 2, ID_COMPRA = NULL WHERE ID_RETORNO = 3");
    TmovRetorno* w = abrirRetorno();
    ASSERT_EQ(cabecalho().fieldByName("CD_RETORNO").asString(), "00003");
    clicar(w, "btnModificar");
    escolher(w->edtPedido, "NF-1001", w->edtDataDevolucao);
    EXPECT_EQ(cabecalho().fieldByName("ID_COMPRA").asInteger(), int(NF1001));
    EXPECT_EQ(cabecalho().fieldByName("ID_ESTOQUE").asInteger(), int(FILIAL));
    EXPECT_DOUBLE_EQ(coluna("VL_DESCONTO"), 0);
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 3);
    EXPECT_EQ(linhas(), QStringList{"P0002 PAR 1 3 0 3"});
    clicar(w, "btnConfirmar");
    EXPECT_EQ(itensGravados(3), QStringList{"2:1:3:3"});
    EXPECT_EQ(valor("SELECT ID_COMPRA FROM DVO_RETORNO WHERE ID_RETORNO = 3").toInt(), int(NF1001));
}

// The return's items may hold a product once; an invoice that lists one twice fails on its third
// item, and then none of its items stays: the return keeps its number and goes on empty.
class RetornoCopiaInterrompida : public RetornoCopia {
protected:
    void antesDosModulos() override {
        exec("ALTER TABLE DVO_RETORNO_PRODUTOS ADD CONSTRAINT UQ_RETORNO_PRODUTO UNIQUE (ID_RETORNO, "
             "ID_PRODUTO)");
    }
};

TEST_F(RetornoCopiaInterrompida, AFailureHalfWayCopiesNoItemAtAll) {
    nota(54, "NF-4004", ALFA, dia(10), "A", 0, 0);
    notaItem(641, 54, PARAFUSO, "UN", 1, 10, 0, 10);
    notaItem(642, 54, LUVA, "PAR", 2, 3, 0, 6);
    notaItem(643, 54, PARAFUSO, "UN", 3, 10, 0, 30);

    TmovRetorno* w = novoRetorno();
    escolher(w->edtPedido, "NF-4004", w->edtDataDevolucao);
    // The database's refusal as the system shows it, then what became of the copy.
    EXPECT_EQ(
        mensagens.texts(),
        (QStringList{"Não é possível confirmar um registro duplicado. Clique OK para continuar",
                     "Não foi possível copiar os produtos da NOTA DE COMPRA: nenhum produto foi copiado."}));
    EXPECT_EQ(contar("DVO_RETORNO_PRODUTOS", "ID_RETORNO >= 500"), 0);
    EXPECT_EQ(itens().recordCount(), 0);
    EXPECT_FALSE(itens().isEditing());
    EXPECT_EQ(contar("DVO_RETORNO", "CD_RETORNO = '00004'"), 1) << "the return itself was saved first";
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 0);
    EXPECT_TRUE(w->EmEdicao());

    // The return goes on: a product read in is saved as usual.
    mensagens.clear();
    ler(w, "7891000200206");
    clicar(w, "btnConfirmar");
    EXPECT_EQ(itensGravados(cabecalho().fieldByName("ID_RETORNO").asInteger()), QStringList{"2:1:2.5:2.5"});
}

} // namespace
