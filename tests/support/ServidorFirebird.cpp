/*
 * Runs a private Firebird server for a test. iniciar builds a root in a temporary folder: it links
 * plugins, the message file and UDF, copies the character sets, writes firebird.conf, and uses
 * isql under the embedded engine to create a security database with SYSDBA and a random password.
 * If m_segurancaPropria lists databases, each also gets its own security file, declared in
 * databases.conf. iniciar then copies the model database and tries up to three free ports,
 * starting the server and waiting in aguardar until it answers. parar, derrubar and reiniciar then
 * act on that same process and port, so iniciar must come first: it sets m_raiz, m_senha and
 * m_porta.
 */
#include "support/ServidorFirebird.h"

#include "platform/firebird/EmbeddedRoot.h"
#include "platform/os/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testing_support {

namespace {

// Both paths must be executable for instalado() to report a server.
const QString kServidor = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");

// The server found no such file (and so took the login).
constexpr std::int64_t kArquivoInexistente = 335544344;

// The environment variable is tried first; a candidate counts only when it has firebird.msg and
// plugins.
QString raizDoSistema() {
    const QStringList candidatos{qEnvironmentVariable("QUINDAR_FIREBIRD_SYSTEM_ROOT"),
                                 QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"),
                                 QStringLiteral("/usr/lib/aarch64-linux-gnu/firebird/3.0")};
    for (const QString& c : candidatos)
        if (!c.isEmpty() && QFileInfo::exists(c + "/firebird.msg") && QFileInfo::exists(c + "/plugins"))
            return c;
    return {};
}

// Other tests run beside this one: the port is whatever the system hands out.
quint16 portaLivre() {
    // The listener closes when s leaves scope, so the port is free only until another process
    // takes it; iniciar retries with new ports because of this.
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

QString senhaAleatoria() {
    // sizeof letras - 1 leaves out the terminating null, so bounded never picks it; 20 characters
    // are drawn.
    static const char letras[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 20; ++i)
        s += QChar::fromLatin1(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    return s;
}

bool escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    // True only when every byte was written; WriteOnly truncates any earlier content.
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

// SIGTERM gets up to 30 s for a clean shutdown, and only then is the process killed.
void pararProcesso(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (p.waitForFinished(30000)) return;
    p.kill();
    p.waitForFinished(30000);
}

} // namespace

// Stops the server so it never outlives the object that started it.
ServidorFirebird::~ServidorFirebird() {
    parar();
}

bool ServidorFirebird::instalado() {
    return QFileInfo(kServidor).isExecutable() && QFileInfo(kIsql).isExecutable() &&
           !raizDoSistema().isEmpty();
}

void ServidorFirebird::parar() {
    pararProcesso(m_servidor);
}

// Killed with no shutdown at all, as a crash would leave it.
void ServidorFirebird::derrubar() {
    m_servidor.kill();
    m_servidor.waitForFinished(30000);
}

// The QProcess keeps the environment, working folder and channel mode that iniciar set, and
// firebird.conf still names the same port, so the server comes back at the same address.
bool ServidorFirebird::reiniciar(const QString& banco, QString& erro) {
    m_servidor.start(kServidor, {});
    if (!m_servidor.waitForStarted(30000)) {
        erro = m_servidor.errorString();
        return false;
    }
    if (aguardar(banco, erro)) return true;
    erro = QStringLiteral("the server did not answer again: %1\n%2").arg(erro, registro());
    return false;
}

QString ServidorFirebird::endereco(const QString& banco) const {
    return QStringLiteral("127.0.0.1/%1:%2/%3").arg(m_porta).arg(m_raiz, banco);
}

fb::ConnectionParams ServidorFirebird::parametros(const QString& banco) const {
    fb::ConnectionParams p;
    p.database = endereco(banco);
    p.user = QStringLiteral("SYSDBA");
    p.password = m_senha;
    return p;
}

// The password file is truncated and readable by its owner alone; its path is returned even if it
// could not be opened.
QString ServidorFirebird::arquivoSenha(const QString& pasta) const {
    const QString caminho = QDir(pasta).filePath(QStringLiteral("senha"));
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(m_senha.toUtf8());
    }
    return caminho;
}

// Writes the Dados section of the program's sistema.ini: the server address, the password file,
// and the EsperaResposta value.
void ServidorFirebird::apontarPrograma(const QString& pasta, const QString& banco, int esperaResposta) const {
    os::IniFile ini(QDir(pasta).filePath(QStringLiteral("sistema.ini")));
    ini.writeString(QStringLiteral("Dados"), QStringLiteral("Dir"), endereco(banco));
    ini.writeString(QStringLiteral("Dados"), QStringLiteral("ArquivoSenha"), arquivoSenha(pasta));
    ini.writeInteger(QStringLiteral("Dados"), QStringLiteral("EsperaResposta"), esperaResposta);
}

// FIREBIRD is set only when prepareEmbeddedRoot returns a root; otherwise the system environment
// is used as is.
QProcessEnvironment ServidorFirebird::ambienteCliente() {
    const QString raizCliente = fb::prepareEmbeddedRoot();
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    if (!raizCliente.isEmpty()) e.insert(QStringLiteral("FIREBIRD"), raizCliente);
    return e;
}

QProcessEnvironment ServidorFirebird::ambienteServidor() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("FIREBIRD"), m_raiz);
    // Lock files of its own too: the shared /tmp/firebird belongs to the system and other tests.
    e.insert(QStringLiteral("FIREBIRD_LOCK"), m_raiz + QStringLiteral("/lock"));
    return e;
}

bool ServidorFirebird::iniciar(const QString& banco, const QString& modelo, QString& erro) {
    if (!m_dir.isValid()) {
        erro = QStringLiteral("no temporary folder");
        return false;
    }
    // The canonical path resolves links in the temporary path; this string goes into every
    // configuration and address.
    m_raiz = QDir(m_dir.path()).canonicalPath();
    m_senha = senhaAleatoria();
    // security3.fdb is the one firebird.conf names, so it must exist before any server starts.
    if (!montarRaiz(erro) || !criarSeguranca(QStringLiteral("security3.fdb"), erro)) return false;
    // For base name x.fdb, both /root/x.fdb and /root/x.fdb.seguranca.fdb are given
    // x.fdb.seguranca.fdb as their security database.
    if (!m_segurancaPropria.isEmpty()) {
        QString conf;
        for (const QString& b : m_segurancaPropria) {
            const QString caminho = m_raiz + '/' + b, seguranca = caminho + QStringLiteral(".seguranca.fdb");
            conf +=
                QStringLiteral(
                    "%1 = %1\n{\n    SecurityDatabase = %2\n}\n%2 = %2\n{\n    SecurityDatabase = %2\n}\n")
                    .arg(caminho, seguranca);
        }
        if (!escrever(m_raiz + QStringLiteral("/databases.conf"), conf.toUtf8())) {
            erro = QStringLiteral("could not write databases.conf");
            return false;
        }
        // Created after databases.conf is written, so the engine reads that file while it fills
        // the new file.
        for (const QString& b : m_segurancaPropria)
            if (!criarSeguranca(b + QStringLiteral(".seguranca.fdb"), erro)) return false;
    }
    // An empty modelo copies nothing; aguardar then accepts the server's "no such file" answer.
    if (!modelo.isEmpty() && !QFile::copy(modelo, m_raiz + '/' + banco)) {
        erro = QStringLiteral("could not copy %1").arg(modelo);
        return false;
    }
    // A server that lost its port to another process keeps retrying the bind instead of exiting:
    // after a while it is given up for another port.
    for (int tentativa = 0; tentativa < 3; ++tentativa) {
        m_porta = portaLivre();
        // firebird.conf is rewritten with each new port before the server reads it.
        if (m_porta == 0 || !escreverConfiguracao()) {
            erro = QStringLiteral("no port");
            return false;
        }
        m_servidor.setProcessEnvironment(ambienteServidor());
        m_servidor.setWorkingDirectory(m_raiz);
        m_servidor.setProcessChannelMode(QProcess::MergedChannels);
        m_servidor.start(kServidor, {});
        if (!m_servidor.waitForStarted(30000)) {
            erro = m_servidor.errorString();
            return false;
        }
        if (aguardar(banco, erro)) return true;
        // The failed process is stopped before the next port is tried.
        parar();
    }
    // The server's log is added to the last error.
    erro = QStringLiteral("the server did not answer: %1\n%2").arg(erro, registro());
    return false;
}

bool ServidorFirebird::montarRaiz(QString& erro) {
    const QString sistema = raizDoSistema();
    // The lock folder is where FIREBIRD_LOCK points in ambienteServidor.
    if (!QDir(m_raiz).mkpath(QStringLiteral("lock")) || !QDir(m_raiz).mkpath(QStringLiteral("intl"))) {
        erro = QStringLiteral("no lock or intl folder");
        return false;
    }
    // A name missing from the system root is skipped, not reported.
    for (const char* nome : {"plugins", "firebird.msg", "UDF"})
        if (QFileInfo::exists(sistema + '/' + nome) &&
            !QFile::link(sistema + '/' + nome, m_raiz + '/' + QLatin1String(nome))) {
            erro = QStringLiteral("could not link %1").arg(QLatin1String(nome));
            return false;
        }
    // The character sets load only from a real copy under the root.
    for (const QFileInfo& f : QDir(sistema + QStringLiteral("/intl")).entryInfoList(QDir::Files))
        if (!QFile::copy(f.canonicalFilePath(), m_raiz + QStringLiteral("/intl/") + f.fileName())) {
            erro = QStringLiteral("could not copy %1").arg(f.fileName());
            return false;
        }
    // firebird.conf must exist before criarSeguranca runs the engine under this root; iniciar
    // writes it again once it has a port.
    return escreverConfiguracao();
}

bool ServidorFirebird::escreverConfiguracao() {
    // A Super server bound to loopback, with Srp authentication and database access limited to
    // files under the root.
    const QString conf = QStringLiteral("ServerMode = Super\n"
                                        "RemoteServicePort = %1\n"
                                        "RemoteBindAddress = 127.0.0.1\n"
                                        "SecurityDatabase = %2/security3.fdb\n"
                                        "AuthServer = Srp\n"
                                        "UserManager = Srp\n"
                                        "DatabaseAccess = Restrict %2\n")
                             .arg(m_porta)
                             .arg(m_raiz);
    return escrever(m_raiz + QStringLiteral("/firebird.conf"), conf.toUtf8());
}

// The embedded engine under the new root creates a security database and SYSDBA in it (the
// configuration names the file as its own security database).
bool ServidorFirebird::criarSeguranca(const QString& arquivo, QString& erro) {
    // The script holds the password, so it is removed after isql whether or not isql succeeded.
    const QString script = m_raiz + QStringLiteral("/seguranca.sql");
    if (!escrever(script, QStringLiteral("CREATE DATABASE '%1/%3';\n"
                                         "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                         "COMMIT;\n")
                              .arg(m_raiz, m_senha, arquivo)
                              .toUtf8())) {
        erro = QStringLiteral("could not write the security script");
        return false;
    }
    QProcess isql;
    isql.setProcessEnvironment(ambienteServidor());
    isql.setWorkingDirectory(m_raiz);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    // -b makes isql stop at the first error and exit with a nonzero code, which the check below
    // catches.
    isql.start(kIsql, {QStringLiteral("-b"), QStringLiteral("-q"), QStringLiteral("-user"),
                       QStringLiteral("SYSDBA"), QStringLiteral("-i"), script});
    // Allows up to two minutes; a timeout, a crash or a nonzero exit all count as failure.
    const bool ok =
        isql.waitForFinished(120000) && isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0;
    if (!ok)
        erro = QStringLiteral("isql: %1 %2").arg(isql.errorString(), QString::fromLocal8Bit(isql.readAll()));
    QFile::remove(script);
    return ok;
}

// The log is read from the root because FIREBIRD points the server there.
QString ServidorFirebird::registro() const {
    QFile log(m_raiz + QStringLiteral("/firebird.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll())
                                         : QStringLiteral("(no firebird.log)");
}

// Ready when our own database opens with our password (or, without one yet, when the server
// takes the password and finds no such file): that is this server and no other.
bool ServidorFirebird::aguardar(const QString& banco, QString& erro) {
    // Checked once before the loop, so a database the server creates meanwhile does not change
    // which answer counts as ready.
    const bool existe = QFileInfo::exists(m_raiz + '/' + banco);
    const QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired()) {
        if (m_servidor.state() != QProcess::Running) {
            erro = QStringLiteral("the server exited: ") + QString::fromLocal8Bit(m_servidor.readAll());
            return false;
        }
        // A TCP probe comes first, so a full connection is tried only once the port accepts.
        QTcpSocket sonda;
        sonda.connectToHost(QHostAddress::LocalHost, m_porta);
        if (sonda.waitForConnected(1000)) {
            sonda.abort();
            try {
                fb::Connection c;
                c.open(parametros(banco));
                return true;
            } catch (const fb::FirebirdError& e) {
                // Without a file, the error for the missing file still shows that the password was
                // accepted; any other error is kept and the loop retries until 30 s pass.
                if (!existe && e.hasCode(kArquivoInexistente)) return true;
                erro = QString::fromUtf8(e.what());
            }
        }
        QThread::msleep(200);
    }
    return false;
}

} // namespace testing_support
