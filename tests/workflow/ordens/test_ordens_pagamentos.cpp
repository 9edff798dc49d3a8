// The forecast of an order's payments: "Lançar Pagamentos" turns the order's total and payment
// term into payable rows of the finance table, replacing what was there, refusing a term it
// cannot follow before anything is written; a payment row is deleted after a question. And what
// the invoice side asks of an order: its delivery state and its forecast rebuilt from what was
// delivered.

#include "test_ordens_apoio.h"

#include <QTabWidget>

using namespace ordens_teste;

namespace {

class OrdensPagamentos : public OrdensTest {
protected:
    void SetUp() override {
        OrdensTest::SetUp();
        ordem(40, "00012", SILVA, dia(1), "A", 100, int(TRINTA_SESSENTA_NOVENTA));
        itemOrdem(701, 40, PARAFUSO, 10, 10);
        exec("UPDATE DVO_ORDENSCOMPRA SET ID_CONTA_DESPESA = 401, ID_TIPODOCUMENTO = 1 WHERE ID_ORDEMCOMPRA "
             "= 40");
        mensagens.clear();
    }
    TmovOrdensCompra* editarOrdem() {
        TmovOrdensCompra* w = naOrdem("00012");
        clicar(w, "btnModificar");
        w->pcProdutos->setCurrentWidget(w->tshPagamentos);
        QCoreApplication::processEvents();
        mensagens.clear();
        return w;
    }
};

// The order of 1 March numbered 00012, total 100,00, term of 30, 60 and 90 days.
TEST_F(OrdensPagamentos, TheForecastFollowsTheTerm) {
    TmovOrdensCompra* w = editarOrdem();
    w->pcProdutos->setCurrentWidget(w->tshInformacoes);
    digitar(w->edtContato, QString::fromUtf8("SR. JOSÉ"), w->edtHorario);
    w->pcProdutos->setCurrentWidget(w->tshPagamentos);
    clicar(w, "btnPagamento");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(previsao(40),
              (QStringList{"00012-A|1/3|33,3333|31/03/2024|A", "00012-B|2/3|33,3333|30/04/2024|A",
                           "00012-C|3/3|33,3334|30/05/2024|A"}));
    EXPECT_EQ(valor("SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 40").toDouble(),
              100.0)
        << "the instalments add up to the order";
    EXPECT_EQ(drevo->tblOrdensCompraPagamentos.recordCount(), 3);
    EXPECT_EQ(w->grdPagamentos->model()->rowCount(), 3);

    // Every row carries the order's accounts and texts, from the data module.
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL("SELECT * FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = 40");
    q.open();
    for (; !q.eof(); q.next()) {
        EXPECT_EQ(q.fieldByName("TX_DESCRICAO").asString(), "O.C. nº 00012");
        EXPECT_EQ(q.fieldByName("TP_LANCAMENTO").asString(), "SOC");
        EXPECT_EQ(q.fieldByName("TP_PAGAMENTO").asString(), "P");
        EXPECT_EQ(q.fieldByName("ID_CONTA_CREDITO").asInteger(), 301) << "the supplier's ledger account";
        EXPECT_EQ(q.fieldByName("ID_CONTA_DESPESA").asInteger(), 401);
        EXPECT_EQ(q.fieldByName("ID_CENTROCUSTO").asInteger(), int(MANUTENCAO));
        EXPECT_EQ(q.fieldByName("ID_FORMA_CREDITO").asInteger(), int(BOLETO));
        EXPECT_EQ(q.fieldByName("ID_TIPODOCUMENTO").asInteger(), 1);
        EXPECT_EQ(q.fieldByName("DT_EMISSAO").asDateTime(), dia(1));
    }
    EXPECT_TRUE(w->EmEdicao()) << "the order goes on being edited";
    EXPECT_EQ(valor("SELECT TX_CONTATO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 40").toString(),
              "SR. JOSÉ")
        << "what was typed was saved with it";
}

// Launching again replaces the forecast; another term gives other rows.
TEST_F(OrdensPagamentos, LaunchingAgainLeavesOnlyTheNewRows) {
    TmovOrdensCompra* w = editarOrdem();
    clicar(w, "btnPagamento");
    clicar(w, "btnPagamento");
    EXPECT_EQ(previsao(40).size(), 3);
    escolher(w->lcbPrazoPgto, QString::fromUtf8("À VISTA"), w->lcbFormaPgto);
    clicar(w, "btnPagamento");
    EXPECT_EQ(previsao(40), QStringList{"00012-A|1/1|100|01/03/2024|A"});
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 1);
}

struct CasoRecusa {
    const char* nome;
    const char* ajuste;
    QString mensagem;
};

// A term the forecast cannot follow is refused before the old rows go.
TEST_F(OrdensPagamentos, TermsThatCannotBeFollowedAreRefusedBeforeAnythingIsWritten) {
    pagamentoPrevisto(900, 40, 55);
    const CasoRecusa casos[] = {
        {"sem forma", "ID_FORMAPAGAMENTO = NULL", "Selecione a Forma de Pagamento"},
        {"sem prazo", "ID_PRAZOPAGAMENTO = NULL", "Selecione o Prazo de Pagamento"},
        {"prazo sem parcelas", "ID_PRAZOPAGAMENTO = 3", "Prazo de Pagamento sem o NÚMERO DE PARCELAS"},
        {"mais de doze", "ID_PRAZOPAGAMENTO = 4",
         "O Prazo de Pagamento tem mais de 12 PARCELAS e não pode ser lançado."},
    };
    for (const CasoRecusa& c : casos) {
        exec("UPDATE DVO_ORDENSCOMPRA SET ID_FORMAPAGAMENTO = 1, ID_PRAZOPAGAMENTO = 1 WHERE ID_ORDEMCOMPRA "
             "= 40");
        exec(QStringLiteral("UPDATE DVO_ORDENSCOMPRA SET %1 WHERE ID_ORDEMCOMPRA = 40")
                 .arg(QString::fromLatin1(c.ajuste)));
        TmovOrdensCompra* w = editarOrdem();
        clicar(w, "btnPagamento");
        EXPECT_EQ(mensagens.texts(), QStringList{c.mensagem}) << c.nome;
        EXPECT_EQ(previsao(40), QStringList{"|0/0|55||A"}) << c.nome << ": the old forecast stays";
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

TEST_F(OrdensPagamentos, APaymentRowIsDeletedAfterTheQuestion) {
    TmovOrdensCompra* w = editarOrdem();
    clicar(w, "btnPagamento");
    drevo->tblOrdensCompraPagamentos.first();
    mensagens.clear();
    mensagens.answer(os::MessageButton::No);
    clicar(w, "wwNavButton2");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este pagamento?"});
    EXPECT_EQ(previsao(40).size(), 3);
    clicar(w, "wwNavButton2");
    EXPECT_EQ(previsao(40),
              (QStringList{"00012-B|2/3|33,3333|30/04/2024|A", "00012-C|3/3|33,3334|30/05/2024|A"}));

    // A row typed by hand takes the same defaults.
    clicar(w, "btnPagInserir");
    drevo->tblOrdensCompraPagamentos.fieldByName("VL_DOCUMENTO").setAsFloat(12.5);
    clicar(w, "btnPagConfirmar");
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_LANCAMENTO = 40 AND TX_DESCRICAO = 'O.C. nº 00012' AND "
                                       "TP_LANCAMENTO = 'SOC' AND VL_DOCUMENTO = 12.5"),
              1);
}

// A forecast row the finance side settled ('B') is a payment made: "Lançar Pagamentos" keeps it and
// forecasts what it leaves, lettered after it; "Cancelar Ordem de Compra" takes the open rows
// only; the order's delete and the navigator's are refused with a message. Nothing of it changes.
TEST_F(OrdensPagamentos, ASettledForecastRowStaysOnEveryPath) {
    const QString baixada = QStringLiteral("00012-A|1/3|33,3333|31/03/2024|B");
    struct Caso {
        const char* nome;
        std::function<void(TmovOrdensCompra*)> acao;
        QStringList mensagens;
        QStringList depois;
    };
    const Caso casos[] = {
        {"lançar pagamentos",
         [](TmovOrdensCompra* w) {
             clicar(w, "btnModificar");
             w->pcProdutos->setCurrentWidget(w->tshPagamentos);
             clicar(w, "btnPagamento");
         },
         {},
         {baixada, "00012-B|1/3|22,2222|31/03/2024|A", "00012-C|2/3|22,2222|30/04/2024|A",
          "00012-D|3/3|22,2223|30/05/2024|A"}},
        {"cancelar a ordem",
         [](TmovOrdensCompra* w) { componente<QAction>(w, "Cancelada1")->trigger(); },
         {},
         {baixada}},
        {"apagar a ordem",
         [](TmovOrdensCompra* w) { clicar(w, "btnApagar"); },
         {"Esta ORDEM DE COMPRA não pode ser apagada: o pagamento 00012-A já foi baixado."},
         {baixada, "00012-B|2/3|33,3333|30/04/2024|A", "00012-C|3/3|33,3334|30/05/2024|A"}},
        {"apagar pelo navegador",
         [this](TmovOrdensCompra* w) {
             clicar(w, "btnModificar");
             w->pcProdutos->setCurrentWidget(w->tshPagamentos);
             ASSERT_TRUE(drevo->tblOrdensCompraPagamentos.locate("CD_CREDITO", "00012-A"));
             clicar(w, "wwNavButton2");
         },
         {"Deseja apagar este pagamento?",
          "O pagamento 00012-A já foi baixado e não pode ser alterado nem apagado."},
         {baixada, "00012-B|2/3|33,3333|30/04/2024|A", "00012-C|3/3|33,3334|30/05/2024|A"}},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM KLV_PAGAMENTOS");
        exec("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'A' WHERE ID_ORDEMCOMPRA = 40");
        TmovOrdensCompra* w = editarOrdem();
        clicar(w, "btnPagamento");
        clicar(w, "btnConfirmar");
        exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 33.3333 WHERE CD_CREDITO = "
             "'00012-A'");
        w = naOrdem("00012");
        mensagens.clear();
        c.acao(w);
        EXPECT_EQ(mensagens.texts(), c.mensagens) << c.nome;
        EXPECT_EQ(previsao(40), c.depois) << c.nome;
        EXPECT_EQ(contar("KLV_PAGAMENTOS", "CD_CREDITO = '00012-A' AND TP_SITUACAO = 'B' AND VL_DOCUMENTO = "
                                           "33.3333 AND VL_PAGAMENTO = 33.3333"),
                  1)
            << c.nome;
        if (w->EmEdicao()) {
            mensagens.answer(os::MessageButton::Yes);
            clicar(w, "btnCancelar");
        }
        w->close();
        liberarPendentes();
    }
}

// At Confirmar the forecast is held against the order's total: an item added since it was
// launched gives one question naming both sums; "Sim" forecasts the new total again (a settled
// row kept), "Não" leaves the rows as they are. Either way the order is confirmed.
TEST_F(OrdensPagamentos, AForecastThatNoLongerAddsUpIsRaisedAgainOnConfirmar) {
    for (const bool sim : {false, true}) {
        exec("DELETE FROM KLV_PAGAMENTOS");
        exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM <> 701");
        exec("UPDATE DVO_ORDENSCOMPRA SET VL_TOTAL = 100, VL_SUBTOTAL = 100 WHERE ID_ORDEMCOMPRA = 40");
        TmovOrdensCompra* w = editarOrdem();
        clicar(w, "btnPagamento");
        clicar(w, "btnConfirmar");
        exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 33.3333 WHERE CD_CREDITO = "
             "'00012-A'");
        w = naOrdem("00012");
        clicar(w, "btnModificar");
        w->pcProdutos->setCurrentWidget(w->tshProdutos);
        lancarItem(w, "P0002", "50", "2");
        ASSERT_EQ(campoOrdem("VL_TOTAL").toDouble(), 200.0);
        mensagens.clear();
        if (!sim) mensagens.answer(os::MessageButton::No);
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"Os pagamentos desta ORDEM DE COMPRA somam 100,00 e o valor total da ordem é "
                              "200,00. Deseja lançar os pagamentos novamente?"})
            << sim;
        EXPECT_FALSE(w->EmEdicao()) << sim;
        EXPECT_EQ(valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 40").toDouble(), 200.0);
        const QStringList esperada =
            sim ? QStringList{"00012-A|1/3|33,3333|31/03/2024|B", "00012-B|1/3|55,5556|31/03/2024|A",
                              "00012-C|2/3|55,5556|30/04/2024|A", "00012-D|3/3|55,5555|30/05/2024|A"}
                : QStringList{"00012-A|1/3|33,3333|31/03/2024|B", "00012-B|2/3|33,3333|30/04/2024|A",
                              "00012-C|3/3|33,3334|30/05/2024|A"};
        EXPECT_EQ(previsao(40), esperada) << sim;
        // Confirmed again with nothing changed, nothing is asked.
        mensagens.clear();
        clicar(w, "btnModificar");
        if (sim) {
            clicar(w, "btnConfirmar");
            EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
        } else {
            clicar(w, "btnCancelar");
        }
        w->close();
        liberarPendentes();
    }
}

// "Lançar Pagamentos" saves the order and its forecast as one: a forecast the database refuses
// (as a connection lost between the two would) leaves the order's saved total and its forecast as
// they were, together, and the order still being edited as typed; launched again, both follow.
TEST_F(OrdensPagamentos, TheOrderAndItsForecastAreSavedTogetherOrNeither) {
    TmovOrdensCompra* w = editarOrdem();
    clicar(w, "btnPagamento");
    w->pcProdutos->setCurrentWidget(w->tshProdutos);
    lancarItem(w, "P0002", "50", "2");
    ASSERT_EQ(campoOrdem("VL_TOTAL").toDouble(), 200.0);
    somentePermitidos("KLV_PAGAMENTOS", "VL_DOCUMENTO", "NUMERIC(15,4)", {33.3333, 33.3334});
    w->pcProdutos->setCurrentWidget(w->tshPagamentos);
    mensagens.clear();
    clicar(w, "btnPagamento");
    EXPECT_FALSE(mensagens.texts().isEmpty()) << "the refusal is shown";
    EXPECT_EQ(valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 40").toDouble(), 100.0);
    EXPECT_EQ(previsao(40),
              (QStringList{"00012-A|1/3|33,3333|31/03/2024|A", "00012-B|2/3|33,3333|30/04/2024|A",
                           "00012-C|3/3|33,3334|30/05/2024|A"}));
    EXPECT_EQ(drevo->tblOrdensCompraPagamentos.recordCount(), 3);
    ASSERT_TRUE(w->EmEdicao());
    EXPECT_EQ(campoOrdem("VL_TOTAL").toDouble(), 200.0) << "what the order holds is still there";

    exec("ALTER TABLE KLV_PAGAMENTOS DROP CONSTRAINT FK_TST_PERMITIDOS");
    mensagens.clear();
    clicar(w, "btnPagamento");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(valor("SELECT VL_TOTAL FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 40").toDouble(), 200.0);
    EXPECT_EQ(previsao(40),
              (QStringList{"00012-A|1/3|66,6667|31/03/2024|A", "00012-B|2/3|66,6667|30/04/2024|A",
                           "00012-C|3/3|66,6666|30/05/2024|A"}));
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
}

// ---------------------------------------------------------------------------------------------
// for the invoice side

class OrdensEntrega : public OrdensTest {
protected:
    void SetUp() override {
        OrdensTest::SetUp();
        ordem(50, "00020", SILVA, dia(1), "A", 300, int(TRINTA_SESSENTA_NOVENTA));
        itemOrdem(801, 50, PARAFUSO, 10, 10);
        itemOrdem(802, 50, LUVA, 50, 2);
        itemOrdem(803, 50, DETERGENTE, 10, 10);
        nota(60, "123");
        drevo->tblOrdensCompra.open();
    }
    void entregar(std::initializer_list<int> itens) {
        for (int i : itens)
            exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 60 WHERE ID_ITEM = :I", {{"I", i}});
    }
    QString situacao() {
        return valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 50").toString();
    }
};

TEST_F(OrdensEntrega, TheDeliveryStateFollowsTheReceivedItems) {
    struct Caso {
        std::vector<int> entregues;
        const char* situacao;
    };
    for (const Caso& c : {Caso{{801}, "P"}, Caso{{801, 802, 803}, "T"}, Caso{{}, "A"}}) {
        exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = 0 WHERE ID_ORDEMCOMPRA = 50");
        for (int i : c.entregues)
            entregar({i});
        EXPECT_TRUE(ordem_compra::RecalcularEntregaOrdem(50));
        EXPECT_EQ(situacao(), c.situacao) << c.entregues.size();
        EXPECT_EQ(drevo->tblOrdensCompra.fieldByName("TP_SITUACAO").asString(), c.situacao)
            << "the list shows it";
    }
    exec("UPDATE DVO_ORDENSCOMPRA SET TP_SITUACAO = 'X' WHERE ID_ORDEMCOMPRA = 50");
    EXPECT_TRUE(ordem_compra::RecalcularEntregaOrdem(50));
    EXPECT_EQ(situacao(), "X") << "a cancelled order stays cancelled";
    EXPECT_FALSE(ordem_compra::RecalcularEntregaOrdem(999));
}

// Total 300, term of three instalments, 100 delivered: three rows of the delivered part marked
// 'X' and three of the rest marked 'A', the second set's letters following the first's, each
// set adding up to its part.
TEST_F(OrdensEntrega, TheForecastIsRebuiltFromWhatWasDelivered) {
    pagamentoPrevisto(900, 50, 300);
    entregar({801});
    EXPECT_TRUE(ordem_compra::GerarPrevisaoOrdem(50));
    EXPECT_EQ(previsao(50),
              (QStringList{"00020-A|1/3|33,3333|31/03/2024|X", "00020-B|2/3|33,3333|30/04/2024|X",
                           "00020-C|3/3|33,3334|30/05/2024|X", "00020-D|1/3|66,6667|31/03/2024|A",
                           "00020-E|2/3|66,6667|30/04/2024|A", "00020-F|3/3|66,6666|30/05/2024|A"}))
        << "the letters go on, so that no two rows of the order share a code";
    entregar({802, 803});
    EXPECT_TRUE(ordem_compra::GerarPrevisaoOrdem(50));
    EXPECT_EQ(previsao(50), (QStringList{"00020-A|1/3|100|31/03/2024|X", "00020-B|2/3|100|30/04/2024|X",
                                         "00020-C|3/3|100|30/05/2024|X"}));
}

// The order is found whatever the list's filter shows, and the filter stays.
TEST_F(OrdensEntrega, TheOrderIsFoundBehindTheListsFilter) {
    ordem(51, "00021", QUIMICA, dia(2));
    ds::Query& ordens = drevo->tblOrdensCompra;
    ordens.refresh();
    ordens.setFilter(ds::Condition::eq("ID_FORNECEDOR", int(QUIMICA)));
    ordens.setFiltered(true);
    ASSERT_EQ(ordens.recordCount(), 1);
    entregar({801});
    EXPECT_TRUE(ordem_compra::RecalcularEntregaOrdem(50));
    EXPECT_TRUE(ordem_compra::GerarPrevisaoOrdem(50));
    EXPECT_EQ(situacao(), "P");
    EXPECT_EQ(previsao(50).size(), 6);
    EXPECT_TRUE(ordens.filtered());
    EXPECT_EQ(ordens.recordCount(), 1);
    EXPECT_EQ(ordens.fieldByName("CD_ORDEMCOMPRA").asString(), "00021") << "the list is where it was";
}

// A settled row stays when the invoice side rebuilds the forecast: what it paid comes off what is
// still to come, the delivered part is forecast whole, and the letters go on after it.
TEST_F(OrdensEntrega, ASettledRowStaysWhenTheForecastIsRebuilt) {
    exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, CD_CREDITO, "
         "NR_PARCELA, NR_PARCELAS, VL_DOCUMENTO, VL_PAGAMENTO, DT_VENCIMENTO, TP_SITUACAO) VALUES (900, 50, "
         "'SOC', 'P', '00020-A', 1, 3, 100, 100, :D, 'B')",
         {{"D", dia(31)}});
    pagamentoPrevisto(901, 50, 200);
    entregar({801});
    EXPECT_TRUE(ordem_compra::GerarPrevisaoOrdem(50));
    EXPECT_EQ(previsao(50),
              (QStringList{"00020-B|1/3|33,3333|31/03/2024|X", "00020-C|2/3|33,3333|30/04/2024|X",
                           "00020-D|3/3|33,3334|30/05/2024|X", "00020-A|1/3|100|31/03/2024|B",
                           "00020-E|1/3|33,3333|31/03/2024|A", "00020-F|2/3|33,3333|30/04/2024|A",
                           "00020-G|3/3|33,3334|30/05/2024|A"}));
    // Paid beyond what is still to come: the rest comes off the delivered part.
    exec("UPDATE KLV_PAGAMENTOS SET VL_DOCUMENTO = 250, VL_PAGAMENTO = 250 WHERE ID_PAGAMENTO = 900");
    EXPECT_TRUE(ordem_compra::GerarPrevisaoOrdem(50));
    EXPECT_EQ(previsao(50),
              (QStringList{"00020-B|1/3|16,6667|31/03/2024|X", "00020-C|2/3|16,6667|30/04/2024|X",
                           "00020-D|3/3|16,6666|30/05/2024|X", "00020-A|1/3|250|31/03/2024|B"}));
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

// Without a term, or with one it cannot follow, the forecast is left as it is; a term without
// instalments leaves none.
TEST_F(OrdensEntrega, WithoutATermTheForecastIsLeftAlone) {
    pagamentoPrevisto(900, 50, 300);
    struct Caso {
        QVariant prazo;
        bool refeita;
        int linhas;
    };
    for (const Caso& c : {Caso{QVariant(), false, 1}, Caso{int(QUINZE_PARCELAS), false, 1},
                          Caso{int(SEM_PARCELAS), true, 0}}) {
        exec("UPDATE DVO_ORDENSCOMPRA SET ID_PRAZOPAGAMENTO = :P WHERE ID_ORDEMCOMPRA = 50",
             {{"P", c.prazo}});
        EXPECT_EQ(ordem_compra::GerarPrevisaoOrdem(50), c.refeita) << c.prazo.toInt();
        EXPECT_EQ(previsao(50).size(), c.linhas) << c.prazo.toInt();
    }
}

} // namespace
