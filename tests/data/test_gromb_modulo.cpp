// The contracts data module: its configuration row, the contract product sum, budget numbers and
// contract receivables.

#include "data/udtmDrevo.h"
#include "data/udtmGromb.h"
#include "data/udtmKalvorin.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Gromb : public testing_support::SistemaTest {
protected:
    void TearDown() override {
        gmb.reset();
        drv.reset();
        kal.reset();
        SistemaTest::TearDown();
    }
    void criar() { gmb = std::make_unique<TdtmGromb>(); }
    void sql(const QString& script) { fb::ScriptRunner(sistema->IBODatabase.connection()).run(script); }
    QVariant salvo(const QString& select) { return fb::selectValue(conn(), select); }

    // Contract 1 of client 2, with two products and one without a total.
    void contratoComProdutos() {
        sql("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (1, 'OUTRO', 11);"
            "INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (2, 'HOSPITAL', 22);"
            "INSERT INTO GMB_CONTRATOS (ID_CONTRATO, ID_CLIENTE, TX_DESCRICAO, VL_PRODUTOS, DT_INICIO, "
            "ID_CENTROCUSTO, ID_FORMARECEBIMENTO) VALUES (1, 2, 'Limpeza', 0, '2026-01-15', 5, 6);"
            "INSERT INTO GMB_CONTRATOS_PRODUTOS (ID_ITEM, ID_CONTRATO, VL_TOTAL) VALUES (101, 1, 10.1234);"
            "INSERT INTO GMB_CONTRATOS_PRODUTOS (ID_ITEM, ID_CONTRATO, VL_TOTAL) VALUES (102, 1, NULL);");
    }

    std::unique_ptr<TdtmKalvorin> kal;
    std::unique_ptr<TdtmDrevo> drv;
    std::unique_ptr<TdtmGromb> gmb;
};

TEST_F(Gromb, ConfiguracaoCriadaUmaVez) {
    criar();
    EXPECT_FALSE(gmb->tblConfiguracao.active());
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM GMB_CONFIGURACAO WHERE ID_CONFIGURACAO = 1 AND ID_USUARIO = 0 AND "
                    "DT_ATUALIZACAO IS NOT NULL")
                  .toInt(),
              1);
    criar();
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM GMB_CONFIGURACAO").toInt(), 1) << "the next start adds nothing";
}

TEST_F(Gromb, ConfiguracaoComOutroIdFicaComoEsta) {
    sql("INSERT INTO GMB_CONFIGURACAO (ID_CONFIGURACAO) VALUES (5);");
    criar();
    EXPECT_EQ(salvo("SELECT LIST(ID_CONFIGURACAO) FROM GMB_CONFIGURACAO").toString(), "5");
}

TEST_F(Gromb, SomaDosProdutosFicaNoContratoEmEdicao) {
    contratoComProdutos();
    criar();
    gmb->tblContratos.open();
    ds::Query& produtos = gmb->tblContratosProdutos;
    produtos.open();
    produtos.locate("ID_ITEM", 101);
    produtos.append();
    EXPECT_EQ(produtos["ID_CONTRATO"].asInteger(), 1) << "the new product belongs to the current contract";
    produtos["VL_TOTAL"].setAsFloat(5.5);
    produtos.post();
    const int novo = produtos["ID_ITEM"].asInteger();

    EXPECT_EQ(gmb->tblContratos.state(), ds::DataSetState::Edit);
    EXPECT_EQ(gmb->tblContratos["VL_PRODUTOS"].asCurrency(), money::Currency::fromString("15,6234"))
        << "every row, the new one too; the one without a total adds nothing";
    EXPECT_EQ(produtos["ID_ITEM"].asInteger(), novo) << "the current row is the one posted";
    EXPECT_DOUBLE_EQ(salvo("SELECT VL_PRODUTOS FROM GMB_CONTRATOS").toDouble(), 0) << "not posted here";
    gmb->tblContratos.cancel();
    EXPECT_DOUBLE_EQ(gmb->tblContratos["VL_PRODUTOS"].asFloat(), 0) << "cancelling drops the sum";

    gmb->tblContratos.edit();
    produtos.edit();
    produtos["VL_TOTAL"].setAsFloat(1);
    produtos.post();
    gmb->tblContratos.post();
    EXPECT_DOUBLE_EQ(salvo("SELECT VL_PRODUTOS FROM GMB_CONTRATOS").toDouble(), 11.1234);
}

TEST_F(Gromb, OrcamentoNumeradoSoNaInclusao) {
    criar();
    ds::Query& orcamentos = gmb->tblOrcamentos;
    orcamentos.open();
    orcamentos.append();
    gmb->tblOrcamentosFuncionarios.open();
    gmb->tblOrcamentosFuncionarios.append(); // the first staff row saves the new budget first
    EXPECT_EQ(orcamentos.state(), ds::DataSetState::Edit);
    EXPECT_EQ(orcamentos["CD_ORCAMENTO"].asString(), "00001");
    EXPECT_EQ(gmb->codigoGerado(), "00001");
    EXPECT_EQ(gmb->tblOrcamentosFuncionarios["ID_ORCAMENTO"].asInteger(),
              orcamentos["ID_ORCAMENTO"].asInteger());
    gmb->tblOrcamentosFuncionarios.post();
    orcamentos.post();
    EXPECT_EQ(salvo("SELECT CD_ORCAMENTO FROM GMB_ORCAMENTOS").toString(), "00001")
        << "a second post keeps it";
    EXPECT_EQ(salvo("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'GMB_ORCAMENTOS'").toString(),
              "00001");

    gmb->tblOrcamentosTratamentoManutencao.open();
    gmb->tblOrcamentosTratamentoManutencao.append();
    gmb->tblOrcamentosTratamentoManutencao.post();
    gmb->tblOrcamentosImpostos.open();
    gmb->tblOrcamentosImpostos.append();
    gmb->tblOrcamentosImpostos.post();
    EXPECT_EQ(salvo("SELECT TP_TRATAMENTO FROM GMB_ORCAMENTOS_TRATAMENTO").toString(), "M");
    EXPECT_EQ(salvo("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'GMB_ORCAMENTOS_OUTROS'").toInt(), 1)
        << "tax rows draw from the other-costs counter";
}

TEST_F(Gromb, ParcelaDoContratoDebitaOProprioCliente) {
    contratoComProdutos();
    criar();
    gmb->tblContratos.open();
    ds::Query& parcelas = gmb->tblContratosRecebimentos;
    parcelas.open();
    parcelas.append();
    parcelas["DT_VENCIMENTO"].setAsDateTime(QDateTime(QDate(2026, 2, 15), QTime(0, 0)));
    parcelas.post();
    EXPECT_EQ(parcelas.recordCount(), 1) << "the new instalment is among the contract's";
    EXPECT_EQ(
        salvo("SELECT TP_LANCAMENTO || TP_RECEBIMENTO || ID_LANCAMENTO FROM KLV_RECEBIMENTOS").toString(),
        "CNCR1");
    EXPECT_EQ(salvo("SELECT ID_CONTA_DEBITO FROM KLV_RECEBIMENTOS").toInt(), 22) << "client 2's account";
    EXPECT_EQ(salvo("SELECT ID_FORMA_CREDITO FROM KLV_RECEBIMENTOS").toInt(), 6);
    EXPECT_EQ(salvo("SELECT ID_CENTROCUSTO FROM KLV_RECEBIMENTOS").toInt(), 5);
    EXPECT_EQ(salvo("SELECT TX_DESCRICAO FROM KLV_RECEBIMENTOS").toString(), "Limpeza");
    EXPECT_EQ(salvo("SELECT DT_EMISSAO FROM KLV_RECEBIMENTOS").toDateTime().date(), QDate(2026, 1, 15));
}

TEST_F(Gromb, NomesVemDosModulosFinanceiroECompras) {
    contratoComProdutos();
    sql("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (9, 'P9', 'Sabão');"
        "UPDATE GMB_CONTRATOS_PRODUTOS SET ID_PRODUTO = 9 WHERE ID_ITEM = 101;");
    kal = std::make_unique<TdtmKalvorin>();
    drv = std::make_unique<TdtmDrevo>();
    criar();
    gmb->tblContratos.open();
    EXPECT_TRUE(kal->tblClientes.active()) << "opening the contracts opens the client list";
    EXPECT_EQ(gmb->tblContratos["TX_CLIENTE"].asString(), "HOSPITAL");
    gmb->tblContratosProdutos.open();
    ASSERT_TRUE(gmb->tblContratosProdutos.locate("ID_ITEM", 101));
    EXPECT_EQ(gmb->tblContratosProdutos["TX_PRODUTO"].asString(), "Sabão");
    EXPECT_EQ(gmb->tblContratosProdutos["CD_PRODUTO"].asString(), "P9");
}

} // namespace
