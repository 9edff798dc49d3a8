#include "data/EncryptIt.h"

#include "platform/os/FileIO.h"

#include <QByteArray>

namespace {

enum class Sentido { Cifrar, Decifrar };

void Transformar(const QString& Origem, const QString& Destino, quint16 Chave, Sentido sentido) {
    const QByteArray entrada = os::readWholeFile(Origem);
    QByteArray saida(entrada.size(), '\0');
    quint32 chave = Chave;
    for (qsizetype i = 0; i < entrada.size(); ++i) {
        const quint8 b = static_cast<quint8>(entrada[i]);
        const quint8 o = static_cast<quint8>(b ^ (chave >> 8));
        saida[i] = static_cast<char>(o);
        // The key always moves on with the enciphered byte: the output when enciphering, the
        // input when deciphering.
        const quint32 cifrado = sentido == Sentido::Cifrar ? o : b;
        chave = ((chave + cifrado) * 40127u + 39960u) & 0xFFFFu;
    }
    os::writeWholeFile(Destino, saida);
}

} // namespace

void CriptografarArquivo(const QString& Origem, const QString& Destino, quint16 Chave) {
    Transformar(Origem, Destino, Chave, Sentido::Cifrar);
}

void DescriptografarArquivo(const QString& Origem, const QString& Destino, quint16 Chave) {
    Transformar(Origem, Destino, Chave, Sentido::Decifrar);
}
