#include "platform/fiscal/DocumentValidator.h"

#include "platform/fiscal/CheckDigits.h"

namespace fiscal {

using detail::mod11;

bool isValidCpf(QStringView text, QStringView ignored) {
    const QString s = detail::withoutIgnored(text, ignored);
    std::vector<int> d;
    if (s.size() != 11 || !detail::toDigits(s, d) || detail::allSame(d)) return false;
    const int first = mod11(detail::descendingSum(d, 9, 10));
    const int second = mod11(detail::descendingSum(d, 10, 11));
    return d[9] == first && d[10] == second;
}

namespace {

bool isCapitalOrDigit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Twelve capitals or digits, then two digits.
bool hasCnpjForm(QStringView s) {
    if (s.size() != 14) return false;
    for (qsizetype i = 0; i < 14; ++i)
        if (!(i < 12 ? isCapitalOrDigit(s.at(i)) : isDigit(s.at(i)))) return false;
    return true;
}

} // namespace

bool cnpjCheckDigitsMatch(QStringView s) {
    if (!hasCnpjForm(s)) return false;
    std::vector<int> v;
    v.reserve(14);
    for (QChar c : s)
        v.push_back(c.unicode() - u'0');
    const int first = mod11(detail::weightedSum(v, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int second = mod11(detail::weightedSum(v, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return v[12] == first && v[13] == second;
}

bool isValidCnpj(QStringView text, QStringView ignored) {
    const QString s = detail::withoutIgnored(text, ignored);
    if (!cnpjCheckDigitsMatch(s)) return false;
    // A repeated digit passes the arithmetic but is never issued.
    std::vector<int> d;
    return !(detail::toDigits(s, d) && detail::allSame(d));
}

QString plainCnpj(QStringView text) {
    QString s = detail::withoutIgnored(text, u"./- ");
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return hasCnpjForm(s) ? s : QString();
}

QString formatCnpj(QStringView text) {
    const QString s = plainCnpj(text);
    return s.isEmpty() ? text.toString() : formatCnpjPrefix(s);
}

QString formatCnpjPrefix(QStringView typed) {
    QString out;
    int count = 0;
    for (QChar c : typed) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
        if (!isCapitalOrDigit(c) || count == 14) continue;
        if (count == 2 || count == 5) out += QLatin1Char('.');
        if (count == 8) out += QLatin1Char('/');
        if (count == 12) out += QLatin1Char('-');
        out += c;
        ++count;
    }
    return out;
}

QString invalidMessage(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::docCPF:
        return QStringLiteral("CPF Inválido");
    case DocumentKind::docCNPJ:
        return QStringLiteral("CNPJ Inválido");
    case DocumentKind::docInscEst:
        return QStringLiteral("Inscrição Estadual Inválida");
    }
    return {};
}

bool DocumentValidator::validate() const {
    switch (m_kind) {
    case DocumentKind::docCPF:
        return isValidCpf(m_document, m_ignored);
    case DocumentKind::docCNPJ:
        return isValidCnpj(m_document, m_ignored);
    case DocumentKind::docInscEst:
        return isValidStateRegistration(m_document, m_complement, m_ignored);
    }
    return false;
}

} // namespace fiscal
