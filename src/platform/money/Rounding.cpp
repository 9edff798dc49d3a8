#include "platform/money/Rounding.h"

#include "platform/money/Decimal.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"

#include <cmath>

namespace money {

namespace {

using detail::RoundMode;

double roundDouble(double value, int decimals, RoundMode mode) {
    if (!std::isfinite(value) || value == 0.0) return value;
    detail::Decimal d = detail::readDoubleAt(value, decimals);
    detail::roundFraction(d, decimals, mode);
    return detail::toDouble(d);
}

qint64 toInt64(double value, RoundMode mode) {
    if (!std::isfinite(value)) throw MathError(QStringLiteral("Operação de ponto flutuante inválida"));
    detail::Decimal d = detail::readDoubleAt(value, 0);
    detail::roundFraction(d, 0, mode);
    qint64 out = 0;
    if (!detail::toScaled(d, 0, out))
        throw MathError(
            QStringLiteral("O número %1 é grande demais para um número inteiro.").arg(FloatToStr(value)),
            MathError::Kind::Overflow);
    return out;
}

} // namespace

double roundHalfEven(double value, int decimals) {
    return roundDouble(value, decimals, RoundMode::HalfEven);
}

double roundHalfUp(double value, int decimals) {
    return roundDouble(value, decimals, RoundMode::HalfAwayFromZero);
}

double truncTo(double value, int decimals) {
    return roundDouble(value, decimals, RoundMode::TowardZero);
}

qint64 roundToInt64(double value) {
    return toInt64(value, RoundMode::HalfEven);
}

qint64 truncToInt64(double value) {
    return toInt64(value, RoundMode::TowardZero);
}

} // namespace money
