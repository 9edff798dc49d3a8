#include "platform/os/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace os {

namespace {

// Long enough for a busy first instance to accept; a start waits no longer than this.
constexpr int kEspera = 2000;
const QByteArray kMostrar = QByteArrayLiteral("mostrar\n");

QString limpo(QString texto) {
    static const QRegularExpression proibido(QStringLiteral("[^A-Za-z0-9_.-]"));
    return texto.replace(proibido, QStringLiteral("_"));
}

} // namespace

SingleInstance::SingleInstance(const QString& windowClass, QObject* parent)
    : QObject(parent),
      m_name(limpo(windowClass) + '-' + limpo(userName()) + '-' + userId() + '-' + limpo(displayName())) {}

QString SingleInstance::userId() {
#ifdef Q_OS_WIN
    return QStringLiteral("0");
#else
    return QString::number(::getuid());
#endif
}

QString SingleInstance::displayName() {
    // Each graphical session of the user has its copy: the one of another session is not "open".
    for (const char* variavel : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const QString valor = qEnvironmentVariable(variavel);
        if (!valor.isEmpty()) return valor;
    }
    return QStringLiteral("sem-tela");
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::userName() {
    QString nome = qEnvironmentVariable("USER");
    if (nome.isEmpty()) nome = qEnvironmentVariable("USERNAME");
    if (nome.isEmpty()) nome = qEnvironmentVariable("LOGNAME");
    return nome.isEmpty() ? QStringLiteral("usuario") : nome;
}

bool SingleInstance::otherRunning() const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kEspera)) return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::askToShow() const {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kEspera)) return false;
    socket.write(kMostrar);
    const bool escrito = socket.waitForBytesWritten(kEspera);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kEspera);
    return escrito;
}

bool SingleInstance::listen() {
    if (listening()) return true;
    // Making the socket would take the name from a live copy: the first one keeps it.
    if (otherRunning()) return false;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_name)) {
        // A socket left behind by a copy that crashed answers nobody: take its place.
        if (server->serverError() != QAbstractSocket::AddressInUseError) {
            delete server;
            return false;
        }
        QLocalServer::removeServer(m_name);
        if (!server->listen(m_name)) {
            delete server;
            return false;
        }
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    return true;
}

bool SingleInstance::listening() const {
    return m_server && m_server->isListening();
}

void SingleInstance::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto ler = [this, socket] {
            while (socket->canReadLine())
                if (socket->readLine() == kMostrar) emit showRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, ler);
        ler();
    }
}

} // namespace os
