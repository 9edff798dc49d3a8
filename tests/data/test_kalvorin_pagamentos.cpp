// Payables of the finance data module (defaults, situation, the split of a partly paid bill, the
// amount in words, apportionment rows), payment terms, payment forms and document types.

#include "test_kalvorin_fixture.h"

#include <gtest/gtest.h>

using kalvorin_test::KalvorinTest;

namespace {

const QString prefixo = QStringLiteral("Pgtº.Parc. - ");

class KalvorinPagamentos : public KalvorinTest {
protected:
    void SetUp() override {
        KalvorinTest::SetUp();
        criarKalvorin(5);
        kal->tblPagamentos.open();
    }
    int pagamentosSalvos() { return salvo("SELECT COUNT(*) FROM KLV_PAGAMENTOS").toInt(); }

    // A bill of an invoice as the purchasing documents leave it, posted through the module.
    int novaConta(double documento, const QString& descricao = "NF 123 - Parcela 1/2") {
        ds::Query& p = kal->tblPagamentos;
        p.append();
        p["TX_DESCRICAO"].setAsString(descricao);
        p["VL_DOCUMENTO"].setAsFloat(documento);
        p["ID_CONTA_CREDITO"].setAsInteger(40);
        p["ID_CONTA_DEBITO"].setAsInteger(41);
        p["ID_CONTA_DESPESA"].setAsInteger(42);
        p["ID_CENTROCUSTO"].setAsInteger(43);
        p["ID_TIPODOCUMENTO"].setAsInteger(44);
        p["ID_FORMA_CREDITO"].setAsInteger(45);
        p["ID_FORMA_DEBITO"].setAsInteger(46);
        p["CD_CREDITO"].setAsString("123");
        p["TX_REFERENCIA"].setAsString("ref");
        p["NR_PARCELA"].setAsInteger(1);
        p["NR_PARCELAS"].setAsInteger(2);
        p["TP_LANCAMENTO"].setAsString("SCP");
        p["ID_LANCAMENTO"].setAsInteger(77);
        p["DT_EMISSAO"].setAsDateTime(QDateTime(QDate(2024, 3, 1), QTime()));
        p["DT_LANCAMENTO"].setAsDateTime(QDateTime(QDate(2024, 3, 2), QTime()));
        p["DT_VENCIMENTO"].setAsDateTime(QDateTime(QDate(2024, 4, 1), QTime()));
        p.post();
        return p["ID_PAGAMENTO"].asInteger();
    }
    // Records a payment on the current payable and posts it.
    void pagar(double valor, double desconto = 0, const QDate& dia = QDate(2024, 4, 10)) {
        ds::Query& p = kal->tblPagamentos;
        p.edit();
        p["VL_PAGAMENTO"].setAsFloat(valor);
        p["VL_DESCONTO"].setAsFloat(desconto);
        p["DT_PAGAMENTO"].setAsDateTime(QDateTime(dia, QTime()));
        p.post();
    }
    QVariant coluna(int id, const QString& nome) {
        return salvo(
            QStringLiteral("SELECT %1 FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = %2").arg(nome).arg(id));
    }
};

TEST_F(KalvorinPagamentos, NewPayableDefaults) {
    ds::Query& p = kal->tblPagamentos;
    p.append();
    EXPECT_GT(p["ID_PAGAMENTO"].asInteger(), 0);
    EXPECT_EQ(p["TP_PAGAMENTO"].asString(), "R");
    EXPECT_EQ(p["TP_SITUACAO"].asString(), "A");
    EXPECT_EQ(p["TP_LANCAMENTO"].asString(), "KLV");
    EXPECT_EQ(p["DT_LANCAMENTO"].asDateTime(), QDate::currentDate().startOfDay());
    for (const char* flag : {"TP_CONFERIDO", "TP_APROVADO", "TP_CONTABILIZAR", "TP_CUSTO", "TP_LIBERADO",
                             "TP_COBRANCA", "TP_NOTAFISCAL"})
        EXPECT_EQ(p[flag].asString(), "N") << flag;
    p.post();
    EXPECT_EQ(p["ID_USUARIO"].asInteger(), 5);
}

// The paid row keeps exactly the amount paid; the rest becomes a new open row due on the day of
// the payment. The discount does not reduce what remains.
TEST_F(KalvorinPagamentos, PaymentSettlesOrSplitsTheBill) {
    struct Caso {
        const char* nome;
        const char* situacao;
        double documento, pago, desconto;
        const char* situacaoFinal;
        double documentoFinal;
        double restante; // 0: no split
    };
    const Caso casos[] = {
        {"parcial", "A", 100, 60, 0, "B", 60, 40},
        {"parcial com desconto", "A", 100, 60, 10, "B", 60, 40},
        {"desconto completa", "A", 100, 90, 10, "B", 100, 0},
        {"pago a mais", "A", 100, 120, 0, "B", 100, 0},
        {"exato", "A", 100, 100, 0, "B", 100, 0},
        {"centavos", "A", 0.03, 0.01, 0, "B", 0.01, 0.02},
        {"outra letra", "Q", 100, 60, 0, "Q", 60, 40},
        {"cancelada", "X", 100, 60, 0, "X", 100, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const int id = novaConta(c.documento);
        kal->tblPagamentos.edit();
        kal->tblPagamentos["TP_SITUACAO"].setAsString(c.situacao);
        kal->tblPagamentos.post();
        const int antes = pagamentosSalvos();
        ASSERT_TRUE(kal->tblPagamentos.locate("ID_PAGAMENTO", id));
        pagar(c.pago, c.desconto);

        EXPECT_EQ(coluna(id, "TP_SITUACAO").toString(), c.situacaoFinal);
        EXPECT_DOUBLE_EQ(coluna(id, "VL_DOCUMENTO").toDouble(), c.documentoFinal);
        EXPECT_DOUBLE_EQ(coluna(id, "VL_PAGAMENTO").toDouble(), c.pago);
        EXPECT_DOUBLE_EQ(coluna(id, "VL_DESCONTO").toDouble(), c.desconto);
        EXPECT_EQ(kal->ParcelaPendente, "N");
        if (c.restante == 0) {
            EXPECT_EQ(pagamentosSalvos(), antes);
            EXPECT_EQ(coluna(id, "TX_DESCRICAO").toString(), "NF 123 - Parcela 1/2");
            continue;
        }
        ASSERT_EQ(pagamentosSalvos(), antes + 1);
        EXPECT_EQ(coluna(id, "TX_DESCRICAO").toString(), prefixo + "NF 123 - Parcela 1/2");
        // The remainder is the current row of the list.
        ds::Query& p = kal->tblPagamentos;
        const int resto = p["ID_PAGAMENTO"].asInteger();
        ASSERT_NE(resto, id);
        EXPECT_DOUBLE_EQ(p["VL_DOCUMENTO"].asFloat(), c.restante);
        EXPECT_EQ(p["TP_SITUACAO"].asString(), "A");
        EXPECT_EQ(p["TX_DESCRICAO"].asString(), prefixo + "NF 123 - Parcela 1/2");
        EXPECT_EQ(p["DT_VENCIMENTO"].asDateTime().date(), QDate(2024, 4, 10));
        EXPECT_EQ(p["DT_LANCAMENTO"].asDateTime().date(), QDate(2024, 3, 2));
        EXPECT_EQ(p["DT_EMISSAO"].asDateTime().date(), QDate(2024, 3, 1));
        EXPECT_EQ(p["TP_PAGAMENTO"].asString(), "R");
        for (const char* copiada : {"ID_CONTA_CREDITO", "ID_CONTA_DESPESA", "ID_CENTROCUSTO",
                                    "ID_TIPODOCUMENTO", "ID_FORMA_CREDITO", "ID_LANCAMENTO"})
            EXPECT_EQ(p[copiada].asInteger(), coluna(id, copiada).toInt()) << copiada;
        EXPECT_EQ(p["CD_CREDITO"].asString(), "123");
        EXPECT_EQ(p["TP_LANCAMENTO"].asString(), "SCP");
        for (const char* vazia : {"VL_PAGAMENTO", "DT_PAGAMENTO", "NR_PARCELA", "NR_PARCELAS",
                                  "TX_REFERENCIA", "ID_CONTA_DEBITO", "ID_FORMA_DEBITO", "VL_DESCONTO"})
            EXPECT_TRUE(p[vazia].isNull()) << vazia;
        EXPECT_EQ(p["TP_APROVADO"].asString(), "N");
        EXPECT_EQ(coluna(resto, "ID_USUARIO").toInt(), 5);
    }
}

TEST_F(KalvorinPagamentos, ClearingThePaymentReopensTheBill) {
    const int id = novaConta(100);
    pagar(100);
    EXPECT_EQ(coluna(id, "TP_SITUACAO").toString(), "B");
    pagar(0);
    EXPECT_EQ(coluna(id, "TP_SITUACAO").toString(), "A");
}

// Only a change of the amount paid settles or splits a payable: one saved for another reason
// (its apportionment empties its centre) keeps the situation and the whole amount it had, even
// with an amount paid an older import left on it.
TEST_F(KalvorinPagamentos, SavedWithoutAChangeOfTheAmountPaidThePayableKeepsItsSituation) {
    for (const double deixado : {100.0, 40.0}) {
        const int id = novaConta(100);
        kal->tblPagamentos.refresh();
        ASSERT_TRUE(kal->tblPagamentos.locate("ID_PAGAMENTO", id));
        executar(QStringLiteral("UPDATE KLV_PAGAMENTOS SET VL_PAGAMENTO = %1, TP_SITUACAO = 'A' WHERE "
                                "ID_PAGAMENTO = %2")
                     .arg(deixado)
                     .arg(id));
        kal->tblPagamentos.refresh();
        ASSERT_TRUE(kal->tblPagamentos.locate("ID_PAGAMENTO", id));
        const int antes = pagamentosSalvos();
        ds::Query& p = kal->tblPagamentos;
        p.edit();
        p["ID_CENTROCUSTO"].clear();
        p.post();
        EXPECT_EQ(coluna(id, "TP_SITUACAO").toString(), "A") << deixado;
        EXPECT_DOUBLE_EQ(coluna(id, "VL_DOCUMENTO").toDouble(), 100) << deixado;
        EXPECT_EQ(pagamentosSalvos(), antes) << deixado << ": nothing split off";
        // Paying it is still paying it.
        pagar(100);
        EXPECT_EQ(coluna(id, "TP_SITUACAO").toString(), "B") << deixado;
    }
}

TEST_F(KalvorinPagamentos, PayingPartOfTheRemainderAgainPrefixesItAgain) {
    novaConta(100, "Aluguel");
    pagar(60);
    pagar(10);
    ds::Query& p = kal->tblPagamentos;
    EXPECT_EQ(p["TX_DESCRICAO"].asString(), prefixo + prefixo + "Aluguel");
    EXPECT_DOUBLE_EQ(p["VL_DOCUMENTO"].asFloat(), 30);
    EXPECT_EQ(pagamentosSalvos(), 3);
}

// A description as long as the column still takes the prefix: it is cut to the column instead of
// making the database refuse the payment.
TEST_F(KalvorinPagamentos, PrefixedDescriptionIsCutToTheColumn) {
    const QString longa = QString(100, QLatin1Char('d'));
    const int id = novaConta(100, longa);
    pagar(60);
    const QString esperada = (prefixo + longa).left(100);
    EXPECT_EQ(coluna(id, "TX_DESCRICAO").toString(), esperada);
    EXPECT_EQ(kal->tblPagamentos["TX_DESCRICAO"].asString(), esperada);
    EXPECT_TRUE(mensagens.texts().isEmpty());
}

// The paid row and its remainder are written together: when the database refuses either, neither
// is kept, the payable stays being edited with what the user typed, and no remainder is left
// pending for the next payable.
TEST_F(KalvorinPagamentos, RefusedSplitLeavesNeitherHalf) {
    sql("ALTER TABLE KLV_PAGAMENTOS ADD CONSTRAINT UK_TESTE_PAGAMENTOS UNIQUE (TX_DESCRICAO, TP_SITUACAO)");
    struct Caso {
        const char* nome;
        const char* bloqueia; // situation of the row that collides with the written one
    };
    for (const Caso& c : {Caso{"linha paga recusada", "B"}, Caso{"resto recusado", "A"}}) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        const QString descricao = QStringLiteral("Conta %1").arg(c.bloqueia);
        fb::execute(
            sistema->IBODatabase.connection(),
            "INSERT INTO KLV_PAGAMENTOS (ID_PAGAMENTO, TP_PAGAMENTO, TX_DESCRICAO, TP_SITUACAO) "
            "VALUES (:I, 'P', :D, :S)",
            {{"I", c.bloqueia == QString("A") ? 9001 : 9002}, {"D", prefixo + descricao}, {"S", c.bloqueia}});
        sistema->IBODatabase.commit();
        const int id = novaConta(100, descricao);
        const int antes = pagamentosSalvos();

        ds::Query& p = kal->tblPagamentos;
        p.edit();
        p["VL_PAGAMENTO"].setAsFloat(60);
        EXPECT_THROW(p.post(), ds::AbortException);
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"Não é possível confirmar um registro duplicado. Clique OK para continuar"});
        EXPECT_EQ(pagamentosSalvos(), antes);
        EXPECT_EQ(coluna(id, "TP_SITUACAO").toString(), "A");
        EXPECT_DOUBLE_EQ(coluna(id, "VL_DOCUMENTO").toDouble(), 100);
        EXPECT_TRUE(coluna(id, "VL_PAGAMENTO").isNull());
        EXPECT_EQ(coluna(id, "TX_DESCRICAO").toString(), descricao);
        EXPECT_EQ(kal->ParcelaPendente, "N");
        ASSERT_EQ(p.state(), ds::DataSetState::Edit);
        EXPECT_EQ(p["ID_PAGAMENTO"].asInteger(), id);
        EXPECT_EQ(p["TX_DESCRICAO"].asString(), descricao);
        EXPECT_DOUBLE_EQ(p["VL_DOCUMENTO"].asFloat(), 100);
        EXPECT_DOUBLE_EQ(p["VL_PAGAMENTO"].asFloat(), 60);

        // Given up: the next payable, paid in full, gets no remainder of this one.
        p.cancel();
        novaConta(50, QStringLiteral("Outra %1").arg(c.bloqueia));
        pagar(50);
        EXPECT_EQ(pagamentosSalvos(), antes + 1);
    }
}

TEST_F(KalvorinPagamentos, AmountPaidInWords) {
    ds::Query& p = kal->tblPagamentos;
    novaConta(10);
    struct Caso {
        double valor;
        const char* extenso;
    };
    for (const Caso& c :
         {Caso{1.5, "(um real e cinqüenta centavos)"}, Caso{2, "(dois reais)"},
          Caso{1234.56, "(um mil duzentos e trinta e quatro reais e cinqüenta e seis centavos)"}}) {
        p.edit();
        p["VL_PAGAMENTO"].setAsFloat(c.valor);
        EXPECT_EQ(p["TX_EXTENSO"].asString(), QString::fromUtf8(c.extenso)) << c.valor;
        p.cancel();
    }
}

TEST_F(KalvorinPagamentos, DisplayFieldsOfAPayable) {
    sql("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, TX_TITULO, TP_CONTA, TP_GRUPO, TP_SITUACAO) "
        "VALUES (40, 'Fornecedor Ativo', 'A', 'P', 'A')");
    sql("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, TX_TITULO, TP_CONTA, TP_GRUPO, TP_SITUACAO) "
        "VALUES (50, 'Fornecedor Inativo', 'A', 'P', 'I')");
    sql("INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, TX_TITULO, TP_CONTA, TP_GRUPO, TP_SITUACAO) "
        "VALUES (42, 'Material', 'A', 'D', 'A')");
    sql("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_CNPJ, ID_PLANOCONTA) "
        "VALUES (1, 'Fornecedor Ativo', '11.222.333/0001-81', 40)");
    sql("INSERT INTO KLV_FORMASPAGAMENTO (ID_FORMAPAGAMENTO, TX_DESCRICAO) VALUES (45, 'Boleto')");
    sql("INSERT INTO KLV_TIPOSDOCUMENTOS (ID_TIPODOCUMENTO, TX_DESCRICAO) VALUES (44, 'Nota Fiscal')");
    // A fresh module, so that the lookup lists open with these rows.
    kal.reset();
    kal = std::make_unique<TdtmKalvorin>();
    ds::Query& p = kal->tblPagamentos;
    p.open();
    novaConta(10);
    EXPECT_EQ(p["TX_FAVORECIDO"].asString(), "Fornecedor Ativo");
    EXPECT_EQ(p["TX_FAVORECIDO_CNPJ"].asString(), "11.222.333/0001-81");
    EXPECT_EQ(p["TX_FORMA_CREDITO"].asString(), "Boleto");
    EXPECT_EQ(p["TX_TIPODOCUMENTO"].asString(), "Nota Fiscal");
    EXPECT_EQ(p["TX_CONTA_DESPESA"].asString(), "Material");
    // The creditor's name shows only while its account is an active one.
    p.edit();
    p["ID_CONTA_CREDITO"].setAsInteger(50);
    EXPECT_TRUE(p["TX_FAVORECIDO"].isNull());
    p.cancel();
}

TEST_F(KalvorinPagamentos, ApportionmentRowsBelongToTheCurrentPayable) {
    novaConta(100);
    novaConta(200);
    const int id = kal->tblPagamentos["ID_PAGAMENTO"].asInteger();
    ds::Query& c = kal->tblPagamentosCustos;
    c.open();
    c.append();
    EXPECT_GT(c["ID_CUSTO"].asInteger(), 0);
    EXPECT_EQ(c["ID_PAGAMENTO"].asInteger(), id);
    c["VL_PAGAMENTO"].setAsFloat(200);
    c.post();
    EXPECT_EQ(c["ID_USUARIO"].asInteger(), 5);
    EXPECT_EQ(
        salvo(QStringLiteral("SELECT COUNT(*) FROM KLV_PAGAMENTOS_CUSTOS WHERE ID_PAGAMENTO = %1").arg(id))
            .toInt(),
        1);
}

// A term holds one to twelve instalments; a fixed day lies between 1 and 31. Values out of range
// are brought back silently.
TEST_F(KalvorinPagamentos, PaymentTermsAreKeptInRange) {
    ds::Query& parc = kal->tblPrazosPagamentoParc;
    parc.open();
    parc.append();
    EXPECT_EQ(parc["TP_PRAZO"].asString(), "P");
    EXPECT_EQ(parc["TP_SITUACAO"].asString(), "A");
    EXPECT_EQ(parc["NR_PARCELAS"].asInteger(), 1);
    EXPECT_EQ(parc["NR_PRAZO_1"].asInteger(), 1);
    parc.cancel();
    struct Parcelas {
        QVariant parcelas, prazo1, prazo2;
        int parcelasGravadas;
        QVariant prazo1Gravado, prazo2Gravado;
    };
    const Parcelas casosParc[] = {
        {0, 30, 60, 1, 30, 60},
        {15, 30, 60, 12, 30, 60},
        {12, 30, 60, 12, 30, 60},
        {-3, -5, -5, 1, 0, -5},
        {QVariant(), QVariant(), QVariant(), 1, QVariant(), QVariant()},
        {1, 0, QVariant(), 1, 0, QVariant()},
    };
    for (const Parcelas& c : casosParc) {
        SCOPED_TRACE(c.parcelas.toString().toStdString());
        parc.append();
        parc["NR_PARCELAS"].setValue(c.parcelas);
        parc["NR_PRAZO_1"].setValue(c.prazo1);
        parc["NR_PRAZO_2"].setValue(c.prazo2);
        parc.post();
        const int id = parc["ID_PRAZOPAGAMENTO"].asInteger();
        const QString onde = QStringLiteral(" FROM KLV_PRAZOSPAGAMENTO WHERE ID_PRAZOPAGAMENTO = %1").arg(id);
        EXPECT_EQ(salvo("SELECT NR_PARCELAS" + onde).toInt(), c.parcelasGravadas);
        for (auto [coluna, esperado] :
             {std::pair{"NR_PRAZO_1", c.prazo1Gravado}, std::pair{"NR_PRAZO_2", c.prazo2Gravado}}) {
            const QVariant gravado = salvo("SELECT " + QString(coluna) + onde);
            EXPECT_EQ(gravado.isNull(), esperado.isNull()) << coluna;
            if (!esperado.isNull()) {
                EXPECT_EQ(gravado.toInt(), esperado.toInt()) << coluna;
            }
        }
        EXPECT_EQ(salvo("SELECT ID_USUARIO" + onde).toInt(), 5);
    }

    ds::Query& fixo = kal->tblPrazosPagamentoFixo;
    fixo.open();
    for (auto [dia, gravado] : {std::pair{0, 1}, std::pair{-1, 1}, std::pair{1, 1}, std::pair{31, 31},
                                std::pair{32, 31}, std::pair{40, 31}}) {
        SCOPED_TRACE(dia);
        fixo.append();
        EXPECT_EQ(fixo["TP_PRAZO"].asString(), "F");
        EXPECT_EQ(fixo["TP_SITUACAO"].asString(), "A");
        fixo["NR_DIA"].setAsInteger(dia);
        fixo.post();
        EXPECT_EQ(salvo(QStringLiteral("SELECT NR_DIA FROM KLV_PRAZOSPAGAMENTO WHERE ID_PRAZOPAGAMENTO = %1")
                            .arg(fixo["ID_PRAZOPAGAMENTO"].asInteger()))
                      .toInt(),
                  gravado);
    }

    // Both kinds share one counter, and the pickers' list holds both.
    kal->tblPrazosPagamento.open();
    EXPECT_EQ(kal->tblPrazosPagamento.recordCount(), 12);
    EXPECT_EQ(salvo("SELECT COUNT(DISTINCT ID_PRAZOPAGAMENTO) FROM KLV_PRAZOSPAGAMENTO").toInt(), 12);
}

TEST_F(KalvorinPagamentos, FormsAndDocumentTypesTakeAnIdAndStartActive) {
    struct Lista {
        ds::Query& d;
        const char* chave;
    };
    for (const Lista& l : {Lista{kal->tblFormasPagamento, "ID_FORMAPAGAMENTO"},
                           Lista{kal->tblTiposDocumentos, "ID_TIPODOCUMENTO"},
                           Lista{kal->tblFormasRecebimento, "ID_FORMARECEBIMENTO"},
                           Lista{kal->tblTiposPagamento, "ID_TIPOPAGAMENTO"}}) {
        SCOPED_TRACE(l.chave);
        l.d.open();
        l.d.append();
        EXPECT_GT(l.d[l.chave].asInteger(), 0);
        EXPECT_EQ(l.d["TP_SITUACAO"].asString(), "A");
        l.d["TX_DESCRICAO"].setAsString("Dinheiro");
        l.d.post();
        EXPECT_EQ(l.d["ID_USUARIO"].asInteger(), 5);
    }
}

} // namespace
