// The invoice window's NF-e menus with the program's own routines behind them, as the program
// sets them: "Importar Nota de Compra" leaves the new invoice on screen with its panels enabled,
// waiting for Confirmar; "Vincular Nota de Compra" fills the invoice on screen; "DANFE" prints the
// archived note again, or says "Arquivo da NFe inexistente!"; a note already registered is refused
// before anything is written.

#include "test_nfe_apoio.h"

#include "support/AoAbrirModal.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/pagamentos/umovPagamentosCustos.h"

#include <QAction>

using namespace nfe_teste;

namespace {

class NFeJanela : public NFeTest {
protected:
    void SetUp() override {
        NFeTest::SetUp();
        importarPelaJanela();
        TmovCompras::ReimprimirDANFEHook = [](QWidget* o) { ReimprimirDANFE(o); };
        mensagens.clear();
    }
    void TearDown() override {
        TmovCompras::ImportarNotaCompraHook = nullptr;
        TmovCompras::ReimprimirDANFEHook = nullptr;
        NFeTest::TearDown();
    }

    static QAction* acao(QWidget* w, const char* nome) {
        QAction* a = w->findChild<QAction*>(QLatin1String(nome));
        EXPECT_TRUE(a) << nome;
        return a;
    }
    static void disparar(QWidget* w, const char* nome) {
        if (QAction* a = acao(w, nome)) a->trigger();
    }
    // The header panel and the tabs Adicionar and Modificar enable.
    static void emEdicao(TmovCompras* w, bool esperado, const char* caso) {
        EXPECT_EQ(w->EmEdicao(), esperado) << caso;
        for (QWidget* parte :
             std::initializer_list<QWidget*>{w->GroupBox1, w->tshProdutos, w->TabSheet4, w->TabSheet3})
            EXPECT_EQ(parte->isEnabled(), esperado) << caso << " " << parte->objectName().toStdString();
    }
    // Every invoice listed by the search tab, the window on the one of `id`.
    TmovCompras* naCompra(int id) {
        TmovCompras* w = abrir<TmovCompras>();
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
        EXPECT_TRUE(drevo->tblCompras.locate("ID_COMPRA", id)) << id;
        mensagens.clear();
        return w;
    }
};

TEST_F(NFeJanela, ImportedThroughTheMenuTheInvoiceWaitsForConfirmar) {
    TmovCompras* w = abrir<TmovCompras>();
    ASSERT_TRUE(acao(w, "ImportarNotadeCompra1")->isEnabled());
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "ImportarNotadeCompra1");

    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(modelos, QStringList{"DANFE"});
    EXPECT_EQ(arquivos(), QStringList{registradas("48291357000100", kChave)});
    EXPECT_EQ(contar("DVO_COMPRAS"), 1);
    EXPECT_EQ(valor("SELECT TP_NFE FROM DVO_COMPRAS").toString(), "I") << "posted by the import";

    // On screen: the new invoice, its items and instalments, in editing.
    ds::Query& c = drevo->tblCompras;
    EXPECT_EQ(c.fieldByName("CD_NFE_CHAVE").asString(), kChave);
    EXPECT_EQ(c.fieldByName("CD_DOCUMENTO").asString(), "4521");
    EXPECT_EQ(c.fieldByName("TP_SITUACAO").asString(), "E");
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 3);
    EXPECT_EQ(drevo->tblComprasPagamentos.recordCount(), 3);
    EXPECT_TRUE(acao(w, "mnuDANFE")->isVisible());
    emEdicao(w, true, "imported");

    clicar(w, "btnConfirmar");
    emEdicao(w, false, "confirmed");
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS").toDouble(), 650.19)
        << "the note's total stays";

    // "DANFE" prints it again from the archive.
    disparar(w, "mnuDANFE");
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(modelos, (QStringList{"DANFE", "DANFE"}));
    EXPECT_EQ(codigosDeBarras(pdfs.last()), QStringList{kChave});
    EXPECT_EQ(c.recordCount(), 1) << "the list read again after the reprint keeps the imported invoice";
    EXPECT_EQ(c.fieldByName("CD_NFE_CHAVE").asString(), kChave);

    // The same file again: refused after the dialog, nothing new anywhere.
    disparar(w, "ImportarNotadeCompra1");
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(mensagens.texts(),
              QStringList{QString("A NFe \"%1\" já se encontra registrada no sistema").arg(kChave)});
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    EXPECT_EQ(contar("DVO_COMPRAS"), 1);
    EXPECT_EQ(modelos.size(), 2);
    emEdicao(w, false, "refused");
}

// An office's catalogue is long: the list of products the window reads again after an import
// shows the products the note made without reading every product there is.
TEST_F(NFeJanela, AnImportReadsTheProductListAgainWithoutReadingItToItsEnd) {
    {
        fb::Connection& c = dtmSistema->IBODatabase.connection();
        fb::Transaction tr(c);
        c.executeImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1000) DO BEGIN "
                           "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, TP_SITUACAO, "
                           "TP_COMPRAS) VALUES (5000 + :I, 'C' || :I, 'CATALOGO ' || :I, 'A', 'S'); "
                           "I = I + 1; END END",
                           &tr);
        tr.commit();
    }
    TmovCompras* w = abrir<TmovCompras>();
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "ImportarNotadeCompra1");
    EXPECT_EQ(mensagens.texts(), QStringList());
    ASSERT_EQ(contar("DVO_COMPRAS"), 1);
    ds::Query& produtos = drevo->tblProdutos;
    ASSERT_TRUE(produtos.active());
    EXPECT_LT(produtos.fetchedCount(), 1000);
    // What the note made is in the list all the same.
    const QStringList novos = linhas("SELECT I.ID_PRODUTO, P.TX_DESCRICAO FROM DVO_COMPRAS_PRODUTOS I JOIN "
                                     "DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO ORDER BY I.ID_ITEM");
    ASSERT_EQ(novos.size(), 3);
    for (const QString& n : novos)
        EXPECT_EQ(produtos.lookup("ID_PRODUTO", n.section('|', 0, 0).toInt(), "TX_DESCRICAO").toString(),
                  n.section('|', 1))
            << n.toStdString();
}

// The imported invoice keeps the note's percentages on its items, who pays the freight and an
// apportionment kind on its header, and the note's taxes: worked out again however the buyer
// leaves the fields, its total stays the note's and its payables add up to it.
TEST_F(NFeJanela, RecalculatingAnImportedInvoiceKeepsTheNotesTotal) {
    TmovCompras* w = abrir<TmovCompras>();
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "ImportarNotadeCompra1");
    ASSERT_EQ(contar("DVO_COMPRAS"), 1);
    EXPECT_EQ(linhas("SELECT PR_IPI, PR_ICMS, VL_TOTAL FROM DVO_COMPRAS_PRODUTOS ORDER BY ID_ITEM"),
              (QStringList{"5|12|455", "5|12|30,86", "0|12|111,6"}));

    ds::Query& c = drevo->tblCompras;
    focar(w->edtValorFrete);
    focar(w->edtValorDesconto);
    focar(w->grdProdutos);
    focar(w->edtValorFrete);
    w->CalcularTotal(w);
    EXPECT_DOUBLE_EQ(c.fieldByName("VL_TOTAL").asFloat(), 650.19);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(), QStringList());
    const QVariantMap n = linha("SELECT * FROM DVO_COMPRAS");
    EXPECT_EQ(n["TP_FRETE"].toString(), "E") << "modFrete 0: the issuer's";
    EXPECT_EQ(n["TP_RATEIO"].toString(), "V");
    EXPECT_DOUBLE_EQ(n["VL_SUBTOTAL"].toDouble(), 597.46);
    EXPECT_DOUBLE_EQ(n["VL_FRETE"].toDouble(), 25);
    EXPECT_DOUBLE_EQ(n["VL_DESCONTO"].toDouble(), 0.86);
    EXPECT_DOUBLE_EQ(n["VL_IPI"].toDouble(), 24.25);
    EXPECT_DOUBLE_EQ(n["VL_ICMS"].toDouble(), 67.13);
    EXPECT_DOUBLE_EQ(n["VL_BASE_CALCULO"].toDouble(), 559.40);
    EXPECT_DOUBLE_EQ(n["VL_ICMS_SUBSTITUICAO"].toDouble(), 4.34);
    EXPECT_DOUBLE_EQ(n["VL_TOTAL"].toDouble(), 650.19) << "597,46 + 25,00 + 24,25 + 4,34 - 0,86";
    EXPECT_DOUBLE_EQ(
        valor("SELECT SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE TP_LANCAMENTO = 'SCP'").toDouble(), 650.19);
}

// The window's own refusal comes where its Adicionar would run: after the file was read and found
// new, before anything is written.
TEST_F(NFeJanela, PendingChangesRefuseTheImportAfterTheFileIsChosen) {
    TmovCompras* w = abrir<TmovCompras>();
    clicar(w, "btnNovo");
    ASSERT_TRUE(w->EmEdicao());
    mensagens.clear();
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "ImportarNotadeCompra1");
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR."});
    EXPECT_EQ(contar("DVO_COMPRAS", "CD_NFE_CHAVE IS NOT NULL"), 0);
    EXPECT_TRUE(modelos.isEmpty());
    EXPECT_TRUE(arquivos().isEmpty());
}

// The note's duplicates are bills still to pay: given a cost centre and apportioned, they stay
// open with nothing paid, and the invoice can still be deleted.
TEST_F(NFeJanela, ImportedInstalmentsStayOpenOnceApportioned) {
    TmovCompras* w = abrir<TmovCompras>();
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "ImportarNotadeCompra1");
    ASSERT_EQ(contar("KLV_PAGAMENTOS"), 3);
    drevo->tblCompras.fieldByName("ID_CENTROCUSTO").setAsInteger(MANUTENCAO);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(), QStringList());
    emEdicao(w, false, "confirmed");
    clicar(w, "btnModificar");
    w->pcProdutos->setCurrentWidget(w->TabSheet3);
    testing_support::AoMostrar<TmovPagamentosCustos> dialogo;
    dialogo.acao = [](TmovPagamentosCustos* d) {
        d->edtLancamentos->setText(QStringLiteral("2"));
        d->btnCancelar->click();
    };
    for (drevo->tblComprasPagamentos.first(); !drevo->tblComprasPagamentos.eof();
         drevo->tblComprasPagamentos.next()) {
        clicar(w, "SpeedButton5");
        ASSERT_TRUE(dialogo.mostrado);
        dialogo.mostrado = false;
    }
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 6);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "TP_SITUACAO = 'A' AND VL_PAGAMENTO IS NULL"), 3) << "none settled";
    clicar(w, "btnConfirmar");
    mensagens.clear();
    mensagens.answer(os::MessageButton::No);
    clicar(w, "btnApagar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Todos os produtos e pagamentos lançados serão apagados. Confirma?"});
}

// A note linked to a typed invoice changes its total, saved at once: Confirmar, and Cancelar
// too, name the instalments' sum and the note's total and raise the instalments again from the
// term on "Sim"; "Não" keeps them as they were.
TEST_F(NFeJanela, ANoteLinkedRaisesTheInstalmentsAgainOnConfirmarOrCancelar) {
    exec(
        "INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO, TP_SITUACAO) VALUES (1, 'BOLETO', "
        "'A')");
    exec("INSERT INTO KLV_PRAZOSPAGAMENTO (ID_PRAZOPAGAMENTO, TX_DESCRICAO, TP_PRAZO, NR_PARCELAS, "
         "NR_PRAZO_1, "
         "TP_SITUACAO) VALUES (1, '30 DIAS', 'P', 1, 30, 'A')");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, DT_COMPRA, TP_SITUACAO, ID_ESTOQUE, VL_TOTAL, "
         "ID_FORMAPAGAMENTO, ID_PRAZOPAGAMENTO) VALUES (900, '4521', :D, 'A', 1, 450, 1, 1)",
         {{"D", dia(16)}});
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
         "VL_UNITARIO, VL_TOTAL) VALUES (901, 900, 1, 'CX', 10, 45, 450)");
    exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, CD_CREDITO, "
         "VL_DOCUMENTO, TP_SITUACAO, DT_VENCIMENTO) VALUES (1, 900, 'SCP', 'R', '4521', 450, 'A', :D)",
         {{"D", dia(30)}});
    const QString pergunta = QStringLiteral(
        "Os pagamentos desta NOTA DE COMPRA somam 450,00 e o valor total da nota é 650,19. O pagamento "
        "lançado será apagado, com o vencimento e o valor que tem, e lançado de novo pelo Prazo de "
        "Pagamento. Deseja lançar os pagamentos novamente?");
    struct Caso {
        const char* botao;
        bool sim;
        QStringList mensagens;
        double parcela;
    };
    const Caso casos[] = {
        {"btnConfirmar", true, {pergunta}, 650.19},
        {"btnCancelar", true, {"Deseja cancelar as modificações?", pergunta}, 650.19},
        {"btnCancelar", false, {"Deseja cancelar as modificações?", pergunta}, 450},
    };
    for (const Caso& c : casos) {
        exec("DELETE FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = 900");
        exec("DELETE FROM KLV_PAGAMENTOS");
        exec("UPDATE DVO_COMPRAS SET VL_TOTAL = 450, CD_NFE_CHAVE = NULL, TP_NFE = NULL WHERE ID_COMPRA = "
             "900");
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, VL_TOTAL) VALUES (901, 900, 1, 'CX', 10, 45, 450)");
        exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_PAGAMENTO, "
             "CD_CREDITO, VL_DOCUMENTO, TP_SITUACAO, DT_VENCIMENTO) VALUES (1, 900, 'SCP', 'R', '4521', 450, "
             "'A', :D)",
             {{"D", dia(30)}});
        TmovCompras* w = naCompra(900);
        arquivo = fixture("nfe-autorizada.xml");
        disparar(w, "VincularNotadeCompra1");
        ASSERT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = 900").toDouble(), 650.19)
            << "the note's total is saved with the link";
        mensagens.clear();
        if (!c.sim) {
            mensagens.answer(os::MessageButton::Yes);
            mensagens.answer(os::MessageButton::No);
        }
        clicar(w, c.botao);
        EXPECT_EQ(mensagens.texts(), c.mensagens) << c.botao << c.sim;
        emEdicao(w, false, c.botao);
        EXPECT_EQ(contar("KLV_PAGAMENTOS"), 1) << c.botao << c.sim;
        EXPECT_DOUBLE_EQ(valor("SELECT VL_DOCUMENTO FROM KLV_PAGAMENTOS").toDouble(), c.parcela)
            << c.botao << c.sim;
        w->close();
        liberarPendentes();
    }
}

// A note linked while the invoice is in Modificar saved its header and its items together:
// Cancelar then keeps both, never the items typed before beside the note's totals.
TEST_F(NFeJanela, CancelarAfterLinkingKeepsTheNotesItemsWithItsHeader) {
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, DT_COMPRA, TP_SITUACAO, ID_ESTOQUE, VL_TOTAL) "
         "VALUES (900, '4521', :D, 'A', 1, 450)",
         {{"D", dia(16)}});
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
         "VL_UNITARIO, VL_TOTAL) VALUES (901, 900, 1, 'CX', 10, 45, 450)");
    TmovCompras* w = naCompra(900);
    clicar(w, "btnModificar");
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "VincularNotadeCompra1");
    ASSERT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 900"), 3);
    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnCancelar");
    emEdicao(w, false, "cancelled");
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 900"), 3) << "the note's items";
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_ITEM = 901"), 0);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = 900").toDouble(), 650.19);
}

TEST_F(NFeJanela, LinkedThroughTheMenuTheInvoiceOnScreenTakesTheNote) {
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, DT_COMPRA, TP_SITUACAO, ID_ESTOQUE, "
         "NR_PESO_LIQUIDO, NR_PESO_BRUTO) VALUES (900, '4521', :D, 'A', 1, 1.5, 2.25)",
         {{"D", dia(16)}});
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
         "VL_UNITARIO, VL_TOTAL) VALUES (901, 900, 1, 'CX', 10, 45, 450)");
    TmovCompras* w = naCompra(900);
    emEdicao(w, false, "selected");
    arquivo = fixture("nfe-autorizada.xml");
    disparar(w, "VincularNotadeCompra1");

    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(contar("DVO_COMPRAS"), 1) << "no new invoice";
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_COMPRA = 900"), 3);
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_ITEM = 901"), 0) << "the typed item replaced";
    EXPECT_EQ(contar("KLV_PAGAMENTOS"), 0) << "linking raises no instalments";
    ds::Query& c = drevo->tblCompras;
    EXPECT_EQ(c.fieldByName("ID_COMPRA").asInteger(), 900);
    EXPECT_EQ(c.fieldByName("TP_NFE").asString(), "V");
    EXPECT_DOUBLE_EQ(c.fieldByName("NR_PESO_LIQUIDO").asFloat(), 16.5) << "1,5 typed + both volumes";
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 3);
    EXPECT_EQ(modelos, QStringList{"DANFE"});
    emEdicao(w, true, "linked");
    clicar(w, "btnConfirmar");
    emEdicao(w, false, "confirmed");

    // "DANFE" reads the archived copy; once it is gone, it says so.
    disparar(w, "mnuDANFE");
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(modelos.size(), 2);
    ASSERT_TRUE(QFile::remove(pastaPrograma() + registradas("48291357000100", kChave)));
    disparar(w, "mnuDANFE");
    EXPECT_EQ(mensagens.texts(), QStringList{kInexistente});
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Error);
    EXPECT_EQ(modelos.size(), 2);
    EXPECT_EQ(c.fieldByName("ID_COMPRA").asInteger(), 900) << "the list read again keeps the invoice";
}

} // namespace
