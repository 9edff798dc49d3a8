#include <BuildInfo.h>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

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

} // namespace
