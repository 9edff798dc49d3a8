/*
 * Tests the product window's checks run on leaving a field: the EAN length warning, the question
 * about a description, EAN or manufacturer's code already in use, and the warning about a stock
 * code held by another product. The fixture seeds two products, and each test opens the window and
 * edits or inserts through the navigator. It then types into a control and moves the focus to
 * another so that the check runs. Finally it compares the collected messages, where the focus
 * ended and the dataset state. The length classification is tested apart, as a plain function of a
 * count.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/widgets/DbEdit.h"

#include <QGroupBox>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosVerificacoesTest : public ProdutosTest {
protected:
    // Product 1 holds the EAN and manufacturer's code that the duplicate tests type again; product
    // 2 is inactive, which the stock-code warning shows as "Situação: Inativo".
    void SetUp() override {
        ProdutosTest::SetUp();
        produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO"),
                {{"CD_EAN", QStringLiteral("7891000100103")},
                 {"CD_PRODUTO_FABRICANTE", QStringLiteral("PF-10")}});
        produto(2, QStringLiteral("002"), QStringLiteral("CAIXA D'ÁGUA"),
                {{"TP_SITUACAO", QStringLiteral("I")}});
    }
};

// The expected texts are kept as constants so that the focus check further down can tell the short
// case apart from the others.
const QString kCurto = QStringLiteral("NÃO SÃO PERMITIDOS CÓDIGOS EAN COM MENOS DE 5 DÍGITOS");
const QString kPadrao = QStringLiteral("ESTE CÓDIGO EAN NÃO SEGUE O PADRÃO DE 13 DÍGITOS");
const QString kLongo = QStringLiteral("ESTE CÓDIGO EAN TEM MAIS DE 13 DÍGITOS - POR FAVOR VERIFIQUE");

// Each boundary sits next to its neighbour: 0 gives no warning, 1 to 4 are short, 5 gives none, 6
// to 12 are out of pattern, 13 gives none, and 14 and above are long.
TEST(ProdutosEan, LengthsAreClassified) {
    const struct {
        int tamanho;
        produtos::AvisoEan aviso;
    } casos[] = {{0, produtos::AvisoEan::Nenhum},       {1, produtos::AvisoEan::Curto},
                 {4, produtos::AvisoEan::Curto},        {5, produtos::AvisoEan::Nenhum},
                 {6, produtos::AvisoEan::ForaDoPadrao}, {12, produtos::AvisoEan::ForaDoPadrao},
                 {13, produtos::AvisoEan::Nenhum},      {14, produtos::AvisoEan::Longo},
                 {20, produtos::AvisoEan::Longo}};
    for (const auto& c : casos)
        EXPECT_EQ(produtos::ClassificarEan(c.tamanho), c.aviso) << c.tamanho;
}

// Leaving the EAN warns about its length; only a too short one keeps the focus; nothing stops
// the confirmation.
TEST_F(ProdutosVerificacoesTest, EanLengthsWarnOnLeaving) {
    const struct {
        const char* ean;
        QString mensagem;
    } casos[] = {{"7891", kCurto},
                 {"78910", {}},
                 {"789100010010", kPadrao},
                 {"7891000100110", {}},
                 {"78910001001100", kLongo}};
    abrir();
    // Product 1 is made current so that each Edit modifies it; every case overwrites the same EAN
    // and posts it.
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    for (const auto& c : casos) {
        clicar(NavButton::Edit);
        digitar(janela->edtEAN, QLatin1String(c.ean));
        // Cleared after typing, so only what leaving the field raises is compared.
        mensagens.clear();
        focar(janela->edtCodigoFabricante);
        const QStringList esperadas = c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem};
        EXPECT_EQ(mensagens.texts(), esperadas) << c.ean;
        // The focus stays on the EAN only in the short case; comparing with kCurto picks out that
        // case.
        EXPECT_EQ(janela->focusWidget() == janela->edtEAN, c.mensagem == kCurto) << c.ean;
        clicar(NavButton::Post);
        EXPECT_EQ(valor(QStringLiteral("SELECT CD_EAN FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1")).toString(),
                  QLatin1String(c.ean))
            << "a warning only";
    }
}

// While adding, a description, EAN or manufacturer's code already in use asks; No gives up the
// new product altogether (no second question, the panels close).
TEST_F(ProdutosVerificacoesTest, DuplicatesAskWhileAdding) {
    const struct {
        const char* controle;
        QString digitado;
        QString pergunta;
    } casos[] = {
        {"edtDescricao", QStringLiteral("PARAFUSO"),
         QStringLiteral("Descrição JÁ CADASTRADA para o código 001. Deseja continuar cadastrando?")},
        {"edtDescricao", QStringLiteral("CAIXA D'ÁGUA"),
         QStringLiteral("Descrição JÁ CADASTRADA para o código 002. Deseja continuar cadastrando?")},
        {"edtEAN", QStringLiteral("7891000100103"),
         QStringLiteral("Código EAN JÁ CADASTRADO para o código 001. Deseja continuar cadastrando?")},
        {"edtCodigoFabricante", QStringLiteral("PF-10"),
         QStringLiteral(
             "CÓDIGO DE FABRICANTE JÁ CADASTRADO para o código 001. Deseja continuar cadastrando?")},
    };
    abrir();
    for (const auto& c : casos) {
        auto* edit = janela->findChild<wdg::DbEdit*>(QLatin1String(c.controle));
        ASSERT_TRUE(edit) << c.controle;
        // Each duplicate is tried with both answers. The reply is queued before the focus moves,
        // so the question finds it when it opens.
        for (const os::MessageButton resposta : {os::MessageButton::Yes, os::MessageButton::No}) {
            clicar(NavButton::Insert);
            digitar(edit, c.digitado);
            mensagens.clear();
            mensagens.answer(resposta);
            focar(janela->edtLocalizacao);
            EXPECT_EQ(mensagens.texts(), QStringList{c.pergunta}) << c.controle;
            if (resposta == os::MessageButton::Yes) {
                EXPECT_EQ(produtos().state(), ds::DataSetState::Insert) << c.controle;
                EXPECT_TRUE(janela->grpCabecalho->isEnabled());
                // Cancelled so that the next Insert starts from browse.
                produtos().cancel();
            } else {
                EXPECT_EQ(produtos().state(), ds::DataSetState::Browse) << c.controle;
                EXPECT_FALSE(janela->grpCabecalho->isEnabled()) << c.controle;
            }
        }
    }
    // No answer saved anything: only the two seeded products remain.
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS")), 2);
}

TEST_F(ProdutosVerificacoesTest, DuplicatesAreExactAndOnlyWhileAdding) {
    abrir();
    clicar(NavButton::Insert);
    digitar(janela->edtDescricao, QStringLiteral("Parafuso"));
    focar(janela->edtLocalizacao);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << "a description differing in case is another one";
    produtos().cancel();

    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 2));
    clicar(NavButton::Edit);
    digitar(janela->edtDescricao, QStringLiteral("PARAFUSO"));
    focar(janela->edtLocalizacao);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << "modifying asks nothing";
    produtos().cancel();
}

TEST_F(ProdutosVerificacoesTest, TheCodeOfAnotherProductWarnsAlsoWhileModifying) {
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    // Product 1 is given product 2's code; the warning names that product and its status, and the
    // focus is kept on the code field.
    digitar(janela->edtCodigoEstoque, QStringLiteral("002"));
    focar(janela->edtLocalizacao);
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"Este código já está cadastrado para o produto: \r\rCAIXA D'ÁGUA\r\rSituação: Inativo"});
    EXPECT_EQ(janela->focusWidget(), janela->edtCodigoEstoque);

    // Its own code is no duplicate.
    mensagens.clear();
    digitar(janela->edtCodigoEstoque, QStringLiteral("001"));
    focar(janela->edtLocalizacao);
    EXPECT_TRUE(mensagens.texts().isEmpty());
    produtos().cancel();

    // While inserting, 001 belongs to another row, product 1, so the warning comes back and shows
    // it as active.
    clicar(NavButton::Insert);
    digitar(janela->edtCodigoEstoque, QStringLiteral("001"));
    focar(janela->edtLocalizacao);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Este código já está cadastrado para o produto: \r\rPARAFUSO\r\rSituação: Ativo"});
    produtos().cancel();
}

} // namespace
