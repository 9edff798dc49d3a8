// The CPF, CNPJ and state-registration validators and the CNPJ forms over any text: an answer, never more.
// The first line is the state of the registration.
#include "platform/fiscal/DocumentValidator.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype line = text.indexOf(u'\n');
    const QString uf = line < 0 ? QString() : text.left(line);
    const QString number = line < 0 ? text : text.mid(line + 1);
    (void)fiscal::isValidCpf(number);
    (void)fiscal::isValidCnpj(number);
    (void)fiscal::isValidStateRegistration(number, uf);
    (void)fiscal::isValidCpf(number, u"");
    (void)fiscal::isValidCnpj(number, u"");
    (void)fiscal::cnpjCheckDigitsMatch(number);
    (void)fiscal::formatCnpj(number);
    (void)fiscal::formatCnpjPrefix(number);
    fiscal::DocumentValidator v;
    v.setKind(fiscal::DocumentKind::docInscEst);
    v.setDocument(number);
    v.setComplement(uf);
    (void)v.validate();
    return 0;
}
