// What the buyer's walk found, each as the buyer met it: the windows' own steps, then the rules of
// the purchase data checked on what they left.

#include "RegrasCompras.h"
#include "workflow/compras/test_compras_apoio.h"
#include "workflow/ordens/umovOrdensCompra.h"

#include "support/AoAbrirModal.h"

using namespace compras_teste;
using testing_support::AoMostrar;

namespace {

class Achados : public ComprasTest {
protected:
    QStringList quebradas() {
        QStringList r;
        for (const regras_compras::Violacao& v : regras_compras::Conferir(conn()))
            r << v.texto();
        return r;
    }
};

// An order added in a window that opened on an empty list (after the invoice window) is in that
// list only because it was added: billed by an invoice, it still takes the state its received
// items give.
TEST_F(Achados, AnOrderAddedToAnEmptyListIsDeliveredWhenBilled) {
    TmovCompras* w = abrirCompras();
    auto* ordens = abrir<TmovOrdensCompra>();
    clicar(ordens, "btnNovo");
    escolher(ordens->edtFornecedor, "FERRAGENS", ordens->wwDBLookupCombo1);
    clicar(ordens, "btnProdInserir");
    escolher(ordens->edtProdutoCodigo, "P0002", ordens->edtUnidade);
    digitar(ordens->edtQuantidade, "4", ordens->edtValorUnitario);
    digitar(ordens->edtValorUnitario, "12,5", ordens->edtDescontoItem);
    clicar(ordens, "btnProdConfirmar");
    clicar(ordens, "btnConfirmar");
    ASSERT_FALSE(ordens->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const int ordem = valor("SELECT ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA").toInt();

    clicar(w, "btnNovo");
    drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
    drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("8120");
    drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(dia(12));
    bool faturou = false;
    {
        AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
            faturou = drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", ordem);
            if (faturou) d->btnFaturarOrdem->click();
        });
        clicar(w, "RxSpeedButton2");
    }
    ASSERT_TRUE(faturou);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();

    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :O", {{"O", ordem}})
                  .toString(),
              "T");
    EXPECT_EQ(quebradas(), QStringList{});
}

} // namespace
