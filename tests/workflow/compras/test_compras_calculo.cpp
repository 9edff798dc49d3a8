// The invoice's arithmetic on its own: item totals, the invoice totals with freight apportioned
// by value, weight or quantity, the discount pair, the cost a purchase gives a product, the
// instalments of a term and of a fixed day, and the apportionment of an instalment.

#include "test_compras_apoio.h"

#include "workflow/compras/CalculoCompras.h"

using money::Currency;
using namespace compras;

namespace {

// Amounts are written as text with a decimal comma, such as "3,3333". Expectations then compare
// Currency with Currency, so no binary double enters them.
Currency v(const char* texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

class Calculo : public compras_teste::ComprasTest {};

// TotalItem takes quantity, unit price and discount percentage: 3 × 10 = 30, less 10 %, gives 27.
TEST_F(Calculo, ItemTotalsRoundToFourDecimalsOnce) {
    struct Caso {
        double quantidade;
        const char* unitario;
        double desconto;
        const char* total;
    };
    const Caso casos[] = {
        {3, "10", 10, "27"},             // 30 less 10 %
        {1.5, "3,3333", 0, "5"},         // 4,99995: the tie goes to the even 5,0000
        {1.5, "3,3331", 0, "4,9996"},    // 4,99965: to the even 4,9996
        {3, "0,3334", 12.5, "0,8752"},   // 1,0002 less 12,5 %: 0,875175 once rounded
        {7, "12,3456", 12.5, "75,6168"}, // 86,4192 less 10,8024
        {4, "25", 100, "0"},             // all of it discounted
        {0, "10", 0, "0"},               // no quantity yet
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TotalItem(c.quantidade, v(c.unitario), c.desconto), v(c.total))
            << c.quantidade << " x " << c.unitario << " - " << c.desconto << "%";
}

// One expected TotalizarNota result per case, amounts as text. percentual is compared with
// EXPECT_DOUBLE_EQ because it is a double.
struct CasoTotais {
    const char* nome;
    std::vector<ItemNota> itens;
    CabecalhoNota cabecalho;
    DescontoInformado informado;
    const char* subtotal;
    const char* base;
    const char* icms;
    const char* ipi;
    const char* desconto;
    double percentual;
    const char* total;
};

// informado tells TotalizarNota which half of the discount pair was typed, and the other half is
// derived. 5 % of 200 gives 10,00, and 10,00 of 200 gives 5 %.
TEST_F(Calculo, InvoiceTotalsApportionTheFreightAndSettleTheDiscountPair) {
    // ItemNota fields in order: quantity, item total, weight, ICMS % and IPI %.
    const auto item = [](double q, const char* total, double peso, double icms, double ipi) {
        return ItemNota{q, v(total), peso, icms, ipi};
    };
    // Header fields: apportionment kind, IPI base, freight payer, freight, insurance, discount
    // percent and amount. The last two, other charges and the note's own taxes, are left empty.
    const auto cab = [](const char* rateio, const char* baseIpi, const char* frete, const char* valorFrete,
                        const char* seguro, double pr, const char* vl) {
        return CabecalhoNota{QLatin1String(rateio),
                             QLatin1String(baseIpi),
                             QLatin1String(frete),
                             v(valorFrete),
                             v(seguro),
                             pr,
                             v(vl),
                             {},
                             {}};
    };
    const auto valor = DescontoInformado::Valor;
    const auto percentual = DescontoInformado::Percentual;
    // With payer "D" the freight stays out of the total: 300 + 33 = 333 with IPI on the freight,
    // and 300 + 30 = 330 on the total. With "E", 200 + 10 of IPI + 30 + 5,5 = 245,5. With a zero
    // subtotal the typed 7 % stays and the amount is 0.
    const CasoTotais casos[] = {
        // Shares 10,00 and 20,00 go into each item's IPI base: 11,00 + 22,00.
        {"frete por valor, IPI sobre o frete",
         {item(1, "100", 0, 18, 10), item(2, "200", 0, 18, 10)},
         cab("V", "F", "D", "30", "0", 0, "0"),
         valor,
         "300",
         "330",
         "54",
         "33",
         "0",
         0,
         "333"},
        {"frete por valor, IPI sobre o total",
         {item(1, "100", 0, 18, 10), item(2, "200", 0, 18, 10)},
         cab("V", "T", "D", "30", "0", 0, "0"),
         valor,
         "300",
         "330",
         "54",
         "30",
         "0",
         0,
         "330"},
        // Weights 1x2 and 2x1 share the freight half and half.
        {"frete por peso",
         {item(1, "100", 2, 18, 0), item(2, "200", 1, 0, 0)},
         cab("P", "F", "D", "30", "0", 0, "0"),
         valor,
         "300",
         "130",
         "18",
         "0",
         "0",
         0,
         "300"},
        {"frete por peso sem peso algum",
         {item(1, "100", 0, 18, 0), item(2, "200", 0, 18, 0)},
         cab("P", "F", "D", "30", "0", 0, "0"),
         valor,
         "300",
         "300",
         "54",
         "0",
         "0",
         0,
         "300"},
        // 10,00 over three equal items: 3,3333 each, 9,9999 cut to 9,99.
        {"frete por quantidade cortado nos centavos",
         {item(1, "10", 0, 1, 0), item(1, "10", 0, 1, 0), item(1, "10", 0, 1, 0)},
         cab("Q", "T", "D", "10", "0", 0, "0"),
         valor,
         "30",
         "39,99",
         "0,3",
         "0",
         "0",
         0,
         "30"},
        {"sem rateio",
         {item(3, "300", 1, 18, 0)},
         cab("", "F", "D", "30", "0", 0, "0"),
         valor,
         "300",
         "300",
         "54",
         "0",
         "0",
         0,
         "300"},
        {"frete do emitente soma frete e seguro",
         {item(1, "200", 0, 0, 5)},
         cab("", "T", "E", "30", "5,5", 0, "0"),
         valor,
         "200",
         "0",
         "0",
         "10",
         "0",
         0,
         "245,5"},
        {"frete do destinatário não soma",
         {item(1, "200", 0, 0, 5)},
         cab("", "T", "D", "30", "5,5", 0, "0"),
         valor,
         "200",
         "0",
         "0",
         "10",
         "0",
         0,
         "210"},
        // Either half of the pair gives the other; the base takes the discount as it ends.
        {"desconto digitado em percentual",
         {item(1, "200", 0, 18, 0)},
         cab("", "T", "D", "0", "0", 5, "0"),
         percentual,
         "200",
         "190",
         "36",
         "0",
         "10",
         5,
         "190"},
        {"desconto digitado em valor",
         {item(1, "200", 0, 18, 0)},
         cab("", "T", "D", "0", "0", 0, "10"),
         valor,
         "200",
         "190",
         "36",
         "0",
         "10",
         5,
         "190"},
        {"subtotal zero mantém o percentual",
         {},
         cab("", "T", "D", "0", "0", 7, "0"),
         valor,
         "0",
         "0",
         "0",
         "0",
         "0",
         7,
         "0"},
    };
    // The case name goes with every expectation, so a failure names its case.
    for (const CasoTotais& c : casos) {
        const TotaisNota t = TotalizarNota(c.itens, c.cabecalho, c.informado);
        EXPECT_EQ(t.subtotal, v(c.subtotal)) << c.nome;
        EXPECT_EQ(t.baseCalculo, v(c.base)) << c.nome;
        EXPECT_EQ(t.icms, v(c.icms)) << c.nome;
        EXPECT_EQ(t.ipi, v(c.ipi)) << c.nome;
        EXPECT_EQ(t.valorDesconto, v(c.desconto)) << c.nome;
        EXPECT_DOUBLE_EQ(t.percentualDesconto, c.percentual) << c.nome;
        EXPECT_EQ(t.total, v(c.total)) << c.nome;
    }
}

// An NF-e's other charges are part of its total, and its discount is the note's amount: the
// percentage shown to two decimals, left as it is, does not turn it into its own rounding. A typed
// invoice's percentage left gives the amount, as ever.
TEST_F(Calculo, ANotesOtherChargesAndDiscountAmountSurviveItsTotals) {
    // The subtotal is 2 lines adding to 455 + 142,46 = 597,46. The note shows 0,14 %, which is
    // 0,86 / 597,46 = 0,144 % cut to two decimals.
    const std::vector<ItemNota> itens{{2, v("455"), 0, 12, 5}, {1, v("142,46"), 0, 12, 0}};
    CabecalhoNota nota{
        QStringLiteral("V"), QStringLiteral("T"), QStringLiteral("E"), v("25"), {}, 0.14, v("0,86"), v("50"),
        std::nullopt};
    // With the note's taxes set, the total adds its third and fourth amounts, 24,25 and 4,34. The
    // IPI computed from the items, 5 % of 455 = 22,75, is not used.
    nota.impostosDaNota = ImpostosNota{v("559,40"), v("67,13"), v("24,25"), v("4,34")};
    // Whichever half is marked as typed, the note's 0,86 stands; recomputing from 0,14 % would
    // give 0,8364.
    for (const DescontoInformado informado : {DescontoInformado::Valor, DescontoInformado::Percentual}) {
        const TotaisNota t = TotalizarNota(itens, nota, informado);
        EXPECT_EQ(t.valorDesconto, v("0,86"));
        EXPECT_EQ(t.total, v("700,19")) << "597,46 + 25 + 24,25 + 4,34 + 50 - 0,86";
    }
    // A percentage other than the note's shown one counts as typed: 1 % of 597,46 is 5,9746.
    nota.percentualDesconto = 1; // typed
    EXPECT_EQ(TotalizarNota(itens, nota, DescontoInformado::Percentual).valorDesconto, v("5,9746"));

    // Without the note's taxes and other charges, the same 0,14 % is taken as typed: 597,46 ×
    // 0,0014 = 0,836444, kept as 0,8364.
    CabecalhoNota digitada = nota;
    digitada.impostosDaNota.reset();
    digitada.outros = {};
    digitada.percentualDesconto = 0.14;
    EXPECT_EQ(TotalizarNota(itens, digitada, DescontoInformado::Percentual).valorDesconto, v("0,8364"));

    // Each stock unit carries its item's other charges with its freight share.
    const ItemCusto item{v("10"), 4, 0, 0, QStringLiteral("UN"), v("2"), v("6")};
    // Per unit, 2 / 4 = 0,5 of freight plus 6 / 4 = 1,5 of other charges gives 2, so the cost is
    // 10 + 2 = 12.
    EXPECT_EQ(FreteUnitario(item, {}), v("2"));
    EXPECT_EQ(CustoCompra(item, {}, 0), v("12"));
}

TEST_F(Calculo, AProductsCostIsItsDiscountedPriceWithIpiLessTheInvoiceDiscountInItsStockUnit) {
    struct Caso {
        const char* nome;
        ItemCusto item;
        ProdutoCusto produto;
        double desconto;
        const char* custo;
    };
    // Quantity is 1 in every case, so the cost is per purchased unit before any unit conversion.
    const auto item = [](const char* unitario, double desconto, double ipi, const char* unidade) {
        return ItemCusto{v(unitario), 1, desconto, ipi, QLatin1String(unidade), {}, {}};
    };
    const ItemCusto dezReais = item("10", 0, 10, "CX");
    // 10 plus 10 % IPI gives 11, less 10 % gives 9,9. Factor "X" divides by 12 (0,825) and "D"
    // multiplies (118,8), but only when the item's unit matches the product's; an item in UN keeps
    // 9,9. A package of 6 gives 1,65.
    const Caso casos[] = {
        {"IPI e desconto da nota", dezReais, {}, 10, "9,9"},
        {"caixa de 12 unidades",
         dezReais,
         {12, QStringLiteral("X"), QStringLiteral("CX"), 0, {}},
         10,
         "0,825"},
        {"unidade que vale 12 caixas",
         dezReais,
         {12, QStringLiteral("D"), QStringLiteral("CX"), 0, {}},
         10,
         "118,8"},
        {"comprado em outra unidade",
         dezReais,
         {12, QStringLiteral("X"), QStringLiteral("UN"), 0, {}},
         10,
         "9,9"},
        {"embalagem de 6", dezReais, {0, {}, {}, 6, QStringLiteral("CX")}, 10, "1,65"},
        // 9,9 / 12 = 0,825, then / 4 = 0,20625: to the even 0,2062.
        {"fator e embalagem",
         dezReais,
         {12, QStringLiteral("X"), QStringLiteral("CX"), 4, QStringLiteral("CX")},
         10,
         "0,2062"},
        {"desconto do item", item("10", 50, 0, "UN"), {}, 0, "5"},
        // 120,00 less 10 % is 108,00; 5 % of IPI on it is 5,40 (as the invoice's 10,80 on 216,00).
        {"IPI sobre o valor com desconto", item("120", 10, 5, "UN"), {}, 0, "113,4"},
        {"desconto do item e da nota", item("120", 10, 5, "UN"), {}, 10, "102,06"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(CustoProduto(c.item, c.produto, c.desconto), v(c.custo)) << c.nome;
}

// The freight is shared over the items by the invoice's kind, each share over the item's units
// and, like the price, in the stock unit.
TEST_F(Calculo, EachStockUnitCarriesItsItemsShareOfTheFreight) {
    // Items without ICMS or IPI, since only quantity, total and weight decide the shares.
    const auto item = [](double q, const char* total, double peso) {
        return ItemNota{q, v(total), peso, 0, 0};
    };
    // 10 x 10,00 of 2 kg and 2 boxes of 12 worth 216,00 after their discount, of 1 kg.
    const std::vector<ItemNota> itens{item(10, "100", 2), item(2, "216", 1)};
    struct Caso {
        const char* rateio;
        const char* frete;
        QStringList partes;
    };
    // "V" splits 20 by value: 20 × 100 / 316 = 6,3291 and the rest 13,6709. "Q" splits 24 over
    // quantities 10 and 2: 20 and 4. "P" splits 22 over weights 10 × 2 = 20 and 2 × 1 = 2. An
    // empty or unknown kind gives zeros.
    const Caso casos[] = {
        // The items' sum, 316,00, not the invoice's total with its freight and IPI, is the base.
        {"V", "20", {"6.3291", "13.6709"}}, {"Q", "24", {"20.0000", "4.0000"}},
        {"P", "22", {"20.0000", "2.0000"}}, {"", "20", {"0.0000", "0.0000"}},
        {"X", "20", {"0.0000", "0.0000"}},
    };
    for (const Caso& c : casos) {
        QStringList partes;
        for (const Currency& p : RateioFrete(itens, QLatin1String(c.rateio), v(c.frete)))
            partes << QString::number(p.toDouble(), 'f', 4);
        EXPECT_EQ(partes, c.partes) << c.rateio;
    }
    // All-zero totals give zero shares rather than dividing by a zero base.
    EXPECT_EQ(RateioFrete({item(0, "0", 0), item(0, "0", 0)}, QStringLiteral("V"), v("20")),
              (std::vector<Currency>{{}, {}}))
        << "no base, no share";
    EXPECT_EQ(RateioFrete({item(2, "10", 0)}, QStringLiteral("P"), v("20")), std::vector<Currency>{{}})
        << "by weight without weights";

    // Factor 12 and package of 12 on box units convert to the same stock unit, so both expect
    // 0,5696.
    const ProdutoCusto caixa{12, QStringLiteral("X"), QStringLiteral("CX"), 0, {}};
    const ProdutoCusto embalagem{0, {}, {}, 12, QStringLiteral("CX")};
    struct CasoUnitario {
        const char* nome;
        ItemCusto item;
        ProdutoCusto produto;
        const char* frete;
    };
    // Unit price 1 with no discount or IPI, so only quantity, unit and the freight share matter.
    const auto comFrete = [](double q, const char* unidade, const char* parte) {
        return ItemCusto{v("1"), q, 0, 0, QLatin1String(unidade), v(parte), {}};
    };
    // 6,3291 over 10 units is 0,63291, kept as 0,6329. An item bought in UN while the product
    // converts from CX is not divided by 12 (6,8354). Zero quantity or zero share gives 0.
    const CasoUnitario unitarios[] = {
        {"por unidade", comFrete(10, "UN", "6,3291"), {}, "0,6329"},
        // 13,6709 over 2 boxes is 6,8354 a box, over 12 screws 0,5696 each.
        {"caixa de 12", comFrete(2, "CX", "13,6709"), caixa, "0,5696"},
        {"embalagem de 12", comFrete(2, "CX", "13,6709"), embalagem, "0,5696"},
        {"comprado na unidade de estoque", comFrete(2, "UN", "13,6709"), caixa, "6,8354"},
        {"sem quantidade", comFrete(0, "UN", "13,6709"), {}, "0"},
        {"sem parte", comFrete(4, "UN", "0"), {}, "0"},
    };
    for (const CasoUnitario& c : unitarios)
        EXPECT_EQ(FreteUnitario(c.item, c.produto), v(c.frete)) << c.nome;
}

// The purchase of the worked example: P1 10 UN x 10,00; P2 2 CX of 12 x 120,00 with 10 % of
// discount and 5 % of IPI; 20,00 of freight apportioned by value.
TEST_F(Calculo, TheCostsOfAPurchaseAddTheirFreightInTheStockUnit) {
    // The same purchase priced through shares, costs and totals, so the three calculations must
    // agree.
    const std::vector<ItemNota> itens{{10, v("100"), 0, 0, 0}, {2, v("216"), 0, 0, 5}};
    const std::vector<Currency> partes = RateioFrete(itens, QStringLiteral("V"), v("20"));
    ASSERT_EQ(partes.size(), 2u);
    EXPECT_EQ(partes[0] + partes[1], v("20")) << "the shares add up to the freight";
    const ItemCusto p1{v("10"), 10, 0, 0, QStringLiteral("UN"), partes[0], {}};
    const ItemCusto p2{v("120"), 2, 10, 5, QStringLiteral("CX"), partes[1], {}};
    // P1 gets 10 + 6,3291 / 10 = 10,6329. P2 gets 120 less 10 % = 108, plus 5 % = 113,4, over 12 =
    // 9,45, plus its 0,5696 of freight.
    EXPECT_EQ(CustoCompra(p1, {}, 0), v("10,6329"));
    EXPECT_EQ(CustoCompra(p2, {12, QStringLiteral("X"), QStringLiteral("CX"), 0, {}}, 0), v("10,0196"));

    const TotaisNota t = TotalizarNota(
        itens,
        CabecalhoNota{
            QStringLiteral("V"), QStringLiteral("T"), QStringLiteral("E"), v("20"), {}, 0, {}, {}, {}},
        DescontoInformado::Valor);
    // IPI is 5 % of 216 = 10,8. With payer "E" the total is 316 + 10,8 + 20 = 346,8.
    EXPECT_EQ(t.subtotal, v("316"));
    EXPECT_EQ(t.ipi, v("10,8"));
    EXPECT_EQ(t.total, v("346,8"));
}

// Each day offset counts from the issue date: 10/03/2024 + 30 gives 09/04/2024. Several
// instalments get suffixes -A, -B, -C while a single one keeps the bare code. 100 / 3 gives 33,33
// twice and the last takes 33,34.
TEST_F(Calculo, InstalmentsSplitTheTotalInCentsAndTheLastTakesTheRest) {
    struct Caso {
        const char* total;
        QList<int> dias;
        QStringList esperado; // "code value dd/mm/yyyy"
    };
    const QDate emissao(2024, 3, 10);
    const Caso casos[] = {
        {"100", {30, 60, 90}, {"123-A 33.33 09/04/2024", "123-B 33.33 09/05/2024", "123-C 33.34 08/06/2024"}},
        {"100", {0}, {"123 100.00 10/03/2024"}},
        {"10,005", {10, 20}, {"123-A 5.00 20/03/2024", "123-B 5.01 30/03/2024"}},
        {"0,02", {1, 2, 3}, {"123-A 0.01 11/03/2024", "123-B 0.01 12/03/2024", "123-C 0.00 13/03/2024"}},
    };
    for (const Caso& c : casos) {
        QStringList obtido;
        for (const Parcela& p : ParcelasPrazo(v(c.total), QStringLiteral("123"), emissao, c.dias)) {
            obtido << QStringLiteral("%1 %2 %3")
                          .arg(p.documento)
                          .arg(p.valor.toDouble(), 0, 'f', 2)
                          .arg(p.vencimento.toString(QStringLiteral("dd/MM/yyyy")));
            // Every instalment carries the total count, equal to the number of offsets.
            EXPECT_EQ(p.parcelas, c.dias.size());
        }
        EXPECT_EQ(obtido, c.esperado) << c.total;
    }
    EXPECT_TRUE(ParcelasPrazo(v("100"), QStringLiteral("1"), emissao, {}).empty());
}

TEST_F(Calculo, AFixedDayTermFallsOnThatDayOfTheMonthAhead) {
    struct Caso {
        QDate emissao;
        int dia;
        int meses;
        QDate vencimento; // invalid: the month has no such day
    };
    // Jan 31 plus one month on day 28 gives Feb 28. Day 29 exists in Feb 2024 but not Feb 2023,
    // and April has no 31, so those give no date. With 0 months the day falls in the issue month.
    const Caso casos[] = {
        {QDate(2024, 3, 20), 10, 1, QDate(2024, 4, 10)},
        {QDate(2024, 1, 31), 28, 1, QDate(2024, 2, 28)},
        {QDate(2024, 12, 5), 15, 1, QDate(2025, 1, 15)},
        {QDate(2024, 3, 5), 5, 0, QDate(2024, 3, 5)},
        {QDate(2024, 1, 31), 29, 1, QDate(2024, 2, 29)},
        {QDate(2023, 1, 31), 29, 1, QDate()},
        {QDate(2024, 3, 31), 31, 1, QDate()},
    };
    for (const Caso& c : casos) {
        const std::optional<QDate> d = VencimentoDiaFixo(c.emissao, c.dia, c.meses);
        if (c.vencimento.isValid()) {
            ASSERT_TRUE(d.has_value()) << c.emissao.toString().toStdString();
            EXPECT_EQ(*d, c.vencimento);
        } else {
            EXPECT_FALSE(d.has_value()) << c.emissao.toString().toStdString() << " dia " << c.dia;
        }
    }
}

TEST_F(Calculo, TheApportionmentAddsUpToTheInstalment) {
    // Even shares are cut to cents and may not add up (33,33 × 3 = 99,99); UltimoRateioAjustado
    // settles the difference.
    EXPECT_EQ(RateioInicial(v("100"), 3), (std::vector<Currency>{v("33,33"), v("33,33"), v("33,33")}));
    EXPECT_EQ(RateioInicial(v("100"), 0), std::vector<Currency>{});
    struct Caso {
        std::vector<Currency> valores;
        std::optional<Currency> ultimo;
    };
    // The result is the last value that brings the sum to 100: 66,66 + 33,34 and 83,33 + 16,67. It
    // is empty when the sum already matches or there are no values, and a single 120 becomes 100.
    const Caso casos[] = {
        {{v("33,33"), v("33,33"), v("33,33")}, v("33,34")},
        {{v("50"), v("33,33"), v("33,34")}, v("16,67")},
        {{v("50"), v("50")}, std::nullopt},
        {{v("120")}, v("100")},
        {{}, std::nullopt},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(UltimoRateioAjustado(c.valores, v("100")), c.ultimo);
    // Surrounding spaces are ignored; non-numbers, empty text and "2,5" count as 1, while "0"
    // stays 0.
    for (const auto& [texto, n] : {std::pair{"3", 3}, std::pair{" 4 ", 4}, std::pair{"abc", 1},
                                   std::pair{"", 1}, std::pair{"0", 0}, std::pair{"2,5", 1}})
        EXPECT_EQ(NumeroLancamentos(QLatin1String(texto)), n) << texto;
}

TEST_F(Calculo, TheTextsOfTheFormsAndTheStatusBar) {
    // Order numbers are joined with "/" for the reference and with " | " for printing, and dates
    // print as dd/MM/yy.
    EXPECT_EQ(ReferenciaOrdens({"00012", "00015"}), "00012/00015");
    EXPECT_EQ(ReferenciaOrdens({}), "");
    EXPECT_EQ(ListaImpressao({"00012", "00015"}), "00012 | 00015");
    EXPECT_EQ(VencimentosImpressao({QDate(2024, 4, 9), QDate(2024, 5, 9)}), "09/04/24 | 09/05/24");
    // Each stock rounded to a whole number, ties to the even one.
    EXPECT_EQ(TextoDisponivel(12.5, 2.5), "Disponível: 10");
    EXPECT_EQ(TextoDisponivel(13.5, 0.4), "Disponível: 14");
    EXPECT_EQ(TextoDisponivel(2, 5), "Disponível: -3");
}

} // namespace
