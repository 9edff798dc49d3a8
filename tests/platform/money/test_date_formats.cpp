#include "platform/money/Formats.h"

#include <gtest/gtest.h>
#include <limits>

using namespace money;

namespace {

const QDateTime kWhen(QDate(2024, 3, 5), QTime(7, 8, 9, 45)); // a Tuesday

TEST(FormatDateTime, Tokens) {
    const std::pair<const char*, const char*> cases[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"d/m/yy", "5/3/24"},
        {"yyyymmdd", "20240305"},
        {"mm/dd/yyyy", "03/05/2024"},
        {"'mm/dd/yyyy'", "mm/dd/yyyy"},
        {"dd/mm/yyyy hh:mm:ss", "05/03/2024 07:08:09"},
        {"DD/MM/YYYY HH:MM", "05/03/2024 07:08"},
        {"hh:mm", "07:08"},
        {"h:n:s", "7:8:9"},
        {"hh\"h\"mm", "07h08"},
        {"hh:nn:ss.zzz", "07:08:09.045"},
        {"z", "45"},
        {"ddd dddd", "ter terça-feira"},
        {"mmm mmmm", "mar março"},
        {"dd 'de' mmmm 'de' yyyy", "05 de março de 2024"},
        {"yyyy-mm-dd", "2024-03-05"},
        {"y", "24"},
        {"/mm/yy", "/03/24"},
        {"c", "05/03/2024 07:08:09"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "terça-feira, 5 de março de 2024"},
        {"t", "07:08"},
        {"tt", "07:08:09"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(pattern), kWhen), QString::fromUtf8(expected)) << pattern;
}

TEST(FormatDateTime, NamesOfEveryMonthAndDay) {
    const char* months[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                            "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    const char* shortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                 "jul", "ago", "set", "out", "nov", "dez"};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(FormatDateTime("mmmm", QDate(2024, m, 1)), QString::fromUtf8(months[m - 1]));
        EXPECT_EQ(FormatDateTime("mmm", QDate(2024, m, 1)), QString::fromUtf8(shortMonths[m - 1]));
    }
    // 2024-03-03 is a Sunday.
    const char* days[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                          "quinta-feira", "sexta-feira",   "sábado"};
    const char* shortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(FormatDateTime("dddd", QDate(2024, 3, 3 + d)), QString::fromUtf8(days[d]));
        EXPECT_EQ(FormatDateTime("ddd", QDate(2024, 3, 3 + d)), QString::fromUtf8(shortDays[d]));
    }
}

TEST(FormatDateTime, ShortcutsAndTheZeroDate) {
    EXPECT_EQ(DateToStr(QDate(2024, 12, 31)), "31/12/2024");
    EXPECT_EQ(DateToStr(kWhen), "05/03/2024");
    EXPECT_EQ(DateTimeToStr(kWhen), "05/03/2024 07:08:09");
    EXPECT_EQ(DateTimeToStr(QDateTime(QDate(2024, 3, 5), QTime(0, 0))), "05/03/2024");
    EXPECT_EQ(TimeToStr(QTime(23, 59, 1)), "23:59:01");
    EXPECT_EQ(TimeToStr(kWhen), "07:08:09");
    EXPECT_EQ(DateToStr(QDate()), "30/12/1899");
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:mm", QDateTime()), "30/12/1899 00:00");
    EXPECT_EQ(DateToStr(QDate(5, 1, 2)), "02/01/0005");
}

TEST(DateSerial, DaysSinceTheZeroDate) {
    EXPECT_EQ(DateTimeToDouble(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_EQ(DateTimeToDouble(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
    EXPECT_EQ(DateTimeToDouble(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(DoubleToDateTime(45356.5), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    EXPECT_EQ(DoubleToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(DoubleToDateTime(DateTimeToDouble(kWhen)), kWhen);
    // Serials beyond any date are no date at all.
    for (double v : {1e19, -1e19, 9.3e18, 1e300, 2e13, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(DoubleToDateTime(v).isValid()) << v;
    EXPECT_EQ(zeroDate(), QDate(1899, 12, 30));
}

} // namespace
