// Price rounding, sale prices and margins of the purchasing data module.

#include "test_drevo_fixture.h"

#include "platform/dataset/Errors.h"

#include <gtest/gtest.h>

using money::Currency;

namespace {

Currency C(const char* texto) {
    return Currency::fromString(QString::fromUtf8(texto));
}

TEST(ArredondarPreco, EachModeAsTheConfigurationNamesIt) {
    const struct {
        const char* modo;
        const char* preco;
        const char* esperado;
    } casos[] = {
        // '0', empty and unknown modes: only the cut to cents (half a cent up).
        {"0", "12,3456", "12,35"},
        {"0", "12,344", "12,34"},
        {"", "7,005", "7,01"},
        {"9", "12,37", "12,37"},
        {"01", "12,37", "12,37"},
        // '1': a five always replaces the hundredths, never moving to the next tenth.
        {"1", "12,37", "12,35"},
        {"1", "12,30", "12,35"},
        {"1", "12,99", "12,95"},
        {"1", "12,35", "12,35"},
        {"1", "7,00", "7,05"},
        {"1", "7,06", "7,05"},
        {"1", "12,3456", "12,35"},
        // '2': up to the next tenth when anything follows the tenths.
        {"2", "12,31", "12,40"},
        {"2", "12,95", "13,00"},
        {"2", "12,30", "12,30"},
        {"2", "7,00", "7,00"},
        {"2", "7,01", "7,10"},
        {"2", "12,301", "12,40"},
        // '3': half and whole units.
        {"3", "12,00", "12,50"},
        {"3", "12,49", "12,50"},
        {"3", "12,50", "13,00"},
        {"3", "12,99", "13,00"},
        {"3", "7,00", "7,50"},
        // '4': up to the next whole unit.
        {"4", "12,01", "13,00"},
        {"4", "7,00", "7,00"},
        {"4", "7,0001", "8,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(drevo::arredondarPreco(C(c.preco), QString::fromUtf8(c.modo)), C(c.esperado))
            << "modo '" << c.modo << "' preço " << c.preco;
}

TEST(PrecoVenda, FromCostAndMarginInFloatingPointThenFourDecimalsThenTheRounding) {
    const struct {
        double custo, margem;
        const char* modo;
        const char* esperado;
    } casos[] = {
        {10, 33.33, "0", "13,33"},
        {10, 33.33, "1", "13,35"},
        {10, 33.33, "4", "14,00"},
        {10, 50, "0", "15,00"},
        {10, -10, "0", "9,00"},
        // Four decimals first (ties to even), cents after: 12,3449617 is 12,3450, which gives 12,35.
        {12.3449, 0.0005, "0", "12,35"},
        {1.00495, 0, "0", "1,01"}, // 1,00495 -> 1,0050 -> 1,01
        {1.00485, 0, "0", "1,00"}, // 1,00485 -> 1,0048 -> 1,00
        // A zero cost gives the rounding of zero.
        {0, 50, "0", "0,00"},
        {0, 50, "1", "0,05"},
        {0, 50, "3", "0,50"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(drevo::precoVenda(c.custo, c.margem, QString::fromUtf8(c.modo)), C(c.esperado))
            << c.custo << " " << c.margem << " modo " << c.modo;
}

TEST(MargemVenda, FromPriceAndCostRoundedLikeAPrice) {
    Currency margem;
    ASSERT_TRUE(drevo::margemVenda(13.33, 10, QStringLiteral("0"), &margem));
    EXPECT_EQ(margem, C("33,30"));
    ASSERT_TRUE(drevo::margemVenda(13.3333, 10, QStringLiteral("4"), &margem));
    EXPECT_EQ(margem, C("34,00")) << "the price rounding applies to the margin too";
    // Below cost the margin is negative and reads as the mirror of the same margin above cost.
    ASSERT_TRUE(drevo::margemVenda(9, 10, QStringLiteral("0"), &margem));
    EXPECT_EQ(margem, C("-10,00"));
    ASSERT_TRUE(drevo::margemVenda(9.3, 10, QStringLiteral("0"), &margem));
    EXPECT_EQ(margem, C("-7,00"));
    margem = C("12,5");
    EXPECT_FALSE(drevo::margemVenda(13.33, 0, QStringLiteral("0"), &margem));
    EXPECT_EQ(margem, C("12,5")) << "no cost, no margin: nothing is written";
}

// ---- the routines on the product being edited ------------------------------------------------

class PrecosProdutoTest : public drevo_test::DrevoTest {
protected:
    void SetUp() override {
        DrevoTest::SetUp();
        drevo->tblProdutos.open();
        drevo->tblProdutos.append();
        campo("TX_DESCRICAO").setAsString(QStringLiteral("PARAFUSO"));
        campo("TP_CALCULO").setAsString(QStringLiteral("S"));
        campo("VL_CUSTO").setAsFloat(10);
        const double margens[] = {33.33, 50, 0, 100, 10, 25};
        for (int i = 0; i < 6; ++i)
            campo(QStringLiteral("PR_MARGEM_") + QChar('A' + i)).setAsFloat(margens[i]);
    }
    ds::Field& campo(const QString& nome) { return drevo->tblProdutos.fieldByName(nome); }
    Currency venda(char tabela) {
        return campo(QStringLiteral("VL_VENDA_") + QLatin1Char(tabela)).asCurrency();
    }
    Currency margem(char tabela) {
        return campo(QStringLiteral("PR_MARGEM_") + QLatin1Char(tabela)).asCurrency();
    }
    void arredondamento(const char* modo) {
        exec(QStringLiteral(
                 "INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, TP_ARREDONDAMENTO) VALUES (1, :M)"),
             {{"M", QString::fromLatin1(modo)}});
    }
};

TEST_F(PrecosProdutoTest, SalePricesFollowCostAndMargins) {
    drevo->CalcularPrecosVenda();
    const char* esperados[] = {"13,33", "15,00", "10,00", "20,00", "11,00", "12,50"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(venda(static_cast<char>('A' + i)), C(esperados[i])) << char('A' + i);
    EXPECT_EQ(drevo->tblProdutos.state(), ds::DataSetState::Insert) << "nothing is posted";
}

TEST_F(PrecosProdutoTest, TheConfiguredRoundingApplies) {
    arredondamento("1");
    drevo->CalcularPrecosVenda();
    EXPECT_EQ(venda('A'), C("13,35"));
    EXPECT_EQ(venda('C'), C("10,05"));
}

TEST_F(PrecosProdutoTest, MarginsComeBackFromPrices) {
    drevo->CalcularPrecosVenda();
    drevo->CalcularMargens();
    EXPECT_EQ(margem('A'), C("33,30"));
    EXPECT_EQ(margem('B'), C("50,00"));
    EXPECT_EQ(margem('F'), C("25,00"));
}

TEST_F(PrecosProdutoTest, ZeroCostLeavesTheMarginsAndRaisesNothing) {
    arredondamento("3");
    campo("VL_VENDA_A").setAsFloat(20);
    campo("VL_CUSTO").setAsFloat(0);
    EXPECT_NO_THROW(drevo->CalcularMargens());
    EXPECT_EQ(margem('A'), C("33,33"));
    EXPECT_EQ(margem('F'), C("25,00"));
    EXPECT_TRUE(mensagens.boxes.empty());
    drevo->CalcularPrecosVenda();
    EXPECT_EQ(venda('A'), C("0,50"));
}

TEST_F(PrecosProdutoTest, OnlyAnAutomaticProductBeingEditedIsTouched) {
    campo("TP_CALCULO").setAsString(QStringLiteral("N"));
    drevo->CalcularPrecosVenda();
    EXPECT_TRUE(campo("VL_VENDA_A").isNull());
    campo("VL_VENDA_A").setAsFloat(20);
    drevo->CalcularMargens();
    EXPECT_EQ(margem('A'), C("33,33"));

    campo("TP_CALCULO").setAsString(QStringLiteral("S"));
    drevo->tblProdutos.post();
    drevo->CalcularPrecosVenda();
    drevo->CalcularMargens();
    EXPECT_EQ(venda('A'), C("20,00")) << "not being edited: untouched";
    EXPECT_EQ(margem('A'), C("33,33"));
}

} // namespace
