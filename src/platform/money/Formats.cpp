#include "platform/money/Formats.h"

#include "platform/money/Decimal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace money {

namespace {

using detail::Decimal;
using detail::RoundMode;

constexpr int kDoublePrecision = 15;
constexpr int kCurrencyPrecision = 19;

FormatSettings makeSettings() {
    FormatSettings s;
    s.shortMonthNames = {QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"),
                         QStringLiteral("abr"), QStringLiteral("mai"), QStringLiteral("jun"),
                         QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("set"),
                         QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
    s.longMonthNames = {QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
                        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
                        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
                        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    s.shortDayNames = {QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"),
                       QStringLiteral("qua"), QStringLiteral("qui"), QStringLiteral("sex"),
                       QStringLiteral("sáb")};
    s.longDayNames = {QStringLiteral("domingo"),      QStringLiteral("segunda-feira"),
                      QStringLiteral("terça-feira"),  QStringLiteral("quarta-feira"),
                      QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                      QStringLiteral("sábado")};
    return s;
}

QString special(double v) {
    if (std::isnan(v)) return QStringLiteral("NAN");
    return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Appends the integer digits with or without thousands separators ("0" when there are none).
void appendInteger(QString& out, const std::string& digits, bool thousands) {
    if (digits.empty()) {
        out += u'0';
        return;
    }
    const QChar sep = formatSettings().thousandSeparator;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += QChar(digits[i]);
        const std::size_t left = digits.size() - 1 - i;
        if (thousands && left > 0 && left % 3 == 0) out += sep;
    }
}

// ---- FloatToStrF ----

QString general(Decimal d, int precision, int expDigits) {
    detail::roundSignificant(d, precision, RoundMode::HalfAwayFromZero);
    if (d.isZero()) return QStringLiteral("0");
    QString out;
    if (d.negative) out += u'-';
    const QChar dec = formatSettings().decimalSeparator;
    if (d.exponent > precision || d.exponent < -4) {
        out += QChar(d.digits[0]);
        if (d.digits.size() > 1) {
            out += dec;
            out += QString::fromLatin1(d.digits.substr(1));
        }
        const int e = d.exponent - 1;
        out += u'E';
        if (e < 0) out += u'-';
        out += QString::number(std::abs(e)).rightJustified(expDigits, u'0');
        return out;
    }
    appendInteger(out, d.integerDigits(), false);
    const std::string frac = d.fractionDigits();
    if (!frac.empty()) {
        out += dec;
        out += QString::fromLatin1(frac);
    }
    return out;
}

QString exponentForm(Decimal d, int precision, int expDigits) {
    detail::roundSignificant(d, precision, RoundMode::HalfAwayFromZero);
    QString out;
    if (d.negative && !d.isZero()) out += u'-';
    std::string digits = d.digits;
    digits.resize(static_cast<std::size_t>(precision), '0');
    out += QChar(digits[0]);
    if (precision > 1) {
        out += formatSettings().decimalSeparator;
        out += QString::fromLatin1(digits.substr(1));
    }
    const int e = d.isZero() ? 0 : d.exponent - 1;
    out += u'E';
    out += e < 0 ? u'-' : u'+';
    out += QString::number(std::abs(e)).rightJustified(expDigits, u'0');
    return out;
}

QString floatToText(const Decimal& value, FloatFormat format, int precision, int digits) {
    digits = std::clamp(digits, 0, 18);
    switch (format) {
    case FloatFormat::General:
        return general(value, precision, std::clamp(digits, 0, 4));
    case FloatFormat::Exponent:
        return exponentForm(value, precision, std::clamp(digits, 0, 4));
    case FloatFormat::Fixed:
    case FloatFormat::Number:
    case FloatFormat::Currency:
        break;
    }
    if (value.exponent > precision) return general(value, precision, 0);
    Decimal d = value;
    detail::roundSignificant(d, std::min(precision, d.exponent + digits), RoundMode::HalfAwayFromZero);
    const FormatSettings& fs = formatSettings();
    QString out;
    if (d.negative && !d.isZero()) out += u'-';
    if (format == FloatFormat::Currency) out += fs.currencyString;
    appendInteger(out, d.integerDigits(), format != FloatFormat::Fixed);
    if (digits > 0) {
        std::string frac = d.fractionDigits();
        frac.resize(static_cast<std::size_t>(digits), '0');
        out += fs.decimalSeparator;
        out += QString::fromLatin1(frac);
    }
    return out;
}

// ---- FormatFloat patterns ----

// The pattern's sections ("positive;negative;zero"), split outside quoted text.
std::vector<QStringView> splitSections(QStringView pattern) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < pattern.size() && sections.size() < 2; ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.push_back(pattern.mid(start, i - start));
            start = i + 1;
        }
    }
    QStringView last = pattern.mid(start);
    if (sections.size() == 2) { // a fourth section is ignored
        quote = QChar();
        for (qsizetype i = 0; i < last.size(); ++i) {
            const QChar c = last[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
            } else if (c == u'\'' || c == u'"') {
                quote = c;
            } else if (c == u';') {
                last = last.left(i);
                break;
            }
        }
    }
    sections.push_back(last);
    return sections;
}

struct SectionShape {
    int placeholders = 0;  // '0' and '#'
    int integerPlaces = 0; // placeholders before the decimal point
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
};

SectionShape scan(QStringView section) {
    SectionShape s;
    int firstZero = -1, lastZero = 0, decimalIndex = -1;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        switch (c.unicode()) {
        case u'\'':
        case u'"':
            quote = c;
            break;
        case u'0':
            if (firstZero < 0) firstZero = s.placeholders;
            ++s.placeholders;
            lastZero = s.placeholders;
            break;
        case u'#':
            ++s.placeholders;
            break;
        case u'.':
            if (decimalIndex < 0) decimalIndex = s.placeholders;
            break;
        case u',':
            s.thousands = true;
            break;
        default:
            break;
        }
    }
    if (decimalIndex < 0) decimalIndex = s.placeholders;
    if (firstZero < 0) firstZero = s.placeholders;
    s.integerPlaces = decimalIndex;
    s.minInteger = std::max(0, decimalIndex - firstZero);
    s.minDecimals = std::max(0, lastZero - decimalIndex);
    s.maxDecimals = s.placeholders - decimalIndex;
    return s;
}

// Writes the (already rounded, non-negative) number through one section.
QString render(QStringView section, const SectionShape& shape, const Decimal& d) {
    const FormatSettings& fs = formatSettings();
    std::string intDigits = d.integerDigits();
    if (static_cast<int>(intDigits.size()) < shape.minInteger)
        intDigits.insert(0, static_cast<std::size_t>(shape.minInteger) - intDigits.size(), '0');
    std::string frac = d.fractionDigits();
    if (static_cast<int>(frac.size()) < shape.minDecimals)
        frac.resize(static_cast<std::size_t>(shape.minDecimals), '0');

    const int len = static_cast<int>(intDigits.size());
    const int k = shape.integerPlaces;
    QString out;
    auto emitInteger = [&](int j) {
        out += QChar(intDigits[static_cast<std::size_t>(j)]);
        const int left = len - 1 - j;
        if (shape.thousands && left > 0 && left % 3 == 0) out += fs.thousandSeparator;
    };
    bool leadDone = false;
    auto emitLead = [&] { // digits beyond the integer placeholders (all of them when there are none)
        if (leadDone) return;
        leadDone = true;
        for (int j = 0; j < len - k; ++j)
            emitInteger(j);
    };

    int p = 0;
    bool decimalDone = false;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\'':
        case u'"':
            quote = c;
            break;
        case u'0':
        case u'#':
            emitLead();
            if (p < k) {
                const int j = p - (k - len);
                if (j >= 0) emitInteger(j);
            } else {
                const int idx = p - k;
                if (idx < static_cast<int>(frac.size())) out += QChar(frac[static_cast<std::size_t>(idx)]);
            }
            ++p;
            break;
        case u'.':
            if (!decimalDone) {
                decimalDone = true;
                emitLead();
                if (!frac.empty()) out += fs.decimalSeparator;
            }
            break;
        case u',':
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

// FormatFloat/FormatCurr: `read(decimals)` gives the value's decimal reading, `general()` the
// text of an empty pattern.
template <typename Reader, typename General>
QString formatPattern(const QString& pattern, const Reader& read, const General& general) {
    const std::vector<QStringView> sections = splitSections(pattern);
    if (sections[0].isEmpty()) return general();
    auto sectionAt = [&](std::size_t i) -> std::pair<QStringView, bool> { // section, uses a sign
        if (i < sections.size() && !sections[i].isEmpty()) return {sections[i], false};
        return {sections[0], i == 1};
    };
    const Decimal exact = read(0);
    std::size_t index = exact.isZero() ? 2 : exact.negative ? 1 : 0;
    auto [section, withSign] = sectionAt(index);
    SectionShape shape = scan(section);
    Decimal d = read(shape.maxDecimals);
    detail::roundFraction(d, shape.maxDecimals, RoundMode::HalfAwayFromZero);
    if (d.isZero() && index != 2) { // rounds to zero: written as zero
        std::tie(section, withSign) = sectionAt(2);
        withSign = false;
        shape = scan(section);
        d = Decimal{};
    }
    const QString body = render(section, shape, d);
    return withSign ? u'-' + body : body;
}

// ---- Parsing ----

QString numberError(const QString& text) {
    return QStringLiteral("'%1' não é um valor numérico válido").arg(text);
}

QString integerError(const QString& text) {
    return QStringLiteral("'%1' não é um valor inteiro válido").arg(text);
}

bool parseInt64(const QString& text, qint64& value) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return false;
    unsigned __int128 mag = 0;
    for (; i < n; ++i) {
        int v = -1;
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            v = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            v = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            v = c - u'A' + 10;
        if (v < 0) return false;
        mag = mag * static_cast<unsigned>(base) + static_cast<unsigned>(v);
        if (mag > static_cast<unsigned __int128>(1) << 64) return false;
    }
    const unsigned __int128 limit =
        static_cast<unsigned __int128>(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (mag > limit) return false;
    value = negative ? static_cast<qint64>(-static_cast<__int128>(mag)) : static_cast<qint64>(mag);
    return true;
}

} // namespace

const FormatSettings& formatSettings() {
    static const FormatSettings settings = makeSettings();
    return settings;
}

// ---- Numbers to text ----

QString FormatFloat(const QString& pattern, double value) {
    if (!std::isfinite(value)) return special(value);
    return formatPattern(
        pattern, [value](int decimals) { return detail::readDoubleAt(value, decimals); },
        [value] { return FloatToStr(value); });
}

QString FormatCurr(const QString& pattern, Currency value) {
    const Decimal exact = detail::fromScaled(value.raw(), 4);
    return formatPattern(
        pattern, [&exact](int) { return exact; }, [value] { return CurrToStr(value); });
}

QString FloatToStrF(double value, FloatFormat format, int precision, int digits) {
    if (!std::isfinite(value)) return special(value);
    precision = std::clamp(precision, 1, kDoublePrecision);
    const Decimal d = format == FloatFormat::General || format == FloatFormat::Exponent
                          ? detail::readDouble(value, kDoublePrecision)
                          : detail::readDoubleAt(value, std::clamp(digits, 0, 18));
    return floatToText(d, format, precision, digits);
}

QString FloatToStr(double value) {
    return FloatToStrF(value, FloatFormat::General, kDoublePrecision, 0);
}

QString CurrToStr(Currency value) {
    return CurrToStrF(value, FloatFormat::General, 0);
}

QString CurrToStrF(Currency value, FloatFormat format, int digits) {
    return floatToText(detail::fromScaled(value.raw(), 4), format, kCurrencyPrecision, digits);
}

// ---- Text to numbers ----

bool TryStrToFloat(const QString& text, double& value) {
    Decimal d;
    if (!detail::parseNumber(text, d)) return false;
    const double v = detail::toDouble(d);
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(const QString& text) {
    double v = 0;
    if (!TryStrToFloat(text, v)) throw ConvertError(numberError(text));
    return v;
}

double StrToFloatDef(const QString& text, double def) {
    double v = 0;
    return TryStrToFloat(text, v) ? v : def;
}

bool TryStrToCurr(const QString& text, Currency& value) {
    Decimal d;
    if (!detail::parseNumber(text, d)) return false;
    detail::roundFraction(d, 4, RoundMode::HalfEven);
    qint64 raw = 0;
    if (!detail::toScaled(d, 4, raw)) return false;
    value = Currency::fromRaw(raw);
    return true;
}

Currency StrToCurr(const QString& text) {
    Currency v;
    if (!TryStrToCurr(text, v)) throw ConvertError(numberError(text));
    return v;
}

Currency StrToCurrDef(const QString& text, Currency def) {
    Currency v;
    return TryStrToCurr(text, v) ? v : def;
}

bool TryStrToInt64(const QString& text, qint64& value) {
    return parseInt64(text, value);
}

qint64 StrToInt64(const QString& text) {
    qint64 v = 0;
    if (!parseInt64(text, v)) throw ConvertError(integerError(text));
    return v;
}

qint64 StrToInt64Def(const QString& text, qint64 def) {
    qint64 v = 0;
    return parseInt64(text, v) ? v : def;
}

bool TryStrToInt(const QString& text, int& value) {
    qint64 v = 0;
    if (!parseInt64(text, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(const QString& text) {
    int v = 0;
    if (!TryStrToInt(text, v)) throw ConvertError(integerError(text));
    return v;
}

int StrToIntDef(const QString& text, int def) {
    int v = 0;
    return TryStrToInt(text, v) ? v : def;
}

} // namespace money
