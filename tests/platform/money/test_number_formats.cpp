#include "platform/money/Formats.h"
#include "platform/money/Masks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace money;

namespace {

struct FloatCase {
    const char* pattern;
    double value;
    const char* expected;
};

TEST(FormatFloat, PatternsOfTheProgram) {
    const FloatCase cases[] = {
        // record counts
        {"#,##0", 1234, "1.234"},
        {"#,##0", 0, "0"},
        {"#,##0", -1234, "-1.234"},
        {"#,##0", 1234567, "1.234.567"},
        {"#,##0", 999.5, "1.000"},
        {"#,##0", 2.5, "3"},
        {"#,##0", -0.4, "0"},
        {"#,##0", 1e15, "1.000.000.000.000.000"},
        // money
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", -1234.567, "-1.234,57"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0.005, "0,01"},
        {"#,##0.00", 1.005, "1,01"},
        {"#,##0.00", -0.001, "0,00"},
        {"#,##0.00", 999999999.995, "1.000.000.000,00"},
        {",0.00", 1234.5, "1.234,50"},
        {",0.00", 0.1, "0,10"},
        {",0.00", -12.345, "-12,35"},
        {"#,0.00;-#,0.00", 1234.5, "1.234,50"},
        {"#,0.00;-#,0.00", -1234.5, "-1.234,50"},
        {"#,0.00;-#,0.00", 0, "0,00"},
        {"#,0.00;-#,0.00", -0.004, "0,00"},
        // sizes, taxes, quantities
        {"##.00", 3.5, "3,50"},
        {"##.00", 0.5, ",50"},
        {"##.00", 123.456, "123,46"},
        {"##.00", 0, ",00"},
        {"##.00", -2.5, "-2,50"},
        {"#0.00", 0.5, "0,50"},
        {"#0.00", 12.3, "12,30"},
        {"0.00", 1.5, "1,50"},
        {"0.00", 12.5, "12,50"},
        {"0.00", -2.675, "-2,68"},
        {"0.00", 1234.5, "1234,50"},
        {"0.00", 0.125, "0,13"},
        {"0.000", 1.2345, "1,235"},
        {"0.000", 0, "0,000"},
        {"0.000", -0.0005, "-0,001"},
        // document numbers
        {"00000", 42, "00042"},
        {"00000", 123456, "123456"},
        {"00000", 0, "00000"},
        {"000", 1, "001"},
        // optional places, sections and literals
        {"#.##", 1, "1"},
        {"#.##", 1.5, "1,5"},
        {"#.##", 0, ""},
        {"0.##", 0.126, "0,13"},
        {"0.0#", 2, "2,0"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;;'zero'", 0, "zero"},
        {"#,##0.00;;'zero'", -3, "-3,00"},
        {"'Total: '#,##0.00", 1234.5, "Total: 1.234,50"},
        {"\"R$ \"0.00", -1, "-R$ 1,00"},
        {"0.00%", 12.5, "12,50%"},
        {"000-000", 123456, "123-456"},
        {"", 1234.5, "1234,5"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << c.pattern << " " << c.value;
    EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatCurr, ExactValueRoundedHalfUp) {
    const std::pair<qint64, const char*> cases[] = {{1250, "0,13"},
                                                    {-12345650, "-1.234,57"},
                                                    {0, "0,00"},
                                                    {-40, "0,00"},
                                                    {9223372036854775807, "922.337.203.685.477,58"}};
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(FormatCurr("#,##0.00", Currency::fromRaw(raw)), QString::fromUtf8(expected)) << raw;
    EXPECT_EQ(FormatCurr("", Currency(12.5)), "12,5");
    EXPECT_EQ(FormatCurr("0.0000", Currency(-0.0001)), "-0,0001");
}

TEST(FloatToStr, FifteenSignificantDigits) {
    const std::pair<double, const char*> cases[] = {
        {1234.5, "1234,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1,5E20"},
        {0.00001, "0,00001"},
        {0.000001, "1E-6"},
        {-2.5, "-2,5"},
        {0, "0"},
        {-1234567.125, "-1234567,125"},
        {2.0 / 3.0, "0,666666666666667"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FloatToStr(value), QString::fromUtf8(expected)) << value;
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), "INF");
}

TEST(FloatToStrF, FixedNumberCurrencyAndPrecision) {
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Currency, 7, 2), "1.234,50");
    EXPECT_EQ(FloatToStrF(-1234.5, FloatFormat::Currency, 7, 2), "-1.234,50");
    EXPECT_EQ(FloatToStrF(0, FloatFormat::Currency, 7, 2), "0,00");
    EXPECT_EQ(FloatToStrF(12345.678, FloatFormat::Currency, 7, 2), "12.345,68");
    EXPECT_EQ(FloatToStrF(123456.789, FloatFormat::Currency, 7, 2), "123.456,80"); // 7 significant
    EXPECT_EQ(FloatToStrF(1234567.891, FloatFormat::Currency, 10, 2), "1.234.567,89");
    EXPECT_EQ(FloatToStrF(12345678.9, FloatFormat::Currency, 7, 2), "1,234568E7"); // too many digits
    EXPECT_EQ(FloatToStrF(1.005, FloatFormat::Fixed, 15, 2), "1,01");
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Fixed, 15, 0), "1235");
    EXPECT_EQ(FloatToStrF(-0.001, FloatFormat::Fixed, 15, 2), "0,00");
    EXPECT_EQ(FloatToStrF(1234567.891, FloatFormat::Number, 15, 2), "1.234.567,89");
    EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Exponent, 4, 2), "1,235E+03");
    EXPECT_EQ(FloatToStrF(-0.00012, FloatFormat::Exponent, 3, 0), "-1,20E-4");
    EXPECT_EQ(FloatToStrF(1.0 / 3.0, FloatFormat::General, 4, 0), "0,3333");
    EXPECT_EQ(CurrToStr(Currency(1234.5)), "1234,5");
    EXPECT_EQ(CurrToStr(Currency::fromRaw(-1)), "-0,0001");
    EXPECT_EQ(CurrToStr(Currency()), "0");
    EXPECT_EQ(CurrToStr(Currency::max()), "922337203685477,5807");
    EXPECT_EQ(CurrToStrF(Currency(1234.565), FloatFormat::Currency, 2), "1.234,57");
    EXPECT_EQ(CurrToStrF(Currency(-0.5), FloatFormat::Fixed, 4), "-0,5000");
}

TEST(FormatMaskText, LiteralsAndPlaces) {
    EXPECT_EQ(FormatMaskText("0\\.000;0;", "5102"), "5.102");
    EXPECT_EQ(FormatMaskText("00\\.000\\.000\\/0000\\-00;0;", "12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(FormatMaskText("00\\.000\\.000\\/0000\\-00;0;", "123"), "12.3__.___/____-__");
    EXPECT_EQ(FormatMaskText("99999;0; ", "12"), "12   ");
    EXPECT_EQ(FormatMaskText("00/00/0000;1;_", "05/03/2024"), "05/03/2024");
    EXPECT_EQ(FormatMaskText(">LL-000;0;_", "ab123"), "AB-123");
}

} // namespace
