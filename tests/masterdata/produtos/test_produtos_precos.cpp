/*
 * Tests the automatic recalculation of prices and margins in the product window. SetUp stores
 * rounding type 0 and two products with cost 10, one with TP_CALCULO = S and one with N. editar
 * locates a product, enters Edit and shows the Preços tab. Values are typed with a decimal comma,
 * and the recalculation is triggered by moving focus away.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbNumberEdit.h"

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosPrecosTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        configuracao({{"TP_ARREDONDAMENTO", QStringLiteral("0")}});
        produto(1, QStringLiteral("001"), QStringLiteral("AUTOMATICO"),
                {{"TP_CALCULO", QStringLiteral("S")}, {"VL_CUSTO", 10.0}});
        produto(2, QStringLiteral("002"), QStringLiteral("MANUAL"),
                {{"TP_CALCULO", QStringLiteral("N")}, {"VL_CUSTO", 10.0}});
    }
    double numero(const char* nome) { return produtos().fieldByName(QLatin1String(nome)).asFloat(); }
    // ASSERT inside this helper only returns from the helper, so a failed locate still lets the
    // rest of the test body run.
    void editar(int id) {
        ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), id));
        clicar(NavButton::Edit);
        janela->pcClientes->setCurrentWidget(janela->tbsPrecos);
    }
};

// Leaving a margin computes its price; leaving a price computes its margin; leaving the cost
// computes prices, then margins.
TEST_F(ProdutosPrecosTest, PricesAndMarginsFollowWhatIsLeft) {
    abrir();
    editar(1);
    digitar(janela->edtMargens[0], QStringLiteral("33,33"));
    focar(janela->edtVendas[0]);
    // 10 plus 33,33% of 10 is 13.333, stored as 13.33.
    EXPECT_DOUBLE_EQ(numero("VL_VENDA_A"), 13.33);

    digitar(janela->edtVendas[1], QStringLiteral("15"));
    focar(janela->edtMargens[2]);
    // (15 - 10) / 10 gives 50%. Margin A is recomputed from its price of 13.33 as 33.3.
    EXPECT_DOUBLE_EQ(numero("PR_MARGEM_B"), 50.0);
    EXPECT_DOUBLE_EQ(numero("PR_MARGEM_A"), 33.3) << "every margin follows its price";

    digitar(janela->edtCusto, QStringLiteral("20"));
    focar(janela->edtDescontoCusto);
    EXPECT_DOUBLE_EQ(numero("VL_VENDA_A"), 26.66) << "20 x 33,30% + 20";
    // 20 × 1.5 gives 30, so margin B stays at 50%.
    EXPECT_DOUBLE_EQ(numero("VL_VENDA_B"), 30.0);
    EXPECT_DOUBLE_EQ(numero("PR_MARGEM_A"), 33.3);
    produtos().cancel();
}

// The first tab's cost, price and margin A follow the same rules as "Fixo".
TEST_F(ProdutosPrecosTest, TheFirstTabRecomputesToo) {
    abrir();
    editar(1);
    janela->pcClientes->setCurrentWidget(janela->TabSheet1);
    digitar(janela->edtMargem, QStringLiteral("50"));
    focar(janela->edtUnidadeEstoque);
    // Cost 10 plus 50% gives 15. Price 12 then gives a 20% margin, and cost 8 with that 20% gives
    // 9.6.
    EXPECT_DOUBLE_EQ(numero("VL_VENDA_A"), 15.0);
    digitar(janela->edtValorVenda, QStringLiteral("12"));
    focar(janela->edtUnidadeEstoque);
    EXPECT_DOUBLE_EQ(numero("PR_MARGEM_A"), 20.0);
    digitar(janela->edtValorCusto, QStringLiteral("8"));
    focar(janela->edtUnidadeEstoque);
    EXPECT_DOUBLE_EQ(numero("VL_VENDA_A"), 9.6);
    produtos().cancel();
}

TEST_F(ProdutosPrecosTest, WithoutAutomaticPricingNothingIsComputed) {
    abrir();
    editar(2);
    digitar(janela->edtMargens[0], QStringLiteral("40"));
    focar(janela->edtVendas[1]);
    digitar(janela->edtVendas[1], QStringLiteral("15"));
    focar(janela->edtCusto);
    // Product 2 has TP_CALCULO = N, so typed margins and prices leave the other fields null.
    EXPECT_TRUE(produtos().fieldByName(QStringLiteral("VL_VENDA_A")).isNull());
    EXPECT_TRUE(produtos().fieldByName(QStringLiteral("PR_MARGEM_B")).isNull());
    produtos().cancel();
}

TEST_F(ProdutosPrecosTest, RoundingOfTheConfigurationApplies) {
    // Rounding type 1 replaces the SetUp's 0 before the window opens. 10 plus 23,7% is 12.37.
    executar(QStringLiteral("UPDATE DVO_CONFIGURACAO SET TP_ARREDONDAMENTO = '1'"));
    abrir();
    editar(1);
    digitar(janela->edtMargens[3], QStringLiteral("23,7"));
    focar(janela->edtVendas[3]);
    EXPECT_DOUBLE_EQ(numero("VL_VENDA_D"), 12.35) << "12,37 takes a five in the hundredths";
    produtos().cancel();
}

} // namespace
