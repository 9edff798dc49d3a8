// Items and totals typed in the window: a chosen product's defaults, the item total on leaving a
// column and before a save, the subtotal and the discount as value or percentage, refusals of
// values out of range, deleting an item, and leaving the grid.

#include "test_retorno_apoio.h"

using namespace retorno_teste;

namespace {

class RetornoItens : public RetornoTest {
protected:
    // A new item typed in the entry line, confirmed with the items' navigator.
    void lancar(TmovRetorno* w, const char* codigo, const char* quantidade, const char* unitario,
                const char* desconto = nullptr) {
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, QString::fromLatin1(codigo), w->edtUnidade);
        digitar(w->edtQuantidade, QString::fromLatin1(quantidade), w->edtValorUnitario);
        digitarNumero(w->edtValorUnitario, QString::fromLatin1(unitario), w->edtDescontoItem);
        if (desconto) digitarNumero(w->edtDescontoItem, QString::fromLatin1(desconto), w->edtQuantidade);
        clicar(w, "btnProdConfirmar");
    }
    // Subtotal, discount value, percentage and total of the header.
    std::tuple<double, double, double, double> totais() {
        return {coluna("VL_SUBTOTAL"), coluna("VL_DESCONTO"), coluna("PR_DESCONTO"), coluna("VL_TOTAL")};
    }
};

using Totais = std::tuple<double, double, double, double>;

// 2 at 10,00 less 10 % is 18,00; a discount of 5,00 on 50,00 is 10 % and leaves
// 45,00. After an item change the value stays and the percentage follows.
TEST_F(RetornoItens, ItemTotalsAndTheDiscountAsValueOrPercentage) {
    TmovRetorno* w = novoRetorno();
    clicar(w, "btnProdInserir");
    escolher(w->edtProdutoCodigo, "P0001", w->edtUnidade);
    digitar(w->edtQuantidade, "2", w->edtValorUnitario);
    digitarNumero(w->edtValorUnitario, "10", w->edtDescontoItem);
    digitarNumero(w->edtDescontoItem, "10", w->edtQuantidade);
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_TOTAL").asFloat(), 18) << "on leaving the column";
    EXPECT_EQ(w->edtValorTotalItem->text(), "18,00");
    EXPECT_EQ(totais(), (Totais{18, 0, 0, 18}));
    clicar(w, "btnProdConfirmar");
    lancar(w, "P0002", "4", "8");
    EXPECT_EQ(totais(), (Totais{50, 0, 0, 50}));
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();

    digitarNumero(w->edtValorDesconto, "5", w->edtDescontoPercentual);
    EXPECT_EQ(totais(), (Totais{50, 5, 10, 45}));
    EXPECT_EQ(w->edtValorTotal->text(), "45,00");
    digitarNumero(w->edtDescontoPercentual, "20", w->edtValorDesconto);
    EXPECT_EQ(totais(), (Totais{50, 10, 20, 40}));

    // One more glove: the value stays, the percentage follows.
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(LUVA)));
    digitar(w->edtQuantidade, "9", w->edtValorUnitario);
    EXPECT_EQ(totais(), (Totais{90, 10, 11.11, 80}));
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_RETORNO WHERE CD_RETORNO = '00004'").toDouble(), 80);
    EXPECT_EQ(itensGravados(cabecalho().fieldByName("ID_RETORNO").asInteger()),
              (QStringList{"1:2:10:18", "2:9:8:72"}));
}

// A chosen product gives its stock unit and a quantity of one, never a price; passing through the
// lookup without changing the product changes nothing.
TEST_F(RetornoItens, AChosenProductGivesItsStockUnitAndOneUnit) {
    TmovRetorno* w = novoRetorno();
    clicar(w, "btnProdInserir");
    escolher(w->edtProdutoDescricao, "DETERGENTE", w->edtUnidade);
    EXPECT_EQ(itens().fieldByName("ID_PRODUTO").asInteger(), int(DETERGENTE));
    EXPECT_EQ(itens().fieldByName("TX_UNIDADE").asString(), "UN") << "stock unit, not the purchase unit GL";
    EXPECT_DOUBLE_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(), 1);
    EXPECT_TRUE(itens().fieldByName("VL_UNITARIO").isNull() ||
                itens().fieldByName("VL_UNITARIO").asFloat() == 0);
    QStringList unidades;
    for (int i = 0; i < w->edtUnidade->count(); ++i)
        unidades << w->edtUnidade->itemText(i);
    EXPECT_EQ(unidades, (QStringList{"GL", "UN"}));
    digitar(w->edtQuantidade, "3", w->edtValorUnitario);
    digitarNumero(w->edtValorUnitario, "15,9", w->edtDescontoItem);
    clicar(w, "btnProdConfirmar");
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_TOTAL").asFloat(), 47.7);

    exec("UPDATE DVO_RETORNO_PRODUTOS SET TX_UNIDADE = 'GL' WHERE ID_PRODUTO = 3");
    itens().refresh();
    focar(w->edtProdutoCodigo);
    focar(w->edtQuantidade);
    EXPECT_EQ(itens().fieldByName("TX_UNIDADE").asString(), "GL") << "as it was saved";
    EXPECT_DOUBLE_EQ(itens().fieldByName("NR_QUANTIDADE").asFloat(), 3);
}

struct CasoRecusa {
    const char* nome;
    wdg::DbNumberEdit* TmovRetorno::*campo;
    const char* digitado;
    QString mensagem;
    Totais depois;
};

// A discount beyond the subtotal, below zero, or a percentage beyond 0..100 is refused: the
// message, the value it had before and the focus back on the field.
TEST_F(RetornoItens, ADiscountOutOfRangeIsRefusedAndTheOldValueComesBack) {
    const CasoRecusa casos[] = {
        {"valor acima do subtotal",
         &TmovRetorno::edtValorDesconto,
         "60",
         "O valor do desconto (60,00) não pode ser maior que o valor subtotal (50,00).",
         {50, 5, 10, 45}},
        {"valor negativo",
         &TmovRetorno::edtValorDesconto,
         "-1",
         "O valor do desconto não pode ser negativo.",
         {50, 5, 10, 45}},
        {"percentual acima de 100",
         &TmovRetorno::edtDescontoPercentual,
         "150",
         "O desconto deve estar entre 0 e 100%.",
         {50, 5, 10, 45}},
    };
    for (const CasoRecusa& c : casos) {
        TmovRetorno* w = novoRetorno();
        lancar(w, "P0001", "5", "10");
        digitarNumero(w->edtValorDesconto, "5", w->edtDescontoPercentual);
        mensagens.clear();
        wdg::DbNumberEdit* campo = w->*c.campo;
        digitarNumero(campo, QString::fromLatin1(c.digitado), w->edtLeituraCodigo);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.nome;
        EXPECT_EQ(QApplication::focusWidget(), campo) << c.nome;
        EXPECT_EQ(totais(), c.depois) << c.nome;
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// A negative price or an item discount beyond 100 % is refused on leaving the column and again
// when the row is saved; put right, the row goes in.
TEST_F(RetornoItens, AnItemPriceOrDiscountOutOfRangeIsNeverSaved) {
    TmovRetorno* w = novoRetorno();
    lancar(w, "P0001", "1", "10");
    const int id = cabecalho().fieldByName("ID_RETORNO").asInteger();
    struct Caso {
        wdg::DbNumberEdit* campo;
        const char* digitado;
        QString mensagem;
    };
    for (const Caso& c :
         {Caso{w->edtValorUnitario, "-3", "O valor unitário não pode ser negativo."},
          Caso{w->edtDescontoItem, "120", "O desconto do produto deve estar entre 0 e 100%."}}) {
        mensagens.clear();
        digitarNumero(c.campo, QString::fromLatin1(c.digitado), w->edtQuantidade);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.digitado;
        EXPECT_EQ(QApplication::focusWidget(), c.campo) << c.digitado;
        mensagens.clear();
        clicar(w, "btnProdConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.digitado;
        EXPECT_TRUE(itens().isEditing()) << c.digitado;
        EXPECT_EQ(itensGravados(id), QStringList{"1:1:10:10"}) << c.digitado;
        clicar(w, "btnProdCancelar");
    }
    mensagens.clear();
    digitarNumero(w->edtDescontoItem, "100", w->edtQuantidade);
    clicar(w, "btnProdConfirmar");
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(itensGravados(id), QStringList{"1:1:10:0"});
}

// An item whose total falls to zero takes its old amount out of the subtotal too.
TEST_F(RetornoItens, AnItemTotalFallingToZeroLeavesTheSubtotal) {
    TmovRetorno* w = novoRetorno();
    lancar(w, "P0001", "2", "10");
    lancar(w, "P0002", "1", "5");
    EXPECT_EQ(totais(), (Totais{25, 0, 0, 25}));
    digitarNumero(w->edtValorUnitario, "0", w->edtDescontoItem);
    EXPECT_EQ(totais(), (Totais{20, 0, 0, 20}));
}

// Deleting an item asks first; the totals follow, and a discount value larger than what is left
// comes down with it, so the total never goes below zero.
TEST_F(RetornoItens, DeletingAnItemAsksAndTheTotalsFollow) {
    TmovRetorno* w = novoRetorno();
    lancar(w, "P0001", "2", "10");
    lancar(w, "P0002", "4", "8");
    digitarNumero(w->edtValorDesconto, "20", w->edtDescontoPercentual);
    const int id = cabecalho().fieldByName("ID_RETORNO").asInteger();
    ASSERT_TRUE(itens().locate("ID_PRODUTO", int(LUVA)));

    mensagens.clear();
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnProdApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(itensGravados(id).size(), 2) << "No keeps it";

    clicar(w, "btnProdApagar");
    EXPECT_EQ(itensGravados(id), QStringList{"1:2:10:20"});
    EXPECT_EQ(totais(), (Totais{20, 20, 100, 0})) << "the discount cannot be more than what is left";
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 1");

    clicar(w, "btnProdApagar");
    EXPECT_EQ(itensGravados(id), QStringList{});
    EXPECT_EQ(totais(), (Totais{0, 0, 100, 0}));
}

// Leaving the grid drops rows without a product and merges nothing.
TEST_F(RetornoItens, LeavingTheGridDropsEmptyRowsAndMergesNothing) {
    retornoItem(704, 1, PARAFUSO, "UN", 3, 10, 0, 30);
    exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, NR_QUANTIDADE, VL_TOTAL) VALUES (705, 1, 1, "
         "99)");
    TmovRetorno* w = abrirRetorno();
    ASSERT_TRUE(cabecalho().locate("CD_RETORNO", QStringLiteral("00001")));
    clicar(w, "btnModificar");
    focar(w->grdProdutos);
    focar(w->edtDataDevolucao);
    EXPECT_EQ(itensGravados(1), (QStringList{"1:2:10:20", "1:3:10:30"}));
    EXPECT_EQ(contar("DVO_RETORNO_PRODUTOS", "ID_PRODUTO IS NULL"), 0);
    EXPECT_EQ(itens().recordCount(), 2);
}

} // namespace
