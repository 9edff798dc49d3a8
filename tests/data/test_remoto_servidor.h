/*
 * ServidorHttp keeps its canned answers by exact path in m_rotas and a byte buffer per socket in
 * m_buffers. On each readyRead, ler cuts every complete header block out of that socket's buffer
 * and parses it into a PedidoHttp. It appends that request to pedidos and then calls responderA,
 * which writes one answer and closes the connection. The json and redirecionar helpers build the
 * RespostaHttp values that tests register with responder or responderJson.
 */
#pragma once

// A small HTTP/1.1 server on this computer that answers canned responses by path and records
// every request it gets. It runs on the test's thread: the client's local event loop serves it.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <utility>

namespace teste_remoto {

// A canned answer. By default it is status 200 with an empty body and Content-Length set.
struct RespostaHttp {
    int status = 200;
    QByteArray corpo;
    QList<std::pair<QByteArray, QByteArray>> cabecalhos;
    bool silencio = false;   // reads the request and never answers
    bool semTamanho = false; // no Content-Length: the body ends when the connection closes
};

struct PedidoHttp {
    QByteArray metodo;
    QString caminho;
    QList<std::pair<QByteArray, QByteArray>> cabecalhos; // in the order they came

    // Returns the first header matching case-insensitively, or empty. An absent header and an
    // empty value therefore look alike, which is why tem exists.
    QByteArray cabecalho(const QByteArray& nome) const {
        for (const auto& [n, v] : cabecalhos)
            if (n.compare(nome, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
    bool tem(const QByteArray& nome) const {
        for (const auto& c : cabecalhos)
            if (c.first.compare(nome, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
};

// A compact JSON body with a UTF-8 JSON Content-Type.
inline RespostaHttp json(const QJsonObject& o) {
    RespostaHttp r;
    r.corpo = QJsonDocument(o).toJson(QJsonDocument::Compact);
    r.cabecalhos.emplaceBack("Content-Type", "application/json; charset=utf-8");
    return r;
}

// Status defaults to 302. Location is sent as given, so it may be relative or absolute, and the
// body is empty.
inline RespostaHttp redirecionar(const QString& destino, int status = 302) {
    RespostaHttp r;
    r.status = status;
    r.cabecalhos.emplaceBack("Location", destino.toUtf8());
    return r;
}

class ServidorHttp {
public:
    // listen without a port takes a free one. If it fails, ativo reports false. Each socket is the
    // context of its own connections and is deleted on disconnect, so its slots die with it.
    explicit ServidorHttp(const QHostAddress& endereco = QHostAddress(QHostAddress::LocalHost)) {
        m_servidor = std::make_unique<QTcpServer>();
        m_servidor->listen(endereco);
        QObject::connect(m_servidor.get(), &QTcpServer::newConnection, m_servidor.get(), [this] {
            while (QTcpSocket* s = m_servidor->nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { ler(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    bool ativo() const { return m_servidor->isListening(); }
    quint16 porta() const { return m_servidor->serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(porta()); }

    // Paths must match exactly, trailing slash included. Registering the same path again replaces
    // the earlier answer.
    void responder(const QString& caminho, RespostaHttp r) { m_rotas[caminho] = std::move(r); }
    void responderJson(const QString& caminho, const QJsonObject& o) { responder(caminho, json(o)); }

    QStringList caminhos() const {
        QStringList c;
        for (const PedidoHttp& p : pedidos)
            c << p.caminho;
        return c;
    }

    // Every parsed request from all connections, in arrival order.
    QList<PedidoHttp> pedidos;

private:
    // Bytes are kept until a blank line closes the header block; the loop then handles every
    // complete block already buffered. Splitting on \n and trimming removes the \r of each line,
    // and lines with no name before a colon are skipped.
    void ler(QTcpSocket* s) {
        QByteArray& buffer = m_buffers[s];
        buffer += s->readAll();
        for (;;) {
            const qsizetype fim = buffer.indexOf("\r\n\r\n");
            if (fim < 0) return;
            const QList<QByteArray> linhas = buffer.left(fim).split('\n');
            buffer.remove(0, fim + 4);
            PedidoHttp p;
            const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
            p.metodo = inicio.value(0);
            p.caminho = QString::fromUtf8(inicio.value(1));
            for (qsizetype i = 1; i < linhas.size(); ++i) {
                const QByteArray l = linhas[i].trimmed();
                const qsizetype dois = l.indexOf(':');
                if (dois > 0) p.cabecalhos.emplaceBack(l.left(dois).trimmed(), l.mid(dois + 1).trimmed());
            }
            pedidos.append(p);
            responderA(s, p);
        }
    }

    // An unknown path gets 404 with the body "nada aqui". A silent route returns before writing
    // anything and leaves the connection open. Without Content-Length the body ends when the
    // connection closes, so every answer is sent with Connection: close and then disconnects.
    void responderA(QTcpSocket* s, const PedidoHttp& p) {
        RespostaHttp r;
        if (m_rotas.contains(p.caminho)) {
            r = m_rotas.value(p.caminho);
        } else {
            r.status = 404;
            r.corpo = "nada aqui";
        }
        if (r.silencio) return;
        QByteArray texto = "HTTP/1.1 " + QByteArray::number(r.status) + " Resposta\r\n";
        for (const auto& [n, v] : r.cabecalhos)
            texto += n + ": " + v + "\r\n";
        if (!r.semTamanho) texto += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
        texto += "Connection: close\r\n\r\n";
        texto += r.corpo;
        s->write(texto);
        s->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> m_servidor;
    QMap<QString, RespostaHttp> m_rotas;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace teste_remoto
