#include "platform/money/Currency.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"
#include "platform/money/Rounding.h"

#include <QVariant>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using money::Currency;

namespace {

Currency raw(qint64 r) {
    return Currency::fromRaw(r);
}

TEST(Currency, FromDoubleRoundsToTenThousandthsTiesToEven) {
    struct Case {
        double value;
        qint64 raw;
    };
    // The doubles written 1.00005 and 1.00025 are stored slightly above the tie and 2.50025 and
    // 99999.99995 slightly below: the decimal reading still treats them all as ties.
    const Case cases[] = {
        {0.125, 1250},
        {1.00005, 10000},
        {1.00015, 10002},
        {1.00025, 10002},
        {2.50025, 25002},
        {2.50035, 25004},
        {-1.00005, -10000},
        {-1.00015, -10002},
        {0.00005, 0},
        {0.00015, 2},
        {-0.00005, 0},
        {0.0000499999, 0},
        {0.0000500001, 1},
        {1.23456789, 12346},
        {-1.23456789, -12346},
        {0.1 + 0.2, 3000},
        {1.0001 * 2.5, 25002},
        {1.0003 * 2.5, 25008},
        {0.3 - 0.1, 2000},
        {99999.99995, 1000000000},
        {123456789.12345, 1234567891234},
        {123456789012.3456, 1234567890123456},
        {1e14, 1000000000000000000},
        {-922337203685477.0, -9223372036854770000},
        {0.0, 0},
        {-0.0, 0},
        {5e-300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency(c.value).raw(), c.raw) << c.value;
}

TEST(Currency, FromDoubleOutOfRangeOrNotANumberThrows) {
    EXPECT_THROW(Currency(1e15), money::MathError);
    EXPECT_THROW(Currency(-1e15), money::MathError);
    EXPECT_THROW(Currency(std::nan("")), money::MathError);
    EXPECT_THROW(Currency(std::numeric_limits<double>::infinity()), money::MathError);
}

TEST(Currency, IntegersTextRawAndDouble) {
    EXPECT_EQ(Currency(7).raw(), 70000);
    EXPECT_EQ(Currency(-3LL).raw(), -30000);
    EXPECT_EQ(Currency(922337203685477LL).raw(), 9223372036854770000);
    EXPECT_THROW(Currency(922337203685478LL), money::MathError);
    EXPECT_EQ(Currency::fromString(QStringLiteral("1.234,5678")).raw(), 12345678);
    EXPECT_THROW(Currency::fromString(QStringLiteral("1,2,3")), money::ConvertError);
    EXPECT_EQ(raw(12345).toDouble(), 1.2345);
    EXPECT_EQ(raw(-5).toDouble(), -0.0005);
    EXPECT_EQ(raw(12345).toString(), QStringLiteral("1,2345"));
    EXPECT_TRUE(Currency().isZero());
    EXPECT_FALSE(raw(1).isZero());
    EXPECT_EQ(Currency::max().raw(), std::numeric_limits<qint64>::max());
}

TEST(Currency, AdditionSubtractionNegationAndComparison) {
    EXPECT_EQ(raw(15000) + raw(2501), raw(17501));
    EXPECT_EQ(raw(15000) - raw(20000), raw(-5000));
    EXPECT_EQ(-raw(5), raw(-5));
    EXPECT_EQ(raw(10000) + 1, Currency(2));
    Currency c = raw(100);
    c += raw(1);
    c -= raw(2);
    EXPECT_EQ(c, raw(99));
    EXPECT_LT(raw(-1), Currency());
    EXPECT_GT(raw(10001), Currency(1));
    EXPECT_EQ(Currency(1.5), raw(15000));
    EXPECT_NE(Currency(1.5), raw(15001));
    EXPECT_EQ(raw(-7).abs(), raw(7));
    EXPECT_EQ(raw(-7).sign(), -1);
    EXPECT_THROW(Currency::max() + raw(1), money::MathError);
    EXPECT_THROW(-Currency::min(), money::MathError);
}

TEST(Currency, ProductsAndQuotientsRoundToEven) {
    struct Case {
        Currency result;
        qint64 raw;
    };
    const Case cases[] = {
        // Currency x Currency
        {Currency(1.5) * Currency(1.0001), 15002}, // 1.50015 -> even 1.5002
        {Currency(1.5) * Currency(1.0003), 15004}, // 1.50045 -> even 1.5004
        {Currency(-1.5) * Currency(1.0001), -15002},
        {Currency(0.0001) * Currency(0.5), 0}, // 0.00005 -> 0
        {Currency(0.0003) * Currency(0.5), 2}, // 0.00015 -> 0.0002
        {Currency(123456.78) * Currency(1000), 1234567800000},
        // Currency / Currency
        {Currency(10) / Currency(3), 33333},
        {Currency(2) / Currency(3), 6667},
        {Currency(-2) / Currency(3), -6667},
        {Currency(0.0001) / Currency(2), 0},
        {Currency(0.0003) / Currency(2), 2},
        {Currency(1) / Currency(0.0001), 100000000},
        // Currency x double, with the double's decimal reading
        {Currency(1.0001) * 2.5, 25002},
        {Currency(1.0003) * 2.5, 25008},
        {Currency(10.01) * 0.1, 10010},
        {Currency(3) * (1.0 / 3.0), 10000},
        {Currency(12.5) * 12.345 / 100, 15431}, // 154.3125 / 100 = 1.543125 -> 1.5431
        {2.5 * Currency(-1.0001), -25002},
        {Currency(100) * 1e-9, 0},
        {Currency(100) * 5e-7, 0},   // 0.00005: a tie, to even
        {Currency(100) * 1.5e-6, 2}, // 0.00015: a tie, to even
        // Currency / double
        {Currency(1) / 3.0, 3333},
        {Currency(1) / (1.0 / 3.0), 30000},
        {Currency(10) / 0.25, 400000},
        {Currency(1) / 1e20, 0},
        // Currency x and / integer
        {Currency(1.2345) * 3, 37035},
        {3 * Currency(1.2345), 37035},
        {Currency(1) / 3, 3333},
        {Currency(0.0005) / 2, 2}, // 0.00025 -> 0.0002
        {Currency(0.0007) / 2, 4}, // 0.00035 -> 0.0004
        {Currency(-0.0007) / 2, -4},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result.raw(), cases[i].raw) << "case " << i;
}

TEST(Currency, DivisionByZeroAndOverflowThrow) {
    EXPECT_THROW(Currency(1) / Currency(), money::MathError);
    EXPECT_THROW(Currency(1) / 0.0, money::MathError);
    EXPECT_THROW(Currency(1) / 0, money::MathError);
    EXPECT_THROW(Currency(1e14) * Currency(100), money::MathError);
    EXPECT_THROW(Currency(1e14) * 100.0, money::MathError);
    EXPECT_THROW(Currency(1e14) * 100, money::MathError);
    EXPECT_THROW(Currency(1e14) / 0.001, money::MathError);
    EXPECT_THROW(Currency(1) * std::nan(""), money::MathError);
}

// An overflow the caller can name says which value and the limit; one it cannot name still
// gives the limit, and other faults keep their own words.
TEST(Currency, AnOverflowIsSaidWithTheValueWhenItsCallerNamesIt) {
    const QString frete = QStringLiteral("O valor do campo 'VL_FRETE'");
    const struct Case {
        const char* name;
        std::function<Currency()> compute;
        double approximate;
        QString message;
    } cases[] = {
        {"above", [] { return Currency(1e15); }, 1e15,
         "O valor do campo 'VL_FRETE' (1.000.000.000.000.000,00) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58."},
        {"below", [] { return Currency(-2.5e15); }, -2.5e15,
         "O valor do campo 'VL_FRETE' (-2.500.000.000.000.000,00) é negativo demais: o menor valor aceito é "
         "-922.337.203.685.477,58."},
        {"far beyond", [] { return Currency(1e14) * 1e290; }, 1e304,
         "O valor do campo 'VL_FRETE' (1E304) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58."},
        {"a sum", [] { return Currency::max() + Currency(1); }, 9.3e14,
         "O valor do campo 'VL_FRETE' (930.000.000.000.000,00) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58."},
        {"named inside, kept",
         [] {
             throw money::overflowError(QStringLiteral("O valor total do item 2"), 1e16);
             return Currency();
         },
         0,
         "O valor total do item 2 (10.000.000.000.000.000,00) é grande demais: o maior valor aceito é "
         "922.337.203.685.477,58."},
        {"division by zero, its own words", [] { return Currency(1) / 0; }, 0,
         "Divisão de ponto flutuante por zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            money::overflowNamed(
                frete, [&] { return c.approximate; }, c.compute);
            ADD_FAILURE() << "no error";
        } catch (const money::MathError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Unnamed, it still tells the limit.
    try {
        (void)(Currency::max() + Currency(1));
        ADD_FAILURE() << "no error";
    } catch (const money::MathError& e) {
        EXPECT_EQ(e.message(), "Um valor calculado passa do limite do sistema: o maior valor aceito é "
                               "922.337.203.685.477,58 (e o menor, -922.337.203.685.477,58).");
    }
}

TEST(Currency, IntegerPartFractionAndRoundingToFewerPlaces) {
    EXPECT_EQ(Currency(12.99).trunc(), 12);
    EXPECT_EQ(Currency(-12.99).trunc(), -12);
    EXPECT_EQ(Currency(12.37).frac(), Currency(0.37));
    EXPECT_EQ(Currency(-12.37).frac(), Currency(-0.37));
    struct Case {
        double value;
        int decimals;
        double even, halfUp, trunc;
    };
    const Case cases[] = {
        {0.125, 2, 0.12, 0.13, 0.12},
        {0.135, 2, 0.14, 0.14, 0.13},
        {-0.125, 2, -0.12, -0.13, -0.12},
        {2.345, 2, 2.34, 2.35, 2.34},
        {12.5, 0, 12, 13, 12},
        {13.5, 0, 14, 14, 13},
        {-13.5, 0, -14, -14, -13},
        {1.2349, 3, 1.235, 1.235, 1.234},
        {7.1, 4, 7.1, 7.1, 7.1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Currency(c.value).rounded(c.decimals), Currency(c.even)) << c.value;
        EXPECT_EQ(Currency(c.value).roundedHalfUp(c.decimals), Currency(c.halfUp)) << c.value;
        EXPECT_EQ(Currency(c.value).truncated(c.decimals), Currency(c.trunc)) << c.value;
    }
}

// Rounding to cents by adding half a cent and truncating toward zero (so negative values are
// not rounded away from zero) is expressible with the primitives.
TEST(Currency, HalfCentUpToCentsFromPrimitives) {
    auto toCents = [](Currency v) { return (v + Currency::fromRaw(50)).truncated(2); };
    auto viaScaled = [](Currency v) { return Currency(((v * 100) + Currency(0.5)).trunc()) / 100; };
    const std::pair<double, double> cases[] = {{1.005, 1.01},   {2.344, 2.34}, {-1.005, -1.00},
                                               {-1.006, -1.00}, {0.125, 0.13}, {-0.125, -0.12},
                                               {12.9999, 13.0}, {0.0049, 0.0}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(toCents(Currency(in)), Currency(out)) << in;
        EXPECT_EQ(viaScaled(Currency(in)), Currency(out)) << in;
    }
}

TEST(Currency, RidesInQVariant) {
    const QVariant v = QVariant::fromValue(Currency(12.5));
    EXPECT_EQ(v.value<Currency>(), Currency(12.5));
    EXPECT_EQ(v.toDouble(), 12.5);
    EXPECT_EQ(v.toString(), QStringLiteral("12,5"));
    EXPECT_EQ(QVariant(2.25).value<Currency>(), Currency(2.25));
    EXPECT_EQ(v, QVariant::fromValue(Currency::fromRaw(125000)));
}

TEST(Rounding, DoublesOnTheirDecimalReading) {
    struct Case {
        double value;
        int decimals;
        double even, halfUp, trunc;
    };
    const Case cases[] = {
        {0.125, 2, 0.12, 0.13, 0.12},
        {0.135, 2, 0.14, 0.14, 0.13},
        {2.675, 2, 2.68, 2.68, 2.67},
        {1.005, 2, 1.0, 1.01, 1.0},
        {-1.005, 2, -1.0, -1.01, -1.0},
        {2.5, 0, 2, 3, 2},
        {3.5, 0, 4, 4, 3},
        {-2.5, 0, -2, -3, -2},
        {1.15 * 100, 0, 115, 115, 115},
        {12.349 * 100, 0, 1235, 1235, 1234},
        {1234.5678, -2, 1200, 1200, 1200},
        {1250, -2, 1200, 1300, 1200},
        {0.1 + 0.2, 15, 0.3, 0.3, 0.3},
        {1e20 + 0.0, 2, 1e20, 1e20, 1e20},
        {4503599627370497.0, 0, 4503599627370497.0, 4503599627370497.0, 4503599627370497.0},
        {1234567890123.455, 2, 1234567890123.46, 1234567890123.46, 1234567890123.45} // binary .455078,
    };
    for (const Case& c : cases) {
        EXPECT_EQ(money::roundHalfEven(c.value, c.decimals), c.even) << c.value << " " << c.decimals;
        EXPECT_EQ(money::roundHalfUp(c.value, c.decimals), c.halfUp) << c.value << " " << c.decimals;
        EXPECT_EQ(money::truncTo(c.value, c.decimals), c.trunc) << c.value << " " << c.decimals;
    }
    EXPECT_EQ(money::roundToInt64(2.5), 2);
    EXPECT_EQ(money::roundToInt64(3.5), 4);
    EXPECT_EQ(money::roundToInt64(-2.5), -2);
    EXPECT_EQ(money::roundToInt64(-2.6), -3);
    EXPECT_EQ(money::truncToInt64(-2.7), -2);
    EXPECT_EQ(money::truncToInt64(12.35 * 100), 1235);
    EXPECT_THROW(money::roundToInt64(1e19), money::MathError);
    EXPECT_THROW(money::truncToInt64(std::nan("")), money::MathError);
}

} // namespace
