/*
 * Checks the stock side of the products window: rebuilding warehouse rows from entries, detail
 * tabs following the product found by the search box, the labels window and the serial numbers of
 * a lot. The fixture makes three warehouses and product 1 (CIMENTO), which uses lots. It calls
 * contador with 1000 for the warehouse, lot and serial tables, while the tests insert their own
 * rows with small ids. entrada and estoquesDoProduto work on the database directly, so a dataset
 * that must see such rows is refreshed before the window acts.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "masterdata/produtos/ucadProdutosSeries.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbGridModel.h"
#include "platform/widgets/DbText.h"
#include "platform/widgets/IncrementalSearch.h"

#include <QGroupBox>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosEstoqueTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        estoque(1, QStringLiteral("CENTRAL"));
        estoque(2, QStringLiteral("LOJA"));
        estoque(3, QStringLiteral("VAZIO"));
        for (const char* tabela : {"DVO_PRODUTOS_ESTOQUES", "DVO_PRODUTOS_LOTES", "DVO_PRODUTOS_SERIES"})
            contador(QLatin1String(tabela), 1000);
        produto(1, QStringLiteral("001"), QStringLiteral("CIMENTO"), {{"TP_LOTE", QStringLiteral("S")}});
    }
    // Adds one entry of product 1 into a warehouse, using id for both the entry and its item; a
    // negative quantity offsets an earlier one, e.g. 4 then -4 leave warehouse 3 at zero.
    void entrada(int id, int estoque, double quantidade) {
        executar(QStringLiteral("INSERT INTO DVO_ENTRADAS (ID_ENTRADA, DT_ENTRADA, ID_ESTOQUE, TP_SITUACAO) "
                                "VALUES (:I, :D, :E, 'A')"),
                 {{"I", id}, {"D", QDateTime(QDate(2024, 1, 10), QTime(0, 0))}, {"E", estoque}});
        executar(QStringLiteral(
                     "INSERT INTO DVO_ENTRADAS_PRODUTOS (ID_ITEM, ID_ENTRADA, ID_PRODUTO, NR_QUANTIDADE) "
                     "VALUES (:I, :I, 1, :Q)"),
                 {{"I", id}, {"Q", quantidade}});
    }
    // Warehouse ids that have a row for product 1, read from the database in ascending order.
    QList<int> estoquesDoProduto() {
        QList<int> ids;
        fb::Statement s(conn());
        conn().autoCommit();
        s.prepare(
            QStringLiteral("SELECT ID_ESTOQUE FROM DVO_PRODUTOS_ESTOQUES WHERE ID_PRODUTO = 1 ORDER BY 1"));
        s.execute();
        while (s.fetch())
            ids << s.value(0).toInt();
        return ids;
    }
};

TEST_F(ProdutosEstoqueTest, RefreshAddsOnlyWarehousesHoldingTheProduct) {
    abrir();
    clicar(NavButton::Edit);
    janela->pcClientes->setCurrentWidget(janela->tbsEstoque);
    // With no entries there is nothing to add.
    janela->btnAtualizarEstoques->click();
    EXPECT_TRUE(estoquesDoProduto().isEmpty()) << "a product without movements gets no row";

    executar(QStringLiteral(
        "INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE, NR_ESTOQUE_MINIMO) "
        "VALUES (1, 1, 1, 7)"));
    entrada(1, 1, 5);
    entrada(2, 2, 3);
    entrada(3, 3, 4);
    entrada(4, 3, -4);
    // Refreshed so the window sees the row inserted by SQL above before it rebuilds.
    drevo->tblProdutosEstoques.refresh();
    janela->btnAtualizarEstoques->click();
    // Warehouse 1 already had a row and holds 5, warehouse 2 holds 3 and gets a new row, and
    // warehouse 3 nets 4 - 4 = 0 and gets none.
    EXPECT_EQ(estoquesDoProduto(), (QList<int>{1, 2})) << "a balance of zero adds nothing";
    EXPECT_EQ(valor(QStringLiteral("SELECT NR_ESTOQUE_MINIMO FROM DVO_PRODUTOS_ESTOQUES WHERE ID_ITEM = 1"))
                  .toInt(),
              7)
        << "an existing row is left alone";
    EXPECT_EQ(drevo->tblProdutosEstoques.recordCount(), 2);
    EXPECT_EQ(produtos().state(), ds::DataSetState::Edit) << "the editing goes on";
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    produtos().cancel();
}

// Found from Procurar, a product's warehouses and picture show on their tabs, though those were out
// of view while the buyer typed.
TEST_F(ProdutosEstoqueTest, TheProductFoundShowsItsOwnRowsOnTabsOutOfViewWhileSearching) {
    produto(2, QStringLiteral("002"), QStringLiteral("AREIA"));
    produto(3, QStringLiteral("003"), QStringLiteral("BRITA"));
    // Product 1 lies in CENTRAL and product 3 in LOJA; product 2 has no warehouse, and only
    // product 3 has a picture.
    for (const char* linha : {"1, 1, 1", "2, 3, 2"})
        executar(
            QStringLiteral("INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE) VALUES (%1)")
                .arg(QLatin1String(linha)));
    executar(QStringLiteral(
        "INSERT INTO DVO_PRODUTOS_FOTOS (ID_FOTO, ID_PRODUTO, TX_IMAGEM) VALUES (1, 3, 'brita.jpg')"));
    abrir();
    // Types into the search box on TabSheet2 and checks that the current record is the one whose
    // description starts with the text.
    const auto procurar = [&](const QString& texto) {
        janela->pcClientes->setCurrentWidget(janela->TabSheet2);
        digitar(janela->edtProcurar, texto);
        EXPECT_TRUE(campo("TX_DESCRICAO").startsWith(texto)) << texto.toStdString();
    };
    // Names of the warehouses the grid shows, read through its model after switching to the stock
    // tab.
    const auto estoques = [&] {
        janela->pcClientes->setCurrentWidget(janela->tbsEstoque);
        wdg::DbGridModel* m = janela->grdEstoques->gridModel();
        QStringList nomes;
        for (int r = 0; r < m->rowCount(); ++r)
            nomes << m->index(r, m->columnOfField(QStringLiteral("TX_ESTOQUE"))).data().toString();
        return nomes;
    };

    // BRI finds BRITA (product 3), whose rows are LOJA and brita.jpg; ARE then finds AREIA, which
    // has neither, and CIM brings back CENTRAL.
    procurar(QStringLiteral("BRI"));
    EXPECT_EQ(estoques(), QStringList{QStringLiteral("LOJA")});
    janela->pcClientes->setCurrentWidget(janela->TabSheet1);
    EXPECT_EQ(janela->lblImagem->text(), QStringLiteral("brita.jpg"));

    procurar(QStringLiteral("ARE"));
    EXPECT_EQ(estoques(), QStringList{});
    janela->pcClientes->setCurrentWidget(janela->TabSheet1);
    EXPECT_EQ(janela->lblImagem->text(), QString());
    procurar(QStringLiteral("CIM"));
    EXPECT_EQ(estoques(), QStringList{QStringLiteral("CENTRAL")});
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
}

// The labels window sees the product marked for printing with the lot's quantity; afterwards the
// mark is taken off again and the product waits for Confirmar or Cancelar.
TEST_F(ProdutosEstoqueTest, LabelsMarkTheProductWhileTheirWindowIsOpen) {
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_LOTES (ID_LOTE, ID_PRODUTO, CD_LOTE, NR_TOTAL_FABRICADO) "
                       "VALUES (1, 1, 'L01', 24.7)"));
    QString imprimir;
    // Starts at -1 so a callback that never runs fails the check below.
    int etiquetas = -1;
    // Runs when a window is opened by name; the product's fields are read at that moment, while
    // the labels window is open.
    aoAbrir = [&](const QString& nome) {
        if (nome != QLatin1String("TimpEtiquetasProdutos")) return;
        imprimir = campo("TP_IMPRIMIR");
        etiquetas = produtos().fieldByName(QStringLiteral("NR_ETIQUETAS")).asInteger();
    };
    abrir();
    clicar(NavButton::Edit);
    janela->pcClientes->setCurrentWidget(janela->tbsLotes);
    janela->btnEtiquetas->click();
    EXPECT_EQ(abertas, QStringList{"TimpEtiquetasProdutos"});
    EXPECT_EQ(imprimir, "S");
    // The lot's 24.7 made gives 24 labels: the fraction is dropped, not rounded up.
    EXPECT_EQ(etiquetas, 24);
    // Once that window is gone the mark is back to N and the label count is null again, while the
    // record stays in Edit.
    EXPECT_EQ(campo("TP_IMPRIMIR"), "N");
    EXPECT_TRUE(produtos().fieldByName(QStringLiteral("NR_ETIQUETAS")).isNull());
    EXPECT_EQ(produtos().state(), ds::DataSetState::Edit);
    EXPECT_TRUE(janela->grpCabecalho->isEnabled());
    produtos().cancel();
}

TEST_F(ProdutosEstoqueTest, SerialsBelongToTheCurrentLot) {
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_LOTES (ID_LOTE, ID_PRODUTO, CD_LOTE) VALUES (1, 1, 'L01')"));
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_LOTES (ID_LOTE, ID_PRODUTO, CD_LOTE) VALUES (2, 1, 'L02')"));
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_SERIES (ID_SERIE, ID_PRODUTO, ID_LOTE, CD_SERIE) VALUES "
                       "(1, 1, 1, 'SN-A')"));
    abrir();
    clicar(NavButton::Edit);
    ASSERT_TRUE(janela->btnNumerosSerie->isEnabled());
    // Lot 2 becomes current; the only serial, SN-A, belongs to lot 1.
    ASSERT_TRUE(drevo->tblProdutosLotes.locate(QStringLiteral("ID_LOTE"), 2));
    int vistas = -1;
    // Runs with the serials dialog open: it counts the dialog's rows, appends SN-B to the serials
    // dataset and closes the dialog.
    AoAbrirModal acao([&](QDialog* d) {
        auto* series = qobject_cast<TcadProdutosSeries*>(d);
        ASSERT_TRUE(series);
        EXPECT_EQ(series->windowTitle(), "Números de Séries");
        vistas = series->grdSeries->model()->rowCount();
        ds::Query& s = drevo->tblProdutosSeries;
        s.append();
        s.fieldByName(QStringLiteral("CD_SERIE")).setAsString(QStringLiteral("SN-B"));
        d->close();
    });
    janela->btnNumerosSerie->click();
    EXPECT_EQ(acao.vistas, QStringList{"cadProdutosSeries"});
    EXPECT_EQ(vistas, 0) << "the serials of lot L02 only";
    // SN-B is stored with ID_LOTE 2, the lot that was current when the dialog opened.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT ID_LOTE FROM DVO_PRODUTOS_SERIES WHERE CD_SERIE = 'SN-B'")).toInt(), 2)
        << "kept on closing, under the lot";
    produtos().cancel();
}

TEST_F(ProdutosEstoqueTest, SerialsNeedALot) {
    abrir();
    clicar(NavButton::Edit);
    // Without any lot the button is disabled.
    EXPECT_FALSE(janela->btnNumerosSerie->isEnabled());
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_LOTES (ID_LOTE, ID_PRODUTO, CD_LOTE) VALUES (1, 1, 'L01')"));
    // After the lot is inserted only the lots dataset is refreshed, and that is enough to enable
    // the button.
    drevo->tblProdutosLotes.refresh();
    EXPECT_TRUE(janela->btnNumerosSerie->isEnabled());
    produtos().cancel();
}

} // namespace
