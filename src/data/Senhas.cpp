#include "data/Senhas.h"

#include <QLocale>
#include <sodium.h>
#include <stdexcept>

namespace senhas {

namespace {

void iniciar() {
    static const bool ok = sodium_init() >= 0;
    if (!ok) throw std::runtime_error("libsodium não pôde ser iniciada");
}

QString maiusculas(const QString& s) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toUpper(s);
}

} // namespace

QString gerarHash(const QString& texto) {
    iniciar();
    const QByteArray bytes = texto.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("memória insuficiente para proteger a senha");
    return QString::fromLatin1(out);
}

bool ehHash(const QString& armazenado) {
    return armazenado.startsWith(QLatin1String("$argon2"));
}

bool confere(const QString& texto, const QString& armazenado) {
    if (!ehHash(armazenado)) return maiusculas(texto) == maiusculas(armazenado);
    iniciar();
    const QByteArray hash = armazenado.toLatin1();
    const QByteArray bytes = texto.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

QString hashLogin(const QString& senha) {
    return gerarHash(maiusculas(senha));
}

QString hashExato(const QString& senha) {
    return gerarHash(senha);
}

bool confereLogin(const QString& digitada, const QString& txSenha) {
    return ehHash(txSenha) ? confere(maiusculas(digitada), txSenha) : confere(digitada, txSenha);
}

} // namespace senhas
