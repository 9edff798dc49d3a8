#include "platform/money/Currency.h"
#include "platform/report/Format.h"

#include <QDateTime>
#include <gtest/gtest.h>

using report::formatValue;

namespace {

struct FormatCase {
    QVariant value;
    QString pattern;
    bool blankWhenZero;
    QString expected;
};

class DisplayFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DisplayFormat, PrintsWithBrazilianSeparators) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatValue(c.value, c.pattern, c.blankWhenZero), c.expected)
        << c.pattern.toStdString() << " " << c.value.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayFormat,
    ::testing::Values(
        FormatCase{1234567.891, "#,0.00;-#,0.00", false, "1.234.567,89"},
        FormatCase{-1234.5, "#,0.00;-#,0.00", false, "-1.234,50"},
        FormatCase{0.0, "#,0.00;-#,0.00", false, "0,00"}, FormatCase{0.0, "#,0.00;-#,0.00", true, ""},
        FormatCase{12.349, "#,##0.00", false, "12,35"}, FormatCase{42, "00000", false, "00042"},
        FormatCase{QVariant::fromValue(money::Currency(1500.25)), "#,0.00;-#,0.00", false, "1.500,25"},
        FormatCase{QVariant::fromValue(money::Currency(0)), "#,0.00", true, ""},
        FormatCase{12.5, "", false, "12,5"},
        FormatCase{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "dd/mm/yyyy", false, "05/03/2024"},
        FormatCase{QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "", false, "05/03/2024"},
        FormatCase{QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "", false, "05/03/2024 07:08:09"},
        FormatCase{QDate(2024, 12, 31), "", false, "31/12/2024"},
        FormatCase{QString("ABC"), "#,0.00", false, "ABC"}, FormatCase{QVariant(), "#,0.00", false, ""},
        FormatCase{QVariant(QMetaType::fromType<double>()), "#,0.00", false, ""}));

} // namespace
