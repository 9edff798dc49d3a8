#include "data/uFuncoes.h"

#include "platform/fiscal/DocumentValidator.h"
#include "platform/money/Errors.h"
#include "platform/os/ComputerName.h"
#include "platform/os/FileIO.h"
#include "platform/os/Mail.h"
#include "platform/os/Messages.h"
#include "platform/os/SystemClock.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// StrToInt: leading blanks, an optional sign, decimal digits and nothing after them.
int strToInt(const QString& text) {
    const auto fail = [&text]() -> int {
        throw money::ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
    };
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    if (i == text.size()) return fail();
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return fail();
        value = value * 10 + (text[i].unicode() - '0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1) return fail();
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return fail();
    return static_cast<int>(value);
}

// Trim of the old string routines: every character up to the blank counts as a blank.
QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= ' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

int truncToInt(long double value) {
    const long double t = std::trunc(value);
    if (!std::isfinite(t) || t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max())
        throw money::MathError(QStringLiteral("Operação de ponto flutuante inválida"));
    return static_cast<int>(t);
}

int fractionToMinutes(long double fraction) {
    return truncToInt(fraction / 1.666666L * 100.0L);
}

// Modulo-11 check digit of the first `count` digits with the given weights.
int checkDigit(const QString& digits, const int* weights, int count) {
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += (digits[i].unicode() - '0') * weights[i];
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool allDigits(const QString& text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

QString minutesToHours(qint64 minutes) {
    const long double x = static_cast<long double>(minutes) / 60.0L;
    const long double hours = std::trunc(x);
    const QString text = AlinharDireita(QString::number(static_cast<qint64>(hours)), 3) + QLatin1Char(':') +
                         StrZero(QString::number(fractionToMinutes(x - hours)), 2);
    const QString trimmed = trimBlanks(text);
    if (trimmed.size() == 4) return QStringLiteral(" 0") + trimmed;
    return text;
}

bool falhaEmail(const QString& mensagem, QString* erro) {
    if (erro) *erro = mensagem;
    os::error(mensagem);
    return false;
}

// xdg-email takes a leading '-' for an option and a "mailto:" text for a whole address line with
// its own fields (attachments included), so neither may pass for an address.
bool enderecoAceito(const QString& email) {
    if (!email.contains(QLatin1Char('@'))) return false;
    if (email.startsWith(QLatin1Char('-'))) return false;
    return !email.trimmed().startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

} // namespace

money::Currency ArredondarValor(money::Currency Valor) {
    // Half a cent away from zero, a negative value as the mirror of its positive one: on 128 bits,
    // so the largest values are exact too.
    const __int128 raw = Valor.raw();
    const __int128 cents = ((raw < 0 ? -raw : raw) * 100 + 5000) / 10000;
    return money::Currency::fromRaw(static_cast<qint64>((raw < 0 ? -cents : cents) * 100));
}

QString StrZero(const QString& Texto, int Tamanho) {
    if (Tamanho <= 0) return {};
    return (QString(Tamanho, QLatin1Char('0')) + Texto).right(Tamanho);
}

QString AlinharDireita(const QString& Texto, int Tamanho) {
    const QString trimmed = trimBlanks(Texto);
    if (trimmed.size() >= Tamanho) return trimmed;
    return QString(Tamanho - trimmed.size(), QLatin1Char(' ')) + trimmed;
}

QString SomenteNumeros(const QString& Texto) {
    QString digits;
    for (QChar c : Texto)
        if (isDigit(c)) digits += c;
    return digits;
}

QString SubstituirCaractere(const QString& Texto, QChar Procurar, QChar Substituir) {
    QString result = Texto;
    result.replace(Procurar, Substituir);
    return result;
}

int HoraParaMinutos(const QString& Hora) {
    const qsizetype colon = Hora.indexOf(QLatin1Char(':'));
    if (colon < 0) return 0;
    const QString hoursText = Hora.left(colon);
    const int hours = strToInt(hoursText);
    const int minutes = strToInt(Hora.mid(colon + 1, 2));
    const bool negative = hoursText.trimmed().startsWith(QLatin1Char('-'));
    const qint64 total = negative ? -(-qint64(hours) * 60 + minutes) : qint64(hours) * 60 + minutes;
    if (total < std::numeric_limits<int>::min() || total > std::numeric_limits<int>::max())
        throw money::ConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(Hora));
    return static_cast<int>(total);
}

int FracaoParaMinutos(double Fracao) {
    return fractionToMinutes(Fracao);
}

QString MinutosParaHora(int Minutos) {
    // A negative time keeps its sign in front of the whole text, so that it reads back as the
    // same number of minutes.
    if (Minutos < 0) return QLatin1Char('-') + trimBlanks(minutesToHours(-qint64(Minutos)));
    return minutesToHours(Minutos);
}

bool ValidarCPF(const QString& CPF) {
    QString digits;
    if (CPF.size() == 11) {
        digits = CPF;
    } else if (CPF.size() == 14 && CPF[3] == QLatin1Char('.') && CPF[7] == QLatin1Char('.') &&
               CPF[11] == QLatin1Char('-')) {
        digits = CPF.mid(0, 3) + CPF.mid(4, 3) + CPF.mid(8, 3) + CPF.mid(12, 2);
    } else {
        return false;
    }
    if (!allDigits(digits)) return false;
    static const int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(digits, first, 9) == digits[9].unicode() - '0' &&
           checkDigit(digits, second, 10) == digits[10].unicode() - '0';
}

bool ValidarCNPJ(const QString& CNPJ) {
    QString caracteres;
    if (CNPJ.size() == 14) {
        caracteres = CNPJ;
    } else if (CNPJ.size() == 18 && CNPJ[2] == QLatin1Char('.') && CNPJ[6] == QLatin1Char('.') &&
               CNPJ[10] == QLatin1Char('/') && CNPJ[15] == QLatin1Char('-')) {
        caracteres = CNPJ.mid(0, 2) + CNPJ.mid(3, 3) + CNPJ.mid(7, 3) + CNPJ.mid(11, 4) + CNPJ.mid(16, 2);
    } else {
        return false;
    }
    return fiscal::cnpjCheckDigitsMatch(caracteres);
}

QString NomeComputador() {
    return os::computerName();
}

void AjustarDataHora(const QDateTime& DataHora) {
    if (!DataHora.isValid()) return;
    os::setSystemClock(os::localClockSeconds(DataHora));
}

void CopiarArquivo(const QString& Origem, const QString& Destino) {
    os::copyFile(Origem, Destino);
}

bool EnviarEmail(const QString& Email, const QString& Assunto, const QString& Mensagem, QStringList& Anexos,
                 bool SemDialogo, QString* Erro) {
    Q_UNUSED(SemDialogo)
    Anexos.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });

    if (!enderecoAceito(Email))
        return falhaEmail(QStringLiteral("Endereço de e-mail inválido: \"%1\"").arg(Email), Erro);

    os::MailMessage message{Email, Assunto, Mensagem, {}};
    for (const QString& path : Anexos)
        message.attachments << QFileInfo(path).absoluteFilePath();
    const int code = os::sendMail(message);
    if (code != 0)
        return falhaEmail(QStringLiteral("Ocorreu um erro inesperado!\rCódigo: %1").arg(code), Erro);
    if (Erro) Erro->clear();
    return true;
}

bool EnviarEmail(const QString& Email, const QString& Assunto, const QString& Mensagem, bool SemDialogo,
                 QString* Erro) {
    QStringList semAnexos;
    return EnviarEmail(Email, Assunto, Mensagem, semAnexos, SemDialogo, Erro);
}
