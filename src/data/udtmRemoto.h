#pragma once

#include "data/AppVerInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace remoto {

// The answer of one request to the vendor's endpoint.
struct Resposta {
    bool ok = false;
    int status = 0;            // HTTP status; 0 when no answer came
    QJsonObject json;          // the answer, when ok
    QString erro;              // why it failed, in Portuguese, for the day's log
    bool interrompida = false; // ended by Abortar(), not by a fault
};

// Whether an address may be asked at all: the answers are run against the database, so only
// https (certificates checked) is accepted, or plain http on this computer's own loopback.
bool EnderecoPermitido(const QString& endereco, QString* motivo = nullptr);

// A base address as the settings give it, blanks and trailing '/' removed.
QString NormalizarEndereco(const QString& endereco);

// Decodes a body sent with Content-Encoding gzip or deflate (zlib stream or bare deflate); empty
// or "identity" gives the body back. False in *ok for a damaged body, an unknown encoding or an
// output larger than the limit.
QByteArray Descompactar(const QByteArray& corpo, const QByteArray& codificacao, bool* ok,
                        qsizetype limite = 64 * 1024 * 1024);

// The largest answer the update step takes (the body as sent and as decompressed): 4 MiB. A larger
// one is refused as soon as it is announced or passes the limit, never read whole.
constexpr qint64 kTamanhoMaximoResposta = 4 * 1024 * 1024;

// A blocking GET client for the user-interface thread: waits in a local event loop (the window
// stays painted), sends the given headers exactly, follows redirects only to the same scheme, host
// and port, and expects a JSON object back.
class ClienteHttp {
public:
    ClienteHttp();
    ~ClienteHttp();
    ClienteHttp(const ClienteHttp&) = delete;
    ClienteHttp& operator=(const ClienteHttp&) = delete;

    QList<std::pair<QByteArray, QByteArray>> cabecalhos;
    int tempoLimite = 20000; // milliseconds for the whole request; 0 waits for ever
    qint64 tamanhoMaximo = kTamanhoMaximoResposta;

    Resposta Get(const QString& endereco);
    // Ends the request in progress; its answer is an interrupted failure.
    void Abortar();
    bool ocupado() const { return m_pedido != nullptr; }

private:
    std::unique_ptr<QNetworkAccessManager> m_rede;
    QNetworkReply* m_pedido = nullptr;
    bool m_abortado = false;
};

} // namespace remoto

// The client of the vendor's remote interface, created first at start-up. Its base address and
// token are installation settings of sistema.ini ([Remoto] Api, Token); without a token the
// AuthToken header is not sent.
class TdtmRemoto {
public:
    // diretorioSistema: the folder of sistema.ini; empty for the executable's folder.
    explicit TdtmRemoto(const QString& diretorioSistema = {});
    ~TdtmRemoto();
    TdtmRemoto(const TdtmRemoto&) = delete;
    TdtmRemoto& operator=(const TdtmRemoto&) = delete;

    remoto::ClienteHttp IdHTTP;
    TAppVerInfo AppVerInfo;
    QString Api; // base address, no trailing '/'

    // GET of a path under the base address ("/api/..."); a failure is written to the day's log
    // when the system data module exists.
    remoto::Resposta Get(const QString& caminho);
    // Whether the base address's host answers on its port (a TCP connection within the time).
    bool Ping(int tempoLimite = 3000) const;
    // The workstation's address on the network (the first IPv4 address that is not loopback).
    static QString EnderecoIP();
};

extern TdtmRemoto* dtmRemoto;
