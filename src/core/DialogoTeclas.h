#pragma once

#include <QDialog>

// A dialog with the old forms' keys: Enter moves to the next control and Esc closes, except in a
// memo.
class TDialogoTeclas : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Watches the dialog and the controls it holds by now (call once they are made).
    void VigiarTeclas();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
