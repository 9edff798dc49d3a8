/*
 * Tests the remote HTTP layer, from the bottom up: which addresses the client may ask, how
 * remoto::Descompactar decodes gzip, zlib and bare deflate bodies and refuses damaged or oversized
 * ones, how remoto::ClienteHttp sends headers, reports failures, caps answer sizes and follows
 * redirects, and finally how the TdtmRemoto module reads its [Remoto] settings from sistema.ini.
 * Every request goes to an in-process ServidorHttp that records what it received. Because of that,
 * the tests check what the client sent as well as what came back. The server is served by the
 * client's own event loop, so no extra threads are involved.
 */
#include "data/test_remoto_servidor.h"
#include "data/udtmRemoto.h"
#include "platform/os/IniFile.h"
#include "support/SistemaTest.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using teste_remoto::PedidoHttp;
using teste_remoto::RespostaHttp;
using teste_remoto::ServidorHttp;

namespace {

// The smallest JSON answer, for routes that only need to succeed.
QJsonObject ok() {
    return QJsonObject{{"ok", true}};
}

// ---------------------------------------------------------------------------------------------
// which addresses may be asked

TEST(RemotoEndereco, OnlyHttpsOrThisComputersOwnHttp) {
    const struct {
        const char* endereco;
        bool aceito;
    } casos[] = {
        {"https://api.exemplo.com.br", true},
        {"https://api.exemplo.com.br:8443/base", true},
        {"https://127.0.0.1", true},
        {"http://127.0.0.1:8080", true},
        {"http://localhost:8080", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:8080", true},
        {"http://127.0.0.2", true},
        {"http://api.exemplo.com.br", false},
        {"http://192.168.0.10:8080", false},
        {"http://127.0.0.1@api.exemplo.com.br", false},
        {"http://localhost.exemplo.com.br", false},
        {"ftp://127.0.0.1", false},
        {"file:///etc/passwd", false},
        {"api.exemplo.com.br", false},
        {"", false},
    };
    for (const auto& c : casos) {
        QString motivo;
        EXPECT_EQ(remoto::EnderecoPermitido(c.endereco, &motivo), c.aceito) << c.endereco;
        EXPECT_EQ(motivo.isEmpty(), c.aceito) << c.endereco << " " << motivo.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// gzip and deflate bodies

QByteArray gzipDoSistema(const QByteArray& dados, const QStringList& opcoes = {}) {
    // Pipes the data through the system's gzip -c. The result is empty when gzip cannot start, so
    // callers check for a non-empty body first.
    QProcess p;
    p.start(QStringLiteral("gzip"), QStringList{QStringLiteral("-c")} + opcoes);
    if (!p.waitForStarted()) return {};
    p.write(dados);
    p.closeWriteChannel();
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// qCompress gives a zlib stream after four bytes of length.
QByteArray zlib(const QByteArray& dados, int nivel) {
    return qCompress(dados, nivel).mid(4);
}

// Both the text and 70000 random bytes are built on every call. The random sample therefore
// differs between calls, and each test compares against the copy it got from the same call.
QByteArray amostras(int qual) {
    QByteArray texto;
    for (int i = 0; i < 2000; ++i)
        texto += "Migração " + QByteArray::number(i % 37) + " aplicada; ";
    QByteArray aleatorio(70000, '\0');
    for (char& c : aleatorio)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    switch (qual) {
    case 0:
        return "abc"; // fixed codes
    case 1:
        return texto; // dynamic codes, long matches
    case 2:
        return aleatorio; // stored blocks
    default:
        return QByteArray(100000, 'z'); // distance 1 copies
    }
}

// Every sample is tried under every encoding. "x-gzip" and "Deflate" show that alias names and
// letter case are accepted, and identity or an empty encoding returns the body unchanged.
TEST(RemotoDescompactar, ReadsWhatRealCompressorsWrite) {
    QTemporaryDir pasta;
    for (int i = 0; i < 4; ++i) {
        const QByteArray dados = amostras(i);
        const struct {
            const char* nome;
            QByteArray corpo;
            QByteArray codificacao;
        } formas[] = {
            {"gzip -6", gzipDoSistema(dados), "gzip"},
            {"gzip -1", gzipDoSistema(dados, {"-1"}), "x-gzip"},
            {"zlib 9", zlib(dados, 9), "deflate"},
            {"zlib 0", zlib(dados, 0), "Deflate"},
            {"bare deflate", zlib(dados, 6).mid(2).chopped(4), "deflate"},
            {"identity", dados, "identity"},
            {"none", dados, ""},
        };
        for (const auto& f : formas) {
            ASSERT_FALSE(f.corpo.isEmpty()) << f.nome;
            bool ok = false;
            const QByteArray saida = remoto::Descompactar(f.corpo, f.codificacao, &ok);
            EXPECT_TRUE(ok) << f.nome << " amostra " << i;
            EXPECT_EQ(saida, dados) << f.nome << " amostra " << i;
        }
    }
    // A file name and its flag in the gzip header.
    QFile arquivo(pasta.filePath("notas.txt"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(amostras(1));
    arquivo.close();
    QProcess p;
    p.start("gzip", {"-c", arquivo.fileName()});
    ASSERT_TRUE(p.waitForFinished());
    bool ok = false;
    EXPECT_EQ(remoto::Descompactar(p.readAllStandardOutput(), "gzip", &ok), amostras(1));
    EXPECT_TRUE(ok);
}

TEST(RemotoDescompactar, DamagedOrOversizedBodiesAreRefused) {
    const QByteArray dados = amostras(1);
    const QByteArray gz = gzipDoSistema(dados);
    ASSERT_FALSE(gz.isEmpty());
    QByteArray crcErrado = gz;
    // The gzip trailer is a CRC-32 in four bytes followed by the length in four bytes, so size-6
    // falls inside the CRC. Flipping bits there leaves the data intact but makes the check fail.
    crcErrado[crcErrado.size() - 6] = static_cast<char>(crcErrado.at(crcErrado.size() - 6) ^ 0x55);
    QByteArray meio = gz;
    meio[meio.size() / 2] = static_cast<char>(meio.at(meio.size() / 2) ^ 0xff);
    const struct {
        const char* nome;
        QByteArray corpo;
        QByteArray codificacao;
        qsizetype limite;
    } casos[] = {
        {"truncated", gz.left(gz.size() / 2), "gzip", 1 << 20},
        {"wrong crc", crcErrado, "gzip", 1 << 20},
        {"flipped byte", meio, "gzip", 1 << 20},
        {"not gzip", dados, "gzip", 1 << 20},
        {"empty", QByteArray(), "deflate", 1 << 20},
        {"over the limit", gz, "gzip", dados.size() - 1},
        {"bomb", zlib(QByteArray(4 << 20, '\0'), 9), "deflate", 1 << 20},
        {"unknown encoding", gz, "br", 1 << 20},
    };
    for (const auto& c : casos) {
        // ok starts true, so every case proves that Descompactar set it to false and returned an
        // empty result.
        bool ok = true;
        EXPECT_TRUE(remoto::Descompactar(c.corpo, c.codificacao, &ok, c.limite).isEmpty()) << c.nome;
        EXPECT_FALSE(ok) << c.nome;
    }
}

// ---------------------------------------------------------------------------------------------
// requests

TEST(RemotoCliente, SendsTheHeadersAsGivenAndReadsACompressedAnswer) {
    ServidorHttp servidor;
    ASSERT_TRUE(servidor.ativo());
    RespostaHttp r = teste_remoto::json(QJsonObject{{"notes", "Linha 1\nLinha 2"}});
    // The body is gzipped and marked with Content-Encoding, so resposta.json can only be right if
    // the client decoded it.
    r.corpo = gzipDoSistema(r.corpo);
    r.cabecalhos.emplaceBack("Content-Encoding", "gzip");
    servidor.responder("/api/x/", r);

    remoto::ClienteHttp cliente;
    cliente.cabecalhos = {{"Connection", "keep-alive"},
                          {"Accept-Encoding", "gzip, deflate"},
                          {"Accept-Language", "pt-BR,pt;q=0.8"},
                          {"User-Agent", "Agente/1.0"},
                          {"AuthToken", "0123456789abcdef0123456789abcdef"}};
    const remoto::Resposta resposta = cliente.Get(servidor.base() + "/api/x/");
    ASSERT_TRUE(resposta.ok) << resposta.erro.toStdString();
    EXPECT_EQ(resposta.status, 200);
    EXPECT_EQ(resposta.json.value("notes").toString(), "Linha 1\nLinha 2");
    ASSERT_EQ(servidor.pedidos.size(), 1);
    const PedidoHttp& p = servidor.pedidos[0];
    EXPECT_EQ(p.metodo, "GET");
    // Every configured header arrives with the exact value it was given, looked up by
    // case-insensitive name.
    for (const auto& [nome, valor] : cliente.cabecalhos)
        EXPECT_EQ(p.cabecalho(nome), valor) << nome.constData();
}

TEST(RemotoCliente, FailuresComeBackWithTheirReason) {
    ServidorHttp servidor;
    servidor.responder("/erro/", RespostaHttp{500, "falhou", {}, false});
    servidor.responder("/lixo/", RespostaHttp{200, "<html>manutenção</html>", {}, false});
    servidor.responder("/lista/", RespostaHttp{200, "[1, 2]", {}, false});
    // A silent route reads the request and never answers, which forces the client's timeout with
    // status 0.
    servidor.responder("/mudo/", RespostaHttp{200, {}, {}, true});
    // Plain text marked as gzip decodes to nothing and is reported as unreadable.
    servidor.responder("/estranho/", RespostaHttp{200, "xyz", {{"Content-Encoding", "gzip"}}, false});
    const struct {
        const char* caminho;
        int status;
        const char* motivo;
    } casos[] = {
        {"/erro/", 500, "respondeu 500"},        {"/nada/", 404, "respondeu 404"},
        {"/lixo/", 200, "não é um objeto JSON"}, {"/lista/", 200, "não é um objeto JSON"},
        {"/mudo/", 0, "Tempo esgotado"},         {"/estranho/", 200, "ilegível"},
    };
    remoto::ClienteHttp cliente;
    // A short limit keeps the silent route from slowing the loop down.
    cliente.tempoLimite = 300;
    for (const auto& c : casos) {
        const remoto::Resposta r = cliente.Get(servidor.base() + c.caminho);
        EXPECT_FALSE(r.ok) << c.caminho;
        EXPECT_FALSE(r.interrompida) << c.caminho;
        EXPECT_EQ(r.status, c.status) << c.caminho;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo)))
            << c.caminho << ": " << r.erro.toStdString();
    }
    // Nothing listens there.
    auto fechado = std::make_unique<ServidorHttp>();
    const QString semServidor = fechado->base();
    fechado.reset();
    const remoto::Resposta r = cliente.Get(semServidor + "/api/");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.erro.contains("Falha na comunicação")) << r.erro.toStdString();
}

// An answer over the limit (4 MiB) is refused, announced or not, compressed or not; one under it
// is read.
TEST(RemotoCliente, AnswersOverTheSizeLimitAreRefused) {
    ASSERT_EQ(remoto::kTamanhoMaximoResposta, 4 * 1024 * 1024);
    // The prefix {"notes": " is 11 bytes and the closing "} is 2, so the object is exactly tamanho
    // bytes and notes holds tamanho-13 letters. For the 4194204-byte body that gives the 4194191
    // checked below.
    const auto objeto = [](qsizetype tamanho) {
        QByteArray corpo = "{\"notes\": \"";
        corpo += QByteArray(tamanho - corpo.size() - 2, 'a');
        return corpo + "\"}";
    };
    ServidorHttp servidor;
    // Three ways past the limit: an announced Content-Length of limit+1, a body three times the
    // limit with no length, and a deflate body that only expands past the limit.
    RespostaHttp anunciada{200, objeto(remoto::kTamanhoMaximoResposta + 1), {}, false};
    servidor.responder("/anunciada/", anunciada);
    RespostaHttp semTamanho{200, objeto(3 * remoto::kTamanhoMaximoResposta), {}, false};
    semTamanho.semTamanho = true;
    servidor.responder("/sem-tamanho/", semTamanho);
    RespostaHttp compactada{200, zlib(objeto(remoto::kTamanhoMaximoResposta + 10), 9), {}, false};
    compactada.cabecalhos.emplaceBack("Content-Encoding", "deflate");
    servidor.responder("/compactada/", compactada);
    RespostaHttp cabe{200, objeto(remoto::kTamanhoMaximoResposta - 100), {}, false};
    cabe.semTamanho = true;
    servidor.responder("/cabe/", cabe);

    remoto::ClienteHttp cliente;
    // A long limit, so that multi-megabyte bodies fail for their size and not for time.
    cliente.tempoLimite = 60000;
    for (const char* caminho : {"/anunciada/", "/sem-tamanho/", "/compactada/"}) {
        const remoto::Resposta r = cliente.Get(servidor.base() + caminho);
        EXPECT_FALSE(r.ok) << caminho;
        EXPECT_TRUE(r.json.isEmpty()) << caminho;
        EXPECT_FALSE(r.erro.isEmpty()) << caminho;
    }
    // The size message is checked only where the size is known from the wire; the compressed case
    // need only fail with some reason.
    for (const char* caminho : {"/anunciada/", "/sem-tamanho/"}) {
        const remoto::Resposta r = cliente.Get(servidor.base() + caminho);
        EXPECT_TRUE(r.erro.contains("passa do limite de 4194304 bytes"))
            << caminho << ": " << r.erro.toStdString();
    }
    const remoto::Resposta r = cliente.Get(servidor.base() + "/cabe/");
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    // The unannounced body just under the limit is read whole.
    EXPECT_EQ(r.json.value("notes").toString().size(), remoto::kTamanhoMaximoResposta - 100 - 13);
}

TEST(RemotoCliente, APlainHttpAddressElsewhereIsNeverAsked) {
    const QString ip = TdtmRemoto::EnderecoIP();
    if (ip.isEmpty()) GTEST_SKIP() << "este computador não tem endereço de rede além do loopback";
    ServidorHttp servidor{QHostAddress(QHostAddress::Any)};
    servidor.responderJson("/api/", ok());
    remoto::ClienteHttp cliente;
    const remoto::Resposta r = cliente.Get(QStringLiteral("http://%1:%2/api/").arg(ip).arg(servidor.porta()));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains("https://"));
    EXPECT_TRUE(servidor.pedidos.isEmpty());
    // The same server through the loopback answers: the refusal was the address's, not the server's.
    EXPECT_TRUE(cliente.Get(QStringLiteral("http://127.0.0.1:%1/api/").arg(servidor.porta())).ok);
}

TEST(RemotoCliente, RedirectsAreFollowedOnlyToTheSameServer) {
    // The other server listens on all interfaces, so any redirect that was followed would show up
    // in its pedidos.
    ServidorHttp outro{QHostAddress(QHostAddress::Any)};
    outro.responderJson("/b/", ok());
    ServidorHttp servidor;
    servidor.responderJson("/b/", ok());
    // A relative Location stays on the same server and is followed; the recorded paths prove the
    // second request.
    servidor.responder("/mesmo/", teste_remoto::redirecionar("/b/"));
    servidor.responder("/outro-host/", teste_remoto::redirecionar(
                                           QStringLiteral("http://localhost:%1/b/").arg(outro.porta())));
    servidor.responder("/outra-porta/", teste_remoto::redirecionar(
                                            QStringLiteral("http://127.0.0.1:%1/b/").arg(outro.porta())));

    remoto::ClienteHttp cliente;
    const remoto::Resposta mesmo = cliente.Get(servidor.base() + "/mesmo/");
    EXPECT_TRUE(mesmo.ok) << mesmo.erro.toStdString();
    EXPECT_EQ(servidor.caminhos(), (QStringList{"/mesmo/", "/b/"}));
    for (const char* caminho : {"/outro-host/", "/outra-porta/"}) {
        const remoto::Resposta r = cliente.Get(servidor.base() + caminho);
        EXPECT_FALSE(r.ok) << caminho;
        EXPECT_FALSE(r.erro.isEmpty()) << caminho;
    }
    EXPECT_TRUE(outro.pedidos.isEmpty()) << outro.caminhos().join(' ').toStdString();
}

// ---------------------------------------------------------------------------------------------
// the remote data module

class RemotoModuloTest : public testing_support::SistemaTest {
protected:
    // Writes a key of the [Remoto] section in the program folder's sistema.ini, which the next
    // TdtmRemoto reads when it is built.
    void escrever(const QString& chave, const QString& valor) {
        os::IniFile(pastaPrograma() + "sistema.ini").writeString("Remoto", chave, valor);
    }
    // Returns an empty text when today's log does not exist.
    QString logDeHoje() const {
        QFile f(sistema->ArquivoLog(QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }
    ServidorHttp servidor;
};

// A first request without Token and a second with it, both sent by modules built from the same
// folder.
TEST_F(RemotoModuloTest, TheTokenIsSentOnlyWhenTheInstallationHasOne) {
    servidor.responderJson("/api/ping/", ok());
    escrever("Api", servidor.base() + "/");
    {
        TdtmRemoto remoto(pastaPrograma());
        // While a module exists, dtmRemoto points to it; after its scope ends the pointer is null
        // again. The trailing slash written to Api is not kept.
        EXPECT_EQ(dtmRemoto, &remoto);
        EXPECT_EQ(remoto.Api, servidor.base());
        EXPECT_TRUE(remoto.Get("/api/ping/").ok);
    }
    EXPECT_EQ(dtmRemoto, nullptr);
    escrever("Token", "0123456789abcdef0123456789abcdef");
    TdtmRemoto(pastaPrograma()).Get("/api/ping/");
    ASSERT_EQ(servidor.pedidos.size(), 2);
    // Both requests carry X-Requested-With. Only the request made after Token was written carries
    // AuthToken, and neither carries an Authorization header.
    for (const PedidoHttp& p : servidor.pedidos)
        EXPECT_EQ(p.cabecalho("X-Requested-With"), "XMLHttpRequest");
    EXPECT_FALSE(servidor.pedidos[0].tem("AuthToken"));
    EXPECT_FALSE(servidor.pedidos[0].tem("Authorization"));
    EXPECT_EQ(servidor.pedidos[1].cabecalho("AuthToken"), "0123456789abcdef0123456789abcdef");
}

TEST_F(RemotoModuloTest, AFailedRequestIsLoggedAndPingTellsWhetherTheServerAnswers) {
    servidor.responder("/api/quebrado/", RespostaHttp{503, "fora", {}, false});
    escrever("Api", servidor.base());
    TdtmRemoto remoto(pastaPrograma());
    // Ping is true with the server up, even though no route is registered for it.
    EXPECT_TRUE(remoto.Ping());
    EXPECT_FALSE(remoto.Get("/api/quebrado/").ok);
    // A failed answer is written to today's log with its status.
    EXPECT_TRUE(logDeHoje().contains("respondeu 503")) << logDeHoje().toStdString();

    escrever("Api", "http://servidor.exemplo.com.br");
    TdtmRemoto recusado(pastaPrograma());
    EXPECT_FALSE(recusado.Get("/api/quebrado/").ok);
    // A refused address is logged with the full address that would have been asked.
    EXPECT_TRUE(logDeHoje().contains("Endereço recusado: http://servidor.exemplo.com.br/api/quebrado/"));

    auto fechado = std::make_unique<ServidorHttp>();
    escrever("Api", fechado->base());
    fechado.reset();
    // The module is built while the server still exists and is then pointed at its closed port, so
    // Ping must report false within its 2000 limit.
    EXPECT_FALSE(TdtmRemoto(pastaPrograma()).Ping(2000)) << "nothing listens on a closed port";
}

} // namespace
