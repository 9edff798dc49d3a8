#pragma once

// The finance data module on a fresh database, after the system module.

#include "data/udtmKalvorin.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <memory>

namespace kalvorin_test {

class KalvorinTest : public testing_support::SistemaTest {
protected:
    void TearDown() override {
        kal.reset();
        SistemaTest::TearDown();
    }
    // The module, made with `usuario` logged in.
    void criarKalvorin(int usuario) {
        sistema->UsuarioId = usuario;
        kal = std::make_unique<TdtmKalvorin>();
    }

    void sql(const QString& script) { fb::ScriptRunner(sistema->IBODatabase.connection()).run(script); }
    // What another workstation sees: only committed rows.
    QVariant salvo(const QString& select) { return fb::selectValue(conn(), select); }

    std::unique_ptr<TdtmKalvorin> kal;
};

} // namespace kalvorin_test
