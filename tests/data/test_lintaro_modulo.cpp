// The work-order data module: what its creation keeps in the shared database, and the rules of
// its documents.

#include "data/udtmLintaro.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Lintaro : public testing_support::SistemaTest {
protected:
    void TearDown() override {
        lnt.reset();
        SistemaTest::TearDown();
    }
    void criar() { lnt = std::make_unique<TdtmLintaro>(); }
    void sql(const QString& script) { fb::ScriptRunner(sistema->IBODatabase.connection()).run(script); }
    QVariant salvo(const QString& select) { return fb::selectValue(conn(), select); }
    QString serie(const char* tabela, const char* coluna = "CD_NUMERACAO") {
        return salvo(
                   QStringLiteral("SELECT %1 FROM SIS_NUMERACAO WHERE TX_TABELA = '%2'").arg(coluna, tabela))
            .toString();
    }

    std::unique_ptr<TdtmLintaro> lnt;
};

TEST_F(Lintaro, PrimeiraPartidaCriaConfiguracaoESeries) {
    criar();
    EXPECT_EQ(
        salvo("SELECT COUNT(*) FROM LNT_CONFIGURACAO WHERE ID_CONFIGURACAO = 1 AND ID_USUARIO IS NULL AND "
              "DT_ATUALIZACAO IS NULL")
            .toInt(),
        1)
        << "one row, nothing else set, no stamp";
    EXPECT_EQ(serie("LNT_ORCAMENTOS", "TX_DESCRICAO"), "Orçamentos de Serviço");
    EXPECT_EQ(serie("LNT_ORDENS", "TX_DESCRICAO"), "Ordens de Serviço");
    EXPECT_EQ(serie("LNT_NOTAS", "TX_DESCRICAO"), "Notas de Serviço");
    for (const char* s : {"LNT_ORCAMENTOS", "LNT_ORDENS", "LNT_NOTAS"}) {
        EXPECT_EQ(serie(s), "00000") << s;
        EXPECT_EQ(serie(s, "TP_AUTOMATICO"), "S") << s;
        EXPECT_EQ(serie(s, "ID_USUARIO"), "0") << s;
    }
    EXPECT_FALSE(dtmSistema->tblNumeracao.active());
    EXPECT_FALSE(lnt->tblOrdens.active());
}

TEST_F(Lintaro, SerieComecaDoMaiorNumeroPorValor) {
    sql("INSERT INTO LNT_ORDENS (ID_ORDEMSERVICO, CD_ORDEMSERVICO) VALUES (101, '00007');"
        "INSERT INTO LNT_ORDENS (ID_ORDEMSERVICO, CD_ORDEMSERVICO) VALUES (102, '00012');"
        "INSERT INTO LNT_ORCAMENTOS (ID_ORCAMENTO, CD_ORCAMENTO) VALUES (1, '99999');"
        "INSERT INTO LNT_ORCAMENTOS (ID_ORCAMENTO, CD_ORCAMENTO) VALUES (2, '100000');"
        "INSERT INTO LNT_ORCAMENTOS (ID_ORCAMENTO, CD_ORCAMENTO) VALUES (3, 'ANTIGO');"
        "INSERT INTO LNT_NOTAS (ID_NOTA, CD_NOTA) VALUES (1, 'A-1');");
    criar();
    EXPECT_EQ(serie("LNT_ORDENS"), "00012");
    EXPECT_EQ(serie("LNT_ORCAMENTOS"), "100000") << "\"100000\" is above \"99999\"";
    EXPECT_EQ(serie("LNT_NOTAS"), "00000") << "a code with letters is no number";

    lnt->tblOrdens.open();
    lnt->tblOrdens.append();
    lnt->tblOrdens.post();
    EXPECT_EQ(lnt->tblOrdens["CD_ORDEMSERVICO"].asString(), "00013");
    EXPECT_EQ(lnt->codigoGerado(), "00013");
}

TEST(LintaroMaiorNumero, PorValor) {
    EXPECT_EQ(TdtmLintaro::MaiorNumero({}), 0);
    EXPECT_EQ(TdtmLintaro::MaiorNumero({"00007", "00012", "9"}), 12);
    EXPECT_EQ(TdtmLintaro::MaiorNumero({"99999", "100000"}), 100000);
    EXPECT_EQ(TdtmLintaro::MaiorNumero({"12A", "", " 00031 ", "-5"}), 31);
}

TEST_F(Lintaro, SerieExistenteEDadosFicamComoEstao) {
    sql("INSERT INTO SIS_NUMERACAO (TX_TABELA, TX_DESCRICAO, CD_NUMERACAO, TP_AUTOMATICO) VALUES "
        "('LNT_ORCAMENTOS', 'Meus orçamentos', '00002', 'N');"
        "INSERT INTO LNT_ORCAMENTOS (ID_ORCAMENTO, CD_ORCAMENTO) VALUES (1, '00009');"
        "INSERT INTO KLV_RECEBIMENTOS (ID_RECEBIMENTO, TP_LANCAMENTO) VALUES (1, 'SNF');"
        "INSERT INTO KLV_RECEBIMENTOS (ID_RECEBIMENTO, TP_LANCAMENTO) VALUES (2, 'SOS');"
        "INSERT INTO KLV_RECEBIMENTOS (ID_RECEBIMENTO, TP_LANCAMENTO) VALUES (3, 'KLV');");
    criar();
    EXPECT_EQ(serie("LNT_ORCAMENTOS"), "00002");
    EXPECT_EQ(serie("LNT_ORCAMENTOS", "TP_AUTOMATICO"), "N");
    EXPECT_EQ(serie("LNT_ORCAMENTOS", "TX_DESCRICAO"), "Meus orçamentos");
    EXPECT_EQ(
        salvo("SELECT LIST(TP_LANCAMENTO, ',') FROM (SELECT TP_LANCAMENTO FROM KLV_RECEBIMENTOS ORDER BY "
              "ID_RECEBIMENTO)")
            .toString(),
        "LNT,SOS,KLV");

    const QString antes =
        salvo("SELECT LIST(TX_TABELA || CD_NUMERACAO || DT_ATUALIZACAO) FROM SIS_NUMERACAO").toString();
    sql("INSERT INTO KLV_RECEBIMENTOS (ID_RECEBIMENTO, TP_LANCAMENTO) VALUES (4, 'SNF');");
    criar();
    EXPECT_EQ(salvo("SELECT LIST(TX_TABELA || CD_NUMERACAO || DT_ATUALIZACAO) FROM SIS_NUMERACAO").toString(),
              antes)
        << "the second start changes no series";
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM LNT_CONFIGURACAO").toInt(), 1);
    EXPECT_EQ(salvo("SELECT TP_LANCAMENTO FROM KLV_RECEBIMENTOS WHERE ID_RECEBIMENTO = 4").toString(), "LNT")
        << "relabelled at every start";
}

TEST_F(Lintaro, NotaNumeradaPelaSuaSerie) {
    sql("INSERT INTO LNT_SERIES (ID_SERIE, CD_SERIE) VALUES (1, '1');"
        "INSERT INTO LNT_SERIES (ID_SERIE, CD_SERIE) VALUES (12, '12');"
        "INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('LNT_NOTAS_012', "
        "'00040', 'S');");
    criar();
    lnt->tblSeries.open();
    ds::Query& notas = lnt->tblNotas;
    notas.open();
    for (const char* s : {"1", "12"}) {
        ASSERT_TRUE(lnt->tblSeries.locate("CD_SERIE", QString::fromLatin1(s)));
        notas.append();
        EXPECT_DOUBLE_EQ(notas["PR_INSS_BASE"].asFloat(), 100);
        EXPECT_EQ(notas["ID_NOTA"].asInteger(),
                  salvo("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'LNT_ORDENS'").toInt())
            << "invoices draw from the work orders' counter";
        notas.post();
    }
    EXPECT_EQ(salvo("SELECT LIST(ID_SERIE || ':' || CD_NOTA) FROM LNT_NOTAS").toString(), "1:00001,12:00041");
    EXPECT_EQ(serie("LNT_NOTAS_001"), "00001");
    EXPECT_EQ(serie("LNT_NOTAS"), "00000") << "the plain series is not the invoices'";
}

TEST_F(Lintaro, RecebimentosDebitamOClienteDoDocumento) {
    sql("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (1, 'UM', 11);"
        "INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, ID_PLANOCONTA) VALUES (2, 'DOIS', 22);"
        "INSERT INTO LNT_NOTAS (ID_NOTA, CD_NOTA, ID_CLIENTE, ID_CONTA_CREDITO, ID_CENTROCUSTO, "
        "ID_FORMARECEBIMENTO, DT_EMISSAO) VALUES (5, '00077', 2, 30, 40, 50, '2026-04-01');"
        "INSERT INTO LNT_ORDENS (ID_ORDEMSERVICO, CD_ORDEMSERVICO, ID_CLIENTE, DT_TERMINO) VALUES (6, "
        "'00031', 1, "
        "'2026-04-02');");
    criar();
    lnt->tblNotas.open();
    ds::Query& parcelasNota = lnt->tblNotasRecebimentos;
    parcelasNota.open();
    parcelasNota.append();
    parcelasNota.post();
    EXPECT_EQ(parcelasNota.recordCount(), 1);
    EXPECT_EQ(
        salvo("SELECT TP_LANCAMENTO || TP_RECEBIMENTO || TP_SITUACAO || ID_LANCAMENTO || '/' || "
              "ID_CONTA_DEBITO || '/' || ID_CONTA_CREDITO || '/' || ID_CENTROCUSTO || '/' || ID_FORMA_DEBITO "
              "|| '/' || ID_FORMA_CREDITO || '/' || TX_DESCRICAO FROM KLV_RECEBIMENTOS")
            .toString(),
        "LNTRA5/22/30/40/50/50/00077");
    EXPECT_EQ(salvo("SELECT DT_LANCAMENTO FROM KLV_RECEBIMENTOS").toDateTime().date(), QDate(2026, 4, 1));

    lnt->tblOrdens.open();
    ds::Query& parcelasOrdem = lnt->tblOrdensRecebimentos;
    parcelasOrdem.open();
    parcelasOrdem.append();
    parcelasOrdem.post();
    EXPECT_EQ(parcelasOrdem.recordCount(), 1) << "the new instalment is among the order's";
    EXPECT_EQ(
        salvo("SELECT TX_DESCRICAO || '/' || ID_CONTA_DEBITO || '/' || TP_LANCAMENTO FROM KLV_RECEBIMENTOS "
              "WHERE ID_LANCAMENTO = 6")
            .toString(),
        "Ordem de Serviço nº 00031/11/SOS");
    EXPECT_EQ(salvo("SELECT DT_EMISSAO FROM KLV_RECEBIMENTOS WHERE ID_LANCAMENTO = 6").toDateTime().date(),
              QDate(2026, 4, 2));
}

TEST_F(Lintaro, TextosDaSituacaoDaOrdem) {
    sql("INSERT INTO LNT_ORDENS (ID_ORDEMSERVICO, CD_ORDEMSERVICO, TP_SITUACAO_PRODUTOS, "
        "TP_SITUACAO_SERVICOS) "
        "VALUES (1, '1', 'T', 'P');"
        "INSERT INTO LNT_ORDENS (ID_ORDEMSERVICO, CD_ORDEMSERVICO, TP_SITUACAO_PRODUTOS, "
        "TP_SITUACAO_SERVICOS) "
        "VALUES (2, '2', 'X', 'Z');");
    criar();
    ds::Query& ordens = lnt->tblOrdens;
    ordens.open();
    EXPECT_EQ(ordens["TX_SITUACAO_PRODUTOS"].asString(), "Faturado Total");
    EXPECT_EQ(ordens["TX_SITUACAO_SERVICOS"].asString(), "Faturado Parcial");
    ordens.next();
    EXPECT_EQ(ordens["TX_SITUACAO_PRODUTOS"].asString(), "Cancelado");
    EXPECT_EQ(ordens["TX_SITUACAO_SERVICOS"].asString(), "");
    ordens.append();
    EXPECT_EQ(ordens["TX_SITUACAO_PRODUTOS"].asString(), "Aguardando");
}

TEST_F(Lintaro, AtendenteEFuncionarioComChaveDeFuncionario) {
    criar();
    lnt->tblConfiguracao.open();
    lnt->tblConfiguracao.edit();
    lnt->tblConfiguracao["ID_FUNCAO_ATENDENTE"].setAsInteger(3);
    lnt->tblConfiguracao.post();
    ds::Query& atendentes = lnt->tblAtendentes;
    atendentes.open();
    atendentes.append();
    atendentes["TX_NOME"].setAsString("Ana");
    atendentes.post();
    EXPECT_EQ(salvo("SELECT ID_FUNCIONARIO || '/' || ID_FUNCAO || '/' || TP_SITUACAO FROM ULV_FUNCIONARIOS")
                  .toString(),
              QStringLiteral("%1/3/A").arg(
                  salvo("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'ULV_FUNCIONARIOS'").toInt()));
    EXPECT_EQ(atendentes.recordCount(), 1);
}

} // namespace
