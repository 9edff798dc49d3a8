#include "platform/money/Currency.h"

#include "platform/money/Decimal.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"

#include <QMetaType>
#include <cmath>
#include <mutex>
#include <ostream>

namespace money {

namespace {

using i128 = __int128;
using detail::Decimal;
using detail::RoundMode;

// 10^n as a 128-bit integer, n in 0..38.
i128 pow10(int n) {
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// n / d rounded to the nearest integer, ties to even (d != 0).
i128 divHalfEven(i128 n, i128 d) {
    i128 q = n / d;
    i128 r = n % d;
    if (r != 0) {
        const i128 twice = 2 * (r < 0 ? -r : r);
        const i128 ad = d < 0 ? -d : d;
        const bool negative = (n < 0) != (d < 0);
        if (twice > ad || (twice == ad && q % 2 != 0)) q += negative ? -1 : 1;
    }
    return q;
}

// The range of Currency to the cent, as the user reads it.
const QString kMaior = QStringLiteral("922.337.203.685.477,58");
const QString kMenor = QStringLiteral("-922.337.203.685.477,58");

// Where the value is not known here; the callers that know it say which one (overflowError).
[[noreturn]] void throwOverflow() {
    throw MathError(QStringLiteral("Um valor calculado passa do limite do sistema: o maior valor aceito é %1 "
                                   "(e o menor, %2).")
                        .arg(kMaior, kMenor),
                    MathError::Kind::Overflow);
}

[[noreturn]] void zeroDivide() {
    throw MathError(QStringLiteral("Divisão de ponto flutuante por zero"));
}

qint64 checked(i128 v) {
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min()) throwOverflow();
    return static_cast<qint64>(v);
}

// A finite double as mantissa * 10^exponent from its decimal reading (15 significant digits).
struct Scaled {
    i128 mantissa;
    int exponent;
};

Scaled decimalOf(double v) {
    if (!std::isfinite(v)) throw MathError(QStringLiteral("Operação de ponto flutuante inválida"));
    const Decimal d = detail::readDouble(v, 15);
    i128 m = 0;
    for (char c : d.digits)
        m = m * 10 + (c - '0');
    return {d.negative ? -m : m, d.exponent - static_cast<int>(d.digits.size())};
}

Currency roundTo(qint64 raw, int decimals, RoundMode mode) {
    if (decimals >= 4) return Currency::fromRaw(raw);
    if (decimals < 0) decimals = 0;
    Decimal d = detail::fromScaled(raw, 4);
    detail::roundFraction(d, decimals, mode);
    qint64 out = 0;
    if (!detail::toScaled(d, 4, out)) throwOverflow();
    return Currency::fromRaw(out);
}

} // namespace

void Currency::overflow() {
    throwOverflow();
}

MathError overflowError(const QString& subject, double value) {
    const bool negativo = value < 0;
    const QString& limite = negativo ? kMenor : kMaior;
    // Beyond what a fixed pattern writes sensibly, the general form ("1E300").
    const QString valor = std::isfinite(value) && std::fabs(value) < 1e30
                              ? FormatFloat(QStringLiteral("#,##0.00"), value)
                              : FloatToStr(value);
    return MathError(negativo ? QStringLiteral("%1 (%2) é negativo demais: o menor valor aceito é %3.")
                                    .arg(subject, valor, limite)
                              : QStringLiteral("%1 (%2) é grande demais: o maior valor aceito é %3.")
                                    .arg(subject, valor, limite),
                     MathError::Kind::NamedOverflow);
}

qint64 Currency::scaleUnits(qint64 units) {
    return checked(static_cast<i128>(units) * Scale);
}

Currency::Currency(double value) {
    if (!std::isfinite(value)) throw MathError(QStringLiteral("Operação de ponto flutuante inválida"));
    Decimal d = detail::readDoubleAt(value, 4);
    detail::roundFraction(d, 4, RoundMode::HalfEven);
    if (!detail::toScaled(d, 4, m_raw)) overflow();
}

Currency Currency::fromString(const QString& text) {
    return StrToCurr(text);
}

double Currency::toDouble() const {
    return detail::toDouble(detail::fromScaled(m_raw, 4));
}

QString Currency::toString() const {
    return CurrToStr(*this);
}

Currency Currency::abs() const {
    return m_raw < 0 ? -*this : *this;
}

Currency Currency::truncated(int decimals) const {
    return roundTo(m_raw, decimals, RoundMode::TowardZero);
}

Currency Currency::rounded(int decimals) const {
    return roundTo(m_raw, decimals, RoundMode::HalfEven);
}

Currency Currency::roundedHalfUp(int decimals) const {
    return roundTo(m_raw, decimals, RoundMode::HalfAwayFromZero);
}

Currency Currency::operator-() const {
    return fromRaw(checked(-static_cast<i128>(m_raw)));
}

Currency operator+(Currency a, Currency b) {
    return Currency::fromRaw(checked(static_cast<i128>(a.m_raw) + b.m_raw));
}

Currency operator-(Currency a, Currency b) {
    return Currency::fromRaw(checked(static_cast<i128>(a.m_raw) - b.m_raw));
}

Currency operator*(Currency a, Currency b) {
    return Currency::fromRaw(checked(divHalfEven(static_cast<i128>(a.m_raw) * b.m_raw, Currency::Scale)));
}

Currency operator/(Currency a, Currency b) {
    if (b.m_raw == 0) zeroDivide();
    return Currency::fromRaw(checked(divHalfEven(static_cast<i128>(a.m_raw) * Currency::Scale, b.m_raw)));
}

Currency operator*(Currency a, double b) {
    // raw * m * 10^e, rounded to an integer number of ten-thousandths.
    const Scaled s = decimalOf(b);
    const i128 product = static_cast<i128>(a.m_raw) * s.mantissa; // < 2^63 * 10^15
    if (product == 0) return {};
    if (s.exponent >= 0) {
        if (s.exponent > 18 || product > std::numeric_limits<qint64>::max() ||
            product < std::numeric_limits<qint64>::min())
            throwOverflow();
        return Currency::fromRaw(checked(product * pow10(s.exponent)));
    }
    if (s.exponent < -37) return {};
    return Currency::fromRaw(checked(divHalfEven(product, pow10(-s.exponent))));
}

Currency operator/(Currency a, double b) {
    // raw / (m * 10^e) = raw * 10^-e / m.
    const Scaled s = decimalOf(b);
    if (s.mantissa == 0) zeroDivide();
    if (a.m_raw == 0) return {};
    i128 numerator = a.m_raw;
    i128 denominator = s.mantissa;
    if (s.exponent <= 0) {
        // |raw| < 10^19: 10^19 more still fits in 128 bits; beyond that the quotient is too large.
        if (-s.exponent > 19) Currency::overflow();
        numerator *= pow10(-s.exponent);
    } else {
        // |m| < 10^15: 10^23 more still fits; beyond that the quotient rounds to zero.
        if (s.exponent > 23) return {};
        denominator *= pow10(s.exponent);
    }
    return Currency::fromRaw(checked(divHalfEven(numerator, denominator)));
}

Currency Currency::mulInt(qint64 b) const {
    return fromRaw(checked(static_cast<i128>(m_raw) * b));
}

Currency Currency::divInt(qint64 b) const {
    if (b == 0) zeroDivide();
    return fromRaw(checked(divHalfEven(m_raw, b)));
}

std::ostream& operator<<(std::ostream& os, Currency c) {
    return os << CurrToStr(c).toStdString();
}

void registerMetaTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
        QMetaType::registerConverter<Currency, QString>(&Currency::toString);
        QMetaType::registerConverter<double, Currency>([](double v) { return Currency(v); });
    });
}

namespace {
[[maybe_unused]] const bool registered = (registerMetaTypes(), true);
}

} // namespace money
