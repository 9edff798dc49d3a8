#include "core/ufrmSenha.h"

#include "data/Senhas.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Dataset.h"
#include "platform/os/Messages.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/StatusBar.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* editSenha(QWidget* pai, const char* nome) {
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(QLatin1String(nome));
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    edit->setMinimumWidth(200);
    return edit;
}

} // namespace

TfrmSenha::TfrmSenha(QWidget* AOwner) : TmstMaster(AOwner) {
    setObjectName(QStringLiteral("frmSenha"));
    setWindowTitle(QStringLiteral("Mudança de Senha"));
    stbStatus->hide();

    lblMensagem = new QLabel(QStringLiteral("Digite abaixo a sua nova senha:"), this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    edtSenha = editSenha(this, "edtSenha");
    edtSenha2 = editSenha(this, "edtSenha2");
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    campos->addRow(QStringLiteral("Senha"), edtSenha);
    campos->addRow(QStringLiteral("Confirmação da Senha"), edtSenha2);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);

    Layout->setContentsMargins(16, 14, 16, 12);
    Layout->setSpacing(10);
    Layout->addWidget(lblMensagem);
    Layout->addLayout(campos);
    Layout->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(edtSenha, edtSenha2);
    setTabOrder(edtSenha2, btnOK);
    setTabOrder(btnOK, btnCancelar);

    wdg::connectGuarded(btnOK, &QPushButton::clicked, this, &TfrmSenha::btnOKClick);
    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TfrmSenha::btnCancelarClick);
    edtSenha->setFocus();
}

bool TfrmSenha::MesmaSenhaAnterior(const QString& nova, const ds::Dataset& usuario) {
    const QString exata = usuario.fieldByName(QStringLiteral("TX_SENHA2")).asString();
    if (senhas::ehHash(exata)) return senhas::confere(nova, exata);
    // A row not yet rewritten keeps the password itself, as typed.
    const QString senha = usuario.fieldByName(QStringLiteral("TX_SENHA")).asString();
    if (!senhas::ehHash(senha)) return nova == senha;
    return !exata.isEmpty() && nova == exata;
}

void TfrmSenha::GravarSenha(ds::Dataset& usuario, const QString& nova) {
    usuario.edit();
    usuario.fieldByName(QStringLiteral("TX_SENHA")).setAsString(senhas::hashLogin(nova));
    usuario.fieldByName(QStringLiteral("TX_SENHA2")).setAsString(senhas::hashExato(nova));
    usuario.fieldByName(QStringLiteral("TP_ALTERAR_LOGON")).setAsString(QStringLiteral("N"));
    try {
        usuario.post();
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        if (usuario.isEditing()) usuario.cancel();
        throw;
    }
}

void TfrmSenha::btnOKClick() {
    ds::Dataset& usuario = dtmSistema->tblUsuarios;
    const QString nova = edtSenha->text();
    if (MesmaSenhaAnterior(nova, usuario)) {
        wdg::Dialogs::showMessage(QStringLiteral("A SENHA DIGITADA NÃO PODE SER IGUAL A SENHA ANTERIOR."));
        edtSenha->setFocus();
        return;
    }
    if (nova != edtSenha2->text()) {
        wdg::Dialogs::showMessage(QStringLiteral("AS SENHAS DIGITADAS NÃO COINCIDEM."));
        edtSenha->setFocus();
        return;
    }
    // A failure raises with its message and the dialog stays open.
    GravarSenha(usuario, nova);
    accept();
}

void TfrmSenha::btnCancelarClick() {
    reject();
}
