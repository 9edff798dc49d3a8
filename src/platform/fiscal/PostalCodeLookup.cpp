#include "platform/fiscal/PostalCodeLookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace fiscal {

namespace {

QString invalidReply() {
    return QStringLiteral("Resposta inválida do serviço de consulta de CEP.");
}

QString text(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString().trimmed() : v.toVariant().toString();
}

bool isNotFound(const QJsonObject& o) {
    const QJsonValue e = o.value(QLatin1String("erro"));
    return e.toBool() || e.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool parsePostalCodeReply(const QByteArray& body, QList<PostalAddress>& addresses, QString& error) {
    addresses.clear();
    error.clear();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = invalidReply();
        return false;
    }
    QJsonArray entries;
    if (doc.isObject())
        entries.append(doc.object());
    else if (doc.isArray())
        entries = doc.array();
    else {
        error = invalidReply();
        return false;
    }
    for (const QJsonValue& entry : entries) {
        if (!entry.isObject()) {
            error = invalidReply();
            addresses.clear();
            return false;
        }
        const QJsonObject o = entry.toObject();
        if (isNotFound(o)) continue;
        if (!o.contains(QLatin1String("cep"))) {
            error = invalidReply();
            addresses.clear();
            return false;
        }
        addresses.append({text(o, "cep"), text(o, "logradouro"), text(o, "complemento"), text(o, "bairro"),
                          text(o, "localidade"), text(o, "uf"), text(o, "ibge")});
    }
    return true;
}

PostalCodeLookup::PostalCodeLookup(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

PostalCodeLookup::~PostalCodeLookup() {
    abort();
}

bool PostalCodeLookup::isValidCode(QStringView code) {
    if (code.size() != 8) return false;
    for (QChar c : code)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool PostalCodeLookup::search(const QString& code) {
    if (!isValidCode(code)) return false;
    abort();

    QString base = m_baseUrl.trimmed();
    if (!base.endsWith(u'/')) base += u'/';
    const QUrl url(base + code + QStringLiteral("/json/"), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") || url.host().isEmpty()) {
        // Answered later, like any other search, so the caller sees one path.
        const QString error =
            QStringLiteral("Endereço do serviço de consulta de CEP inválido: \"%1\".").arg(m_baseUrl);
        const int search = m_searches;
        QMetaObject::invokeMethod(
            this,
            [this, error, search] {
                if (search == m_searches) fail(error);
            },
            Qt::QueuedConnection);
        return true;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(m_timeoutMs);
    m_tooLarge = false;
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > MaxReplySize && reply == m_reply) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    return true;
}

void PostalCodeLookup::abort() {
    ++m_searches;
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void PostalCodeLookup::fail(const QString& error) {
    emit searchFinished({}, error);
}

void PostalCodeLookup::finished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_reply) return;
    m_reply = nullptr;

    if (m_tooLarge) return fail(QStringLiteral("A resposta do serviço de consulta de CEP é grande demais."));
    // Our own aborts are disconnected first, so a cancellation here is the transfer timeout.
    if (reply->error() == QNetworkReply::OperationCanceledError ||
        reply->error() == QNetworkReply::TimeoutError)
        return fail(QStringLiteral("A consulta do CEP excedeu o tempo limite."));
    if (reply->error() != QNetworkReply::NoError)
        return fail(QStringLiteral("Falha na consulta do CEP: %1").arg(reply->errorString()));

    QList<PostalAddress> addresses;
    QString error;
    parsePostalCodeReply(reply->readAll(), addresses, error);
    emit searchFinished(addresses, error);
}

} // namespace fiscal
