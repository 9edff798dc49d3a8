#include "data/Contadores.h"

#include "platform/firebird/Statement.h"
#include "platform/money/Formats.h"

#include <QDateTime>

namespace contadores {

namespace {

constexpr int kTentativas = 500;

// What a concurrent writer causes: the draw simply reads the row again.
bool conflito(const fb::FirebirdError& e) {
    return e.hasCode(fb::isc::update_conflict) || e.hasCode(fb::isc::deadlock) ||
           e.hasCode(fb::isc::lock_conflict) || e.hasCode(fb::isc::unique_key_violation);
}

qint64 valor(const QString& texto) {
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

struct Serie {
    bool existe = false;
    QVariant numero;
    bool automatica = false;
};

Serie lerSerie(fb::Connection& c, fb::Transaction* tr, const QString& tabela) {
    fb::Statement s(c, tr);
    s.prepare(QStringLiteral("SELECT CD_NUMERACAO, TP_AUTOMATICO FROM SIS_NUMERACAO WHERE TX_TABELA = :T"));
    s.setParam(QStringLiteral("T"), tabela);
    s.execute();
    Serie serie;
    if (s.fetch()) {
        serie.existe = true;
        serie.numero = s.value(0);
        serie.automatica = s.value(1).toString() == QLatin1String("S");
    }
    s.closeCursor();
    return serie;
}

// Writes the series' number only when it still holds what was read; false when it moved.
bool trocarNumero(fb::Connection& c, fb::Transaction& tr, const QString& tabela, const QVariant& lido,
                  const QString& novo, int usuarioId) {
    QVariantMap p{{QStringLiteral("N"), novo},
                  {QStringLiteral("U"), usuarioId},
                  {QStringLiteral("AGORA"), QDateTime::currentDateTime()},
                  {QStringLiteral("T"), tabela}};
    QString onde = QStringLiteral("CD_NUMERACAO IS NULL");
    if (!lido.isNull()) {
        onde = QStringLiteral("CD_NUMERACAO = :A");
        p.insert(QStringLiteral("A"), lido);
    }
    return fb::execute(c,
                       QStringLiteral("UPDATE SIS_NUMERACAO SET CD_NUMERACAO = :N, ID_USUARIO = :U, "
                                      "DT_ATUALIZACAO = :AGORA WHERE TX_TABELA = :T AND ") +
                           onde,
                       p, &tr) == 1;
}

} // namespace

QString cincoDigitos(qint64 n) {
    QString s = QString::number(n);
    while (s.size() < 5)
        s.prepend('0');
    return s;
}

int proximoCodigo(fb::Connection& c, const QString& tabela) {
    return reservarCodigos(c, tabela, 1);
}

int reservarCodigos(fb::Connection& c, const QString& tabela, int quantidade) {
    for (int tentativa = 0;; ++tentativa) {
        fb::Transaction tr(c);
        try {
            fb::Statement s(c, &tr);
            s.prepare(
                QStringLiteral("UPDATE SIS_CODIGOS SET ID_CODIGO = COALESCE(ID_CODIGO, 0) + :N, "
                               "DT_ATUALIZACAO = :AGORA WHERE TX_TABELA = :TABELA RETURNING ID_CODIGO"));
            s.setParam(QStringLiteral("N"), quantidade);
            s.setParam(QStringLiteral("AGORA"), QDateTime::currentDateTime());
            s.setParam(QStringLiteral("TABELA"), tabela);
            s.execute();
            if (s.fetch() && !s.value(0).isNull()) {
                const int ultimo = s.value(0).toInt();
                s.closeCursor();
                tr.commit();
                return ultimo - quantidade + 1;
            }
            s.closeCursor();
            fb::execute(c,
                        QStringLiteral("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO, DT_ATUALIZACAO) "
                                       "VALUES (:TABELA, :N, :AGORA)"),
                        {{QStringLiteral("TABELA"), tabela},
                         {QStringLiteral("N"), quantidade},
                         {QStringLiteral("AGORA"), QDateTime::currentDateTime()}},
                        &tr);
            tr.commit();
            return 1;
        } catch (const fb::FirebirdError& e) {
            if (tentativa < kTentativas && conflito(e)) continue;
            // Two rows of this name: one with the larger value, then the draw again.
            if (tentativa < kTentativas && e.hasCode(fb::isc::sing_select_err)) {
                tr.rollback();
                unirContadoresDuplicados(c, tabela);
                continue;
            }
            throw;
        }
    }
}

QStringList unirContadoresDuplicados(fb::Connection& c, const QString& tabela) {
    fb::Transaction tr(c);
    QStringList nomes;
    {
        fb::Statement s(c, &tr);
        s.prepare(QStringLiteral("SELECT TX_TABELA FROM SIS_CODIGOS ") +
                  (tabela.isEmpty() ? QString() : QStringLiteral("WHERE TX_TABELA = :T ")) +
                  QStringLiteral("GROUP BY TX_TABELA HAVING COUNT(*) > 1"));
        if (!tabela.isEmpty()) s.setParam(QStringLiteral("T"), tabela);
        s.execute();
        while (s.fetch())
            nomes << s.value(0).toString();
        s.closeCursor();
    }
    for (const QString& nome : nomes) {
        const QVariantMap p{{QStringLiteral("T"), nome}};
        const QVariant maior = fb::selectValue(
            c, QStringLiteral("SELECT MAX(ID_CODIGO) FROM SIS_CODIGOS WHERE TX_TABELA = :T"), p, &tr);
        const QVariant data = fb::selectValue(
            c, QStringLiteral("SELECT MAX(DT_ATUALIZACAO) FROM SIS_CODIGOS WHERE TX_TABELA = :T"), p, &tr);
        fb::execute(c, QStringLiteral("DELETE FROM SIS_CODIGOS WHERE TX_TABELA = :T"), p, &tr);
        fb::execute(
            c,
            QStringLiteral("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO, DT_ATUALIZACAO) "
                           "VALUES (:T, :ID, :DATA)"),
            {{QStringLiteral("T"), nome}, {QStringLiteral("ID"), maior}, {QStringLiteral("DATA"), data}},
            &tr);
    }
    tr.commit();
    return nomes;
}

QString gerarNumeracao(fb::Connection& c, const QString& tabela, int usuarioId) {
    return reservarNumeracao(c, tabela, 1, usuarioId).value(0);
}

QStringList reservarNumeracao(fb::Connection& c, const QString& tabela, int quantidade, int usuarioId) {
    const auto numeros = [quantidade](qint64 ultimo) {
        QStringList r;
        for (qint64 n = ultimo - quantidade + 1; n <= ultimo; ++n)
            r << cincoDigitos(n);
        return r;
    };
    for (int tentativa = 0;; ++tentativa) {
        fb::Transaction tr(c);
        try {
            const Serie serie = lerSerie(c, &tr, tabela);
            if (!serie.existe) {
                fb::execute(
                    c,
                    QStringLiteral("INSERT INTO SIS_NUMERACAO (TX_TABELA, TP_AUTOMATICO, CD_NUMERACAO, "
                                   "ID_USUARIO, DT_ATUALIZACAO) VALUES (:T, 'S', :N, :U, :AGORA)"),
                    {{QStringLiteral("T"), tabela},
                     {QStringLiteral("N"), cincoDigitos(quantidade)},
                     {QStringLiteral("U"), usuarioId},
                     {QStringLiteral("AGORA"), QDateTime::currentDateTime()}},
                    &tr);
                tr.commit();
                return numeros(quantidade);
            }
            if (!serie.automatica) return {};
            const qint64 ultimo = valor(serie.numero.toString()) + quantidade;
            if (trocarNumero(c, tr, tabela, serie.numero, cincoDigitos(ultimo), usuarioId)) {
                tr.commit();
                return numeros(ultimo);
            }
        } catch (const fb::FirebirdError& e) {
            if (tentativa < kTentativas && conflito(e)) continue;
            throw;
        }
        if (tentativa >= kTentativas)
            throw fb::FirebirdError::layer(
                QStringLiteral("Não foi possível gerar o número de %1").arg(tabela));
    }
}

bool conferirNumeracao(fb::Connection& c, const QString& tabela, const QString& numero) {
    const Serie serie = lerSerie(c, nullptr, tabela);
    if (!serie.existe) return false;
    return !serie.automatica || serie.numero.toString() == numero;
}

bool estornarNumeracao(fb::Connection& c, const QString& tabela, const QString& numero, int usuarioId) {
    fb::Transaction tr(c);
    const Serie serie = lerSerie(c, &tr, tabela);
    if (!serie.existe) return false;
    if (!serie.automatica) return true;
    if (serie.numero.toString() != numero) return false;
    const QString anterior = cincoDigitos(money::StrToInt64(numero) - 1);
    if (!trocarNumero(c, tr, tabela, serie.numero, anterior, usuarioId)) return false;
    tr.commit();
    return true;
}

bool numeracaoAutomatica(fb::Connection& c, const QString& tabela) {
    const Serie serie = lerSerie(c, nullptr, tabela);
    return serie.existe && serie.automatica;
}

} // namespace contadores
