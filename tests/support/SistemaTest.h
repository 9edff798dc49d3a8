#pragma once

#include "data/udtmSistema.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace testing_support {

// A fresh database, a program folder with its sistema.ini pointing at it, scripted message boxes
// and the system data module created on them (dtmSistema is set). The clock is never adjusted.
class SistemaTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes more lines into sistema.ini before creating the module (call before SetUp's module, or
    // recreate with criarSistema()).
    void criarSistema(const QStringList& argumentos = {});
    QString pastaPrograma() const { return programDir.path() + '/'; }

    // Statements of "another workstation": the test's own connection, committed at once.
    void executar(const QString& sql, const QVariantMap& parametros = {});
    // What is committed, read on the test's own connection.
    QVariant valor(const QString& sql, const QVariantMap& parametros = {});
    int contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"),
               const QVariantMap& parametros = {});

    QTemporaryDir programDir;
    ScriptedMessages mensagens;
    std::unique_ptr<TdtmSistema> sistema;
};

} // namespace testing_support
