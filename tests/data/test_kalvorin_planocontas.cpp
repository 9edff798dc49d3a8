// The chart of accounts of the finance data module: the group rule, the registers an analytic
// account feeds under the chart window, the pickers and the cost centres.

#include "test_kalvorin_fixture.h"

#include <gtest/gtest.h>

using kalvorin_test::KalvorinTest;

namespace {

class KalvorinPlanoContas : public KalvorinTest {
protected:
    void SetUp() override {
        KalvorinTest::SetUp();
        criarKalvorin(3);
    }
    int contar(const QString& tabela) { return salvo("SELECT COUNT(*) FROM " + tabela).toInt(); }
    void configurar(const QString& ativo, const QString& passivo, const QString& receitas,
                    const QString& despesas, const QString& clientes = "1.2",
                    const QString& fornecedores = "2.1.01") {
        sql("DELETE FROM KLV_CONFIGURACAO");
        fb::execute(sistema->IBODatabase.connection(),
                    "INSERT INTO KLV_CONFIGURACAO (ID_CONFIGURACAO, CD_CONTA_ATIVO, CD_CONTA_PASSIVO, "
                    "CD_CONTA_RECEITAS, CD_CONTA_DESPESAS, CD_CONTA_CONTASCAIXA, CD_CONTA_CONTASBANCARIAS, "
                    "CD_CONTA_CLIENTES, CD_CONTA_FORNECEDORES) VALUES (1, :A, :P, :R, :D, '1.1.01', "
                    "'1.1.02', :C, :F)",
                    {{"A", ativo},
                     {"P", passivo},
                     {"R", receitas},
                     {"D", despesas},
                     {"C", clientes},
                     {"F", fornecedores}});
        sistema->IBODatabase.commit();
        kal->tblConfiguracao.close();
    }
    // Appends and posts an account to the shared chart.
    void novaConta(const QString& classificacao, const QString& titulo, const QString& tipo = "A",
                   const QString& situacao = "A") {
        ds::Query& p = kal->tblPlanoContas;
        if (!p.active()) p.open();
        p.append();
        p["CD_CLASSIFICACAO"].setAsString(classificacao);
        p["TX_TITULO"].setAsString(titulo);
        p["TP_CONTA"].setAsString(tipo);
        p["TP_SITUACAO"].setAsString(situacao);
        p.post();
    }
};

TEST_F(KalvorinPlanoContas, NewAccountDefaults) {
    ds::Query& p = kal->tblPlanoContas;
    p.open();
    p.append();
    EXPECT_GT(p["ID_PLANOCONTA"].asInteger(), 0);
    EXPECT_EQ(p["TP_CONTACORRENTE"].asString(), "N");
    EXPECT_EQ(p["TP_SITUACAO"].asString(), "A");
    EXPECT_EQ(p["TP_CUSTO"].asString(), "D");
    EXPECT_EQ(p["TP_CONTABILIZAR"].asString(), "N");
    EXPECT_EQ(p["TP_APROPRIACAO"].asString(), "D");
    p.post();
    EXPECT_EQ(p["ID_USUARIO"].asInteger(), 3);
}

// The group comes from the first character of the classification compared with each whole root;
// a root of more than one character never matches, and without configuration every root is empty.
TEST_F(KalvorinPlanoContas, GroupFollowsTheFirstCharacterOfTheClassification) {
    struct Caso {
        const char* raizes[4]; // ativo, passivo, receitas, despesas; nullptr: no configuration row
        const char* classificacao;
        const char* grupo; // "" for none
    };
    const Caso casos[] = {
        {{"1", "2", "3", "4"}, "1.1.02", "A"},
        {{"1", "2", "3", "4"}, "2", "P"},
        {{"1", "2", "3", "4"}, "3.01", "R"},
        {{"1", "2", "3", "4"}, "4.2.9", "D"},
        {{"1", "2", "3", "4"}, "5.1", ""},
        {{"1", "2", "3", "4"}, "", ""},
        {{"1.1", "2", "3", "4"}, "1.1.01", ""},
        {{"1", "1", "3", "4"}, "1.7", "P"},
        {{nullptr, nullptr, nullptr, nullptr}, "", "D"},
        {{nullptr, nullptr, nullptr, nullptr}, "1", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 / '%2'")
                         .arg(c.raizes[0] ? c.raizes[0] : "sem configuração", c.classificacao)
                         .toStdString());
        if (c.raizes[0]) {
            configurar(c.raizes[0], c.raizes[1], c.raizes[2], c.raizes[3]);
        } else {
            sql("DELETE FROM KLV_CONFIGURACAO");
            kal->tblConfiguracao.close();
        }
        novaConta(c.classificacao, "Conta");
        const int id = kal->tblPlanoContas["ID_PLANOCONTA"].asInteger();
        EXPECT_EQ(
            salvo(QStringLiteral("SELECT TP_GRUPO FROM KLV_PLANOCONTAS WHERE ID_PLANOCONTA = %1").arg(id))
                .toString(),
            c.grupo);
    }
}

// Under 'P' an analytic account under a register root creates or renames its register row; under
// another screen, or for a synthetic account, nothing is mirrored.
TEST_F(KalvorinPlanoContas, AnalyticAccountsFeedTheRegistersOnlyUnderP) {
    configurar("1", "2", "3", "4");
    struct Caso {
        const char* tela;
        const char* tipo;
        bool espelha;
    };
    const Caso casos[] = {{"P", "A", true}, {"P", "S", false}, {"C", "A", false}, {"", "A", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("'%1' tipo %2").arg(c.tela, c.tipo).toStdString());
        kal->TelaOrigem = c.tela;
        const int antes = contar("KLV_FORNECEDORES");
        novaConta("2.1.01", "Fornecedor pela conta", c.tipo, "I");
        const int id = kal->tblPlanoContas["ID_PLANOCONTA"].asInteger();
        EXPECT_EQ(contar("KLV_FORNECEDORES"), antes + (c.espelha ? 1 : 0));
        if (!c.espelha) continue;
        const QString onde = QStringLiteral(" FROM KLV_FORNECEDORES WHERE ID_PLANOCONTA = %1").arg(id);
        EXPECT_EQ(salvo("SELECT TX_NOME" + onde).toString(), "Fornecedor pela conta");
        EXPECT_EQ(salvo("SELECT TP_SITUACAO" + onde).toString(), "I");
        EXPECT_EQ(salvo("SELECT CD_FORNECEDOR" + onde).toString(), "00001");

        // Renaming the account renames the supplier; nothing new is created.
        ASSERT_TRUE(kal->tblPlanoContas.locate("ID_PLANOCONTA", id));
        kal->tblPlanoContas.edit();
        kal->tblPlanoContas["TX_TITULO"].setAsString("Renomeado");
        kal->tblPlanoContas["TP_SITUACAO"].setAsString("A");
        kal->tblPlanoContas.post();
        EXPECT_EQ(salvo("SELECT TX_NOME" + onde).toString(), "Renomeado");
        EXPECT_EQ(salvo("SELECT TP_SITUACAO" + onde).toString(), "A");
        EXPECT_EQ(contar("KLV_FORNECEDORES"), antes + 1);
    }
}

// Each register root that begins the classification gets its row, clients first; bank and cash
// accounts take the account's situation as it stands.
TEST_F(KalvorinPlanoContas, OneAccountFeedsEveryRegisterWhoseRootBeginsIt) {
    configurar("1", "2", "3", "4", "1.1", "1.1.0");
    sql("UPDATE KLV_CONFIGURACAO SET CD_CONTA_CONTASBANCARIAS = '1.1.01.7', CD_CONTA_CONTASCAIXA = '1.1.01'");
    kal->TelaOrigem = "P";
    kal->tblContasBancarias.open();
    kal->tblContasCaixa.open();
    novaConta("1.1.01.7", "Conta compartilhada", "A", "X");
    const int id = kal->tblPlanoContas["ID_PLANOCONTA"].asInteger();
    for (const char* tabela :
         {"KLV_CLIENTES", "KLV_FORNECEDORES", "KLV_CONTASBANCARIAS", "KLV_CONTASCAIXA"}) {
        SCOPED_TRACE(tabela);
        const QString coluna = QString(tabela).startsWith("KLV_CONTAS") ? "TX_DESCRICAO" : "TX_NOME";
        EXPECT_EQ(
            salvo(QStringLiteral("SELECT %1 FROM %2 WHERE ID_PLANOCONTA = %3").arg(coluna, tabela).arg(id))
                .toString(),
            "Conta compartilhada");
        EXPECT_EQ(
            salvo(QStringLiteral("SELECT TP_SITUACAO FROM %1 WHERE ID_PLANOCONTA = %2").arg(tabela).arg(id))
                .toString(),
            "X");
    }
    // A client created this way: number from its series, addresses copied, its defaults.
    const QString onde = QStringLiteral(" FROM KLV_CLIENTES WHERE ID_PLANOCONTA = %1").arg(id);
    EXPECT_EQ(salvo("SELECT CD_CLIENTE" + onde).toString(), "00001");
    EXPECT_EQ(salvo("SELECT TP_CADASTRO" + onde).toString(), "O");
    EXPECT_EQ(salvo("SELECT TP_TABELA" + onde).toString(), "A");
    EXPECT_EQ(salvo("SELECT TP_COB_PRINCIPAL" + onde).toString(), "S");
    EXPECT_EQ(salvo("SELECT CD_DOCUMENTO FROM KLV_CONTASBANCARIAS").toString(), "00000");
}

TEST_F(KalvorinPlanoContas, ARegisterBeingInsertedIsSkipped) {
    configurar("1", "2", "3", "4");
    kal->TelaOrigem = "P";
    kal->tblFornecedores.open();
    kal->tblFornecedores.append();
    kal->tblFornecedores["TX_NOME"].setAsString("Em digitação");
    novaConta("2.1.01.5", "Não espelhada");
    EXPECT_EQ(kal->tblFornecedores.state(), ds::DataSetState::Insert);
    EXPECT_EQ(kal->tblFornecedores["TX_NOME"].asString(), "Em digitação");
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 0);
}

// A register row the database refuses takes the account back with it (and any other register row
// written for it); the account stays being edited with what was typed.
TEST_F(KalvorinPlanoContas, RefusedMirrorRollsTheAccountBack) {
    configurar("1", "2", "3", "4", "2.1", "2.1.01");
    sql("ALTER TABLE KLV_FORNECEDORES ADD CONSTRAINT UK_TESTE_FORNECEDOR_NOME UNIQUE (TX_NOME)");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO) VALUES (900, 'ACME', 'A')");
    kal->TelaOrigem = "P";
    kal->tblClientes.open();
    kal->tblFornecedores.open();
    kal->tblContasCredito.open();
    ds::Query& p = kal->tblPlanoContas;
    p.open();
    p.append();
    p["CD_CLASSIFICACAO"].setAsString("2.1.01.1");
    p["TX_TITULO"].setAsString("ACME");
    p["TP_CONTA"].setAsString("A");
    EXPECT_THROW(p.post(), ds::AbortException);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Não é possível confirmar um registro duplicado. Clique OK para continuar"});
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), 0);
    EXPECT_EQ(contar("KLV_CLIENTES"), 0);
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 1);
    EXPECT_EQ(p.state(), ds::DataSetState::Insert);
    EXPECT_EQ(p["TX_TITULO"].asString(), "ACME");
    EXPECT_EQ(kal->tblClientes.state(), ds::DataSetState::Browse);
    EXPECT_EQ(kal->tblClientes.recordCount(), 0);
    EXPECT_EQ(kal->tblFornecedores.state(), ds::DataSetState::Browse);
    EXPECT_EQ(kal->tblFornecedores.recordCount(), 1);
    EXPECT_EQ(kal->tblContasCredito.recordCount(), 0);

    p["TX_TITULO"].setAsString("ACME FILIAL");
    p.post();
    EXPECT_EQ(contar("KLV_PLANOCONTAS"), 1);
    EXPECT_EQ(contar("KLV_CLIENTES"), 1);
    EXPECT_EQ(contar("KLV_FORNECEDORES"), 2);
}

TEST_F(KalvorinPlanoContas, PickersListActiveAnalyticAccountsOfTheirGroupAndFollowPosts) {
    configurar("1", "2", "3", "4");
    struct Seletor {
        ds::Query& d;
        const char* classificacao;
    };
    const Seletor seletores[] = {{kal->tblContasDebito, "1.5"},
                                 {kal->tblContasCredito, "2.5"},
                                 {kal->tblContasReceitas, "3.5"},
                                 {kal->tblContasDespesas, "4.5"}};
    for (const Seletor& s : seletores)
        s.d.open();
    kal->tblContasCorrente.open();
    for (const Seletor& s : seletores) {
        SCOPED_TRACE(s.classificacao);
        novaConta(s.classificacao, "Ativa");
        novaConta(s.classificacao, "Inativa", "A", "I");
        novaConta(s.classificacao, "Sintética", "S");
        ASSERT_EQ(s.d.recordCount(), 1);
        EXPECT_EQ(s.d["TX_TITULO"].asString(), "Ativa");
    }
    EXPECT_EQ(kal->tblContasReceitas["TX_TITULO_RECEITA"].asString(), "Ativa (3.5)");
    EXPECT_EQ(kal->tblContasDespesas["TX_TITULO_DESPESA"].asString(), "Ativa (4.5)");
    EXPECT_EQ(kal->tblContasCorrente.recordCount(), 0);

    kal->TelaOrigem = "C";
    kal->tblContasCaixa.open();
    kal->tblContasCaixa.append();
    kal->tblContasCaixa["TX_DESCRICAO"].setAsString("Caixa");
    kal->tblContasCaixa.post();
    ASSERT_EQ(kal->tblContasCorrente.recordCount(), 1);
    EXPECT_EQ(kal->tblContasCorrente["TX_TITULO"].asString(), "Caixa");
}

TEST_F(KalvorinPlanoContas, CostCentres) {
    ds::Query& c = kal->tblCentrosCusto;
    c.open();
    EXPECT_TRUE(kal->tblCentrosCustoPai.active()) << "the parent picker opens with the centres";
    for (const char* titulo : {"Administração", "Obras"}) {
        c.append();
        EXPECT_EQ(c["TP_SITUACAO"].asString(), "A");
        EXPECT_EQ(c["TP_CONTABILIZAR"].asString(), "S");
        EXPECT_EQ(c["TP_CUSTO"].asString(), "S");
        EXPECT_EQ(c["TP_APROPRIACAO"].asString(), "D");
        c["TX_TITULO"].setAsString(titulo);
        c["CD_CLASSIFICACAO"].setAsString(QString(titulo).left(1));
        c.post();
        EXPECT_EQ(c["ID_USUARIO"].asInteger(), 3);
    }
    EXPECT_EQ(contar("KLV_CENTROSCUSTO"), 2);
    ASSERT_TRUE(c.locate("TX_TITULO", "Obras"));
    ASSERT_EQ(kal->tblCentrosCustoPai.recordCount(), 1);
    EXPECT_EQ(kal->tblCentrosCustoPai["TX_TITULO"].asString(), "Administração");

    // An inactive centre leaves the list at the refresh after its post.
    c.edit();
    c["TP_SITUACAO"].setAsString("I");
    c.post();
    EXPECT_EQ(c.recordCount(), 1);
}

} // namespace
