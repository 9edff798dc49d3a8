#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

namespace fiscal {

// One address of a postal code (CEP), as the public lookup gives it.
struct PostalAddress {
    QString cep;        // "01001-000"
    QString logradouro; // street
    QString complemento;
    QString bairro;     // district
    QString localidade; // municipality
    QString uf;         // state, two letters
    QString ibge;       // the municipality's IBGE code
};

// Reads a lookup answer: one address object, or a list of them. {"erro": true} (or "true") is a
// code the lookup does not know: no address, no error. Anything else not understood gives false
// and a message.
bool parsePostalCodeReply(const QByteArray& body, QList<PostalAddress>& addresses, QString& error);

// Searches a postal code on the public web lookup, asynchronously: GET <base>/<8 digits>/json/.
class PostalCodeLookup : public QObject {
    Q_OBJECT
public:
    static constexpr char DefaultBaseUrl[] = "https://viacep.com.br/ws/";
    static constexpr int DefaultTimeoutMs = 15000;
    // Answers larger than this are dropped: an address is a few hundred bytes.
    static constexpr qint64 MaxReplySize = 1024 * 1024;

    explicit PostalCodeLookup(QObject* parent = nullptr);
    ~PostalCodeLookup() override;

    QString baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString& url) { m_baseUrl = url; }
    // Milliseconds without data before the search gives up; 0 waits for ever.
    int timeout() const { return m_timeoutMs; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // Exactly eight ASCII digits, nothing else.
    static bool isValidCode(QStringView code);

    // Starts a search. A code that is not eight digits sends nothing and gives false. A search
    // still running is abandoned: only the last one answers.
    bool search(const QString& code);
    bool isRunning() const { return m_reply != nullptr; }
    // Abandons the running search without an answer.
    void abort();

signals:
    // Once for every search started: the addresses found (none for an unknown code) and, when
    // the lookup itself failed (network, timeout, an answer not understood), the reason.
    void searchFinished(const QList<fiscal::PostalAddress>& addresses, const QString& error);

private:
    void finished(QNetworkReply* reply);
    void fail(const QString& error);

    QNetworkAccessManager* m_network;
    QNetworkReply* m_reply = nullptr; // the search running
    QString m_baseUrl = QString::fromLatin1(DefaultBaseUrl);
    int m_timeoutMs = DefaultTimeoutMs;
    bool m_tooLarge = false;
    int m_searches = 0; // counts searches started and abandoned, so a stale answer is dropped
};

} // namespace fiscal

Q_DECLARE_METATYPE(fiscal::PostalAddress)
