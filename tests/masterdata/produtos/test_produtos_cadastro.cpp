/*
 * Drives the products window through its navigator buttons to check insert, save, validation and
 * delete. A new product gets a zero-padded code. A missing description or stock unit is refused
 * with a message that keeps the record in its editing state and moves focus to a field. A delete
 * asks once and takes the product's supplier, lot and warehouse rows with it, or, when it fails,
 * keeps all of them.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"

#include <QGroupBox>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosCadastroTest : public ProdutosTest {
protected:
    // Gives a product one supplier row, one lot row and one warehouse row, so linhasDe reports 3
    // for it; base becomes the supplier id and the lot and item ids, and the tests pass a
    // different base for each product.
    void detalhes(int produto, int base) {
        executar(
            QStringLiteral("INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, VL_COMPRA) "
                           "VALUES (:P, :F, 1)"),
            {{"P", produto}, {"F", base}});
        executar(QStringLiteral(
                     "INSERT INTO DVO_PRODUTOS_LOTES (ID_LOTE, ID_PRODUTO, CD_LOTE) VALUES (:I, :P, 'L1')"),
                 {{"I", base}, {"P", produto}});
        executar(
            QStringLiteral(
                "INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE) VALUES (:I, :P, 1)"),
            {{"I", base}, {"P", produto}});
    }
    // Sum of the product's rows in the three detail tables that detalhes fills; 0 once they have
    // all been deleted.
    int linhasDe(int produto) {
        const QString c = QStringLiteral("ID_PRODUTO = %1").arg(produto);
        return contar(QStringLiteral("DVO_PRODUTOS_FORNECEDORES"), c) +
               contar(QStringLiteral("DVO_PRODUTOS_LOTES"), c) +
               contar(QStringLiteral("DVO_PRODUTOS_ESTOQUES"), c);
    }
};

TEST_F(ProdutosCadastroTest, ANewProductIsNumberedAndSaved) {
    abrir();
    clicar(NavButton::Insert);
    digitar(janela->edtDescricao, QStringLiteral("ARRUELA LISA"));
    clicar(NavButton::Post);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    EXPECT_EQ(produtos().state(), ds::DataSetState::Browse);
    // The first product saved gets code "00001", a number padded to five digits.
    EXPECT_EQ(valor(QStringLiteral("SELECT CD_PRODUTO FROM DVO_PRODUTOS WHERE TX_DESCRICAO = 'ARRUELA LISA'"))
                  .toString(),
              "00001");
    // After the save the window is back in browse, where the header fields are disabled.
    EXPECT_FALSE(janela->grpCabecalho->isEnabled());
}

TEST_F(ProdutosCadastroTest, ConfirmarRefusesAProductWithoutDescription) {
    abrir();
    clicar(NavButton::Insert);
    clicar(NavButton::Post);
    EXPECT_EQ(mensagens.texts(), QStringList{"Não é possível cadastrar um produto sem a DESCRIÇÃO"});
    // The refused record stays in Insert with what was typed, and nothing reaches the table.
    EXPECT_EQ(produtos().state(), ds::DataSetState::Insert);
    EXPECT_EQ(janela->focusWidget(), janela->edtDescricao);
    EXPECT_TRUE(janela->grpCabecalho->isEnabled()) << "the user goes on typing";
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS")), 0);
}

// The stock unit is demanded only of a product kept in some warehouse.
TEST_F(ProdutosCadastroTest, ConfirmarWithoutStockUnitNeedsNoWarehouseRow) {
    estoque(1, QStringLiteral("CENTRAL"));
    // Both products start with stock unit UN; only product 1 gets a warehouse row below.
    produto(1, QStringLiteral("001"), QStringLiteral("COM ESTOQUE"),
            {{"TX_UNIDADE_ESTOQUE", QStringLiteral("UN")}});
    produto(2, QStringLiteral("002"), QStringLiteral("SEM ESTOQUE"),
            {{"TX_UNIDADE_ESTOQUE", QStringLiteral("UN")}});
    executar(QStringLiteral(
        "INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE) VALUES (1, 1, 1)"));
    abrir();

    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    digitar(janela->edtUnidadeEstoque, QString());
    clicar(NavButton::Post);
    EXPECT_EQ(mensagens.texts(), QStringList{"Informe a UNIDADE DE ESTOQUE"});
    // The refusal switches to the stock tab and puts focus on edtUnidade.
    EXPECT_EQ(janela->pcClientes->currentWidget(), janela->tbsEstoque);
    EXPECT_EQ(janela->focusWidget(), janela->edtUnidade);
    EXPECT_EQ(produtos().state(), ds::DataSetState::Edit);
    // The database still holds UN because the post was refused; cancel() drops the blanked edit
    // before the second part.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT TX_UNIDADE_ESTOQUE FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1")).toString(),
        "UN");
    produtos().cancel();

    mensagens.clear();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 2));
    // Moves off the stock tab that the refusal left current before editing product 2.
    janela->pcClientes->setCurrentWidget(janela->TabSheet1);
    clicar(NavButton::Edit);
    digitar(janela->edtUnidadeEstoque, QString());
    clicar(NavButton::Post);
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(produtos().state(), ds::DataSetState::Browse);
    EXPECT_TRUE(valor(QStringLiteral("SELECT TX_UNIDADE_ESTOQUE FROM DVO_PRODUTOS WHERE ID_PRODUTO = 2"))
                    .toString()
                    .isEmpty());
}

TEST_F(ProdutosCadastroTest, ApagarTakesTheProductWithItsSuppliersLotsAndWarehouses) {
    produto(1, QStringLiteral("001"), QStringLiteral("A APAGAR"));
    produto(2, QStringLiteral("002"), QStringLiteral("B FICA"));
    detalhes(1, 10);
    detalhes(2, 20);
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));

    // Answering No leaves both products and all three rows of product 1.
    mensagens.answer(os::MessageButton::No);
    clicar(NavButton::Delete);
    EXPECT_EQ(mensagens.texts(), QStringList{"Este PRODUTO será apagado. Confirma?"});
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS")), 2);
    EXPECT_EQ(linhasDe(1), 3);

    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    clicar(NavButton::Delete);
    EXPECT_EQ(mensagens.texts(), QStringList{"Este PRODUTO será apagado. Confirma?"})
        << "nothing else is asked";
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS"), QStringLiteral("ID_PRODUTO = 1")), 0);
    EXPECT_EQ(linhasDe(1), 0);
    EXPECT_EQ(linhasDe(2), 3) << "another product's rows stay";
    // The dataset loses the deleted record and keeps product 2.
    EXPECT_EQ(produtos().recordCount(), 1);
}

// A product that cannot be deleted keeps its rows: nothing is half deleted.
TEST_F(ProdutosCadastroTest, AFailedDeleteLeavesProductAndRowsAsTheyWere) {
    produto(1, QStringLiteral("001"), QStringLiteral("EM USO"));
    detalhes(1, 10);
    abrir();
    // The hook throws inside the delete that follows the confirmation; it is cleared right after
    // the click so it touches nothing else in the test.
    produtos().beforeDelete = [](ds::Dataset&) { throw ds::DatasetError(QStringLiteral("em uso")); };
    mensagens.answer(os::MessageButton::Yes);
    clicar(NavButton::Delete);
    produtos().beforeDelete = nullptr;
    EXPECT_EQ(mensagens.texts(), (QStringList{"Este PRODUTO será apagado. Confirma?",
                                              "Não foi possível apagar completamente este PRODUTO."}));
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS")), 1);
    EXPECT_EQ(linhasDe(1), 3);
    EXPECT_EQ(drevo->tblProdutosFornecedores.recordCount(), 1) << "the window shows them again";
    EXPECT_EQ(drevo->tblProdutosLotes.recordCount(), 1);
    EXPECT_EQ(drevo->tblProdutosEstoques.recordCount(), 1);
}

TEST_F(ProdutosCadastroTest, ApagarWhileEditingIsRefused) {
    produto(1, QStringLiteral("001"), QStringLiteral("EDITANDO"));
    abrir();
    clicar(NavButton::Edit);
    // Delete while the record is in Edit is refused with a single message, without asking for
    // confirmation.
    clicar(NavButton::Delete);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS")), 1);
    produtos().cancel();
}

// Entering a detail grid of a product not yet saved saves it, so the rows get its id.
TEST_F(ProdutosCadastroTest, EnteringADetailGridSavesANewProductFirst) {
    estoque(1, QStringLiteral("CENTRAL"));
    abrir();
    clicar(NavButton::Insert);
    digitar(janela->edtDescricao, QStringLiteral("NOVO"));
    janela->pcClientes->setCurrentWidget(janela->tbsEstoque);
    focar(janela->grdEstoques);
    // The saved product comes back in Edit, not Browse, and its row is already in DVO_PRODUTOS
    // under the id read here.
    EXPECT_EQ(produtos().state(), ds::DataSetState::Edit);
    const int id = produtos().fieldByName(QStringLiteral("ID_PRODUTO")).asInteger();
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS"), QStringLiteral("ID_PRODUTO = %1").arg(id)), 1);

    // A pending warehouse row is saved on leaving the grid.
    ds::Query& linhas = drevo->tblProdutosEstoques;
    linhas.append();
    linhas.fieldByName(QStringLiteral("ID_ESTOQUE")).setAsInteger(1);
    focar(janela->edtUnidade);
    // Moving focus to edtUnidade took the row out of Append, and it is stored under the new
    // product's id.
    EXPECT_EQ(linhas.state(), ds::DataSetState::Browse);
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_ESTOQUES"), QStringLiteral("ID_PRODUTO = %1").arg(id)), 1);
    produtos().cancel();
}

} // namespace
