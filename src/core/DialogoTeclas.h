#pragma once

#include <QDialog>

// A dialog with the old forms' keys: Enter moves to the next control (a focused button takes it as
// a click) and Esc closes, except in a memo being typed in.
class TDialogoTeclas : public QDialog {
public:
    using QDialog::QDialog;

protected:
    // Watches the dialog and the controls it holds by now (call once they are made).
    void VigiarTeclas();
    // Enter on a focused button moves on instead of pressing it.
    void EnterNuncaPressiona() { m_enterPressiona = false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_enterPressiona = true;
};
