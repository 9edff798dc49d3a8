#pragma once

#include <QByteArray>
#include <QString>

namespace os {

// Text files of the program may be UTF-8 or Windows-1252 (written on older workstations).
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text); // characters outside the code page become '?'
// The distinct characters of the text that Windows-1252 has no place for, in order; empty when
// every one fits.
QString outsideWindows1252(const QString& text);
bool isValidUtf8(const QByteArray& bytes);
// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), Windows-1252 otherwise.
QString decodeText(const QByteArray& bytes);

} // namespace os
