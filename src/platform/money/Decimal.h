#pragma once

// Internal to the money library: a sign, a string of decimal digits and an exponent, the form in
// which doubles, Currency values and typed texts are rounded and formatted.

#include <QStringView>
#include <QtGlobal>
#include <string>

namespace money::detail {

enum class RoundMode {
    HalfEven,         // ties to the even neighbour
    HalfAwayFromZero, // ties away from zero (what number formatting does)
    TowardZero,       // truncation
};

// value = sign * 0.d1d2d3... * 10^exponent. `digits` has no leading and no trailing zeros; an
// empty `digits` is zero (exponent 0). `negative` may stay set on a value rounded to zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const { return digits.empty(); }
    // Digits before the decimal point, as text ("" when the integer part is 0).
    std::string integerDigits() const;
    // Digits after the decimal point, as text, without trailing zeros.
    std::string fractionDigits() const;
};

// The double written with `significant` significant digits, correctly rounded from its binary
// value (ties to even). Not for NaN or infinity.
Decimal readDouble(double v, int significant);

// The decimal reading of a double that every rounding of this library starts from: its first 15
// significant digits (what FloatToStr shows), so 1.00005, stored as 1.00005000000000010551, reads
// as the tie 1.00005. When those 15 digits do not reach one digit past the `decimals`-th
// fractional place (|v| >= 1e10 for four places), the binary value itself is used instead.
Decimal readDoubleAt(double v, int decimals);

// Keeps `decimals` digits after the decimal point (may be negative: tens, hundreds...).
void roundFraction(Decimal& d, int decimals, RoundMode mode);
// Keeps `significant` significant digits.
void roundSignificant(Decimal& d, int significant, RoundMode mode);

// The nearest double (±inf beyond the range, 0 below it).
double toDouble(const Decimal& d);
// d * 10^scale as a 64-bit integer; d must have at most `scale` fractional digits.
// False when the result does not fit.
bool toScaled(const Decimal& d, int scale, qint64& out);
// raw * 10^-scale.
Decimal fromScaled(qint64 raw, int scale);

// A number in the program's fixed format: optional blanks, optional sign, digits with optional
// '.' thousands separators in groups of three, optional ',' and decimals, optional exponent
// (E or e, optional sign, digits), optional blanks. At least one digit. False otherwise.
bool parseNumber(QStringView text, Decimal& out);

} // namespace money::detail
