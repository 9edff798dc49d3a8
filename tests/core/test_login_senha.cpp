#include "core/test_login_apoio.h"

#include <QDir>
#include <QLabel>

using teste_base::AoAbrirModal;
using teste_base::liberarPendentes;
using teste_login::LoginTest;
using teste_login::Usuario;

namespace {

class SenhaTest : public LoginTest {
protected:
    // Logs a user flagged for a change in; `mudar` acts on the change dialog.
    bool entrar(const Usuario& u, const QString& senha, std::function<void(TfrmSenha*)> mudar) {
        AoAbrirModal modais([&](QDialog* d) {
            auto* frm = qobject_cast<TfrmSenha*>(d);
            ASSERT_TRUE(frm) << d->objectName().toStdString();
            mudar(frm);
        });
        QPointer<TfrmLogin> frm = abrir();
        tentar(frm, u.login, senha);
        const bool entrou = frm && frm->LoginEfetuado && !frm->Encerrado && !mensagens.halted;
        vistas = modais.vistas;
        liberarPendentes();
        return entrou;
    }
    static void digitar(TfrmSenha* frm, const QString& senha, const QString& confirmacao) {
        frm->edtSenha->setText(senha);
        frm->edtSenha2->setText(confirmacao);
        frm->btnOK->click();
    }
    QStringList vistas;
};

TEST_F(SenhaTest, TheChangeDialogAsksTwice) {
    criar(Usuario(10, "ANA", "velha").mudaSenha());
    entrar(Usuario(10, "ANA"), QStringLiteral("velha"), [](TfrmSenha* frm) {
        EXPECT_EQ(frm->windowTitle(), "Mudança de Senha");
        EXPECT_EQ(frm->lblMensagem->text(), "Digite abaixo a sua nova senha:");
        EXPECT_EQ(frm->edtSenha->echoMode(), QLineEdit::Password);
        EXPECT_EQ(frm->edtSenha2->echoMode(), QLineEdit::Password);
        EXPECT_EQ(frm->focusWidget(), frm->edtSenha);
        const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
        if (!pasta.isEmpty()) frm->grab().save(QDir(pasta).filePath(QStringLiteral("senha.png")));
        frm->btnCancelar->click();
    });
    EXPECT_EQ(vistas, QStringList{"frmSenha"});
}

// What the change dialog refuses and what it takes, from the old password "Segredo".
TEST_F(SenhaTest, TheNewPasswordMustDifferExactlyAndBeTypedTwice) {
    const struct {
        bool senhaAntiga;
        const char* nova;
        const char* confirmacao;
        const char* recusa; // empty: saved
    } casos[] = {
        {false, "Segredo", "Segredo", "A SENHA DIGITADA NÃO PODE SER IGUAL A SENHA ANTERIOR."},
        {true, "Segredo", "Segredo", "A SENHA DIGITADA NÃO PODE SER IGUAL A SENHA ANTERIOR."},
        {false, "Nova1", "Nova2", "AS SENHAS DIGITADAS NÃO COINCIDEM."},
        {false, "SEGREDO", "SEGREDO", ""},
        {true, "segredo", "segredo", ""},
        {false, "", "", ""},
        {false, "Nova1", "Nova1", ""},
    };
    int id = 10;
    for (const auto& c : casos) {
        ++id;
        const Usuario u =
            Usuario(id, QStringLiteral("U%1").arg(id), "Segredo").mudaSenha().senhaEmClaroSe(c.senhaAntiga);
        criar(u);
        mensagens.clear();
        mensagens.halted = false;
        const QString nova = QString::fromUtf8(c.nova);
        const bool entrou = entrar(u, QStringLiteral("segredo"), [&](TfrmSenha* frm) {
            digitar(frm, nova, QString::fromUtf8(c.confirmacao));
            if (*c.recusa) {
                EXPECT_EQ(mensagens.texts(), QStringList{c.recusa}) << c.nova;
                EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Plain);
                EXPECT_TRUE(frm->isVisible()) << c.nova << ": the dialog stays";
                EXPECT_EQ(frm->focusWidget(), frm->edtSenha);
                frm->btnCancelar->click();
            }
        });
        const QString senha = coluna(u.id, "TX_SENHA");
        if (*c.recusa) {
            EXPECT_FALSE(entrou) << c.nova << ": cancelling the change ends the program";
            EXPECT_TRUE(mensagens.halted);
            EXPECT_EQ(coluna(u.id, "TP_ALTERAR_LOGON"), "S");
        } else {
            EXPECT_TRUE(entrou) << c.nova;
            EXPECT_TRUE(mensagens.texts().isEmpty()) << c.nova;
            EXPECT_EQ(coluna(u.id, "TP_ALTERAR_LOGON"), "N");
            EXPECT_TRUE(senhas::confereLogin(nova.toLower(), senha)) << c.nova;
            EXPECT_TRUE(senhas::confere(nova, coluna(u.id, "TX_SENHA2"))) << c.nova;
            EXPECT_EQ(senhas::confereLogin(QStringLiteral("Segredo"), senha), nova.toUpper() == "SEGREDO")
                << c.nova << ": the old password is gone unless only its capitals changed";
        }
    }
}

TEST_F(SenhaTest, CancellingTheChangeEndsTheProgram) {
    const struct {
        const char* nome;
        std::function<void(TfrmSenha*)> sair;
    } casos[] = {
        {"Cancelar", [](TfrmSenha* f) { f->btnCancelar->click(); }},
        {"Esc", [](TfrmSenha* f) { QTest::keyClick(f->edtSenha, Qt::Key_Escape); }},
    };
    int id = 10;
    for (const auto& c : casos) {
        ++id;
        const Usuario u = Usuario(id, QStringLiteral("U%1").arg(id), "s").mudaSenha();
        criar(u);
        mensagens.halted = false;
        EXPECT_FALSE(entrar(u, QStringLiteral("s"), c.sair)) << c.nome;
        EXPECT_TRUE(mensagens.halted) << c.nome;
        EXPECT_EQ(coluna(u.id, "TP_ALTERAR_LOGON"), "S") << c.nome;
    }
}

// The user's row vanished while the change dialog was open: the failure is told and nothing
// goes on as if the password had been saved.
TEST_F(SenhaTest, AFailedSaveKeepsTheDialogOpenWithTheDatabasesMessage) {
    const Usuario u = Usuario(10, "ANA", "velha").mudaSenha();
    criar(u);
    const bool entrou = entrar(u, QStringLiteral("velha"), [&](TfrmSenha* frm) {
        executar(QStringLiteral("DELETE FROM SIS_USUARIOS WHERE ID_USUARIO = 10"));
        digitar(frm, QStringLiteral("nova"), QStringLiteral("nova"));
        EXPECT_TRUE(frm->isVisible());
        ASSERT_EQ(mensagens.boxes.size(), 1u);
        EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Error);
        EXPECT_EQ(mensagens.boxes.front().text,
                  "Este registro não existe mais: foi apagado ou alterado por outro usuário.");
        EXPECT_FALSE(sistema->tblUsuarios.isEditing());
        frm->btnCancelar->click();
    });
    EXPECT_FALSE(entrou);
    EXPECT_TRUE(mensagens.halted);
}

} // namespace
