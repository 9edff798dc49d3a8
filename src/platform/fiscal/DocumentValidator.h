#pragma once

#include <QString>
#include <QStringView>

namespace fiscal {

// The registries a document number can belong to.
enum class DocumentKind {
    docCPF,     // a person's taxpayer number
    docCNPJ,    // a company's taxpayer number
    docInscEst, // a state registration; needs the two-letter state as complement
};

// Check-digit rules of the Brazilian registries. Each function first drops the characters of
// `ignored`; what is left must be the number itself, with no other character. A number made of
// one repeated digit is refused: the registries never issue one.
bool isValidCpf(QStringView text, QStringView ignored = u"./-");
// Fourteen characters: twelve capital letters or digits (the alphanumeric CNPJ) and two check
// digits. Lower case is no CNPJ: the edits turn it into capitals before asking.
bool isValidCnpj(QStringView text, QStringView ignored = u"./-");
// The registry's arithmetic alone, over exactly 14 characters as they stand: twelve capital
// letters or digits, each worth its code minus '0' ('A' is 17), and the two check digits. Every
// CNPJ check of the program comes down to this one.
bool cnpjCheckDigitsMatch(QStringView fourteen);
// The 14 characters of a CNPJ written with or without its punctuation ('.', '/', '-', blanks),
// lower case turned into capitals; empty when what is left is not twelve letters or digits
// followed by two digits. How a CNPJ is compared, looked up and named on disk.
QString plainCnpj(QStringView text);
// "AA.AAA.AAA/AAAA-DD" of a CNPJ (plainCnpj); a text that is no CNPJ is given back as it is.
QString formatCnpj(QStringView text);
// What has been typed of a CNPJ laid on that mask as far as it goes, letters in capitals:
// "q7rt2" and "Q7.RT2" both give "Q7.RT2". Other characters and any beyond the fourteenth are
// dropped.
QString formatCnpjPrefix(QStringView typed);
// The rule of the state `uf` (two letters, any case). "ISENTO" (exempt, as an NF-e writes it) is
// valid for any state. An unknown state makes every number invalid.
bool isValidStateRegistration(QStringView text, QStringView uf, QStringView ignored = u"./-");

// What the windows say of an invalid number: "CPF Inválido", "CNPJ Inválido",
// "Inscrição Estadual Inválida".
QString invalidMessage(DocumentKind kind);

// The validator a window holds: set the kind, the number and (for a state registration) the
// state, then ask.
class DocumentValidator {
public:
    DocumentKind kind() const { return m_kind; }
    void setKind(DocumentKind kind) { m_kind = kind; }
    const QString& document() const { return m_document; }
    void setDocument(const QString& document) { m_document = document; }
    // The state's two letters, used by docInscEst only.
    const QString& complement() const { return m_complement; }
    void setComplement(const QString& complement) { m_complement = complement; }
    // Characters dropped before the check; "./-" unless set.
    const QString& ignoredChars() const { return m_ignored; }
    void setIgnoredChars(const QString& chars) { m_ignored = chars; }

    bool validate() const;
    // invalidMessage() of the current kind.
    QString message() const { return invalidMessage(m_kind); }

private:
    DocumentKind m_kind = DocumentKind::docCPF;
    QString m_document;
    QString m_complement;
    QString m_ignored = QStringLiteral("./-");
};

} // namespace fiscal
