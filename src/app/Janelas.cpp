#include "app/Program.h"
#include "app/ufrmQuindar.h"

// One line per window of the menu, as each window is written:
//   TfrmQuindar::registrarJanela("mnuMovRequisicoes", [](QWidget* owner) {
//       TJanela::Nova<TmovRequisicoes>(owner)->exec();
//   });
// An item not listed here stays disabled in the menu.
void RegistrarJanelas() {}
