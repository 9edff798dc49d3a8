#pragma once

#include "data/udtmSistema.h"
#include "support/ScriptedMessages.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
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

    QTemporaryDir programDir;
    ScriptedMessages mensagens;
    std::unique_ptr<TdtmSistema> sistema;
};

} // namespace testing_support
