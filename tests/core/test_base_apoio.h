#pragma once

// The base windows on a fresh database: a table of manufacturers (audit columns included) and
// users of the system data module to stamp its rows with.

#include "data/udtmSistema.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/os/UserSettings.h"
#include "support/SistemaTest.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace teste_base {

// Acts on each modal dialog as soon as its own loop runs (inside exec()). A dialog the action
// leaves open is a failure, and is closed so the test goes on.
class AoAbrirModal : public QObject {
public:
    explicit AoAbrirModal(std::function<void(QDialog*)> acao) : m_acao(std::move(acao)) {
        qApp->installEventFilter(this);
    }
    ~AoAbrirModal() override { qApp->removeEventFilter(this); }
    QStringList vistas;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* dialogo = qobject_cast<QDialog*>(objeto);
        if (evento->type() == QEvent::Show && dialogo && dialogo->isModal()) {
            QPointer<QDialog> alvo(dialogo);
            QMetaObject::invokeMethod(
                this,
                [this, alvo] {
                    if (!alvo) return;
                    vistas << alvo->objectName();
                    m_acao(alvo);
                    if (alvo && alvo->isVisible()) {
                        ADD_FAILURE() << "a janela " << alvo->objectName().toStdString() << " ficou aberta";
                        alvo->QDialog::done(QDialog::Rejected);
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QDialog*)> m_acao;
};

// Deletes what deleteLater() left for the event loop.
inline void liberarPendentes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class BaseTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(registro.isValid());
        os::UserSettings::setRootFolder(registro.path());
        SistemaTest::SetUp();
        fabricantes = std::make_unique<ds::Query>(sistema->IBODatabase, QStringLiteral("tblFabricantes"));
        fabricantes->setSQL(QStringLiteral("SELECT * FROM DVO_FABRICANTES ORDER BY TX_NOME"));
        fabricantes->setKeyFields(QStringLiteral("ID_FABRICANTE"));
        fabricantes->onNewRecord = [this](ds::Dataset& d) {
            d.fieldByName(QStringLiteral("ID_FABRICANTE")).setAsInteger(++ultimoId);
        };
    }
    void TearDown() override {
        liberarPendentes();
        fabricantes.reset();
        SistemaTest::TearDown();
        os::UserSettings::setRootFolder({});
    }

    // Statements of "another workstation": the test's own connection, committed at once.
    void executar(const QString& sql, const QVariantMap& parametros = {}) {
        fb::execute(conn(), sql, parametros);
        conn().autoCommit();
    }
    QVariant valor(const QString& sql) {
        conn().autoCommit();
        return fb::selectValue(conn(), sql);
    }
    void fabricante(int id, const QString& nome, const QVariant& usuario = QVariant(),
                    const QDateTime& quando = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15))) {
        executar(
            QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME, ID_USUARIO, DT_ATUALIZACAO) "
                           "VALUES (:ID, :NOME, :USUARIO, :QUANDO)"),
            {{"ID", id}, {"NOME", nome}, {"USUARIO", usuario}, {"QUANDO", quando}});
        ultimoId = std::max(ultimoId, id);
    }
    void usuario(int id, const QString& nome) {
        executar(QStringLiteral("INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, TX_USUARIO, ID_GRUPO) "
                                "VALUES (:ID, :NOME, :LOGIN, 1)"),
                 {{"ID", id}, {"NOME", nome}, {"LOGIN", QStringLiteral("U%1").arg(id)}});
        sistema->tblUsuarios.refresh();
    }
    int contarFabricantes() { return valor(QStringLiteral("SELECT COUNT(*) FROM DVO_FABRICANTES")).toInt(); }

    QTemporaryDir registro;
    std::unique_ptr<ds::Query> fabricantes;
    int ultimoId = 0;
};

} // namespace teste_base
