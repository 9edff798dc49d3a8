// The cost a newer order's price update gave a product ("Atualizar Preços", dated by its order)
// stands against the product's older invoices, whether confirmed again or for the first time: they
// give its purchase date only. An invoice newer than the order gives the cost again, and deleting
// it hands the product to its latest remaining invoice.

#include "test_compras_apoio.h"

#include "workflow/ordens/umovOrdensCompra.h"

using namespace compras_teste;

namespace {

class ComprasCustosOrdens : public ComprasTest {
protected:
    QDate data(const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = 2").arg(coluna))
            .toDateTime()
            .date();
    }
    void confirmar(TmovCompras* w, int id) {
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", id)) << id;
        mensagens.clear();
        clicar(w, "btnModificar");
        clicar(w, "btnConfirmar");
        EXPECT_FALSE(w->EmEdicao()) << id << ": " << mensagens.texts().join(" | ").toStdString();
    }
};

TEST_F(ComprasCustosOrdens, AnOlderInvoiceLeavesTheCostANewerOrderGave) {
    const QString manteve =
        QStringLiteral("1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente.");
    compra(10, "100", SILVA, dia(5));
    itemCompra(100, 10, LUVA, "PAR", 1, 6);
    compra(11, "101", SILVA, dia(8));
    itemCompra(110, 11, LUVA, "PAR", 1, 7);
    compra(12, "102", SILVA, dia(12));
    itemCompra(120, 12, LUVA, "PAR", 1, 11);
    ordem(70, "00070", SILVA, dia(10), 9);
    itemOrdem(700, 70, LUVA, "PAR", 1, 9);
    TmovCompras* w = naCompra(10);
    confirmar(w, 10);
    ASSERT_DOUBLE_EQ(custo(LUVA), 6);

    auto* ordens = abrir<TmovOrdensCompra>();
    ordens->btnSelecionarClick();
    acao(ordens, "AtualizarPreos1")->trigger();
    EXPECT_DOUBLE_EQ(custo(LUVA), 9);
    EXPECT_EQ(data("DT_COMPRA"), dia(5).date()) << "an order is no purchase";
    EXPECT_EQ(data("DT_CUSTO"), dia(10).date());

    // Confirmed again (its number corrected), the older invoice leaves the newer order's cost.
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 10));
    clicar(w, "btnModificar");
    drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("100-A");
    mensagens.clear();
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(), QStringList{manteve});
    EXPECT_DOUBLE_EQ(custo(LUVA), 9);

    // So does one newer than the last invoice but older than the order, which gives the date.
    confirmar(w, 11);
    EXPECT_EQ(mensagens.texts(), QStringList{manteve});
    EXPECT_DOUBLE_EQ(custo(LUVA), 9);
    EXPECT_EQ(data("DT_COMPRA"), dia(8).date());

    // One newer than the order gives the cost; deleted, the latest remaining invoice gives it.
    confirmar(w, 12);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(custo(LUVA), 11);
    EXPECT_EQ(data("DT_CUSTO"), dia(12).date());
    clicar(w, "btnApagar");
    EXPECT_DOUBLE_EQ(custo(LUVA), 7);
    EXPECT_EQ(data("DT_COMPRA"), dia(8).date());
}

} // namespace
