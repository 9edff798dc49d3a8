#include "platform/money/Decimal.h"

#include <QChar>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace money::detail {

namespace {

void normalise(Decimal& d, int pointPos) {
    std::size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    pointPos -= static_cast<int>(lead);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    d.exponent = d.digits.empty() ? 0 : pointPos;
}

// Keeps the first `cut` digits.
void roundAt(Decimal& d, int cut, RoundMode mode) {
    if (d.isZero() || cut >= static_cast<int>(d.digits.size())) return;
    if (cut < 0) { // below a tenth of the unit kept: always rounds to zero
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    const char next = d.digits[static_cast<std::size_t>(cut)];
    const bool rest = cut + 1 < static_cast<int>(d.digits.size()); // trailing zeros are stripped
    std::string keep = d.digits.substr(0, static_cast<std::size_t>(cut));
    bool up = false;
    switch (mode) {
    case RoundMode::TowardZero:
        break;
    case RoundMode::HalfAwayFromZero:
        up = next >= '5';
        break;
    case RoundMode::HalfEven:
        up = next > '5' || (next == '5' && (rest || (!keep.empty() && (keep.back() - '0') % 2 == 1)));
        break;
    }
    int exponent = d.exponent;
    if (up) {
        int i = cut - 1;
        while (i >= 0 && keep[static_cast<std::size_t>(i)] == '9')
            keep[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            keep.insert(keep.begin(), '1');
            ++exponent;
        } else {
            ++keep[static_cast<std::size_t>(i)];
        }
    }
    d.digits = keep;
    normalise(d, exponent);
}

} // namespace

std::string Decimal::integerDigits() const {
    if (exponent <= 0) return {};
    std::string s = digits.substr(0, static_cast<std::size_t>(exponent));
    s.append(static_cast<std::size_t>(exponent) - s.size(), '0');
    return s;
}

std::string Decimal::fractionDigits() const {
    if (static_cast<int>(digits.size()) <= exponent) return {};
    if (exponent >= 0) return digits.substr(static_cast<std::size_t>(exponent));
    return std::string(static_cast<std::size_t>(-exponent), '0') + digits;
}

Decimal readDouble(double v, int significant) {
    Decimal d;
    if (v == 0.0) return d;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
    const int e = *p == 'e' ? std::atoi(p + 1) : 0;
    normalise(d, e + 1);
    return d;
}

Decimal readDoubleAt(double v, int decimals) {
    Decimal d = readDouble(v, 15);
    if (!d.isZero() && d.exponent + decimals >= 15) d = readDouble(v, 60);
    return d;
}

void roundFraction(Decimal& d, int decimals, RoundMode mode) {
    roundAt(d, d.exponent + decimals, mode);
}

void roundSignificant(Decimal& d, int significant, RoundMode mode) {
    roundAt(d, significant, mode);
}

double toDouble(const Decimal& d) {
    if (d.isZero()) return 0.0;
    std::string s = "0." + d.digits + "e" + std::to_string(d.exponent);
    double v = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    (void)ptr;
    if (ec == std::errc::result_out_of_range)
        v = d.exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return d.negative ? -v : v;
}

bool toScaled(const Decimal& d, int scale, qint64& out) {
    if (d.isZero()) {
        out = 0;
        return true;
    }
    const int intDigits = d.exponent + scale; // digits of the scaled integer
    if (intDigits > 19) return false;
    unsigned __int128 mag = 0;
    for (int i = 0; i < intDigits; ++i) {
        mag *= 10;
        if (i < static_cast<int>(d.digits.size()))
            mag += static_cast<unsigned>(d.digits[static_cast<std::size_t>(i)] - '0');
    }
    const unsigned __int128 limit =
        static_cast<unsigned __int128>(std::numeric_limits<qint64>::max()) + (d.negative ? 1 : 0);
    if (mag > limit) return false;
    out = d.negative ? static_cast<qint64>(-static_cast<__int128>(mag)) : static_cast<qint64>(mag);
    return true;
}

Decimal fromScaled(qint64 raw, int scale) {
    Decimal d;
    d.negative = raw < 0;
    unsigned long long mag =
        d.negative ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    d.digits = std::to_string(mag);
    normalise(d, static_cast<int>(d.digits.size()) - scale);
    return d;
}

bool parseNumber(QStringView text, Decimal& out) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isDigit = [&](qsizetype k) { return k < n && text[k] >= u'0' && text[k] <= u'9'; };
    while (i < n && text[i].isSpace())
        ++i;
    Decimal d;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) d.negative = text[i++] == u'-';
    std::string all;
    // Integer part, with optional thousands separators in groups of three.
    qsizetype group = 0;
    bool grouped = false;
    while (true) {
        if (isDigit(i)) {
            all.push_back(static_cast<char>(text[i++].unicode()));
            ++group;
        } else if (i < n && text[i] == u'.' && isDigit(i + 1)) {
            if (grouped ? group != 3 : (group < 1 || group > 3)) return false;
            grouped = true;
            group = 0;
            ++i;
        } else {
            break;
        }
    }
    if (grouped && group != 3) return false;
    int pointPos = static_cast<int>(all.size());
    if (i < n && text[i] == u',') {
        ++i;
        while (isDigit(i))
            all.push_back(static_cast<char>(text[i++].unicode()));
    }
    if (all.empty()) return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool negExp = false;
        if (i < n && (text[i] == u'-' || text[i] == u'+')) negExp = text[i++] == u'-';
        if (!isDigit(i)) return false;
        int e = 0;
        while (isDigit(i)) {
            if (e < 100000) e = e * 10 + (text[i].unicode() - u'0');
            ++i;
        }
        pointPos += negExp ? -e : e;
    }
    while (i < n && text[i].isSpace())
        ++i;
    if (i != n) return false;
    d.digits = std::move(all);
    normalise(d, pointPos);
    out = std::move(d);
    return true;
}

} // namespace money::detail
