#pragma once

#include <QString>
#include <stdexcept>

namespace money {

// A text that is not a number, a date or a time in the program's fixed formats. The message is
// the one the user sees, e.g. "'abc' não é um valor numérico válido".
class ConvertError : public std::runtime_error {
public:
    explicit ConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Arithmetic that leaves the range of Currency, divides by zero or meets NaN/infinity.
class MathError : public std::runtime_error {
public:
    enum class Kind { Other, Overflow, NamedOverflow };
    explicit MathError(const QString& message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}
    const QString& message() const { return m_message; }
    // A value beyond what money holds that nobody has named yet (see overflowNamed).
    bool isUnnamedOverflow() const { return m_kind == Kind::Overflow; }
    bool isOverflow() const { return m_kind != Kind::Other; }

private:
    QString m_message;
    Kind m_kind;
};

// The overflow of a value the user can find, named by `subject` ("O valor do campo 'Frete'"):
// "O valor do campo 'Frete' (1.000.000.000.000.000,00) é grande demais: o maior valor aceito é
// 922.337.203.685.477,58."
MathError overflowError(const QString& subject, double value);

// Runs `compute`; an overflow in it that no inner step has named is said as the overflow of
// `subject`, whose value `approximate()` gives in floating point.
template <class Compute, class Approximate>
auto overflowNamed(const QString& subject, Approximate&& approximate, Compute&& compute)
    -> decltype(compute()) {
    try {
        return compute();
    } catch (const MathError& e) {
        if (!e.isUnnamedOverflow()) throw;
        throw overflowError(subject, approximate());
    }
}

} // namespace money
