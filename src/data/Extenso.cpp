#include "data/Extenso.h"

#include <algorithm>

namespace {

const char* const Unidades[] = {"",       "um ",   "dois ", "três ", "quatro ",
                                "cinco ", "seis ", "sete ", "oito ", "nove "};
const char* const Dezenas[] = {"",           "dez ",      "vinte ",   "trinta ",  "quarenta ",
                               "cinqüenta ", "sessenta ", "setenta ", "oitenta ", "noventa "};
const char* const Centenas[] = {"",
                                "cem ",
                                "duzentos ",
                                "trezentos ",
                                "quatrocentos ",
                                "quinhentos ",
                                "seiscentos ",
                                "setecentos ",
                                "oitocentos ",
                                "novecentos "};
const char* const Dez_Dezenove[] = {"dez ",    "onze ",      "doze ",      "treze ",   "quatorze ",
                                    "quinze ", "dezesseis ", "dezessete ", "dezoito ", "dezenove "};

int digit(const QString& text, qsizetype i) {
    return text[i].unicode() - '0';
}

QString palavra(const char* word) {
    return QString::fromUtf8(word);
}

QString umDigito(int u) {
    return palavra(Unidades[u]);
}

QString doisDigitos(int t, int u) {
    if (t == 1) return palavra(Dez_Dezenove[u]);
    if (u == 0) return palavra(Dezenas[t]);
    if (t == 0) return palavra(Unidades[u]);
    return palavra(Dezenas[t]) + QStringLiteral("e ") + palavra(Unidades[u]);
}

QString tresDigitos(int h, int t, int u) {
    if (t == 0 && u == 0) return palavra(Centenas[h]);
    const QString centena = h == 1 ? QStringLiteral("cento e ") : palavra(Centenas[h]) + QStringLiteral("e ");
    return centena + doisDigitos(t, u);
}

// Words of one to three digits, by their number.
QString grupo(const QString& digits) {
    switch (digits.size()) {
    case 1:
        return umDigito(digit(digits, 0));
    case 2:
        return doisDigitos(digit(digits, 0), digit(digits, 1));
    default:
        return tresDigitos(digit(digits, 0), digit(digits, 1), digit(digits, 2));
    }
}

bool isDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

TExtenso::TExtenso(QObject* AOwner) : QObject(AOwner) {}

void TExtenso::setMoeda(const QString& Value) {
    FMoeda = Value;
    Calcular();
}

void TExtenso::setPluralMoeda(const QString& Value) {
    FPluralMoeda = Value;
    Calcular();
}

void TExtenso::setFracao(const QString& Value) {
    FFracao = Value;
    Calcular();
}

void TExtenso::setPluralFracao(const QString& Value) {
    FPluralFracao = Value;
    Calcular();
}

void TExtenso::setNumero(const QString& Value) {
    QString numero = Value;
    const qsizetype comma = numero.indexOf(QLatin1Char(','));
    if (comma < 0)
        numero += QStringLiteral(",00");
    else
        numero = numero.left(comma + 1) + (numero.mid(comma + 1) + QStringLiteral("00")).left(2);
    FNumero = numero;
    Calcular();
}

void TExtenso::Calcular() {
    const qsizetype comma = FNumero.indexOf(QLatin1Char(','));
    const QString inteiro = FNumero.left(comma);
    const QString centavos = FNumero.mid(comma + 1);
    if (!isDigits(inteiro) || !isDigits(centavos)) {
        FExtenso = FNumero;
        return;
    }

    // Leading zeros say nothing: "0001,00" is one real, "00,00" is nothing at all.
    QString digitos = inteiro.isEmpty() ? QStringLiteral("0") : inteiro;
    while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
        digitos.remove(0, 1);
    if (digitos == QLatin1String("0") && centavos == QLatin1String("00")) {
        FExtenso.clear();
        return;
    }

    QString texto;
    if (digitos.size() <= 3) {
        texto = grupo(digitos);
    } else if (digitos.size() <= 6) {
        texto = grupo(digitos.left(digitos.size() - 3)) + QStringLiteral("mil ") + grupo(digitos.right(3));
    } else {
        texto = FNumero;
    }

    const bool zero = digitos == QLatin1String("0");
    texto += (zero || digitos == QLatin1String("1") ? FMoeda : FPluralMoeda) + QLatin1Char(' ');

    if (centavos != QLatin1String("00")) {
        const QString fracao = centavos == QLatin1String("01")
                                   ? QStringLiteral("um ") + FFracao
                                   : doisDigitos(digit(centavos, 0), digit(centavos, 1)) + FPluralFracao;
        texto = zero ? fracao : texto + QStringLiteral("e ") + fracao;
    }
    FExtenso = texto;
}
