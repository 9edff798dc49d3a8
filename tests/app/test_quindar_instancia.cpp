// One copy per user: a second start finds the first, asks, and either brings the first to the front
// and ends, or runs beside it. Each start is a process of its own: this test program run again
// with the start below selected.

#include "app/Program.h"
#include "platform/os/SingleInstance.h"
#include "support/ScriptedMessages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char* const kNome = "QUINDAR_TESTE_INSTANCIA";
const char* const kResposta = "QUINDAR_TESTE_RESPOSTA";

void dizer(const QString& linha) {
    std::printf("instancia: %s\n", qPrintable(linha));
    std::fflush(stdout);
}

// A start of the program as far as the single-instance step goes; it answers the question from
// QUINDAR_TESTE_RESPOSTA and, when it is the copy others find, waits to be asked to show itself.
TEST(InstanciaAuxiliar, DISABLED_Inicio) {
    const QString nome = qEnvironmentVariable(kNome);
    if (nome.isEmpty()) GTEST_SKIP();
    testing_support::ScriptedMessages mensagens;
    mensagens.answer(qEnvironmentVariable(kResposta) == QLatin1String("sim") ? os::MessageButton::Yes
                                                                             : os::MessageButton::No);
    os::SingleInstance instancia(nome);
    const bool segue = VerificarInstanciaUnica(instancia);
    for (const auto& caixa : mensagens.boxes)
        dizer(QStringLiteral("pergunta: ") + caixa.text);
    dizer(segue ? QStringLiteral("segue") : QStringLiteral("encerra"));
    if (!segue || !instancia.listening()) return;
    dizer(QStringLiteral("escutando"));
    QEventLoop espera;
    QObject::connect(&instancia, &os::SingleInstance::showRequested, &espera, [&] {
        dizer(QStringLiteral("mostrar"));
        espera.quit();
    });
    // Never left behind by a test that failed.
    QTimer::singleShot(120000, &espera, &QEventLoop::quit);
    espera.exec();
}

class SegundaInstanciaTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (QProcess* p : processos) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
            delete p;
        }
    }

    QProcess* iniciar(const QString& resposta, const QString& tela = {}) {
        auto* p = new QProcess;
        processos.push_back(p);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        if (!tela.isEmpty()) {
            ambiente.remove(QStringLiteral("WAYLAND_DISPLAY"));
            ambiente.insert(QStringLiteral("DISPLAY"), tela);
        }
        ambiente.insert(QLatin1String(kNome), nome);
        ambiente.insert(QLatin1String(kResposta), resposta);
        ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(ambiente);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=InstanciaAuxiliar.DISABLED_Inicio")});
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }
    // The lines the start said, up to the one awaited (or all of them, when it ends).
    QStringList ler(QProcess* p, const QString& ate = {}) {
        QStringList linhas;
        for (;;) {
            while (p->canReadLine()) {
                const QString linha = QString::fromUtf8(p->readLine()).trimmed();
                if (!linha.startsWith(QLatin1String("instancia: "))) continue;
                linhas << linha.mid(11);
                if (!ate.isEmpty() && linhas.back() == ate) return linhas;
            }
            if (p->state() == QProcess::NotRunning) {
                if (!p->canReadLine()) break;
                continue;
            }
            if (!p->waitForReadyRead(60000) && p->state() != QProcess::NotRunning) {
                ADD_FAILURE() << "sem resposta do processo";
                break;
            }
        }
        return linhas;
    }
    bool terminou(QProcess* p) { return p->waitForFinished(60000) && p->exitCode() == 0; }

    const QString pergunta = QStringLiteral("pergunta: O QUINDAR já está aberto, deseja abrir novamente?");
    const QString nome = QStringLiteral("TfrmQuindarTeste%1").arg(QCoreApplication::applicationPid());
    std::vector<QProcess*> processos;
};

TEST_F(SegundaInstanciaTest, NoBringsTheFirstToTheFrontAndEnds) {
    QProcess* primeira = iniciar(QStringLiteral("nao"));
    EXPECT_EQ(ler(primeira, QStringLiteral("escutando")), (QStringList{"segue", "escutando"}))
        << "the first start asks nothing";

    QProcess* segunda = iniciar(QStringLiteral("nao"));
    ASSERT_TRUE(terminou(segunda));
    EXPECT_EQ(ler(segunda), (QStringList{pergunta, "encerra"}));
    EXPECT_EQ(ler(primeira, QStringLiteral("mostrar")), QStringList{"mostrar"});
    EXPECT_TRUE(terminou(primeira));
}

TEST_F(SegundaInstanciaTest, YesRunsASecondIndependentCopy) {
    QProcess* primeira = iniciar(QStringLiteral("nao"));
    ASSERT_EQ(ler(primeira, QStringLiteral("escutando")).size(), 2);

    QProcess* segunda = iniciar(QStringLiteral("sim"));
    ASSERT_TRUE(terminou(segunda));
    EXPECT_EQ(ler(segunda), (QStringList{pergunta, "segue"})) << "it runs, and the first keeps answering";

    QProcess* terceira = iniciar(QStringLiteral("nao"));
    ASSERT_TRUE(terminou(terceira));
    EXPECT_EQ(ler(terceira), (QStringList{pergunta, "encerra"}));
    EXPECT_EQ(ler(primeira, QStringLiteral("mostrar")), QStringList{"mostrar"})
        << "the first is the one shown";
}

// The same user on another display (another graphical session) has a copy of its own.
TEST_F(SegundaInstanciaTest, AnotherDisplayIsAnotherSession) {
    QProcess* primeira = iniciar(QStringLiteral("nao"), QStringLiteral(":71"));
    ASSERT_EQ(ler(primeira, QStringLiteral("escutando")).size(), 2);

    QProcess* outraTela = iniciar(QStringLiteral("nao"), QStringLiteral(":72"));
    EXPECT_EQ(ler(outraTela, QStringLiteral("escutando")), (QStringList{"segue", "escutando"}))
        << "nothing is open on this display";

    QProcess* mesmaTela = iniciar(QStringLiteral("nao"), QStringLiteral(":71"));
    ASSERT_TRUE(terminou(mesmaTela));
    EXPECT_EQ(ler(mesmaTela), (QStringList{pergunta, "encerra"}));
    EXPECT_EQ(ler(primeira, QStringLiteral("mostrar")), QStringList{"mostrar"});
}

TEST_F(SegundaInstanciaTest, ACopyThatCrashedDoesNotBlockTheNextStart) {
    QProcess* primeira = iniciar(QStringLiteral("nao"));
    ASSERT_EQ(ler(primeira, QStringLiteral("escutando")).size(), 2);
    primeira->kill();
    primeira->waitForFinished(10000);

    QProcess* segunda = iniciar(QStringLiteral("nao"));
    EXPECT_EQ(ler(segunda, QStringLiteral("escutando")), (QStringList{"segue", "escutando"}));
}

} // namespace
