#pragma once

#include "platform/money/Rounding.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <compare>
#include <concepts>
#include <iosfwd>
#include <limits>

namespace money {

// Integer types other than bool.
template <typename T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

// Fixed-point money: a 64-bit integer of ten-thousandths (four decimal places), range
// ±922 337 203 685 477,5807. Every result that does not fit throws MathError, and so does a
// division by zero.
//
// Rounding rule of every conversion and every product or quotient: to the nearest ten-thousandth,
// ties to even, decided on the exact decimal value. A double is first read as its decimal
// reading (its first 15 significant digits, see Rounding.h): the double written 1.00005 (stored
// as 1.00005000000000010551, just above the tie) is the tie 1.00005 and becomes 1.0000, the one
// written 2.50025 (stored just below) becomes 2.5002, 1.00015 becomes 1.0002 and 0.125 is exactly
// 0.1250. A double multiplier or divisor is used with its decimal reading
// too: Currency(10) * 0.1 is exactly 1.0000.
class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    // Whole units, exact. Implicit, so `c == 0` and `c + 1` read naturally.
    template <Integer T> Currency(T units) : m_raw(fromUnits(units)) {}
    // Rounded as described above. Throws MathError for NaN, infinity or out of range.
    explicit Currency(double value);

    static constexpr Currency fromRaw(qint64 raw) {
        Currency c;
        c.m_raw = raw;
        return c;
    }
    // Text in the program's format ("1.234,5678", "-0,5"); more than four decimals round to
    // even. Throws ConvertError ("'x' não é um valor numérico válido").
    static Currency fromString(const QString& text);
    static constexpr Currency max() { return fromRaw(std::numeric_limits<qint64>::max()); }
    static constexpr Currency min() { return fromRaw(std::numeric_limits<qint64>::min()); }

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const;
    // CurrToStr: "1234,5", "-0,0001", "0".
    QString toString() const;
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr int sign() const { return (m_raw > 0) - (m_raw < 0); }
    Currency abs() const;

    // The integer part, toward zero (Trunc): 12.99 -> 12, -12.99 -> -12.
    constexpr qint64 trunc() const { return m_raw / Scale; }
    // The fraction, with the sign of the value: 12.37 -> 0.37, -12.37 -> -0.37.
    constexpr Currency frac() const { return fromRaw(m_raw % Scale); }
    // To `decimals` places (0 to 4): toward zero, ties to even, ties away from zero.
    Currency truncated(int decimals) const;
    Currency rounded(int decimals) const;
    Currency roundedHalfUp(int decimals) const;

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;

    constexpr Currency operator+() const { return *this; }
    Currency operator-() const;
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    friend Currency operator*(Currency a, double b);
    friend Currency operator*(double a, Currency b) { return b * a; }
    friend Currency operator/(Currency a, double b);
    template <Integer T> friend Currency operator*(Currency a, T b) { return a.mulInt(toInt64(b)); }
    template <Integer T> friend Currency operator*(T a, Currency b) { return b.mulInt(toInt64(a)); }
    template <Integer T> friend Currency operator/(Currency a, T b) { return a.divInt(toInt64(b)); }

    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }
    Currency& operator*=(Currency b) { return *this = *this * b; }
    Currency& operator/=(Currency b) { return *this = *this / b; }
    Currency& operator*=(double b) { return *this = *this * b; }
    Currency& operator/=(double b) { return *this = *this / b; }
    template <Integer T> Currency& operator*=(T b) { return *this = *this * b; }
    template <Integer T> Currency& operator/=(T b) { return *this = *this / b; }

private:
    template <Integer T> static qint64 toInt64(T v) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
            if (v > static_cast<T>(std::numeric_limits<qint64>::max())) overflow();
        }
        return static_cast<qint64>(v);
    }
    template <Integer T> static qint64 fromUnits(T units) { return scaleUnits(toInt64(units)); }
    static qint64 scaleUnits(qint64 units);
    [[noreturn]] static void overflow();
    Currency mulInt(qint64 b) const;
    Currency divInt(qint64 b) const;

    qint64 m_raw = 0;
};

std::ostream& operator<<(std::ostream& os, Currency c);

// Registers the QVariant conversions Currency -> double, Currency -> QString (CurrToStr) and
// double -> Currency. Runs by itself when the library is linked in; calling it again is harmless.
void registerMetaTypes();

} // namespace money

Q_DECLARE_METATYPE(money::Currency)
