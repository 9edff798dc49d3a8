#include "platform/firebird/Connection.h"
#include "platform/firebird/EmbeddedRoot.h"
#include "platform/firebird/Statement.h"
#include "support/TestDatabase.h"

#include <BuildInfo.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kServidor = QStringLiteral("/usr/sbin/firebird");
const QString kIsql = QStringLiteral("/usr/bin/isql-fb");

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
    QTcpServer s;
    return s.listen(QHostAddress::LocalHost, 0) ? s.serverPort() : 0;
}

QString senhaAleatoria() {
    static const char letras[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString s;
    for (int i = 0; i < 20; ++i)
        s += QChar::fromLatin1(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    return s;
}

bool escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size();
}

void parar(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (p.waitForFinished(30000)) return;
    p.kill();
    p.waitForFinished(30000);
}

// A Firebird server of the test's own on 127.0.0.1: its own root folder, security database,
// SYSDBA password and port, so it never meets the system's service nor another test.
class ServidorContadoresTest : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    QString raiz, banco, senha;
    quint16 porta = 0;
    QProcess servidor;

    void SetUp() override {
        const QString sistema = raizDoSistema();
        if (!QFileInfo(kServidor).isExecutable() || !QFileInfo(kIsql).isExecutable() || sistema.isEmpty())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        ASSERT_TRUE(pasta.isValid());
        raiz = QDir(pasta.path()).canonicalPath();
        ASSERT_NO_FATAL_FAILURE(montarRaiz(sistema));
        ASSERT_NO_FATAL_FAILURE(criarSeguranca());
        testing_support::TestDatabase modelo;
        banco = raiz + QStringLiteral("/contadores.fdb");
        ASSERT_TRUE(QFile::copy(modelo.path(), banco));
        ASSERT_NO_FATAL_FAILURE(iniciarServidor());
    }

    void TearDown() override { parar(servidor); }

    QString enderecoBanco() const { return QStringLiteral("127.0.0.1/%1:%2").arg(porta).arg(banco); }

    QProcessEnvironment ambienteServidor() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("FIREBIRD"), raiz);
        // Lock files of its own too: the shared /tmp/firebird belongs to the system and other tests.
        e.insert(QStringLiteral("FIREBIRD_LOCK"), raiz + QStringLiteral("/lock"));
        return e;
    }

    void montarRaiz(const QString& sistema) {
        ASSERT_TRUE(QDir(raiz).mkpath(QStringLiteral("lock")));
        ASSERT_TRUE(QDir(raiz).mkpath(QStringLiteral("intl")));
        for (const char* nome : {"plugins", "firebird.msg", "UDF"})
            if (QFileInfo::exists(sistema + '/' + nome)) {
                ASSERT_TRUE(QFile::link(sistema + '/' + nome, raiz + '/' + nome)) << nome;
            }
        // The character sets load only from a real copy under the root.
        for (const QFileInfo& f : QDir(sistema + QStringLiteral("/intl")).entryInfoList(QDir::Files))
            ASSERT_TRUE(QFile::copy(f.canonicalFilePath(), raiz + QStringLiteral("/intl/") + f.fileName()))
                << f.fileName().toStdString();
        ASSERT_NO_FATAL_FAILURE(escreverConfiguracao());
    }

    void escreverConfiguracao() {
        const QString conf = QStringLiteral("ServerMode = Super\n"
                                            "RemoteServicePort = %1\n"
                                            "RemoteBindAddress = 127.0.0.1\n"
                                            "SecurityDatabase = %2/security3.fdb\n"
                                            "AuthServer = Srp\n"
                                            "UserManager = Srp\n"
                                            "DatabaseAccess = Restrict %2\n")
                                 .arg(porta)
                                 .arg(raiz);
        ASSERT_TRUE(escrever(raiz + QStringLiteral("/firebird.conf"), conf.toUtf8()));
    }

    // The embedded engine under the new root creates the security database and SYSDBA in it.
    void criarSeguranca() {
        senha = senhaAleatoria();
        const QString script = raiz + QStringLiteral("/seguranca.sql");
        ASSERT_TRUE(escrever(script, QStringLiteral("CREATE DATABASE '%1/security3.fdb';\n"
                                                    "CREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\n"
                                                    "COMMIT;\n")
                                         .arg(raiz, senha)
                                         .toUtf8()));
        QProcess isql;
        isql.setProcessEnvironment(ambienteServidor());
        isql.setWorkingDirectory(raiz);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(kIsql, {QStringLiteral("-b"), QStringLiteral("-q"), QStringLiteral("-user"),
                           QStringLiteral("SYSDBA"), QStringLiteral("-i"), script});
        ASSERT_TRUE(isql.waitForFinished(120000)) << isql.errorString().toStdString();
        ASSERT_EQ(isql.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
        QFile::remove(script);
    }

    std::string registroServidor() const {
        QFile log(raiz + QStringLiteral("/firebird.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string("(no firebird.log)");
    }

    // A server that lost its port to another process keeps retrying the bind instead of exiting:
    // after a while it is given up for another port.
    void iniciarServidor() {
        std::string erro;
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            porta = portaLivre();
            ASSERT_NE(porta, 0);
            ASSERT_NO_FATAL_FAILURE(escreverConfiguracao());
            servidor.setProcessEnvironment(ambienteServidor());
            servidor.setWorkingDirectory(raiz);
            servidor.setProcessChannelMode(QProcess::MergedChannels);
            servidor.start(kServidor, {});
            ASSERT_TRUE(servidor.waitForStarted(30000)) << servidor.errorString().toStdString();
            if (aguardarServidor(erro)) return;
            parar(servidor);
        }
        FAIL() << "the server did not answer: " << erro << "\n" << registroServidor();
    }

    // Ready when our own database opens with our password: that is this server and no other.
    bool aguardarServidor(std::string& erro) {
        const QDeadlineTimer prazo(30000);
        while (!prazo.hasExpired()) {
            if (servidor.state() != QProcess::Running) {
                erro = "the server exited: " + servidor.readAll().toStdString();
                return false;
            }
            QTcpSocket sonda;
            sonda.connectToHost(QHostAddress::LocalHost, porta);
            if (sonda.waitForConnected(1000)) {
                sonda.abort();
                try {
                    fb::Connection c;
                    c.open(parametros());
                    return true;
                } catch (const std::exception& e) {
                    erro = e.what();
                }
            }
            QThread::msleep(200);
        }
        return false;
    }

    fb::ConnectionParams parametros() const {
        fb::ConnectionParams p;
        p.database = enderecoBanco();
        p.user = QStringLiteral("SYSDBA");
        p.password = senha;
        return p;
    }
};

struct Sorteio {
    std::vector<int> ids;
    QStringList numeros;
};

// Four workstations drawing from one counter and one series through a server never get the same
// value, and none is skipped.
TEST_F(ServidorContadoresTest, FourProcessesNeverDrawTheSameIdOrNumber) {
    constexpr int kProcessos = 4, kPorProcesso = 500, kTotal = kProcessos * kPorProcesso;
    // The workstations take the test's own client root, not the user's cache.
    const QString raizCliente = fb::prepareEmbeddedRoot();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    if (!raizCliente.isEmpty()) ambiente.insert(QStringLiteral("FIREBIRD"), raizCliente);

    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int i = 0; i < kProcessos; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(ambiente);
        p->start(QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdcontador"),
                 {enderecoBanco(), QStringLiteral("SYSDBA"), senha, QString::number(kPorProcesso)});
        estacoes.push_back(std::move(p));
    }
    std::vector<Sorteio> sorteios(kProcessos);
    for (int i = 0; i < kProcessos; ++i) {
        QProcess& p = *estacoes[static_cast<size_t>(i)];
        ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
        ASSERT_TRUE(p.waitForFinished(240000)) << "workstation " << i << " did not finish";
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "workstation " << i;
        ASSERT_EQ(p.exitCode(), 0) << "workstation " << i << ": " << p.readAllStandardError().toStdString();
        Sorteio& s = sorteios[static_cast<size_t>(i)];
        for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
            if (linha.startsWith("C ")) {
                bool ok = false;
                s.ids.push_back(linha.mid(2).toInt(&ok));
                ASSERT_TRUE(ok) << linha.toStdString();
            } else if (linha.startsWith("N ")) {
                s.numeros << QString::fromLatin1(linha.mid(2));
            } else {
                ASSERT_TRUE(linha.isEmpty()) << linha.toStdString();
            }
        }
        ASSERT_EQ(s.ids.size(), size_t(kPorProcesso)) << "workstation " << i;
        ASSERT_EQ(s.numeros.size(), kPorProcesso) << "workstation " << i;
        // Each workstation sees its own draws only grow.
        EXPECT_TRUE(std::is_sorted(s.ids.begin(), s.ids.end())) << "workstation " << i;
        EXPECT_TRUE(std::is_sorted(s.numeros.begin(), s.numeros.end())) << "workstation " << i;
    }

    std::vector<int> ids;
    QStringList numeros;
    for (const Sorteio& s : sorteios) {
        ids.insert(ids.end(), s.ids.begin(), s.ids.end());
        numeros << s.numeros;
    }
    std::sort(ids.begin(), ids.end());
    std::sort(numeros.begin(), numeros.end());
    ASSERT_EQ(ids.size(), size_t(kTotal));
    ASSERT_EQ(numeros.size(), kTotal);
    for (int i = 0; i < kTotal; ++i) {
        // Sorted, any repeat or gap shows first as the value that is out of place.
        ASSERT_EQ(ids[size_t(i)], i + 1) << "ids repeated or skipped";
        ASSERT_EQ(numeros.at(i).toStdString(),
                  QStringLiteral("%1").arg(i + 1, 5, 10, QChar('0')).toStdString())
            << "numbers repeated or skipped";
    }

    // What the server keeps is the last value handed out.
    fb::Connection c;
    c.open(parametros());
    EXPECT_EQ(fb::selectValue(c, QStringLiteral("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = "
                                                "'CONCORRENTE'"))
                  .toInt(),
              kTotal);
    EXPECT_EQ(fb::selectValue(c, QStringLiteral("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = "
                                                "'SERIE_CONCORRENTE'"))
                  .toString(),
              QStringLiteral("02000"));
}

} // namespace
