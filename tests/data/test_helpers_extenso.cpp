#include "data/Extenso.h"

#include <gtest/gtest.h>

namespace {

// The words the finance data module gives its instance.
void palavrasDoFinanceiro(TExtenso& e) {
    e.setMoeda("real");
    e.setPluralMoeda("reais");
    e.setFracao("centavo");
    e.setPluralFracao("centavos");
}

} // namespace

TEST(TExtenso, WritesAmountsOutInWords) {
    const struct {
        const char* numero;
        const char* extenso;
    } casos[] = {
        {"1,00", "um real "},
        {"2,50", "dois reais e cinqüenta centavos"},
        {"0,01", "um centavo"},
        {"0,50", "cinqüenta centavos"},
        {"1,01", "um real e um centavo"},
        {"3,10", "três reais e dez centavos"},
        {"90,05", "noventa reais e cinco centavos"},
        {"11,00", "onze reais "},
        {"14,00", "quatorze reais "},
        {"19,19", "dezenove reais e dezenove centavos"},
        {"20,00", "vinte reais "},
        {"45,00", "quarenta e cinco reais "},
        {"100,00", "cem reais "},
        {"101,00", "cento e um reais "},
        {"115,00", "cento e quinze reais "},
        {"200,00", "duzentos reais "},
        {"560,00", "quinhentos e sessenta reais "},
        {"1234,56", "um mil duzentos e trinta e quatro reais e cinqüenta e seis centavos"},
        {"1001,00", "um mil e um reais "},
        {"1010,00", "um mil e dez reais "},
        {"1100,00", "um mil cem reais "},
        {"2000,00", "dois mil reais "},
        {"21000,00", "vinte e um mil reais "},
        {"100000,00", "cem mil reais "},
        {"101000,00", "cento e um mil reais "},
        {"999999,99",
         "novecentos e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos"},
        {"1000000,00", "1000000,00reais "},
        {"1000000,50", "1000000,50reais e cinqüenta centavos"},
        {"0,00", ""},
        {"00,00", ""},
        {"0001,00", "um real "},
    };
    TExtenso e;
    palavrasDoFinanceiro(e);
    for (const auto& caso : casos) {
        e.setNumero(QString::fromUtf8(caso.numero));
        EXPECT_EQ(e.Extenso(), QString::fromUtf8(caso.extenso)) << caso.numero;
    }
}

TEST(TExtenso, NormalisesTheNumberToTwoDecimals) {
    const struct {
        const char* numero;
        const char* normalizado;
        const char* extenso;
    } casos[] = {
        {"5", "5,00", "cinco reais "},
        {"10,5", "10,50", "dez reais e cinqüenta centavos"},
        {"1,239", "1,23", "um real e vinte e três centavos"},
        {"7,", "7,00", "sete reais "},
        {",5", ",50", "cinqüenta centavos"},
        {"", ",00", ""},
    };
    TExtenso e;
    palavrasDoFinanceiro(e);
    for (const auto& caso : casos) {
        e.setNumero(caso.numero);
        EXPECT_EQ(e.Numero(), caso.normalizado) << caso.numero;
        EXPECT_EQ(e.Extenso(), QString::fromUtf8(caso.extenso)) << caso.numero;
    }
}

TEST(TExtenso, ATextThatIsNotANumberStandsForItself) {
    TExtenso e;
    palavrasDoFinanceiro(e);
    for (const char* numero : {"-1,50", "abc,00", "1.234,00", "12,3x"}) {
        e.setNumero(numero);
        EXPECT_EQ(e.Extenso(), e.Numero()) << numero;
    }
}

TEST(TExtenso, StartsWithItsDefaultsAndRewritesWhenAWordChanges) {
    TExtenso e;
    EXPECT_EQ(e.Moeda(), "Real");
    EXPECT_EQ(e.PluralMoeda(), "Reais");
    EXPECT_EQ(e.Fracao(), "centavo");
    EXPECT_EQ(e.PluralFracao(), "centavos");
    EXPECT_EQ(e.Numero(), "0,00");
    EXPECT_EQ(e.Extenso(), "");

    e.setNumero("2,01");
    EXPECT_EQ(e.Extenso(), "dois Reais e um centavo");
    e.setPluralMoeda(QString::fromUtf8("dólares"));
    EXPECT_EQ(e.Extenso(), QString::fromUtf8("dois dólares e um centavo"));
    e.setFracao("cent");
    EXPECT_EQ(e.Extenso(), QString::fromUtf8("dois dólares e um cent"));
    e.setNumero("1,02");
    e.setMoeda(QString::fromUtf8("dólar"));
    e.setPluralFracao("cents");
    EXPECT_EQ(e.Extenso(), QString::fromUtf8("um dólar e dois cents"));
}
