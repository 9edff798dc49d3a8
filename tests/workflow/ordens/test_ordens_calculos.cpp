// The order's arithmetic on its own: item totals in four-decimal fixed point, the sums of the
// items, the discount pair and the total in floating point with the issuer's freight, the days
// between dates, the delivery state, and the instalments of a payment term.

#include "workflow/ordens/umovOrdensCompraCalculos.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using money::Currency;
using namespace ordem_compra;

namespace {

// Cases are written with comma decimals, as the window shows them, and parsed into Currency.
Currency valor(const char* texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// The price and the expected total are text, to keep their four decimals exact; the quantity and
// discount are plain doubles.
struct CasoItem {
    double quantidade;
    const char* unitario;
    double desconto;
    const char* total;
};

TEST(OrdensCalculos, ItemTotalsRoundEachStepToFourDecimalsHalfToEven) {
    const CasoItem casos[] = {
        {3, "10,10", 10, "27,27"},       // 30,30 less 3,03
        {1.5, "3,3333", 0, "5"},         // 4,99995: the tie goes to the even 5,0000
        {1.5, "3,3331", 0, "4,9996"},    // 4,99965: to the even 4,9996
        {2, "0,00015", 0, "0,0004"},     // the price is kept with four decimals: 0,0002
        {7, "12,3456", 12.5, "75,6168"}, // 86,4192 less 10,8024
        {0.333, "1", 33.33, "0,222"},    // 0,333 less 0,111 (0,11099 rounded)
        {4, "25", 100, "0"},             // all of it discounted
        {0, "10", 0, "0"},               // no quantity yet
        {10, "0", 5, "0"},               // no price yet
        {-2, "10", 0, "-20"},            // typed negative: kept as typed, the window refuses it
    };
    // The streamed text names the failing case as quantity, price and discount.
    for (const CasoItem& c : casos)
        EXPECT_EQ(TotalItem(c.quantidade, valor(c.unitario), c.desconto), valor(c.total))
            << c.quantidade << " x " << c.unitario << " - " << c.desconto << "%";
}

// Each ValoresItem pairs an item total with its IPI percentage. Example: 100 at 5 % plus 100 at 10
// % gives a subtotal of 200 and an IPI of 5 + 10 = 15.
TEST(OrdensCalculos, TheItemsAddUpToTheSubtotalAndTheirIpi) {
    struct Caso {
        std::vector<ValoresItem> itens;
        const char* subtotal;
        const char* ipi;
    };
    const Caso casos[] = {
        {{}, "0", "0"},
        {{{valor("100"), 5}, {valor("100"), 10}}, "200", "15"},
        {{{valor("33,3333"), 7.5}}, "33,3333", "2,5"},                   // 2,4999975 to 2,5000
        {{{valor("0,0001"), 50}, {valor("0,0001"), 50}}, "0,0002", "0"}, // each step rounds: 0,00005 to 0
        {{{valor("10"), 0}, {valor("-4"), 10}}, "6", "-0,4"},
    };
    for (const Caso& c : casos) {
        const SomaItens s = SomarItens(c.itens);
        EXPECT_EQ(s.subtotal, valor(c.subtotal)) << c.subtotal;
        EXPECT_EQ(s.ipi, valor(c.ipi)) << c.subtotal;
    }
}

// The expected percentage, value discount and total, as CalcularTotal leaves them in the Totais.
struct CasoTotal {
    const char* nome;
    Totais entrada;
    Origem origem;
    double prDesconto;
    double vlDesconto;
    double total;
};

TEST(OrdensCalculos, TheDiscountPairAndTheTotal) {
    // This lambda builds a Totais from plain numbers; the last argument is the freight payer code.
    const auto totais = [](double subtotal, double ipi, double frete, double pr, double vl,
                           const char* pagador) {
        Totais t;
        t.subtotal = subtotal;
        t.ipi = ipi;
        t.frete = frete;
        t.prDesconto = pr;
        t.vlDesconto = vl;
        t.tpFrete = QString::fromLatin1(pagador);
        return t;
    };
    // Freight counts only with "E": 200 + 15 + 20 = 235, against 215 otherwise. With a typed
    // percentage, 10 % of 200 gives 20 and a total of 180. With a typed value of 30, 30 / 200
    // gives 15 % and a total of 170. A zero subtotal keeps 7 % and gives -30.
    const CasoTotal casos[] = {
        {"sem desconto", totais(200, 15, 20, 0, 0, "D"), Origem::Outra, 0, 0, 215},
        {"frete do emitente", totais(200, 15, 20, 0, 0, "E"), Origem::Outra, 0, 0, 235},
        {"sem pagador", totais(200, 15, 20, 0, 0, ""), Origem::Outra, 0, 0, 215},
        {"percentual digitado", totais(200, 0, 0, 10, 0, "D"), Origem::Percentual, 10, 20, 180},
        {"valor digitado", totais(200, 0, 0, 10, 30, "D"), Origem::Outra, 15, 30, 170},
        {"subtotal zero", totais(0, 0, 0, 7, 30, "D"), Origem::Outra, 7, 30, -30},
        {"frete com cinco casas", totais(100, 0, 20.12345, 0, 0, "E"), Origem::Outra, 0, 0, 120.1234},
    };
    for (const CasoTotal& c : casos) {
        // CalcularTotal changes its argument in place, so a copy keeps the case's input as it was.
        Totais t = c.entrada;
        CalcularTotal(t, c.origem);
        EXPECT_DOUBLE_EQ(t.prDesconto, c.prDesconto) << c.nome;
        EXPECT_DOUBLE_EQ(t.vlDesconto, c.vlDesconto) << c.nome;
        EXPECT_DOUBLE_EQ(t.total, c.total) << c.nome;
    }
}

TEST(OrdensCalculos, DaysBetweenDatesDropTheFraction) {
    // 2024 is a leap year, so 28 February is two days before 1 March.
    const QDateTime primeiro(QDate(2024, 3, 1), QTime(0, 0));
    struct Caso {
        QDateTime ate;
        int dias;
    };
    // The fraction is truncated toward zero: 23:59 on the 11th gives 10, and noon on 28 February
    // (-1.5 days) gives -1. An invalid date gives 0.
    const Caso casos[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), 4},    {QDateTime(QDate(2024, 3, 11), QTime(23, 59)), 10},
        {QDateTime(QDate(2024, 4, 30), QTime(0, 0)), 60},  {QDateTime(QDate(2024, 2, 28), QTime(0, 0)), -2},
        {QDateTime(QDate(2024, 2, 28), QTime(12, 0)), -1}, {QDateTime(), 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(DiasEntre(primeiro, c.ate), c.dias) << c.ate.toString().toStdString();
    // 15:30 on the 1st to midnight on the 6th is about 4.35 days, which counts as 4.
    EXPECT_EQ(
        DiasEntre(QDateTime(QDate(2024, 3, 1), QTime(15, 30)), QDateTime(QDate(2024, 3, 6), QTime(0, 0))), 4);
    // A change of clock in between takes no day away.
    const QTimeZone saoPaulo("America/Sao_Paulo");
    // The check runs only when the system time-zone data has the zone. A day shortened by the
    // clock change would otherwise truncate 29 to 28.
    if (saoPaulo.isValid()) {
        EXPECT_EQ(DiasEntre(QDateTime(QDate(2018, 11, 1), QTime(0, 0), saoPaulo),
                            QDateTime(QDate(2018, 11, 30), QTime(0, 0), saoPaulo)),
                  29);
    }
}

// No item delivered gives "A" (even with zero items), some gives "P", and all gives "T".
TEST(OrdensCalculos, TheDeliveryStateAndItsText) {
    struct Caso {
        int itens, entregues;
        const char* situacao;
        const char* texto;
    };
    for (const Caso& c :
         {Caso{0, 0, "A", "Aguardando"}, Caso{5, 0, "A", "Aguardando"}, Caso{5, 2, "P", "Entregue Parcial"},
          Caso{5, 5, "T", "Entregue Total"}, Caso{1, 1, "T", "Entregue Total"}}) {
        EXPECT_EQ(SituacaoEntrega(c.itens, c.entregues), QString::fromLatin1(c.situacao))
            << c.itens << c.entregues;
        EXPECT_EQ(TextoSituacao(SituacaoEntrega(c.itens, c.entregues)), QString::fromUtf8(c.texto));
    }
    // A code with no text gives an empty string.
    EXPECT_EQ(TextoSituacao("X"), "Cancelada");
    EXPECT_EQ(TextoSituacao("V"), "");
}

// An empty optional in dias means no day for that instalment, so it falls due on the issue date.
struct CasoParcelas {
    const char* nome;
    const char* total;
    int parcelas;
    std::vector<std::optional<int>> dias;
    QStringList esperado; // documento|valor|vencimento
};

// The last instalment takes what the division leaves, so that the forecast adds up to the order.
TEST(OrdensCalculos, InstalmentsAddUpToTheTotalDueOnTheTermsDays) {
    const QDateTime emissao(QDate(2024, 3, 1), QTime(0, 0));
    const CasoParcelas casos[] = {
        {"três de 100",
         "100",
         3,
         {30, 60, 90},
         {"00012-A|33,3333|31/03/2024", "00012-B|33,3333|30/04/2024", "00012-C|33,3334|30/05/2024"}},
        {"duas de 90", "90", 2, {30, 60}, {"00012-A|45|31/03/2024", "00012-B|45|30/04/2024"}},
        {"centésimos", "0,0003", 2, {30, 60}, {"00012-A|0,0002|31/03/2024", "00012-B|0,0001|30/04/2024"}},
        {"à vista", "57,5", 1, {0}, {"00012-A|57,5|01/03/2024"}},
        {"prazos vazios",
         "30",
         3,
         {10},
         {"00012-A|10|11/03/2024", "00012-B|10|01/03/2024", "00012-C|10|01/03/2024"}},
        {"prazo sem dia", "20", 2, {std::nullopt, 15}, {"00012-A|10|01/03/2024", "00012-B|10|16/03/2024"}},
    };
    // Example: 100 over 3 gives 33,3333 twice, and the last takes 100 - 66,6666 = 33,3334.
    // Instalments past the given days, or without a day, fall due on the issue date. 1 March plus
    // 30 days is 31 March.
    for (const CasoParcelas& c : casos) {
        const std::vector<Parcela> parcelas = Parcelas("00012", emissao, valor(c.total), c.parcelas, c.dias);
        QStringList obtido;
        Currency soma;
        for (const Parcela& p : parcelas) {
            obtido << QStringLiteral("%1|%2|%3")
                          .arg(p.documento, p.valor.toString(), p.vencimento.date().toString("dd/MM/yyyy"));
            EXPECT_EQ(p.parcelas, c.parcelas) << c.nome;
            EXPECT_EQ(p.situacao, "A") << c.nome;
            soma += p.valor;
        }
        EXPECT_EQ(obtido, c.esperado) << c.nome;
        EXPECT_EQ(soma, valor(c.total)) << c.nome;
    }
}

// Twelve instalments are lettered A to L; 13 or 0 throw std::invalid_argument. The last argument
// sets every instalment's situation, which is "A" when omitted.
TEST(OrdensCalculos, TwelveInstalmentsAreLetteredAToLAndNoMore) {
    const std::vector<Parcela> doze =
        Parcelas("00001", QDateTime(QDate(2024, 1, 31), QTime(0, 0)), valor("1200"), 12, {}, "X");
    ASSERT_EQ(doze.size(), 12u);
    EXPECT_EQ(doze.front().documento, "00001-A");
    EXPECT_EQ(doze.back().documento, "00001-L");
    EXPECT_EQ(doze.back().numero, 12);
    EXPECT_EQ(doze.back().situacao, "X");
    EXPECT_THROW(Parcelas("00001", QDateTime(), valor("1"), 13, {}), std::invalid_argument);
    EXPECT_THROW(Parcelas("00001", QDateTime(), valor("1"), 0, {}), std::invalid_argument);
    EXPECT_FALSE(Parcelas("00001", QDateTime(), valor("1"), 1, {30}).front().vencimento.isValid())
        << "an order without a date gives no due date";
}

} // namespace
