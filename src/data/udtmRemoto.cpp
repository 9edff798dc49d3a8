#include "data/udtmRemoto.h"

#include "data/udtmSistema.h"
#include "platform/os/IniFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <array>

TdtmRemoto* dtmRemoto = nullptr;

namespace remoto {

// ---------------------------------------------------------------------------------------------
// addresses

bool EnderecoPermitido(const QString& endereco, QString* motivo) {
    const QUrl url(endereco, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    QString porque;
    if (endereco.trimmed().isEmpty()) {
        porque = QStringLiteral("O endereço do servidor de atualizações não está configurado.");
    } else if (!url.isValid() || url.host().isEmpty() || (esquema != "http" && esquema != "https")) {
        porque = QStringLiteral("Endereço inválido para o servidor de atualizações: %1").arg(endereco);
    } else if (esquema == "http") {
        const QString host = url.host();
        const bool local = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
                           QHostAddress(host).isLoopback();
        if (!local)
            porque = QStringLiteral("Endereço recusado: %1\nO servidor de atualizações precisa de "
                                    "https://; http:// só é aceito no próprio computador (127.0.0.1, "
                                    "::1 ou localhost).")
                         .arg(endereco);
    }
    if (motivo) *motivo = porque;
    return porque.isEmpty();
}

QString NormalizarEndereco(const QString& endereco) {
    QString e = endereco.trimmed();
    while (e.endsWith('/'))
        e.chop(1);
    return e;
}

// ---------------------------------------------------------------------------------------------
// gzip and deflate (RFC 1950, 1951, 1952): the request names them in Accept-Encoding itself, so
// the network layer leaves the body as it came.

namespace {

struct CorpoDanificado {};

class Inflador {
public:
    Inflador(const QByteArray& entrada, qsizetype inicio, qsizetype limite)
        : m_in(reinterpret_cast<const uchar*>(entrada.constData())), m_tamanho(entrada.size()), m_pos(inicio),
          m_limite(limite) {}

    // Decodes the blocks up to the last one; returns where the compressed data ended.
    qsizetype executar() {
        bool ultimo = false;
        while (!ultimo) {
            ultimo = bits(1) == 1;
            switch (bits(2)) {
            case 0:
                armazenado();
                break;
            case 1:
                fixo();
                break;
            case 2:
                dinamico();
                break;
            default:
                throw CorpoDanificado{};
            }
        }
        return m_pos;
    }
    QByteArray saida;

private:
    struct Huffman {
        std::array<short, 16> count{};
        std::array<short, 288> symbol{};
    };

    int bits(int n) {
        quint32 v = m_buffer;
        while (m_contador < n) {
            if (m_pos >= m_tamanho) throw CorpoDanificado{};
            v |= quint32(m_in[m_pos++]) << m_contador;
            m_contador += 8;
        }
        m_buffer = v >> n;
        m_contador -= n;
        return int(v & ((1u << n) - 1));
    }

    void emitir(char c) {
        if (saida.size() >= m_limite) throw CorpoDanificado{};
        saida.append(c);
    }

    void armazenado() {
        m_buffer = 0;
        m_contador = 0;
        if (m_pos + 4 > m_tamanho) throw CorpoDanificado{};
        const unsigned len = m_in[m_pos] | (unsigned(m_in[m_pos + 1]) << 8);
        const unsigned nlen = m_in[m_pos + 2] | (unsigned(m_in[m_pos + 3]) << 8);
        m_pos += 4;
        if (len != (~nlen & 0xffffu) || m_pos + qsizetype(len) > m_tamanho) throw CorpoDanificado{};
        if (saida.size() + qsizetype(len) > m_limite) throw CorpoDanificado{};
        saida.append(reinterpret_cast<const char*>(m_in + m_pos), len);
        m_pos += len;
    }

    // Builds the decoding table; <0 over-subscribed, 0 complete, >0 incomplete.
    static int construir(Huffman& h, const short* comprimentos, int n) {
        h.count.fill(0);
        for (int s = 0; s < n; ++s)
            ++h.count[static_cast<size_t>(comprimentos[s])];
        if (h.count[0] == n) return 0;
        int sobra = 1;
        for (size_t len = 1; len <= 15; ++len) {
            sobra <<= 1;
            sobra -= h.count[len];
            if (sobra < 0) return sobra;
        }
        std::array<short, 16> offs{};
        for (size_t len = 1; len < 15; ++len)
            offs[len + 1] = static_cast<short>(offs[len] + h.count[len]);
        for (int s = 0; s < n; ++s)
            if (comprimentos[s] != 0)
                h.symbol[static_cast<size_t>(offs[static_cast<size_t>(comprimentos[s])]++)] =
                    static_cast<short>(s);
        return sobra;
    }

    int decodificar(const Huffman& h) {
        int code = 0, first = 0, index = 0;
        for (size_t len = 1; len <= 15; ++len) {
            code |= bits(1);
            const int count = h.count[len];
            if (code - count < first) return h.symbol[static_cast<size_t>(index + (code - first))];
            index += count;
            first += count;
            first <<= 1;
            code <<= 1;
        }
        throw CorpoDanificado{};
    }

    void codigos(const Huffman& comp, const Huffman& dist) {
        static constexpr short lbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                            31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr short lext[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        static constexpr short dbase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                            33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
        static constexpr short dext[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                           6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        for (;;) {
            int simbolo = decodificar(comp);
            if (simbolo < 256) {
                emitir(static_cast<char>(simbolo));
                continue;
            }
            if (simbolo == 256) return;
            simbolo -= 257;
            if (simbolo >= 29) throw CorpoDanificado{};
            const int len = lbase[simbolo] + bits(lext[simbolo]);
            const int d = decodificar(dist);
            if (d >= 30) throw CorpoDanificado{};
            const qsizetype distancia = dbase[d] + bits(dext[d]);
            if (distancia > saida.size()) throw CorpoDanificado{};
            for (int i = 0; i < len; ++i)
                emitir(saida.at(saida.size() - distancia));
        }
    }

    void fixo() {
        static const std::pair<Huffman, Huffman> tabelas = [] {
            std::array<short, 288> comp{};
            for (size_t s = 0; s < 288; ++s)
                comp[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
            std::array<short, 30> dist{};
            dist.fill(5);
            std::pair<Huffman, Huffman> t;
            construir(t.first, comp.data(), 288);
            construir(t.second, dist.data(), 30);
            return t;
        }();
        codigos(tabelas.first, tabelas.second);
    }

    void dinamico() {
        static constexpr short ordem[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
        const int ncomp = bits(5) + 257;
        const int ndist = bits(5) + 1;
        const int ncod = bits(4) + 4;
        if (ncomp > 286 || ndist > 30) throw CorpoDanificado{};
        std::array<short, 320> comprimentos{};
        for (int i = 0; i < ncod; ++i)
            comprimentos[static_cast<size_t>(ordem[i])] = static_cast<short>(bits(3));
        Huffman comp, dist;
        if (construir(comp, comprimentos.data(), 19) != 0) throw CorpoDanificado{};
        int i = 0;
        while (i < ncomp + ndist) {
            int simbolo = decodificar(comp);
            if (simbolo < 16) {
                comprimentos[static_cast<size_t>(i++)] = static_cast<short>(simbolo);
                continue;
            }
            short len = 0;
            int vezes;
            if (simbolo == 16) {
                if (i == 0) throw CorpoDanificado{};
                len = comprimentos[static_cast<size_t>(i - 1)];
                vezes = 3 + bits(2);
            } else if (simbolo == 17) {
                vezes = 3 + bits(3);
            } else {
                vezes = 11 + bits(7);
            }
            if (i + vezes > ncomp + ndist) throw CorpoDanificado{};
            while (vezes--)
                comprimentos[static_cast<size_t>(i++)] = len;
        }
        if (comprimentos[256] == 0) throw CorpoDanificado{};
        int r = construir(comp, comprimentos.data(), ncomp);
        if (r < 0 || (r > 0 && ncomp - comp.count[0] != 1)) throw CorpoDanificado{};
        r = construir(dist, comprimentos.data() + ncomp, ndist);
        if (r < 0 || (r > 0 && ndist - dist.count[0] != 1)) throw CorpoDanificado{};
        codigos(comp, dist);
    }

    const uchar* m_in;
    qsizetype m_tamanho;
    qsizetype m_pos;
    qsizetype m_limite;
    quint32 m_buffer = 0;
    int m_contador = 0;
};

quint32 crc32(const QByteArray& dados) {
    static const std::array<quint32, 256> tabela = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xffffffffu;
    for (const char b : dados)
        c = tabela[(c ^ static_cast<uchar>(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

quint32 adler32(const QByteArray& dados) {
    quint32 a = 1, b = 0;
    for (const char c : dados) {
        a = (a + static_cast<uchar>(c)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

quint32 le32(const QByteArray& d, qsizetype p) {
    if (p + 4 > d.size()) throw CorpoDanificado{};
    const auto* u = reinterpret_cast<const uchar*>(d.constData()) + p;
    return u[0] | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

quint32 be32(const QByteArray& d, qsizetype p) {
    if (p + 4 > d.size()) throw CorpoDanificado{};
    const auto* u = reinterpret_cast<const uchar*>(d.constData()) + p;
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | u[3];
}

QByteArray gunzip(const QByteArray& d, qsizetype limite) {
    const auto byte = [&](qsizetype p) {
        if (p >= d.size()) throw CorpoDanificado{};
        return static_cast<uchar>(d.at(p));
    };
    if (byte(0) != 0x1f || byte(1) != 0x8b || byte(2) != 8) throw CorpoDanificado{};
    const uchar flags = byte(3);
    qsizetype p = 10;
    if (flags & 4) p += 2 + (byte(p) | (qsizetype(byte(p + 1)) << 8));
    for (const uchar texto : {uchar(8), uchar(16)})
        if (flags & texto) {
            while (byte(p) != 0)
                ++p;
            ++p;
        }
    if (flags & 2) p += 2;
    Inflador inf(d, p, limite);
    p = inf.executar();
    if (le32(d, p) != crc32(inf.saida) || le32(d, p + 4) != quint32(inf.saida.size()))
        throw CorpoDanificado{};
    return inf.saida;
}

QByteArray inflar(const QByteArray& d, qsizetype limite) {
    // "deflate" is a zlib stream by the standard; some servers send bare deflate data.
    const bool zlib = d.size() >= 2 && (static_cast<uchar>(d.at(0)) & 0x0f) == 8 &&
                      ((static_cast<uchar>(d.at(0)) << 8) | static_cast<uchar>(d.at(1))) % 31 == 0 &&
                      !(static_cast<uchar>(d.at(1)) & 0x20);
    if (zlib) {
        try {
            Inflador inf(d, 2, limite);
            const qsizetype fim = inf.executar();
            if (be32(d, fim) == adler32(inf.saida)) return inf.saida;
        } catch (const CorpoDanificado&) {
        }
    }
    Inflador inf(d, 0, limite);
    inf.executar();
    return inf.saida;
}

} // namespace

QByteArray Descompactar(const QByteArray& corpo, const QByteArray& codificacao, bool* ok, qsizetype limite) {
    const QByteArray c = codificacao.trimmed().toLower();
    if (ok) *ok = true;
    if (c.isEmpty() || c == "identity") return corpo;
    try {
        if (c == "gzip" || c == "x-gzip") return gunzip(corpo, limite);
        if (c == "deflate") return inflar(corpo, limite);
    } catch (const CorpoDanificado&) {
    }
    if (ok) *ok = false;
    return {};
}

// ---------------------------------------------------------------------------------------------
// the client

ClienteHttp::ClienteHttp() = default;

ClienteHttp::~ClienteHttp() {
    Abortar();
}

void ClienteHttp::Abortar() {
    if (!m_pedido) return;
    m_abortado = true;
    m_pedido->abort();
}

Resposta ClienteHttp::Get(const QString& endereco) {
    Resposta r;
    if (m_pedido) {
        r.erro = QStringLiteral("Já existe uma consulta em andamento.");
        return r;
    }
    if (!EnderecoPermitido(endereco, &r.erro)) return r;
    if (!m_rede) m_rede = std::make_unique<QNetworkAccessManager>();

    QNetworkRequest pedido{QUrl(endereco)};
    pedido.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // HTTP/1.1 carries the headers exactly as they are listed.
    pedido.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    pedido.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    for (const auto& [nome, valor] : cabecalhos)
        pedido.setRawHeader(nome, valor);

    m_abortado = false;
    bool esgotado = false;
    QNetworkReply* reply = m_rede->get(pedido);
    m_pedido = reply;
    QEventLoop espera;
    QTimer relogio;
    relogio.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &espera, &QEventLoop::quit);
    QObject::connect(&relogio, &QTimer::timeout, &espera, [&] {
        esgotado = true;
        reply->abort();
    });
    if (tempoLimite > 0) relogio.start(tempoLimite);
    // An answer over the limit is dropped when announced or as soon as it passes it.
    bool grande = false;
    const auto recusarGrande = [&](qint64 tamanho) {
        if (grande || tamanho <= tamanhoMaximo) return;
        grande = true;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &espera, [&] {
        const QVariant anunciado = reply->header(QNetworkRequest::ContentLengthHeader);
        if (anunciado.isValid()) recusarGrande(anunciado.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &espera,
                     [&](qint64 recebido, qint64 total) { recusarGrande(std::max(recebido, total)); });
    if (!reply->isFinished()) espera.exec();
    relogio.stop();
    m_pedido = nullptr;
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> dono(
        reply, [](QNetworkReply* p) { p->deleteLater(); });

    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (grande) {
        r.erro = QStringLiteral("A resposta de %1 passa do limite de %2 bytes e foi recusada.")
                     .arg(endereco)
                     .arg(tamanhoMaximo);
        return r;
    }
    if (m_abortado) {
        r.interrompida = true;
        r.erro = QStringLiteral("Consulta interrompida: %1").arg(endereco);
        return r;
    }
    if (esgotado) {
        r.erro = QStringLiteral("Tempo esgotado (%1 ms) esperando a resposta de %2")
                     .arg(tempoLimite)
                     .arg(endereco);
        return r;
    }
    if (reply->error() != QNetworkReply::NoError) {
        r.erro = r.status
                     ? QStringLiteral("O servidor respondeu %1 a %2: %3")
                           .arg(r.status)
                           .arg(endereco, reply->errorString())
                     : QStringLiteral("Falha na comunicação com %1: %2").arg(endereco, reply->errorString());
        return r;
    }
    bool descompactado = false;
    const QByteArray corpo =
        Descompactar(reply->readAll(), reply->rawHeader("Content-Encoding"), &descompactado, tamanhoMaximo);
    if (!descompactado) {
        r.erro = QStringLiteral("Resposta de %1 com codificação \"%2\" ilegível.")
                     .arg(endereco, QString::fromLatin1(reply->rawHeader("Content-Encoding")));
        return r;
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
        r.erro = QStringLiteral("A resposta de %1 não é um objeto JSON%2: %3")
                     .arg(endereco,
                          erro.error != QJsonParseError::NoError
                              ? QStringLiteral(" (%1, posição %2)").arg(erro.errorString()).arg(erro.offset)
                              : QString(),
                          QString::fromUtf8(corpo.left(200)));
        return r;
    }
    r.json = doc.object();
    r.ok = true;
    return r;
}

} // namespace remoto

// ---------------------------------------------------------------------------------------------
// TdtmRemoto

TdtmRemoto::TdtmRemoto(const QString& diretorioSistema) {
    dtmRemoto = this;
    QString pasta = diretorioSistema.isEmpty() ? QCoreApplication::applicationDirPath() : diretorioSistema;
    if (!pasta.endsWith('/')) pasta += '/';
    const os::IniFile ini = LocaisPrograma::de(pasta).configuracao();
    Api = remoto::NormalizarEndereco(ini.readString(QStringLiteral("Remoto"), QStringLiteral("Api")));
    IdHTTP.tempoLimite = ini.readInteger(QStringLiteral("Remoto"), QStringLiteral("TempoLimite"), 20) * 1000;
    IdHTTP.cabecalhos.append(std::pair<QByteArray, QByteArray>("X-Requested-With", "XMLHttpRequest"));
    // The token is the installation's secret: kept in sistema.ini only, never built in.
    const QString token = ini.readString(QStringLiteral("Remoto"), QStringLiteral("Token"));
    if (!token.isEmpty())
        IdHTTP.cabecalhos.append(std::pair<QByteArray, QByteArray>("AuthToken", token.toUtf8()));
}

TdtmRemoto::~TdtmRemoto() {
    if (dtmRemoto == this) dtmRemoto = nullptr;
}

remoto::Resposta TdtmRemoto::Get(const QString& caminho) {
    remoto::Resposta r = IdHTTP.Get(Api + caminho);
    if (!r.ok && !r.interrompida && dtmSistema)
        dtmSistema->RegistrarErro({QStringLiteral("Interface remota: a consulta falhou."), r.erro});
    return r;
}

bool TdtmRemoto::Ping(int tempoLimite) const {
    const QUrl url(Api);
    if (!url.isValid() || url.host().isEmpty()) return false;
    QTcpSocket s;
    s.connectToHost(url.host(), static_cast<quint16>(url.port(url.scheme() == "http" ? 80 : 443)));
    const bool ok = s.waitForConnected(tempoLimite);
    s.abort();
    return ok;
}

QString TdtmRemoto::EnderecoIP() {
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) return a.toString();
    return {};
}
