#pragma once

#include "platform/firebird/Connection.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A Firebird server of its own on 127.0.0.1: its own root folder, security database, SYSDBA
// password and port, so it never meets the system's service nor another test. Needs the server
// package (firebird3.0-server) and isql.
class ServidorFirebird {
public:
    ServidorFirebird() = default;
    ~ServidorFirebird();
    ServidorFirebird(const ServidorFirebird&) = delete;
    ServidorFirebird& operator=(const ServidorFirebird&) = delete;

    // False when this machine has no server to start: the caller skips.
    static bool instalado();
    // Starts it with `banco` (a file name in its folder) copied from `modelo`, or with no database
    // when `modelo` is empty; false with `erro` said when it did not answer.
    bool iniciar(const QString& banco, const QString& modelo, QString& erro);
    // Before iniciar(): `banco` gets a security database of its own, with the same SYSDBA, so that
    // the logins made while attached to it exist for it alone and open no other database.
    void segurancaPropria(const QString& banco) { m_segurancaPropria << banco; }
    void parar();
    // Ends the server at once, as a crash or a power cut does.
    void derrubar();
    // Starts the stopped server again on the same port and folder, its databases as they were.
    bool reiniciar(const QString& banco, QString& erro);

    // "127.0.0.1/port:path" of a file in the server's folder.
    QString endereco(const QString& banco) const;
    fb::ConnectionParams parametros(const QString& banco) const;
    const QString& senha() const { return m_senha; }
    // A password file for [Dados] ArquivoSenha in `pasta`, holding SYSDBA's password and readable by
    // its owner alone, as the program asks; its path.
    QString arquivoSenha(const QString& pasta) const;
    // Points the sistema.ini of a program folder at `banco` on this server, with that password file
    // and `esperaResposta` seconds for an answer.
    void apontarPrograma(const QString& pasta, const QString& banco, int esperaResposta) const;
    const QString& pasta() const { return m_raiz; }
    quint16 porta() const { return m_porta; }
    // The server process's id, for what it costs this machine (0 when not running).
    qint64 processo() const { return m_servidor.processId(); }
    // The environment a client process of the server's databases takes: the test's own client
    // root, never the user's cache.
    static QProcessEnvironment ambienteCliente();
    // The server's own log, for a failure's message.
    QString registro() const;

private:
    QProcessEnvironment ambienteServidor() const;
    bool montarRaiz(QString& erro);
    bool escreverConfiguracao();
    bool criarSeguranca(const QString& arquivo, QString& erro);
    bool aguardar(const QString& banco, QString& erro);

    QTemporaryDir m_dir;
    QString m_raiz, m_senha;
    QStringList m_segurancaPropria;
    quint16 m_porta = 0;
    QProcess m_servidor;
};

} // namespace testing_support
