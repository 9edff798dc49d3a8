// An invoice finished as the database holds it where no Confirmar finishes it: a new invoice kept by
// Cancelar because finance settled an instalment of it meanwhile is confirmed as saved (its
// totals its items', its products' costs given), and an NF-e linked to a confirmed invoice hands
// the products of the replaced items and of the note's items their costs at once, whatever the
// buyer clicks next; deleting it opens every order item it held. A discount still pending in its
// editor reaches the totals and the costs at Confirmar. The rules of the purchase data hold after
// each step.

#include "test_compras_apoio.h"

#include "platform/firebird/Statement.h"
#include "platform/report/Report.h"
#include "workflow/compras/umovComprasNFe.h"
#include "workflow/passeio/RegrasCompras.h"

using namespace compras_teste;

namespace {

class ComprasNotaGravada : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // Sale table A follows the cost.
        exec("UPDATE DVO_PRODUTOS SET TP_CALCULO = 'S', PR_MARGEM_A = 30");
        exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TX_TITULO) VALUES (61, '6.102', 'VENDA FORA DO "
             "ESTADO')");
        // Ids the import draws meet no row the test writes.
        for (const char* tabela :
             {"DVO_PRODUTOS", "KLV_FORNECEDORES", "DVO_TRANSPORTADORAS", "KLV_PLANOCONTAS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 1000) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
        TmovCompras::ImportarNotaCompraHook = [](QWidget* o, bool vincular,
                                                 const std::function<void()>& abrirEdicao) {
            return ImportarNotaCompra(o, vincular, abrirEdicao);
        };
        EscolherArquivoNFe = [](QWidget*) {
            return QStringLiteral(QUINDAR_FIXTURES "/fiscal/nfe-autorizada.xml");
        };
        sistema->visualizador = [](report::Report&) {};
        mensagens.clear();
    }
    void TearDown() override {
        TmovCompras::ImportarNotaCompraHook = nullptr;
        EscolherArquivoNFe = &EscolherArquivoNFePadrao;
        ComprasTest::TearDown();
    }

    // Every row of a statement, its columns joined by '|' in a line each.
    QStringList linhas(const QString& sql) {
        QStringList r;
        conn().autoCommit();
        fb::Statement s(conn());
        s.prepare(sql);
        s.execute();
        while (s.fetch()) {
            QStringList colunas;
            for (int i = 0; i < s.columnCount(); ++i)
                colunas << s.value(i).toString();
            r << colunas.join('|');
        }
        return r;
    }
    QStringList quebradas() {
        QStringList r;
        for (const regras_compras::Violacao& v : regras_compras::Conferir(conn()))
            r << v.texto();
        return r;
    }
    // "VL_CUSTO dd/mm/yyyy" of a product.
    QString custoData(int produto) {
        return QStringLiteral("%1 %2")
            .arg(custo(produto), 0, 'f', 2)
            .arg(valor("SELECT DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", {{"P", produto}})
                     .toDateTime()
                     .toString("dd/MM/yyyy"));
    }
    void lancarParcelas(TmovCompras* w, int prazo) {
        drevo->tblCompras.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(BOLETO);
        drevo->tblCompras.fieldByName("ID_PRAZOPAGAMENTO").setAsInteger(prazo);
        w->pcProdutos->setCurrentWidget(w->TabSheet3);
        clicar(w, "btnLancarPagamentos");
        w->pcProdutos->setCurrentIndex(0);
    }
    // As the finance module settles a payable.
    void baixar(const QString& onde) {
        exec(QStringLiteral("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = VL_DOCUMENTO, "
                            "DT_PAGAMENTO = :D WHERE ") +
                 onde,
             {{"D", dia(28)}});
    }
};

// Finance settles an instalment of the invoice still being typed (or just imported), and the
// buyer takes it back: Cancelar keeps it for the payment made and cancels only the edit, and the
// invoice kept is a whole confirmed one, its total its saved items' and charges', its products'
// costs given, and the buyer is told.
TEST_F(ComprasNotaGravada, ANewInvoiceCancelarKeepsForASettledInstalmentIsConfirmedAsSaved) {
    struct Caso {
        const char* nome;
        std::function<int(TmovCompras*)> fazer; // the invoice, its instalment settled
        QString motivo;
        QString total;
    };
    const std::vector<Caso> casos{
        {"digitada",
         [&](TmovCompras* w) {
             clicar(w, "btnNovo");
             drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
             drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("7701");
             drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(dia(10));
             lancarItem(w, "P0002", "10", "4");
             lancarItem(w, "P0003", "2", "5");
             digitar(w->edtPercentualDesconto, "10", w->edtValorFrete);
             lancarParcelas(w, A_VISTA);
             const int id = drevo->tblCompras.fieldByName("ID_COMPRA").asInteger();
             baixar(QStringLiteral("ID_LANCAMENTO = %1").arg(id));
             return id;
         },
         "Esta NOTA DE COMPRA não pode ser apagada: o pagamento 7701 já foi baixado.", "50,00"},
        {"importada",
         [&](TmovCompras* w) {
             acao(w, "ImportarNotadeCompra1")->trigger();
             const int id = drevo->tblCompras.fieldByName("ID_COMPRA").asInteger();
             baixar(QStringLiteral("ID_PAGAMENTO = (SELECT MIN(ID_PAGAMENTO) FROM KLV_PAGAMENTOS WHERE "
                                   "ID_LANCAMENTO = %1)")
                        .arg(id));
             return id;
         },
         {},
         "650,19"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TmovCompras* w = abrirCompras();
        const int id = c.fazer(w);
        ASSERT_TRUE(w->EmEdicao());
        mensagens.clear();
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        EXPECT_FALSE(w->EmEdicao());
        const QString motivo =
            c.motivo.isEmpty()
                ? QStringLiteral("Esta NOTA DE COMPRA não pode ser apagada: o pagamento %1 já foi baixado.")
                      .arg(valor("SELECT CD_CREDITO FROM KLV_PAGAMENTOS WHERE TP_SITUACAO = 'B' AND "
                                 "ID_LANCAMENTO = :C",
                                 {{"C", id}})
                               .toString()
                               .trimmed())
                : c.motivo;
        EXPECT_EQ(mensagens.texts(),
                  (QStringList{"Deseja cancelar as modificações?",
                               motivo +
                                   "\r\rAs alterações foram canceladas, mas a NOTA DE COMPRA foi mantida. "
                                   "Ela foi confirmada com os produtos já gravados, no total de R$ " +
                                   c.total + "."}));
        EXPECT_FALSE(
            valor("SELECT DT_CONFIRMACAO FROM DVO_COMPRAS WHERE ID_COMPRA = :C", {{"C", id}}).isNull());
        EXPECT_EQ(QString::number(
                      valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = :C", {{"C", id}}).toDouble(),
                      'f', 2)
                      .replace('.', ','),
                  c.total);
        EXPECT_EQ(drevo->tblCompras.fieldByName("ID_COMPRA").asInteger(), id) << "the window shows it";
        EXPECT_EQ(drevo->tblCompras.fieldByName("VL_TOTAL").asCurrency(),
                  money::Currency(QString(c.total).replace(',', '.').toDouble()))
            << "as saved";
        EXPECT_EQ(quebradas(), QStringList{});
        w->close();
        liberarPendentes();
    }
    // The typed invoice's gloves, at the price saved with them: the discount typed after the invoice
    // was last saved went with the edit.
    EXPECT_EQ(custoData(LUVA), "4.00 10/03/2024");
}

// A note linked to a confirmed invoice replaces its items and its date at once: the gloves the
// typed item gave go back to their latest other purchase, and the note's screws take the note's
// cost, before Confirmar and whether or not it comes.
TEST_F(ComprasNotaGravada, ALinkedNoteHandsTheProductsTheirCostsAtOnce) {
    exec("UPDATE DVO_PRODUTOS SET CD_PRODUTO_FABRICANTE = 'FV-1001' WHERE ID_PRODUTO = 1");
    compra(60, "6001", QUIMICA, dia(5), "A",
           {{"VL_SUBTOTAL", 30}, {"VL_TOTAL", 30}, {"VL_DESCONTO", 0}, {"DT_CONFIRMACAO", dia(5)}});
    itemCompra(601, 60, LUVA, "PAR", 10, 3);
    TmovCompras* w = naCompra(60);
    clicar(w, "btnModificar");
    clicar(w, "btnConfirmar");
    ASSERT_EQ(custoData(LUVA), "3.00 05/03/2024");

    clicar(w, "btnNovo");
    drevo->tblCompras.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
    drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("4521");
    drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(dia(20));
    lancarItem(w, "P0002", "10", "4");
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    const int id = drevo->tblCompras.fieldByName("ID_COMPRA").asInteger();
    ASSERT_EQ(custoData(LUVA), "4.00 20/03/2024");
    ASSERT_EQ(quebradas(), QStringList{});

    mensagens.clear();
    acao(w, "VincularNotadeCompra1")->trigger();
    ASSERT_EQ(contar("DVO_COMPRAS_PRODUTOS", QStringLiteral("ID_COMPRA = %1").arg(id)), 3);
    ASSERT_TRUE(w->EmEdicao());
    for (const char* depois : {"o vínculo", "btnCancelar", "btnModificar"}) {
        SCOPED_TRACE(depois);
        if (QByteArray(depois) == "btnCancelar") {
            mensagens.answer(os::MessageButton::Yes);
            clicar(w, "btnCancelar");
        } else if (QByteArray(depois) == "btnModificar") {
            clicar(w, "btnModificar");
            clicar(w, "btnConfirmar");
        }
        EXPECT_EQ(w->EmEdicao(), QByteArray(depois) == "o vínculo")
            << mensagens.texts().join(" | ").toStdString();
        EXPECT_EQ(custoData(LUVA), "3.00 05/03/2024") << "its latest other purchase";
        EXPECT_EQ(custoData(PARAFUSO).section(' ', 1), "15/03/2024") << "the note's date";
        EXPECT_EQ(quebradas(), QStringList{});
    }
}

// An order item a linked note left received by the invoice with no item of the note's naming it
// (the note has none of its product) is open again when the invoice is deleted, with its order.
TEST_F(ComprasNotaGravada, DeletingALinkedInvoiceOpensEveryOrderItemItHeld) {
    exec("UPDATE DVO_PRODUTOS SET CD_PRODUTO_FABRICANTE = 'FV-1001' WHERE ID_PRODUTO = 1");
    ordem(50, "00050", SILVA, dia(2), 50, {}, "T", {{"VL_SUBTOTAL", 50}, {"ID_ESTOQUE", 1}});
    itemOrdem(501, 50, PARAFUSO, "CX", 10, 4, 70);
    itemOrdem(502, 50, LUVA, "PAR", 5, 2, 70);
    compra(70, "4521", SILVA, dia(3), "A", {{"VL_SUBTOTAL", 50}, {"VL_TOTAL", 50}, {"VL_DESCONTO", 0}});
    itemCompra(701, 70, PARAFUSO, "CX", 10, 4, {{"ID_ORDEMCOMPRA", 50}, {"ID_ORDEMCOMPRA_ITEM", 501}});
    itemCompra(702, 70, LUVA, "PAR", 5, 2, {{"ID_ORDEMCOMPRA", 50}, {"ID_ORDEMCOMPRA_ITEM", 502}});
    TmovCompras* w = naCompra(70);
    clicar(w, "btnModificar");
    clicar(w, "btnConfirmar");
    acao(w, "VincularNotadeCompra1")->trigger();
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
    ASSERT_EQ(linhas("SELECT ID_ITEM, ID_COMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS ORDER BY ID_ITEM"),
              (QStringList{"501|70", "502|70"}));
    ASSERT_EQ(quebradas(), QStringList{});

    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnApagar");
    EXPECT_EQ(contar("DVO_COMPRAS", "ID_COMPRA = 70"), 0) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(
        linhas("SELECT ID_ITEM, COALESCE(ID_COMPRA, 0) FROM DVO_ORDENSCOMPRA_PRODUTOS ORDER BY ID_ITEM"),
        (QStringList{"501|0", "502|0"}));
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 50").toString(), "A");
    EXPECT_EQ(quebradas(), QStringList{});
}

// A new discount typed on a confirmed invoice with a settled instalment: raising the instalments
// again is refused, and Confirmar gives the total and the products' costs the new discount, also
// when the window was not the one in front and the discount was still pending in its editor.
TEST_F(ComprasNotaGravada, ANewDiscountReachesTheTotalAndTheCostsBesideASettledInstalment) {
    for (const bool outraNaFrente : {false, true}) {
        SCOPED_TRACE(outraNaFrente ? "outra janela à frente" : "a nota à frente");
        const int id = outraNaFrente ? 11 : 10;
        const QString doc = QString::number(4710 + id);
        compra(id, doc.toLatin1().constData(), SILVA, dia(id), "A",
               {{"VL_SUBTOTAL", 100},
                {"VL_TOTAL", 100},
                {"VL_DESCONTO", 0},
                {"DT_CONFIRMACAO", dia(id)},
                {"ID_FORMAPAGAMENTO", int(BOLETO)},
                {"ID_PRAZOPAGAMENTO", int(TRES_VEZES)}});
        itemCompra(id * 10, id, LUVA, "PAR", 10, 10);
        for (const auto& [pagamento, situacao] : {std::pair{1, "B"}, std::pair{2, "A"}})
            exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, TP_LANCAMENTO, ID_LANCAMENTO, "
                 "CD_CREDITO, VL_DOCUMENTO, DT_VENCIMENTO, TP_SITUACAO) VALUES (:P, 'R', 'SCP', :C, :D, 50, "
                 ":V, :S)",
                 {{"P", id * 10 + pagamento},
                  {"C", id},
                  {"D", doc + (pagamento == 1 ? "-A" : "-B")},
                  {"V", dia(20 + pagamento)},
                  {"S", situacao}});
        exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 10, VL_VENDA_A = 13, DT_COMPRA = :D WHERE ID_PRODUTO = 2",
             {{"D", dia(id)}});
        ASSERT_EQ(quebradas(), QStringList{});

        TmovCompras* w = naCompra(id);
        if (outraNaFrente) abrirRequisicoes();
        clicar(w, "btnModificar");
        digitar(w->edtPercentualDesconto, "5", w->edtValorFrete);
        lancarParcelas(w, TRES_VEZES);
        clicar(w, "btnConfirmar");
        EXPECT_FALSE(w->EmEdicao()) << mensagens.texts().join(" | ").toStdString();
        EXPECT_EQ(mensagens.texts().value(0),
                  "O pagamento " + doc +
                      "-A desta NOTA DE COMPRA já foi baixado: os pagamentos não podem ser "
                      "lançados novamente.");
        EXPECT_DOUBLE_EQ(
            valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = :C", {{"C", id}}).toDouble(), 95);
        EXPECT_DOUBLE_EQ(
            valor("SELECT PR_DESCONTO FROM DVO_COMPRAS WHERE ID_COMPRA = :C", {{"C", id}}).toDouble(), 5);
        EXPECT_EQ(custoData(LUVA), QStringLiteral("9.50 %1/03/2024").arg(id));
        EXPECT_EQ(quebradas(), QStringList{});
        for (QWidget* j : janelas)
            if (j) j->close();
        liberarPendentes();
        mensagens.clear();
    }
}

} // namespace
