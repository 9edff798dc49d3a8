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
    explicit MathError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace money
