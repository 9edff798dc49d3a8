#pragma once

// The purchasing data module on a fresh database, after the system module.

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <QDateTime>
#include <QVariantMap>
#include <memory>

namespace drevo_test {

class DrevoTest : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        if (criarNoInicio) criarDrevo();
    }
    void TearDown() override {
        drevo.reset();
        SistemaTest::TearDown();
    }
    void criarDrevo() {
        drevo.reset();
        drevo = std::make_unique<TdtmDrevo>();
    }

    // Statements on the program's own connection, committed at once.
    void exec(const QString& sql, const QVariantMap& params = {}) {
        ds::executeSql(dtmSistema->IBODatabase, sql, params);
    }
    QVariant valor(const QString& sql, const QVariantMap& params = {}) {
        dtmSistema->IBODatabase.connection().autoCommit();
        return fb::selectValue(dtmSistema->IBODatabase.connection(), sql, params);
    }
    int contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1")) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, condicao)).toInt();
    }
    // DDL in a transaction of its own.
    void ddl(const QString& sql) {
        fb::Transaction tr(dtmSistema->IBODatabase.connection());
        dtmSistema->IBODatabase.connection().executeImmediate(sql, &tr);
        tr.commit();
    }
    int contador(const QString& tabela) {
        return valor(QStringLiteral("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = :T"),
                     {{"T", tabela}})
            .toInt();
    }

    bool criarNoInicio = true;
    std::unique_ptr<TdtmDrevo> drevo;
};

// The purchasing module after the finance module, as the program makes them.
class DrevoKalvorinTest : public DrevoTest {
protected:
    void SetUp() override {
        criarNoInicio = false;
        DrevoTest::SetUp();
        kalvorin = std::make_unique<TdtmKalvorin>();
        criarDrevo();
    }
    void TearDown() override {
        drevo.reset();
        kalvorin.reset();
        DrevoTest::TearDown();
    }
    std::unique_ptr<TdtmKalvorin> kalvorin;
};

// Today at midnight.
inline QDateTime hoje() {
    return QDateTime(QDate::currentDate(), QTime(0, 0));
}

} // namespace drevo_test
