// Invoicing purchase orders: the dialog of the supplier's open orders, invoicing one (its header
// data and its open items, linked both ways), removing it again, an order typed by its number, a
// delivered quantity lowered (the order item split) or raised (refused), and deleting an item or
// the whole invoice; each change leaves the order's delivery state and forecast recomputed.

#include "test_compras_apoio.h"

#include "support/AoAbrirModal.h"

#include <QPushButton>

using namespace compras_teste;
using testing_support::AoMostrar;

namespace {

// Fixture for these tests. SetUp gives SILVA order 00020 (state P) and order 00022 (state T), and
// gives QUIMICA order 00021. The helpers read order state, item links and forecast rows straight
// from the database, so each check sees what was written, not what a dataset holds.
class ComprasOrdens : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // Order 00020 of SILVA: three open items and one another invoice already received.
        ordem(20, "00020", SILVA, dia(1), 400, int(TRES_VEZES), "P",
              {{"ID_CENTROCUSTO", int(LIMPEZA)},
               {"ID_ESTOQUE", int(FILIAL)},
               {"ID_CONTA_DESPESA", int(MATERIAL)},
               {"ID_TIPODOCUMENTO", 1},
               {"ID_FORMAPAGAMENTO", int(BOLETO)},
               {"ID_TRANSPORTADORA", 1},
               {"VL_FRETE", 10},
               {"TP_FRETE", "E"},
               {"TP_TRANSPORTE", "R"},
               {"TX_CONTATO", "JOSÉ"}});
        // Ten boxes at 10, total 100, with no invoice, so this item is open.
        itemOrdem(201, 20, PARAFUSO, "CX", 10, 10);
        // The eighth argument, 10, is read back as the item's PR_DESCONTO, so its 20 × 5 = 100
        // becomes a total of 90.
        itemOrdem(202, 20, LUVA, "PAR", 20, 5, {}, 10);
        // The ninth argument, 5, is the IPI percent; invoicing copies it as PR_IPI 5, which is
        // VL_IPI 5 on this item's 100.
        itemOrdem(203, 20, DETERGENTE, "GL", 5, 20, {}, 0, 5);
        // The seventh argument is the item's ID_COMPRA. Invoice 99 already holds this item, so the
        // dialog never offers it.
        itemOrdem(204, 20, ALCOOL, "FR", 10, 10, 99);
        // Another supplier's order, so typing 00021 on an invoice of SILVA does not find it.
        ordem(21, "00021", QUIMICA, dia(2), 100, {}, "A");
        itemOrdem(211, 21, DETERGENTE, "GL", 5, 20);
        // SILVA's order already in state T. The dialog leaves it out, and typing 00022 does not
        // find it.
        ordem(22, "00022", SILVA, dia(3), 50, {}, "T");
        itemOrdem(221, 22, LUVA, "PAR", 10, 5, 99);
    }
    QString situacaoOrdem(int id) {
        return valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :O", {{"O", id}})
            .toString();
    }
    // Kept as a QVariant, so a released order item (NULL) can be told apart from one linked to an
    // invoice.
    QVariant compraDoItem(int item) {
        return valor("SELECT ID_COMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = :I", {{"I", item}});
    }
    // "CD_CREDITO VL_DOCUMENTO TP_SITUACAO" of an order's forecast.
    QStringList previsao(int ordemId) {
        ds::Query q(dtmSistema->IBODatabase);
        // X rows sort before A rows, then by code. Four decimals make the rounding of the last
        // share visible, as in 133.3334.
        q.setSQL(
            "SELECT CD_CREDITO, VL_DOCUMENTO, TP_SITUACAO FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = :O AND "
            "TP_LANCAMENTO = 'SOC' AND TP_PAGAMENTO = 'P' ORDER BY TP_SITUACAO DESC, CD_CREDITO");
        q.setParam("O", ordemId);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << QStringLiteral("%1 %2 %3")
                          .arg(q.fieldByName("CD_CREDITO").asString())
                          .arg(q.fieldByName("VL_DOCUMENTO").asFloat(), 0, 'f', 4)
                          .arg(q.fieldByName("TP_SITUACAO").asString());
        return linhas;
    }
    // A typed invoice of SILVA that received order 00020's screws and gloves.
    void compraComOrdem() {
        compra(10, "4711", SILVA, dia(5));
        // Each order-linked invoice item names its order and order item. Item 102 is typed with no
        // order.
        itemCompra(100, 10, PARAFUSO, "CX", 10, 10, {{"ID_ORDEMCOMPRA", 20}, {"ID_ORDEMCOMPRA_ITEM", 201}});
        itemCompra(101, 10, LUVA, "PAR", 20, 5, {{"ID_ORDEMCOMPRA", 20}, {"ID_ORDEMCOMPRA_ITEM", 202}});
        itemCompra(102, 10, ALCOOL, "FR", 1, 7.35);
        // Writes the back link that invoicing would write, so order items 201 and 202 count as
        // delivered to invoice 10.
        exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 10 WHERE ID_ITEM IN (201, 202)");
    }
    QStringList ordensListadas(TmovComprasOrdens* d) {
        QStringList codigos;
        // Reads the grid's model rather than the dataset, so it gives exactly the codes the dialog
        // shows.
        auto* modelo = d->grdOrdensCompra->gridModel();
        for (int i = 0; i < modelo->rowCount(); ++i)
            codigos << modelo->index(i, modelo->columnOfField("CD_ORDEMCOMPRA")).data().toString();
        return codigos;
    }
};

// Invoicing order 00020 from a new invoice of SILVA: the dialog, the items copied, the header
// taken from the order, and the order's state and forecast recomputed.
TEST_F(ComprasOrdens, InvoicingAnOrderCopiesItsOpenItemsAndLinksThemBothWays) {
    TmovCompras* w = novaCompra(SILVA, "4711");
    QStringList listadas;
    // The lambda acts inside the dialog once it is shown; dialogo.mostrado records whether it ever
    // was.
    AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
        EXPECT_EQ(d->windowTitle(), "Notas de Compra - Ordens de Compra");
        EXPECT_EQ(QApplication::focusWidget(), d->edtOrdemCompra);
        listadas = ordensListadas(d);
        // The dialog's grid shows tblOrdensCompra, so the current record there is the order that
        // btnFaturarOrdem invoices.
        ASSERT_TRUE(drevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QStringLiteral("00020")));
        d->btnFaturarOrdem->click();
    });
    // RxSpeedButton2 on the invoice window opens the orders dialog. The lambda's results are read
    // only after this click.
    clicar(w, "RxSpeedButton2");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(listadas, QStringList{"00020"}) << "open orders of this supplier only";
    EXPECT_FALSE(drevo->tblOrdensCompra.filtered()) << "the whole list again";

    const int compraId = drevo->tblCompras.fieldByName("ID_COMPRA").asInteger();
    ds::Query& itens = drevo->tblComprasProdutos;
    // Three of the four order items; item 204 belongs to invoice 99.
    ASSERT_EQ(itens.recordCount(), 3) << "the item another invoice received stays there";
    // Expected totals: 10 × 10 = 100, then 20 × 5 less 10% = 90, then 5 × 20 = 100.
    for (const auto& [itemOrdem, produto, total] :
         {std::tuple{201, int(PARAFUSO), 100.0}, std::tuple{202, int(LUVA), 90.0},
          std::tuple{203, int(DETERGENTE), 100.0}}) {
        ASSERT_TRUE(itens.locate("ID_ORDEMCOMPRA_ITEM", itemOrdem)) << itemOrdem;
        EXPECT_EQ(itens.fieldByName("ID_PRODUTO").asInteger(), produto);
        EXPECT_EQ(itens.fieldByName("ID_ORDEMCOMPRA").asInteger(), 20);
        EXPECT_DOUBLE_EQ(itens.fieldByName("VL_TOTAL").asFloat(), total) << itemOrdem;
        EXPECT_EQ(compraDoItem(itemOrdem).toInt(), compraId) << itemOrdem;
    }
    ASSERT_TRUE(itens.locate("ID_ORDEMCOMPRA_ITEM", 203));
    EXPECT_DOUBLE_EQ(itens.fieldByName("PR_IPI").asFloat(), 5);
    EXPECT_EQ(compraDoItem(204).toInt(), 99);
    // Every item of order 20 now has an invoice, so its state goes from P to T.
    EXPECT_EQ(situacaoOrdem(20), "T");

    // The header takes the order's data; the totals follow its items and freight.
    ds::Query& c = drevo->tblCompras;
    EXPECT_EQ(c.fieldByName("ID_CENTROCUSTO").asInteger(), int(LIMPEZA));
    EXPECT_EQ(c.fieldByName("ID_ESTOQUE").asInteger(), int(FILIAL));
    EXPECT_EQ(c.fieldByName("ID_CONTA_DESPESA").asInteger(), int(MATERIAL));
    EXPECT_EQ(c.fieldByName("ID_PRAZOPAGAMENTO").asInteger(), int(TRES_VEZES));
    EXPECT_EQ(c.fieldByName("TP_FRETE").asString(), "E");
    EXPECT_EQ(c.fieldByName("TX_CONTATO").asString(), "JOSÉ");
    // 100 + 90 + 100 = 290. VL_IPI is 5% of the detergent's 100. VL_TOTAL is 290 + 5 + the order's
    // VL_FRETE of 10 = 305.
    EXPECT_DOUBLE_EQ(c.fieldByName("VL_SUBTOTAL").asFloat(), 290);
    EXPECT_DOUBLE_EQ(c.fieldByName("VL_IPI").asFloat(), 5);
    EXPECT_DOUBLE_EQ(c.fieldByName("VL_TOTAL").asFloat(), 305);
    EXPECT_TRUE(w->EmEdicao()) << "the invoice waits for Confirmar";
    ASSERT_EQ(drevo->tblComprasOrdens.recordCount(), 1);
    EXPECT_EQ(drevo->tblComprasOrdens.fieldByName("TX_SITUACAO").asString(), "Entregue Total");
    // The order's 400 in three installments (TRES_VEZES) gives 133.3333 twice, with the remainder
    // 133.3334 on the last row. All rows are X because nothing more is to come.
    EXPECT_EQ(previsao(20), (QStringList{"00020-A 133.3333 X", "00020-B 133.3333 X", "00020-C 133.3334 X"}))
        << "all of it delivered";
}

// The delivered part of an order in 'X' rows, the rest in 'A' rows, the letters going on from the
// first set to the second, so that no two rows of the order share a code.
// The dialog offers the supplier's open orders as the server holds them when it opens: whatever
// statement another window left in the order list (the orders window opens it empty), also an
// order another workstation committed a moment ago, and no other supplier's order is read.
TEST_F(ComprasOrdens, TheDialogReadsTheSuppliersOpenOrdersFromTheServer) {
    TmovCompras* w = novaCompra(SILVA, "4711");
    ds::Query& ordens = drevo->tblOrdensCompra;
    // A list statement that returns no rows. The dialog must still find SILVA's orders, so it has
    // to query the server itself.
    ordens.setSQL("SELECT * FROM DVO_ORDENSCOMPRA WHERE 1=2");
    ordens.open();
    // Committed after the list was opened, so the dialog only sees it if it reads again.
    ordem(23, "00023", SILVA, dia(4), 30, {}, "A",
          {{"ID_CENTROCUSTO", int(LIMPEZA)},
           {"ID_ESTOQUE", int(FILIAL)},
           {"ID_CONTA_DESPESA", int(MATERIAL)},
           {"ID_TIPODOCUMENTO", 1},
           {"ID_FORMAPAGAMENTO", int(BOLETO)}});
    itemOrdem(231, 23, PARAFUSO, "CX", 3, 10);
    QStringList listadas;
    int lidas = 0;
    AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
        listadas = ordensListadas(d);
        // The dialog filters the list. Turning the filter off for a moment counts every row
        // actually fetched; turning it back on leaves the grid as the dialog set it.
        ordens.setFiltered(false);
        lidas = ordens.recordCount();
        ordens.setFiltered(true);
        ASSERT_TRUE(ordens.locate("CD_ORDEMCOMPRA", QStringLiteral("00023")));
        d->btnFaturarOrdem->click();
    });
    clicar(w, "RxSpeedButton2");
    ASSERT_TRUE(dialogo.mostrado);
    EXPECT_EQ(listadas, (QStringList{"00020", "00023"}));
    // Order 21 (another supplier) and order 22 (state T) are not fetched at all, not merely
    // filtered away.
    EXPECT_EQ(lidas, 2) << "the other suppliers' and the delivered orders stay on the server";
    EXPECT_EQ(ordens.sql(), "SELECT * FROM DVO_ORDENSCOMPRA WHERE 1=2") << "the list's own statement back";
    ASSERT_EQ(drevo->tblComprasProdutos.recordCount(), 1);
    EXPECT_EQ(drevo->tblComprasProdutos.fieldByName("ID_ORDEMCOMPRA_ITEM").asInteger(), 231);
    // Confirmar saves the invoice, the back link of item 231 and order 23's new state. Its only
    // item is now delivered.
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(compraDoItem(231).toInt(), drevo->tblCompras.fieldByName("ID_COMPRA").asInteger());
    EXPECT_EQ(situacaoOrdem(23), "T");
}

// An order partly delivered gets forecast rows of both kinds, with their amounts in proportion to
// the delivered and open item totals.
TEST_F(ComprasOrdens, TheForecastSeparatesWhatWasDeliveredFromWhatIsToCome) {
    // Total 300 in three installments. Item 231 (10 × 10 = 100) was received by invoice 99; item
    // 232 (40 × 5 = 200) is open.
    ordem(23, "00023", SILVA, dia(3), 300, int(TRES_VEZES), "A");
    itemOrdem(231, 23, PARAFUSO, "CX", 10, 10, 99);
    itemOrdem(232, 23, LUVA, "PAR", 40, 5);
    TmovCompras* w = abrirCompras();
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", 23));
    // Called with no id. The locate above makes order 23 the current order of tblOrdensCompra.
    w->SituacaoOrdemCompra();
    // One item delivered and one open, so the state is partial, P.
    EXPECT_EQ(situacaoOrdem(23), "P");
    const QStringList linhas = previsao(23);
    // Three delivered rows of 100 / 3 and three open rows of 200 / 3, with codes A to F.
    ASSERT_EQ(linhas.size(), 6) << linhas.join(" | ").toStdString();
    EXPECT_EQ(linhas.mid(0, 2), (QStringList{"00023-A 33.3333 X", "00023-B 33.3333 X"}));
    // The last share of each set carries the rounding, so only its leading digits and its state
    // are checked.
    EXPECT_TRUE(linhas[2].startsWith("00023-C 33.333") && linhas[2].endsWith(" X"))
        << linhas[2].toStdString();
    EXPECT_EQ(linhas.mid(3, 2), (QStringList{"00023-D 66.6667 A", "00023-E 66.6667 A"}));
    EXPECT_TRUE(linhas[5].startsWith("00023-F 66.666") && linhas[5].endsWith(" A"))
        << linhas[5].toStdString();
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 23 AND TP_LANCAMENTO = 'SOC'"), 6);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT CD_CREDITO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 23 AND "
                    "TP_LANCAMENTO = 'SOC'")
                  .toInt(),
              6);
    // Together the six rows add back up to the order's total of 300.
    EXPECT_DOUBLE_EQ(
        valor(
            "SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 23 AND TP_LANCAMENTO = 'SOC'")
            .toDouble(),
        300);
}

// An order whose every item was delivered owes nothing more to come, even when its total (with
// its freight) is above its items'; a cancelled order is never given a new forecast.
TEST_F(ComprasOrdens, AFullyDeliveredOrderKeepsNoOpenForecastAndACancelledOneGetsNone) {
    // Total 330, but its items come to only 10 × 10 + 40 × 5 = 300, and invoice 99 received both.
    ordem(24, "00024", SILVA, dia(3), 330, int(TRES_VEZES), "P");
    itemOrdem(241, 24, PARAFUSO, "CX", 10, 10, 99);
    itemOrdem(242, 24, LUVA, "PAR", 40, 5, 99);
    TmovCompras* w = abrirCompras();
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", 24));
    w->SituacaoOrdemCompra();
    EXPECT_EQ(situacaoOrdem(24), "T");
    // Three rows of 300 / 3 = 100, all X, and no A row for the 30 left over.
    EXPECT_EQ(previsao(24), (QStringList{"00024-A 100.0000 X", "00024-B 100.0000 X", "00024-C 100.0000 X"}));

    ordem(25, "00025", SILVA, dia(3), 300, int(TRES_VEZES), "X");
    itemOrdem(251, 25, PARAFUSO, "CX", 10, 10, 99);
    itemOrdem(252, 25, LUVA, "PAR", 40, 5);
    // An existing forecast row of the cancelled order, to show it is neither replaced nor added
    // to.
    exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, CD_CREDITO, "
         "VL_DOCUMENTO, TP_SITUACAO) VALUES (900, 25, 'SOC', 'P', '00025-A', 300, 'X')");
    // Refreshed so that order 25, inserted after the window opened, can be located.
    drevo->tblOrdensCompra.refresh();
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", 25));
    w->SituacaoOrdemCompra();
    EXPECT_EQ(situacaoOrdem(25), "X");
    EXPECT_EQ(previsao(25), QStringList{"00025-A 300.0000 X"}) << "what it had stays, nothing new";
}

// Removing an order takes its items off the invoice and gives them back to the order, which
// waits again; the dialog stays open for another order.
TEST_F(ComprasOrdens, RemovingAnOrderReleasesItsItems) {
    compraComOrdem();
    // The order is marked fully delivered and item 204 is freed. After removal no item of order 20
    // has an invoice, so its state must fall to A.
    exec("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'T' WHERE ID_ORDEMCOMPRA = 20");
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = NULL WHERE ID_ITEM = 204");
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    QStringList listadas;
    bool aberto = false;
    AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
        listadas = ordensListadas(d);
        ASSERT_TRUE(drevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QStringLiteral("00020")));
        // RxSpeedButton1 takes the current order off the invoice.
        d->RxSpeedButton1->click();
        aberto = d->isVisible();
    });
    clicar(w, "RxSpeedButton2");
    // Order 20 is in state T, yet it is listed because this invoice holds its items.
    EXPECT_EQ(listadas, QStringList{"00020"}) << "an order the invoice serves is offered to be removed";
    EXPECT_TRUE(aberto);
    // Only the typed alcohol, item 102, is left.
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 1) << "the typed item stays";
    EXPECT_TRUE(compraDoItem(201).isNull());
    EXPECT_TRUE(compraDoItem(202).isNull());
    EXPECT_EQ(situacaoOrdem(20), "A");
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 1);
    EXPECT_TRUE(drevo->tblComprasOrdens.isEmpty());
}

// Lowering a delivered quantity splits the order item: this invoice keeps what it received and
// the rest is open again for the next invoice. Raising it is refused with a message. Cancelar
// puts the invoice and the order item back as Modificar found them.
TEST_F(ComprasOrdens, LoweringADeliveredQuantitySplitsTheOrderItem) {
    compraComOrdem();
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    ds::Query& itens = drevo->tblComprasProdutos;
    ASSERT_TRUE(itens.locate("ID_ITEM", 100));
    // Focus moves on to edtValorUnitario after typing, which is when the new quantity is taken.
    digitar(w->edtQuantidade, "6", w->edtValorUnitario);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(
        valor("SELECT NR_QUANTIDADE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 201").toDouble(), 6);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 201").toDouble(),
                     60);
    EXPECT_EQ(compraDoItem(201).toInt(), 10);
    // The rest, 10 − 6 = 4 units at 10 = 40, becomes a new order row with no invoice.
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS",
                     "ID_ORDEMCOMPRA = 20 AND ID_PRODUTO = 1 AND NR_QUANTIDADE = 4 AND ID_COMPRA IS NULL AND "
                     "VL_TOTAL = 40"),
              1);
    // Part delivered and part open again, so the state is P.
    EXPECT_EQ(situacaoOrdem(20), "P");
    EXPECT_DOUBLE_EQ(valor("SELECT NR_QUANTIDADE FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 100").toDouble(),
                     6)
        << "the invoice item is saved with the order";
    EXPECT_DOUBLE_EQ(itens.fieldByName("VL_TOTAL").asFloat(), 60);

    // More than the order holds: the message, the focus back, the value kept.
    ASSERT_TRUE(itens.locate("ID_ITEM", 101));
    // 25 is more than the 20 units of order item 202.
    digitar(w->edtQuantidade, "25", w->edtValorUnitario);
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"A QUANTIDADE DESTE ÍTEM NÃO PODE SER MAIOR QUE A QUANTIDADE DA ORDEM DE COMPRA: 20\r\r"
                    "VOCÊ DEVE CRIAR UM ITEM ADICIONAL"});
    EXPECT_EQ(QApplication::focusWidget(), w->edtQuantidade);
    // The typed value stays in the invoice item so the user can correct it.
    EXPECT_DOUBLE_EQ(itens.fieldByName("NR_QUANTIDADE").asFloat(), 25);
    EXPECT_DOUBLE_EQ(
        valor("SELECT NR_QUANTIDADE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 202").toDouble(), 20);
    // Yes answers Cancelar's confirmation.
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnCancelar");
    // Cancelar undoes the split: item 201 is back to 10 units and 100, and the 4-unit rest is
    // gone.
    EXPECT_DOUBLE_EQ(valor("SELECT NR_QUANTIDADE FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 100").toDouble(),
                     10);
    EXPECT_DOUBLE_EQ(
        valor("SELECT NR_QUANTIDADE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 201").toDouble(), 10);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = 201").toDouble(),
                     100);
    EXPECT_EQ(compraDoItem(201).toInt(), 10);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 20 AND ID_PRODUTO = 1"), 1)
        << "no open rest";
    w->close();
    liberarPendentes();

    // The next invoice of the supplier receives only what was never delivered.
    TmovCompras* outra = novaCompra(SILVA, "4712");
    AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
        ASSERT_TRUE(drevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QStringLiteral("00020")));
        d->btnFaturarOrdem->click();
    });
    clicar(outra, "RxSpeedButton2");
    ds::Query& novos = drevo->tblComprasProdutos;
    // Items 201 and 202 belong to invoice 10 and item 204 to invoice 99, so only 203 is open.
    ASSERT_EQ(novos.recordCount(), 1) << "the detergent";
    EXPECT_FALSE(novos.locate("ID_PRODUTO", int(PARAFUSO)));
    EXPECT_EQ(situacaoOrdem(20), "T");
}

// The open rest of a split order item is the same item for fewer units: its IPI, note,
// application, weight and discount go with it, and both rows' totals are less the discount.
TEST_F(ComprasOrdens, TheOpenRestOfASplitItemKeepsEveryColumnOfIt) {
    compraComOrdem();
    // Gives order item 202 the columns the split must carry over.
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET PR_IPI = 5, TX_OBSERVACAO = 'ENTREGAR NA DOCA 2', "
         "ID_APLICACAO = 1, NR_PESO = 0.25, TP_ESTOQUE = 'S', VL_TOTAL = 90 WHERE ID_ITEM = 202");
    // Invoice item 101: 20 × 5 less 10% = 90.
    exec("UPDATE DVO_COMPRAS_PRODUTOS SET PR_DESCONTO = 10, VL_TOTAL = 90 WHERE ID_ITEM = 101");
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    ASSERT_TRUE(drevo->tblComprasProdutos.locate("ID_ITEM", 101));
    // 12 of the 20 gloves received, which leaves 8 open.
    digitar(w->edtQuantidade, "12", w->edtValorUnitario);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    const auto linha = [this](const QString& condicao) {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = 20 AND ") +
                 condicao);
        q.open();
        // Anything other than exactly one matching row shows up as its count in the failure
        // message.
        if (q.recordCount() != 1) return QStringLiteral("%1 rows").arg(q.recordCount());
        return QStringLiteral("%1 %2 x %3 -%4% = %5 IPI %6 %7 apl %8 peso %9 %10 compra %11")
            .arg(q.fieldByName("ID_PRODUTO").asInteger())
            .arg(q.fieldByName("NR_QUANTIDADE").asFloat())
            .arg(q.fieldByName("VL_UNITARIO").asFloat())
            .arg(q.fieldByName("PR_DESCONTO").asFloat())
            .arg(q.fieldByName("VL_TOTAL").asFloat())
            .arg(q.fieldByName("PR_IPI").asFloat())
            .arg(q.fieldByName("TX_OBSERVACAO").asString())
            .arg(q.fieldByName("ID_APLICACAO").asInteger())
            .arg(q.fieldByName("NR_PESO").asFloat())
            .arg(q.fieldByName("TP_ESTOQUE").asString())
            .arg(q.fieldByName("ID_COMPRA").asInteger());
    };
    // 12 × 5 = 60, less 10% = 54, still with invoice 10.
    EXPECT_EQ(linha("ID_ITEM = 202"),
              "2 12 x 5 -10% = 54 IPI 5 ENTREGAR NA DOCA 2 apl 1 peso 0.25 S compra 10");
    // 8 × 5 = 40, less 10% = 36. The open row has no invoice and prints as compra 0.
    EXPECT_EQ(linha("ID_ITEM <> 202 AND ID_PRODUTO = 2"),
              "2 8 x 5 -10% = 36 IPI 5 ENTREGAR NA DOCA 2 apl 1 peso 0.25 S compra 0");
    EXPECT_EQ(situacaoOrdem(20), "P");
}

// An order typed by its number is invoiced at once; only open orders of the supplier are found.
TEST_F(ComprasOrdens, AnOrderTypedByItsNumber) {
    struct Caso {
        const char* codigo;
        bool acha;
    };
    // 00021 is another supplier's, 00022 is SILVA's but in state T, and 99999 is no order at all.
    // Only 00020 is found.
    for (const Caso& c :
         {Caso{"00021", false}, Caso{"00022", false}, Caso{"99999", false}, Caso{"00020", true}}) {
        TmovCompras* w = novaCompra(SILVA, "4711");
        bool fechado = false;
        QString texto;
        AoMostrar<TmovComprasOrdens> dialogo([&](TmovComprasOrdens* d) {
            // Return on a found order closes the dialog, which may destroy it. The QPointer then
            // turns null instead of dangling.
            QPointer<TmovComprasOrdens> dd(d);
            QTest::keyClicks(d->edtOrdemCompra, QString::fromLatin1(c.codigo));
            QTest::keyClick(d->edtOrdemCompra, Qt::Key_Return);
            fechado = !dd || !dd->isVisible();
            if (dd) texto = dd->edtOrdemCompra->text();
        });
        clicar(w, "RxSpeedButton2");
        EXPECT_EQ(fechado, c.acha) << c.codigo;
        EXPECT_EQ(mensagens.texts(), c.acha ? QStringList{} : QStringList{"Ordem de Compra não encontrada."})
            << c.codigo;
        if (!c.acha) {
            EXPECT_EQ(texto, "") << c.codigo << ": cleared for another try";
        }
        // When found, the three open items of 00020 are added; when not, nothing is.
        EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), c.acha ? 3 : 0) << c.codigo;
        // Yes confirms Cancelar. Answers and messages are then cleared so the next case starts
        // with none queued.
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        mensagens.answers.clear();
        w->close();
        liberarPendentes();
        mensagens.clear();
    }
}

// With no supplier, or with one that has no open orders, RxSpeedButton2 shows a message instead of
// the dialog.
TEST_F(ComprasOrdens, TheOrdersNeedASupplierWithOpenOrders) {
    struct Caso {
        int fornecedor;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{0, "Antes de FATURAR as Ordens de Compra você deve SELECIONAR UM FORNECEDOR"},
                          Caso{ANTIGA, "Não existem Ordens de Compra abertas para esse fornecedor."}}) {
        TmovCompras* w = novaCompra(c.fornecedor, "1");
        // In the first case the supplier field is cleared, so the invoice has none.
        if (!c.fornecedor) drevo->tblCompras.fieldByName("ID_FORNECEDOR").clear();
        // An empty callback; the check is that the dialog never appears.
        AoMostrar<TmovComprasOrdens> dialogo([](TmovComprasOrdens*) {});
        clicar(w, "RxSpeedButton2");
        EXPECT_FALSE(dialogo.mostrado) << c.fornecedor;
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        if (!c.fornecedor) {
            EXPECT_EQ(QApplication::focusWidget(), w->edtFornecedor);
        }
        // Neither refusal leaves the orders list filtered.
        EXPECT_FALSE(drevo->tblOrdensCompra.filtered());
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
        mensagens.clear();
    }
}

// Deleting an item gives its order item back; deleting the invoice gives back all of them; the
// order's state follows each time.
TEST_F(ComprasOrdens, DeletingAnItemOrTheInvoiceReleasesTheOrderItems) {
    compraComOrdem();
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    ASSERT_TRUE(drevo->tblComprasProdutos.locate("ID_ITEM", 100));
    // No is queued, so the delete question is answered No.
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnProdApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 3) << "No keeps it";
    mensagens.clear();
    ASSERT_TRUE(drevo->tblComprasProdutos.locate("ID_ITEM", 100));
    // This time the deletion goes through and releases order item 201.
    clicar(w, "btnProdApagar");
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 2);
    EXPECT_TRUE(compraDoItem(201).isNull());
    EXPECT_EQ(compraDoItem(202).toInt(), 10);
    EXPECT_EQ(situacaoOrdem(20), "P") << "the gloves and the alcohol are still delivered";
    // Confirmar ends the edit so the whole invoice can be deleted next.
    clicar(w, "btnConfirmar");

    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Todos os produtos e pagamentos lançados serão apagados. Confirma?"});
    EXPECT_EQ(contar("DVO_COMPRAS", "ID_COMPRA = 10"), 0);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 0);
    EXPECT_TRUE(compraDoItem(202).isNull());
    EXPECT_EQ(compraDoItem(204).toInt(), 99) << "another invoice's item stays with it";
    // Item 204 still holds invoice 99, so the order stays partly delivered.
    EXPECT_EQ(situacaoOrdem(20), "P");
    // Releasing 204 by hand and recomputing with the free function shows the state falls to A once
    // no item is delivered.
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = NULL WHERE ID_ITEM = 204");
    compras::AtualizarSituacaoOrdem(20);
    EXPECT_EQ(situacaoOrdem(20), "A") << "nothing of it delivered any more";
}

// An item deleted during Modificar comes back with Cancelar and delivers its order item again;
// when another invoice took that order item meanwhile, the item comes back as the invoice's own.
TEST_F(ComprasOrdens, CancelarPutsADeletedItemBackWithItsOrderItem) {
    for (const bool tomado : {false, true}) {
        SCOPED_TRACE(tomado ? "tomado por outra nota" : "livre");
        // Each pass rebuilds invoice 10 from scratch and recomputes the order's state, which is
        // kept for the final check.
        exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
        exec("DELETE FROM DVO_COMPRAS");
        exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = NULL WHERE ID_ORDEMCOMPRA = 20");
        compraComOrdem();
        compras::AtualizarSituacaoOrdem(20);
        const QString situacao = situacaoOrdem(20);
        TmovCompras* w = naCompra(10);
        clicar(w, "btnModificar");
        ASSERT_TRUE(drevo->tblComprasProdutos.locate("ID_ITEM", 100));
        mensagens.answer(os::MessageButton::Yes);
        // Deleting item 100 during Modificar releases order item 201 at once, before any
        // Confirmar.
        clicar(w, "btnProdApagar");
        ASSERT_TRUE(compraDoItem(201).isNull());
        // Another invoice takes 201 while this one is still being edited.
        if (tomado) exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 99 WHERE ID_ITEM = 201");

        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_FALSE(w->EmEdicao());
        EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 10"), 3);
        EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 3);
        EXPECT_EQ(compraDoItem(201).toInt(), tomado ? 99 : 10);
        // When taken, item 100 comes back without its order link (COALESCE turns NULL into 0).
        // When free, it links to 201 again.
        EXPECT_EQ(
            valor("SELECT COALESCE(ID_ORDEMCOMPRA_ITEM, 0) FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 100")
                .toInt(),
            tomado ? 0 : 201);
        if (!tomado) {
            // Only in the free case is order 20 known to be back exactly as before; when taken,
            // its item 201 has a different invoice.
            EXPECT_EQ(situacaoOrdem(20), situacao);
        }
        w->close();
        liberarPendentes();
        mensagens.clear();
    }
}

} // namespace
