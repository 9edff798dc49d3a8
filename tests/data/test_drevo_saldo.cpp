// The stock balance of a product in a warehouse up to a day, over every movement table it reads.

#include "test_drevo_fixture.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

using drevo_test::DrevoTest;

namespace {

constexpr int P = 1;     // the product whose balance is asked
constexpr int OUTRO = 2; // another product
constexpr int DEP = 10;  // the warehouse asked
constexpr int LOJA = 20; // another warehouse

QDate dia(int d) {
    return QDate(2026, 3, d);
}

// A small fixture of movement documents, one item each, written straight into the tables.
class SaldoTest : public DrevoTest {
public: // the cases' lambdas write through these
    void SetUp() override {
        DrevoTest::SetUp();
        produto(P, QStringLiteral("CX"), 12, QStringLiteral("X"));
        produto(OUTRO, {}, 0, {});
    }

    double saldo(int dd, const QString& lote = {}, int produtoId = P, int estoque = DEP) {
        return drevo->CalcularSaldoEstoque(produtoId, estoque, lote, dia(dd).startOfDay());
    }

    void produto(int id, const QString& unidadeCompra, double fator, const QString& tipoFator) {
        exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, TX_UNIDADE_COMPRA, NR_FATOR_COMPRA, "
             "TP_FATOR_COMPRA) "
             "VALUES (:I, 'P', :U, :F, :T)",
             {{"I", id}, {"U", unidadeCompra}, {"F", fator}, {"T", tipoFator}});
    }
    QVariant data(const QDate& d) { return d.startOfDay(); }

    int compra(int estoque, QDate d, double qtd, const QString& unidade = QStringLiteral("UN"),
               QString lote = {}, const char* situacao = "A", int produtoId = P) {
        const int id = ++m_id;
        exec("INSERT INTO DVO_COMPRAS (ID_COMPRA, ID_ESTOQUE, DT_COMPRA, DT_LANCAMENTO, TP_SITUACAO) "
             "VALUES (:I, :E, :D, :D, :S)",
             {{"I", id}, {"E", estoque}, {"D", data(d)}, {"S", situacao}});
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, TX_UNIDADE, "
             "CD_LOTE) "
             "VALUES (:I, :I, :P, :Q, :U, :L)",
             {{"I", id}, {"P", produtoId}, {"Q", qtd}, {"U", unidade}, {"L", lote}});
        return id;
    }
    // A sales line; returns its item id.
    int venda(int estoque, QDate d, double qtd, const char* tipoLinha = nullptr, QString lote = {},
              const char* situacao = "A", int produtoId = P) {
        const int id = ++m_id;
        exec("INSERT INTO DVO_VENDAS (ID_VENDA, ID_ESTOQUE, DT_VENDA, TP_SITUACAO) VALUES (:I, :E, :D, :S)",
             {{"I", id}, {"E", estoque}, {"D", data(d)}, {"S", situacao}});
        exec("INSERT INTO DVO_VENDAS_PRODUTOS (ID_ITEM, ID_VENDA, ID_PRODUTO, NR_QUANTIDADE, TP_PRODUTO, "
             "CD_LOTE) "
             "VALUES (:I, :I, :P, :Q, :T, :L)",
             {{"I", id},
              {"P", produtoId},
              {"Q", qtd},
              {"T", tipoLinha ? QVariant(QString::fromLatin1(tipoLinha)) : QVariant()},
              {"L", lote}});
        return id;
    }
    void componenteVendido(int itemVenda, int componente, double qtdPorUnidade, QString lote = {}) {
        exec("INSERT INTO DVO_VENDAS_COMPONENTES (ID_ITEM_COMPONENTE, ID_ITEM, ID_VENDA, ID_COMPONENTE, "
             "NR_QUANTIDADE, "
             "CD_LOTE) VALUES (:C, :I, :I, :P, :Q, :L)",
             {{"C", ++m_id}, {"I", itemVenda}, {"P", componente}, {"Q", qtdPorUnidade}, {"L", lote}});
    }
    void transferencia(int saida, int entrada, QDate dSaida, QDate dEntrada, double qtd, QString lote = {},
                       const char* situacao = "A") {
        const int id = ++m_id;
        exec("INSERT INTO DVO_TRANSFERENCIAS (ID_TRANSFERENCIA, ID_ESTOQUE_SAIDA, ID_ESTOQUE_ENTRADA, "
             "DT_TRANSFERENCIA, "
             "DT_ENTRADA, TP_SITUACAO) VALUES (:I, :S, :E, :DS, :DE, :T)",
             {{"I", id},
              {"S", saida},
              {"E", entrada},
              {"DS", data(dSaida)},
              {"DE", data(dEntrada)},
              {"T", situacao}});
        exec("INSERT INTO DVO_TRANSFERENCIAS_PRODUTOS (ID_ITEM, ID_TRANSFERENCIA, ID_PRODUTO, NR_QUANTIDADE, "
             "CD_LOTE) "
             "VALUES (:I, :I, :P, :Q, :L)",
             {{"I", id}, {"P", P}, {"Q", qtd}, {"L", lote}});
    }
    // Entries, exits and returns of sold goods share one shape: header with ID_ESTOQUE and a date.
    void documento(const QString& tabela, const QString& chave, const QString& colunaData, int estoque,
                   QDate d, double qtd, QString lote = {}, const char* situacao = "A") {
        const int id = ++m_id;
        exec(QStringLiteral("INSERT INTO %1 (%2, ID_ESTOQUE, %3, TP_SITUACAO) VALUES (:I, :E, :D, :S)")
                 .arg(tabela, chave, colunaData),
             {{"I", id}, {"E", estoque}, {"D", data(d)}, {"S", situacao}});
        exec(QStringLiteral("INSERT INTO %1_PRODUTOS (ID_ITEM, %2, ID_PRODUTO, NR_QUANTIDADE, CD_LOTE) "
                            "VALUES (:I, :I, :P, :Q, :L)")
                 .arg(tabela, chave),
             {{"I", id}, {"P", P}, {"Q", qtd}, {"L", lote}});
    }
    void entrada(int e, QDate d, double q, QString l = {}, const char* s = "A") {
        documento("DVO_ENTRADAS", "ID_ENTRADA", "DT_ENTRADA", e, d, q, l, s);
    }
    void saida(int e, QDate d, double q, QString l = {}, const char* s = "A") {
        documento("DVO_SAIDAS", "ID_SAIDA", "DT_SAIDA", e, d, q, l, s);
    }
    void devolucao(int e, QDate d, double q, QString l = {}, const char* s = "A") {
        documento("DVO_DEVOLUCOES", "ID_DEVOLUCAO", "DT_DEVOLUCAO", e, d, q, l, s);
    }
    void inventario(int estoque, QDate d, double contagem, const char* situacao = "P", QString lote = {},
                    int produtoId = P) {
        const int id = ++m_id;
        exec("INSERT INTO DVO_INVENTARIO (ID_INVENTARIO, ID_ESTOQUE, DT_INVENTARIO, TP_SITUACAO) VALUES (:I, "
             ":E, :D, :S)",
             {{"I", id}, {"E", estoque}, {"D", data(d)}, {"S", situacao}});
        exec("INSERT INTO DVO_INVENTARIO_PRODUTOS (ID_ITEM, ID_INVENTARIO, ID_PRODUTO, NR_CONTAGEM, CD_LOTE) "
             "VALUES (:I, :I, :P, :Q, :L)",
             {{"I", id}, {"P", produtoId}, {"Q", contagem}, {"L", lote}});
    }
    // A production order of `produtoId`; returns its id.
    int ordem(int produtoId, QVariant entrada, QVariant saidaEst, QVariant encerramento, const char* situacao,
              double fabricada, QString lote = {}) {
        const int id = ++m_id;
        exec("INSERT INTO ZRV_ORDENS (ID_ORDEM, ID_PRODUTO, ID_ESTOQUE_ENTRADA, ID_ESTOQUE_SAIDA, "
             "DT_ENCERRAMENTO, "
             "TP_SITUACAO, NR_FABRICADA, CD_LOTE) VALUES (:I, :P, :E, :S, :D, :T, :F, :L)",
             {{"I", id},
              {"P", produtoId},
              {"E", entrada},
              {"S", saidaEst},
              {"D", encerramento},
              {"T", QString::fromLatin1(situacao)},
              {"F", fabricada},
              {"L", lote}});
        return id;
    }
    void composicao(int ordemId, int componente, double total) {
        exec("INSERT INTO ZRV_ORDENS_COMPOSICAO (ID_ITEM, ID_ORDEM, ID_COMPONENTE, NR_TOTAL) VALUES (:I, :O, "
             ":C, :T)",
             {{"I", ++m_id}, {"O", ordemId}, {"C", componente}, {"T", total}});
    }
    void parcial(int ordemId, QDate d, double qtd) {
        exec("INSERT INTO ZRV_ORDENS_PARCIAIS (ID_ITEM, ID_ORDEM, DT_FABRICACAO, NR_QUANTIDADE) VALUES (:I, "
             ":O, :D, :Q)",
             {{"I", ++m_id}, {"O", ordemId}, {"D", data(d)}, {"Q", qtd}});
    }

    int m_id = 100;
};

// Each kind of movement alone, with its sign; day 10 is inside, day 20 after the date asked (15).
TEST_F(SaldoTest, EachMovementCountsWithItsSign) {
    const struct {
        const char* movimento;
        std::function<void(SaldoTest&, QDate)> criar;
        double esperado;
    } casos[] = {
        {"compra", [](SaldoTest& t, QDate d) { t.compra(DEP, d, 5); }, 5},
        {"venda", [](SaldoTest& t, QDate d) { t.venda(DEP, d, 3); }, -3},
        {"venda de linha 'E' (CFOP de entrada)", [](SaldoTest& t, QDate d) { t.venda(DEP, d, 3, "E"); }, 3},
        {"componente vendido",
         [](SaldoTest& t, QDate d) {
             t.componenteVendido(t.venda(DEP, d, 4, nullptr, {}, "A", OUTRO), P, 2.5);
         },
         -10},
        {"componente de linha 'E'",
         [](SaldoTest& t, QDate d) { t.componenteVendido(t.venda(DEP, d, 4, "E", {}, "A", OUTRO), P, 2.5); },
         10},
        {"transferência recebida",
         [](SaldoTest& t, QDate d) { t.transferencia(LOJA, DEP, d.addDays(-5), d, 7); }, 7},
        {"transferência enviada",
         [](SaldoTest& t, QDate d) { t.transferencia(DEP, LOJA, d, d.addDays(30), 7); }, -7},
        {"entrada", [](SaldoTest& t, QDate d) { t.entrada(DEP, d, 6); }, 6},
        {"saída", [](SaldoTest& t, QDate d) { t.saida(DEP, d, 2); }, -2},
        {"devolução de venda", [](SaldoTest& t, QDate d) { t.devolucao(DEP, d, 1.5); }, 1.5},
        {"produção encerrada", [](SaldoTest& t, QDate d) { t.ordem(P, DEP, LOJA, t.data(d), "E", 40); }, 40},
        {"produção parcial", [](SaldoTest& t, QDate d) { t.parcial(t.ordem(P, DEP, {}, {}, "A", 0), d, 8); },
         8},
        {"componente consumido na produção (estoque de saída)",
         [](SaldoTest& t, QDate d) { t.composicao(t.ordem(OUTRO, LOJA, DEP, t.data(d), "E", 1), P, 9); }, -9},
        {"componente de ordem parcial, sem estoque de saída",
         [](SaldoTest& t, QDate d) { t.composicao(t.ordem(OUTRO, DEP, {}, t.data(d), "P", 1), P, 4); }, -4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.movimento);
        for (const char* tabela :
             {"DVO_COMPRAS_PRODUTOS", "DVO_COMPRAS", "DVO_VENDAS_COMPONENTES", "DVO_VENDAS_PRODUTOS",
              "DVO_VENDAS", "DVO_TRANSFERENCIAS_PRODUTOS", "DVO_TRANSFERENCIAS", "DVO_ENTRADAS_PRODUTOS",
              "DVO_ENTRADAS", "DVO_SAIDAS_PRODUTOS", "DVO_SAIDAS", "DVO_DEVOLUCOES_PRODUTOS",
              "DVO_DEVOLUCOES", "ZRV_ORDENS_PARCIAIS", "ZRV_ORDENS_COMPOSICAO", "ZRV_ORDENS"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
        c.criar(*this, dia(10));
        EXPECT_DOUBLE_EQ(saldo(15), c.esperado);
        EXPECT_DOUBLE_EQ(saldo(9), 0) << "before the movement";
        EXPECT_DOUBLE_EQ(saldo(15, {}, P, 99), 0) << "another warehouse";
    }
}

TEST_F(SaldoTest, CancelledOthersAndLaterMovementsDoNotCount) {
    compra(DEP, dia(1), 10);
    compra(DEP, dia(2), 100, "UN", {}, "X");        // cancelled
    compra(LOJA, dia(2), 100);                      // other warehouse
    compra(DEP, dia(2), 100, "UN", {}, "A", OUTRO); // other product
    compra(DEP, dia(20), 100);                      // after the date
    venda(DEP, dia(3), 4);
    venda(DEP, dia(3), 50, nullptr, {}, "X");
    entrada(DEP, dia(4), 50, {}, "X");
    saida(DEP, dia(4), 50, {}, "X");
    devolucao(DEP, dia(4), 50, {}, "X");
    transferencia(DEP, LOJA, dia(4), dia(4), 50, {}, "X");
    ordem(P, DEP, {}, data(dia(4)), "A", 50); // not closed: no production
    ordem(P, DEP, {}, QVariant(), "E", 50);   // no closing date
    composicao(ordem(OUTRO, DEP, {}, data(dia(4)), "A", 1), P, 50);
    // Returns to suppliers do not enter the balance.
    exec("INSERT INTO DVO_RETORNO (ID_RETORNO, ID_ESTOQUE, DT_RETORNO, TP_SITUACAO) VALUES (1, 10, "
         "'2026-03-05', 'A')");
    exec("INSERT INTO DVO_RETORNO_PRODUTOS (ID_ITEM, ID_RETORNO, ID_PRODUTO, NR_QUANTIDADE) VALUES (1, 1, 1, "
         "3)");
    EXPECT_DOUBLE_EQ(saldo(15), 6);
}

TEST_F(SaldoTest, TheWholeDayAskedCountsWhateverItsTime) {
    compra(DEP, dia(15), 2);
    exec("UPDATE DVO_COMPRAS SET DT_LANCAMENTO = '2026-03-15 17:30:00'");
    EXPECT_DOUBLE_EQ(drevo->CalcularSaldoEstoque(P, DEP, {}, QDateTime(dia(15), QTime(8, 0))), 2);
    EXPECT_DOUBLE_EQ(saldo(14), 0);
}

TEST_F(SaldoTest, TheLastProcessedInventoryIsTheBase) {
    compra(DEP, dia(1), 10);
    inventario(DEP, dia(5), 7);                 // processed: the base
    inventario(DEP, dia(3), 1000);              // older
    inventario(DEP, dia(8), 500, "A");          // not processed
    inventario(DEP, dia(20), 900);              // after the date
    inventario(LOJA, dia(9), 800);              // other warehouse
    inventario(DEP, dia(5), 3, "P", {}, OUTRO); // another product, same count
    venda(DEP, dia(5), 1);                      // on the base day: counts
    venda(DEP, dia(4), 100);                    // before the base: does not
    compra(DEP, dia(6), 4);
    EXPECT_DOUBLE_EQ(saldo(15), 7 - 1 + 4);
    // Without a processed inventory up to the date, every movement counts.
    EXPECT_DOUBLE_EQ(saldo(2), 10);
    // A warehouse whose last inventory does not count the product starts from zero on that day.
    inventario(DEP, dia(10), 5, "P", {}, OUTRO);
    EXPECT_DOUBLE_EQ(saldo(15), 0);
}

TEST_F(SaldoTest, PurchasesInThePurchaseUnitAreConverted) {
    const struct {
        const char* unidade;
        double fator;
        const char* tipo;
        const char* unidadeLinha;
        double quantidade;
        double esperado;
    } casos[] = {
        {"CX", 12, "X", "CX", 3, 36},       // boxes of 12
        {"CX", 12, "X", " CX ", 3, 36},     // units compared trimmed
        {"PCT", 4, "/", "PCT", 10, 2.5},    // the factor divides
        {"PCT", 4, "", "PCT", 10, 2.5},     // anything but 'X' divides
        {"CX", 12, "X", "UN", 3, 3},        // another unit: as it is
        {"CX", 0, "X", "CX", 3, 3},         // no factor: as it is
        {"CX", 3, "X", "CX", 0.3333, 0.99}, // truncated to cents
        {"CX", 3, "/", "CX", 10, 3.33},
        {"CX", 1, "X", "CX", 1.15, 1.15}, // the decimal value, not 1,1499999...
        {"", 2, "X", "", 5, 10},          // no unit on either side is the same unit
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.unidade) + " " + c.unidadeLinha + " " + std::to_string(c.quantidade));
        exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
        exec("UPDATE DVO_PRODUTOS SET TX_UNIDADE_COMPRA = :U, NR_FATOR_COMPRA = :F, TP_FATOR_COMPRA = :T "
             "WHERE ID_PRODUTO = 1",
             {{"U", QString::fromLatin1(c.unidade)}, {"F", c.fator}, {"T", QString::fromLatin1(c.tipo)}});
        compra(DEP, dia(1), c.quantidade, QString::fromLatin1(c.unidadeLinha));
        compra(DEP, dia(2), c.quantidade, QString::fromLatin1(c.unidadeLinha));
        EXPECT_NEAR(saldo(15), 2 * c.esperado, 1e-9);
    }
}

TEST_F(SaldoTest, ALotNarrowsEveryMovementThatHasOne) {
    compra(DEP, dia(1), 10, "UN", "L1");
    compra(DEP, dia(1), 20, "UN", "L2");
    venda(DEP, dia(2), 1, nullptr, "L1");
    venda(DEP, dia(2), 2, nullptr, "L2");
    componenteVendido(venda(DEP, dia(2), 1, nullptr, {}, "A", OUTRO), P, 3, "L2");
    transferencia(LOJA, DEP, dia(2), dia(2), 5, "L1");
    entrada(DEP, dia(2), 4, "L2");
    saida(DEP, dia(2), 1, "L1");
    devolucao(DEP, dia(2), 2, "L2");
    ordem(P, DEP, {}, data(dia(2)), "E", 6, "L1");
    parcial(ordem(P, DEP, {}, {}, "A", 0, "L2"), dia(2), 7);
    composicao(ordem(OUTRO, DEP, {}, data(dia(2)), "E", 1), P, 1); // production consumption has no lot
    const double l1 = 10 - 1 + 5 - 1 + 6 - 1;
    const double l2 = 20 - 2 - 3 + 4 + 2 + 7 - 1;
    EXPECT_DOUBLE_EQ(saldo(15, "L1"), l1);
    EXPECT_DOUBLE_EQ(saldo(15, " L2 "), l2) << "the lot is trimmed";
    EXPECT_DOUBLE_EQ(saldo(15), l1 + l2 + 1);
    EXPECT_DOUBLE_EQ(saldo(15, "000000"), l1 + l2 + 1) << "000000 means every lot";
    EXPECT_DOUBLE_EQ(saldo(15, "L3"), -1) << "a lot without rows: only what has no lot";
    EXPECT_DOUBLE_EQ(saldo(15, "UM-LOTE-LONGO-DEMAIS"), -1) << "longer than any lot code";
    EXPECT_TRUE(mensagens.boxes.empty());
    inventario(DEP, dia(1), 50, "P", "L1");
    inventario(DEP, dia(1), 70, "P", "L2");
    EXPECT_DOUBLE_EQ(saldo(15, "L1"), l1 + 50);
    EXPECT_DOUBLE_EQ(saldo(15), l1 + l2 + 1 + 120);
}

TEST_F(SaldoTest, TheProductListMovesToTheProductAndTheScratchQueryStaysOpen) {
    drevo->tblProdutos.open();
    drevo->tblProdutos.locate("ID_PRODUTO", OUTRO);
    compra(DEP, dia(1), 3, "CX");
    EXPECT_DOUBLE_EQ(saldo(15), 36);
    EXPECT_EQ(drevo->tblProdutos.fieldByName("ID_PRODUTO").asInteger(), P);
    EXPECT_TRUE(dtmSistema->qryConsulta.active());
    // The same statement again is not prepared again and gives the same answer.
    EXPECT_DOUBLE_EQ(saldo(15), 36);
    // A product that does not exist: its movements alone, without any unit factor.
    compra(DEP, dia(1), 3, "CX", {}, "A", 77);
    EXPECT_DOUBLE_EQ(saldo(15, {}, 77), 3);
    EXPECT_EQ(drevo->tblProdutos.fieldByName("ID_PRODUTO").asInteger(), P) << "the list stays where it was";
}

} // namespace
