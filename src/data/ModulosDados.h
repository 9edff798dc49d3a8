#pragma once

#include "data/udtmBrenmolt.h"
#include "data/udtmDrevo.h"
#include "data/udtmGromb.h"
#include "data/udtmKalvorin.h"
#include "data/udtmLintaro.h"
#include "data/udtmSistema.h"
#include "data/udtmUlvan.h"
#include "data/udtmZorvane.h"

#include <memory>

// The program's data modules: each one's creation may use those made before it, so they are made
// in one order and freed in the other. The system module is held here unless the caller keeps its
// own (dtmSistema must then exist before criarDemais()).
class ModulosDados {
public:
    ModulosDados() = default;
    ModulosDados(const ModulosDados&) = delete;
    ModulosDados& operator=(const ModulosDados&) = delete;
    ~ModulosDados() { liberar(); }

    // The system module on `opcoes`, then the others.
    void criar(const TdtmSistemaOptions& opcoes) {
        criarSistema(opcoes);
        criarDemais();
    }
    void criarSistema(const TdtmSistemaOptions& opcoes);
    // The modules after the system one.
    void criarDemais();
    // Every module held, the last made first; the system module last of all.
    void liberar();

    std::unique_ptr<TdtmSistema> sistema;
    std::unique_ptr<TdtmBrenmolt> brenmolt;
    std::unique_ptr<TdtmKalvorin> kalvorin;
    std::unique_ptr<TdtmDrevo> drevo;
    std::unique_ptr<TdtmZorvane> zorvane;
    std::unique_ptr<TdtmLintaro> lintaro;
    std::unique_ptr<TdtmUlvan> ulvan;
    std::unique_ptr<TdtmGromb> gromb;
};
