#include "app/test_quindar_apoio.h"

using teste_quindar::QuindarTest;

namespace {

class AcessosTest : public QuindarTest {
protected:
    void SetUp() override {
        QuindarTest::SetUp();
        grupo(50, QStringLiteral("COMPRADORES"));
        grupo(60, QStringLiteral("GERENTES"));
        criarUsuario(500, QStringLiteral("COMPRADOR"), 50);
        criarUsuario(600, QStringLiteral("GERENTE"), 60);
        // The group of buyers: refused, allowed, registered without a row, the third state.
        acesso(1, QStringLiteral("QDR"), 50, 'S');
        acesso(2, QStringLiteral("QDR.01"), 50, 'C');
        acesso(3, QStringLiteral("QDR.01.07"), 50, 'N');
        acesso(4, QStringLiteral("QDR.02.13"), 50, 'N');
        acesso(5, QStringLiteral("QDR.02.14"));
        acesso(6, QStringLiteral("QDR.05"), 50, 'N');
        acesso(7, QStringLiteral("QDR.05.10.01"), 50, 'S');
        acesso(8, QStringLiteral("01.01.50"));
        acesso(9, QStringLiteral("QDR.02.12"), 50, 'N');
    }
};

TEST_F(AcessosTest, EachItemAndItsButtonsFollowTheRightOfItsCode) {
    // Items without a code are never touched: hidden ones stay hidden.
    frm->acao("Aplicaes1")->setVisible(false);
    loginDe(500);
    frm->tmrLoginTimer();
    ASSERT_FALSE(mensagens.halted);
    const struct {
        const char* componente;
        bool visivel;
    } casos[] = {
        {"mnuCadastro", false},       // 'C' is not 'S'
        {"mnuCadFornecedores", true}, // code not registered
        {"btnCadFornecedores", true},
        {"mnuCadProdutos", false}, // 'N'
        {"btnCadProdutos", false},
        {"mnuMovimento", true},
        {"mnuMovMapaPrecos", false},
        {"btnMovMapaPrecos", false},
        {"mnuMovOrdensCompra", false},
        {"btnMovOrdensCompra", false},
        {"RxSpeedButton1", false}, // the background button follows its item
        {"mnuMovCompras", true},   // registered, no row for the group
        {"btnMovCompras", true},
        {"RxSpeedButton4", true},
        {"mnuCadConfiguracao", true},
        {"mnuRelatorios", false},
        {"mnuRelComprasFinanceiro", true}, // 'S'
        {"Aplicaes1", false},
        {"Produtos1", true},
        {"ConsultasdePreos1", true},
        {"mnuEfetuarLogoff", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(visivel(c.componente), c.visivel) << c.componente;

    // A logoff and another user: every gated item is set again.
    loginDe(600);
    frm->mnuEfetuarLogoffClick();
    EXPECT_TRUE(frm->tmrLogin->isActive());
    frm->tmrLoginTimer();
    EXPECT_FALSE(frm->tmrLogin->isActive());
    EXPECT_EQ(painel(0), "Usuário: GERENTE");
    for (const char* c : {"mnuCadastro", "mnuCadProdutos", "btnCadProdutos", "RxSpeedButton1",
                          "mnuRelatorios", "btnMovMapaPrecos"})
        EXPECT_TRUE(visivel(c)) << c;
    EXPECT_FALSE(visivel("Aplicaes1"));
    EXPECT_EQ(verificacoes, 2) << "the update step runs before each login";
}

TEST_F(AcessosTest, AGroupWithoutTheModuleRightEndsTheProgram) {
    acesso(1, QStringLiteral("QDR"), 60, 'N');
    loginDe(600);
    EXPECT_THROW(frm->tmrLoginTimer(), testing_support::HaltException);
    EXPECT_EQ(mensagens.texts(), QStringList{"Este usuário não tem acesso a este módulo"});
    EXPECT_EQ(mensagens.boxes.front().kind, os::MessageKind::Plain);
    EXPECT_TRUE(mensagens.halted);
    EXPECT_TRUE(visivel("mnuCadProdutos")) << "nothing is gated after the refusal";
}

TEST_F(AcessosTest, AGroupWithoutARowForTheModulePasses) {
    grupo(70, QStringLiteral("SEM LINHA"));
    criarUsuario(700, QStringLiteral("NOVATO"), 70);
    loginDe(700);
    frm->tmrLoginTimer();
    EXPECT_FALSE(mensagens.halted);
    EXPECT_EQ(painel(0), "Usuário: NOVATO");
}

TEST_F(AcessosTest, RightsChangedElsewhereCountFromTheNextLogin) {
    loginDe(500);
    frm->tmrLoginTimer();
    ASSERT_FALSE(visivel("mnuCadProdutos"));
    executar(QStringLiteral(
        "UPDATE SIS_GRUPOS_ACESSOS SET TP_ACESSO = 'S' WHERE ID_GRUPO = 50 AND ID_ACESSO = 3"));
    frm->mnuEfetuarLogoffClick();
    frm->tmrLoginTimer();
    EXPECT_TRUE(visivel("mnuCadProdutos"));
    EXPECT_TRUE(visivel("btnCadProdutos"));
}

} // namespace
