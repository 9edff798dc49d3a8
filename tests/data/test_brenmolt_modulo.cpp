// The relationship data module: supplier history, attendants, actions and the place tables.

#include "data/udtmBrenmolt.h"
#include "data/udtmKalvorin.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Brenmolt : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        sistema->UsuarioId = 3;
        brn = std::make_unique<TdtmBrenmolt>();
    }
    void TearDown() override {
        brn.reset();
        kal.reset();
        SistemaTest::TearDown();
    }

    void sql(const QString& script) { fb::ScriptRunner(sistema->IBODatabase.connection()).run(script); }
    // What another workstation sees: only committed rows.
    QVariant salvo(const QString& select) { return fb::selectValue(conn(), select); }

    std::unique_ptr<TdtmKalvorin> kal;
    std::unique_ptr<TdtmBrenmolt> brn;
};

TEST_F(Brenmolt, HistoricoDeFornecedorNovoSalvaOFornecedorAntes) {
    sql("INSERT INTO KLV_CONFIGURACAO (ID_CONFIGURACAO, CD_CONTA_PASSIVO, CD_CONTA_FORNECEDORES) VALUES (1, "
        "'2', "
        "'2.1.01')");
    kal = std::make_unique<TdtmKalvorin>(); // after this module, as at start-up
    kal->TelaOrigem = "C";
    kal->tblPlanoContas.open();
    kal->tblContasCredito.open();
    ds::Query& fornecedores = kal->tblFornecedores;
    fornecedores.open();
    fornecedores.append();
    fornecedores["TX_NOME"].setAsString("ACME LTDA");

    brn->Relogio = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 5, 42)); };
    ds::Query& historico = brn->tblFornecedoresHistorico;
    historico.open();
    historico.append();

    EXPECT_EQ(fornecedores.state(), ds::DataSetState::Edit) << "the supplier is saved and back in editing";
    const int idFornecedor = fornecedores["ID_FORNECEDOR"].asInteger();
    EXPECT_EQ(salvo(QStringLiteral("SELECT CD_FORNECEDOR FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = %1")
                        .arg(idFornecedor))
                  .toString(),
              "00001");
    EXPECT_FALSE(salvo(QStringLiteral("SELECT ID_PLANOCONTA FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = %1")
                           .arg(idFornecedor))
                     .isNull())
        << "its ledger account came with it";

    EXPECT_EQ(historico["ID_FORNECEDOR"].asInteger(), idFornecedor);
    EXPECT_EQ(historico["ID_HISTORICO"].asInteger(), 1);
    EXPECT_EQ(historico["HR_HISTORICO"].asString(), "09:05");
    EXPECT_EQ(historico["DT_HISTORICO"].asDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    historico["TX_CONTATO"].setAsString("Maria");
    historico.post();
    EXPECT_EQ(
        salvo(QStringLiteral("SELECT ID_USUARIO FROM BRN_FORNECEDORES_HISTORICO WHERE ID_FORNECEDOR = %1")
                  .arg(idFornecedor))
            .toInt(),
        3);
    EXPECT_EQ(historico.recordCount(), 1) << "the entry shows under its supplier";
}

TEST_F(Brenmolt, HistoricoDeUmDiaNaOrdemEmQueFoiEscrito) {
    // Written in the order 14:00, then two at 09:05: the earlier hour comes first, and of the two
    // at 09:05 the one written first.
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME) VALUES (1, 'ACME');"
        "INSERT INTO BRN_FORNECEDORES_HISTORICO (ID_HISTORICO, ID_FORNECEDOR, DT_HISTORICO, HR_HISTORICO) "
        "VALUES (7, 1, '2026-03-05', '14:00');"
        "INSERT INTO BRN_FORNECEDORES_HISTORICO (ID_HISTORICO, ID_FORNECEDOR, DT_HISTORICO, HR_HISTORICO) "
        "VALUES (9, 1, '2026-03-05', '09:05');"
        "INSERT INTO BRN_FORNECEDORES_HISTORICO (ID_HISTORICO, ID_FORNECEDOR, DT_HISTORICO, HR_HISTORICO) "
        "VALUES (8, 1, '2026-03-05', '09:05');"
        "INSERT INTO BRN_FORNECEDORES_HISTORICO (ID_HISTORICO, ID_FORNECEDOR, DT_HISTORICO, HR_HISTORICO) "
        "VALUES (3, 1, '2026-03-06', '08:00');");
    ds::Query fornecedores(sistema->IBODatabase, "fornecedores");
    fornecedores.setSQL("SELECT * FROM KLV_FORNECEDORES");
    ds::DataSource dts(&fornecedores);
    brn->LigarFinanceiro(&dts, nullptr);
    fornecedores.open();
    ds::Query& historico = brn->tblFornecedoresHistorico;
    historico.open();
    QList<int> ids;
    for (historico.first(); !historico.eof(); historico.next())
        ids << historico["ID_HISTORICO"].asInteger();
    EXPECT_EQ(ids, (QList<int>{8, 9, 7, 3}));
}

TEST_F(Brenmolt, AtendentesSaoOsFuncionariosDaFuncaoConfigurada) {
    sql("INSERT INTO ULV_FUNCIONARIOS (ID_FUNCIONARIO, ID_FUNCAO, TX_NOME) VALUES (1, 0, 'ZERO');"
        "INSERT INTO ULV_FUNCIONARIOS (ID_FUNCIONARIO, ID_FUNCAO, TX_NOME) VALUES (2, 7, 'SETE');");
    brn->tblConfiguracao.open();
    brn->tblAtendentes.open();
    EXPECT_TRUE(brn->tblAtendentes.isEmpty()) << "no configuration: no attendants, not even function 0";
    brn->tblAtendentes.append();
    EXPECT_EQ(brn->tblAtendentes["ID_FUNCAO"].asInteger(), 0);
    EXPECT_EQ(brn->tblAtendentes["TP_SITUACAO"].asString(), "A");
    brn->tblAtendentes.cancel();

    brn->tblConfiguracao.append();
    EXPECT_EQ(brn->tblConfiguracao["ID_CONFIGURACAO"].asInteger(), 1);
    brn->tblConfiguracao["ID_FUNCAO_ATENDENTE"].setAsInteger(7);
    brn->tblConfiguracao.post();
    EXPECT_EQ(brn->tblAtendentes.recordCount(), 1);
    EXPECT_EQ(brn->tblAtendentes["TX_NOME"].asString(), "SETE");
    brn->tblAtendentes.append();
    EXPECT_EQ(brn->tblAtendentes["ID_FUNCAO"].asInteger(), 7);
    EXPECT_EQ(brn->tblAtendentes["ID_FUNCIONARIO"].asInteger(),
              salvo("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'ULV_FUNCIONARIOS'").toInt())
        << "from the employees' counter";
}

TEST_F(Brenmolt, AcoesUsamOContadorBRN_ACAO) {
    sql("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES ('BRN_ACOES', 50);");
    brn->tblAcoes.open();
    brn->tblAcoes.append();
    brn->tblAcoes["TX_DESCRICAO"].setAsString("Telefonema");
    brn->tblAcoes.post();
    EXPECT_EQ(brn->tblAcoes["ID_ACAO"].asInteger(), 1);
    EXPECT_EQ(salvo("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = 'BRN_ACOES'").toInt(), 50);
    EXPECT_EQ(salvo("SELECT ID_USUARIO FROM BRN_ACOES WHERE ID_ACAO = 1").toInt(), 3);

    brn->tblPerfisFornecedores.open();
    brn->tblPerfisFornecedores.append();
    EXPECT_EQ(brn->tblPerfisFornecedores["TP_SITUACAO"].asString(), "A");
}

struct CasoSigla {
    const char* digitado;
    const char* gravado; // null: refused
};

class BrenmoltSigla : public Brenmolt, public testing::WithParamInterface<CasoSigla> {};

TEST_P(BrenmoltSigla, EstadoDigitadoNoEnderecoEDuasLetras) {
    const CasoSigla& c = GetParam();
    brn->tblRegioes.open();
    ds::Query& estados = brn->tblEstados;
    estados.open();
    estados.append();
    estados["TX_NOME"].setAsString(QString::fromUtf8(c.digitado));
    if (c.gravado) {
        estados.post();
        EXPECT_EQ(salvo("SELECT TX_NOME FROM BRN_ESTADOS").toString(), QString::fromLatin1(c.gravado));
        EXPECT_TRUE(mensagens.boxes.empty());
        return;
    }
    EXPECT_THROW(estados.post(), ds::AbortException);
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    EXPECT_TRUE(mensagens.boxes[0].text.contains("duas letras"));
    EXPECT_EQ(estados.state(), ds::DataSetState::Insert) << "the typed row stays to be corrected";
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM BRN_ESTADOS").toInt(), 0);
    estados["TX_NOME"].setAsString("MG");
    estados.post();
    EXPECT_EQ(salvo("SELECT TX_NOME FROM BRN_ESTADOS").toString(), "MG");
}

INSTANTIATE_TEST_SUITE_P(Brenmolt, BrenmoltSigla,
                         testing::Values(CasoSigla{"SP", "SP"}, CasoSigla{" rj ", "RJ"},
                                         CasoSigla{"mg", "MG"}, CasoSigla{"São Paulo", nullptr},
                                         CasoSigla{"S", nullptr}, CasoSigla{"S1", nullptr},
                                         CasoSigla{"", nullptr}, CasoSigla{"ÉS", nullptr}));

TEST_F(Brenmolt, CidadeSemEstadoOuComSiglaValida) {
    ds::Query& cidades = brn->tblCidades;
    cidades.open();
    cidades.append();
    cidades["TX_NOME"].setAsString("Campinas");
    cidades.post();
    cidades.append();
    cidades["TX_NOME"].setAsString("Belo Horizonte");
    cidades["TX_ESTADO"].setAsString("Minas");
    EXPECT_THROW(cidades.post(), ds::AbortException);
    cidades["TX_ESTADO"].setAsString("mg");
    cidades.post();
    EXPECT_EQ(salvo("SELECT TX_ESTADO FROM BRN_CIDADES WHERE TX_NOME = 'Belo Horizonte'").toString(), "MG");
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM BRN_CIDADES").toInt(), 2);
}

TEST_F(Brenmolt, LugaresMostramARegiao) {
    sql("INSERT INTO BRN_REGIOES (ID_REGIAO, TX_NOME) VALUES (4, 'Sudeste');"
        "INSERT INTO BRN_BAIRROS (ID_BAIRRO, TX_NOME, ID_REGIAO) VALUES (1, 'Centro', 4);");
    brn->tblBairros.open();
    EXPECT_TRUE(brn->tblRegioes.active()) << "opening a place opens the regions it looks up";
    EXPECT_EQ(brn->tblBairros["TX_REGIAO"].asString(), "Sudeste");
}

} // namespace
