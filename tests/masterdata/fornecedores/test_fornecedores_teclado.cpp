// A supplier typed by keyboard: Tab goes through the window as it is seen, in and out of the
// grids, and a grid row nobody typed in is never saved.

#include "test_fornecedores_apoio.h"

#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "support/Tabulacao.h"

namespace fornecedores_teste {
namespace {

using testing_support::invertida;
using testing_support::percorrer;

class FornecedoresTecladoTest : public FornecedoresTest {};

TEST_F(FornecedoresTecladoTest, TabGoesRoundTheHeadingAndTheTabShownAsTheyAreSeen) {
    abrir();
    clicar(wdg::NavButton::Insert);
    QCoreApplication::processEvents();
    const QStringList nomes = percorrer(janela->edtNome);
    const QStringList esperados{"edtNome",
                                "cbxSituacao",
                                "edtFantasia",
                                "edtCodigo",
                                "pcClientes", // the heading, the tabs
                                "cbxTipoFornecedor",
                                "edtCnpjcpf",
                                "edtCiIe",
                                "edtDtNascDtFund",
                                "edtEndereco",
                                "edtCep",
                                "cbxBairro",
                                "cbxCidade",
                                "cbxEstado",
                                "cbxPais",
                                "edtTelefone",
                                "edtFax",
                                "edtInscricaoMunicipal",
                                "edtDtCadastro",
                                "edtEmail",
                                "edtWebSite",
                                "cbxPerfil",
                                "cbxSegmento",
                                "cbxAtividade",
                                "grdContatos",
                                "navContatos/btnNovo",
                                "navPrincipal/btnNovo",
                                "navPrincipal/btnConfirmar",
                                "navPrincipal/btnCancelar",
                                "navPrincipal/btnApagar",
                                "navPrincipal/btnAtualizar",
                                "edtNome"};
    EXPECT_EQ(nomes, esperados);
    EXPECT_EQ(percorrer(janela->edtNome, false), invertida(esperados));
}

// Tab goes through a grid's cells and out of it past the last one, however often it passes;
// whatever row was started there and never typed in is not saved with the supplier, the typed
// ones are.
TEST_F(FornecedoresTecladoTest, TabOutOfEveryGridSavesNoBlankRow) {
    struct Caso {
        const char* grade;
        const char* aba;
        const char* tabela;
        const char* digitado; // into the first cell of a new row; null: nothing
        int linhas;
    };
    const Caso casos[] = {
        {"grdContatos", "TabSheet1", "KLV_FORNECEDORES_CONTATOS", nullptr, 0},
        {"grdComerciais", "tabInformacoes", "KLV_FORNECEDORES_COMERCIAIS", nullptr, 0},
        {"grdBancos", "tabInformacoes", "KLV_FORNECEDORES_BANCOS", nullptr, 0},
        {"grdContatos", "TabSheet1", "KLV_FORNECEDORES_CONTATOS", "MARIA", 1},
        {"grdComerciais", "tabInformacoes", "KLV_FORNECEDORES_COMERCIAIS", "ACME", 1},
        {"grdBancos", "tabInformacoes", "KLV_FORNECEDORES_BANCOS", "BANCO", 1},
    };
    abrir();
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.grade) + (c.digitado ? " typed" : " blank"));
        clicar(wdg::NavButton::Insert);
        QTest::keyClicks(janela->edtNome, QStringLiteral("FORNECEDOR %1").arg(++n));
        janela->pcClientes->setCurrentWidget(componente(c.aba));
        auto* grade = componente<wdg::DbGrid>(c.grade);
        for (int passagem = 0; passagem < 2; ++passagem) {
            grade->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grade, Qt::Key_Down); // a new row
            if (c.digitado && passagem == 0) QTest::keyClicks(grade, QLatin1String(c.digitado));
            ASSERT_TRUE(testing_support::tabularAteSair(grade)) << "Tab never leaves the grid";
        }
        // A new row started and left by other means than Tab.
        grade->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grade, Qt::Key_Down);
        janela->edtNome->setFocus(Qt::MouseFocusReason);
        clicar(wdg::NavButton::Post);
        EXPECT_EQ(fornecedores().state(), ds::DataSetState::Browse)
            << mensagens.texts().join("/").toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1 D JOIN KLV_FORNECEDORES F ON "
                                       "F.ID_FORNECEDOR = D.ID_FORNECEDOR WHERE F.TX_NOME = 'FORNECEDOR %2'")
                            .arg(QLatin1String(c.tabela))
                            .arg(n))
                      .toInt(),
                  c.linhas);
    }
}

// "Adicionar" of the contacts pressed by keys on a new supplier: the contact is typed in the new
// row's first cell, never appended to the supplier's name.
TEST_F(FornecedoresTecladoTest, AddingAContactByKeyboardTypesInItsFirstCell) {
    abrir();
    clicar(wdg::NavButton::Insert);
    QTest::keyClicks(janela->edtNome, QStringLiteral("FORNECEDOR NOVO"));
    for (const Qt::Key tecla : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(tecla == Qt::Key_Space ? "Espaço" : "Enter");
        QPushButton* adicionar = janela->navContatos->button(wdg::NavButton::Insert);
        adicionar->setFocus(Qt::TabFocusReason);
        QTest::keyClick(adicionar, tecla);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), janela->grdContatos)
            << testing_support::focado().toStdString();
        EXPECT_EQ(janela->grdContatos->currentIndex().column(), 0);
        for (const QChar c : QStringLiteral("MARIA")) // the first letter opens the cell's editor
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(janela->edtNome->text(), QStringLiteral("FORNECEDOR NOVO"));
        EXPECT_EQ(dtmKalvorin->tblFornecedoresContatos.fieldByName("TX_NOME").asString(),
                  QStringLiteral("MARIA"));
    }
    clicar(wdg::NavButton::Post);
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM KLV_FORNECEDORES_CONTATOS C JOIN KLV_FORNECEDORES F ON "
              "F.ID_FORNECEDOR = C.ID_FORNECEDOR WHERE F.TX_NOME = 'FORNECEDOR NOVO' AND C.TX_NOME = 'MARIA'")
            .toInt(),
        2);
}

} // namespace
} // namespace fornecedores_teste
