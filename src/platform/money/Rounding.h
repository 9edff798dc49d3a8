#pragma once

#include <QtGlobal>

namespace money {

// Rounding of floating-point values to `decimals` places (negative: tens, hundreds...).
// Every routine works on the decimal reading of the double: its first 15 significant digits, the
// value FloatToStr shows (the binary value itself for numbers too large for 15 digits to reach
// the place). So 2.675, stored as 2.67499999999999982, counts as the tie 2.675, and 1.15 x 100,
// which computes to 114.99999999999999, truncates to 115. The result is the double nearest to the
// rounded decimal.

// Nearest, ties to even: roundHalfEven(0.125, 2) == 0.12, roundHalfEven(0.135, 2) == 0.14.
double roundHalfEven(double value, int decimals);
// Nearest, ties away from zero: roundHalfUp(0.125, 2) == 0.13, roundHalfUp(-0.125, 2) == -0.13.
double roundHalfUp(double value, int decimals);
// Toward zero: truncTo(1.239, 2) == 1.23, truncTo(-1.239, 2) == -1.23.
double truncTo(double value, int decimals);

// Whole numbers as 64-bit integers (what Round and Trunc give). Throw MathError for NaN,
// infinity or a value outside the 64-bit range.
qint64 roundToInt64(double value); // ties to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2
qint64 truncToInt64(double value); // toward zero: -2.7 -> -2

} // namespace money
