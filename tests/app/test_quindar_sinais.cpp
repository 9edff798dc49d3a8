#include "app/Program.h"
#include "app/ufrmQuindar.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"
#include "platform/os/IniFile.h"
#include "platform/os/SingleInstance.h"
#include "support/TestDatabase.h"

#include <BuildInfo.h>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const char* const kPasta = "QUINDAR_TESTE_SINAIS_PASTA";

// The program in a folder of its own (its sistema.ini lies beside it), started offscreen.
class SinaisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        programa = pasta.filePath(QStringLiteral("quindar"));
        const QByteArray origem = QFile::encodeName(QStringLiteral(QUINDAR_BINARY_DIR "/quindar"));
        if (::link(origem.constData(), QFile::encodeName(programa).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(origem), programa));
        }
        QFile ini(pasta.filePath(QStringLiteral("sistema.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Dados]\nDir=" + QFile::encodeName(pasta.filePath(QStringLiteral("nao-existe.fdb"))) +
                  "\n[Sistema]\nAjustarDataHora=0\n");
    }
    QTemporaryDir pasta;
    QString programa;
};

// A termination signal while the start-up's error box is open ends the program in order.
TEST_F(SinaisTest, ASignalWhileAStartUpBoxIsOpenEndsTheProgramInOrder) {
    for (const int sinal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sinal);
        const QString log = pasta.filePath("log/log_" + QDate::currentDate().toString("yyyyMMdd") + ".txt");
        QFile::remove(log);
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // A display of its own: no other copy of the program is found there.
        ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
        ambiente.insert(QStringLiteral("DISPLAY"),
                        QStringLiteral(":sinais-%1-%2").arg(QCoreApplication::applicationPid()).arg(sinal));
        p.setProcessEnvironment(ambiente);
        p.start(programa, {});
        ASSERT_TRUE(p.waitForStarted(30000));
        // The failure is logged just before its box opens.
        const QDeadlineTimer prazo(60000);
        while (!QFile::exists(log) && !prazo.hasExpired() && p.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_TRUE(QFile::exists(log)) << p.readAllStandardError().toStdString();
        QThread::msleep(700);
        ASSERT_EQ(p.state(), QProcess::Running) << "the box keeps the start waiting";
        ::kill(static_cast<pid_t>(p.processId()), sinal);
        ASSERT_TRUE(p.waitForFinished(30000)) << "the program did not end";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the signal, not by the program";
        EXPECT_EQ(p.exitCode(), 0);
    }
}

// The program as it runs, its folder given by QUINDAR_TESTE_SINAIS_PASTA, logged in as ADMIN with
// the products window open; it says "pronta" then.
TEST(SinaisAuxiliar, DISABLED_Programa) {
    const QString pasta = qEnvironmentVariable(kPasta);
    if (pasta.isEmpty()) GTEST_SKIP();
    TdtmSistemaOptions opcoes;
    opcoes.diretorioSistema = pasta;
    os::SingleInstance instancia(
        QStringLiteral("TfrmQuindarSinais%1").arg(QCoreApplication::applicationPid()));
    const int resultado = executarQuindar(opcoes, instancia, [](TfrmQuindar& principal) {
        principal.passoVerificarSistema = [](QWidget*) {};
        principal.passoLogin = [&principal](QWidget*) {
            dtmSistema->tblUsuarios.locate(QStringLiteral("TX_USUARIO"), QStringLiteral("ADMIN"));
            dtmSistema->DefinirUsuario();
            QTimer::singleShot(0, &principal,
                               [&principal] { principal.acao(QStringLiteral("mnuCadProdutos"))->trigger(); });
            // Said from inside the window's own loop.
            QTimer::singleShot(500, [] {
                std::printf("sinais: pronta\n");
                std::fflush(stdout);
            });
            return true;
        };
    });
    std::printf("sinais: fim %d\n", resultado);
    std::fflush(stdout);
}

// A termination signal after login, with a window open, ends the program in order and soon, also
// while another workstation uses the same database.
TEST(SinaisAposLoginTest, ASignalEndsTheProgramInOrderWithinFiveSeconds) {
    struct Caso {
        int sinal;
        bool outraEstacao;
    };
    for (const Caso caso :
         {Caso{SIGTERM, false}, Caso{SIGINT, false}, Caso{SIGHUP, false}, Caso{SIGTERM, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "sinal " << caso.sinal << (caso.outraEstacao ? ", outra estação" : ""));
        testing_support::TestDatabase db;
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        {
            os::IniFile ini(pasta.filePath(QStringLiteral("sistema.ini")));
            ini.writeString(QStringLiteral("Dados"), QStringLiteral("Dir"), db.path());
            ini.writeString(QStringLiteral("Sistema"), QStringLiteral("AjustarDataHora"),
                            QStringLiteral("0"));
        }
        if (caso.outraEstacao) {
            // Another workstation's attachment, with a transaction under way.
            db.connection().transaction().start();
        }
        QProcess p;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QLatin1String(kPasta), pasta.path());
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(ambiente);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SinaisAuxiliar.DISABLED_Programa")});
        ASSERT_TRUE(p.waitForStarted(30000));
        QByteArray saida;
        const QDeadlineTimer prazo(120000);
        while (!saida.contains("sinais: pronta") && !prazo.hasExpired() && p.state() == QProcess::Running)
            if (p.waitForReadyRead(1000)) saida += p.readAllStandardOutput();
        ASSERT_TRUE(saida.contains("sinais: pronta")) << saida.toStdString();
        ::kill(static_cast<pid_t>(p.processId()), caso.sinal);
        const bool terminou = p.waitForFinished(5000);
        if (!terminou) {
            p.kill();
            p.waitForFinished(10000);
        }
        saida += p.readAllStandardOutput();
        ASSERT_TRUE(terminou) << "still running 5 s after the signal";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the signal, not by the program";
        EXPECT_TRUE(saida.contains("sinais: fim 0")) << saida.toStdString();
        EXPECT_EQ(p.exitCode(), 0);
        // What the program wrote at its start is durable, and the other workstation works on.
        fb::Connection& conexao = db.connection();
        conexao.transaction().commit();
        EXPECT_EQ(fb::selectValue(
                      conexao, QStringLiteral("SELECT COUNT(*) FROM SIS_USUARIOS WHERE TX_USUARIO = 'ADMIN'"))
                      .toInt(),
                  1);
    }
}

} // namespace
