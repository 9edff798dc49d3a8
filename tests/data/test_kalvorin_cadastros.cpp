// Suppliers, clients, bank and cash accounts of the finance data module, and the ledger account
// each of them owns.

#include "test_kalvorin_fixture.h"

#include <gtest/gtest.h>

using kalvorin_test::KalvorinTest;

namespace {

class KalvorinCadastros : public KalvorinTest {
protected:
    void SetUp() override {
        KalvorinTest::SetUp();
        sql("INSERT INTO KLV_CONFIGURACAO (ID_CONFIGURACAO, CD_CONTA_ATIVO, CD_CONTA_PASSIVO, "
            "CD_CONTA_RECEITAS, "
            "CD_CONTA_DESPESAS, CD_CONTA_CONTASCAIXA, CD_CONTA_CONTASBANCARIAS, CD_CONTA_CLIENTES, "
            "CD_CONTA_FORNECEDORES) VALUES (1, '1', '2', '3', '4', '1.1.01', '1.1.02', '1.2.01', '2.1.01')");
        criarKalvorin(7);
    }
    int contasSalvas() { return salvo("SELECT COUNT(*) FROM KLV_PLANOCONTAS").toInt(); }
    QVariant conta(int id, const QString& coluna) {
        return salvo(
            QStringLiteral("SELECT %1 FROM KLV_PLANOCONTAS WHERE ID_PLANOCONTA = %2").arg(coluna).arg(id));
    }
};

// One register that owns a ledger account, as the module keeps it.
struct Cadastro {
    const char* nome;
    ds::Query& (*dataset)(TdtmKalvorin&);
    const char* tabela;
    const char* campoNome;
    const char* raiz;
    const char* origem;
    const char* contaCorrente;
    bool situacaoAtivoInativo; // the account's situation is 'I' or 'A' rather than a copy
};

const Cadastro cadastros[] = {
    {"fornecedores", [](TdtmKalvorin& k) -> ds::Query& { return k.tblFornecedores; }, "KLV_FORNECEDORES",
     "TX_NOME", "2.1.01", "C", "N", true},
    {"clientes", [](TdtmKalvorin& k) -> ds::Query& { return k.tblClientes; }, "KLV_CLIENTES", "TX_NOME",
     "1.2.01", "D", "N", true},
    {"contas bancárias", [](TdtmKalvorin& k) -> ds::Query& { return k.tblContasBancarias; },
     "KLV_CONTASBANCARIAS", "TX_DESCRICAO", "1.1.02", "D", "S", false},
    {"contas caixa", [](TdtmKalvorin& k) -> ds::Query& { return k.tblContasCaixa; }, "KLV_CONTASCAIXA",
     "TX_DESCRICAO", "1.1.01", "D", "S", false},
};

TEST_F(KalvorinCadastros, NewSupplierIsNumberedAndGetsItsLiabilityAccount) {
    kal->TelaOrigem = "C";
    kal->tblPlanoContas.open();
    kal->tblContasCredito.open();
    ds::Query& f = kal->tblFornecedores;
    f.open();
    f.append();
    EXPECT_EQ(f["TP_SITUACAO"].asString(), "A");
    EXPECT_EQ(f["DT_CADASTRO"].asDateTime().date(), QDate::currentDate());
    f["TX_NOME"].setAsString("ACME LTDA");
    f.post();

    EXPECT_EQ(f["CD_FORNECEDOR"].asString(), "00001");
    EXPECT_EQ(kal->CodigoGerado, "00001");
    EXPECT_EQ(f["ID_USUARIO"].asInteger(), 7);
    const int id = f["ID_PLANOCONTA"].asInteger();
    ASSERT_NE(id, 0);
    EXPECT_EQ(salvo("SELECT ID_PLANOCONTA FROM KLV_FORNECEDORES").toInt(), id);
    EXPECT_EQ(conta(id, "CD_CLASSIFICACAO").toString(), "2.1.01");
    EXPECT_EQ(conta(id, "TX_TITULO").toString(), "ACME LTDA");
    EXPECT_EQ(conta(id, "TP_GRUPO").toString(), "P");
    EXPECT_EQ(conta(id, "TP_ORIGEM").toString(), "C");
    EXPECT_EQ(conta(id, "TP_CONTA").toString(), "A");
    EXPECT_EQ(conta(id, "TP_ACESSO").toString(), "S");
    EXPECT_EQ(conta(id, "TP_CONTACORRENTE").toString(), "N");
    EXPECT_EQ(conta(id, "TP_SITUACAO").toString(), "A");
    EXPECT_EQ(conta(id, "ID_USUARIO").toInt(), 7);
    // The open picker of creditors lists it at once.
    EXPECT_TRUE(kal->tblContasCredito.locate("ID_PLANOCONTA", id));

    f.append();
    f["TX_NOME"].setAsString("BETA");
    f.post();
    EXPECT_EQ(f["CD_FORNECEDOR"].asString(), "00002");
}

// Posting a new register row creates its account only while the supplier window is active;
// then its name and situation follow the row at each post under 'C' only.
TEST_F(KalvorinCadastros, LedgerAccountFollowsEachRegisterOnlyUnderC) {
    for (const Cadastro& c : cadastros) {
        for (const char* tela : {"", "C", "P"}) {
            SCOPED_TRACE(QStringLiteral("%1 sob '%2'").arg(QString::fromUtf8(c.nome), tela).toStdString());
            ds::Query& d = c.dataset(*kal);
            kal->TelaOrigem = tela;
            kal->tblPlanoContas.open();
            d.open();
            const int antes = contasSalvas();
            d.append();
            d[c.campoNome].setAsString("Registro");
            d.post();
            const bool sobC = QString(tela) == "C";
            EXPECT_EQ(contasSalvas(), antes + (sobC ? 1 : 0));
            if (!sobC) {
                EXPECT_TRUE(d["ID_PLANOCONTA"].isNull());
                continue;
            }
            const int id = d["ID_PLANOCONTA"].asInteger();
            EXPECT_EQ(conta(id, "CD_CLASSIFICACAO").toString(), c.raiz);
            EXPECT_EQ(conta(id, "TP_ORIGEM").toString(), c.origem);
            EXPECT_EQ(conta(id, "TP_CONTACORRENTE").toString(), c.contaCorrente);
            EXPECT_EQ(conta(id, "TP_ACESSO").toString(), "S");
            EXPECT_EQ(conta(id, "TX_TITULO").toString(), "Registro");

            // Renamed and set to a situation letter of its own.
            d.edit();
            d[c.campoNome].setAsString("Renomeado");
            d["TP_SITUACAO"].setAsString("X");
            d.post();
            EXPECT_EQ(conta(id, "TX_TITULO").toString(), "Renomeado");
            EXPECT_EQ(conta(id, "TP_SITUACAO").toString(), c.situacaoAtivoInativo ? "A" : "X");
            d.edit();
            d["TP_SITUACAO"].setAsString("I");
            d.post();
            EXPECT_EQ(conta(id, "TP_SITUACAO").toString(), "I");

            // Under any other screen the account is left alone.
            kal->TelaOrigem = "";
            d.edit();
            d[c.campoNome].setAsString("Fora da tela");
            d.post();
            EXPECT_EQ(conta(id, "TX_TITULO").toString(), "Renomeado");
            EXPECT_EQ(contasSalvas(), antes + 1);
        }
    }
}

TEST_F(KalvorinCadastros, SupplierWithoutAccountGetsOneAtItsFirstPostFromTheSupplierWindow) {
    ds::Query& f = kal->tblFornecedores;
    kal->tblPlanoContas.open();
    f.open();
    f.append();
    f["TX_NOME"].setAsString("SEM CONTA");
    f.post();
    EXPECT_EQ(contasSalvas(), 0);

    kal->TelaOrigem = "C";
    f.edit();
    f.post();
    const int id = f["ID_PLANOCONTA"].asInteger();
    EXPECT_EQ(conta(id, "TX_TITULO").toString(), "SEM CONTA");
    f.edit();
    f.post();
    EXPECT_EQ(contasSalvas(), 1) << "an account already there is renamed, not created again";
}

// A client whose ID_PLANOCONTA is zero has no account either; a supplier pointing at an account
// that does not exist, or that the chart does not select, is posted with no account change.
TEST_F(KalvorinCadastros, AccountLinksThatFindNothingAreLeftAlone) {
    sql("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, CD_CLASSIFICACAO, TX_TITULO, TP_CONTA, TP_SITUACAO) "
        "VALUES (500, '2.1.01', 'Antigo', 'A', 'A')");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO, ID_PLANOCONTA) "
        "VALUES (801, 'Perdido', 'A', 999)");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO, ID_PLANOCONTA) "
        "VALUES (802, 'Escondido', 'A', 500)");
    sql("INSERT INTO KLV_CLIENTES (ID_CLIENTE, TX_NOME, TP_SITUACAO, ID_PLANOCONTA) VALUES (1, 'Zero', 'A', "
        "0)");
    kal->TelaOrigem = "C";
    kal->tblPlanoContas.setSQL(
        "SELECT * FROM KLV_PLANOCONTAS WHERE TP_SITUACAO='I' ORDER BY CD_CLASSIFICACAO");
    kal->tblPlanoContas.open();
    ds::Query& f = kal->tblFornecedores;
    f.open();
    for (const char* nome : {"Perdido", "Escondido"}) {
        ASSERT_TRUE(f.locate("TX_NOME", nome));
        f.edit();
        f["TX_NOME"].setAsString(QString(nome) + " 2");
        f.post();
    }
    EXPECT_EQ(salvo("SELECT ID_PLANOCONTA FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = 801").toInt(), 999);
    EXPECT_EQ(conta(500, "TX_TITULO").toString(), "Antigo");
    EXPECT_EQ(contasSalvas(), 1);

    kal->tblClientes.open();
    kal->tblClientes.edit();
    kal->tblClientes.post();
    EXPECT_EQ(contasSalvas(), 2);
    EXPECT_NE(salvo("SELECT ID_PLANOCONTA FROM KLV_CLIENTES").toInt(), 0);

    // A new account is named even when the chart's selection does not show it.
    f.append();
    f["TX_NOME"].setAsString("Novo");
    f.post();
    EXPECT_EQ(conta(f["ID_PLANOCONTA"].asInteger(), "TX_TITULO").toString(), "Novo");
}

// Deleting a register row deletes its account whatever screen is active, in one transaction.
TEST_F(KalvorinCadastros, DeletingARegisterRowDeletesItsAccountUnderAnyScreen) {
    for (const Cadastro& c : cadastros) {
        for (const char* tela : {"", "C", "P"}) {
            SCOPED_TRACE(QStringLiteral("%1 sob '%2'").arg(QString::fromUtf8(c.nome), tela).toStdString());
            ds::Query& d = c.dataset(*kal);
            kal->TelaOrigem = "C";
            kal->tblPlanoContas.open();
            d.open();
            d.append();
            d[c.campoNome].setAsString("Apagar");
            d.post();
            const int id = d["ID_PLANOCONTA"].asInteger();
            kal->TelaOrigem = tela;
            const int outras = contasSalvas() - 1;
            d.remove();
            EXPECT_TRUE(conta(id, "ID_PLANOCONTA").isNull());
            EXPECT_EQ(contasSalvas(), outras);
            EXPECT_FALSE(kal->tblPlanoContas.locate("ID_PLANOCONTA", id));
        }
    }
}

TEST_F(KalvorinCadastros, DeletingTheAccountFirstLeavesNothingMoreToDelete) {
    kal->TelaOrigem = "C";
    kal->tblPlanoContas.open();
    ds::Query& f = kal->tblFornecedores;
    f.open();
    for (const char* nome : {"Um", "Dois"}) {
        f.append();
        f["TX_NOME"].setAsString(nome);
        f.post();
    }
    ASSERT_TRUE(f.locate("TX_NOME", "Um"));
    ASSERT_TRUE(kal->tblPlanoContas.locate("ID_PLANOCONTA", f["ID_PLANOCONTA"].value()));
    kal->tblPlanoContas.remove();
    EXPECT_EQ(contasSalvas(), 1);
    f.remove();
    EXPECT_EQ(contasSalvas(), 1);
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM KLV_FORNECEDORES").toInt(), 1);
}

// A refused supplier leaves no ledger account behind, keeps what the user typed, and the retry
// creates exactly one account; for a new row and for an existing row without an account.
TEST_F(KalvorinCadastros, RefusedSupplierLeavesNoOrphanAccountAndRetryCreatesOne) {
    sql("ALTER TABLE KLV_FORNECEDORES ADD CONSTRAINT UK_TESTE_FORNECEDOR_NOME UNIQUE (TX_NOME)");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO) VALUES (900, 'ACME', 'A')");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO) VALUES (901, 'VELHO', 'A')");
    kal->TelaOrigem = "C";
    kal->tblPlanoContas.open();
    kal->tblContasCredito.open();
    ds::Query& f = kal->tblFornecedores;
    f.open();

    for (bool novo : {true, false}) {
        SCOPED_TRACE(novo ? "novo" : "existente");
        mensagens.clear();
        if (novo) {
            f.append();
        } else {
            ASSERT_TRUE(f.locate("TX_NOME", "VELHO"));
            f.edit();
        }
        f["TX_NOME"].setAsString("ACME");
        EXPECT_THROW(f.post(), ds::AbortException);
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"Não é possível confirmar um registro duplicado. Clique OK para continuar"});
        EXPECT_EQ(contasSalvas(), novo ? 0 : 1);
        EXPECT_EQ(kal->tblPlanoContas.recordCount(), novo ? 0 : 1) << "no account left in memory either";
        EXPECT_EQ(kal->tblContasCredito.recordCount(), novo ? 0 : 1);
        EXPECT_TRUE(f.isEditing());
        EXPECT_EQ(f["TX_NOME"].asString(), "ACME");
        EXPECT_TRUE(f["ID_PLANOCONTA"].isNull());

        f["TX_NOME"].setAsString(novo ? "ACME NOVA" : "VELHO RENOMEADO");
        f.post();
        EXPECT_EQ(contasSalvas(), novo ? 1 : 2);
        EXPECT_EQ(conta(f["ID_PLANOCONTA"].asInteger(), "TX_TITULO").toString(), f["TX_NOME"].asString());
    }
}

TEST_F(KalvorinCadastros, SupplierDetailsBelongToTheSupplierAndPostANewOneFirst) {
    sql("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (31, 'Parafuso')");
    kal->TelaOrigem = "C";
    kal->tblPlanoContas.open();
    ds::Query& f = kal->tblFornecedores;
    f.open();
    struct Detalhe {
        ds::Query& d;
        const char* tabela;
        const char* chave;
    };
    const Detalhe detalhes[] = {
        {kal->tblFornecedoresContatos, "KLV_FORNECEDORES_CONTATOS", "ID_CONTATO"},
        {kal->tblFornecedoresComerciais, "KLV_FORNECEDORES_COMERCIAIS", "ID_REFERENCIA"},
        {kal->tblFornecedoresBancos, "KLV_FORNECEDORES_BANCOS", "ID_REFERENCIA"},
        {kal->tblFornecedoresProdutos, "DVO_PRODUTOS_FORNECEDORES", nullptr}};
    for (const Detalhe& x : detalhes) {
        SCOPED_TRACE(x.tabela);
        f.append();
        f["TX_NOME"].setAsString(QStringLiteral("Dono de %1").arg(x.tabela));
        x.d.open();
        x.d.append();
        EXPECT_EQ(f.state(), ds::DataSetState::Edit) << "the new supplier was posted and edited again";
        const int idFornecedor = f["ID_FORNECEDOR"].asInteger();
        EXPECT_EQ(salvo(QStringLiteral("SELECT COUNT(*) FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = %1")
                            .arg(idFornecedor))
                      .toInt(),
                  1);
        EXPECT_FALSE(f["ID_PLANOCONTA"].isNull());
        EXPECT_EQ(x.d["ID_FORNECEDOR"].asInteger(), idFornecedor);
        if (x.chave) {
            EXPECT_GT(x.d[x.chave].asInteger(), 0);
        } else {
            x.d["ID_PRODUTO"].setAsInteger(31);
        }
        x.d.post();
        f.post();
        EXPECT_EQ(x.d["ID_USUARIO"].asInteger(), 7);
        EXPECT_EQ(salvo(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_FORNECEDOR = %2")
                            .arg(x.tabela)
                            .arg(idFornecedor))
                      .toInt(),
                  1);
    }
    kal->tblFornecedoresProdutos.refresh();
    EXPECT_EQ(kal->tblFornecedoresProdutos["TX_DESCRICAO"].asString(), "Parafuso");
}

TEST_F(KalvorinCadastros, SupplierPaymentsAreTheOnesCreditedToItsAccount) {
    sql("INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO) VALUES (3, 'Boleto')");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, ID_PLANOCONTA) VALUES (1, 'A', 10)");
    sql("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, ID_CONTA_CREDITO, ID_FORMA_CREDITO) "
        "VALUES (1, 'R', 10, 3)");
    sql("INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, ID_CONTA_CREDITO) VALUES (2, 'R', 11)");
    kal->tblFornecedores.open();
    kal->tblFornecedoresPagamentos.open();
    ASSERT_EQ(kal->tblFornecedoresPagamentos.recordCount(), 1);
    EXPECT_EQ(kal->tblFornecedoresPagamentos["ID_PAGAMENTO"].asInteger(), 1);
    EXPECT_EQ(kal->tblFornecedoresPagamentos["TX_FORMA_CREDITO"].asString(), "Boleto");
}

TEST_F(KalvorinCadastros, PasswordsAreKeptOutOfEveryListing) {
    kal->tblFornecedores.open();
    kal->tblClientes.open();
    for (auto [d, campo] :
         {std::pair{&kal->tblFornecedores, "TX_SENHA"}, std::pair{&kal->tblFornecedores, "TX_LEMBRETE"},
          std::pair{&kal->tblClientes, "TX_SENHA"}}) {
        SCOPED_TRACE(campo);
        EXPECT_FALSE((*d)[campo].visible);
    }
    EXPECT_TRUE(kal->tblFornecedores["TX_LOGIN"].visible);
    EXPECT_TRUE(kal->tblFornecedores["TX_NOME"].visible);
}

TEST_F(KalvorinCadastros, NewBankAndCashAccountsAndClientsTakeTheirDefaults) {
    ds::Query& b = kal->tblContasBancarias;
    b.open();
    b.append();
    EXPECT_GT(b["ID_CONTABANCARIA"].asInteger(), 0);
    EXPECT_EQ(b["TP_SITUACAO"].asString(), "A");
    EXPECT_EQ(b["TP_DOCUMENTO"].asString(), "S");
    EXPECT_EQ(b["CD_DOCUMENTO"].asString(), "00000");
    EXPECT_EQ(b["TP_IMPRESSAO_CHEQUES"].asString(), "W");
    b.cancel();

    ds::Query& c = kal->tblClientes;
    c.open();
    for (auto [tipo, cadastro] : {std::pair{"", "O"}, std::pair{"S", "F"}}) {
        kal->TipoCadastroCliente = tipo;
        c.append();
        EXPECT_EQ(c["TP_CADASTRO"].asString(), cadastro);
        EXPECT_EQ(c["TP_TABELA"].asString(), "A");
        EXPECT_EQ(c["TP_COB_PRINCIPAL"].asString(), "S");
        EXPECT_EQ(c["TP_ENT_PRINCIPAL"].asString(), "S");
        EXPECT_EQ(c["DT_CADASTRO"].asDateTime(), QDate::currentDate().startOfDay());
        c.cancel();
    }
}

// Billing and delivery addresses copy the main one when marked as principal; a code typed by hand
// stays and only a client without one is numbered.
TEST_F(KalvorinCadastros, ClientAddressesAndNumber) {
    ds::Query& c = kal->tblClientes;
    c.open();
    c.append();
    c["TX_NOME"].setAsString("Cliente");
    c["TX_ENDERECO"].setAsString("Rua A");
    c["NR_NUMERO"].setAsInteger(12);
    c["TX_COMPLEMENTO"].setAsString("sala 3");
    c["TX_CIDADE"].setAsString("Recife");
    c["TX_CEP"].setAsString("50000-000");
    c["TP_ENT_PRINCIPAL"].setAsString("N");
    c["TX_ENT_ENDERECO"].setAsString("Galpão");
    c.post();
    EXPECT_EQ(c["CD_CLIENTE"].asString(), "00001");
    EXPECT_EQ(c["TX_COB_ENDERECO"].asString(), "Rua A");
    EXPECT_EQ(c["NR_COB_NUMERO"].asInteger(), 12);
    EXPECT_EQ(c["TX_COB_COMPLEMENTO"].asString(), "sala 3");
    EXPECT_EQ(c["TX_COB_CIDADE"].asString(), "Recife");
    EXPECT_EQ(c["TX_COB_CEP"].asString(), "50000-000");
    EXPECT_EQ(c["TX_ENT_ENDERECO"].asString(), "Galpão");
    EXPECT_TRUE(c["TX_ENT_CIDADE"].isNull());

    c.append();
    c["TX_NOME"].setAsString("Digitado");
    c["CD_CLIENTE"].setAsString("X-7");
    c.post();
    EXPECT_EQ(c["CD_CLIENTE"].asString(), "X-7");
    c.append();
    c["TX_NOME"].setAsString("Seguinte");
    c.post();
    EXPECT_EQ(c["CD_CLIENTE"].asString(), "00002");
}

TEST_F(KalvorinCadastros, ClientDisplayFields) {
    struct Caso {
        const char* nome;
        const char* fantasia;
        const char* endereco;
        int numero;
        const char* complemento;
        const char* ie;
        const char* im;
        const char* estadoCivil;
        const char* nomeCompleto;
        const char* enderecoCompleto;
        const char* inscricao;
        const char* textoEstadoCivil;
    };
    const Caso casos[] = {
        {"Ana ", " Loja ", "Rua B", 10, "ap 2", "123", "", "C", "Ana (Loja)", "Rua B 10 ap 2", "123",
         "Casado(a)"},
        {"Bruno", "", "Rua C", 0, "fundos", "123", "987", "V", "Bruno", "Rua C fundos", "987", "Viúvo(a)"},
        {"Carla", "  ", "Av. D", 5, "", "", "", "Z", "Carla", "Av. D 5 ", "", ""},
        {"Davi", "", "", 0, "", "", "", "O", "Davi", " ", "", "Outros"},
    };
    ds::Query& c = kal->tblClientes;
    c.open();
    for (const Caso& x : casos) {
        SCOPED_TRACE(x.nome);
        c.append();
        c["TX_NOME"].setAsString(x.nome);
        c["TX_FANTASIA"].setAsString(x.fantasia);
        c["TX_ENDERECO"].setAsString(x.endereco);
        c["NR_NUMERO"].setAsInteger(x.numero);
        c["TX_COMPLEMENTO"].setAsString(x.complemento);
        c["TX_IE"].setAsString(x.ie);
        c["TX_IM"].setAsString(x.im);
        c["TP_ESTADOCIVIL"].setAsString(x.estadoCivil);
        c.post();
        EXPECT_EQ(c["TX_NOME_COMPLETO"].asString(), x.nomeCompleto);
        EXPECT_EQ(c["TX_ENDERECO_COMPLETO"].asString(), x.enderecoCompleto);
        EXPECT_EQ(c["TX_INSCRICAO"].asString(), x.inscricao);
        EXPECT_EQ(c["TX_ESTADOCIVIL"].asString(), x.textoEstadoCivil);
    }
}

TEST_F(KalvorinCadastros, ClientContactsBelongToTheClient) {
    ds::Query& c = kal->tblClientes;
    c.open();
    kal->tblClientesContatos.open();
    c.append();
    c["TX_NOME"].setAsString("Com contato");
    kal->tblClientesContatos.append();
    EXPECT_EQ(c.state(), ds::DataSetState::Edit);
    EXPECT_EQ(kal->tblClientesContatos["ID_CLIENTE"].asInteger(), c["ID_CLIENTE"].asInteger());
    EXPECT_GT(kal->tblClientesContatos["ID_CONTATO"].asInteger(), 0);
    kal->tblClientesContatos.post();
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM KLV_CLIENTES_CONTATOS").toInt(), 1);
}

} // namespace
