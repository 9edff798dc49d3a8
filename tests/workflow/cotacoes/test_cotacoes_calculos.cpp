// The quotation's arithmetic: the item total in floating point, the subtotal and IPI summed in
// four-decimal fixed point step by step, the discount pair and the total with the freight the
// supplier charges, and the delivery term from the two dates.

#include "workflow/cotacoes/umovCotacoes.h"

#include <gtest/gtest.h>

namespace {

using money::Currency;

// Parses comma-decimal text such as "27,27" into a Currency for exact comparison.
Currency c(const char* texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// TotalItem gives quantity × price less the discount percentage of that product, as a double. It
// is compared through Currency, so the results are checked to four decimals.
TEST(CotacaoItem, TheDiscountIsTakenFromTheQuantityTimesThePrice) {
    struct Caso {
        double quantidade, unitario, desconto;
        const char* total;
    };
    const Caso casos[] = {
        {3, 10.10, 10, "27,27"},      // 30,30 - 3,03
        {2, 100, 0, "200"},           //
        {1.5, 2.4, 0, "3,6"},         // a fractional quantity
        {4, 0, 15, "0"},              // no price yet
        {7, 9.99, 100, "0"},          // all of it given away
        {12, 1.3333, 2.5, "15,5996"}, // 15,9996 - 0,39999, to four decimals
    };
    for (const Caso& k : casos)
        EXPECT_EQ(Currency(cotacao::TotalItem(k.quantidade, k.unitario, k.desconto)), c(k.total))
            << k.quantidade << " x " << k.unitario << " - " << k.desconto << "%";
}

// Each ItemSoma pairs an item total with its IPI percentage. For {100, 5} and {100, 10}, the
// subtotal is 200 and the IPI is 5 + 10 = 15.
TEST(CotacaoSomas, SubtotalAndIpiAreRoundedAtEveryStep) {
    struct Caso {
        std::vector<cotacao::ItemSoma> itens;
        const char* subtotal;
        const char* ipi;
    };
    const Caso casos[] = {
        {{{100, 5}, {100, 10}}, "200", "15"},
        {{}, "0", "0"},
        {{{27.27, 0}}, "27,27", "0"},
        // Each step is kept to four decimals: three thirds make 0,9999, not 1.
        {{{0.33333, 0}, {0.33333, 0}, {0.33333, 0}}, "0,9999", "0"},
        // An item's IPI: 10,07 / 100 x 1,3 = 0,13091, kept as 0,1309.
        {{{10.07, 1.3}, {0.00004, 0}}, "10,07", "0,1309"},
    };
    for (const Caso& k : casos) {
        const cotacao::Somas s = cotacao::SomarItens(k.itens);
        EXPECT_EQ(s.subtotal, c(k.subtotal)) << k.subtotal;
        EXPECT_EQ(s.ipi, c(k.ipi)) << k.subtotal;
    }
}

// CalcularTotal adds the freight only when the supplier pays it ('E'). peloPercentual picks which
// half of the discount pair is typed. On 200, 10% gives a value of 20 over the old 3 and a total
// of 180. A value of 30 gives 15% and a total of 170. With no subtotal the typed value stays and
// the total is −30 (Nenhum), while a percentage on no subtotal gives a value of 0.
TEST(CotacaoTotal, TheDiscountPairAndTheFreightMakeTheTotal) {
    struct Caso {
        const char* nome;
        cotacao::Totais entrada;
        bool peloPercentual;
        cotacao::Derivado derivado;
        double percentual, valor, total;
    };
    const auto totais = [](double subtotal, double ipi, double frete, double pr, double vl,
                           const char* pagamento) {
        cotacao::Totais t;
        t.subtotal = subtotal;
        t.ipi = ipi;
        t.frete = frete;
        t.percentualDesconto = pr;
        t.valorDesconto = vl;
        t.pagamentoFrete = QString::fromLatin1(pagamento);
        return t;
    };
    using D = cotacao::Derivado;
    const Caso casos[] = {
        {"the supplier charges the freight", totais(200, 15, 20, 0, 0, "E"), false, D::Percentual, 0, 0, 235},
        {"the buyer pays the freight", totais(200, 15, 20, 0, 0, "D"), false, D::Percentual, 0, 0, 215},
        {"no freight payer", totais(200, 15, 20, 0, 0, ""), false, D::Percentual, 0, 0, 215},
        {"a typed percentage fixes the value", totais(200, 0, 0, 10, 3, "D"), true, D::Valor, 10, 20, 180},
        {"a typed value gives the percentage", totais(200, 0, 0, 10, 30, "D"), false, D::Percentual, 15, 30,
         170},
        {"no subtotal keeps the percentage", totais(0, 0, 0, 7, 30, "D"), false, D::Nenhum, 7, 30, -30},
        {"a percentage on no subtotal", totais(0, 0, 0, 7, 30, "D"), true, D::Valor, 7, 0, 0},
        {"discount, IPI and freight together", totais(92.5, 6.25, 15, 0, 2.5, "E"), false, D::Percentual,
         2.5 / 92.5 * 100, 2.5, 111.25},
    };
    for (const Caso& k : casos) {
        cotacao::Totais t = k.entrada;
        EXPECT_EQ(cotacao::CalcularTotal(t, k.peloPercentual), k.derivado) << k.nome;
        EXPECT_DOUBLE_EQ(t.percentualDesconto, k.percentual) << k.nome;
        EXPECT_DOUBLE_EQ(t.valorDesconto, k.valor) << k.nome;
        EXPECT_EQ(Currency(t.total), Currency(k.total)) << k.nome;
    }
}

// PrazoEntrega counts calendar days and ignores the time: 05/03 15:30 to 15/03 00:00 is 10 days,
// an earlier hour the same day is 0, and 04/04 is 30. A delivery before the issue, or any invalid
// date, gives no term.
TEST(CotacaoPrazo, TheTermCountsCalendarDaysToTheDelivery) {
    const QDateTime emissao(QDate(2024, 3, 5), QTime(15, 30));
    struct Caso {
        QDateTime emissao, entrega;
        std::optional<int> prazo;
    };
    const Caso casos[] = {
        {emissao, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), 10},
        {emissao, QDateTime(QDate(2024, 3, 5), QTime(8, 0)), 0},
        {emissao, QDateTime(QDate(2024, 4, 4), QTime(0, 0)), 30},
        {emissao, QDateTime(QDate(2024, 3, 1), QTime(0, 0)), std::nullopt}, // before the issue
        {emissao, QDateTime(), std::nullopt},
        {QDateTime(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)), std::nullopt},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(cotacao::PrazoEntrega(k.emissao, k.entrega), k.prazo) << k.entrega.toString().toStdString();
}

} // namespace
