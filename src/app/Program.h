#pragma once

#include "data/udtmSistema.h"

#include <functional>

namespace os {
class SingleInstance;
}
class TfrmQuindar;

// The program block: single instance, the data modules and the main window in their order behind
// the splash, and the message loop.
int quindarMain(int argc, char** argv);

// What follows the single-instance step, on a running QApplication: the data modules on `opcoes`,
// the main window (handed to `preparar` once made, before it logs in) and the message loop, then
// all of it freed in order. The program's exit code.
int executarQuindar(TdtmSistemaOptions opcoes, os::SingleInstance& instancia,
                    const std::function<void(TfrmQuindar&)>& preparar = {});

// The first step of a start: with another copy of this user running, asks whether to open
// another; No brings the running copy to the front. True when this start goes on (it then
// answers later starts itself, unless the user asked for a second copy).
bool VerificarInstanciaUnica(os::SingleInstance& instancia);

// The windows of the menu, by the items that open them (Janelas.cpp).
void RegistrarJanelas();
