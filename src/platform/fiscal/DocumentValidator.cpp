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

bool isValidCnpj(QStringView text, QStringView ignored) {
    const QString s = detail::withoutIgnored(text, ignored);
    if (s.size() != 14) return false;
    // The alphanumeric CNPJ counts each character as its code minus '0': digits keep their
    // value, 'A' is 17. The two check digits stay numeric.
    std::vector<int> v;
    v.reserve(14);
    bool numeric = true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const bool digit = c >= u'0' && c <= u'9';
        const bool letter = c >= u'A' && c <= u'Z';
        if (!digit && !(letter && i < 12)) return false;
        numeric = numeric && digit;
        v.push_back(c.unicode() - u'0');
    }
    if (numeric && detail::allSame(v)) return false;
    const int first = mod11(detail::weightedSum(v, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int second = mod11(detail::weightedSum(v, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return v[12] == first && v[13] == second;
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
