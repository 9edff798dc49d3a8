// Payment rows of purchase orders (forecast) and purchase invoices (instalments) in the finance
// module's payables: what they take from their document, and from whose supplier.

#include "test_drevo_fixture.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using drevo_test::DrevoKalvorinTest;

namespace {

// Distinct accounts 100 and 200 let each check tell which supplier a payment row took its credit
// account from.
constexpr int FORNECEDOR = 1, CONTA = 100;  // the document's supplier and its ledger account
constexpr int OUTRO = 2, CONTA_OUTRO = 200; // another supplier, left current by a window

// Registers both suppliers with their ledger accounts and leaves the finance module's supplier
// list on the other one. A row copying the current supplier instead of its document's would then
// show 200 rather than 100.
class DrevoPagamentosTest : public DrevoKalvorinTest {
protected:
    void SetUp() override {
        DrevoKalvorinTest::SetUp();
        for (const auto& [id, conta] :
             std::initializer_list<std::pair<int, int>>{{FORNECEDOR, CONTA}, {OUTRO, CONTA_OUTRO}})
            exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, ID_PLANOCONTA) VALUES (:I, 'F', :C)",
                 {{"I", id}, {"C", conta}});
        // The supplier list sits on another supplier, as a window may leave it.
        kalvorin->tblFornecedores.open();
        // Setup stops here if the other supplier can't be made current, since every credit-account
        // check depends on it.
        ASSERT_TRUE(kalvorin->tblFornecedores.locate("ID_FORNECEDOR", OUTRO));
    }
    // A document's columns the payment rows copy.
    void preencher(ds::Dataset& doc, int fornecedor, int despesa, int centro, int tipo, int forma) {
        // The tests pass 30, 40, 50 and 60 here. On the payment row the form of payment reappears
        // as ID_FORMA_CREDITO, and the supplier as its ledger account in ID_CONTA_CREDITO.
        doc.fieldByName("ID_FORNECEDOR").setAsInteger(fornecedor);
        doc.fieldByName("ID_CONTA_DESPESA").setAsInteger(despesa);
        doc.fieldByName("ID_CENTROCUSTO").setAsInteger(centro);
        doc.fieldByName("ID_TIPODOCUMENTO").setAsInteger(tipo);
        doc.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(forma);
    }
    // Reads one column of a saved payable straight from KLV_PAGAMENTOS, so checks see what was
    // written rather than what a dataset holds.
    QVariant pago(const char* coluna, int id) {
        return valor(QStringLiteral("SELECT %1 FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = %2")
                         .arg(QLatin1String(coluna))
                         .arg(id));
    }
};

TEST_F(DrevoPagamentosTest, AnOrderPaymentRowIsFilledFromItsOrderAndCreditsTheOrdersOwnSupplier) {
    ds::Query& ordens = drevo->tblOrdensCompra;
    ordens.open();
    ordens.append();
    // The order is only appended, not posted, when its payment list is used.
    preencher(ordens, FORNECEDOR, 30, 40, 50, 60);
    // This date must come back as the payment row's DT_EMISSAO.
    ordens.fieldByName("DT_ORDEMCOMPRA").setAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    const int ordem = ordens.fieldByName("ID_ORDEMCOMPRA").asInteger();

    ds::Query& pagamentos = drevo->tblOrdensCompraPagamentos;
    pagamentos.open();
    pagamentos.append();
    // After the payment append saved it, the order stays in Edit rather than returning to Browse.
    EXPECT_EQ(ordens.state(), ds::DataSetState::Edit);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA",
                     QStringLiteral("ID_ORDEMCOMPRA = %1 AND CD_ORDEMCOMPRA = '00001'").arg(ordem)),
              1)
        << "an order being inserted is saved before its first payment row";

    // The row's id is the current value of the KLV_PAGAMENTOS counter.
    EXPECT_EQ(pagamentos.fieldByName("ID_PAGAMENTO").asInteger(), contador("KLV_PAGAMENTOS"));
    // 100 is the order's supplier's account; the current list row would have given 200.
    EXPECT_EQ(pagamentos.fieldByName("ID_CONTA_CREDITO").asInteger(), CONTA);
    // Expected values are compared as strings, so numbers and texts share one loop. Order rows
    // carry 'SOC' and 'P', and the description joins "O.C. nº" with the order's number.
    const struct {
        const char* coluna;
        QVariant esperado;
    } colunas[] = {
        {"ID_LANCAMENTO", ordem},
        {"TP_LANCAMENTO", "SOC"},
        {"TP_PAGAMENTO", "P"},
        {"TP_SITUACAO", "A"},
        {"ID_CONTA_DESPESA", 30},
        {"ID_CENTROCUSTO", 40},
        {"ID_TIPODOCUMENTO", 50},
        {"ID_FORMA_CREDITO", 60},
        {"TX_DESCRICAO", QString::fromUtf8("O.C. nº 00001")},
    };
    for (const auto& c : colunas)
        EXPECT_EQ(pagamentos.fieldByName(QLatin1String(c.coluna)).asString(), c.esperado.toString())
            << c.coluna;
    EXPECT_EQ(pagamentos.fieldByName("DT_EMISSAO").asDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    // The entry date is today at midnight, while the issue date is the order's own date.
    EXPECT_EQ(pagamentos.fieldByName("DT_LANCAMENTO").asDateTime(),
              QDateTime(QDate::currentDate(), QTime(0, 0)));

    pagamentos.fieldByName("VL_DOCUMENTO").setAsFloat(33.3333);
    pagamentos.post();
    // After post and requery the row is read back through the order's payment list, still with
    // account 100.
    pagamentos.requery();
    EXPECT_EQ(pagamentos.recordCount(), 1) << "the row shows among the order's payments";
    EXPECT_EQ(pagamentos.fieldByName("ID_CONTA_CREDITO").asInteger(), CONTA);
}

TEST_F(DrevoPagamentosTest, AnOrderWhoseSupplierIsNotRegisteredLeavesTheCreditAccountEmpty) {
    ds::Query& ordens = drevo->tblOrdensCompra;
    ordens.open();
    ordens.append();
    // Supplier 999 has no KLV_FORNECEDORES row. The order is posted first, so the payment append
    // finds it already saved.
    preencher(ordens, 999, 30, 40, 50, 60);
    ordens.post();
    drevo->tblOrdensCompraPagamentos.open();
    drevo->tblOrdensCompraPagamentos.append();
    // The account stays null rather than taking 200 from the current supplier row.
    EXPECT_TRUE(drevo->tblOrdensCompraPagamentos.fieldByName("ID_CONTA_CREDITO").isNull());
}

// Each save of an instalment takes the invoice's supplier account, expense account, cost centre,
// document type and form again; an apportioned instalment keeps its centre and account empty
// together, as they live in its apportionment rows.
TEST_F(DrevoPagamentosTest, AnInvoiceInstalmentFollowsItsInvoiceUnlessApportioned) {
    ds::Query& compras = drevo->tblCompras;
    compras.open();
    compras.append();
    preencher(compras, FORNECEDOR, 30, 40, 50, 60);
    const int compra = compras.fieldByName("ID_COMPRA").asInteger();

    ds::Query& parcelas = drevo->tblComprasPagamentos;
    parcelas.open();
    parcelas.append();
    // The invoice stays in Edit after the instalment append saved it.
    EXPECT_EQ(compras.state(), ds::DataSetState::Edit);
    EXPECT_EQ(contar("DVO_COMPRAS", QStringLiteral("ID_COMPRA = %1").arg(compra)), 1)
        << "an invoice being inserted is saved before its first instalment";
    EXPECT_EQ(parcelas.fieldByName("ID_LANCAMENTO").asInteger(), compra);
    // Instalments carry 'SCP' and 'R' where order rows carry 'SOC' and 'P'.
    EXPECT_EQ(parcelas.fieldByName("TP_LANCAMENTO").asString(), QStringLiteral("SCP"));
    EXPECT_EQ(parcelas.fieldByName("TP_PAGAMENTO").asString(), QStringLiteral("R"));
    // The cost centre is already copied on append; the accounts, type and form are checked after
    // post below.
    EXPECT_EQ(parcelas.fieldByName("ID_CENTROCUSTO").asInteger(), 40);
    parcelas.fieldByName("VL_DOCUMENTO").setAsFloat(100);
    parcelas.post();
    const int id = parcelas.fieldByName("ID_PAGAMENTO").asInteger();
    EXPECT_EQ(pago("ID_CONTA_CREDITO", id).toInt(), CONTA) << "the invoice's supplier, not the current one";
    EXPECT_EQ(pago("ID_CONTA_DESPESA", id).toInt(), 30);
    EXPECT_EQ(pago("ID_TIPODOCUMENTO", id).toInt(), 50);
    EXPECT_EQ(pago("ID_FORMA_CREDITO", id).toInt(), 60);
    EXPECT_EQ(pago("ID_CENTROCUSTO", id).toInt(), 40);

    // The invoice changes; so does the instalment when it is saved.
    compras.fieldByName("ID_FORNECEDOR").setAsInteger(OUTRO);
    compras.fieldByName("ID_CONTA_DESPESA").setAsInteger(31);
    compras.fieldByName("ID_CENTROCUSTO").setAsInteger(41);
    compras.fieldByName("ID_TIPODOCUMENTO").setAsInteger(51);
    compras.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(61);
    // The invoice is saved with all five changed values before the instalment is touched again.
    compras.post();
    parcelas.edit();
    // The hand-set 45 is overwritten on save by the invoice's 41.
    parcelas.fieldByName("ID_CENTROCUSTO").setAsInteger(45);
    parcelas.post();
    EXPECT_EQ(pago("ID_CENTROCUSTO", id).toInt(), 41);
    EXPECT_EQ(pago("ID_CONTA_DESPESA", id).toInt(), 31);
    // 200 now comes from the invoice's new supplier.
    EXPECT_EQ(pago("ID_CONTA_CREDITO", id).toInt(), CONTA_OUTRO);
    EXPECT_EQ(pago("ID_TIPODOCUMENTO", id).toInt(), 51);
    EXPECT_EQ(pago("ID_FORMA_CREDITO", id).toInt(), 61);

    // Apportioned: centre and account stay empty together, the rest still follows the invoice.
    exec(QStringLiteral(
             "INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, VL_PAGAMENTO) VALUES (1, %1, 100)")
             .arg(id));
    // A change of description alone is enough to save again; the apportionment row just written
    // directly is what empties both columns.
    parcelas.edit();
    parcelas.fieldByName("TX_DESCRICAO").setAsString(QStringLiteral("RATEADA"));
    parcelas.post();
    EXPECT_TRUE(pago("ID_CENTROCUSTO", id).isNull());
    EXPECT_TRUE(pago("ID_CONTA_DESPESA", id).isNull());
    EXPECT_EQ(pago("ID_TIPODOCUMENTO", id).toInt(), 51);
    EXPECT_EQ(pago("ID_FORMA_CREDITO", id).toInt(), 61);
}

// A settled row ('B' as saved, whatever the dataset last read) is a payment made: whichever
// dataset writes it, an invoice's instalment, an order's forecast row or an apportionment row of
// either is neither changed nor deleted, and the message names it. An open one still is.
TEST_F(DrevoPagamentosTest, ASettledRowIsNeitherChangedNorDeletedThroughAnyDataset) {
    // Invoice 10 is numbered '4711' and order 20 is numbered '00012', both from supplier 1.
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, ID_FORNECEDOR) VALUES (10, '4711', 1)");
    exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, ID_FORNECEDOR) VALUES (20, '00012', "
         "1)");
    // Each document gets two open payables of 50. CD_CREDITO holds the code the error message
    // later names, e.g. '4711-A' for payable 1.
    for (const auto& [id, lancamento, documento, codigo, tipo] :
         {std::tuple{1, "SCP", 10, "4711-A", "R"}, std::tuple{2, "SCP", 10, "4711-B", "R"},
          std::tuple{3, "SOC", 20, "00012-A", "P"}, std::tuple{4, "SOC", 20, "00012-B", "P"}})
        exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_LANCAMENTO, ID_LANCAMENTO, CD_CREDITO, "
             "TP_PAGAMENTO, "
             "VL_DOCUMENTO, TP_SITUACAO) VALUES (:I, :L, :D, :C, :T, 50, 'A')",
             {{"I", id}, {"L", lancamento}, {"D", documento}, {"C", codigo}, {"T", tipo}});
    // Payables 1 and 3, the ones settled below, each get one apportionment row of 50, with ids 10
    // and 30.
    for (const int pagamento : {1, 3})
        exec("INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, VL_PAGAMENTO) VALUES (:I, :P, 50)",
             {{"I", pagamento * 10}, {"P", pagamento}});
    // Every list is opened before the settling update, so their loaded rows still show 'A' for
    // payables 1 and 3 when the actions run.
    drevo->tblCompras.open();
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 10));
    drevo->tblOrdensCompra.open();
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("ID_ORDEMCOMPRA", 20));
    drevo->tblComprasPagamentos.open();
    drevo->tblOrdensCompraPagamentos.open();
    kalvorin->tblPagamentos.open();
    kalvorin->tblPagamentosCustos.open();
    // Settled by the finance side after the lists were read.
    exec("UPDATE KLV_PAGAMENTOS SET TP_SITUACAO = 'B', VL_PAGAMENTO = 50 WHERE ID_PAGAMENTO IN (1, 3)");

    // A case holds the dataset by reference, the key to locate and the action expected to abort.
    struct Caso {
        const char* nome;
        ds::Query& lista;
        const char* chave;
        int id;
        std::function<void(ds::Query&)> acao;
    };
    // Raising VL_DOCUMENTO from 50 to 80 is the change that must be refused on post.
    const auto mudar = [](ds::Query& q) {
        q.edit();
        q.fieldByName("VL_DOCUMENTO").setAsFloat(80);
        q.post();
    };
    const auto apagar = [](ds::Query& q) { q.remove(); };
    // The apportionment actions are changing a row's value to 20 and appending a new row of 10.
    const auto mudarRateio = [](ds::Query& q) {
        q.edit();
        q.fieldByName("VL_PAGAMENTO").setAsFloat(20);
        q.post();
    };
    const auto ratear = [](ds::Query& q) {
        q.append();
        q.fieldByName("VL_PAGAMENTO").setAsFloat(10);
        q.post();
    };
    const Caso casos[] = {
        {"parcela alterada", drevo->tblComprasPagamentos, "ID_PAGAMENTO", 1, mudar},
        {"parcela apagada", drevo->tblComprasPagamentos, "ID_PAGAMENTO", 1, apagar},
        {"previsão alterada", drevo->tblOrdensCompraPagamentos, "ID_PAGAMENTO", 3, mudar},
        {"previsão apagada", drevo->tblOrdensCompraPagamentos, "ID_PAGAMENTO", 3, apagar},
    };
    // Counts settled payables 1 and 3 still at 50 and their apportionment rows still at 50. "2 2"
    // means nothing of either was written.
    const auto estado = [this] {
        return QStringLiteral("%1 %2")
            .arg(contar("KLV_PAGAMENTOS",
                        "ID_PAGAMENTO IN (1, 3) AND VL_DOCUMENTO = 50 AND TP_SITUACAO = 'B'"))
            .arg(contar("KLV_PAGAMENTOS_CUSTOS", "ID_CUSTO IN (10, 30) AND VL_PAGAMENTO = 50"));
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(c.lista.locate(c.chave, c.id)) << c.nome;
        // Cleared for each case so each case checks exactly one message.
        mensagens.clear();
        EXPECT_THROW(c.acao(c.lista), ds::AbortException) << c.nome;
        // A refused post may leave the dataset editing; cancelling clears it for the next case.
        if (c.lista.isEditing()) c.lista.cancel();
        // The message uses the payable's CD_CREDITO: '4711-A' for payable 1 and '00012-A' for
        // payable 3.
        EXPECT_EQ(
            mensagens.texts(),
            QStringList{QStringLiteral("O pagamento %1 já foi baixado e não pode ser alterado nem apagado.")
                            .arg(c.id == 1 ? "4711-A" : "00012-A")})
            << c.nome;
        EXPECT_EQ(estado(), "2 2") << c.nome;
    }
    // The apportionment of a settled payable, changed, added to or deleted.
    for (const int pagamento : {1}) {
        ASSERT_TRUE(kalvorin->tblPagamentos.locate("ID_PAGAMENTO", pagamento));
        ds::Query& rateio = kalvorin->tblPagamentosCustos;
        for (const auto& acao :
             {std::function<void(ds::Query&)>(mudarRateio), std::function<void(ds::Query&)>(ratear),
              std::function<void(ds::Query&)>(apagar)}) {
            rateio.first();
            mensagens.clear();
            EXPECT_THROW(acao(rateio), ds::AbortException) << pagamento;
            if (rateio.isEditing()) rateio.cancel();
            // Only the count of messages is checked here, not their text.
            EXPECT_EQ(mensagens.texts().size(), 1) << pagamento;
            EXPECT_EQ(estado(), "2 2") << pagamento;
        }
    }
    // There are still two apportionment rows: the refused append added none and the refused delete
    // removed none.
    EXPECT_EQ(contar("KLV_PAGAMENTOS_CUSTOS"), 2);

    // The open ones are still changed and deleted.
    mensagens.clear();
    // Payable 2 is open, so its change to 80 saves. Open payable 4 is deleted, and neither action
    // produces a message.
    ASSERT_TRUE(drevo->tblComprasPagamentos.locate("ID_PAGAMENTO", 2));
    mudar(drevo->tblComprasPagamentos);
    ASSERT_TRUE(drevo->tblOrdensCompraPagamentos.locate("ID_PAGAMENTO", 4));
    drevo->tblOrdensCompraPagamentos.remove();
    // On failure, any messages are shown joined in the output.
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(pago("VL_DOCUMENTO", 2).toDouble(), 80.0);
    EXPECT_EQ(contar("KLV_PAGAMENTOS", "ID_PAGAMENTO = 4"), 0);
}

TEST_F(DrevoPagamentosTest, AnInvoiceWhoseSupplierIsNotRegisteredKeepsTheInstalmentsCreditAccount) {
    ds::Query& compras = drevo->tblCompras;
    compras.open();
    compras.append();
    // The invoice is saved with supplier 1, and its instalment then takes account 100.
    preencher(compras, FORNECEDOR, 30, 40, 50, 60);
    compras.post();
    ds::Query& parcelas = drevo->tblComprasPagamentos;
    parcelas.open();
    parcelas.append();
    parcelas.post();
    const int id = parcelas.fieldByName("ID_PAGAMENTO").asInteger();

    compras.edit();
    // Supplier 999 has no row, yet after the instalment is saved again it still holds 100. An
    // order payment with no registered supplier, by contrast, starts empty.
    compras.fieldByName("ID_FORNECEDOR").setAsInteger(999);
    compras.post();
    parcelas.edit();
    parcelas.fieldByName("VL_DOCUMENTO").setAsFloat(10);
    parcelas.post();
    EXPECT_EQ(pago("ID_CONTA_CREDITO", id).toInt(), CONTA);
}

} // namespace
