// Headers of the purchasing documents: ids, numbers, defaults, configuration warehouses, stamps and
// state texts.

#include "test_drevo_fixture.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using drevo_test::DrevoKalvorinTest;
using drevo_test::hoje;

namespace {

// The purchasing module after the finance module, as the program makes them.
class DrevoCabecalhosTest : public DrevoKalvorinTest {
protected:
    // Purchase warehouse 7 and sale warehouse 9, the values expected in Documento::estoque.
    void configuracao() {
        exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_COMPRA, ID_ESTOQUE_VENDA) VALUES (1, "
             "7, 9)");
    }
};

// One header dataset, reached through a member pointer, so that the same checks run over every
// document.
struct Documento {
    ds::Query TdtmDrevo::*cabecalho;
    const char* tabela;
    const char* chave;
    const char* codigo; // empty: no series
    // Date fields that a new header must fill with today's date.
    std::vector<const char*> datas;
    // An invalid QVariant marks a document that takes no warehouse; the test without a
    // configuration row skips those.
    QVariant estoque; // with the configuration row: compra 7, venda 9
};

const std::vector<Documento>& documentos() {
    static const std::vector<Documento> lista = {
        {&TdtmDrevo::tblRequisicoes,
         "DVO_REQUISICOES",
         "ID_REQUISICAO",
         "CD_REQUISICAO",
         {"DT_REQUISICAO"},
         {}},
        {&TdtmDrevo::tblConsultas, "QDR_CONSULTAS", "ID_CONSULTA", "CD_CONSULTA", {"DT_CONSULTA"}, {}},
        {&TdtmDrevo::tblCotacoes, "DVO_COTACOES", "ID_COTACAO", "CD_COTACAO", {"DT_COTACAO"}, {}},
        {&TdtmDrevo::tblOrdensCompra,
         "DVO_ORDENSCOMPRA",
         "ID_ORDEMCOMPRA",
         "CD_ORDEMCOMPRA",
         {"DT_ORDEMCOMPRA"},
         7},
        {&TdtmDrevo::tblCompras, "DVO_COMPRAS", "ID_COMPRA", "", {"DT_COMPRA", "DT_LANCAMENTO"}, 7},
        {&TdtmDrevo::tblRetorno, "DVO_RETORNO", "ID_RETORNO", "CD_RETORNO", {"DT_RETORNO"}, 9},
    };
    return lista;
}

TEST_F(DrevoCabecalhosTest, ANewHeaderTakesItsIdDefaultsAndItsNumberAtTheFirstPostOnly) {
    configuracao();
    // User 6, so the stamp check can find the saved row by ID_USUARIO = 6.
    dtmSistema->UsuarioId = 6;
    for (const Documento& doc : documentos()) {
        ds::Query& q = (*drevo).*doc.cabecalho;
        SCOPED_TRACE(q.name().toStdString());
        q.open();
        q.append();
        // The id is already set at append and must equal the table's counter, so it is drawn
        // before the post.
        const int id = q.fieldByName(QLatin1String(doc.chave)).asInteger();
        EXPECT_EQ(id, contador(QLatin1String(doc.tabela)));
        EXPECT_EQ(q.fieldByName("TP_SITUACAO").asString(), QStringLiteral("A"));
        for (const char* data : doc.datas)
            EXPECT_EQ(q.fieldByName(QLatin1String(data)).asDateTime(), hoje()) << data;
        // Only headers that have an ID_ESTOQUE field are checked.
        if (q.findField("ID_ESTOQUE")) {
            EXPECT_EQ(q.fieldByName("ID_ESTOQUE").value(), doc.estoque);
        }
        q.post();

        const QString onde = QStringLiteral("%1 = %2 AND ID_USUARIO = 6 AND DT_ATUALIZACAO IS NOT NULL")
                                 .arg(QLatin1String(doc.chave))
                                 .arg(id);
        ASSERT_EQ(contar(QLatin1String(doc.tabela), onde), 1);
        // An empty codigo is the purchase invoice: no number, no discount and no series row
        // created for it.
        if (!*doc.codigo) {
            EXPECT_TRUE(q.fieldByName("CD_DOCUMENTO").isNull());
            EXPECT_TRUE(q.fieldByName("CD_COMPRA").isNull());
            EXPECT_EQ(q.fieldByName("PR_DESCONTO").asFloat(), 0.0);
            EXPECT_EQ(contar("SIS_NUMERACAO", "TX_TABELA = 'DVO_COMPRAS'"), 0) << "invoices draw no number";
            continue;
        }
        const QString codigo = QLatin1String(doc.codigo);
        // The first number of a new series is 00001, and the module also keeps it in CodigoGerado.
        EXPECT_EQ(q.fieldByName(codigo).asString(), QStringLiteral("00001"));
        EXPECT_EQ(drevo->CodigoGerado, QStringLiteral("00001"));

        // Saving it again keeps the number, even one the user changed.
        q.edit();
        // The number is changed to A-7 and saved; the stored value must stay A-7, so a later post
        // does not draw a new number.
        q.fieldByName(codigo).setAsString(QStringLiteral("A-7"));
        q.post();
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                            .arg(codigo, QLatin1String(doc.tabela), QLatin1String(doc.chave))
                            .arg(id))
                      .toString(),
                  QStringLiteral("A-7"));
        q.close();
    }
}

// No configuration row is inserted, so warehouses 7 and 9 are unknown; only documents that take a
// warehouse are checked.
TEST_F(DrevoCabecalhosTest, WithoutAConfigurationRowTheWarehousesStayEmpty) {
    for (const Documento& doc : documentos()) {
        if (!doc.estoque.isValid()) continue;
        ds::Query& q = (*drevo).*doc.cabecalho;
        SCOPED_TRACE(q.name().toStdString());
        q.open();
        q.append();
        EXPECT_TRUE(q.fieldByName("ID_ESTOQUE").isNull());
        q.post();
    }
}

TEST_F(DrevoCabecalhosTest, AManualSeriesKeepsTheTypedNumberEvenEmpty) {
    // A series row with TP_AUTOMATICO 'N' and no number: the first post keeps the typed OC-15, and
    // the second, left empty, stays null instead of drawing a number.
    exec("INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('DVO_ORDENSCOMPRA', "
         "NULL, 'N')");
    ds::Query& ordens = drevo->tblOrdensCompra;
    ordens.open();
    ordens.append();
    ordens.fieldByName("CD_ORDEMCOMPRA").setAsString(QStringLiteral("OC-15"));
    ordens.post();
    ordens.append();
    ordens.post();
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "CD_ORDEMCOMPRA = 'OC-15'"), 1);
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA", "CD_ORDEMCOMPRA IS NULL"), 1);
}

// Each state text, and an empty text for a code the document does not know.
TEST_F(DrevoCabecalhosTest, StateTexts) {
    // One order, one invoice and an item linking them, so the invoice's order list has exactly one
    // row to show its state text.
    exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA) VALUES (1, '00001')");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA) VALUES (1)");
    exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_ORDEMCOMPRA) VALUES (1, 1, 1)");
    const struct {
        ds::Query TdtmDrevo::*dataset;
        const char* tabela;
        const char* chave;
        std::vector<std::pair<const char*, const char*>> textos;
    } casos[] = {
        {&TdtmDrevo::tblConsultas,
         "QDR_CONSULTAS",
         "ID_CONSULTA",
         {{"A", "Aguardando"}, {"X", "Cancelado"}, {"P", "Aprovado"}, {"R", "Reprovado"}, {"T", ""}}},
        {&TdtmDrevo::tblCotacoes,
         "DVO_COTACOES",
         "ID_COTACAO",
         {{"A", "Aguardando"}, {"X", "Cancelada"}, {"P", "Aprovada"}, {"V", "Aprovada"}, {"R", ""}}},
        {&TdtmDrevo::tblOrdensCompra,
         "DVO_ORDENSCOMPRA",
         "ID_ORDEMCOMPRA",
         {{"A", "Aguardando"},
          {"X", "Cancelada"},
          {"T", "Entregue Total"},
          {"P", "Entregue Parcial"},
          {"V", ""}}},
        {&TdtmDrevo::tblComprasOrdens,
         "DVO_ORDENSCOMPRA",
         "ID_ORDEMCOMPRA",
         {{"A", "Aguardando"},
          {"X", "Cancelada"},
          {"T", "Entregue Total"},
          {"P", "Entregue Parcial"},
          {"R", ""}}},
    };
    // The invoices are opened so that the orders listed by tblComprasOrdens follow the current
    // invoice.
    drevo->tblCompras.open();
    for (const auto& caso : casos) {
        ds::Query& q = (*drevo).*caso.dataset;
        SCOPED_TRACE(q.name().toStdString());
        // The order row already exists; the other tables get a single row with key 1.
        if (QLatin1String(caso.tabela) != QLatin1String("DVO_ORDENSCOMPRA"))
            exec(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(QLatin1String(caso.tabela), caso.chave));
        // The last code in each list is one the document does not know and must give an empty
        // text; for quotations, V gives Aprovada just as P does.
        for (const auto& [codigo, texto] : caso.textos) {
            // No WHERE clause is needed because each table holds one row; reopening the dataset
            // makes the new code show in TX_SITUACAO.
            exec(QStringLiteral("UPDATE %1 SET TP_SITUACAO = :S").arg(QLatin1String(caso.tabela)),
                 {{"S", QLatin1String(codigo)}});
            q.close();
            q.open();
            ASSERT_EQ(q.recordCount(), 1);
            EXPECT_EQ(q.fieldByName("TX_SITUACAO").asString(), QString::fromUtf8(texto)) << codigo;
        }
    }
}

// The orders an invoice delivers: each once, whatever the number of its items.
TEST_F(DrevoCabecalhosTest, TheOrdersOfAnInvoiceAreListedOnceEach) {
    exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, TP_SITUACAO) VALUES (1, '00015', "
         "'P')");
    exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, TP_SITUACAO) VALUES (2, '00012', "
         "'T')");
    exec("INSERT INTO DVO_ORDENSCOMPRA (ID_ORDEMCOMPRA, CD_ORDEMCOMPRA, TP_SITUACAO) VALUES (3, '00013', "
         "'A')");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA) VALUES (1)");
    exec("INSERT INTO DVO_COMPRAS (ID_COMPRA) VALUES (2)");
    int item = 0;
    // Invoice 1 has two items from order 1 and one from order 2; order 3 belongs only to invoice 2
    // and must not appear.
    for (const auto& [compra, ordem] :
         std::initializer_list<std::pair<int, int>>{{1, 1}, {1, 1}, {1, 2}, {2, 3}})
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_ORDEMCOMPRA) VALUES (:I, :C, :O)",
             {{"I", ++item}, {"C", compra}, {"O", ordem}});
    drevo->tblCompras.open();
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 1));
    ds::Query& ordens = drevo->tblComprasOrdens;
    ordens.open();
    QStringList vistas;
    for (ordens.first(); !ordens.eof(); ordens.next())
        vistas << ordens.fieldByName("CD_ORDEMCOMPRA").asString() + ' ' +
                      ordens.fieldByName("TX_SITUACAO").asString();
    // 00012 comes before 00015 although its id is larger, so the list follows the order numbers
    // and not the ids.
    EXPECT_EQ(vistas, QStringList({"00012 Entregue Total", "00015 Entregue Parcial"}));
    // The list only shows orders; it cannot be edited.
    EXPECT_FALSE(ordens.canModify());
}

} // namespace
