/*
 * Tests how the data layer behaves when the network to a Firebird server is cut, both during a
 * save and during the login at start. The fixture starts a server inside an isolated network and
 * writes its address, password file and response wait into sistema.ini before building the system
 * through SistemaTest. Each test cuts the server port with RedeIsolada and answers the reconnect
 * question through scripted message boxes, timing each question. It restores the network before
 * checking the data on the server. TearDown restores the network before the base teardown, then
 * drops the server before the network it lives in.
 */
#include "platform/firebird/Statement.h"
#include "platform/os/IniFile.h"
#include "support/RedeIsolada.h"
#include "support/ServidorFirebird.h"
#include "support/SistemaTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <gtest/gtest.h>

using testing_support::HaltException;
using testing_support::RedeIsolada;
using testing_support::ScriptedMessages;
using testing_support::SistemaTest;

namespace {

// Each message box text is compared with this exact string; in the save test only boxes with this
// text are answered, and every box shown there must be this one.
const QString kPergunta = QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?");

// The cuts of a real network: a server whose port drops every packet (a cable pulled, a switch
// gone) or answers with a reset, on a loopback of the test's own.
class ConexaoRedeTest : public SistemaTest {
protected:
    std::unique_ptr<RedeIsolada> rede;
    std::unique_ptr<testing_support::ServidorFirebird> servidor;
    const QString banco = QStringLiteral("rede.fdb");

    // Both skips come before any server is started, so a machine without the server or without the
    // isolated network neither fails nor leaves a server behind.
    void SetUp() override {
        if (!testing_support::ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        rede = std::make_unique<RedeIsolada>();
        if (!rede->disponivel()) GTEST_SKIP() << rede->motivo().toStdString();
        servidor = std::make_unique<testing_support::ServidorFirebird>();
        QString erro;
        ASSERT_TRUE(servidor->iniciar(banco, db.path(), erro)) << erro.toStdString();
        // The ini is written before esperar, which runs SistemaTest::SetUp, so the system built
        // there already reads the server address and password file.
        os::IniFile ini(programDir.filePath("sistema.ini"));
        ini.writeString("Dados", "Dir", servidor->endereco(banco));
        ini.writeString("Dados", "ArquivoSenha", servidor->arquivoSenha(programDir.path()));
        // Three seconds is the wait of any test that does not set its own; the start test measures
        // its limit against this value.
        esperar(3);
    }
    void TearDown() override {
        if (rede) rede->religar();
        SistemaTest::TearDown();
        servidor.reset();
        rede.reset(); // after the server that lives in it
    }
    // A new wait only takes effect for the system built inside this call, because it rewrites
    // EsperaResposta and then rebuilds through the base SetUp; the save test calls it once per
    // case.
    void esperar(int segundos) {
        os::IniFile(programDir.filePath("sistema.ini")).writeInteger("Dados", "EsperaResposta", segundos);
        SistemaTest::SetUp();
    }
    // Opens a connection of its own, so the value read is what the server committed and not what
    // the system's datasets hold.
    QVariant noServidor(const QString& sql) {
        fb::Connection c;
        c.open(servidor->parametros(banco));
        return fb::selectValue(c, sql);
    }
};

// One cut scenario; nome is used both as the trace label and inside the text typed into the
// record.
struct Corte {
    const char* nome;
    RedeIsolada::Corte tipo;
    int segundos; // how long the network stays cut
    int espera;   // [Dados] EsperaResposta
};

// A save met by a cut: the question comes within the set wait and five seconds, and again as
// often while the network stays cut; once it is back, Yes goes on and the typed record is saved.
TEST_F(ConexaoRedeTest, ACutIsAskedAboutWithinTheSetWaitAndTheTypedRecordIsSavedAfter) {
    std::vector<Corte> cortes{
        {"pacotes descartados por 10 s, espera 3 s", RedeIsolada::Corte::Descartar, 10, 3},
        {"conexões recusadas por 10 s, espera 3 s", RedeIsolada::Corte::Recusar, 10, 3},
    };
    // Long cuts take minutes: measured by hand, outside the CI run.
    if (qEnvironmentVariableIsSet("QUINDAR_CORTES_LONGOS"))
        cortes.insert(cortes.end(),
                      {
                          {"descartados por 40 s, espera 3 s", RedeIsolada::Corte::Descartar, 40, 3},
                          {"descartados por 5 min, espera 3 s", RedeIsolada::Corte::Descartar, 300, 3},
                          {"descartados por 10 s, espera 30 s", RedeIsolada::Corte::Descartar, 10, 30},
                          {"descartados por 40 s, espera 30 s", RedeIsolada::Corte::Descartar, 40, 30},
                          {"descartados por 5 min, espera 30 s", RedeIsolada::Corte::Descartar, 300, 30},
                      });
    for (const Corte& corte : cortes) {
        SCOPED_TRACE(corte.nome);
        esperar(corte.espera);
        mensagens.clear();
        // Each case types a different text, so the final server check cannot be satisfied by a
        // value left by an earlier case.
        const QString texto = QStringLiteral("DIGITADO: %1").arg(QString::fromUtf8(corte.nome)).left(60);
        sistema->tblEmpresa.open();
        sistema->tblEmpresa.edit();
        sistema->tblEmpresa.fieldByName("TX_NOME").setAsString(texto);

        // relogio counts from the cut; desdeResposta counts from the cut or from the last answer,
        // so each entry in esperas is the gap before one question.
        QElapsedTimer relogio, desdeResposta;
        std::vector<qint64> esperas;
        bool religada = false;
        // Every question is answered Yes. While the cut lasts, Yes retries, meets the cut again
        // and brings another question. The network comes back at the first question after
        // corte.segundos, so the Yes given there is the one that reconnects. For example, if
        // questions come every 3 s during a 10 s cut, the one near 12 s restores the network.
        mensagens.onShow = [&](const ScriptedMessages::Box& box) {
            if (box.text != kPergunta) return;
            esperas.push_back(desdeResposta.elapsed());
            if (!religada && relogio.elapsed() >= corte.segundos * 1000) {
                ASSERT_TRUE(rede->religar()) << rede->motivo().toStdString();
                religada = true;
            }
            mensagens.answer(os::MessageButton::Yes);
            desdeResposta.restart();
        };
        ASSERT_TRUE(rede->cortar(servidor->porta(), corte.tipo)) << rede->motivo().toStdString();
        relogio.start();
        desdeResposta.start();
        // The interrupted post ends in AbortException even when the reconnect succeeds; the record
        // is then posted again below.
        EXPECT_THROW(sistema->tblEmpresa.post(), ds::AbortException);
        mensagens.onShow = nullptr;
        ASSERT_TRUE(religada) << "the last Yes reconnected before the network was back";
        std::printf("[ measured ] %s: questions after", corte.nome);
        for (const qint64 e : esperas)
            std::printf(" %.1f", double(e) / 1000);
        std::printf(" s, reconnected at %.1f s\n", double(relogio.elapsed()) / 1000);
        for (const qint64 e : esperas)
            EXPECT_LE(e, (corte.espera + 5) * 1000) << "a question came later than the set wait";
        for (const auto& box : mensagens.boxes)
            EXPECT_EQ(box.text, kPergunta);

        // The abort must leave the dataset in Edit with the typed text intact, so a plain post
        // over the restored connection saves it.
        ASSERT_EQ(sistema->tblEmpresa.state(), ds::DataSetState::Edit);
        EXPECT_EQ(sistema->tblEmpresa.fieldByName("TX_NOME").asString(), texto);
        sistema->tblEmpresa.post();
        EXPECT_EQ(noServidor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), texto);
    }
}

// A start (the login's connection) through a cut network ends within the set wait, said.
TEST_F(ConexaoRedeTest, AStartThroughACutNetworkEndsWithinTheSetWait) {
    // The system is dropped first, so criarSistema makes a fresh login connection through the cut.
    for (const auto tipo : {RedeIsolada::Corte::Descartar, RedeIsolada::Corte::Recusar}) {
        SCOPED_TRACE(tipo == RedeIsolada::Corte::Descartar ? "descartados" : "recusados");
        sistema.reset();
        mensagens.clear();
        ASSERT_TRUE(rede->cortar(servidor->porta(), tipo)) << rede->motivo().toStdString();
        QElapsedTimer relogio;
        relogio.start();
        EXPECT_THROW(criarSistema(), HaltException);
        const qint64 espera = relogio.elapsed();
        std::printf("[ measured ] start through a cut network: %lld ms (limit 3 s)\n",
                    static_cast<long long>(espera));
        // 3 is the wait written by SetUp, so the limit is 8000 ms.
        EXPECT_LE(espera, (3 + 5) * 1000);
        ASSERT_EQ(mensagens.boxes.size(), 1u) << mensagens.texts().join(" | ").toStdString();
        EXPECT_TRUE(mensagens.boxes[0].text.startsWith("Não foi possível conectar ao banco:"))
            << mensagens.boxes[0].text.toStdString();
        // The network is restored each round, so the next cut type starts from a working network.
        ASSERT_TRUE(rede->religar());
    }
    mensagens.clear();
    // After both failures, a start on the restored network must connect, so the failed logins
    // leave nothing that blocks a new one.
    criarSistema();
    EXPECT_TRUE(sistema->IBODatabase.connected());
}

} // namespace
