#pragma once

// The program's free-standing routines: rounding to cents, padded texts, digit filters, hour
// texts, CPF and CNPJ checks, the computer name, the workstation clock, file copy and mail.

#include "platform/money/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Cents, half a cent away from zero on the exact value: 1.005 gives 1.01; a negative value is the
// mirror of its positive one, -1.005 gives -1.01 and -7.00 stays -7.00.
money::Currency ArredondarValor(money::Currency Valor);

// The last `Tamanho` characters of `Tamanho` zeros followed by `Texto`: "7" -> "00007" and
// "123456" -> "23456" for 5.
QString StrZero(const QString& Texto, int Tamanho);

// `Texto` without blanks at its ends, with blanks in front up to `Tamanho` characters; a longer
// text is returned trimmed.
QString AlinharDireita(const QString& Texto, int Tamanho);

// The characters '0' to '9' of `Texto`, in order.
QString SomenteNumeros(const QString& Texto);

QString SubstituirCaractere(const QString& Texto, QChar Procurar, QChar Substituir);

// "H:MM" in minutes: the integer before the first ':' times 60 plus the integer of the (at most
// two) characters after it; 0 without ':'. A '-' before the hours makes the whole time negative
// ("-01:30" is -90), so that the negative texts of MinutosParaHora read back. Throws
// money::ConvertError ("'x' não é um valor inteiro válido") for a part that is not an integer.
int HoraParaMinutos(const QString& Hora);

// Minutes in a fraction of an hour: Trunc(f / 1.666666 x 100). The divisor is a hair below 5/3 so
// that whole minutes are not lost to floating-point error.
int FracaoParaMinutos(double Fracao);

// Minutes as " HH:MM": hours right-aligned in three places, a colon and two digits of minutes,
// with a zero in front of a single-digit hour (" 01:30", " 10:00", "100:00"). A negative time is
// "-" before the text of its size without blanks ("-00:30", "-01:30").
QString MinutosParaHora(int Minutos);

// The CPF check digits of 11 digits, or of "999.999.999-99".
bool ValidarCPF(const QString& CPF);
// The CNPJ check digits of 14 characters, or of "AA.AAA.AAA/AAAA-DD": twelve capitals or digits
// and two digits, by the program's one CNPJ rule (fiscal::cnpjCheckDigitsMatch).
bool ValidarCNPJ(const QString& CNPJ);

// The workstation's name in at most 15 characters; empty when it cannot be read.
QString NomeComputador();

// Sets the workstation's clock to the date and time of `DataHora` (seconds, no milliseconds) as
// local time. Without the right to set the clock nothing happens.
void AjustarDataHora(const QDateTime& DataHora);

// Copies the whole of `Origem` onto `Destino`, created or overwritten. Throws os::FileError
// ("Não foi possível abrir o arquivo ...") when the source cannot be read; the destination is
// then left as it was.
void CopiarArquivo(const QString& Origem, const QString& Destino);

// Hands a message to the desktop's mail client (os::sendMail): one recipient, the subject, the
// body and the files of `Anexos`. Files that do not exist are first removed from `Anexos`. True
// when the mail command took the message. Otherwise an error box (os::error) tells why, its text
// also goes to `Erro` when given, and the answer is false: an address that is not one
// ("Endereço de e-mail inválido: ..."), a missing command ("Ocorreu um erro inesperado!\rCódigo:
// 127") or a failing one (its exit code). The desktop's client always shows its compose window,
// so `SemDialogo` changes nothing there.
bool EnviarEmail(const QString& Email, const QString& Assunto, const QString& Mensagem, QStringList& Anexos,
                 bool SemDialogo, QString* Erro = nullptr);
// The same without attachments.
bool EnviarEmail(const QString& Email, const QString& Assunto, const QString& Mensagem, bool SemDialogo,
                 QString* Erro = nullptr);
