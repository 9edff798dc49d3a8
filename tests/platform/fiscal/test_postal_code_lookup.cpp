#include "platform/fiscal/PostalCodeLookup.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace fiscal;

namespace {

// A stand-in for the public lookup on 127.0.0.1: answers each request by its path and keeps the
// paths asked for.
class LookupServer : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false; // never answers
    };

    LookupServer() {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, &LookupServer::accept);
    }

    QString base(const char* path = "/ws/") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }
    void answer(const QString& path, Answer a) { m_answers.insert(path, std::move(a)); }
    const QStringList& paths() const { return m_paths; }

private:
    void accept() {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        }
    }
    void read(QTcpSocket* socket) {
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QString path = QString::fromLatin1(request.split(' ').value(1));
        m_pending.remove(socket);
        m_paths << path;
        const Answer a = m_answers.value(path, Answer{404, "{}", false});
        if (a.silent) return;
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) +
                                " X\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                                QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head + a.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_paths;
};

const QByteArray pracaDaSe = R"({
  "cep": "01001-000",
  "logradouro": "Praça da Sé",
  "complemento": "lado ímpar",
  "unidade": "",
  "bairro": "Sé",
  "localidade": "São Paulo",
  "uf": "SP",
  "estado": "São Paulo",
  "ibge": "3550308",
  "gia": "1004",
  "ddd": "11",
  "siafi": "7107"
})";

class PostalLookup : public testing::Test {
protected:
    void SetUp() override {
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        lookup.setBaseUrl(server.base());
        QObject::connect(&lookup, &PostalCodeLookup::searchFinished,
                         [this](const QList<PostalAddress>& a, const QString& e) {
                             addresses = a;
                             error = e;
                         });
    }

    // Searches and waits for the answer.
    void searchAndWait(const QString& code) {
        QSignalSpy spy(&lookup, &PostalCodeLookup::searchFinished);
        ASSERT_TRUE(lookup.search(code));
        ASSERT_TRUE(spy.wait(10000));
        ASSERT_EQ(spy.count(), 1);
        EXPECT_FALSE(lookup.isRunning());
    }

    LookupServer server;
    PostalCodeLookup lookup;
    QList<PostalAddress> addresses;
    QString error;
};

TEST_F(PostalLookup, FoundCodeGivesItsAddress) {
    server.answer(QStringLiteral("/ws/01001000/json/"), {200, pracaDaSe});
    searchAndWait(QStringLiteral("01001000"));
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    ASSERT_EQ(addresses.size(), 1);
    const PostalAddress& a = addresses[0];
    EXPECT_EQ(a.cep, QStringLiteral("01001-000"));
    EXPECT_EQ(a.logradouro, QStringLiteral("Praça da Sé"));
    EXPECT_EQ(a.complemento, QStringLiteral("lado ímpar"));
    EXPECT_EQ(a.bairro, QStringLiteral("Sé"));
    EXPECT_EQ(a.localidade, QStringLiteral("São Paulo"));
    EXPECT_EQ(a.uf, QStringLiteral("SP"));
    EXPECT_EQ(a.ibge, QStringLiteral("3550308"));
}

TEST_F(PostalLookup, BaseAddressWithOrWithoutTheFinalSlash) {
    server.answer(QStringLiteral("/consulta/01001000/json/"), {200, pracaDaSe});
    for (const char* base : {"/consulta/", "/consulta"}) {
        lookup.setBaseUrl(server.base(base));
        searchAndWait(QStringLiteral("01001000"));
        EXPECT_EQ(addresses.size(), 1) << base;
    }
    EXPECT_EQ(server.paths(), QStringList({"/consulta/01001000/json/", "/consulta/01001000/json/"}));
}

TEST_F(PostalLookup, UnknownCodeGivesNoAddressAndNoError) {
    // The lookup writes the flag as a boolean or, in some versions, as text.
    server.answer(QStringLiteral("/ws/99999999/json/"), {200, R"({"erro": true})"});
    server.answer(QStringLiteral("/ws/99999998/json/"), {200, R"({"erro": "true"})"});
    for (const char* code : {"99999999", "99999998"}) {
        addresses = {PostalAddress{}};
        searchAndWait(QString::fromLatin1(code));
        EXPECT_TRUE(addresses.isEmpty()) << code;
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    }
}

TEST_F(PostalLookup, SeveralAddressesInTheirOrder) {
    server.answer(QStringLiteral("/ws/70040010/json/"),
                  {200, R"([{"cep": "70040-010", "logradouro": "Setor Bancário Sul Quadra 1", "uf": "DF"},
                            {"cep": "70040-010", "logradouro": "Setor Bancário Sul Quadra 2", "uf": "DF"}])"});
    searchAndWait(QStringLiteral("70040010"));
    ASSERT_EQ(addresses.size(), 2);
    EXPECT_EQ(addresses[0].logradouro, QStringLiteral("Setor Bancário Sul Quadra 1"));
    EXPECT_EQ(addresses[1].logradouro, QStringLiteral("Setor Bancário Sul Quadra 2"));
}

TEST_F(PostalLookup, OnlyEightPlainDigitsAreSent) {
    const QStringList refused{QStringLiteral("0100100"),
                              QStringLiteral("010010000"),
                              QStringLiteral("01001-000"),
                              QStringLiteral("0100100a"),
                              QStringLiteral(" 01001000"),
                              QStringLiteral("0100/../"),
                              QStringLiteral("01001000?x=1"),
                              QString::fromUtf8("٠١٠٠١٠٠٠"), // digits, but not ASCII ones
                              QString()};
    for (const QString& code : refused)
        EXPECT_FALSE(lookup.search(code)) << qPrintable(code);
    EXPECT_FALSE(lookup.isRunning());

    // The first request the server sees is the valid one.
    server.answer(QStringLiteral("/ws/01001000/json/"), {200, pracaDaSe});
    searchAndWait(QStringLiteral("01001000"));
    EXPECT_EQ(server.paths(), QStringList{QStringLiteral("/ws/01001000/json/")});
}

struct FailureCase {
    const char* name;
    int status;
    QByteArray body;
    const char* message;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedLookup : public PostalLookup, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedLookup, GivesNoAddressAndTheReason) {
    server.answer(QStringLiteral("/ws/01001000/json/"), {GetParam().status, GetParam().body});
    addresses = {PostalAddress{}};
    searchAndWait(QStringLiteral("01001000"));
    EXPECT_TRUE(addresses.isEmpty());
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().message))) << qPrintable(error);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedLookup,
    testing::Values(FailureCase{"ServerError", 500, "{}", "Falha na consulta do CEP"},
                    FailureCase{"BadRequest", 400, "<html>Bad Request</html>", "Falha na consulta do CEP"},
                    FailureCase{"NotJson", 200, "<html>manutenção</html>", "Resposta inválida"},
                    FailureCase{"JsonWithoutAddress", 200, R"({"mensagem": "ok"})", "Resposta inválida"},
                    FailureCase{"JsonText", 200, R"("01001000")", "Resposta inválida"},
                    FailureCase{"TooLarge", 200, "[" + QByteArray(2 * 1024 * 1024, ' ') + "]",
                                "grande demais"}));

TEST_F(PostalLookup, ServerThatIsNotThereGivesTheReason) {
    quint16 port;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    lookup.setBaseUrl(QStringLiteral("http://127.0.0.1:%1/ws/").arg(port));
    searchAndWait(QStringLiteral("01001000"));
    EXPECT_TRUE(addresses.isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Falha na consulta do CEP"))) << qPrintable(error);
}

TEST_F(PostalLookup, BaseAddressThatIsNotAWebAddressAnswersWithTheReason) {
    for (const char* base : {"ftp://127.0.0.1/ws/", "viacep", ""}) {
        lookup.setBaseUrl(QString::fromLatin1(base));
        searchAndWait(QStringLiteral("01001000"));
        EXPECT_TRUE(addresses.isEmpty());
        EXPECT_TRUE(error.contains(QStringLiteral("Endereço do serviço"))) << base << qPrintable(error);
    }
    EXPECT_TRUE(server.paths().isEmpty());
}

TEST_F(PostalLookup, ANewSearchAbandonsTheOneRunning) {
    server.answer(QStringLiteral("/ws/11111111/json/"), {200, {}, true});
    server.answer(QStringLiteral("/ws/01001000/json/"), {200, pracaDaSe});
    QSignalSpy spy(&lookup, &PostalCodeLookup::searchFinished);
    ASSERT_TRUE(lookup.search(QStringLiteral("11111111")));
    ASSERT_TRUE(lookup.search(QStringLiteral("01001000")));
    ASSERT_TRUE(spy.wait(10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);
    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(addresses[0].cep, QStringLiteral("01001-000"));
}

TEST_F(PostalLookup, AnAbandonedSearchNeverAnswers) {
    server.answer(QStringLiteral("/ws/11111111/json/"), {200, {}, true});
    QSignalSpy spy(&lookup, &PostalCodeLookup::searchFinished);
    ASSERT_TRUE(lookup.search(QStringLiteral("11111111")));
    lookup.abort();
    EXPECT_FALSE(lookup.isRunning());
    lookup.setBaseUrl(QStringLiteral("viacep")); // answered through the event queue
    ASSERT_TRUE(lookup.search(QStringLiteral("01001000")));
    lookup.abort();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(PostalLookup, DefaultsToThePublicLookup) {
    PostalCodeLookup fresh;
    EXPECT_EQ(fresh.baseUrl(), QStringLiteral("https://viacep.com.br/ws/"));
    EXPECT_GT(fresh.timeout(), 0);
}

} // namespace
