#include "platform/os/FileIO.h"

#include <QFile>
#include <QSaveFile>

namespace os {

namespace {

[[noreturn]] void cannotOpen(const QString& path) {
    throw FileError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(path));
}

[[noreturn]] void cannotWrite(const QString& path) {
    throw FileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
}

} // namespace

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) cannotOpen(path);
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(path));
    return content;
}

void writeWholeFile(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(path));
    if (file.write(content) != content.size()) cannotWrite(path);
    if (!file.commit()) cannotWrite(path);
}

void copyFile(const QString& source, const QString& destination) {
    writeWholeFile(destination, readWholeFile(source));
}

} // namespace os
