// Sales as the family's sales module relies on them: defaults and notes of a new sale, numbers per
// fiscal series, a sale turned consigned, its receivables and its lines.

#include "test_drevo_fixture.h"

#include "platform/dataset/Errors.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

using drevo_test::DrevoKalvorinTest;
using drevo_test::hoje;

namespace {

class DrevoVendasTest : public DrevoKalvorinTest {
protected:
    TQueryTransacional& vendas() { return drevo->tblVendas; }
    // A sale saved through the module; returns its id.
    int novaVenda(int cliente = 0) {
        if (!vendas().active()) vendas().open();
        vendas().append();
        if (cliente) vendas().fieldByName("ID_CLIENTE").setAsInteger(cliente);
        vendas().post();
        return vendas().fieldByName("ID_VENDA").asInteger();
    }
    int recebimentos(int venda, const char* lancamento = "DVO") {
        return contar("KLV_RECEBIMENTOS", QStringLiteral("ID_LANCAMENTO = %1 AND TP_LANCAMENTO = '%2'")
                                              .arg(venda)
                                              .arg(QLatin1String(lancamento)));
    }
};

TEST_F(DrevoVendasTest, ANewSaleTakesTheConfigurationAndItsNotes) {
    const QString semConfiguracao = QStringLiteral(",");
    const QString completa = QStringLiteral(
        "OBRIGADO,\"VOLTE SEMPRE, AMIGO\",\"Val Aprox dos Tributos R$0,00 (12,50%) - Fonte: IBPT \r\","
        "\"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL NÃO GERA CRÉDITO FISCAL DO ICMS E "
        "IPI\r\","
        "\"ISENÇÃO DE ICMS: CONFORME CONVÊNIO ICMS 126 DE 24/09/2010\","
        "\"PERMITE APROVEITAMENTO DO CRÉDITO DE ICMS NO VALOR DE R$ 0,00 , ALÍQUOTA DE 2,50% NOS TERMOS DO "
        "ART. 23 "
        "DA LC 123/06.\"");
    exec("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (5, 'ACME')");
    drevo->tblFabricantes.open();

    // Without a configuration row: only what does not come from it.
    ds::Query& configuracao = drevo->tblConfiguracao;
    vendas().open();
    vendas().append();
    EXPECT_TRUE(vendas().fieldByName("ID_ESTOQUE").isNull());
    EXPECT_EQ(vendas().fieldByName("DT_VENDA").asDateTime(), hoje());
    EXPECT_EQ(vendas().fieldByName("TP_SITUACAO").asString(), QStringLiteral("A"));
    EXPECT_EQ(vendas().fieldByName("TP_MOVIMENTO").asString(), QStringLiteral("S"));
    EXPECT_EQ(vendas().fieldByName("TP_TABELA").asString(), QStringLiteral("A"));
    EXPECT_EQ(vendas().fieldByName("PR_DESCONTO").asFloat(), 0.0);
    EXPECT_TRUE(vendas().fieldByName("ID_FABRICANTE").isNull());
    EXPECT_EQ(vendas().fieldByName("TL_MENSAGEM").asString(), semConfiguracao);
    vendas().cancel();

    exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, ID_ESTOQUE_VENDA, PR_ICMS_CREDITO, TP_TABELA, "
         "ID_COMISSAO, "
         "ID_CONTA_CREDITO, ID_CONTA_RECEITA, TP_APLICACAO, TX_NFE_MENSAGEM_1, TX_NFE_MENSAGEM_2, "
         "TP_NFE_TRIBUTOS, "
         "NR_NFE_TRIBUTOS, TP_VENDAS_SIMPLES, TP_NFE_ISENTO) VALUES (1, 9, 2.5, 'C', 3, 11, 12, 'R', "
         "'OBRIGADO', "
         "'VOLTE SEMPRE, AMIGO', 'S', 12.5, 'S', 'S')");
    configuracao.refresh();
    vendas().append();
    const struct {
        const char* coluna;
        const char* esperado;
    } colunas[] = {{"ID_ESTOQUE", "9"},        {"TP_TABELA", "C"},         {"ID_COMISSAO", "3"},
                   {"ID_CONTA_CREDITO", "11"}, {"ID_CONTA_RECEITA", "12"}, {"ID_FABRICANTE", "5"}};
    for (const auto& c : colunas)
        EXPECT_EQ(vendas().fieldByName(QLatin1String(c.coluna)).asString(), QLatin1String(c.esperado))
            << c.coluna;
    EXPECT_EQ(vendas().fieldByName("PR_ICMS_CREDITO").asFloat(), 2.5);
    EXPECT_EQ(vendas().fieldByName("TL_MENSAGEM").asString(), completa);
}

TEST_F(DrevoVendasTest, EachFiscalSeriesNumbersItsSalesApartAndATypedNumberStays) {
    exec("INSERT INTO DVO_SERIES (ID_SERIE, CD_SERIE) VALUES (2, 'B-1')");
    drevo->tblSeries.open();
    ASSERT_TRUE(drevo->tblSeries.locate("ID_SERIE", 2));
    novaVenda();
    EXPECT_EQ(vendas().fieldByName("CD_VENDA").asString(), QStringLiteral("00001"));
    EXPECT_EQ(vendas().fieldByName("ID_SERIE").asInteger(), 2);
    novaVenda();
    EXPECT_EQ(vendas().fieldByName("CD_VENDA").asString(), QStringLiteral("00002"));

    ASSERT_TRUE(drevo->tblSeries.locate("CD_SERIE", QStringLiteral("A-1")));
    const int primeira = drevo->tblSeries.fieldByName("ID_SERIE").asInteger();
    novaVenda();
    EXPECT_EQ(vendas().fieldByName("CD_VENDA").asString(), QStringLiteral("00001"));
    EXPECT_EQ(vendas().fieldByName("ID_SERIE").asInteger(), primeira);
    EXPECT_EQ(contar("SIS_NUMERACAO", "TX_TABELA IN ('DVO_VENDAS_001', 'DVO_VENDAS_002')"), 2);

    vendas().append();
    vendas().fieldByName("CD_VENDA").setAsString(QStringLiteral("777"));
    vendas().post();
    EXPECT_EQ(vendas().fieldByName("CD_VENDA").asString(), QStringLiteral("777"));
    EXPECT_TRUE(vendas().fieldByName("ID_SERIE").isNull());
}

// Turning a sale consigned asks before its receivables go; they go with the sale's own write.
TEST_F(DrevoVendasTest, ASaleTurnedConsignedLosesItsReceivablesOnlyWhenTheUserAgrees) {
    const int venda = novaVenda();
    int id = 0;
    for (const char* lancamento : {"DVO", "DVO", "SPD"})
        exec("INSERT INTO KLV_RECEBIMENTOS (ID_RECEBIMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_RECEBIMENTO) "
             "VALUES (:I, :V, :L, 'R')",
             {{"I", ++id}, {"V", venda}, {"L", QLatin1String(lancamento)}});
    ds::Query& lista = drevo->tblVendasRecebimentos;
    lista.open();
    ASSERT_EQ(lista.recordCount(), 2);

    vendas().edit();
    vendas().fieldByName("TP_SITUACAO").setAsString(QStringLiteral("C"));
    mensagens.answer(os::MessageButton::No);
    EXPECT_THROW(vendas().post(), ds::AbortException);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(
        mensagens.boxes[0].text,
        QStringLiteral("Esta venda possui formas de recebimento. Deseja realmente torná-la consignada? Isso "
                       "irá apagar todas os recebimentos."));
    EXPECT_EQ(vendas().state(), ds::DataSetState::Edit);
    EXPECT_EQ(recebimentos(venda), 2);
    EXPECT_EQ(contar("DVO_VENDAS", "TP_SITUACAO = 'C'"), 0);

    mensagens.answer(os::MessageButton::Yes);
    vendas().post();
    EXPECT_EQ(recebimentos(venda), 0);
    EXPECT_EQ(recebimentos(venda, "SPD"), 1) << "only the sale's own receivables";
    EXPECT_EQ(contar("DVO_VENDAS", "TP_SITUACAO = 'C'"), 1);
    EXPECT_EQ(lista.recordCount(), 0) << "the list shows what is left";

    vendas().edit();
    vendas().fieldByName("TX_PEDIDOS").setAsString(QStringLiteral("X"));
    vendas().post();
    EXPECT_EQ(mensagens.boxes.size(), 2u) << "nothing left to ask about";
}

TEST_F(DrevoVendasTest, AConsignedSaleWhoseWriteFailsKeepsItsReceivables) {
    ddl("ALTER TABLE DVO_VENDAS ADD CONSTRAINT CK_VENDA_SEM_CONSIGNACAO CHECK (TP_SITUACAO <> 'C')");
    const int venda = novaVenda();
    exec("INSERT INTO KLV_RECEBIMENTOS (ID_RECEBIMENTO, ID_LANCAMENTO, TP_LANCAMENTO, TP_RECEBIMENTO) "
         "VALUES (1, :V, 'DVO', 'R')",
         {{"V", venda}});
    vendas().edit();
    vendas().fieldByName("TP_SITUACAO").setAsString(QStringLiteral("C"));
    mensagens.answer(os::MessageButton::Yes);
    EXPECT_ANY_THROW(vendas().post());
    EXPECT_EQ(recebimentos(venda), 1);
    EXPECT_EQ(vendas().state(), ds::DataSetState::Edit);
}

TEST_F(DrevoVendasTest, AReceivableIsFilledFromItsSaleAndRefusedForAConsignedSale) {
    exec("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (3, 'CLIENTE', 33)");
    exec("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (4, 'OUTRO', 44)");
    kalvorin->tblClientes.open();
    ASSERT_TRUE(kalvorin->tblClientes.locate("ID_CLIENTE", 4));
    vendas().open();
    vendas().append();
    vendas().fieldByName("ID_CLIENTE").setAsInteger(3);
    vendas().fieldByName("ID_CENTROCUSTO").setAsInteger(7);
    vendas().fieldByName("ID_FORMAPAGAMENTO").setAsInteger(8);
    vendas().fieldByName("ID_TIPODOCUMENTO").setAsInteger(9);
    vendas().fieldByName("ID_CONTA_CREDITO").setAsInteger(10);
    vendas().fieldByName("ID_CONTA_RECEITA").setAsInteger(12);
    vendas().fieldByName("DT_CAIXA").setAsDateTime(QDateTime(QDate(2026, 2, 27), QTime(0, 0)));

    ds::Query& r = drevo->tblVendasRecebimentos;
    r.open();
    r.append();
    EXPECT_EQ(vendas().state(), ds::DataSetState::Edit) << "the sale is saved (and numbered) first";
    const struct {
        const char* coluna;
        const char* esperado;
    } colunas[] = {{"ID_CONTA_DEBITO", "33"}, {"TP_LANCAMENTO", "DVO"},  {"TP_SITUACAO", "A"},
                   {"TP_RECEBIMENTO", "R"},   {"ID_CENTROCUSTO", "7"},   {"ID_FORMA_DEBITO", "8"},
                   {"ID_FORMA_CREDITO", "8"}, {"ID_TIPODOCUMENTO", "9"}, {"ID_CONTA_CREDITO", "10"},
                   {"ID_CONTA_RECEITA", "12"}};
    for (const auto& c : colunas)
        EXPECT_EQ(r.fieldByName(QLatin1String(c.coluna)).asString(), QLatin1String(c.esperado)) << c.coluna;
    EXPECT_EQ(r.fieldByName("ID_LANCAMENTO").asInteger(), vendas().fieldByName("ID_VENDA").asInteger());
    EXPECT_EQ(r.fieldByName("TX_DESCRICAO").asString(), QString::fromUtf8("Venda nº 00001"));
    EXPECT_EQ(r.fieldByName("DT_LANCAMENTO").asDateTime(), hoje());
    EXPECT_EQ(r.fieldByName("DT_EMISSAO").asDateTime(), QDateTime(QDate(2026, 2, 27), QTime(0, 0)));
    r.post();

    vendas().fieldByName("TP_SITUACAO").setAsString(QStringLiteral("C"));
    mensagens.answer(os::MessageButton::Yes);
    vendas().post();
    mensagens.clear();
    r.append();
    EXPECT_THROW(r.post(), ds::AbortException);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].text,
              QStringLiteral("Não é possível fazer lançamento de recebimentos para venda consignada."));
    EXPECT_EQ(recebimentos(vendas().fieldByName("ID_VENDA").asInteger()), 0);
}

TEST_F(DrevoVendasTest, ASaleLineTakesTheCurrentProductTheSellerAndTheTaxCodes) {
    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, CD_SITUACAO_TRIBUTARIA) VALUES (1, 'PARAFUSO', "
         "'020')");
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TP_NF, TP_EXPORTACAO) VALUES (1, '7101', 'S', 'S')");
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TP_NF, TP_EXPORTACAO) VALUES (2, '1202', 'E', 'N')");
    exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, CD_IPI, CD_PIS, CD_COFINS, TP_NFE_CRT) "
         "VALUES (1, '53', '07', '08', '3')");
    drevo->tblProdutos.open();
    drevo->tblCFOP.open();
    vendas().open();
    vendas().append();
    vendas().fieldByName("ID_VENDEDOR").setAsInteger(6);
    ds::Query& linhas = drevo->tblVendasProdutos;
    linhas.open();

    const struct {
        int cfopAtual;
        const char* situacao;
    } casos[] = {{1, "041"}, {2, "020"}}; // an export under the normal regime is not taxed
    for (const auto& caso : casos) {
        ASSERT_TRUE(drevo->tblCFOP.locate("ID_CFOP", caso.cfopAtual));
        linhas.append();
        EXPECT_EQ(linhas.fieldByName("ID_PRODUTO").asInteger(), 1);
        EXPECT_EQ(linhas.fieldByName("ID_VENDEDOR").asInteger(), 6);
        EXPECT_EQ(linhas.fieldByName("NR_QUANTIDADE").asFloat(), 0.0);
        EXPECT_EQ(linhas.fieldByName("CD_IPI").asString(), QStringLiteral("53"));
        EXPECT_EQ(linhas.fieldByName("CD_COFINS").asString(), QStringLiteral("08"));
        EXPECT_EQ(linhas.fieldByName("CD_SITUACAO_TRIBUTARIA").asString(), QLatin1String(caso.situacao));
        linhas.cancel();
    }
}

// A line of an entry CFOP is marked 'E' by its own CFOP, whichever CFOP a window left current.
TEST_F(DrevoVendasTest, ALineIsMarkedAsEntryByItsOwnCfop) {
    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (1, 'PARAFUSO')");
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TP_NF) VALUES (1, '5102', 'S')");
    exec("INSERT INTO DVO_CFOP (ID_CFOP, CD_CFOP, TP_NF) VALUES (2, '1202', 'E')");
    drevo->tblCFOP.open();
    ASSERT_TRUE(drevo->tblCFOP.locate("ID_CFOP", 2));
    novaVenda();
    ds::Query& linhas = drevo->tblVendasProdutos;
    linhas.open();
    linhas.append();
    linhas.fieldByName("ID_PRODUTO").setAsInteger(1);
    const struct {
        QVariant cfop;
        const char* tipo;
    } casos[] = {{1, ""}, {2, "E"}, {1, ""}, {QVariant(), ""}};
    for (const auto& caso : casos) {
        if (!linhas.isEditing()) linhas.edit();
        linhas.fieldByName("ID_CFOP").setValue(caso.cfop);
        linhas.post();
        EXPECT_EQ(valor("SELECT TP_PRODUTO FROM DVO_VENDAS_PRODUTOS").toString(), QLatin1String(caso.tipo))
            << caso.cfop.toInt();
    }
}

TEST_F(DrevoVendasTest, TaxValuesOfALineFollowTheirInputs) {
    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (1, 'PARAFUSO')");
    novaVenda();
    ds::Query& linhas = drevo->tblVendasProdutos;
    linhas.open();
    linhas.append();
    const auto f = [&linhas](const QString& nome) -> ds::Field& { return linhas.fieldByName(nome); };
    f("NR_QUANTIDADE").setAsFloat(4);
    const struct {
        const char* tipo;
        double aliquota, base, porUnidade, esperado;
    } casos[] = {
        {"P", 10, 123.45, 0, 12.35}, // 12,345: half a cent goes up
        {"V", 10, 123.45, 0.25, 1.0},
        {"", 10, 123.45, 0.25, 0.0},
        {"X", 10, 123.45, 0.25, 0.0},
    };
    for (const char* imposto : {"IPI", "PIS", "COFINS"}) {
        const QString i = QLatin1String(imposto);
        for (const auto& c : casos) {
            f("TP_" + i).setAsString(QLatin1String(c.tipo));
            f("PR_" + i).setAsFloat(c.aliquota);
            f("VL_BASE_" + i).setAsFloat(c.base);
            f("VL_UNIDADE_" + i).setAsFloat(c.porUnidade);
            EXPECT_DOUBLE_EQ(f("VL_" + i).asFloat(), c.esperado) << imposto << ' ' << c.tipo;
        }
        f("TP_" + i).setAsString(QStringLiteral("V"));
    }
    f("NR_QUANTIDADE").setAsFloat(8);
    for (const char* imposto : {"IPI", "PIS", "COFINS"})
        EXPECT_DOUBLE_EQ(f(QStringLiteral("VL_") + QLatin1String(imposto)).asFloat(), 2.0)
            << "quantity moved";

    f("PR_ICMS").setAsFloat(18);
    f("VL_BASE_ICMS").setAsFloat(100.05);
    EXPECT_DOUBLE_EQ(f("VL_ICMS").asFloat(), 18.01);
    linhas.fieldByName("ID_PRODUTO").setAsInteger(1);
    linhas.post();
    EXPECT_DOUBLE_EQ(valor("SELECT VL_ICMS FROM DVO_VENDAS_PRODUTOS").toDouble(), 18.01);
}

TEST_F(DrevoVendasTest, TheOrdersASaleServesAreWrittenIntoIt) {
    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (1, 'PARAFUSO')");
    exec("INSERT INTO DVO_PEDIDOS (ID_PEDIDO, CD_PEDIDO, TP_SITUACAO) VALUES (1, '00031', 'T')");
    exec("INSERT INTO DVO_PEDIDOS (ID_PEDIDO, CD_PEDIDO, TP_SITUACAO) VALUES (2, '00030', 'P')");
    const int venda = novaVenda();
    int item = 0;
    for (int pedido : {1, 2, 1})
        exec("INSERT INTO DVO_VENDAS_PRODUTOS (ID_ITEM, ID_VENDA, ID_PRODUTO, ID_PEDIDO) VALUES (:I, :V, 1, "
             ":P)",
             {{"I", ++item}, {"V", venda}, {"P", pedido}});
    ds::Query& pedidos = drevo->tblVendasPedidos;
    pedidos.open();
    ASSERT_EQ(pedidos.recordCount(), 2);
    EXPECT_EQ(pedidos.fieldByName("TX_SITUACAO").asString(), QStringLiteral("Faturado Parcial"));
    vendas().edit();
    vendas().post();
    EXPECT_EQ(valor("SELECT TX_PEDIDOS FROM DVO_VENDAS").toString(), QStringLiteral("00030/00031"));
}

} // namespace
