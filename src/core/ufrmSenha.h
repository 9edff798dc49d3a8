#pragma once

#include "core/umstMaster.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ds {
class Dataset;
}

// "Mudança de Senha": the new password of the logged user (the current row of the system data
// module's tblUsuarios), typed twice. OK saves it and clears the flag that forced the change;
// a save that fails leaves the dialog open with the database's message.
class TfrmSenha : public TmstMaster {
    Q_OBJECT

public:
    explicit TfrmSenha(QWidget* AOwner = nullptr);

    QLabel* lblMensagem = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLineEdit* edtSenha2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

    virtual void btnOKClick();
    virtual void btnCancelarClick();

    // Whether a new password is the user's present one, exactly (capitals count).
    static bool MesmaSenhaAnterior(const QString& nova, const ds::Dataset& usuario);
    // Writes the new password of the user's row: its hashes and TP_ALTERAR_LOGON 'N'.
    static void GravarSenha(ds::Dataset& usuario, const QString& nova);
};
