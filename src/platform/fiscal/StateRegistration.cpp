// State registration (inscrição estadual) check digits, one rule per state, as each state's
// revenue office publishes it.

#include "platform/fiscal/CheckDigits.h"
#include "platform/fiscal/DocumentValidator.h"

#include <QHash>

namespace fiscal {

namespace {

using detail::descendingSum;
using detail::mod11;
using detail::weightedSum;
using Digits = std::vector<int>;

bool startsWith(const Digits& d, std::initializer_list<int> prefix) {
    size_t i = 0;
    for (int p : prefix)
        if (d[i++] != p) return false;
    return true;
}

// Nine digits, the last one the common modulo-11 digit over weights 9 to 2.
bool nineDigitMod11(const Digits& d) {
    return d.size() == 9 && d[8] == mod11(descendingSum(d, 8, 9));
}

bool ac(const Digits& d) {
    if (d.size() != 13 || !startsWith(d, {0, 1})) return false;
    return d[11] == mod11(weightedSum(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           d[12] == mod11(weightedSum(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool df(const Digits& d) {
    if (d.size() != 13 || !startsWith(d, {0, 7})) return false;
    return d[11] == mod11(weightedSum(d, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) &&
           d[12] == mod11(weightedSum(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

// Alagoas and Rio Grande do Norte: the product of the sum by 10, modulo 11; 10 becomes 0.
int times10Mod11(int sum) {
    const int r = (sum * 10) % 11;
    return r == 10 ? 0 : r;
}

bool al(const Digits& d) {
    return d.size() == 9 && startsWith(d, {2, 4}) && d[8] == times10Mod11(descendingSum(d, 8, 9));
}

bool ap(const Digits& d) {
    if (d.size() != 9 || !startsWith(d, {0, 3})) return false;
    int number = 0;
    for (size_t i = 0; i < 8; ++i)
        number = number * 10 + d[i];
    // The older ranges carry a constant into the sum and their own digit for a remainder of 0.
    int p = 0, zeroDigit = 0;
    if (number >= 3000001 && number <= 3017000) {
        p = 5;
    } else if (number >= 3017001 && number <= 3019022) {
        p = 9;
        zeroDigit = 1;
    }
    int dv = 11 - (p + descendingSum(d, 8, 9)) % 11;
    if (dv == 10) dv = 0;
    if (dv == 11) dv = zeroDigit;
    return d[8] == dv;
}

bool am(const Digits& d) {
    if (d.size() != 9) return false;
    const int sum = descendingSum(d, 8, 9);
    return d[8] == (sum < 11 ? 11 - sum : mod11(sum));
}

// Bahia: modulo 10 or 11 chosen by a leading digit; the last digit is worked out first and
// takes part in the one before it.
bool ba(const Digits& d) {
    if (d.size() != 8 && d.size() != 9) return false;
    const int n = static_cast<int>(d.size());
    const int selector = n == 8 ? d[0] : d[1];
    const bool modulo10 = selector <= 5 || selector == 8;
    const auto digit = [modulo10](int sum) {
        if (!modulo10) return mod11(sum);
        const int r = sum % 10;
        return r == 0 ? 0 : 10 - r;
    };
    const int body = n - 2;
    const int second = digit(descendingSum(d, body, body + 1));
    Digits withSecond(d.begin(), d.begin() + body);
    withSecond.push_back(second);
    const int first = digit(descendingSum(withSecond, body + 1, body + 2));
    return d[static_cast<size_t>(n - 2)] == first && d[static_cast<size_t>(n - 1)] == second;
}

bool go(const Digits& d) {
    if (d.size() != 9) return false;
    const int prefix = d[0] * 10 + d[1];
    if (prefix != 10 && prefix != 11 && (prefix < 20 || prefix > 29)) return false;
    int number = 0;
    for (size_t i = 0; i < 8; ++i)
        number = number * 10 + d[i];
    // One registration was issued with either digit.
    if (number == 11094402) return d[8] == 0 || d[8] == 1;
    const int r = descendingSum(d, 8, 9) % 11;
    int dv;
    if (r == 0)
        dv = 0;
    else if (r == 1)
        dv = number >= 10103105 && number <= 10119997 ? 1 : 0;
    else
        dv = 11 - r;
    return d[8] == dv;
}

bool ma(const Digits& d) {
    return d.size() == 9 && startsWith(d, {1, 2}) && nineDigitMod11(d);
}
bool ms(const Digits& d) {
    return d.size() == 9 && startsWith(d, {2, 8}) && nineDigitMod11(d);
}
bool pa(const Digits& d) {
    return d.size() == 9 && startsWith(d, {1, 5}) && nineDigitMod11(d);
}

// Mato Grosso: eleven digits, older numbers written without their leading zeros.
bool mt(const Digits& digits) {
    if (digits.size() < 9 || digits.size() > 11) return false;
    Digits d(11 - digits.size(), 0);
    d.insert(d.end(), digits.begin(), digits.end());
    return d[10] == mod11(weightedSum(d, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool mg(const Digits& d) {
    if (d.size() != 13) return false;
    // First digit: a zero goes in after the municipality code; the digits of the products by
    // 1, 2, 1, 2... are added up, and the digit completes the sum to a multiple of ten.
    Digits work(d.begin(), d.begin() + 3);
    work.push_back(0);
    work.insert(work.end(), d.begin() + 3, d.begin() + 11);
    int sum = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        const int product = work[i] * (i % 2 == 0 ? 1 : 2);
        sum += product / 10 + product % 10;
    }
    const int first = (10 - sum % 10) % 10;
    if (d[11] != first) return false;
    return d[12] == mod11(weightedSum(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool pr(const Digits& d) {
    if (d.size() != 10) return false;
    return d[8] == mod11(weightedSum(d, {3, 2, 7, 6, 5, 4, 3, 2})) &&
           d[9] == mod11(weightedSum(d, {4, 3, 2, 7, 6, 5, 4, 3, 2}));
}

// Rondônia and the older Pernambuco numbers: 11 minus the remainder, less 10 when two digits.
int minusTen(int sum) {
    const int dv = 11 - sum % 11;
    return dv >= 10 ? dv - 10 : dv;
}

bool pe(const Digits& d) {
    if (d.size() == 9) return d[7] == mod11(descendingSum(d, 7, 8)) && d[8] == mod11(descendingSum(d, 8, 9));
    if (d.size() == 14) return d[13] == minusTen(weightedSum(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool rj(const Digits& d) {
    return d.size() == 8 && d[7] == mod11(weightedSum(d, {2, 7, 6, 5, 4, 3, 2}));
}

bool rn(const Digits& d) {
    if (!startsWith(d, {2, 0})) return false;
    if (d.size() == 9) return d[8] == times10Mod11(descendingSum(d, 8, 9));
    if (d.size() == 10) return d[9] == times10Mod11(descendingSum(d, 9, 10));
    return false;
}

bool rs(const Digits& d) {
    return d.size() == 10 && d[9] == mod11(weightedSum(d, {2, 9, 8, 7, 6, 5, 4, 3, 2}));
}

bool ro(const Digits& d) {
    // Before August 2000: municipality (3), company (5) and a digit over the company only.
    if (d.size() == 9) return d[8] == minusTen(descendingSum(d, 5, 6, 3));
    if (d.size() == 14) return d[13] == minusTen(weightedSum(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return false;
}

bool rr(const Digits& d) {
    if (d.size() != 9 || !startsWith(d, {2, 4})) return false;
    return d[8] == weightedSum(d, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

// São Paulo: the remainder's last digit. Industry and trade have twelve digits with check
// digits at the 9th and 12th places; rural producers write 'P', eight digits, the check digit
// and three more.
bool sp(const Digits& d, bool rural) {
    if (rural) return d.size() == 12 && d[8] == weightedSum(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
    return d.size() == 12 && d[8] == weightedSum(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 &&
           d[11] == weightedSum(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10;
}

bool to(const Digits& d) {
    if (d.size() == 9) return nineDigitMod11(d);
    if (d.size() != 11) return false;
    // The 3rd and 4th digits give the kind of registration and stay out of the sum.
    const int kind = d[2] * 10 + d[3];
    if (kind != 1 && kind != 2 && kind != 3 && kind != 99) return false;
    Digits body{d[0], d[1]};
    body.insert(body.end(), d.begin() + 4, d.begin() + 10);
    return d[10] == mod11(descendingSum(body, 8, 9));
}

using Rule = bool (*)(const Digits&);

const QHash<QString, Rule>& rules() {
    static const QHash<QString, Rule> table{
        {QStringLiteral("AC"), ac},
        {QStringLiteral("AL"), al},
        {QStringLiteral("AP"), ap},
        {QStringLiteral("AM"), am},
        {QStringLiteral("BA"), ba},
        {QStringLiteral("CE"), nineDigitMod11},
        {QStringLiteral("DF"), df},
        {QStringLiteral("ES"), nineDigitMod11},
        {QStringLiteral("GO"), go},
        {QStringLiteral("MA"), ma},
        {QStringLiteral("MT"), mt},
        {QStringLiteral("MS"), ms},
        {QStringLiteral("MG"), mg},
        {QStringLiteral("PA"), pa},
        {QStringLiteral("PB"), nineDigitMod11},
        {QStringLiteral("PR"), pr},
        {QStringLiteral("PE"), pe},
        {QStringLiteral("PI"), nineDigitMod11},
        {QStringLiteral("RJ"), rj},
        {QStringLiteral("RN"), rn},
        {QStringLiteral("RS"), rs},
        {QStringLiteral("RO"), ro},
        {QStringLiteral("RR"), rr},
        {QStringLiteral("SC"), nineDigitMod11},
        {QStringLiteral("SP"), [](const Digits& d) { return sp(d, false); }},
        {QStringLiteral("SE"), nineDigitMod11},
        {QStringLiteral("TO"), to},
    };
    return table;
}

} // namespace

bool isValidStateRegistration(QStringView text, QStringView uf, QStringView ignored) {
    const QString state = uf.trimmed().toString().toUpper();
    const auto rule = rules().constFind(state);
    if (rule == rules().constEnd()) return false;
    if (text.trimmed().compare(u"ISENTO", Qt::CaseInsensitive) == 0) return true;

    QString s = detail::withoutIgnored(text.trimmed(), ignored);
    const bool rural = state == u"SP" && (s.startsWith(u'P') || s.startsWith(u'p'));
    if (rural) s.remove(0, 1);
    Digits d;
    if (s.isEmpty() || !detail::toDigits(s, d) || detail::allSame(d)) return false;
    return rural ? sp(d, true) : (*rule)(d);
}

} // namespace fiscal
