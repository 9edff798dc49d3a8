// "Produtos Comprados": the products whose latest purchase of all came from the current supplier.

#include "masterdata/fornecedores/test_fornecedores_apoio.h"
#include "masterdata/fornecedores/ucadFornecedoresProdutos.h"
#include "platform/widgets/DbGridModel.h"

#include <QAction>

using namespace fornecedores_teste;

namespace {

// Product 7 is bought by supplier 1 in purchase 100 and by supplier 2 in the later purchase 200,
// so it counts for supplier 2 only. Product 8 appears only in purchase 300. Product 9 is bought
// twice by supplier 1, and purchase 300 is the later one.
class FornecedoresProdutosTest : public FornecedoresTest {
protected:
    void SetUp() override {
        FornecedoresTest::SetUp();
        fornecedor(1, QStringLiteral("ACME TOOLS"));
        fornecedor(2, QStringLiteral("BETA COMERCIAL"));
        for (const char* sql :
             {"INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (7, 'P-7', 'PARAFUSO')",
              "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (8, 'P-8', 'PORCA')",
              "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (9, 'P-9', 'ARRUELA')",
              "INSERT INTO DVO_COMPRAS (ID_COMPRA, ID_FORNECEDOR, DT_COMPRA) VALUES (100, 1, '2024-01-10')",
              "INSERT INTO DVO_COMPRAS (ID_COMPRA, ID_FORNECEDOR, DT_COMPRA) VALUES (200, 2, '2024-03-05')",
              "INSERT INTO DVO_COMPRAS (ID_COMPRA, ID_FORNECEDOR, DT_COMPRA) VALUES (300, 1, '2024-02-01')",
              // The screw: from ACME in January, from BETA in March.
              "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, "
              "VL_UNITARIO) VALUES (1, 100, 7, 10, 'UN', 1.5)",
              "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, "
              "VL_UNITARIO) VALUES (2, 200, 7, 5, 'UN', 1.7)",
              "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, "
              "VL_UNITARIO) VALUES (3, 300, 8, 1250, 'CX', 12.346)",
              "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, "
              "VL_UNITARIO) VALUES (4, 100, 9, 3, 'KG', 7)",
              "INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, "
              "VL_UNITARIO) VALUES (5, 300, 9, 4.5, 'KG', 7.25)"})
            executar(QString::fromLatin1(sql));
    }
    // The grid's rows as shown, cells joined by '|'.
    static QStringList linhas(wdg::DbGrid* grade) {
        // Reads each cell's display text, so the strings come out in the grid's own number and
        // date formats.
        QStringList out;
        const QAbstractItemModel* m = grade->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList celulas;
            for (int c = 0; c < m->columnCount(); ++c)
                celulas << m->index(r, c).data().toString();
            out << celulas.join('|');
        }
        return out;
    }
    static QStringList titulos(wdg::DbGrid* grade) {
        QStringList out;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            out << grade->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

TEST_F(FornecedoresProdutosTest, ListsTheProductsLastBoughtFromTheCurrentSupplier) {
    abrir();
    struct Visto {
        QString titulo;
        QStringList titulos, linhas;
        bool somenteLeitura = false;
        bool consultaFechada = false;
    };
    std::vector<Visto> vistos;
    Caixas caixas;
    // Runs for each dialog the menu opens. It reads the dialog's title and grid while it is open,
    // closes it, and then checks that closing deactivated the dialog's query.
    caixas.outras = [&](QDialog* janelaProdutos) {
        auto* w = qobject_cast<TcadFornecedoresProdutos*>(janelaProdutos);
        ASSERT_TRUE(w);
        Visto v;
        v.titulo = w->windowTitle();
        v.titulos = titulos(w->grdProdutos);
        v.linhas = linhas(w->grdProdutos);
        // Read-only on both levels: the grid refuses edits and the query cannot modify its rows.
        v.somenteLeitura = w->grdProdutos->readOnly() && !w->qryProdutos.canModify();
        fotografar(w, QStringLiteral("produtos_comprados"));
        w->close();
        v.consultaFechada = !w->qryProdutos.active();
        vistos.push_back(v);
    };
    // The menu action is triggered once per supplier, so it opens one dialog each time.
    for (int id : {1, 2}) {
        fornecedores().locate("ID_FORNECEDOR", id);
        janela->mnuProdutosComprados->trigger();
    }
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0].titulo, "Produtos Comprados");
    EXPECT_EQ(vistos[0].titulos,
              (QStringList{"Código", "Descrição", "Quantidade", "Un", "Vl.Unitário", "Data Compra"}));
    // Product 9 shows purchase 300's quantity and price, not purchase 100's. The values are
    // formatted with a decimal comma and a thousands dot: 1250 shows as "1.250", and 12.346 is
    // rounded to "12,35".
    EXPECT_EQ(vistos[0].linhas,
              (QStringList{"P-9|ARRUELA|4,5|KG|7,25|01/02/2024", "P-8|PORCA|1.250|CX|12,35|01/02/2024"}))
        << "the screw's last purchase was from another supplier";
    // Supplier 2 lists only product 7, from purchase 200.
    EXPECT_EQ(vistos[1].linhas, QStringList{"P-7|PARAFUSO|5|UN|1,70|05/03/2024"});
    EXPECT_TRUE(vistos[0].somenteLeitura);
    EXPECT_TRUE(vistos[0].consultaFechada);
    // Both dialogs were counted under the same object name.
    EXPECT_EQ(caixas.janelas, (QStringList{"cadFornecedoresProdutos", "cadFornecedoresProdutos"}));
}

} // namespace
