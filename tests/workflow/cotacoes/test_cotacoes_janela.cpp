// The quotation window as a buyer works it: its named parts, typed items with their totals and
// the header's totals, the copy from a requisition, the delivery term, the supplier list while
// editing, cancelling and deleting.

#include "support/NaForma.h"
#include "test_cotacoes_apoio.h"

#include "platform/widgets/DbCheckBox.h"

#include <QAction>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

using namespace cotacoes_teste;

namespace {

// The fixture adds to CotacoesTest three shortcuts that drive the quotation window through its own
// widgets and buttons, so each test reaches its state the way a buyer would instead of writing the
// datasets directly.
class CotacoesJanela : public CotacoesTest {
protected:
    // Reads a header field of the quotation dataset as a number, so tests can check stored totals
    // apart from how they are shown, such as 205 rather than "205,00".
    double cabecalho(const char* campo) { return drevo->tblCotacoes.fieldByName(campo).asFloat(); }
    // A new item typed on the entry line: product, quantity, price, discount and IPI.
    void lancar(TmovCotacoes* w, const QString& codigo, const QString& quantidade, const QString& unitario,
                const QString& desconto = {}, const QString& ipi = {}) {
        clicar(w, "btnProdInserir");
        // Each typing call names the widget that focus moves to next, so the field's exit handling
        // runs before the next value is typed; the item is posted only by the confirm button at
        // the end.
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        digitar(w->edtQuantidade, quantidade, w->edtValorUnitario);
        digitar(w->edtValorUnitario, unitario, w->edtItemDesconto);
        // Empty discount or IPI arguments skip those fields, leaving whatever the new row started
        // with.
        if (!desconto.isEmpty()) digitar(w->edtItemDesconto, desconto, w->edtItemIpi);
        if (!ipi.isEmpty()) digitar(w->edtItemIpi, ipi, w->chkAprovado);
        clicar(w, "btnProdConfirmar");
    }
    // Opens the window, starts a new quotation and picks the supplier matching "BRAS", leaving
    // focus on the requisition field where the copy tests carry on.
    TmovCotacoes* novaNaJanela() {
        TmovCotacoes* w = abrirCotacoes();
        clicar(w, "btnNovo");
        escolher(w->lcbFornecedor, "BRAS", w->edtRequisicao);
        return w;
    }
    // Clicks Selecionar on the search tab with whatever the search fields hold, then returns to
    // the first tab so later checks look at the document page; with the fields empty the three
    // fixture quotations are listed.
    void selecionarTodas(TmovCotacoes* w) {
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
    }
};

TEST_F(CotacoesJanela, OpensWithAnEmptyListAndItsNamedParts) {
    TmovCotacoes* w = abrirCotacoes();
    EXPECT_EQ(w->windowTitle(), "Cotações de Preços");
    EXPECT_TRUE(drevo->tblCotacoes.isEmpty()) << "quotations show after Selecionar";
    // Every name must be found as a QWidget child; the streamed name tells which one is missing.
    for (const char* nome : {"GroupBox1",     "edtSituacao",    "lcbFornecedor",    "wwDBLookupCombo1",
                             "edtRequisicao", "edtDataEntrega", "edtEstoque",       "edtPrazo",
                             "grdProdutos",   "navProdutos",    "edtProdutoCodigo", "edtProdutoDescricao",
                             "edtUnidade",    "edtQuantidade",  "edtValorUnitario", "edtItemDesconto",
                             "edtItemIpi",    "edtPrDesconto",  "edtVlDesconto",    "edtFrete",
                             "edtTipoFrete",  "edtTotal",       "btnProdutos",      "btnImprimir",
                             "grdProcurar",   "btnSelecionar",  "stbStatus"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    // The tab texts keep the ampersand that marks each tab's keyboard mnemonic.
    EXPECT_EQ(w->pcProdutos->tabText(0), "P&rodutos");
    EXPECT_EQ(w->pcProdutos->tabText(1), "I&nformações");
    EXPECT_EQ(componente<QAction>(w, "Cancelada1")->text(), "Cancelar Cotação de Preços");
    QStringList titulos;
    // The item grid's titles are read in column order from the model's horizontal header data.
    for (int c = 0; c < w->grdProdutos->model()->columnCount(); ++c)
        titulos << w->grdProdutos->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Descrição", "Unid.", "Quant.", "Valor Unitário", "% Desc.",
                                    "Valor Total", "% IPI", "Apr", "Sit"}));
    // With nothing being edited, the header group and the information tab stay disabled.
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_FALSE(w->tshInformacoes->isEnabled());

    selecionarTodas(w);
    EXPECT_EQ(drevo->tblCotacoes.recordCount(), 3);
    EXPECT_EQ(drevo->tblCotacoes.fieldByName("CD_COTACAO").asString(), "00001") << "by number";
}

// 3 x 10,10 less 10 % is 27,27; two items of 100 with IPI 5 % and 10 % make 200 + 15; the freight
// counts only when the supplier charges it; the discount pair follows whichever half was typed.
TEST_F(CotacoesJanela, TypedItemsGiveTheirTotalsAndTheHeaders) {
    TmovCotacoes* w = novaNaJanela();
    lancar(w, "P0003", "3", "10,10", "10");
    EXPECT_EQ(w->edtItemTotal->text(), "27,27");
    // 3 x 10,10 is 30,30 and 10 % of it is 3,03; the stored value is compared against the same
    // subtraction so the floating result matches exactly.
    EXPECT_DOUBLE_EQ(drevo->tblCotacoesProdutos.fieldByName("VL_TOTAL").asFloat(), 30.3 - 3.03);
    EXPECT_EQ(w->edtSubTotal->text(), "27,27");
    // The deletion question is recorded by mensagens and the deletion goes ahead, which brings the
    // subtotal back to 0,00.
    clicar(w, "btnProdApagar");
    EXPECT_EQ(w->edtSubTotal->text(), "0,00") << "a deleted item leaves the totals";
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    // Cleared so the check at the end of the test sees only messages from the later steps.
    mensagens.clear();

    // Two items of 1 x 100: subtotal 200, IPI 5 + 10 = 15, total 215.
    lancar(w, "P0001", "1", "100", {}, "5");
    lancar(w, "P0002", "1", "100", {}, "10");
    EXPECT_DOUBLE_EQ(cabecalho("VL_SUBTOTAL"), 200);
    EXPECT_DOUBLE_EQ(cabecalho("VL_IPI"), 15);
    EXPECT_DOUBLE_EQ(cabecalho("VL_TOTAL"), 215);

    struct Passo {
        QWidget* campo;
        QString digitado;
        double percentual, desconto, total;
    };
    focar(w->edtFrete);
    // With the subtotal at 200: freight 20 without a payer leaves 215; 10 % becomes a discount of
    // 20, total 195; a discount of 30 becomes 15 % (30 / 200), total 185.
    for (const Passo& p : {Passo{w->edtFrete, "20", 0, 0, 215},        // nobody said who pays
                           Passo{w->edtPrDesconto, "10", 10, 20, 195}, // the value from the percentage
                           Passo{w->edtVlDesconto, "30", 15, 30, 185}}) {
        // The cast takes each step's field to be a QLineEdit; leaving to the freight-type combo
        // makes every step's exit handling run.
        digitar(static_cast<QLineEdit*>(p.campo), p.digitado, w->edtTipoFrete);
        EXPECT_DOUBLE_EQ(cabecalho("PR_DESCONTO"), p.percentual) << p.digitado.toStdString();
        EXPECT_DOUBLE_EQ(cabecalho("VL_DESCONTO"), p.desconto) << p.digitado.toStdString();
        EXPECT_DOUBLE_EQ(cabecalho("VL_TOTAL"), p.total) << p.digitado.toStdString();
    }
    // The supplier charges the freight: it joins the total.
    focar(w->edtTipoFrete);
    // Two Down keys move the freight-type combo two entries; the assertion pins that this lands on
    // "Emitente" before the total is read.
    QTest::keyClick(w->edtTipoFrete, Qt::Key_Down);
    QTest::keyClick(w->edtTipoFrete, Qt::Key_Down);
    ASSERT_EQ(w->edtTipoFrete->currentText(), "Emitente");
    // The total is checked once focus has left the combo: 185 plus the freight of 20 is 205.
    focar(w->edtFrete);
    EXPECT_DOUBLE_EQ(cabecalho("VL_TOTAL"), 205);
    EXPECT_EQ(w->edtTotal->text(), "205,00");

    // After Confirmar the window is out of editing and the quotation is stored as 00004, the
    // number after the three fixture quotations.
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao());
    const QString onde = QStringLiteral(" FROM DVO_COTACOES WHERE CD_COTACAO = '00004'");
    struct Gravado {
        const char* coluna;
        double valor;
    };
    // Each header column is read back from the database; the supplier id is compared as a double
    // as well.
    for (const Gravado& g :
         {Gravado{"VL_SUBTOTAL", 200}, Gravado{"VL_IPI", 15}, Gravado{"VL_DESCONTO", 30},
          Gravado{"PR_DESCONTO", 15}, Gravado{"VL_TOTAL", 205}, Gravado{"ID_FORNECEDOR", BRASFER}})
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT ") + g.coluna + onde).toDouble(), g.valor) << g.coluna;
    // The "Emitente" choice is stored as E.
    EXPECT_EQ(valor(QStringLiteral("SELECT TP_FRETE") + onde).toString(), "E");
    // Both items keep a stored total of 100: the IPI goes into the header's totals, not into the
    // item's total.
    EXPECT_EQ(contar("DVO_COTACOES_PRODUTOS P JOIN DVO_COTACOES C ON C.ID_COTACAO = P.ID_COTACAO",
                     "C.CD_COTACAO = '00004' AND P.VL_TOTAL = 100"),
              2);
    // No box may have appeared during the whole entry and save.
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
}

// Pointing an empty quotation at a requisition posts (and numbers) it and copies the
// requisition's header fields and products without prices; another requisition later changes
// only the link.
TEST_F(CotacoesJanela, AnEmptyQuotationCopiesTheRequisition) {
    // Requisition 1 gets a delivery date and a note so the copy has header values to carry over.
    exec("UPDATE DVO_REQUISICOES SET DT_ENTREGA = :E, TL_OBSERVACOES = 'Entregar no almoxarifado.' "
         "WHERE ID_REQUISICAO = 1",
         {{"E", dia(15)}});
    TmovCotacoes* w = novaNaJanela();
    // Choosing the requisition posts the header: it gets number 00004 and its row exists in the
    // database while the window is still editing.
    escolher(w->edtRequisicao, "00001", w->wwDBLookupCombo1);
    ds::Query& c = drevo->tblCotacoes;
    ASSERT_TRUE(c.isEditing()) << "still being edited";
    EXPECT_EQ(c.fieldByName("CD_COTACAO").asString(), "00004") << "numbered by the copy";
    EXPECT_EQ(contar("DVO_COTACOES", "CD_COTACAO = '00004'"), 1);
    // The cost centre and warehouse come from requisition 1 as the fixture seeds it.
    EXPECT_EQ(c.fieldByName("ID_CENTROCUSTO").asInteger(), MANUTENCAO);
    EXPECT_EQ(c.fieldByName("ID_ESTOQUE").asInteger(), ALMOXARIFADO);
    EXPECT_EQ(c.fieldByName("DT_ENTREGA").asDateTime(), dia(15));
    EXPECT_EQ(c.fieldByName("TL_OBSERVACOES").asString(), "Entregar no almoxarifado.");
    EXPECT_EQ(w->wwDBLookupCombo1->currentText(), "MANUTENÇÃO");

    ds::Query& itens = drevo->tblCotacoesProdutos;
    EXPECT_EQ(itens.recNo(), 1) << "back on the first item";
    QStringList copiados;
    // Each copied row becomes "code unit quantity price-state", so one list comparison checks
    // content and order.
    for (itens.first(); !itens.eof(); itens.next())
        copiados << itens.fieldByName("CD_PRODUTO").asString() + ' ' +
                        itens.fieldByName("TX_UNIDADE").asString() + ' ' +
                        itens.fieldByName("NR_QUANTIDADE").asString() + ' ' +
                        (itens.fieldByName("VL_UNITARIO").isNull() ? "sem preço" : "com preço");
    // LUVA DE PROTEÇÃO sorts before PARAFUSO SEXTAVADO; the quantities 10 and 5 are requisition
    // 1's two rows.
    EXPECT_EQ(copiados, (QStringList{"P0002 PAR 10 sem preço", "P0001 CX 5 sem preço"})) << "by description";

    // Another requisition: only the link.
    escolher(w->edtRequisicao, "00003", w->wwDBLookupCombo1);
    // Requisition 3 has a row of its own, yet the count stays 2: a quotation that already has
    // items only has its link changed.
    EXPECT_EQ(itens.recordCount(), 2);
    EXPECT_EQ(c.fieldByName("ID_REQUISICAO").asInteger(), 3);
    clicar(w, "btnConfirmar");
    // The new link and the two copied items are both what gets saved.
    EXPECT_EQ(valor("SELECT ID_REQUISICAO FROM DVO_COTACOES WHERE CD_COTACAO = '00004'").toInt(), 3);
    EXPECT_EQ(contar("DVO_COTACOES_PRODUTOS", "ID_COTACAO = (SELECT ID_COTACAO FROM DVO_COTACOES WHERE "
                                              "CD_COTACAO = '00004')"),
              2);
}

// A requisition whose items a non-cancelled order already bought is quoted again only when the
// buyer says so: "Não" copies nothing and leaves the quotation without the link. A cancelled
// order, or one without items, bought nothing.
TEST_F(CotacoesJanela, ARequisitionAlreadyOrderedIsCopiedOnlyWhenConfirmed) {
    const QString pergunta = QStringLiteral(
        "Esta REQUISIÇÃO já foi comprada na ORDEM DE COMPRA 00007. Deseja copiá-la novamente?");
    struct Caso {
        const char* nome;
        const char* situacao;
        bool comItens;
        std::optional<bool> resposta; // asked, and answered so
        int copiados;
    };
    // Only the order's situation and whether it has items change between cases; requisition 1 is
    // the one chosen each time.
    const Caso casos[] = {
        {"ordered, Não", "A", true, false, 0},
        {"ordered, Sim", "P", true, true, 2},
        {"cancelled order", "X", true, std::nullopt, 2},
        {"order without items", "A", false, std::nullopt, 2},
    };
    for (const Caso& c : casos) {
        // Each pass starts from an empty order table and inserts order 7 for requisition 1 with
        // the case's situation.
        exec("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS");
        exec("DELETE FROM DVO_ORDENSCOMPRA");
        exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, DT_ORDEMCOMPRA, TP_SITUACAO, "
             "ID_REQUISICAO) VALUES (7, '00007', :D, :S, 1)",
             {{"D", dia(4)}, {"S", c.situacao}});
        if (c.comItens)
            exec("INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, TX_UNIDADE, "
                 "NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL) VALUES (70, 7, 1, 'CX', 5, 10, 50)");
        TmovCotacoes* w = novaNaJanela();
        mensagens.clear();
        // Only the "Não" case scripts an answer; the "Sim" case copies with the default answer
        // that mensagens gives.
        if (c.resposta == false) mensagens.answer(os::MessageButton::No);
        escolher(w->edtRequisicao, "00001", w->wwDBLookupCombo1);
        // The optional is true whenever it holds a value, even false, so both asked cases expect
        // the question and the two unasked cases expect no box.
        EXPECT_EQ(mensagens.texts(), c.resposta ? QStringList{pergunta} : QStringList()) << c.nome;
        EXPECT_EQ(drevo->tblCotacoesProdutos.recordCount(), c.copiados) << c.nome;
        // The link stays empty exactly when nothing was copied.
        EXPECT_EQ(drevo->tblCotacoes.fieldByName("ID_REQUISICAO").isNull(), c.copiados == 0) << c.nome;
        // Cancelling, closing and running the deferred deletes lets the next pass open a fresh
        // window.
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// A requisition row without quantity cannot become a quotation item: it is left out, and said.
TEST_F(CotacoesJanela, RequisitionRowsWithoutQuantityAreLeftOutAndSaid) {
    // A third row on requisition 1 with quantity 0.
    item(110, 1, DETERGENTE, "GL", 0);
    TmovCotacoes* w = novaNaJanela();
    escolher(w->edtRequisicao, "00001", w->wwDBLookupCombo1);
    // Only the two rows with a quantity are copied; the zero row is reported in a single message.
    EXPECT_EQ(drevo->tblCotacoesProdutos.recordCount(), 2);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"1 produto(s) da requisição sem quantidade não foram copiados para a cotação."});
}

// The term is the days from the issue to the delivery, whichever date is typed.
TEST_F(CotacoesJanela, TheTermFollowsTheDates) {
    TmovCotacoes* w = novaNaJanela();
    ds::Query& c = drevo->tblCotacoes;
    struct Caso {
        wdg::DbDateEdit* campo;
        const char* data;
        QVariant prazo;
    };
    // Issue 05/03 without a delivery date gives no term; delivery 15/03 gives 10; issue 01/03
    // gives 14; delivery 29/02, a day before the issue, leaves the term empty again.
    for (const Caso& k :
         {Caso{w->edtDataEmissao, "05/03/2024", QVariant()}, Caso{w->edtDataEntrega, "15/03/2024", 10},
          Caso{w->edtDataEmissao, "01/03/2024", 14}, Caso{w->edtDataEntrega, "29/02/2024", QVariant()}}) {
        // Leaving the date for the warehouse field is what makes the term recompute.
        digitar(k.campo, QString::fromLatin1(k.data), w->edtEstoque);
        EXPECT_EQ(c.fieldByName("NR_PRAZO").value().isNull(), k.prazo.isNull()) << k.data;
        if (!k.prazo.isNull()) {
            EXPECT_EQ(c.fieldByName("NR_PRAZO").asInteger(), k.prazo.toInt()) << k.data;
        }
    }
    // 01/03 to 31/03 is 30 days, and the field on screen shows it.
    digitar(w->edtDataEntrega, "31/03/2024", w->edtEstoque);
    EXPECT_EQ(w->edtPrazo->text(), "30");
}

// Editing offers only active suppliers; afterwards the list is whole again.
TEST_F(CotacoesJanela, OnlyActiveSuppliersAreOfferedWhileEditing) {
    TmovCotacoes* w = abrirCotacoes();
    ds::Query& fornecedores = kalvorin->tblFornecedores;
    clicar(w, "btnNovo");
    // The inactive supplier is missing from the list both right after Novo and once its combo has
    // focus, and it is back after Cancelar.
    EXPECT_FALSE(fornecedores.locate("ID_FORNECEDOR", INATIVA));
    focar(w->lcbFornecedor);
    EXPECT_FALSE(fornecedores.locate("ID_FORNECEDOR", INATIVA));
    clicar(w, "btnCancelar");
    EXPECT_TRUE(fornecedores.locate("ID_FORNECEDOR", INATIVA));
}

// A cancelled quotation can still be changed but never deleted; of the others only the last
// number goes, and gives its number back.
TEST_F(CotacoesJanela, CancelledQuotationsAreChangedNotDeleted) {
    TmovCotacoes* w = abrirCotacoes();
    selecionarTodas(w);
    ds::Query& c = drevo->tblCotacoes;
    ASSERT_TRUE(c.locate("CD_COTACAO", QStringLiteral("00003")));
    // The menu action cancels quotation 00003; its situation becomes X and the combo shows
    // Cancelada.
    componente<QAction>(w, "Cancelada1")->trigger();
    EXPECT_EQ(situacao(3), "X");
    EXPECT_EQ(w->cbxSituacao->currentText(), "Cancelada");

    clicar(w, "btnModificar");
    // A cancelled quotation still enters editing; an item is added before the new delivery date is
    // confirmed.
    ASSERT_TRUE(w->EmEdicao()) << "no situation check";
    umItem(w);
    digitar(w->edtDataEntrega, "20/03/2024", w->edtEstoque);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(valor("SELECT DT_ENTREGA FROM DVO_COTACOES WHERE ID_COTACAO = 3").toDateTime(), dia(20));

    struct Caso {
        const char* numero;
        QStringList mensagens;
        int restantes;
    };
    // 00003 is refused as cancelled and 00001 as not being the last; each time the table keeps its
    // 3 rows.
    for (const Caso& k :
         {Caso{"00003", {"Esta COTAÇÃO DE PREÇOS foi CANCELADA e não pode ser APAGADA."}, 3},
          Caso{"00001", {"Esta COTAÇÃO DE PREÇOS não pode mais ser apagada, somente CANCELADA."}, 3}}) {
        ASSERT_TRUE(c.locate("CD_COTACAO", QString::fromLatin1(k.numero)));
        mensagens.clear();
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), k.mensagens) << k.numero;
        EXPECT_EQ(contar("DVO_COTACOES"), k.restantes) << k.numero;
    }
}

TEST_F(CotacoesJanela, TheLastQuotationGoesWithItsItemsAndItsNumberComesBack) {
    // Setting the series back to 00002 makes quotation 00002 the last number, so it may be
    // deleted.
    exec("UPDATE SIS_NUMERACAO SET CD_NUMERACAO = '00002' WHERE TX_TABELA = 'DVO_COTACOES'");
    TmovCotacoes* w = abrirCotacoes();
    selecionarTodas(w);
    ASSERT_TRUE(drevo->tblCotacoes.locate("CD_COTACAO", QStringLiteral("00002")));
    // Yes answers the question about deleting the items.
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Todos os produtos lançados serão apagados. Confirma?"});
    EXPECT_EQ(contar("DVO_COTACOES", "ID_COTACAO = 2"), 0);
    EXPECT_EQ(contar("DVO_COTACOES_PRODUTOS", "ID_COTACAO = 2"), 0);
    // After the deletion the series drops back to 00001.
    EXPECT_EQ(valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'DVO_COTACOES'").toString(),
              "00001");
}

// "Selecionar" reads the list again by the search fields; a requisition that exists but has no
// quotation gives an empty list, one that does not exist adds nothing.
TEST_F(CotacoesJanela, SelectionBySupplierRequisitionAndSituation) {
    // With quotation 1 set to P, 2 left at the fixture's A and 3 set to X, each situation filter
    // matches a single quotation.
    exec("UPDATE DVO_COTACOES SET TP_SITUACAO = 'P' WHERE ID_COTACAO = 1");
    exec("UPDATE DVO_COTACOES SET TP_SITUACAO = 'X' WHERE ID_COTACAO = 3");
    TmovCotacoes* w = abrirCotacoes();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    struct Caso {
        const char* fornecedor;
        const char* requisicao;
        int situacao;
        QStringList numeros;
    };
    const Caso casos[] = {
        {"", "", 0, {"00001", "00002", "00003"}},
        {"BRASFER", "", 0, {"00002"}},
        {"", "00001", 0, {"00001", "00002"}},
        {"", "00002", 0, {}},                          // exists, never quoted
        {"", "99999", 0, {"00001", "00002", "00003"}}, // does not exist: no condition
        {"", "", 1, {"00002"}},                        // Aguardando
        {"", "", 3, {"00001"}},                        // Aprovada
        {"", "", 4, {"00003"}},                        // Cancelada
        {"ACME", "00001", 3, {"00001"}},
    };
    for (const Caso& k : casos) {
        mensagens.clear();
        // The supplier's key and text are cleared first so a previous case's supplier does not
        // stay in the search.
        w->edtProcurarFornecedor->setKey(QVariant());
        w->edtProcurarFornecedor->setEditText(QString());
        // The supplier is typed key by key into the combo's line edit, as a person would.
        if (*k.fornecedor) {
            focar(w->edtProcurarFornecedor);
            QTest::keyClicks(w->edtProcurarFornecedor->lineEdit(), QString::fromLatin1(k.fornecedor));
        }
        w->edtProcurarRequisicao->setText(QString::fromLatin1(k.requisicao));
        w->cbxProcurarSituacao->setCurrentIndex(k.situacao);
        clicar(w, "btnSelecionar");
        QStringList numeros;
        ds::Query& c = drevo->tblCotacoes;
        for (c.first(); !c.eof(); c.next())
            numeros << c.fieldByName("CD_COTACAO").asString();
        const std::string caso =
            std::string(k.fornecedor) + '/' + k.requisicao + '/' + std::to_string(k.situacao);
        EXPECT_EQ(numeros, k.numeros) << caso;
        // An empty result shows kSemRegistros; a non-empty one shows no box.
        EXPECT_EQ(mensagens.texts(), k.numeros.isEmpty() ? QStringList{kSemRegistros} : QStringList{})
            << caso;
    }
}

TEST_F(CotacoesJanela, APictureOfTheWindow) {
    // Item 201 is marked approved and a third item is added, so the grid has three rows with
    // varied columns.
    exec("UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'S' WHERE ID_ITEM = 201");
    itemCotacao(205, 1, ALCOOL, "FR", 24, 7.35, 5, 0, 167.58);
    TmovCotacoes* w = abrirCotacoes();
    selecionarTodas(w);
    ASSERT_TRUE(drevo->tblCotacoes.locate("CD_COTACAO", QStringLiteral("00001")));
    clicar(w, "btnModificar");
    // Lets pending events run before the rows and the status-bar count are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->grdProdutos->model()->rowCount(), 3);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");
    for (QWidget* parte :
         std::initializer_list<QWidget*>{w->GroupBox1, w->grdProdutos, w->pnlItem, w->pnlTotais,
                                         w->edtValorUnitario, w->edtTotal, w->edtTipoFrete}) {
        EXPECT_TRUE(parte->isVisible()) << parte->objectName().toStdString();
        EXPECT_TRUE(testing_support::naForma(parte, w)) << parte->objectName().toStdString();
    }
    // Pictures of the editing page, the information tab and, after Cancelar, the search tab.
    salvarCaptura(w, "cotacao_janela.png");
    w->pcProdutos->setCurrentWidget(w->tshInformacoes);
    salvarCaptura(w, "cotacao_informacoes.png");
    clicar(w, "btnCancelar");
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    salvarCaptura(w, "cotacao_selecionar.png");
}

} // namespace
