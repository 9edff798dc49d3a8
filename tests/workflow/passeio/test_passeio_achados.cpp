// What the buyer's walk found, each as the buyer met it: the windows' own steps, then the rules of
// the purchase data checked on what they left.

#include "RegrasCompras.h"
#include "workflow/compras/test_compras_apoio.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/retorno/umovRetorno.h"

#include "support/AoAbrirModal.h"

#include <QApplication>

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

// An item added to an order its invoice delivered whole leaves the order partly delivered; its
// removal again, delivered whole.
TEST_F(Achados, AnItemAddedToADeliveredOrderMakesItPartlyDelivered) {
    ordem(60, "00060", SILVA, dia(2), 50, {}, "T", {{"VL_SUBTOTAL", 50}, {"ID_ESTOQUE", 1}});
    compra(70, "9001", SILVA, dia(3), "A", {{"VL_SUBTOTAL", 50}, {"VL_TOTAL", 50}, {"VL_DESCONTO", 0}});
    itemOrdem(601, 60, LUVA, "PAR", 10, 5, 70);
    itemCompra(701, 70, LUVA, "PAR", 10, 5, {{"ID_ORDEMCOMPRA", 60}, {"ID_ORDEMCOMPRA_ITEM", 601}});
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 5, DT_COMPRA = :D WHERE ID_PRODUTO = 2", {{"D", dia(3)}});
    auto* ordens = abrir<TmovOrdensCompra>();
    ordens->btnSelecionarClick();
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", 60));
    clicar(ordens, "btnModificar");
    clicar(ordens, "btnProdInserir");
    escolher(ordens->edtProdutoCodigo, "P0003", ordens->edtUnidade);
    digitar(ordens->edtQuantidade, "2", ordens->edtValorUnitario);
    digitar(ordens->edtValorUnitario, "18,1", ordens->edtDescontoItem);
    clicar(ordens, "btnProdConfirmar");
    clicar(ordens, "btnConfirmar");
    ASSERT_FALSE(ordens->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 60").toString(), "P");
    EXPECT_EQ(quebradas(), QStringList{});

    clicar(ordens, "btnModificar");
    ASSERT_TRUE(drevo->tblOrdensCompraProdutos.locate("ID_PRODUTO", int(DETERGENTE)));
    clicar(ordens, "btnProdApagar");
    clicar(ordens, "btnConfirmar");
    ASSERT_FALSE(ordens->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 60").toString(), "T");
    EXPECT_EQ(quebradas(), QStringList{});
}

// A return confirmed with its discount typed as a percentage is only looked at afterwards: the
// search that leaves its fields writes nothing of it.
TEST_F(Achados, ASearchAfterAReturnIsConfirmedWritesNothing) {
    exec("INSERT INTO DVO_RETORNO (ID_RETORNO, CD_RETORNO, ID_FORNECEDOR, TP_SITUACAO, VL_SUBTOTAL, "
         "VL_DESCONTO, PR_DESCONTO, VL_TOTAL) VALUES (1, '00001', 1, 'A', 28.9, 0, 0, 28.9)");
    exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
         "VL_UNITARIO, PR_DESCONTO, VL_TOTAL) VALUES (11, 1, 2, 'PAR', 1, 28.9, 0, 28.9)");
    auto* w = abrir<TmovRetorno>();
    ASSERT_TRUE(drevo->tblRetorno.locate("ID_RETORNO", 1));
    clicar(w, "btnModificar");
    ASSERT_TRUE(w->EmEdicao());
    // The value typed, the percentage passed through, the focus left on the value.
    testing_support::digitar(w->edtValorDesconto, "6,55", w->edtDescontoPercentual);
    testing_support::focar(w->edtValorDesconto);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const regras_compras::Fotografia confirmado = regras_compras::Fotografar(conn());

    w->pcClientes->setCurrentWidget(w->TabSheet2);
    w->edtProcurarNota->setText("00001");
    clicar(w, "btnSelecionar");
    w->pcClientes->setCurrentWidget(w->TabSheet1);
    QStringList escritas;
    for (const regras_compras::Violacao& v :
         regras_compras::GravadoFora(confirmado, regras_compras::Fotografar(conn())))
        escritas << v.texto();
    EXPECT_EQ(escritas, QStringList{});
    EXPECT_EQ(quebradas(), QStringList{});
}

// An invoice a return of its goods names stays: Apagar says which return, and deletes nothing.
TEST_F(Achados, AnInvoiceAReturnNamesIsNotDeleted) {
    compra(70, "9001", SILVA, dia(3), "A", {{"VL_SUBTOTAL", 50}, {"VL_TOTAL", 50}, {"VL_DESCONTO", 0}});
    itemCompra(701, 70, LUVA, "PAR", 10, 5);
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 5, DT_COMPRA = :D WHERE ID_PRODUTO = 2", {{"D", dia(3)}});
    exec("INSERT INTO DVO_RETORNO (ID_RETORNO, CD_RETORNO, ID_COMPRA, ID_FORNECEDOR, TP_SITUACAO, "
         "VL_SUBTOTAL, VL_DESCONTO, PR_DESCONTO, VL_TOTAL) VALUES (1, '00004', 70, 1, 'A', 5, 0, 0, 5)");
    exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
         "VL_UNITARIO, PR_DESCONTO, VL_TOTAL) VALUES (11, 1, 2, 'PAR', 1, 5, 0, 5)");
    TmovCompras* w = naCompra(70);
    clicar(w, "btnApagar");
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"Esta NOTA DE COMPRA não pode ser apagada: a DEVOLUÇÃO 00004 foi feita a partir dela."});
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = 70").toInt(), 1);
    EXPECT_EQ(quebradas(), QStringList{});

    // The return gone, the invoice goes.
    exec("DELETE FROM DVO_RETORNO_PRODUTOS");
    exec("DELETE FROM DVO_RETORNO");
    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_COMPRAS WHERE ID_COMPRA = 70").toInt(), 0);
    EXPECT_EQ(quebradas(), QStringList{});
}

// A new order another workstation billed while it was being typed (in a window opened on an empty
// list) is kept by Cancelar, and the buyer is told why. What stays is a whole order: its header was saved
// with the first item, and now its total is its items', its delivery state theirs, and the forecast launched
// on the way follows the total.
TEST_F(Achados, ANewOrderBilledElsewhereIsKeptWholeByCancelar) {
    auto* ordens = abrir<TmovOrdensCompra>();
    clicar(ordens, "btnNovo");
    escolher(ordens->edtFornecedor, "FERRAGENS", ordens->wwDBLookupCombo1);
    ds::Query& o = drevo->tblOrdensCompra;
    o.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(BOLETO);
    o.fieldByName("ID_PRAZOPAGAMENTO").setAsInteger(A_VISTA);
    const auto lancar = [&](const char* codigo, const char* quantidade, const char* preco) {
        clicar(ordens, "btnProdInserir");
        escolher(ordens->edtProdutoCodigo, codigo, ordens->edtUnidade);
        digitar(ordens->edtQuantidade, quantidade, ordens->edtValorUnitario);
        digitar(ordens->edtValorUnitario, preco, ordens->edtDescontoItem);
        clicar(ordens, "btnProdConfirmar");
    };
    lancar("P0002", "4", "12,5");
    clicar(ordens, "btnPagamento");
    lancar("P0003", "2", "18,1");
    ASSERT_TRUE(ordens->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const int id = o.fieldByName("ID_ORDEMCOMPRA").asInteger();
    const int item =
        valor("SELECT ID_ITEM FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :O AND ID_PRODUTO = 2",
              {{"O", id}})
            .toInt();

    // Another workstation bills the gloves.
    compra(9060, "9100", SILVA, dia(8), "A", {{"VL_SUBTOTAL", 50}, {"VL_TOTAL", 50}, {"VL_DESCONTO", 0}});
    itemCompra(9600, 9060, LUVA, "PAR", 4, 12.5, {{"ID_ORDEMCOMPRA", id}, {"ID_ORDEMCOMPRA_ITEM", item}});
    executar("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 9060 WHERE ID_ITEM = :I", {{"I", item}});
    executar("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'P' WHERE ID_ORDEMCOMPRA = :O", {{"O", id}});
    executar("UPDATE DVO_PRODUTOS SET VL_CUSTO = 12.5, DT_COMPRA = :D WHERE ID_PRODUTO = 2", {{"D", dia(8)}});

    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    clicar(ordens, "btnCancelar");
    EXPECT_FALSE(ordens->EmEdicao());
    EXPECT_EQ(
        mensagens.texts(),
        (QStringList{"Deseja cancelar as modificações?",
                     "Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 9100 e não pode ser APAGADA\r\r"
                     "As alterações foram canceladas, mas a ORDEM DE COMPRA foi mantida."}));
    EXPECT_DOUBLE_EQ(
        valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :O", {{"O", id}}).toDouble(),
        86.2);
    EXPECT_EQ(
        valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :O", {{"O", id}}).toString(),
        "P");
    EXPECT_DOUBLE_EQ(valor("SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SOC' AND "
                           "ID_LANCAMENTO = :O",
                           {{"O", id}})
                         .toDouble(),
                     86.2);
    EXPECT_DOUBLE_EQ(o.fieldByName("VL_TOTAL").asFloat(), 86.2) << "the window shows it";
    EXPECT_EQ(quebradas(), QStringList{});
}

// A saved invoice looked at after the buyer left the focus in one of its totals' fields: the focus
// coming back to the window leaves that field, and that put the invoice in edit unasked. The next
// "Novo" was refused for pending changes, and a Cancelar then took its items.
TEST_F(Achados, TheFocusComingBackToASavedInvoiceStartsNoEdit) {
    TmovCompras* w = novaCompra(SILVA, "8121");
    QApplication::setActiveWindow(w);
    drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(dia(12));
    lancarItem(w, "P0002", "4", "12,5");
    digitar(w->edtPercentualDesconto, "5", w->edtValorFrete);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const int compraId = drevo->tblCompras.fieldByName("ID_COMPRA").asInteger();
    // Looked at: the buyer clicks into the freight, then works in another window.
    focar(w->edtValorFrete);
    auto* outra = abrir<TmovOrdensCompra>();
    QApplication::setActiveWindow(outra);
    QApplication::setActiveWindow(w);
    w->activateWindow();
    EXPECT_FALSE(drevo->tblCompras.isEditing());
    EXPECT_FALSE(w->EmEdicao());

    mensagens.clear();
    clicar(w, "btnNovo");
    EXPECT_EQ(mensagens.texts(), QStringList{});
    EXPECT_TRUE(w->EmEdicao());
    clicar(w, "btnCancelar");
    EXPECT_EQ(
        valor("SELECT COUNT(*) FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = :C", {{"C", compraId}}).toInt(),
        1);
    EXPECT_EQ(quebradas(), QStringList{});
}

} // namespace
