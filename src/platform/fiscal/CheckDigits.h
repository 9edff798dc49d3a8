#pragma once

// Internal to the fiscal library: the arithmetic shared by the document checks.

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

namespace fiscal::detail {

// `text` without the characters of `ignored`.
inline QString withoutIgnored(QStringView text, QStringView ignored) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!ignored.contains(c)) out.append(c);
    return out;
}

// The values of a text made only of ASCII digits; false when any other character is in it.
inline bool toDigits(QStringView text, std::vector<int>& out) {
    out.clear();
    out.reserve(text.size());
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return false;
        out.push_back(c.unicode() - u'0');
    }
    return true;
}

inline bool allSame(const std::vector<int>& d) {
    for (int v : d)
        if (v != d.front()) return false;
    return true;
}

// Sum of d[from + i] * weights[i].
inline int weightedSum(const std::vector<int>& d, std::initializer_list<int> weights, int from = 0) {
    int sum = 0;
    int i = from;
    for (int w : weights)
        sum += d[static_cast<size_t>(i++)] * w;
    return sum;
}

// Weights top, top - 1, ..., down to top - count + 1, over d[from .. from + count - 1].
inline int descendingSum(const std::vector<int>& d, int count, int top, int from = 0) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += d[static_cast<size_t>(from + i)] * (top - i);
    return sum;
}

// The common modulo-11 digit: 11 minus the remainder, 0 when the remainder is 0 or 1.
inline int mod11(int sum) {
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace fiscal::detail
