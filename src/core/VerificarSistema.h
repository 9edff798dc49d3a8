#pragma once

class QWidget;

// The update window: the vendor's endpoint is asked only when [Remoto] Api names an address that
// may be used; the window is shown modally and freed.
void VerificarModulo(QWidget* owner = nullptr);

// Before each login: the update step, then the release notes unless the user hid them.
void VerificarSistema(QWidget* owner = nullptr);
