#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

namespace ds {

// The silent abort: stops the action in progress; the outermost caller swallows it and shows nothing.
class AbortException : public std::exception {
public:
    const char* what() const noexcept override { return "Operação interrompida"; }
};

[[noreturn]] inline void Abort() {
    throw AbortException();
}

// A rule of the dataset layer was broken (a required field left empty, a write outside editing...).
// Its text is for the user, in Portuguese.
class DatasetError : public std::runtime_error {
public:
    explicit DatasetError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

} // namespace ds
