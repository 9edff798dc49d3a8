#include "platform/fiscal/DocumentValidator.h"

#include <gtest/gtest.h>

using namespace fiscal;

namespace {

// ---- CPF and CNPJ ----

struct NumberCase {
    const char* text;
    bool valid;
};

class CpfCase : public testing::TestWithParam<NumberCase> {};

TEST_P(CpfCase, FollowsTheRegistryRule) {
    EXPECT_EQ(isValidCpf(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cpf, CpfCase,
                         testing::Values(NumberCase{"529.982.247-25", true}, NumberCase{"52998224725", true},
                                         // a remainder of 0 or 1 gives the digit 0
                                         NumberCase{"123.456.789-09", true},
                                         NumberCase{"111.444.777-35", true},
                                         NumberCase{"529.982.247-24", false}, // second digit wrong
                                         NumberCase{"529.982.247-15", false}, // first digit wrong
                                         NumberCase{"5299822472", false}, NumberCase{"529982247250", false},
                                         NumberCase{"529 982 247 25", false}, // blanks are not ignored
                                         NumberCase{"529.982.247-2X", false}, NumberCase{"", false},
                                         // passes the arithmetic, never issued
                                         NumberCase{"111.111.111-11", false},
                                         NumberCase{"000.000.000-00", false}));

class CnpjCase : public testing::TestWithParam<NumberCase> {};

TEST_P(CnpjCase, FollowsTheRegistryRule) {
    EXPECT_EQ(isValidCnpj(QString::fromUtf8(GetParam().text)), GetParam().valid) << GetParam().text;
}

// Check digits worked out from the registry's rule: each character counts as its code minus '0'
// ('A' is 17, 'Z' is 42), weights 5..2, 9..2 for the first digit and 6..2, 9..2 for the second.
INSTANTIATE_TEST_SUITE_P(
    Cnpj, CnpjCase,
    testing::Values(NumberCase{"48.291.357/0001-00", true}, NumberCase{"48291357000100", true},
                    NumberCase{"11.222.333/0001-81", true}, NumberCase{"48.291.357/0001-01", false},
                    NumberCase{"48.291.357/0001-10", false}, NumberCase{"4829135700010", false},
                    NumberCase{"48.291.357/0001-000", false}, NumberCase{"00.000.000/0000-00", false},
                    NumberCase{"11.111.111/1111-11", false},
                    // letters in the root, in the branch, in both; remainders giving the digit 0
                    NumberCase{"Q7.RT2.K9A/0001-22", true}, NumberCase{"Q7RT2K9A000122", true},
                    NumberCase{"AB.1CD.2EF/3G4H-71", true}, NumberCase{"ZZ.9XY.8WV/0001-94", true},
                    NumberCase{"72.CEW.XY7/0001-03", true}, NumberCase{"LT.Q0T.XA6/0001-40", true},
                    NumberCase{"Q7.RT2.K9A/0001-23", false}, NumberCase{"Q7.RT2.K9A/0001-12", false},
                    // the digits a rule counting 'A' as 10 would give
                    NumberCase{"Q7.RT2.K9A/0001-51", false}, NumberCase{"ZZ.9XY.8WV/0001-91", false},
                    // lower case is not the registry's form
                    NumberCase{"q7.rt2.k9a/0001-22", false}, NumberCase{"ab1cd2ef3g4h71", false},
                    // check digits stay numeric; nothing but letters and digits
                    NumberCase{"Q7.RT2.K9A/0001-2B", false}, NumberCase{"Q7RT2K9A0001BB", false},
                    NumberCase{"Q7.RT2.K9Ç/0001-22", false}, NumberCase{"Q7.RT2.K9A/0001-2", false},
                    NumberCase{"Q7RT2K9A0001222", false}, NumberCase{"", false}));

// How the program compares, stores and shows a CNPJ: without punctuation and in capitals, then
// under its mask.
TEST(CnpjText, PlainFormatAndTypedForms) {
    struct Caso {
        const char* text;
        const char* plain; // empty: no CNPJ
        const char* formatted;
    };
    const Caso casos[] = {
        {"Q7.RT2.K9A/0001-22", "Q7RT2K9A000122", "Q7.RT2.K9A/0001-22"},
        {"q7rt2k9a000122", "Q7RT2K9A000122", "Q7.RT2.K9A/0001-22"},
        {" q7 rt2 k9a 0001 22", "Q7RT2K9A000122", "Q7.RT2.K9A/0001-22"},
        {"48291357000100", "48291357000100", "48.291.357/0001-00"},
        {"Q7.RT2.K9A/0001-2B", "", "Q7.RT2.K9A/0001-2B"},
        {"../../tmp/quindar", "", "../../tmp/quindar"},
        {"Q7RT2K9A00012", "", "Q7RT2K9A00012"},
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(plainCnpj(QString::fromUtf8(c.text)), QString::fromUtf8(c.plain)) << c.text;
        EXPECT_EQ(formatCnpj(QString::fromUtf8(c.text)), QString::fromUtf8(c.formatted)) << c.text;
    }
    EXPECT_EQ(formatCnpjPrefix(u"q7"), "Q7");
    EXPECT_EQ(formatCnpjPrefix(u"q7r"), "Q7.R");
    EXPECT_EQ(formatCnpjPrefix(u"Q7."), "Q7");
    EXPECT_EQ(formatCnpjPrefix(u"Q7.RT2.K9A/0"), "Q7.RT2.K9A/0");
    EXPECT_EQ(formatCnpjPrefix(u"q7rt2k9a0001225"), "Q7.RT2.K9A/0001-22");
}

TEST(DocumentCharacters, OnlyTheIgnoredCharactersAreDropped) {
    EXPECT_TRUE(isValidCpf(u"529.982.247-25"));
    EXPECT_FALSE(isValidCpf(u"529.982.247-25", u""));
    EXPECT_TRUE(isValidCpf(u"529 982 247 25", u" "));
    EXPECT_FALSE(isValidCnpj(u"48.291.357/0001-00", u"."));
    EXPECT_TRUE(isValidCnpj(u"48 291 357 0001 00", u" "));
}

// ---- State registration ----

struct IeCase {
    const char* uf;
    const char* number;
    // Where a check digit sits in the number (index into the text as written); -1 for the last
    // character. Any other digit there must make the number invalid.
    int checkDigitAt = -1;
};

void PrintTo(const IeCase& c, std::ostream* os) {
    *os << c.uf << " " << c.number;
}

// Published examples of each state's revenue office, and (marked) numbers whose check digits were
// worked out by hand from the published rule.
// clang-format off
const IeCase validRegistrations[] = {
    {"AC", "01.004.823/001-12"},
    {"AC", "01.004.823/001-12", 15},
    {"AL", "24000004-8"},
    {"AP", "03.012.345-9"},          // first range: constant 5
    {"AP", "030000020"},             // by hand, first range, remainder 0
    {"AP", "030170007"},             // by hand, the last of the first range
    {"AP", "030170011"},             // by hand, second range: constant 9
    {"AP", "030170071"},             // by hand, second range, remainder 0 gives 1
    {"AP", "030190231"},             // by hand, after the ranges
    {"AM", "04.341.962-3"},          // by hand
    {"BA", "123456-63"},             // 8 digits, modulo 10
    {"BA", "123456-63", 7},
    {"BA", "812345-34"},             // by hand, 8 digits, 8 leads to modulo 10
    {"BA", "612345-57"},             // 8 digits, modulo 11
    {"BA", "912345-18"},             // by hand
    {"BA", "1234567-48"},            // 9 digits: the second digit chooses the modulo
    {"BA", "1623456-51"},
    {"BA", "1623456-51", 8},
    {"BA", "1823456-56"},            // by hand, second digit 8: modulo 10
    {"BA", "1723456-05"},            // by hand, second digit 7: modulo 11
    {"CE", "06000001-5"},
    {"DF", "07.300001.001-09"},
    {"DF", "07.300001.001-09", 14},
    {"ES", "99999999-0"},
    {"GO", "10.987.654-7"},
    {"GO", "10.120.003-0"},          // by hand, remainder 1 outside the range
    {"GO", "10.103.105-1"},          // by hand, remainder 1 inside 10103105..10119997
    {"GO", "20.000.001-2"},          // by hand
    {"MA", "12000038-5"},
    {"MT", "0013000001-9"},
    {"MT", "130000019"},             // the same number without its leading zeros
    {"MS", "28.312.345-1"},          // by hand
    {"MG", "062.307.904/0081"},
    {"MG", "062.307.904/0081", 14},
    {"PA", "15-999999-5"},
    {"PB", "06000001-5"},
    {"PR", "123.45678-50"},
    {"PR", "123.45678-50", 10},
    {"PE", "0321418-40"},            // eFisco, 9 digits
    {"PE", "0321418-40", 8},
    {"PE", "18.1.001.0000004-9"},    // the older 14 digits
    {"PI", "01234567-9"},
    {"RJ", "99.999.99-3"},
    {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},
    {"RS", "224/3658792"},
    {"RO", "101.62521-3"},           // before August 2000
    {"RO", "101.10008-1"},           // by hand: remainder 0 gives 11, less 10
    {"RO", "0000000062521-3"},
    {"RR", "24006628-1"},
    {"SC", "251.040.852"},
    {"SP", "110.042.490.114"},
    {"SP", "110.042.490.114", 10},
    {"SP", "P-01100424.3/002", 11},  // rural producer
    {"SE", "27123456-3"},
    {"TO", "29.01.022783-6"},
    {"TO", "29.022.783-6"},          // by hand, the 9-digit form
};
// clang-format on

class ValidRegistration : public testing::TestWithParam<IeCase> {};

TEST_P(ValidRegistration, PassesAndEveryOtherCheckDigitFails) {
    const IeCase& c = GetParam();
    const QString number = QString::fromUtf8(c.number);
    const QString uf = QString::fromUtf8(c.uf);
    ASSERT_TRUE(isValidStateRegistration(number, uf));

    const qsizetype at = c.checkDigitAt < 0 ? number.size() - 1 : c.checkDigitAt;
    ASSERT_TRUE(number.at(at).isDigit());
    for (char16_t d = u'0'; d <= u'9'; ++d) {
        if (d == number.at(at)) continue;
        QString changed = number;
        changed[at] = QChar(d);
        EXPECT_FALSE(isValidStateRegistration(changed, uf)) << qPrintable(changed);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryState, ValidRegistration, testing::ValuesIn(validRegistrations));

struct InvalidIeCase {
    const char* uf;
    const char* number;
    const char* why;
};

void PrintTo(const InvalidIeCase& c, std::ostream* os) {
    *os << c.uf << " " << c.number << " (" << c.why << ")";
}

class InvalidRegistration : public testing::TestWithParam<InvalidIeCase> {};

TEST_P(InvalidRegistration, Fails) {
    EXPECT_FALSE(
        isValidStateRegistration(QString::fromUtf8(GetParam().number), QString::fromUtf8(GetParam().uf)));
}

// The numbers with a wrong prefix carry the check digits their rule gives: only the prefix fails.
INSTANTIATE_TEST_SUITE_P(
    Formats, InvalidRegistration,
    testing::Values(InvalidIeCase{"MG", "110.042.490.114", "the number is of another state"},
                    InvalidIeCase{"RJ", "110.042.490.114", "the number is of another state"},
                    InvalidIeCase{"AC", "02.004.823/001-94", "Acre numbers begin with 01"},
                    InvalidIeCase{"AL", "25000004-0", "Alagoas numbers begin with 24"},
                    InvalidIeCase{"AP", "04.012.345-6", "Amapá numbers begin with 03"},
                    InvalidIeCase{"DF", "08.300001.001-72", "Federal District numbers begin with 07"},
                    InvalidIeCase{"GO", "12.987.654-2", "Goiás numbers begin with 10, 11 or 20 to 29"},
                    InvalidIeCase{"MA", "13000038-8", "Maranhão numbers begin with 12"},
                    InvalidIeCase{"MS", "29.312.345-4", "Mato Grosso do Sul numbers begin with 28"},
                    InvalidIeCase{"PA", "16-999999-8", "Pará numbers begin with 15"},
                    InvalidIeCase{"RN", "21.040.040-4", "Rio Grande do Norte numbers begin with 20"},
                    InvalidIeCase{"RR", "25006628-3", "Roraima numbers begin with 24"},
                    InvalidIeCase{"TO", "29.04.022783-6", "the kind digits must be 01, 02, 03 or 99"},
                    InvalidIeCase{"CE", "6000001-5", "a digit missing"},
                    InvalidIeCase{"MG", "062.307.904/00811", "a digit too many"},
                    InvalidIeCase{"SC", "251 040 852", "blanks are not ignored"},
                    InvalidIeCase{"SP", "X-01100424.3/002", "only P marks a rural producer"},
                    InvalidIeCase{"RJ", "P-01100424.3/002", "the rural mark is São Paulo's"},
                    InvalidIeCase{"ES", "000000000", "one repeated digit"},
                    InvalidIeCase{"", "110.042.490.114", "no state"},
                    InvalidIeCase{"XX", "110.042.490.114", "no such state"},
                    InvalidIeCase{"SP", "", "empty"}));

TEST(StateRegistration, GoiasNumberIssuedWithEitherDigitPassesWithBoth) {
    EXPECT_TRUE(isValidStateRegistration(u"11.094.402-0", u"GO"));
    EXPECT_TRUE(isValidStateRegistration(u"11.094.402-1", u"GO"));
    EXPECT_FALSE(isValidStateRegistration(u"11.094.402-2", u"GO"));
}

TEST(StateRegistration, StateIsReadIgnoringCaseAndBlanks) {
    EXPECT_TRUE(isValidStateRegistration(u"110.042.490.114", u"sp"));
    EXPECT_TRUE(isValidStateRegistration(u"110.042.490.114", u" SP "));
    EXPECT_TRUE(isValidStateRegistration(u"p-01100424.3/002", u"SP"));
}

TEST(StateRegistration, ExemptIsValidForAKnownStateOnly) {
    EXPECT_TRUE(isValidStateRegistration(u"ISENTO", u"MG"));
    EXPECT_TRUE(isValidStateRegistration(u"isento", u"RS"));
    EXPECT_FALSE(isValidStateRegistration(u"ISENTO", u""));
    EXPECT_FALSE(isValidStateRegistration(u"ISENTA", u"MG"));
}

// ---- The validator object a window holds ----

TEST(DocumentValidatorObject, ChecksTheNumberByItsKindWithTheMessageOfTheKind) {
    DocumentValidator v;
    v.setKind(DocumentKind::docCPF);
    v.setDocument(QStringLiteral("529.982.247-25"));
    EXPECT_TRUE(v.validate());
    EXPECT_EQ(v.message(), QStringLiteral("CPF Inválido"));

    v.setKind(DocumentKind::docCNPJ); // the same text is no CNPJ
    EXPECT_FALSE(v.validate());
    EXPECT_EQ(v.message(), QStringLiteral("CNPJ Inválido"));
    v.setDocument(QStringLiteral("48.291.357/0001-00"));
    EXPECT_TRUE(v.validate());

    v.setKind(DocumentKind::docInscEst);
    v.setDocument(QStringLiteral("062.307.904/0081"));
    v.setComplement(QStringLiteral("MG"));
    EXPECT_TRUE(v.validate());
    EXPECT_EQ(v.message(), QStringLiteral("Inscrição Estadual Inválida"));
    v.setComplement(QStringLiteral("SP")); // the state decides the rule
    EXPECT_FALSE(v.validate());
}

TEST(DocumentValidatorObject, IgnoresDotsSlashAndDashUnlessToldOtherwise) {
    DocumentValidator v;
    EXPECT_EQ(v.ignoredChars(), QStringLiteral("./-"));
    v.setKind(DocumentKind::docCNPJ);
    v.setDocument(QStringLiteral("48.291.357/0001-00"));
    EXPECT_TRUE(v.validate());
    v.setIgnoredChars(QString());
    EXPECT_FALSE(v.validate());
}

} // namespace
