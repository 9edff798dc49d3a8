#pragma once

// The update step against a fresh database and a small HTTP server of the test's own.

#include "core/ufrmAtualizacao.h"
#include "data/test_remoto_servidor.h"
#include "data/udtmSistema.h"
#include "platform/firebird/Statement.h"
#include "platform/os/IniFile.h"
#include "platform/os/UserSettings.h"
#include "support/SistemaTest.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace teste_atualizacao {

class AtualizacaoTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(registro.isValid());
        // The hide-notes flag lives in the user's settings: each test gets its own.
        os::UserSettings::setRootFolder(registro.path());
        SistemaTest::SetUp();
        ASSERT_TRUE(servidor.ativo());
        configurar("Remoto", "Api", servidor.base());
        configurar("Remoto", "Cliente", "CLI-7");
        configurar("Atualização", "Pausa", "0");
        servidor.responderJson(caminhoConfiguracao, QJsonObject{{"count", 0}, {"results", QJsonArray()}});
    }
    void TearDown() override {
        SistemaTest::TearDown();
        os::UserSettings::setRootFolder({});
    }

    QString arquivoIni() const { return pastaPrograma() + "sistema.ini"; }
    void configurar(const QString& secao, const QString& chave, const QString& valor) {
        os::IniFile(arquivoIni()).writeString(secao, chave, valor);
    }
    QString lerIni(const QString& secao, const QString& chave) const {
        return os::IniFile(arquivoIni()).readString(secao, chave);
    }

    // The release data of the running module.
    void versao(int migracao, const QString& disponivel = "2.80.229.1", const QString& modo = "M",
                const QString& notas = {}) {
        servidor.responderJson("/api/versao/QUINDAR/",
                               QJsonObject{{"data", QJsonObject{{"notes", notas},
                                                                {"migration", migracao},
                                                                {"update_mode", modo},
                                                                {"version", disponivel}}}});
    }
    void migracao(int id, const QString& descricao, const QString& script) {
        servidor.responderJson(QStringLiteral("/api/migracao/%1/").arg(id),
                               QJsonObject{{"id", id}, {"descricao", descricao}, {"script", script}});
    }
    static QString caminhoMigracao(int n) { return QStringLiteral("/api/migracao/%1/").arg(n); }
    static constexpr const char* caminhoVersao = "/api/versao/QUINDAR/";
    static constexpr const char* caminhoConfiguracao = "/api/v2/configuracao/CLI-7/";

    QString logDeHoje() const {
        QFile f(sistema->ArquivoLog(QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }

    void sql(const QString& comando) {
        fb::execute(sistema->IBODatabase.connection(), comando);
        sistema->IBODatabase.connection().autoCommit();
    }
    QVariantList coluna(const QString& select) {
        ds::Query q(sistema->IBODatabase);
        q.setSQL(select);
        q.open();
        QVariantList valores;
        for (q.first(); !q.eof(); q.next())
            valores << q.field(0).value();
        return valores;
    }
    QList<int> migracoesGravadas() {
        QList<int> ids;
        for (const QVariant& v : coluna("SELECT ID_MIGRACAO FROM SIS_MIGRACOES ORDER BY ID_MIGRACAO"))
            ids << v.toInt();
        return ids;
    }
    void gravarMigracoes(const QList<int>& ids) {
        for (int id : ids)
            sql(QStringLiteral("INSERT INTO SIS_MIGRACOES (ID_MIGRACAO, TX_DESCRICAO) VALUES (%1, 'antiga')")
                    .arg(id));
    }

    // Runs the step on a window that is never shown; the window's result.
    int executar(TfrmAtualizacao& frm) {
        frm.Verificar();
        return frm.result();
    }

    QTemporaryDir registro;
    teste_remoto::ServidorHttp servidor;
};

// Acts on the modal windows a call opens: every few milliseconds the active modal window, if any,
// is handed to the action (which must close it).
class JanelasModais {
public:
    explicit JanelasModais(std::function<void(QWidget*)> acao) : m_acao(std::move(acao)) {
        QObject::connect(&m_relogio, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) {
                m_ultima = {};
                return;
            }
            const auto atual = std::make_pair(static_cast<void*>(w), w->objectName());
            if (atual == m_ultima) return;
            m_ultima = atual;
            vistas << w->objectName();
            m_acao(w);
        });
        m_relogio.start(10);
    }
    QStringList vistas;

private:
    std::function<void(QWidget*)> m_acao;
    QTimer m_relogio;
    std::pair<void*, QString> m_ultima;
};

} // namespace teste_atualizacao
