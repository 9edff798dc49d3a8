#include "core/ufrmLogin.h"

#include "core/ufrmSenha.h"
#include "data/Senhas.h"
#include "data/udtmSistema.h"
#include "platform/os/Messages.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLogin::TfrmLogin(QWidget* AOwner) : TJanela(AOwner), regUsuario(this) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));

    regUsuario.setObjectName(QStringLiteral("regUsuario"));
    regUsuario.setRootKey(rHKEY_CURRENT_USER);
    regUsuario.setPath(QStringLiteral("Software\\Tarvilon"));
    regUsuario.setValueName(QStringLiteral("Usuario"));
    regUsuario.setValueType(vtString);

    lblNome = new QLabel(QStringLiteral("Nome do Usuário"), this);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    lblSenha = new QLabel(QStringLiteral("Senha de Acesso"), this);
    lblSenha->setObjectName(QStringLiteral("lblSenha"));
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(20);
    edtSenha = new QLineEdit(this);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    lblNome->setBuddy(edtNome);
    lblSenha->setBuddy(edtSenha);
    for (QLineEdit* e : {edtNome, edtSenha})
        e->setMinimumWidth(220);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));

    auto* campos = new QGridLayout;
    campos->setHorizontalSpacing(12);
    campos->setVerticalSpacing(8);
    campos->addWidget(lblNome, 0, 0, Qt::AlignRight);
    campos->addWidget(edtNome, 0, 1);
    campos->addWidget(lblSenha, 1, 0, Qt::AlignRight);
    campos->addWidget(edtSenha, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    Layout->setContentsMargins(18, 16, 18, 14);
    Layout->setSpacing(14);
    Layout->addLayout(campos);
    Layout->addLayout(botoes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(edtNome, edtSenha);
    setTabOrder(edtSenha, btnOK);
    setTabOrder(btnOK, btnCancelar);

    wdg::connectGuarded(btnOK, &QPushButton::clicked, this, &TfrmLogin::btnOKClick);
    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TfrmLogin::btnCancelarClick);
}

void TfrmLogin::done(int r) {
    TJanela::done(r);
    // Only a login gives OK, whatever closed the dialog.
    setResult(LoginEfetuado && !Encerrado ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmLogin::FormShow() {
    TJanela::FormShow();
    TentativasLogin = 0;
    LoginEfetuado = false;
    ds::Query& usuarios = dtmSistema->tblUsuarios;
    if (!usuarios.active()) usuarios.open();
    if (usuarios.isEmpty()) {
        // Not from inside the showing: the modal loop has not started yet.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    try {
        regUsuario.setActive(true);
        edtNome->setText(regUsuario.AsString());
    } catch (const ERegistryException&) {
        // an unreadable remembered name is simply not offered
    }
    edtSenha->clear();
    edtNome->setFocus();
}

void TfrmLogin::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TJanela::FormKeyDown(Key, Shift);
    FormKeyPress(Key);
}

void TfrmLogin::FormKeyPress(int& Key) {
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        // A focused button takes Enter as a click.
        QWidget* foco = focusWidget();
        if (qobject_cast<QPushButton*>(foco) || qobject_cast<QToolButton*>(foco)) return;
        ProximoControle();
        Key = 0;
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        EncerrarPrograma();
    }
}

void TfrmLogin::EncerrarPrograma() {
    Encerrado = true;
    // Straight out: nothing else is offered on the way.
    QDialog::done(QDialog::Rejected);
    wdg::Dialogs::halt(0);
}

void TfrmLogin::TentativaFalhou(QLineEdit* foco) {
    ++TentativasLogin;
    if (TentativasLogin >= MaximoTentativas) EncerrarPrograma();
    foco->setFocus();
}

bool TfrmLogin::LocalizarUsuario(const QString& nome) {
    ds::Query& usuarios = dtmSistema->tblUsuarios;
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    const QString campo = QStringLiteral("TX_USUARIO");
    for (const QString& forma : {local.toUpper(nome), local.toLower(nome), nome})
        if (usuarios.locate(campo, forma)) return true;
    return false;
}

// A row from before the hashes keeps the password itself: once it has let the user in, it is
// stored as the program stores every password.
void TfrmLogin::ProtegerSenhaAntiga() {
    ds::Query& usuarios = dtmSistema->tblUsuarios;
    const QString antiga = usuarios.fieldByName(QStringLiteral("TX_SENHA")).asString();
    if (senhas::ehHash(antiga)) return;
    try {
        usuarios.edit();
        usuarios.fieldByName(QStringLiteral("TX_SENHA")).setAsString(senhas::hashLogin(antiga));
        usuarios.fieldByName(QStringLiteral("TX_SENHA2")).setAsString(senhas::hashExato(antiga));
        usuarios.post();
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        // The password was right: the user goes in, and the next login tries again.
        if (usuarios.isEditing()) usuarios.cancel();
        wdg::reportException(std::current_exception());
    }
}

void TfrmLogin::btnOKClick() {
    const QString nome = edtNome->text();
    // Remembered even when the login fails.
    try {
        if (!regUsuario.Active()) regUsuario.setActive(true);
        regUsuario.setAsString(nome);
    } catch (const ERegistryException&) {
        // the name is a convenience: a registry that cannot be written stops no login
    }

    // Read afresh: a block or a new password made on another workstation counts at once.
    ds::Query& usuarios = dtmSistema->tblUsuarios;
    if (usuarios.active())
        usuarios.refresh();
    else
        usuarios.open();

    if (!LocalizarUsuario(nome)) {
        wdg::Dialogs::warning(QStringLiteral("USUÁRIO INEXISTENTE"));
        TentativaFalhou(edtNome);
        return;
    }
    if (!senhas::confereLogin(edtSenha->text(),
                              usuarios.fieldByName(QStringLiteral("TX_SENHA")).asString())) {
        wdg::Dialogs::warning(QStringLiteral("SENHA INCORRETA"));
        TentativaFalhou(edtSenha);
        return;
    }
    if (usuarios.fieldByName(QStringLiteral("TP_BLOQUEADA")).asString() == QLatin1String("S")) {
        wdg::Dialogs::warning(QStringLiteral("Conta de usuário bloqueada"));
        EncerrarPrograma();
    }
    if (usuarios.fieldByName(QStringLiteral("TP_DESATIVADA")).asString() == QLatin1String("S")) {
        wdg::Dialogs::warning(QStringLiteral("Conta de usuário desativada"));
        EncerrarPrograma();
    }
    ProtegerSenhaAntiga();
    dtmSistema->DefinirUsuario();
    LoginEfetuado = true;
    done(QDialog::Accepted);
}

void TfrmLogin::btnCancelarClick() {
    close();
}

void TfrmLogin::FormClose() {
    TJanela::FormClose();
    if (!LoginEfetuado) {
        EncerrarPrograma();
        return;
    }
    if (dtmSistema->tblUsuarios.fieldByName(QStringLiteral("TP_ALTERAR_LOGON")).asString() !=
        QLatin1String("S"))
        return;
    if (TJanela::Nova<TfrmSenha>(this)->exec() != QDialog::Accepted) EncerrarPrograma();
}
