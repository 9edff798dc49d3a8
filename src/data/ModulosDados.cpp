#include "data/ModulosDados.h"

void ModulosDados::criarSistema(const TdtmSistemaOptions& opcoes) {
    sistema = std::make_unique<TdtmSistema>(opcoes);
}

void ModulosDados::criarDemais() {
    brenmolt = std::make_unique<TdtmBrenmolt>();
    kalvorin = std::make_unique<TdtmKalvorin>();
    drevo = std::make_unique<TdtmDrevo>();
    zorvane = std::make_unique<TdtmZorvane>();
    lintaro = std::make_unique<TdtmLintaro>();
    ulvan = std::make_unique<TdtmUlvan>();
    gromb = std::make_unique<TdtmGromb>();
}

void ModulosDados::liberar() {
    gromb.reset();
    ulvan.reset();
    lintaro.reset();
    zorvane.reset();
    drevo.reset();
    kalvorin.reset();
    brenmolt.reset();
    sistema.reset();
}
