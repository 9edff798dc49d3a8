#pragma once

#include <QObject>
#include <QString>

// An amount written out in Portuguese words: assign Numero ("1234,56"), read Extenso ("um mil
// duzentos e trinta e quatro reais e cinqüenta e seis centavos"). Amounts of up to six integer
// digits are spelled; a longer integer part is written as the number text itself.
class TExtenso : public QObject {
    Q_OBJECT

public:
    explicit TExtenso(QObject* AOwner = nullptr);

    const QString& Moeda() const { return FMoeda; }
    const QString& PluralMoeda() const { return FPluralMoeda; }
    const QString& Fracao() const { return FFracao; }
    const QString& PluralFracao() const { return FPluralFracao; }
    const QString& Numero() const { return FNumero; }
    const QString& Extenso() const { return FExtenso; }

    // Each word recomputes Extenso from the current Numero.
    void setMoeda(const QString& Value);
    void setPluralMoeda(const QString& Value);
    void setFracao(const QString& Value);
    void setPluralFracao(const QString& Value);
    // Keeps the text with exactly two decimals after the comma ("5" -> "5,00", "10,5" -> "10,50",
    // "1,239" -> "1,23") and writes it out. A text that is not a number (a sign, letters) is
    // kept and stands as its own Extenso.
    void setNumero(const QString& Value);

private:
    void Calcular();

    QString FMoeda = QStringLiteral("Real");
    QString FPluralMoeda = QStringLiteral("Reais");
    QString FFracao = QStringLiteral("centavo");
    QString FPluralFracao = QStringLiteral("centavos");
    QString FNumero = QStringLiteral("0,00");
    QString FExtenso;
};
