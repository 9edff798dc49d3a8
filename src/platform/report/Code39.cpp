#include "platform/report/Code39.h"

#include <QLocale>

namespace report::code39 {

namespace {

// Nine elements per character, bar first, alternating bar and space; '1' marks a wide element.
const char* pattern(QChar c) {
    switch (c.unicode()) {
    case '0':
        return "000110100";
    case '1':
        return "100100001";
    case '2':
        return "001100001";
    case '3':
        return "101100000";
    case '4':
        return "000110001";
    case '5':
        return "100110000";
    case '6':
        return "001110000";
    case '7':
        return "000100101";
    case '8':
        return "100100100";
    case '9':
        return "001100100";
    case 'A':
        return "100001001";
    case 'B':
        return "001001001";
    case 'C':
        return "101001000";
    case 'D':
        return "000011001";
    case 'E':
        return "100011000";
    case 'F':
        return "001011000";
    case 'G':
        return "000001101";
    case 'H':
        return "100001100";
    case 'I':
        return "001001100";
    case 'J':
        return "000011100";
    case 'K':
        return "100000011";
    case 'L':
        return "001000011";
    case 'M':
        return "101000010";
    case 'N':
        return "000010011";
    case 'O':
        return "100010010";
    case 'P':
        return "001010010";
    case 'Q':
        return "000000111";
    case 'R':
        return "100000110";
    case 'S':
        return "001000110";
    case 'T':
        return "000010110";
    case 'U':
        return "110000001";
    case 'V':
        return "011000001";
    case 'W':
        return "111000000";
    case 'X':
        return "010010001";
    case 'Y':
        return "110010000";
    case 'Z':
        return "011010000";
    case '-':
        return "010000101";
    case '.':
        return "110000100";
    case ' ':
        return "011000100";
    case '$':
        return "010101000";
    case '/':
        return "010100010";
    case '+':
        return "010001010";
    case '%':
        return "000101010";
    case '*':
        return "010010100";
    default:
        return nullptr;
    }
}

QString mm(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 1);
}

} // namespace

bool canEncode(QChar c) {
    return c != u'*' && pattern(c) != nullptr;
}

double length(const QString& text, double module, double ratio) {
    // Per character: six narrow and three wide elements, then the narrow gap.
    const double perChar = (6.0 + 3.0 * ratio) * module;
    const qsizetype chars = text.size() + 2;
    return static_cast<double>(chars) * perChar + static_cast<double>(chars - 1) * module;
}

QVector<Bar> bars(const QString& text, double module, double ratio) {
    QVector<Bar> out;
    out.reserve((text.size() + 2) * 5);
    double x = 0.0;
    const QString full = QLatin1Char('*') + text + QLatin1Char('*');
    for (qsizetype i = 0; i < full.size(); ++i) {
        const char* p = pattern(full[i]);
        if (!p) continue;
        for (int e = 0; e < 9; ++e) {
            const double w = p[e] == '1' ? module * ratio : module;
            if (e % 2 == 0) out.append({x, w});
            x += w;
        }
        x += module;
    }
    return out;
}

QString refusal(const QString& text, double module, double ratio, double available) {
    for (QChar c : text) {
        if (!canEncode(c))
            return QStringLiteral(
                       "O código \"%1\" não pode ser impresso em Code 39: o caractere \"%2\" não "
                       "existe nesse código de barras (use letras maiúsculas, algarismos e - . $ / + %).")
                .arg(text, QString(c));
    }
    const double need = length(text, module, ratio);
    if (need > available + 1e-6)
        return QStringLiteral("O código \"%1\" não cabe no espaço do código de barras: precisa de %2 mm e há "
                              "%3 mm.")
            .arg(text, mm(need), mm(available));
    return {};
}

} // namespace report::code39
