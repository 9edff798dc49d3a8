// The postal-code lookup of the supplier window, against a stand-in for the public lookup on
// 127.0.0.1.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"

#include <QGroupBox>
#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace fornecedores_teste;

namespace {

// Answers each request by its path and keeps the paths asked for.
class ServidorCep : public QObject {
public:
    // Resposta is the status and body sent back for one path; a reply registered without a status
    // keeps 200.
    struct Resposta {
        int status = 200;
        QByteArray corpo;
    };
    // Port 0 lets the system pick any free loopback port, and base() reads that port back. The
    // connection is made once, so every later client goes through aceitar.
    ServidorCep() {
        m_servidor.listen(QHostAddress::LocalHost, 0);
        connect(&m_servidor, &QTcpServer::newConnection, this, &ServidorCep::aceitar);
    }
    // The prefix ends in "/ws/", so the window's lookup of 01001000 arrives here as the path
    // "/ws/01001000/json/", which is the key given to responder.
    QString base() const { return QStringLiteral("http://127.0.0.1:%1/ws/").arg(m_servidor.serverPort()); }
    // QHash::insert replaces any earlier answer for the same path, so a test can override one of
    // SetUp's answers.
    void responder(const QString& caminho, Resposta r) { m_respostas.insert(caminho, std::move(r)); }
    // Every path asked for, in arrival order. Tests compare it whole to prove that a lookup went
    // out once with the right path, or that none went out.
    QStringList caminhos;

private:
    // One newConnection signal may stand for several queued clients, so the loop drains them all.
    // Each socket is deleted once it disconnects.
    void aceitar() {
        while (QTcpSocket* s = m_servidor.nextPendingConnection()) {
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QTcpSocket::readyRead, this, [this, s] { ler(s); });
        }
    }
    // A request can arrive over several readyRead calls, so its bytes are stored per socket until
    // the blank line that ends the headers appears. Then the second space-separated token of the
    // request line is the path; for example, "GET /ws/01001000/json/ HTTP/1.1" gives
    // "/ws/01001000/json/".
    void ler(QTcpSocket* s) {
        QByteArray& pedido = m_pendentes[s];
        pedido += s->readAll();
        if (!pedido.contains("\r\n\r\n")) return;
        const QString caminho = QString::fromLatin1(pedido.split(' ').value(1));
        // The entry is dropped before answering, so the map holds no key for a socket that will
        // delete itself after the disconnect below.
        m_pendentes.remove(s);
        caminhos << caminho;
        // Any path not registered gets a 404 with the body "{}".
        const Resposta r = m_respostas.value(caminho, Resposta{404, "{}"});
        // Content-Length is the body's byte count, and "Connection: close" with the disconnect
        // that follows marks where the reply ends for the client.
        s->write("HTTP/1.1 " + QByteArray::number(r.status) +
                 " X\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                 QByteArray::number(r.corpo.size()) + "\r\nConnection: close\r\n\r\n" + r.corpo);
        s->disconnectFromHost();
    }
    QTcpServer m_servidor;
    QHash<QString, Resposta> m_respostas;
    QHash<QTcpSocket*, QByteArray> m_pendentes;
};

// Reply body for 01001000, declared utf-8 in the reply header. Only some fields reach the
// supplier, as endereco() checks; "complemento" and "ibge" are never compared.
const QByteArray kPracaDaSe =
    R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar",
  "bairro": "Sé", "localidade": "São Paulo", "uf": "SP", "ibge": "3550308"})";

class FornecedoresCepTest : public FornecedoresTest {
protected:
    // Three registered outcomes: a found address, a 200 reply whose body carries "erro", and a 500
    // failure. Supplier 1 starts with an old street and supplier 2 with none. The base URL is set
    // after abrir(), once janela exists.
    void SetUp() override {
        FornecedoresTest::SetUp();
        servidor.responder(QStringLiteral("/ws/01001000/json/"), {200, kPracaDaSe});
        servidor.responder(QStringLiteral("/ws/99999999/json/"), {200, R"({"erro": "true"})"});
        servidor.responder(QStringLiteral("/ws/88888888/json/"), {500, "falhou"});
        fornecedor(1, QStringLiteral("ACME TOOLS"), {{"TX_ENDERECO", "RUA VELHA, 1"}});
        fornecedor(2, QStringLiteral("BETA"));
        abrir();
        janela->ACBrCEP->setBaseUrl(servidor.base());
    }
    // F2, the answer typed in the box, and the lookup's reply when one was asked for.
    void buscar(const std::optional<QString>& resposta) {
        // The box's answer is set before F2 is pressed, so it is ready when the key press brings
        // the box up. An empty optional stands for pressing Cancel.
        if (resposta)
            caixas.responder(*resposta);
        else
            caixas.cancelar();
        // The spy is created before the key press, so a searchFinished emitted during the press is
        // still counted.
        QSignalSpy fim(janela->ACBrCEP, &fiscal::PostalCodeLookup::searchFinished);
        // The window is made active so that a window-level shortcut such as F2 is delivered to it.
        QApplication::setActiveWindow(janela);
        QTest::keyClick(janela, Qt::Key_F2);
        // The test waits only when a request is in flight, for up to 20 seconds. Refused codes and
        // cancels never start one, and waiting on them would only time out.
        if (janela->ACBrCEP->isRunning()) {
            ASSERT_TRUE(fim.wait(20000));
        }
    }
    // Joins the five address fields of the current record with '|', so one comparison checks them
    // all, for example "01001-000|Praça da Sé|Sé|São Paulo|SP".
    QString endereco() {
        return QStringList{atual("TX_CEP"), atual("TX_ENDERECO"), atual("TX_BAIRRO"), atual("TX_CIDADE"),
                           atual("TX_ESTADO")}
            .join('|');
    }

    ServidorCep servidor;
    Caixas caixas;
};

// The answer keeps its digits only: a code with its punctuation is searched as eight digits.
TEST_F(FornecedoresCepTest, AnAddressFoundFillsTheSupplierAndOpensItForEditing) {
    buscar(QStringLiteral("01.001-000"));
    ASSERT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_EQ(caixas.perguntas[0].titulo, "Busca de CEP");
    EXPECT_EQ(caixas.perguntas[0].texto, "Informe o CEP (somente números)");
    // The box opens empty rather than on the supplier's current code.
    EXPECT_EQ(caixas.perguntas[0].padrao, "");
    EXPECT_EQ(servidor.caminhos, QStringList{"/ws/01001000/json/"});
    EXPECT_TRUE(mensagens.texts().isEmpty());
    // The found address leaves the record in Edit with its header panel enabled. Nothing is posted
    // yet.
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Edit);
    EXPECT_TRUE(janela->pnlCabecalho->isEnabled());
    EXPECT_EQ(endereco(), "01001-000|Praça da Sé|Sé|São Paulo|SP");
    // The neighbourhood combo shows the new value too, not just the field.
    EXPECT_EQ(janela->cbxBairro->currentText(), "Sé");
    EXPECT_EQ(valor("SELECT TX_ENDERECO FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = 1").toString(),
              "RUA VELHA, 1")
        << "nothing is saved until Confirmar";
    fotografar(janela, QStringLiteral("cep"));
    // Only Post writes the looked-up address to the table.
    clicar(wdg::NavButton::Post);
    EXPECT_EQ(valor("SELECT TX_BAIRRO FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = 1").toString(), "Sé");
}

TEST_F(FornecedoresCepTest, ACodeThatIsNotEightDigitsIsRefusedWithoutAsking) {
    // Seven digits, nine digits, letters, and a cancel all give the same error and send no
    // request.
    for (const std::optional<QString>& resposta :
         {std::optional<QString>(QStringLiteral("0100100")),
          std::optional<QString>(QStringLiteral("010010001")), std::optional<QString>(QStringLiteral("abc")),
          std::optional<QString>()}) {
        // Messages are cleared on every pass, so each case is judged on its own box only.
        mensagens.clear();
        buscar(resposta);
        EXPECT_EQ(mensagens.texts(), QStringList{"CEP inválido"})
            << resposta.value_or("(cancelado)").toStdString();
        EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Error);
    }
    // Checked after the loop: none of the four inputs reached the server.
    EXPECT_TRUE(servidor.caminhos.isEmpty());
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
}

TEST_F(FornecedoresCepTest, AnUnknownCodeOrAFailedLookupChangesNothing) {
    struct Caso {
        const char* cep;
        const char* mensagem;
    };
    // One case answers 200 with "erro" in the body, the other fails with 500. startsWith allows
    // the failure text to carry more after its first sentence.
    for (const Caso c :
         {Caso{"99999999", "CEP não encontrado"}, Caso{"88888888", "Não foi possível buscar o CEP."}}) {
        mensagens.clear();
        buscar(QString::fromLatin1(c.cep));
        ASSERT_EQ(mensagens.texts().size(), 1) << c.cep;
        EXPECT_TRUE(mensagens.texts().front().startsWith(QString::fromUtf8(c.mensagem))) << c.cep;
        EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Error);
        EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse) << c.cep;
        // Supplier 1's old street survives both failures.
        EXPECT_EQ(atual("TX_ENDERECO"), "RUA VELHA, 1") << c.cep;
    }
}

// The answer arrives later: it belongs to the supplier it was asked for.
TEST_F(FornecedoresCepTest, AnAnswerForASupplierTheUserLeftChangesNothing) {
    // F2 is pressed directly instead of through buscar, because the record must change while the
    // request is still in flight, before any wait.
    caixas.responder(QStringLiteral("01001000"));
    QSignalSpy fim(janela->ACBrCEP, &fiscal::PostalCodeLookup::searchFinished);
    QTest::keyClick(janela, Qt::Key_F2);
    // This proves the answer has not arrived yet when the cursor moves.
    ASSERT_TRUE(janela->ACBrCEP->isRunning());
    // The cursor moves to supplier 2 while the reply is still pending.
    fornecedores().locate("ID_FORNECEDOR", 2);
    ASSERT_TRUE(fim.wait(20000));
    EXPECT_EQ(mensagens.texts(),
              QStringList{"O fornecedor mudou enquanto o CEP era buscado: nada foi alterado."});
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse);
    // Supplier 2 had no street and still has none: the reply was not applied to the new current
    // record.
    EXPECT_TRUE(atual("TX_ENDERECO").isEmpty());
}

// A new supplier takes the address while it is being added; the name typed before the box came
// up is kept.
TEST_F(FornecedoresCepTest, ANewSupplierTakesTheAddressWhileBeingAdded) {
    // Insert comes first and the name is typed next, so the lookup must fill the address without
    // leaving Insert or losing the typed name.
    clicar(wdg::NavButton::Insert);
    QTest::keyClicks(janela->edtNome, QStringLiteral("GAMA"));
    buscar(QStringLiteral("01001000"));

    EXPECT_EQ(caixas.perguntas.size(), 1u);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join("/").toStdString();
    EXPECT_EQ(fornecedores().state(), ds::DataSetState::Insert);
    EXPECT_EQ(endereco(), "01001-000|Praça da Sé|Sé|São Paulo|SP");
    clicar(wdg::NavButton::Post);
    // The new supplier is found by its typed name, which proves that both the name and the code
    // were saved by a single Post.
    EXPECT_EQ(valor("SELECT TX_CEP FROM KLV_FORNECEDORES WHERE TX_NOME = 'GAMA'").toString(), "01001-000");
}

} // namespace
