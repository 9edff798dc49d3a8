// "Vincular Nota de Compra": the NF-e fills the invoice on screen (typed earlier by hand), replaces
// its items (the order items they delivered stay delivered, by the note's item of the same product), keeps
// its instalments and adds the note's weights to
// its own; a processed invoice is linked only by a user with the right, and a failure leaves the typed
// invoice as it was.

#include "test_nfe_apoio.h"

using namespace nfe_teste;

namespace {

constexpr int kDigitada = 900;

// Each test starts from invoice 900, typed by hand for supplier 70. It holds two items that
// deliver items 501 and 502 of order 50, and one instalment of 640. The window has it selected,
// with its items and instalments open, so the tests can check both the rows and what the screen
// shows.
class NFeVinculacao : public NFeTest {
protected:
    // The base SetUp has to run first, because these rows go into the database it prepares.
    void SetUp() override {
        NFeTest::SetUp();
        // The test expects the linked invoice to keep ID_FORNECEDOR 70, so this row is the
        // supplier the note's issuer is matched to.
        exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_CNPJ, TP_SITUACAO) VALUES (70, "
             "'FERRAVENTO', '48.291.357/0001-00', 'A')");
        // The weights 1.5 and 2.25 are the typed figures the note's weights are added to. The
        // observation 'digitada' and the total of 640 are what a failed link must leave in place.
        exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, DT_COMPRA, TP_SITUACAO, ID_FORNECEDOR, "
             "ID_ESTOQUE, "
             "NR_PESO_LIQUIDO, NR_PESO_BRUTO, TL_OBSERVACOES, VL_TOTAL) VALUES (900, '4521', :D, 'A', 70, 1, "
             "1.5, "
             "2.25, 'digitada', 640)",
             {{"D", dia(16)}});
        // Situation 'T' is the state the linked test expects order 50 to still have afterwards.
        exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, TP_SITUACAO, ID_FORNECEDOR) "
             "VALUES (50, "
             "'00050', 'T', 70)");
        // ID_COMPRA = 900 marks this order item as delivered by the typed invoice. Linking has to
        // keep that mark even though item 901, which refers to it, is replaced.
        exec("INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, NR_QUANTIDADE, "
             "ID_COMPRA) "
             "VALUES (501, 50, 1, 10, 900)");
        // The unit 'CX' and quantity 10 are part of the "1|CX|10" row that comoDigitada expects to
        // survive a refused or denied link.
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, VL_TOTAL, ID_ORDEMCOMPRA, ID_ORDEMCOMPRA_ITEM) VALUES (901, 900, 1, 'CX', 10, 45, "
             "450, 50, "
             "501)");
        // Product 2 is not among the note's items, so order item 502 is the one that stays
        // delivered with no item pointing to it.
        exec("INSERT INTO DVO_ORDENSCOMPRA_PRODUTOS (ID_ITEM, ID_ORDEMCOMPRA, ID_PRODUTO, NR_QUANTIDADE, "
             "ID_COMPRA) VALUES (502, 50, 2, 5, 900)");
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, "
             "VL_UNITARIO, VL_TOTAL, ID_ORDEMCOMPRA, ID_ORDEMCOMPRA_ITEM) VALUES (902, 900, 2, 'PAR', 5, 38, "
             "190, 50, 502)");
        // This is the only instalment. After linking, the test expects it to still be the single
        // row in KLV_PAGAMENTOS.
        exec("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, TP_LANCAMENTO, ID_LANCAMENTO, "
             "CD_CREDITO, "
             "VL_DOCUMENTO, DT_VENCIMENTO, TP_SITUACAO) VALUES (950, 'R', 'SCP', 900, '4521', 640, :V, 'A')",
             {{"V", dia(30)}});
        // The window's datasets are positioned on the typed invoice before the test runs. Their
        // record counts are compared after each attempt.
        selecionar(kDigitada);
        drevo->tblComprasProdutos.open();
        drevo->tblComprasPagamentos.open();
    }
    // Each row reads "product|unit|quantity" in item order, for example "1|CX|10".
    QStringList itens() {
        return linhas(
            "SELECT ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = 900 "
            "ORDER BY ID_ITEM");
    }
    // The typed invoice, untouched.
    void comoDigitada(const char* caso) {
        // All columns are fetched, so the check can confirm that the NF-e fields stayed null and
        // the typed values stayed as entered.
        const QVariantMap c = linha("SELECT * FROM DVO_COMPRAS WHERE ID_COMPRA = 900");
        // When situacao is null, the invoice is expected to still be 'A'. The rights test sets
        // situacao to 'P' before calling this.
        EXPECT_EQ(c["TP_SITUACAO"].toString(), QString::fromLatin1(situacao ? situacao : "A")) << caso;
        EXPECT_TRUE(c["TP_NFE"].isNull()) << caso;
        EXPECT_TRUE(c["CD_NFE_CHAVE"].isNull()) << caso;
        EXPECT_DOUBLE_EQ(c["NR_PESO_LIQUIDO"].toDouble(), 1.5) << caso;
        EXPECT_EQ(c["TL_OBSERVACOES"].toString(), "digitada") << caso;
        EXPECT_EQ(itens(), (QStringList{"1|CX|10", "2|PAR|5"})) << caso;
        // One row means the link attempt created no new invoice. This holds only in the tests that
        // call this helper, none of which add invoices.
        EXPECT_EQ(contar("DVO_COMPRAS"), 1) << caso;
        EXPECT_EQ(arquivos(), QStringList()) << caso;
        EXPECT_TRUE(pdfs.isEmpty()) << caso;
    }
    // This is the expected TP_SITUACAO for comoDigitada. It is null unless a test changed the
    // invoice's situation.
    const char* situacao = nullptr;
};

TEST_F(NFeVinculacao, TheNoteFillsTheTypedInvoiceAndReplacesItsItems) {
    // The screws the order delivered are the note's first product.
    exec("UPDATE DVO_PRODUTOS SET CD_PRODUTO_FABRICANTE = 'FV-1001' WHERE ID_PRODUTO = 1");
    // This counts calls to the hook passed to importar. Exactly one call is expected, standing for
    // the window's Modificar.
    int modificar = 0;
    ASSERT_TRUE(importar(fixture("nfe-autorizada.xml"), true, [&] { ++modificar; }));
    EXPECT_EQ(modificar, 1) << "the window's Modificar";
    EXPECT_EQ(mensagens.texts(), QStringList());
    EXPECT_EQ(contar("DVO_COMPRAS"), 1) << "no new invoice";

    const QVariantMap c = linha("SELECT * FROM DVO_COMPRAS WHERE ID_COMPRA = 900");
    EXPECT_EQ(c["TP_NFE"].toString(), "V");
    EXPECT_EQ(c["TP_SITUACAO"].toString(), "E");
    EXPECT_EQ(c["CD_NFE_CHAVE"].toString(), kChave);
    EXPECT_EQ(c["CD_COMPRA"].toString(), "10293847");
    EXPECT_EQ(c["DT_COMPRA"].toDateTime(), dia(15));
    EXPECT_DOUBLE_EQ(c["VL_TOTAL"].toDouble(), 650.19);
    EXPECT_EQ(c["ID_FORNECEDOR"].toInt(), 70) << "the registered supplier";
    EXPECT_EQ(c["ID_ESTOQUE"].toInt(), 1) << "what the note does not say stays";
    EXPECT_DOUBLE_EQ(c["NR_PESO_LIQUIDO"].toDouble(), 16.5) << "1,5 typed + 12,5 + 2,5";
    EXPECT_DOUBLE_EQ(c["NR_PESO_BRUTO"].toDouble(), 18.25) << "2,25 typed + 13,25 + 2,75";
    EXPECT_TRUE(c["TL_OBSERVACOES"].toString().startsWith("ICMS ST retido"));

    // The order shows that the note's three items replace the typed two. The first is product 1,
    // matched through CD_PRODUTO_FABRICANTE 'FV-1001' set above.
    EXPECT_EQ(
        linhas(
            "SELECT P.CD_PRODUTO_FABRICANTE, I.NR_QUANTIDADE FROM DVO_COMPRAS_PRODUTOS I JOIN DVO_PRODUTOS "
            "P ON P.ID_PRODUTO = I.ID_PRODUTO WHERE I.ID_COMPRA = 900 ORDER BY I.ID_ITEM"),
        (QStringList{"FV-1001|10", "FV-2040|2,5", "FV-3300|4"}));
    // The typed item rows themselves are gone, not just hidden by the window.
    EXPECT_EQ(contar("DVO_COMPRAS_PRODUTOS", "ID_ITEM IN (901, 902)"), 0);
    EXPECT_EQ(linhas("SELECT ID_ITEM, ID_COMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS ORDER BY ID_ITEM"),
              (QStringList{"501|900", "502|900"}))
        << "the replaced items' order items stay delivered by the invoice, also one the note does not name";
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = 50").toString(), "T")
        << "its order is not open to be invoiced again";
    EXPECT_EQ(
        linhas("SELECT I.ID_PRODUTO, I.ID_ORDEMCOMPRA, I.ID_ORDEMCOMPRA_ITEM FROM DVO_COMPRAS_PRODUTOS I "
               "WHERE I.ID_COMPRA = 900 AND I.ID_ORDEMCOMPRA IS NOT NULL"),
        QStringList{"1|50|501"})
        << "the note's item of the same product delivers it now";
    EXPECT_EQ(linhas("SELECT ID_PAGAMENTO, CD_CREDITO FROM KLV_PAGAMENTOS"), QStringList{"950|4521"})
        << "the typed instalment stays, none is added";

    EXPECT_EQ(drevo->tblCompras.fieldByName("TP_NFE").asString(), "V");
    EXPECT_FALSE(drevo->tblCompras.isEditing());
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 3) << "the window shows the note's items";
    // The note is archived once under the issuer's CNPJ and key, and a single DANFE is produced.
    EXPECT_EQ(arquivos(), QStringList{registradas("48291357000100", kChave)});
    EXPECT_EQ(modelos, QStringList{"DANFE"});
}

// A note already registered is refused here too, whichever invoice holds it.
TEST_F(NFeVinculacao, ANoteAlreadyImportedIsNotLinked) {
    // Invoice 900 holds the key while invoice 901 is selected. This shows the duplicate check
    // looks at every invoice, not only the one being linked.
    exec("UPDATE DVO_COMPRAS SET CD_NFE_CHAVE = :K WHERE ID_COMPRA = 900", {{"K", kChave}});
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, CD_DOCUMENTO, TP_SITUACAO) VALUES (901, '77', 'A')");
    selecionar(901);
    EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"), true));
    EXPECT_EQ(mensagens.texts(),
              QStringList{QString("A NFe \"%1\" já se encontra registrada no sistema").arg(kChave)});
    EXPECT_TRUE(valor("SELECT TP_NFE FROM DVO_COMPRAS WHERE ID_COMPRA = 901").isNull());
    // Both typed items are still on invoice 900.
    EXPECT_EQ(itens().size(), 2);
}

// A processed invoice ('P') is linked only by a group with the right "05.02.14.99"; without it
// nothing is said and nothing changes.
TEST_F(NFeVinculacao, AProcessedInvoiceNeedsTheRight) {
    // Group 41 has the access row with 'N' and group 42 has it with 'S'. CarregarAcessos reloads
    // them, so switching GrupoId afterwards changes the answer without touching the database.
    exec("UPDATE DVO_COMPRAS SET TP_SITUACAO = 'P' WHERE ID_COMPRA = 900");
    exec("INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO, TX_DESCRICAO) VALUES (777, '05.02.14.99', "
         "'Processadas')");
    exec("INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (41, 'COMPRAS', 0)");
    exec("INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (42, 'GERÊNCIA', 0)");
    exec("INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (41, 777, 'N', "
         "0)");
    exec("INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (42, 777, 'S', "
         "0)");
    sistema->CarregarAcessos();
    selecionar(kDigitada);
    // comoDigitada must now expect the invoice to remain 'P'.
    situacao = "P";

    sistema->GrupoId = 41;
    // The refusal shows no message at all, which separates it from the other refusals in these
    // tests.
    EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"), true));
    EXPECT_EQ(mensagens.texts(), QStringList());
    comoDigitada("without the right");

    sistema->GrupoId = 42;
    EXPECT_TRUE(importar(fixture("nfe-autorizada.xml"), true));
    EXPECT_EQ(valor("SELECT TP_NFE FROM DVO_COMPRAS WHERE ID_COMPRA = 900").toString(), "V");
}

TEST_F(NFeVinculacao, ThereMustBeAnInvoiceToLinkTo) {
    // The selection is replaced with a query that returns no rows, leaving the window without a
    // current invoice.
    drevo->tblCompras.close();
    drevo->tblCompras.setSQL("SELECT * FROM DVO_COMPRAS WHERE 1=2");
    drevo->tblCompras.open();
    EXPECT_FALSE(importar(fixture("nfe-autorizada.xml"), true));
    // dialogos stays at 0, so the check runs before any file is asked for.
    EXPECT_EQ(dialogos, 0) << "no file is asked for";
    EXPECT_EQ(mensagens.texts(), QStringList{"Selecione a NOTA DE COMPRA à qual a NF-e será vinculada."});
    comoDigitada("empty list");
}

// A refusal of the database halfway through gives the typed invoice back whole: its header, its
// items and what the list shows.
class NFeVinculacaoRecusada : public NFeVinculacao {
protected:
    // The constraint is committed in its own transaction before the modules load. Any insert of a
    // second item with the same unit into one invoice then fails inside the link.
    void antesDosModulos() override {
        fb::Connection& c = dtmSistema->IBODatabase.connection();
        fb::Transaction tr(c);
        c.executeImmediate(
            "ALTER TABLE DVO_COMPRAS_PRODUTOS ADD CONSTRAINT UQ_TESTE_UNIDADE UNIQUE (ID_COMPRA, "
            "TX_UNIDADE)",
            &tr);
        tr.commit();
    }
};

TEST_F(NFeVinculacaoRecusada, AFailureLeavesTheTypedInvoiceWhole) {
    // Two of its products share a unit: the second item is refused.
    EXPECT_FALSE(importar(fixture("nfe-ferravento-segunda.xml"), true));
    // value(1) yields an empty string if fewer than two messages came, so a missing refusal
    // message fails here instead of crashing.
    EXPECT_EQ(mensagens.texts().value(1), kNaoImportada);
    comoDigitada("refused");
    // The window's current record must also be restored, not only the database row.
    EXPECT_EQ(drevo->tblCompras.fieldByName("TL_OBSERVACOES").asString(), "digitada");
    EXPECT_TRUE(drevo->tblCompras.fieldByName("TP_NFE").isNull());
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 2);
}

} // namespace
