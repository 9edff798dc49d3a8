#include "platform/money/Formats.h"

#include <gtest/gtest.h>

using namespace money;

namespace {

template <typename F> QString errorOf(F&& f) {
    try {
        f();
    } catch (const ConvertError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

TEST(StrToFloat, BrazilianForms) {
    const std::pair<const char*, double> cases[] = {
        {"1.234,56", 1234.56},
        {"1234,56", 1234.56},
        {"-0,5", -0.5},
        {"  12 ", 12},
        {"+3", 3},
        {",5", 0.5},
        {"5,", 5},
        {"1e3", 1000},
        {"1,5E-2", 0.015},
        {"-1.234.567,891", -1234567.891},
        {"0", 0},
        {"007", 7},
        {"0,1", 0.1},
        {"33,33", 33.33},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToFloat(QString::fromUtf8(text)), value) << text;
}

TEST(StrToFloat, BadTextThrowsWithTheMessage) {
    const char* bad[] = {"abc", "",         " ",      "1,2,3", "1.23", "1.5", "1,234.56", "12a",   "-",
                         ",",   "1.2345,6", "1..234", "12.",   "1e",   "1e+", "1 2",      "1e400", "R$ 5"};
    for (const char* text : bad) {
        const QString t = QString::fromUtf8(text);
        EXPECT_THROW(StrToFloat(t), ConvertError) << text;
        double v = 42;
        EXPECT_FALSE(TryStrToFloat(t, v)) << text;
        EXPECT_EQ(v, 42);
        EXPECT_EQ(StrToFloatDef(t, -1), -1);
    }
    EXPECT_EQ(errorOf([] { StrToFloat("abc"); }), QStringLiteral("'abc' não é um valor numérico válido"));
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("2,5", v));
    EXPECT_EQ(v, 2.5);
}

TEST(StrToCurr, ExactDecimalsRoundedToEven) {
    const std::pair<const char*, qint64> cases[] = {
        {"1.234,5678", 12345678},
        {"0,00005", 0},
        {"0,00015", 2},
        {"-1,23455", -12346},
        {"-1,23465", -12346},
        {"12", 120000},
        {"0,1", 1000},
        {"1E-4", 1},
        {"922.337.203.685.477,5807", 9223372036854775807},
        {"-922337203685477,5808", std::numeric_limits<qint64>::min()},
    };
    for (const auto& [text, raw] : cases)
        EXPECT_EQ(StrToCurr(QString::fromUtf8(text)).raw(), raw) << text;
    EXPECT_THROW(StrToCurr("922337203685477,5808"), ConvertError);
    EXPECT_THROW(StrToCurr("1e20"), ConvertError);
    EXPECT_EQ(errorOf([] { StrToCurr("x1"); }), QStringLiteral("'x1' não é um valor numérico válido"));
    EXPECT_EQ(StrToCurrDef("", Currency(3)), Currency(3));
    Currency c;
    EXPECT_TRUE(TryStrToCurr("10,50", c));
    EXPECT_EQ(c, Currency(10.5));
}

TEST(StrToInt, DecimalAndHexadecimal) {
    const std::pair<const char*, int> cases[] = {{"42", 42},
                                                 {" 42", 42},
                                                 {"-7", -7},
                                                 {"+7", 7},
                                                 {"$FF", 255},
                                                 {"0x1f", 31},
                                                 {"00041", 41},
                                                 {"2147483647", 2147483647},
                                                 {"-2147483648", -2147483647 - 1}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(QString::fromUtf8(text)), value) << text;
    const char* bad[] = {"12 ", "1,5", "", "2147483648", "abc", "1.000", "-", "$", "0x"};
    for (const char* text : bad) {
        EXPECT_THROW(StrToInt(QString::fromUtf8(text)), ConvertError) << text;
        EXPECT_EQ(StrToIntDef(QString::fromUtf8(text), 0), 0) << text;
    }
    EXPECT_EQ(errorOf([] { StrToInt("12a"); }), QStringLiteral("'12a' não é um valor inteiro válido"));
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_THROW(StrToInt64("9223372036854775808"), ConvertError);
    EXPECT_EQ(StrToInt64Def("x", -5), -5);
}

TEST(StrToDate, DayFirstWithTheCenturyWindow) {
    const int year = QDate::currentDate().year();
    const std::pair<const char*, QDate> cases[] = {
        {"05/03/2024", QDate(2024, 3, 5)},
        {"5/3/2024", QDate(2024, 3, 5)},
        {" 05 / 03 / 2024 ", QDate(2024, 3, 5)},
        {"05/03/24", QDate(2024, 3, 5)},
        {"31/12/99", QDate(1999, 12, 31)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"05/03", QDate(year, 3, 5)},
        {"1/1/1900", QDate(1900, 1, 1)},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(StrToDate(QString::fromUtf8(text)), date) << text;
    // The century window: a two-digit year lands within 50 years before the current year.
    const int yy = (year - 50) % 100;
    EXPECT_EQ(StrToDate(QStringLiteral("01/01/%1").arg(yy, 2, 10, QChar('0'))).year(), year - 50);
    EXPECT_EQ(StrToDate(QStringLiteral("01/01/%1").arg((yy + 99) % 100, 2, 10, QChar('0'))).year(),
              year + 49);

    const char* bad[] = {"32/13/2020", "31/02/2025", "29/02/2023",       "abc",
                         "",           "05-03-2024", "05/03/2024 10:00", "05/",
                         "05/03/",     "0/1/2020",   "05/03/20245"};
    for (const char* text : bad) {
        EXPECT_THROW(StrToDate(QString::fromUtf8(text)), ConvertError) << text;
        QDate d(2000, 1, 1);
        EXPECT_FALSE(TryStrToDate(QString::fromUtf8(text), d)) << text;
        EXPECT_EQ(d, QDate(2000, 1, 1));
    }
    EXPECT_EQ(errorOf([] { StrToDate("32/13/2020"); }), QStringLiteral("'32/13/2020' não é uma data válida"));
    EXPECT_EQ(StrToDateDef("x", QDate(2001, 2, 3)), QDate(2001, 2, 3));
}

// A due day put in front of a formatted month and year, read back as a date.
TEST(StrToDate, DayPlusFormattedMonthRoundTrip) {
    const QDate base(2025, 2, 10);
    EXPECT_EQ(StrToDate("15" + FormatDateTime("/mm/yy", base)), QDate(2025, 2, 15));
    EXPECT_EQ(errorOf([&] { StrToDate("31" + FormatDateTime("/mm/yy", base)); }),
              QStringLiteral("'31/02/25' não é uma data válida"));
}

TEST(StrToDateTime, DateTimeAndTimeAlone) {
    const std::pair<const char*, QDateTime> cases[] = {
        {"05/03/2024 07:08:09", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
        {"05/03/2024 7:08", QDateTime(QDate(2024, 3, 5), QTime(7, 8))},
        {"05/03/2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"05/03/2024 23:59:59,500", QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 500))},
        {"10:30", QDateTime(QDate(1899, 12, 30), QTime(10, 30))},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToDateTime(QString::fromUtf8(text)), value) << text;
    const char* bad[] = {"05/03/2024 25:00", "05/03/2024 10:60", "31/02/2024 10:00", "x",
                         "05/03/2024 10:00 x"};
    for (const char* text : bad)
        EXPECT_THROW(StrToDateTime(QString::fromUtf8(text)), ConvertError) << text;
    EXPECT_EQ(errorOf([] { StrToDateTime("x"); }), QStringLiteral("'x' não é uma data e hora válida"));
    EXPECT_EQ(StrToTime("08:05"), QTime(8, 5));
    EXPECT_EQ(StrToTime("8:05:07"), QTime(8, 5, 7));
    EXPECT_THROW(StrToTime("8h05"), ConvertError);
    EXPECT_EQ(errorOf([] { StrToTime("24:00"); }), QStringLiteral("'24:00' não é uma hora válida"));
}

} // namespace
