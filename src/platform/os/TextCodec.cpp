#include "platform/os/TextCodec.h"

#include <QList>
#include <QStringDecoder>

namespace os {

namespace {
// 0x80..0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0)
            out += QChar(high[b - 0x80] ? high[b - 0x80] : char16_t(0xFFFD));
        else
            out += QChar(b);
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (high[i] == u && u != 0) mapped = static_cast<char>(0x80 + i);
        out += mapped;
    }
    return out;
}

QString outsideWindows1252(const QString& text) {
    QString out;
    const QList<uint> codigos = text.toUcs4();
    for (const uint u : codigos) {
        bool fits = u < 0x80 || (u >= 0xA0 && u <= 0xFF);
        for (int i = 0; i < 32 && !fits; ++i)
            fits = high[i] != 0 && high[i] == u;
        if (fits) continue;
        const char32_t c = u;
        const QString ch = QString::fromUcs4(&c, 1);
        if (!out.contains(ch)) out += ch;
    }
    return out;
}

bool isValidUtf8(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString decodeText(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    if (isValidUtf8(b)) return QString::fromUtf8(b);
    return decodeWindows1252(b);
}

} // namespace os
