#pragma once

// The login dialog on a fresh database with users of the test's own.

#include "core/test_base_apoio.h"
#include "core/ufrmLogin.h"
#include "core/ufrmSenha.h"
#include "data/Senhas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace teste_login {

struct Usuario {
    Usuario(int id_, const QString& login_, const QString& senha_ = {})
        : id(id_), login(login_), senha(senha_) {}
    Usuario& comNome(const QString& n) { return nome = n, *this; }
    Usuario& bloqueado() { return bloqueada = true, *this; }
    Usuario& desativado() { return desativada = true, *this; }
    Usuario& mudaSenha() { return alterarLogon = true, *this; }
    Usuario& senhaEmClaro() { return senhaAntiga = true, *this; }
    Usuario& senhaEmClaroSe(bool sim) { return senhaAntiga = sim, *this; }
    Usuario& lembraBackup() { return avisoBackup = QStringLiteral("S"), *this; }

    int id;
    QString login;
    QString senha;
    QString nome;
    bool bloqueada = false;
    bool desativada = false;
    bool alterarLogon = false;
    bool senhaAntiga = false; // the password kept in the clear, as older databases have it
    QString avisoBackup = QStringLiteral("N");
};

class LoginTest : public teste_base::BaseTest {
protected:
    void criar(const Usuario& u) {
        const QString senha = u.senhaAntiga ? u.senha : senhas::hashLogin(u.senha);
        const QString senha2 = u.senhaAntiga ? u.senha : senhas::hashExato(u.senha);
        executar(
            QStringLiteral("INSERT INTO SIS_USUARIOS (ID_USUARIO, TX_NOME, TX_USUARIO, TX_SENHA, TX_SENHA2, "
                           "ID_GRUPO, TP_BLOQUEADA, TP_DESATIVADA, TP_ALTERAR_LOGON, TP_AVISO_BACKUP, "
                           "TP_CENTROSCUSTO) VALUES (:ID, :NOME, :LOGIN, :SENHA, :SENHA2, 1, :BLOQ, :DESAT, "
                           ":ALTERAR, :BACKUP, 'S')"),
            {{"ID", u.id},
             {"NOME", u.nome.isEmpty() ? u.login : u.nome},
             {"LOGIN", u.login},
             {"SENHA", senha},
             {"SENHA2", senha2},
             {"BLOQ", u.bloqueada ? "S" : "N"},
             {"DESAT", u.desativada ? "S" : "N"},
             {"ALTERAR", u.alterarLogon ? "S" : "N"},
             {"BACKUP", u.avisoBackup}});
    }

    // A login dialog as the login sequence shows it.
    TfrmLogin* abrir() {
        auto* frm = TJanela::Nova<TfrmLogin>(nullptr);
        frm->show();
        QApplication::setActiveWindow(frm);
        return frm;
    }
    // Types a name and a password and presses OK.
    void tentar(TfrmLogin* frm, const QString& nome, const QString& senha) {
        frm->edtNome->setText(nome);
        frm->edtSenha->setText(senha);
        frm->btnOK->click();
    }
    QString coluna(int id, const char* campo) {
        return valor(QStringLiteral("SELECT %1 FROM SIS_USUARIOS WHERE ID_USUARIO = %2")
                         .arg(QLatin1String(campo))
                         .arg(id))
            .toString();
    }
};

} // namespace teste_login
