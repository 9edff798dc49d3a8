// What is done to a whole order: deleting it (only the last number, with its items and payments,
// never once an invoice receives it), cancelling it (its payments go, its quotation is freed),
// deleting an item (never a received one), dropping the items not received, unlinking it from its
// quotation or requisition, and carrying the listed orders' prices into the products.

#include "test_ordens_apoio.h"

#include <QAction>

using namespace ordens_teste;

namespace {

const QString kConfirmaApagar =
    QStringLiteral("Todos os produtos e pagamentos lançados serão apagados. Confirma?");

class OrdensFerramentas : public OrdensTest {
protected:
    void SetUp() override {
        OrdensTest::SetUp();
        // 00010 of Silva from quotation 1, two items and its forecast; 00011 of the chemical
        // supplier, the last number, three items; 00009 cancelled.
        ordem(70, "00010", SILVA, dia(3), "A", 100, int(TRINTA_SESSENTA_NOVENTA), 1);
        itemOrdem(901, 70, PARAFUSO, 4, 12.5);
        itemOrdem(902, 70, DETERGENTE, 2, 25);
        pagamentoPrevisto(950, 70, 50);
        pagamentoPrevisto(951, 70, 50);
        ordem(71, "00011", QUIMICA, dia(4), "A", 60, int(A_VISTA), 4);
        itemOrdem(911, 71, LUVA, 10, 3);
        itemOrdem(912, 71, DETERGENTE, 1, 18);
        itemOrdem(913, 71, ALCOOL, 2, 6);
        pagamentoPrevisto(960, 71, 60);
        ordem(72, "00009", SILVA, dia(2), "X");
        mensagens.clear();
    }
    void acionar(TmovOrdensCompra* w, const char* acao) { componente<QAction>(w, acao)->trigger(); }
};

// ---------------------------------------------------------------------------------------------
// delete

struct CasoApagar {
    const char* nome;
    const char* numero;
    std::function<void()> preparar;
    QString mensagem;
};

// An older number can only be cancelled, a cancelled order cannot go at all, and an order an
// invoice receives (by its header or by its items) neither. Nothing is deleted.
TEST_F(OrdensFerramentas, DeletingIsRefusedForOlderCancelledAndInvoicedOrders) {
    const CasoApagar casos[] = {
        {"número antigo", "00010", [] {},
         "Esta ORDEM DE COMPRA não pode mais ser apagada, somente CANCELADA."},
        {"cancelada", "00009", [] {}, "Esta ORDEM DE COMPRA foi CANCELADA e não pode ser APAGADA."},
        {"nota pelo cabeçalho", "00011", [this] { nota(80, "123", 71); },
         "Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 123 e não pode ser APAGADA"},
        {"nota pelos itens", "00011",
         [this] {
             exec("DELETE FROM DVO_COMPRAS");
             nota(81, "4567");
             exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, ID_ORDEMCOMPRA, "
                  "ID_ORDEMCOMPRA_ITEM) VALUES (1, 81, 2, 71, 911)");
         },
         "Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 4567 e não pode ser APAGADA"},
        {"item recebido", "00011",
         [this] {
             exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
             exec("DELETE FROM DVO_COMPRAS");
             nota(82, "889");
             exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 82 WHERE ID_ITEM = 912");
         },
         "Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 889 e não pode ser APAGADA"},
    };
    for (const CasoApagar& c : casos) {
        c.preparar();
        TmovOrdensCompra* w = naOrdem(c.numero);
        mensagens.clear();
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.nome;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), 3) << c.nome;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS"), 5) << c.nome;
        EXPECT_EQ(contar("KLV_PAGAMENTOS"), 3) << c.nome;
        w->close();
        liberarPendentes();
    }
}

// The last order goes with its items and payments after the question, and its number comes back.
TEST_F(OrdensFerramentas, TheLastOrderGoesWithItsItemsAndPayments) {
    TmovOrdensCompra* w = naOrdem("00011");
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kConfirmaApagar});
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), 3) << "No keeps it";

    mensagens.clear();
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{kConfirmaApagar});
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 71"), 0);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 71"), 0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 71"), 0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 2) << "the other order keeps its forecast";
    EXPECT_EQ(valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_ORDENSCOMPRA'").toString(),
              "00010");
}

// ---------------------------------------------------------------------------------------------
// cancel

TEST_F(OrdensFerramentas, CancellingDropsThePaymentsAndFreesTheQuotation) {
    TmovOrdensCompra* w = naOrdem("00010");
    acionar(w, "Cancelada1");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << "no question";
    EXPECT_EQ(campoOrdem("TP_SITUACAO").toString(), "X");
    EXPECT_TRUE(campoOrdem("ID_COTACAO").isNull());
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 70 AND TP_SITUACAO = 'X' AND ID_COTACAO IS NULL"),
              1);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 70"), 0);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70"), 2) << "the items stay";
    EXPECT_EQ(w->cbxSituacao->currentText(), "Cancelada");

    // Again: 'X' once more, without a word.
    acionar(w, "Cancelada1");
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(campoOrdem("TP_SITUACAO").toString(), "X");
}

TEST_F(OrdensFerramentas, CancellingIsRefusedWhileEditingAndForAnInvoicedOrder) {
    TmovOrdensCompra* w = naOrdem("00010");
    clicar(w, "btnModificar");
    acionar(w, "Cancelada1");
    EXPECT_EQ(mensagens.texts(), QStringList{"A ORDEM DE COMPRA deve ser confirmada antes do CANCELAMENTO"});
    clicar(w, "btnCancelar");

    nota(80, "123", 70);
    mensagens.clear();
    acionar(w, "Cancelada1");
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 123 e não pode ser CANCELADA"});
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 70 AND TP_SITUACAO = 'A' AND ID_COTACAO = 1"), 1);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 70"), 2);
}

// ---------------------------------------------------------------------------------------------
// items

TEST_F(OrdensFerramentas, AReceivedItemCannotBeDeletedAPendingOneAsks) {
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 60 WHERE ID_ITEM = 901");
    TmovOrdensCompra* w = naOrdem("00010");
    clicar(w, "btnModificar");
    ds::Query& itens = drevo->tblOrdensCompraProdutos;
    ASSERT_TRUE(itens.locate("ID_ITEM", 901));
    mensagens.clear();
    clicar(w, "btnProdApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Este produto foi ENTREGUE e não pode ser apagado"});
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM = 901"), 1);

    ASSERT_TRUE(itens.locate("ID_ITEM", 902));
    mensagens.clear();
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnProdApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM = 902"), 1);
    clicar(w, "btnProdApagar");
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ITEM = 902"), 0);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 50) << "the totals follow at once";
}

// Leaving the items merges pending rows of one product; a received row keeps its own quantity.
TEST_F(OrdensFerramentas, MergingNeverTakesAReceivedRow) {
    itemOrdem(903, 70, PARAFUSO, 6, 12.5, 60);
    itemOrdem(904, 70, PARAFUSO, 1, 12.5);
    itemOrdem(905, 70, DETERGENTE, 3, 25);
    TmovOrdensCompra* w = naOrdem("00010");
    clicar(w, "btnModificar");
    focar(w->grdProdutos);
    focar(w->edtContaDespesa);
    QStringList itens = itensDaOrdem(70);
    itens.sort();
    EXPECT_EQ(itens, (QStringList{"1:5:12,5:62,5", "1:6:12,5:75", "3:5:25:125"}));
    EXPECT_EQ(
        contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70 AND ID_COMPRA = 60 AND NR_QUANTIDADE = 6"),
        1);
    EXPECT_DOUBLE_EQ(campoOrdem("VL_SUBTOTAL").toDouble(), 262.5);
}

// ---------------------------------------------------------------------------------------------
// tools

struct CasoExcluir {
    const char* nome;
    std::vector<int> recebidos;
    QStringList restam;
    double total;
    QStringList previsao; // "value situation" of the order's forecast, by instalment
};

const QString kPerguntaExcluir =
    QStringLiteral("Os produtos NÃO recebidos desta ORDEM DE COMPRA serão apagados. Confirma?");

// Asked first; "Não" changes nothing. Then the items not received go, the order is closed ('T'),
// its sums are those of the items that stay and its forecast is rebuilt from them (what was
// received is the invoices' to pay), all in one transaction.
TEST_F(OrdensFerramentas, DroppingTheItemsNotReceivedClosesTheOrder) {
    const CasoExcluir casos[] = {
        {"dois recebidos", {911, 913}, {"2:10:3:30", "4:2:6:12"}, 42, {"14 X", "14 X", "14 X"}},
        {"todos recebidos",
         {911, 912, 913, 914, 915},
         {"1:1:12:12", "1:3:12:36", "2:10:3:30", "3:1:18:18", "4:2:6:12"},
         108,
         {"36 X", "36 X", "36 X"}},
    };
    for (const CasoExcluir& c : casos) {
        exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = 71");
        itemOrdem(911, 71, LUVA, 10, 3);
        itemOrdem(912, 71, DETERGENTE, 1, 18);
        itemOrdem(913, 71, ALCOOL, 2, 6);
        itemOrdem(914, 71, PARAFUSO, 1, 12);
        itemOrdem(915, 71, PARAFUSO, 3, 12);
        exec("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'P', VL_SUBTOTAL = 108, VL_TOTAL = 108, "
             "ID_PRAZOPAGAMENTO = :P WHERE ID_ORDEMCOMPRA = 71",
             {{"P", int(TRINTA_SESSENTA_NOVENTA)}});
        for (int i : c.recebidos)
            exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 60 WHERE ID_ITEM = :I", {{"I", i}});
        TmovOrdensCompra* w = naOrdem("00011");
        mensagens.answer(os::MessageButton::No);
        acionar(w, "CancelarProdutosNOEntregues1");
        EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaExcluir}) << c.nome;
        EXPECT_EQ(itensDaOrdem(71).size(), 5) << c.nome << ": Não keeps them";
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 71 AND TP_SITUACAO = 'P'"), 1) << c.nome;

        mensagens.clear();
        acionar(w, "CancelarProdutosNOEntregues1");
        EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaExcluir}) << c.nome;
        EXPECT_EQ(itensDaOrdem(71), c.restam) << c.nome;
        EXPECT_EQ(drevo->tblOrdensCompraProdutos.recordCount(), c.restam.size()) << c.nome;
        EXPECT_EQ(campoOrdem("TP_SITUACAO").toString(), "T") << c.nome;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 71 AND TP_SITUACAO = 'T'"), 1) << c.nome;
        for (const char* coluna : {"VL_SUBTOTAL", "VL_TOTAL"}) {
            EXPECT_DOUBLE_EQ(campoOrdem(coluna).toDouble(), c.total) << c.nome << ' ' << coluna;
            EXPECT_DOUBLE_EQ(
                valor(QStringLiteral("SELECT %1 FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 71").arg(coluna))
                    .toDouble(),
                c.total)
                << c.nome << ' ' << coluna;
        }
        QStringList previsao;
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT VL_DOCUMENTO, TP_SITUACAO FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 71 ORDER BY "
                 "NR_PARCELA");
        q.open();
        for (; !q.eof(); q.next())
            previsao << QString::number(q.fieldByName("VL_DOCUMENTO").asFloat()) + ' ' +
                            q.fieldByName("TP_SITUACAO").asString();
        EXPECT_EQ(previsao, c.previsao) << c.nome;
        EXPECT_EQ(drevo->tblOrdensCompraPagamentos.recordCount(), c.previsao.size()) << c.nome;
        w->close();
        liberarPendentes();
    }
}

// With nothing received there is no delivery to close: the order keeps its items, situation,
// totals and forecast, and the message points to cancelling it instead.
TEST_F(OrdensFerramentas, DroppingTheItemsNotReceivedOfAnOrderWithNothingReceivedIsRefused) {
    TmovOrdensCompra* w = naOrdem("00011");
    const QStringList antes = itensDaOrdem(71);
    acionar(w, "CancelarProdutosNOEntregues1");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Nenhum produto desta ORDEM DE COMPRA foi recebido. Para desistir "
                          "dela use \"Cancelar Ordem de Compra\"."});
    EXPECT_EQ(itensDaOrdem(71), antes);
    EXPECT_EQ(antes.size(), 3);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 71 AND TP_SITUACAO = 'A' AND VL_TOTAL = 60"), 1);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 71 AND VL_DOCUMENTO = 60"), 1);
}

TEST_F(OrdensFerramentas, DroppingTheItemsNotReceivedIsRefusedWhileEditingOrCancelled) {
    TmovOrdensCompra* w = naOrdem("00011");
    clicar(w, "btnModificar");
    acionar(w, "CancelarProdutosNOEntregues1");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    clicar(w, "btnCancelar");
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QStringLiteral("00009")));
    itemOrdem(920, 72, LUVA, 1, 3);
    drevo->tblOrdensCompraProdutos.refresh();
    mensagens.clear();
    acionar(w, "CancelarProdutosNOEntregues1");
    EXPECT_EQ(mensagens.texts(), QStringList{"Esta ORDEM DE COMPRA foi CANCELADA e não pode ser ALTERADA."});
    EXPECT_EQ(campoOrdem("TP_SITUACAO").toString(), "X")
        << "a cancelled order is not brought back as delivered";
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 72"), 1);
}

// Unlinking drops items and payments and clears the links and terms, and saves the order, so
// that the items and their links never part; the editing goes on where it was.
TEST_F(OrdensFerramentas, UnlinkingClearsTheOrderForAnotherSource) {
    const QString pergunta =
        QStringLiteral("Todos os produtos e pagamentos desta ORDEM DE COMPRA serão apagados "
                       "e a Requisição/Cotação será desvinculada. Confirma?");
    exec("UPDATE DVO_ORDENSCOMPRA SET ID_REQUISICAO = 1, ID_CONTA_DESPESA = 401, ID_TIPODOCUMENTO = 1, "
         "ID_TRANSPORTADORA = 1, VL_SUBTOTAL = 100, VL_IPI = 0 WHERE ID_ORDEMCOMPRA = 70");
    for (const bool editando : {true, false}) {
        exec("UPDATE DVO_ORDENSCOMPRA SET ID_COTACAO = 1, ID_PRAZOPAGAMENTO = 1 WHERE ID_ORDEMCOMPRA = 70");
        if (contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70") == 0)
            itemOrdem(901, 70, PARAFUSO, 4, 12.5);
        TmovOrdensCompra* w = naOrdem("00010");
        if (editando) clicar(w, "btnModificar");
        // Asked first: "Não" leaves the order as it is.
        const int itensAntes = contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70");
        const int pagamentosAntes = contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 70");
        mensagens.answer(os::MessageButton::No);
        acionar(w, "DesvincuarRequisiodeCompras1");
        EXPECT_EQ(mensagens.texts(), QStringList{pergunta}) << editando;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 70 AND ID_COTACAO = 1"), 1) << editando;
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70"), itensAntes) << editando;
        EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 70"), pagamentosAntes) << editando;
        EXPECT_EQ(campoOrdem("ID_COTACAO").toInt(), 1) << editando;
        mensagens.clear();
        acionar(w, "DesvincuarRequisiodeCompras1");
        EXPECT_EQ(mensagens.texts(), QStringList{pergunta}) << editando;
        EXPECT_EQ(w->EmEdicao(), editando);
        EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70"), 0) << editando;
        EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 70"), 0) << editando;
        EXPECT_EQ(
            contar("DVO_ORDENSCOMPRA",
                   "ID_ORDEMCOMPRA = 70 AND ID_REQUISICAO IS NULL AND ID_COTACAO IS NULL AND ID_ESTOQUE IS "
                   "NULL AND ID_CONTA_DESPESA IS NULL AND ID_TIPODOCUMENTO IS NULL AND ID_TRANSPORTADORA IS "
                   "NULL AND ID_FORMAPAGAMENTO IS NULL AND ID_PRAZOPAGAMENTO IS NULL AND VL_SUBTOTAL = 0"),
            1)
            << editando;
        EXPECT_EQ(campoOrdem("ID_FORNECEDOR").toInt(), int(SILVA)) << "the supplier stays";
        if (editando) {
            // The order can be made again from another quotation at once.
            escolher(w->edtCotacao, "00001", w->edtContaDespesa);
            EXPECT_EQ(itensDaOrdem(70).size(), 2) << "the approved items of quotation 1";
            clicar(w, "btnCancelar");
        }
        w->close();
        liberarPendentes();
    }
}

TEST_F(OrdensFerramentas, UnlinkingIsRefusedOnceAnInvoiceReceivesTheOrder) {
    nota(80, "123");
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 80 WHERE ID_ITEM = 901");
    TmovOrdensCompra* w = naOrdem("00010");
    acionar(w, "DesvincuarRequisiodeCompras1");
    EXPECT_EQ(
        mensagens.texts(),
        QStringList{"Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA 123 e não pode ser DESVINCULADA"});
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS", "ID_ORDEMCOMPRA = 70"), 2);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "ID_ORDEMCOMPRA = 70 AND ID_COTACAO = 1"), 1);
}

const QString kPerguntaPrecos = QStringLiteral("O custo e o preço de compra de %1 produto(s) serão "
                                               "atualizados pelas ORDENS DE COMPRA listadas. Confirma?");

// The cost written is of one stock unit, converted as an invoice converts it: a unit as ordered,
// a box of 12 at 120,00 gives 10,00, a pack of 6 at 54,00 gives 9,00; the purchase price stays as
// ordered and the automatic sale prices follow the new cost. Asked first; "Não" changes nothing.
TEST_F(OrdensFerramentas, ThePriceUpdateWritesACostInTheStockUnit) {
    exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS");
    exec(
        "UPDATE DVO_PRODUTOS SET TP_CALCULO = 'S', PR_MARGEM_A = 50, VL_CUSTO = 1, VL_VENDA_A = 1.5, "
        "TX_UNIDADE_COMPRA = 'CX', NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TX_UNIDADE_EMBALAGEM = 'FD', "
        "NR_QUANTIDADE_EMBALAGEM = 6 WHERE ID_PRODUTO IN (1, 2, 3)");
    struct Caso {
        int produto;
        const char* unidade;
        double preco, custo, vendaA;
    };
    const Caso casos[] = {
        {PARAFUSO, "UN", 8, 8, 12}, {LUVA, "CX", 120, 10, 15}, {DETERGENTE, "FD", 54, 9, 13.5}};
    int item = 980;
    for (const Caso& c : casos) {
        itemOrdem(item, 70, c.produto, 1, c.preco);
        exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET TX_UNIDADE = :U WHERE ID_ITEM = :I",
             {{"U", c.unidade}, {"I", item++}});
    }
    TmovOrdensCompra* w = abrirComTodas();
    mensagens.answer(os::MessageButton::No);
    acionar(w, "AtualizarPreos1");
    EXPECT_EQ(mensagens.texts(), QStringList{kPerguntaPrecos.arg(3)});
    EXPECT_EQ(contar("DVO_PRODUTOS", "VL_CUSTO = 1 AND ID_PRODUTO IN (1, 2, 3)"), 3) << "Não changes nothing";

    mensagens.clear();
    acionar(w, "AtualizarPreos1");
    EXPECT_EQ(mensagens.texts(), (QStringList{kPerguntaPrecos.arg(3), "FIM DA ATUALIZAÇÃO!"}));
    for (const Caso& c : casos) {
        const QVariantMap p{{"P", c.produto}};
        EXPECT_DOUBLE_EQ(valor("SELECT VL_CUSTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", p).toDouble(),
                         c.custo)
            << c.unidade;
        EXPECT_DOUBLE_EQ(valor("SELECT VL_VENDA_A FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", p).toDouble(),
                         c.vendaA)
            << c.unidade;
        EXPECT_DOUBLE_EQ(valor("SELECT VL_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", p).toDouble(),
                         c.preco)
            << c.unidade;
    }
}

// The listed orders' prices become their products' cost and purchase price and their supplier's
// price; other suppliers' prices stay; an order without items is passed over.
TEST_F(OrdensFerramentas, ThePriceUpdateCarriesTheListedOrdersPrices) {
    exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = 71");
    ordem(73, "00012", SILVA, dia(5));
    itemOrdem(930, 73, LUVA, 2, 4.4);
    TmovOrdensCompra* w = abrirComTodas();
    acionar(w, "AtualizarPreos1");
    EXPECT_EQ(mensagens.texts(), (QStringList{kPerguntaPrecos.arg(3), "FIM DA ATUALIZAÇÃO!"}))
        << "the two products of 00010 and the one of 00012";
    const auto produto = [this](int id, const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = %2").arg(coluna).arg(id))
            .toDouble();
    };
    const auto fornecedor = [this](int id, int f) {
        return valor(
                   QStringLiteral("SELECT VL_COMPRA FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_PRODUTO = %1 AND "
                                  "ID_FORNECEDOR = %2")
                       .arg(id)
                       .arg(f))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_CUSTO"), 12.5);
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_COMPRA"), 12.5);
    EXPECT_DOUBLE_EQ(fornecedor(PARAFUSO, SILVA), 12.5);
    EXPECT_DOUBLE_EQ(produto(DETERGENTE, "VL_COMPRA"), 25);
    EXPECT_DOUBLE_EQ(fornecedor(DETERGENTE, SILVA), 25);
    EXPECT_DOUBLE_EQ(fornecedor(DETERGENTE, QUIMICA), 18.1) << "another supplier's price stays";
    EXPECT_DOUBLE_EQ(produto(LUVA, "VL_COMPRA"), 4.4) << "the third order, after one without items";
    EXPECT_EQ(contar("DVO_PRODUTOS_FORNECEDORES", "ID_PRODUTO = 2 AND ID_FORNECEDOR = 1"), 0)
        << "no supplier row is made";
    EXPECT_DOUBLE_EQ(fornecedor(LUVA, QUIMICA), 2.95);
    EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), "00012") << "the list ends on its last order";
}

// The product list another window left on one class (and filtered) hides nothing from the price
// update, and the lists show the new prices; a cancelled order, even the last, bought nothing.
TEST_F(OrdensFerramentas, ThePriceUpdateFindsEveryProductAndLeavesCancelledOrdersOut) {
    ordem(74, "00013", SILVA, dia(6), "X");
    itemOrdem(940, 74, PARAFUSO, 1, 99);
    itemOrdem(941, 74, LUVA, 1, 99);
    TmovOrdensCompra* w = abrirComTodas();
    // As the product window leaves the shared list after a search by class, with a filter on.
    ds::Query& produtos = drevo->tblProdutos;
    produtos.close();
    produtos.setSQL("SELECT * FROM DVO_PRODUTOS WHERE ID_CLASSE = 2 ORDER BY TX_DESCRICAO");
    produtos.open();
    produtos.setFilter(ds::Condition::eq("ID_GRUPO", 22));
    produtos.setFiltered(true);
    acionar(w, "AtualizarPreos1");
    EXPECT_EQ(mensagens.texts(), (QStringList{kPerguntaPrecos.arg(4), "FIM DA ATUALIZAÇÃO!"}));
    const auto compra = [this](int id) {
        return valor(QStringLiteral("SELECT VL_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = %1").arg(id))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(compra(PARAFUSO), 12.5) << "of another class: found by its id, not by the list";
    EXPECT_DOUBLE_EQ(compra(LUVA), 3) << "of another group";
    EXPECT_DOUBLE_EQ(compra(DETERGENTE), 18) << "the last order not cancelled";
    EXPECT_DOUBLE_EQ(compra(ALCOOL), 6);
    EXPECT_DOUBLE_EQ(
        valor("SELECT VL_COMPRA FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_PRODUTO = 1 AND ID_FORNECEDOR = 1")
            .toDouble(),
        12.5);
    EXPECT_EQ(contar("DVO_PRODUTOS", "DT_ATUALIZACAO IS NOT NULL AND ID_PRODUTO IN (1, 2, 3, 4)"), 4)
        << "each stamped";
    // The other window's list keeps its statement and filter, and shows the new prices.
    EXPECT_TRUE(produtos.filtered());
    EXPECT_EQ(produtos.recordCount(), 2);
    ASSERT_TRUE(produtos.locate("ID_PRODUTO", int(DETERGENTE)));
    EXPECT_DOUBLE_EQ(produtos.fieldByName("VL_COMPRA").asFloat(), 18);
}

// An order dated before a product's last purchase leaves that purchase's cost, prices and the
// supplier's price, and says how many kept them; one of the same day or later writes the cost an
// invoice of it would give: the item's 10 % discount, then 5 % IPI on what is left, the order's
// own discount, in the stock unit.
TEST_F(OrdensFerramentas, ThePriceUpdateKeepsANewerPurchaseAndCostsAsAnInvoiceWould) {
    exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = 71");
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET PR_DESCONTO = 10, PR_IPI = 5 WHERE ID_ITEM = 902");
    exec("UPDATE DVO_ORDENSCOMPRA SET PR_DESCONTO = 2 WHERE ID_ORDEMCOMPRA = 70");
    // The screws bought on the 5th, after the order of the 3rd; the detergent on the 3rd itself.
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 7, VL_COMPRA = 7, DT_COMPRA = :D WHERE ID_PRODUTO = 1",
         {{"D", dia(5)}});
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 20, DT_COMPRA = :D WHERE ID_PRODUTO = 3", {{"D", dia(3)}});
    exec("UPDATE DVO_PRODUTOS_FORNECEDORES SET VL_COMPRA = 7, DT_COMPRA = :D WHERE ID_PRODUTO = 1 AND "
         "ID_FORNECEDOR = 1",
         {{"D", dia(5)}});
    exec("UPDATE OR INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, VL_COMPRA, DT_COMPRA) "
         "VALUES (3, 1, 20, :D) MATCHING (ID_PRODUTO, ID_FORNECEDOR)",
         {{"D", dia(3)}});
    TmovOrdensCompra* w = abrirComTodas();
    acionar(w, "AtualizarPreos1");
    EXPECT_EQ(mensagens.texts(), (QStringList{kPerguntaPrecos.arg(1),
                                              "FIM DA ATUALIZAÇÃO!\r\r1 produto(s) mantiveram o custo de "
                                              "uma compra mais recente."}));
    const auto produto = [this](int id, const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = %2").arg(coluna).arg(id))
            .toDouble();
    };
    const auto fornecedor = [this](int id) {
        return valor(
                   QStringLiteral("SELECT VL_COMPRA FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_PRODUTO = %1 AND "
                                  "ID_FORNECEDOR = 1")
                       .arg(id))
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_CUSTO"), 7);
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_COMPRA"), 7);
    EXPECT_DOUBLE_EQ(fornecedor(PARAFUSO), 7);
    // 25 less 10 %: 22,50; 5 % IPI: 23,625; less the order's 2 %: 23,1525.
    EXPECT_DOUBLE_EQ(produto(DETERGENTE, "VL_CUSTO"), 23.1525);
    EXPECT_DOUBLE_EQ(produto(DETERGENTE, "VL_COMPRA"), 25) << "the price as ordered";
    EXPECT_DOUBLE_EQ(fornecedor(DETERGENTE), 25);
    EXPECT_EQ(valor("SELECT DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = 3").toDateTime(), dia(3))
        << "an order is no purchase";
}

TEST_F(OrdensFerramentas, ThePriceUpdateWaitsForPendingChanges) {
    TmovOrdensCompra* w = naOrdem("00010");
    clicar(w, "btnModificar");
    acionar(w, "AtualizarPreos1");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    EXPECT_DOUBLE_EQ(valor("SELECT VL_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = 3").toDouble(), 18.9)
        << "the detergent keeps its price";
}

} // namespace

namespace {

// Every tool of an order with the database refusing its commit: nothing of it is saved, then or
// by a later save; the window shows what the database holds and says it failed.
TEST_F(OrdensFerramentas, ARefusedCommitLeavesEveryToolUndone) {
    exec("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'P' WHERE ID_ORDEMCOMPRA = 71");
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 60 WHERE ID_ITEM = 911");
    const QStringList tabelas{
        "DVO_ORDENSCOMPRA", "DVO_ORDENSCOMPRA_PRODUTOS", "KLV_PAGAMENTOS", "SIS_NUMERACAO",
        "DVO_PRODUTOS",     "DVO_PRODUTOS_FORNECEDORES", "DVO_COTACOES",   "DVO_COTACOES_PRODUTOS"};
    struct Caso {
        const char* nome;
        const char* numero;
        std::function<void(TmovOrdensCompra*)> agir;
    };
    const Caso casos[] = {
        {"apagar a última, com a numeração", "00011", [](TmovOrdensCompra* w) { clicar(w, "btnApagar"); }},
        {"cancelar", "00010", [this](TmovOrdensCompra* w) { acionar(w, "Cancelada1"); }},
        {"excluir os não recebidos", "00011",
         [this](TmovOrdensCompra* w) { acionar(w, "CancelarProdutosNOEntregues1"); }},
        {"desvincular", "00010", [this](TmovOrdensCompra* w) { acionar(w, "DesvincuarRequisiodeCompras1"); }},
        {"atualizar preços", "00011", [this](TmovOrdensCompra* w) { acionar(w, "AtualizarPreos1"); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TmovOrdensCompra* w = naOrdem(c.numero);
        const int id = campoOrdem("ID_ORDEMCOMPRA").toInt();
        semGravarComRecusa(tabelas, [&] { c.agir(w); });
        ASSERT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", id)) << "the order is still listed";
        EXPECT_FALSE(drevo->tblOrdensCompra.isEditing());
        EXPECT_EQ(campoOrdem("TP_SITUACAO").toString(),
                  valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :I", {{"I", id}})
                      .toString());
        EXPECT_EQ(drevo->tblOrdensCompraProdutos.recordCount(),
                  contar("DVO_ORDENSCOMPRA_PRODUTOS", QStringLiteral("ID_ORDEMCOMPRA = %1").arg(id)));
        w->close();
        liberarPendentes();
    }
}

} // namespace
