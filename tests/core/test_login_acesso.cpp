#include "core/test_login_apoio.h"
#include "data/RegistrySetting.h"

#include <QDir>

using teste_base::AoAbrirModal;
using teste_base::liberarPendentes;
using teste_login::LoginTest;
using teste_login::Usuario;

namespace {

TEST_F(LoginTest, TheDialogAsksForNameAndPassword) {
    TfrmLogin* frm = abrir();
    EXPECT_EQ(frm->windowTitle(), "Acesso ao Sistema");
    EXPECT_EQ(frm->lblNome->text(), "Nome do Usuário");
    EXPECT_EQ(frm->lblSenha->text(), "Senha de Acesso");
    EXPECT_EQ(frm->edtSenha->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frm->btnOK->text(), "&OK");
    EXPECT_EQ(frm->btnCancelar->text(), "&Cancelar");
    EXPECT_EQ(frm->focusWidget(), frm->edtNome);
    QTest::keyClick(frm->edtNome, Qt::Key_Return);
    EXPECT_EQ(frm->focusWidget(), frm->edtSenha) << "Enter moves to the password";
    EXPECT_FALSE(frm->LoginEfetuado);
    const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
    if (!pasta.isEmpty()) frm->grab().save(QDir(pasta).filePath(QStringLiteral("login.png")));
    frm->QDialog::done(QDialog::Rejected);
}

// A name saved in capitals or small letters is found however it is typed; a mixed one only as
// it stands.
TEST_F(LoginTest, NamesAreFoundInCapitalsSmallLettersOrExactly) {
    criar(Usuario(10, "JOAO", "x1"));
    criar(Usuario(11, "maria", "x2"));
    criar(Usuario(12, "Pedro", "x3"));
    criar(Usuario(13, "JOSÉ", "x4"));
    const struct {
        const char* digitado;
        const char* senha;
        int id; // 0: not found
    } casos[] = {
        {"joao", "x1", 10},  {"Joao", "x1", 10},   {"JOAO", "x1", 10}, {"MARIA", "x2", 11},
        {"Maria", "x2", 11}, {"Pedro", "x3", 12},  {"PEDRO", "x3", 0}, {"pedro", "x3", 0},
        {"josé", "x4", 13},  {"ninguem", "x1", 0},
    };
    for (const auto& c : casos) {
        mensagens.clear();
        QPointer<TfrmLogin> frm = abrir();
        tentar(frm, QString::fromUtf8(c.digitado), QString::fromUtf8(c.senha));
        if (c.id) {
            EXPECT_TRUE(mensagens.texts().isEmpty()) << c.digitado;
            EXPECT_TRUE(frm->LoginEfetuado) << c.digitado;
            EXPECT_EQ(sistema->UsuarioId, c.id) << c.digitado;
            EXPECT_FALSE(frm->isVisible()) << c.digitado;
        } else {
            EXPECT_EQ(mensagens.texts(), QStringList{"USUÁRIO INEXISTENTE"}) << c.digitado;
            EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Warning);
            EXPECT_FALSE(frm->LoginEfetuado) << c.digitado;
            EXPECT_TRUE(frm->isVisible()) << c.digitado;
            EXPECT_EQ(frm->focusWidget(), frm->edtNome) << c.digitado;
            frm->QDialog::done(QDialog::Rejected);
        }
        EXPECT_FALSE(mensagens.halted) << c.digitado;
        liberarPendentes();
    }
}

TEST_F(LoginTest, PasswordsAreComparedIgnoringCase) {
    criar(Usuario(10, "ANA", "Segredo"));
    const struct {
        const char* senha;
        bool entra;
    } casos[] = {{"Segredo", true}, {"SEGREDO", true}, {"segredo", true}, {"Segred", false}, {"", false}};
    for (const auto& c : casos) {
        mensagens.clear();
        QPointer<TfrmLogin> frm = abrir();
        tentar(frm, QStringLiteral("ana"), QString::fromUtf8(c.senha));
        EXPECT_EQ(frm->LoginEfetuado, c.entra) << c.senha;
        if (!c.entra) {
            EXPECT_EQ(mensagens.texts(), QStringList{"SENHA INCORRETA"}) << c.senha;
            EXPECT_EQ(frm->focusWidget(), frm->edtSenha) << c.senha;
            frm->QDialog::done(QDialog::Rejected);
        }
        liberarPendentes();
    }
}

TEST_F(LoginTest, APasswordKeptInTheClearLetsTheUserInOnceAndIsThenStoredHashed) {
    criar(Usuario(10, "ANA", "Antiga").senhaEmClaro());
    TfrmLogin* frm = abrir();
    tentar(frm, QStringLiteral("ANA"), QStringLiteral("ANTIGA"));
    ASSERT_TRUE(frm->LoginEfetuado);
    const QString senha = coluna(10, "TX_SENHA");
    const QString senha2 = coluna(10, "TX_SENHA2");
    EXPECT_TRUE(senhas::ehHash(senha));
    EXPECT_TRUE(senhas::confereLogin(QStringLiteral("antiga"), senha));
    EXPECT_TRUE(senhas::confere(QStringLiteral("Antiga"), senha2)) << "the exact text, for the change dialog";
    EXPECT_FALSE(senhas::confere(QStringLiteral("ANTIGA"), senha2));
    liberarPendentes();

    frm = abrir();
    tentar(frm, QStringLiteral("ANA"), QStringLiteral("antiga"));
    EXPECT_TRUE(frm->LoginEfetuado) << "and the hash lets the user in as before";
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

// The third failed attempt of a showing ends the program, whatever failed.
TEST_F(LoginTest, TheThirdFailedAttemptEndsTheProgram) {
    criar(Usuario(10, "ANA", "certa"));
    const struct {
        QList<QPair<QString, QString>> tentativas;
        bool entra;
        bool encerra;
    } casos[] = {
        {{{"ANA", "errada"}, {"ANA", "errada"}, {"ANA", "certa"}}, true, false},
        {{{"ninguem", "x"}, {"ANA", "errada"}, {"ANA", "certa"}}, true, false},
        {{{"ninguem", "x"}, {"ANA", "errada"}, {"ANA", "errada"}}, false, true},
        {{{"ninguem", "x"}, {"outro", "x"}, {"mais um", "x"}}, false, true},
    };
    for (const auto& c : casos) {
        mensagens.clear();
        mensagens.halted = false;
        QPointer<TfrmLogin> frm = abrir();
        for (const auto& [nome, senha] : c.tentativas) {
            if (!frm || !frm->isVisible()) break;
            tentar(frm, nome, senha);
        }
        EXPECT_EQ(frm && frm->LoginEfetuado, c.entra);
        EXPECT_EQ(mensagens.halted, c.encerra);
        EXPECT_EQ(mensagens.boxes.size(), 2u + (c.encerra ? 1 : 0)) << "each failure has its warning";
        EXPECT_FALSE(frm && frm->isVisible()) << "the dialog closes either way";
        liberarPendentes();
    }
    // The count is per showing: a new dialog (a logoff) starts again at 0.
    mensagens.halted = false;
    TfrmLogin* frm = abrir();
    EXPECT_EQ(frm->TentativasLogin, 0);
    tentar(frm, QStringLiteral("ANA"), QStringLiteral("errada"));
    tentar(frm, QStringLiteral("ANA"), QStringLiteral("errada"));
    EXPECT_FALSE(mensagens.halted);
    frm->QDialog::done(QDialog::Rejected);
}

TEST_F(LoginTest, BlockedAndDeactivatedAccountsEndTheProgram) {
    const struct {
        Usuario usuario;
        const char* mensagem;
    } casos[] = {
        {Usuario(10, "A", "s").bloqueado(), "Conta de usuário bloqueada"},
        {Usuario(11, "B", "s").desativado(), "Conta de usuário desativada"},
        {Usuario(12, "C", "s").bloqueado().desativado(), "Conta de usuário bloqueada"},
        {Usuario(13, "D", "s").bloqueado().mudaSenha(), "Conta de usuário bloqueada"},
    };
    for (const auto& c : casos) {
        criar(c.usuario);
        mensagens.clear();
        mensagens.halted = false;
        AoAbrirModal modais([](QDialog* d) { d->reject(); });
        QPointer<TfrmLogin> frm = abrir();
        tentar(frm, c.usuario.login, c.usuario.senha);
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.usuario.login.toStdString();
        EXPECT_TRUE(mensagens.halted);
        EXPECT_TRUE(modais.vistas.isEmpty()) << "no password change is offered";
        EXPECT_FALSE(frm && frm->isVisible());
        EXPECT_NE(sistema->UsuarioId, c.usuario.id) << "the context is not filled";
        liberarPendentes();
    }
}

TEST_F(LoginTest, ABlockMadeOnAnotherWorkstationCountsAtOnce) {
    criar(Usuario(10, "ANA", "s"));
    sistema->tblUsuarios.refresh();
    TfrmLogin* frm = abrir();
    executar(QStringLiteral("UPDATE SIS_USUARIOS SET TP_BLOQUEADA = 'S' WHERE ID_USUARIO = 10"));
    tentar(frm, QStringLiteral("ANA"), QStringLiteral("s"));
    EXPECT_EQ(mensagens.texts(), QStringList{"Conta de usuário bloqueada"});
    EXPECT_TRUE(mensagens.halted);
}

TEST_F(LoginTest, EveryOtherWayOutEndsTheProgram) {
    const struct {
        const char* nome;
        std::function<void(TfrmLogin*)> sair;
    } casos[] = {
        {"Esc", [](TfrmLogin* f) { QTest::keyClick(f->edtNome, Qt::Key_Escape); }},
        {"Cancelar", [](TfrmLogin* f) { f->btnCancelar->click(); }},
        {"fechar a janela", [](TfrmLogin* f) { f->close(); }},
    };
    for (const auto& c : casos) {
        mensagens.halted = false;
        QPointer<TfrmLogin> frm = abrir();
        c.sair(frm);
        EXPECT_TRUE(mensagens.halted) << c.nome;
        EXPECT_TRUE(frm->Encerrado) << c.nome;
        EXPECT_FALSE(frm->isVisible()) << c.nome;
        EXPECT_TRUE(mensagens.texts().isEmpty()) << c.nome << ": nothing else is offered";
        liberarPendentes();
    }
}

TEST_F(LoginTest, TheNameTypedIsRememberedEvenWhenTheLoginFails) {
    TfrmLogin* frm = abrir();
    EXPECT_EQ(frm->edtNome->text(), "");
    tentar(frm, QStringLiteral("fulano"), QStringLiteral("x"));
    ASSERT_EQ(mensagens.texts(), QStringList{"USUÁRIO INEXISTENTE"});
    frm->QDialog::done(QDialog::Rejected);
    liberarPendentes();

    TRegistrySetting reg;
    reg.setPath(QStringLiteral("Software\\Tarvilon"));
    reg.setValueName(QStringLiteral("Usuario"));
    reg.setValueType(vtString);
    reg.setActive(true);
    EXPECT_EQ(reg.AsString(), "fulano");
    frm = abrir();
    EXPECT_EQ(frm->edtNome->text(), "fulano") << "the next showing offers it";
    EXPECT_EQ(frm->edtSenha->text(), "");
    frm->QDialog::done(QDialog::Rejected);
}

TEST_F(LoginTest, ASuccessfulLoginFillsTheUserContext) {
    criar(Usuario(10, "ANA", "s").comNome("Ana Souza").lembraBackup());
    sistema->UsuarioId = 99;
    sistema->FuncionarioId = 5;
    {
        AoAbrirModal modais([this](QDialog* d) { tentar(static_cast<TfrmLogin*>(d), "ana", "S"); });
        EXPECT_EQ(TJanela::Nova<TfrmLogin>(nullptr)->exec(), QDialog::Accepted);
    }
    EXPECT_EQ(sistema->UsuarioId, 10);
    EXPECT_EQ(sistema->UsuarioNome, "Ana Souza");
    EXPECT_EQ(sistema->GrupoId, 1);
    EXPECT_EQ(sistema->AvisoBackup, "S");
    EXPECT_EQ(sistema->UsuarioCentrosCusto, "S");
    EXPECT_TRUE(sistema->FuncionarioId.isNull()) << "a null employee stays null";
    EXPECT_EQ(sistema->tblUsuarios.fieldByName(QStringLiteral("ID_USUARIO")).asInteger(), 10);

    mensagens.halted = false;
    AoAbrirModal cancelar([](QDialog* d) { static_cast<TfrmLogin*>(d)->btnCancelar->click(); });
    EXPECT_EQ(TJanela::Nova<TfrmLogin>(nullptr)->exec(), QDialog::Rejected);
    EXPECT_TRUE(mensagens.halted);
}

} // namespace
