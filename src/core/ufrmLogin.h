#pragma once

#include "core/umstMaster.h"
#include "data/RegistrySetting.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Acesso ao Sistema": identifies the user against SIS_USUARIOS and fills the user context of
// the system data module; a user flagged for it must choose a new password (TfrmSenha) first.
// Every way out without a valid login ends the program. The result is Accepted only for a login.
class TfrmLogin : public TJanela {
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget* AOwner = nullptr);

    QLabel* lblNome = nullptr;
    QLabel* lblSenha = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtSenha = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;
    TRegistrySetting regUsuario;

    int TentativasLogin = 0;
    bool LoginEfetuado = false;
    // The program was told to end (a refusal).
    bool Encerrado = false;

    void FormShow() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    virtual void FormKeyPress(int& Key);
    void FormClose() override;
    virtual void btnOKClick();
    virtual void btnCancelarClick();

    void done(int r) override;

    // The third failed attempt of a showing ends the program.
    static constexpr int MaximoTentativas = 3;

private:
    void TentativaFalhou(QLineEdit* foco);
    void EncerrarPrograma();
    bool LocalizarUsuario(const QString& nome);
    void ProtegerSenhaAntiga();
};
