// Payment rows of purchase orders (forecast) and purchase invoices (instalments) in the finance
// module's payables: what they take from their document, and from whose supplier.

#include "test_drevo_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

using drevo_test::DrevoKalvorinTest;

namespace {

constexpr int FORNECEDOR = 1, CONTA = 100;  // the document's supplier and its ledger account
constexpr int OUTRO = 2, CONTA_OUTRO = 200; // another supplier, left current by a window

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
        ASSERT_TRUE(kalvorin->tblFornecedores.locate("ID_FORNECEDOR", OUTRO));
    }
    // A document's columns the payment rows copy.
    void preencher(ds::Dataset& doc, int fornecedor, int despesa, int centro, int tipo, int forma) {
        doc.fieldByName("ID_FORNECEDOR").setAsInteger(fornecedor);
        doc.fieldByName("ID_CONTA_DESPESA").setAsInteger(despesa);
        doc.fieldByName("ID_CENTROCUSTO").setAsInteger(centro);
        doc.fieldByName("ID_TIPODOCUMENTO").setAsInteger(tipo);
        doc.fieldByName("ID_FORMAPAGAMENTO").setAsInteger(forma);
    }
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
    preencher(ordens, FORNECEDOR, 30, 40, 50, 60);
    ordens.fieldByName("DT_ORDEMCOMPRA").setAsDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    const int ordem = ordens.fieldByName("ID_ORDEMCOMPRA").asInteger();

    ds::Query& pagamentos = drevo->tblOrdensCompraPagamentos;
    pagamentos.open();
    pagamentos.append();
    EXPECT_EQ(ordens.state(), ds::DataSetState::Edit);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA",
                     QStringLiteral("ID_ORDEMCOMPRA = %1 AND CD_ORDEMCOMPRA = '00001'").arg(ordem)),
              1)
        << "an order being inserted is saved before its first payment row";

    EXPECT_EQ(pagamentos.fieldByName("ID_PAGAMENTO").asInteger(), contador("KLV_PAGAMENTOS"));
    EXPECT_EQ(pagamentos.fieldByName("ID_CONTA_CREDITO").asInteger(), CONTA);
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
    EXPECT_EQ(pagamentos.fieldByName("DT_LANCAMENTO").asDateTime(),
              QDateTime(QDate::currentDate(), QTime(0, 0)));

    pagamentos.fieldByName("VL_DOCUMENTO").setAsFloat(33.3333);
    pagamentos.post();
    pagamentos.requery();
    EXPECT_EQ(pagamentos.recordCount(), 1) << "the row shows among the order's payments";
    EXPECT_EQ(pagamentos.fieldByName("ID_CONTA_CREDITO").asInteger(), CONTA);
}

TEST_F(DrevoPagamentosTest, AnOrderWhoseSupplierIsNotRegisteredLeavesTheCreditAccountEmpty) {
    ds::Query& ordens = drevo->tblOrdensCompra;
    ordens.open();
    ordens.append();
    preencher(ordens, 999, 30, 40, 50, 60);
    ordens.post();
    drevo->tblOrdensCompraPagamentos.open();
    drevo->tblOrdensCompraPagamentos.append();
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
    EXPECT_EQ(compras.state(), ds::DataSetState::Edit);
    EXPECT_EQ(contar("DVO_COMPRAS", QStringLiteral("ID_COMPRA = %1").arg(compra)), 1)
        << "an invoice being inserted is saved before its first instalment";
    EXPECT_EQ(parcelas.fieldByName("ID_LANCAMENTO").asInteger(), compra);
    EXPECT_EQ(parcelas.fieldByName("TP_LANCAMENTO").asString(), QStringLiteral("SCP"));
    EXPECT_EQ(parcelas.fieldByName("TP_PAGAMENTO").asString(), QStringLiteral("R"));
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
    compras.post();
    parcelas.edit();
    parcelas.fieldByName("ID_CENTROCUSTO").setAsInteger(45);
    parcelas.post();
    EXPECT_EQ(pago("ID_CENTROCUSTO", id).toInt(), 41);
    EXPECT_EQ(pago("ID_CONTA_DESPESA", id).toInt(), 31);
    EXPECT_EQ(pago("ID_CONTA_CREDITO", id).toInt(), CONTA_OUTRO);
    EXPECT_EQ(pago("ID_TIPODOCUMENTO", id).toInt(), 51);
    EXPECT_EQ(pago("ID_FORMA_CREDITO", id).toInt(), 61);

    // Apportioned: centre and account stay empty together, the rest still follows the invoice.
    exec(QStringLiteral(
             "INSERT INTO KLV_PAGAMENTOS_CUSTOS (ID_CUSTO, ID_PAGAMENTO, VL_PAGAMENTO) VALUES (1, %1, 100)")
             .arg(id));
    parcelas.edit();
    parcelas.fieldByName("TX_DESCRICAO").setAsString(QStringLiteral("RATEADA"));
    parcelas.post();
    EXPECT_TRUE(pago("ID_CENTROCUSTO", id).isNull());
    EXPECT_TRUE(pago("ID_CONTA_DESPESA", id).isNull());
    EXPECT_EQ(pago("ID_TIPODOCUMENTO", id).toInt(), 51);
    EXPECT_EQ(pago("ID_FORMA_CREDITO", id).toInt(), 61);
}

TEST_F(DrevoPagamentosTest, AnInvoiceWhoseSupplierIsNotRegisteredKeepsTheInstalmentsCreditAccount) {
    ds::Query& compras = drevo->tblCompras;
    compras.open();
    compras.append();
    preencher(compras, FORNECEDOR, 30, 40, 50, 60);
    compras.post();
    ds::Query& parcelas = drevo->tblComprasPagamentos;
    parcelas.open();
    parcelas.append();
    parcelas.post();
    const int id = parcelas.fieldByName("ID_PAGAMENTO").asInteger();

    compras.edit();
    compras.fieldByName("ID_FORNECEDOR").setAsInteger(999);
    compras.post();
    parcelas.edit();
    parcelas.fieldByName("VL_DOCUMENTO").setAsFloat(10);
    parcelas.post();
    EXPECT_EQ(pago("ID_CONTA_CREDITO", id).toInt(), CONTA);
}

} // namespace
