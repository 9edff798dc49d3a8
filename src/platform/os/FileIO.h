#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace os {

// A file that could not be opened, read or written. The message is the one the user sees,
// e.g. "Não foi possível abrir o arquivo \"/tmp/a.xml\".".
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The whole content of a file. Throws FileError when it cannot be opened or read.
QByteArray readWholeFile(const QString& path);

// Creates or overwrites `path` with `content`. The old content stays until the new one is
// complete, so a failed write loses nothing. Throws FileError.
void writeWholeFile(const QString& path, const QByteArray& content);

// Copies `source` onto `destination` (created or overwritten), the same way. Throws FileError,
// leaving the destination untouched when the source cannot be read.
void copyFile(const QString& source, const QString& destination);

} // namespace os
