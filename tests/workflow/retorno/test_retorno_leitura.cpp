// "Código do Produto": each reading (the code and an Enter) finds the product by its bar code,
// its code or its maker's code, and adds one unit of it at its cost price in its stock unit; an
// unknown code changes nothing, and the field is always ready for the next reading.

#include "test_retorno_apoio.h"

using namespace retorno_teste;

namespace {

class RetornoLeitura : public RetornoTest {
protected:
    // "product:quantity:unit price:unit" of the rows as the window holds them, by product.
    QStringList linhas() {
        QStringList l;
        for (itens().first(); !itens().eof(); itens().next())
            l << QStringLiteral("%1:%2:%3:%4")
                     .arg(itens().fieldByName("ID_PRODUTO").asInteger())
                     .arg(itens().fieldByName("NR_QUANTIDADE").asFloat())
                     .arg(itens().fieldByName("VL_UNITARIO").asFloat())
                     .arg(itens().fieldByName("TX_UNIDADE").asString());
        l.sort();
        return l;
    }
};

// The same bar code three times is one row of three at the cost price.
TEST_F(RetornoLeitura, TheSameBarCodeThreeTimesIsOneRowOfThree) {
    TmovRetorno* w = novoRetorno();
    for (int i = 0; i < 3; ++i) {
        ler(w, "7891000100103");
        EXPECT_TRUE(w->edtLeituraCodigo->text().isEmpty()) << i;
        EXPECT_EQ(QApplication::focusWidget(), w->edtLeituraCodigo) << i << ": ready for the next reading";
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(linhas(), QStringList{"1:3:10:UN"}) << "the stock unit, not the purchase unit CX";
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_TOTAL").asFloat(), 30);
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 30);
    EXPECT_DOUBLE_EQ(coluna("VL_TOTAL"), 30);
    EXPECT_EQ(cabecalho().fieldByName("CD_RETORNO").asString(), "00004") << "numbered at its first item";

    // Another product, then the first again: each reading adds to its own row.
    ler(w, "7891000200206");
    ler(w, "7891000100103");
    EXPECT_EQ(linhas(), (QStringList{"1:4:10:UN", "2:1:2.5:PAR"}));
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 42.5);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(itensGravados(cabecalho().fieldByName("ID_RETORNO").asInteger()),
              (QStringList{"1:4:10:40", "2:1:2.5:2.5"}));
}

// A row read again takes the product's cost and stock unit, whatever it held.
TEST_F(RetornoLeitura, ReadingAProductAlreadyListedTakesItsCostAgain) {
    TmovRetorno* w = abrirRetorno();
    ASSERT_TRUE(cabecalho().locate("CD_RETORNO", QStringLiteral("00003")));
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 2.75 WHERE ID_PRODUTO = 2");
    drevo->tblProdutos.refresh();
    clicar(w, "btnModificar");
    ler(w, "P0002");
    EXPECT_EQ(linhas(), QStringList{"2:2:2.75:PAR"});
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 5.5);
}

struct CasoCodigo {
    const char* codigo;
    int produto; // 0: not found
};

// By bar code, then by the product's code, then by its maker's code; exactly, blanks around it
// aside. Products that cannot be bought or are inactive are not there to be found.
TEST_F(RetornoLeitura, TheCodeIsTheBarCodeTheProductCodeOrTheMakersCode) {
    const CasoCodigo casos[] = {
        {"7891000200206", LUVA}, {"P0003", DETERGENTE}, {"F-100", PARAFUSO},
        {"  P0002  ", LUVA},     {"p0003", 0},          {"P000", 0},
        {"7891000500509", 0},    {"P0006", 0},          {"999", 0},
    };
    for (const CasoCodigo& c : casos) {
        TmovRetorno* w = novoRetorno();
        mensagens.clear();
        ler(w, QString::fromLatin1(c.codigo));
        if (c.produto) {
            EXPECT_TRUE(mensagens.texts().isEmpty()) << c.codigo;
            ASSERT_EQ(itens().recordCount(), 1) << c.codigo;
            EXPECT_EQ(itens().fieldByName("ID_PRODUTO").asInteger(), c.produto) << c.codigo;
        } else {
            EXPECT_EQ(mensagens.texts(), QStringList{kCodigoNaoCadastrado}) << c.codigo;
            EXPECT_EQ(itens().recordCount(), 0) << c.codigo;
        }
        EXPECT_TRUE(w->edtLeituraCodigo->text().isEmpty()) << c.codigo;
        EXPECT_EQ(QApplication::focusWidget(), w->edtLeituraCodigo) << c.codigo;
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// An unknown code leaves the items as they were, the row being read included.
TEST_F(RetornoLeitura, AnUnknownCodeLeavesTheItemsAsTheyWere) {
    TmovRetorno* w = novoRetorno();
    ler(w, "7891000100103");
    ler(w, "7891000100103");
    mensagens.clear();
    ler(w, "0000000000000");
    EXPECT_EQ(mensagens.texts(), QStringList{kCodigoNaoCadastrado});
    EXPECT_EQ(linhas(), QStringList{"1:2:10:UN"});
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 20);
    // An empty reading is no reading at all.
    mensagens.clear();
    ler(w, "   ");
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(linhas(), QStringList{"1:2:10:UN"});
}

// A product without a cost is added all the same, with the warning.
TEST_F(RetornoLeitura, AProductWithoutCostIsAddedWithAWarning) {
    TmovRetorno* w = novoRetorno();
    ler(w, "7891000400400");
    EXPECT_EQ(mensagens.texts(), QStringList{kSemValorCompra});
    EXPECT_EQ(linhas(), QStringList{"4:1:0:UN"});
    EXPECT_EQ(QApplication::focusWidget(), w->edtLeituraCodigo);
    // The price is typed afterwards and the totals follow.
    digitarNumero(w->edtValorUnitario, "7,35", w->edtDescontoItem);
    EXPECT_DOUBLE_EQ(itens().fieldByName("VL_TOTAL").asFloat(), 7.35);
    EXPECT_DOUBLE_EQ(coluna("VL_SUBTOTAL"), 7.35);
}

// Leaving the field (not only Enter) takes the code too.
TEST_F(RetornoLeitura, LeavingTheFieldReadsTheCode) {
    TmovRetorno* w = novoRetorno();
    focar(w->edtLeituraCodigo);
    QTest::keyClicks(w->edtLeituraCodigo, "P0001");
    focar(w->edtDataDevolucao);
    EXPECT_EQ(linhas(), QStringList{"1:1:10:UN"});
    EXPECT_EQ(QApplication::focusWidget(), w->edtLeituraCodigo);
}

} // namespace
