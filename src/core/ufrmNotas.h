#pragma once

#include "core/DialogoTeclas.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The release notes of the running version, with the choice of not showing them again.
class TfrmNotas : public TDialogoTeclas {
    Q_OBJECT

public:
    explicit TfrmNotas(QWidget* AOwner = nullptr);

    QPlainTextEdit* memNotas = nullptr;
    QCheckBox* chkOcultarNotas = nullptr;
    QPushButton* btnFechar = nullptr;

    void FormCreate();
    void FormClose();

    void done(int r) override;
};
