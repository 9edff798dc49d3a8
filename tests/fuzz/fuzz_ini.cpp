// The INI reader over any file: every section, key and value read back, never more.
#include "platform/os/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The path is worked out once per process and carries the process id, so fuzzing processes
    // running side by side each keep their own file; every input truncates and reuses it.
    static const QString path =
        QDir::temp().filePath(QStringLiteral("quindar-fuzz-%1.ini").arg(QCoreApplication::applicationPid()));
    QFile f(path);
    // If the temporary file cannot be opened, the input is skipped and returns 0, which is not
    // counted as a failure.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    // The file is closed before the reader is built so that every written byte is on disk when the
    // reader opens the path.
    f.close();
    const os::IniFile ini(path);
    for (const QString& section : ini.sections())
        for (const QString& key : ini.keys(section)) {
            (void)ini.readString(section, key);
            (void)ini.readInteger(section, key, 0);
            (void)ini.readBool(section, key, false);
        }
    (void)ini.readInteger(QStringLiteral("Dados"), QStringLiteral("EsperaBloqueio"), 15);
    return 0;
}
