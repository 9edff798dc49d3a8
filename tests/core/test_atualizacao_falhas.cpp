#include "core/VerificarSistema.h"
#include "core/test_atualizacao_apoio.h"

#include <QKeyEvent>

using teste_atualizacao::AtualizacaoTest;
using teste_atualizacao::JanelasModais;
using teste_remoto::RespostaHttp;

namespace {

// Start-up must go on whatever the endpoint does: the step ends, the day's log says why.
class FalhasTest : public AtualizacaoTest {
protected:
    void SetUp() override {
        AtualizacaoTest::SetUp();
        sistema->GravarOcultarNotas(true); // only the update window in these tests
        gravarMigracoes({1});
    }
};

TEST_F(FalhasTest, AFailedRequestEndsTheStepAndStartUpGoesOn) {
    const struct {
        const char* nome;
        QString caminho;
        RespostaHttp resposta;
        const char* noLog;
        QStringList pedidos;
        QList<int> gravadas;
    } casos[] = {
        {"release data 500",
         caminhoVersao,
         RespostaHttp{500, "erro", {}, false},
         "respondeu 500",
         {caminhoVersao},
         {1}},
        {"release data garbage",
         caminhoVersao,
         RespostaHttp{200, "<html>", {}, false},
         "não é um objeto JSON",
         {caminhoVersao},
         {1}},
        {"release data without data",
         caminhoVersao,
         teste_remoto::json({{"versao", "2.81"}}),
         "não traz \"data\"",
         {caminhoVersao},
         {1}},
        {"release data silent",
         caminhoVersao,
         RespostaHttp{200, {}, {}, true},
         "Tempo esgotado",
         {caminhoVersao},
         {1}},
        {"migration 500",
         caminhoMigracao(2),
         RespostaHttp{500, "erro", {}, false},
         "respondeu 500",
         {caminhoVersao, caminhoMigracao(2)},
         {1}},
        {"migration 3 garbage",
         caminhoMigracao(3),
         RespostaHttp{200, "{\"id\": 3,", {}, false},
         "não é um objeto JSON",
         {caminhoVersao, caminhoMigracao(2), caminhoMigracao(3)},
         {1, 2}},
        {"configuration garbage",
         caminhoConfiguracao,
         RespostaHttp{200, "ok", {}, false},
         "não é um objeto JSON",
         {caminhoVersao, caminhoMigracao(2), caminhoMigracao(3), caminhoConfiguracao},
         {1, 2, 3}},
    };
    configurar("Remoto", "TempoLimite", "1");
    for (const auto& c : casos) {
        QFile::remove(sistema->ArquivoLog(QDate::currentDate()));
        sistema->tblMigracoes.close();
        sql("DELETE FROM SIS_MIGRACOES WHERE ID_MIGRACAO > 1");
        servidor.pedidos.clear();
        versao(3);
        migracao(2, "Segunda", "");
        migracao(3, "Terceira", "");
        servidor.responderJson(caminhoConfiguracao, QJsonObject{{"count", 0}});
        servidor.responder(c.caminho, c.resposta);

        EXPECT_NO_THROW(VerificarSistema()) << c.nome;
        EXPECT_EQ(servidor.caminhos(), c.pedidos) << c.nome;
        EXPECT_TRUE(logDeHoje().contains(QString::fromUtf8(c.noLog))) << c.nome << "\n"
                                                                      << logDeHoje().toStdString();
        EXPECT_TRUE(mensagens.boxes.empty()) << c.nome;
        EXPECT_FALSE(mensagens.halted) << c.nome;
        // The migrations before the failure stay applied; none after it runs.
        EXPECT_EQ(migracoesGravadas(), c.gravadas) << c.nome;
    }
}

TEST_F(FalhasTest, APlainHttpAddressOfAnotherMachineIsRefusedWithoutARequest) {
    const QString ip = TdtmRemoto::EnderecoIP();
    teste_remoto::ServidorHttp todos{QHostAddress(QHostAddress::Any)};
    versao(1);
    todos.responderJson(caminhoVersao, QJsonObject{{"data", QJsonObject{{"migration", 1}}}});
    const QString endereco = ip.isEmpty() ? QStringLiteral("http://servidor.exemplo.com.br")
                                          : QStringLiteral("http://%1:%2").arg(ip).arg(todos.porta());
    configurar("Remoto", "Api", endereco);
    EXPECT_NO_THROW(VerificarSistema());
    EXPECT_TRUE(todos.pedidos.isEmpty());
    EXPECT_TRUE(servidor.pedidos.isEmpty());
    EXPECT_TRUE(logDeHoje().contains("endereço do servidor recusado")) << logDeHoje().toStdString();
    EXPECT_TRUE(logDeHoje().contains("Endereço recusado: " + endereco));
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(FalhasTest, ARedirectToAnotherHostIsNotFollowed) {
    teste_remoto::ServidorHttp outro{QHostAddress(QHostAddress::Any)};
    outro.responderJson(caminhoVersao, QJsonObject{{"data", QJsonObject{{"migration", 2}}}});
    outro.responderJson(caminhoMigracao(2), QJsonObject{{"id", 2}, {"descricao", "Alheia"}, {"script", ""}});
    servidor.responder(caminhoVersao,
                       teste_remoto::redirecionar(
                           QStringLiteral("http://localhost:%1%2").arg(outro.porta()).arg(caminhoVersao)));
    EXPECT_NO_THROW(VerificarSistema());
    EXPECT_TRUE(outro.pedidos.isEmpty()) << outro.caminhos().join(' ').toStdString();
    EXPECT_EQ(migracoesGravadas(), QList<int>{1});
    EXPECT_TRUE(logDeHoje().contains("a consulta ao servidor falhou")) << logDeHoje().toStdString();
}

TEST_F(FalhasTest, WithoutAnAddressTheStepIsSkipped) {
    configurar("Remoto", "Api", "");
    versao(5);
    JanelasModais janelas([](QWidget* w) { w->close(); });
    EXPECT_NO_THROW(VerificarSistema());
    EXPECT_TRUE(janelas.vistas.isEmpty());
    EXPECT_TRUE(servidor.pedidos.isEmpty());
    EXPECT_TRUE(logDeHoje().isEmpty());
}

TEST_F(FalhasTest, ClosingTheWindowWhileItWaitsEndsTheStepAtOnce) {
    servidor.responder(caminhoVersao, RespostaHttp{200, {}, {}, true});
    JanelasModais janelas([this](QWidget* w) {
        // Once the request is on its way, Esc.
        QTimer* vigia = new QTimer(w);
        QObject::connect(vigia, &QTimer::timeout, w, [this, w, vigia] {
            if (servidor.pedidos.isEmpty()) return;
            vigia->stop();
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(w, &esc);
        });
        vigia->start(5);
    });
    EXPECT_NO_THROW(VerificarModulo());
    EXPECT_EQ(janelas.vistas, QStringList{"frmAtualizacao"});
    EXPECT_EQ(servidor.caminhos(), QStringList{caminhoVersao});
    // Interrupted by the user: not a fault, and not a time-out either.
    EXPECT_FALSE(logDeHoje().contains("Tempo esgotado"));
    EXPECT_TRUE(logDeHoje().isEmpty()) << logDeHoje().toStdString();
}

} // namespace
