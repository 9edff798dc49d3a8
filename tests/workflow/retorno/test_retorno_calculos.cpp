// The arithmetic of a return: item totals to four decimals with ties to even, the subtotal, the
// discount as value or percentage with the total that follows, and the checks of typed values.

#include "workflow/retorno/umovRetornoCalculos.h"

#include <gtest/gtest.h>

namespace {

using money::Currency;

Currency c(const char* texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

struct CasoItem {
    double quantidade;
    const char* unitario;
    double desconto;
    const char* total;
};

TEST(RetornoCalculos, ItemTotalIsQuantityTimesPriceLessItsDiscount) {
    const CasoItem casos[] = {
        {2, "10", 10, "18"},
        {3, "12,5", 0, "37,5"},
        {1, "100", 12.345, "87,655"},
        {0.5, "7,35", 0, "3,675"},
        {1, "15,9", 100, "0"},
        // quantity x price ties to even: 0,49995 -> 0,5000; 0,00005 -> 0,0000
        {1.5, "0,3333", 0, "0,5"},
        {0.5, "0,0001", 0, "0"},
        // the discount is taken off the exact product and the result rounded once:
        // 0,0011 - 0,00055 = 0,00055 -> 0,0006 (taking off a rounded 0,0006 would give 0,0005)
        {1, "0,0011", 50, "0,0006"},
        // 59,97 x 0,925 = 55,47225 -> 55,4722
        {3, "19,99", 7.5, "55,4722"},
        {0, "10", 0, "0"},
    };
    for (const CasoItem& k : casos)
        EXPECT_EQ(retorno::TotalItem(k.quantidade, c(k.unitario), k.desconto), c(k.total))
            << k.quantidade << " x " << k.unitario << " - " << k.desconto << "%";
}

TEST(RetornoCalculos, SubtotalAddsTheItemsExactly) {
    EXPECT_EQ(retorno::Subtotal({}), Currency());
    EXPECT_EQ(retorno::Subtotal({c("18"), c("12"), c("20,5")}), c("50,5"));
    // a thousand tenths are a hundred, not a float's 99,9999...
    EXPECT_EQ(retorno::Subtotal(std::vector<Currency>(1000, c("0,1"))), c("100"));
    EXPECT_EQ(retorno::Subtotal({c("0,0001"), c("0,0002")}), c("0,0003"));
}

struct CasoValor {
    const char* subtotal;
    const char* desconto;
    double percentualAntes;
    const char* descontoDepois;
    double percentual;
    const char* total;
};

// The value stays and the percentage follows it; the total never goes below zero.
TEST(RetornoCalculos, DiscountValueKeepsItsValueAndThePercentageFollows) {
    const CasoValor casos[] = {
        {"50", "5", 0, "5", 10, "45"},
        {"50,5", "5,05", 0, "5,05", 10, "45,45"},
        {"30", "10", 0, "10", 33.33, "20"},
        {"30", "20", 0, "20", 66.67, "10"},
        {"50", "0", 25, "0", 0, "50"},
        // items went away: the discount comes down to what is left
        {"20", "25", 12, "20", 100, "0"},
        // nothing to relate the percentage to: it stays, and nothing is discounted
        {"0", "5", 7, "0", 7, "0"},
    };
    for (const CasoValor& k : casos) {
        const retorno::Totais t = retorno::PeloValor(c(k.subtotal), c(k.desconto), k.percentualAntes);
        EXPECT_EQ(t.subtotal, c(k.subtotal)) << k.subtotal << " " << k.desconto;
        EXPECT_EQ(t.desconto, c(k.descontoDepois)) << k.subtotal << " " << k.desconto;
        EXPECT_DOUBLE_EQ(t.percentual, k.percentual) << k.subtotal << " " << k.desconto;
        EXPECT_EQ(t.total, c(k.total)) << k.subtotal << " " << k.desconto;
    }
}

struct CasoPercentual {
    const char* subtotal;
    double percentual;
    const char* desconto;
    const char* total;
};

TEST(RetornoCalculos, DiscountPercentageGivesTheValue) {
    const CasoPercentual casos[] = {
        {"50", 10, "5", "45"},
        {"50", 20, "10", "40"},
        {"33,33", 15, "4,9995", "28,3305"},
        // 0,01665 ties to even: 0,0166
        {"0,0333", 50, "0,0166", "0,0167"},
        {"80", 100, "80", "0"},
        {"0", 10, "0", "0"},
    };
    for (const CasoPercentual& k : casos) {
        const retorno::Totais t = retorno::PeloPercentual(c(k.subtotal), k.percentual);
        EXPECT_EQ(t.desconto, c(k.desconto)) << k.subtotal << " " << k.percentual;
        EXPECT_DOUBLE_EQ(t.percentual, k.percentual) << k.subtotal << " " << k.percentual;
        EXPECT_EQ(t.total, c(k.total)) << k.subtotal << " " << k.percentual;
    }
}

TEST(RetornoCalculos, TypedValuesOutsideTheirRangeAreRefusedWithAReason) {
    EXPECT_TRUE(retorno::ConferirDescontoValor(c("50"), c("0")).isEmpty());
    EXPECT_TRUE(retorno::ConferirDescontoValor(c("50"), c("50")).isEmpty());
    EXPECT_EQ(retorno::ConferirDescontoValor(c("50"), c("50,01")),
              QString("O valor do desconto (50,01) não pode ser maior que o valor subtotal (50,00)."));
    EXPECT_EQ(retorno::ConferirDescontoValor(c("50"), c("-1")),
              QString("O valor do desconto não pode ser negativo."));

    for (double p : {0.0, 12.5, 100.0})
        EXPECT_TRUE(retorno::ConferirDescontoPercentual(p).isEmpty()) << p;
    for (double p : {-0.01, 100.01, 250.0})
        EXPECT_EQ(retorno::ConferirDescontoPercentual(p), QString("O desconto deve estar entre 0 e 100%."))
            << p;

    EXPECT_TRUE(retorno::ConferirValorUnitario(c("0")).isEmpty());
    EXPECT_EQ(retorno::ConferirValorUnitario(c("-0,01")), QString("O valor unitário não pode ser negativo."));
    EXPECT_TRUE(retorno::ConferirDescontoItem(100).isEmpty());
    EXPECT_EQ(retorno::ConferirDescontoItem(101), "O desconto do produto deve estar entre 0 e 100%.");
}

} // namespace
