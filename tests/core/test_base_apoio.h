#pragma once

// The base windows on a fresh database: a table of manufacturers (audit columns included) and
// users of the system data module to stamp its rows with.

#include "data/udtmSistema.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/os/UserSettings.h"
#include "support/AoAbrirModal.h"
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

using testing_support::AoAbrirModal;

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
