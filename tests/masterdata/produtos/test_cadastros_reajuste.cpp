/*
 * Tests the purchase-cost readjustment. One plain test checks the rounding of CustoReajustado. The
 * ReajusteTest fixture seeds three products, two groups and two manufacturers, then drives
 * TfrmReajustePrecoCompra by typing a percentage and pressing Confirmar. The tests cover the
 * confirmation question, narrowing by group and manufacturer, validation messages, and a whole
 * rollback when one product is refused. They also check that the product window's filter,
 * statement and pending edits are respected, that the products asked about are the ones changed,
 * and that a refused commit changes nothing.
 */
#include "masterdata/tabelas/test_cadastros_apoio.h"

#include "masterdata/produtos/ufrmReajustePrecoCompra.h"
#include "platform/widgets/LookupBox.h"
#include "support/CommitRecusado.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using cadastros_teste::CadastrosTest;
using money::Currency;

namespace {

// The raise is rounded to four decimals, half to even, before it is added. Trace 12,3456 + 10%:
// the raise 1,23456 becomes 1,2346, giving 13,5802.
TEST(ReajusteCusto, EachStepIsKeptToFourDecimals) {
    const struct {
        const char* custo;
        const char* percentual;
        const char* novo;
    } casos[] = {
        {"12,3456", "10", "13,5802"}, // 13,58016
        {"100", "-10", "90"},
        {"0,0001", "50", "0,0001"}, // the raise, 0,00005, is a tie: to the even
                                    // 0
        {"0,0003", "50", "0,0005"}, // 0,00015: to the even 0,0002
        {"19,99", "0", "19,99"},
        {"250", "2,5", "256,25"},
        {"80", "-100", "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CustoReajustado(Currency::fromString(QLatin1String(c.custo)),
                                  Currency::fromString(QLatin1String(c.percentual))),
                  Currency::fromString(QLatin1String(c.novo)))
            << c.custo << " + " << c.percentual << '%';
    // The second raise works on the rounded first result: 100 becomes 110, then 110 + 11 = 121,
    // not the 120 of a single 20%.
    const Currency duasVezes = CustoReajustado(CustoReajustado(Currency(100), Currency(10)), Currency(10));
    EXPECT_EQ(duasVezes, Currency(121)) << "two raises of 10% are 21%";
}

// The fixture seeds three products. MARTELO: group 1, manufacturer 1, automatic, cost 12.3456.
// ALICATE: group 1, manufacturer 2, manual, cost 20. TINTA BRANCA: group 2, manufacturer 1,
// automatic, inactive, cost 50. Each has margin A 50%, margin B 100% and VL_VENDA_A 1.
class ReajusteTest : public CadastrosTest {
protected:
    void SetUp() override {
        CadastrosTest::SetUp();
        prepararTabelas();
        executar(QStringLiteral(
            "INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO, TP_ARREDONDAMENTO) VALUES (1, '0')"));
        executar(QStringLiteral("INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO) VALUES (1, 'FERRAMENTAS')"));
        executar(QStringLiteral("INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO) VALUES (2, 'TINTAS')"));
        executar(QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (1, 'ACME')"));
        executar(QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (2, 'BETA')"));
        produto(1, "001", "MARTELO", 12.3456, 1, 1, "S");
        produto(2, "002", "ALICATE", 20, 1, 2, "N");
        produto(3, "003", "TINTA BRANCA", 50, 2, 1, "S", "I");
        drevo->tblConfiguracao.open();
        drevo->tblProdutos.open();
    }
    // The hook runs before any row is inserted, so a constraint a subclass adds already applies to
    // the fixture's inserts.
    virtual void prepararTabelas() {}
    void produto(int id, const char* codigo, const char* descricao, double custo, int grupo, int fabricante,
                 const char* calculo, const char* situacao = "A") {
        executar(QStringLiteral(
                     "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, VL_CUSTO, ID_GRUPO, "
                     "ID_FABRICANTE, TP_CALCULO, TP_SITUACAO, PR_MARGEM_A, PR_MARGEM_B, VL_VENDA_A) "
                     "VALUES (:ID, :C, :D, :V, :G, :F, :K, :S, 50, 100, 1)"),
                 {{"ID", id},
                  {"C", codigo},
                  {"D", descricao},
                  {"V", custo},
                  {"G", grupo},
                  {"F", fabricante},
                  {"K", calculo},
                  {"S", situacao}});
    }
    // The cost is read straight from the database, not through tblProdutos, so it shows what was
    // actually stored.
    double custo(int id) {
        return valor(QStringLiteral("SELECT VL_CUSTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = %1").arg(id))
            .toDouble();
    }
    double venda(int id, char tabela) {
        return valor(QStringLiteral("SELECT VL_VENDA_%1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = %2")
                         .arg(QLatin1Char(tabela))
                         .arg(id))
            .toDouble();
    }
    static void percentual(TfrmReajustePrecoCompra* frm, const QString& texto) {
        frm->edtPercentual->setText(texto);
        frm->btnConfirmar->click();
    }
};

TEST_F(ReajusteTest, WithBothTodosEveryProductOfTheSelectionIsReadjustedAndItsPricesFollow) {
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    EXPECT_EQ(frm->windowTitle(), "Reajuste do Preço de Compra");
    EXPECT_TRUE(frm->chkFabricanteTodos->isChecked());
    EXPECT_TRUE(frm->chkGrupoTodos->isChecked());
    // Asked first, with how many products and by how much; "Não" changes nothing.
    mensagens.answer(os::MessageButton::No);
    percentual(frm, QStringLiteral("10"));
    EXPECT_EQ(mensagens.texts(), QStringList{"O custo de 3 produto(s) será reajustado em 10%. Confirma?"});
    EXPECT_DOUBLE_EQ(custo(1), 12.3456);
    EXPECT_DOUBLE_EQ(custo(2), 20);
    EXPECT_TRUE(frm->mmoResultado->toPlainText().isEmpty());
    mensagens.clear();
    percentual(frm, QStringLiteral("10"));
    EXPECT_EQ(mensagens.texts(), QStringList{"O custo de 3 produto(s) será reajustado em 10%. Confirma?"});
    EXPECT_DOUBLE_EQ(custo(1), 13.5802);
    EXPECT_DOUBLE_EQ(custo(2), 22);
    EXPECT_DOUBLE_EQ(custo(3), 55) << "the inactive one too, since the selection holds it";
    // The automatic prices follow the new cost. 13.5802 × 1.5 = 20.3703 gives price A 20.37, and ×
    // 2 = 27.1604 gives price B 27.16. ALICATE is manual, so its A stays at 1.
    EXPECT_DOUBLE_EQ(venda(1, 'A'), 20.37) << "automatic prices follow the cost";
    EXPECT_DOUBLE_EQ(venda(1, 'B'), 27.16);
    EXPECT_DOUBLE_EQ(venda(2, 'A'), 1) << "manual prices stay";
    EXPECT_EQ(frm->mmoResultado->toPlainText(), "Produtos reajustados: 3\n\nFim do Reajuste")
        << "a summary, not a line per product";
    EXPECT_EQ(contar("DVO_PRODUTOS", "ID_USUARIO = 7"), 3) << "each stamped";

    percentual(frm, QStringLiteral("-10"));
    // -10% of ALICATE's 22 is 19.8.
    EXPECT_DOUBLE_EQ(custo(2), 19.8);
    cadastros_teste::CadastrosTest::fotografar(frm, QStringLiteral("reajuste"));
    frm->close();
}

TEST_F(ReajusteTest, AChosenGroupAndManufacturerNarrowTheReadjustment) {
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    const struct {
        int grupo, fabricante; // 0: "Todos"
        double custos[3];
    } casos[] = {
        {1, 0, {13.58016, 22, 50}},
        {0, 2, {12.3456, 22, 50}},
        {1, 1, {13.58016, 20, 50}},
    };
    for (const auto& c : casos) {
        // Costs are reset before each case so the raises do not compound from one case to the
        // next.
        executar(QStringLiteral(
            "UPDATE DVO_PRODUTOS SET VL_CUSTO = CASE ID_PRODUTO WHEN 1 THEN 12.3456 WHEN 2 THEN 20 "
            "ELSE 50 END"));
        drevo->tblProdutos.refresh();
        frm->chkGrupoTodos->setChecked(c.grupo == 0);
        if (c.grupo) {
            frm->edtGrupo->setKey(c.grupo);
            emit frm->edtGrupo->keyChosen({c.grupo});
            EXPECT_FALSE(frm->chkGrupoTodos->isChecked()) << "choosing unchecks Todos";
        }
        frm->chkFabricanteTodos->setChecked(c.fabricante == 0);
        if (c.fabricante) frm->edtFabricante->setKey(c.fabricante);
        percentual(frm, QStringLiteral("10"));
        for (int p = 0; p < 3; ++p)
            EXPECT_NEAR(custo(p + 1), c.custos[p], 0.00005)
                << c.grupo << '/' << c.fabricante << " product " << p + 1;
    }
    frm->chkGrupoTodos->setChecked(false);
    frm->chkGrupoTodos->click();
    EXPECT_TRUE(frm->edtGrupo->key().isNull()) << "checking Todos clears the list";
    frm->close();
}

TEST_F(ReajusteTest, WhatIsMissingOrWrongIsSaidAndNothingChanges) {
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    const struct {
        const char* texto;
        bool todosGrupo;
        const char* mensagem;
    } casos[] = {
        {"", true, "Informe o Percentual para Reajuste"},
        {"   ", true, "Informe o Percentual para Reajuste"},
        {"dez", true, "'dez' não é um valor numérico válido"},
        {"10.5", true, "'10.5' não é um valor numérico válido"},
        {"10", false, "Escolha o Grupo ou marque Todos."},
    };
    for (const auto& c : casos) {
        mensagens.clear();
        frm->chkGrupoTodos->setChecked(c.todosGrupo);
        // The group key is cleared every time, so the final case has no group chosen.
        frm->edtGrupo->setKey(QVariant());
        percentual(frm, QLatin1String(c.texto));
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)}) << c.texto;
        EXPECT_DOUBLE_EQ(custo(1), 12.3456) << c.texto;
        EXPECT_TRUE(frm->mmoResultado->toPlainText().isEmpty()) << c.texto;
    }
    frm->close();
}

// Two products may not share a cost.
class ReajusteRecusadoTest : public ReajusteTest {
protected:
    // A unique constraint on VL_CUSTO means two products can never share a cost.
    void prepararTabelas() override { unico(QStringLiteral("DVO_PRODUTOS"), QStringLiteral("VL_CUSTO")); }
};

TEST_F(ReajusteRecusadoTest, ARefusedProductUndoesTheWholeReadjustment) {
    // The alicate, first in order, takes its new cost (22); the serrote's (22,55) is the martelo's,
    // and the alicate must not keep its own either.
    produto(4, "004", "SERROTE", 20.5, 2, 2, "N");
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = 22.55 WHERE ID_PRODUTO = 1"));
    drevo->tblProdutos.refresh();
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    frm->chkFabricanteTodos->setChecked(false);
    // Manufacturer 2 selects ALICATE (20) and SERROTE (20.5). Raised by 10% they become 22 and
    // 22.55, and 22.55 is already MARTELO's cost.
    frm->edtFabricante->setKey(2);
    percentual(frm, QStringLiteral("10"));
    ASSERT_FALSE(mensagens.texts().isEmpty());
    EXPECT_EQ(mensagens.texts().back(), "O reajuste foi desfeito: nenhum custo foi alterado.");
    EXPECT_DOUBLE_EQ(custo(2), 20);
    EXPECT_DOUBLE_EQ(custo(4), 20.5);
    EXPECT_TRUE(frm->mmoResultado->toPlainText().startsWith("Não reajustado: 004 - SERROTE\n"))
        << "what failed is said: " << frm->mmoResultado->toPlainText().toStdString();
    EXPECT_TRUE(frm->mmoResultado->toPlainText().endsWith("Reajuste desfeito: nenhum custo foi alterado."));
    ASSERT_TRUE(drevo->tblProdutos.locate(QStringLiteral("ID_PRODUTO"), 2));
    // The dataset is read again after the rollback, so it shows the stored 20 and not the 22 held
    // before the refusal.
    EXPECT_DOUBLE_EQ(drevo->tblProdutos.fieldByName(QStringLiteral("VL_CUSTO")).asFloat(), 20)
        << "read again";
    frm->close();
}

TEST_F(ReajusteTest, TheProductWindowKeepsItsOwnFilterAndPendingChangesAreNotTouched) {
    ds::Query& produtos = drevo->tblProdutos;
    // The product window's filter hides product 3. The readjustment still raises product 3, which
    // the statement selects, and the filter must be back afterwards.
    produtos.setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
    produtos.setFiltered(true);
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    percentual(frm, QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(custo(3), 55) << "within the rows the statement selects";
    EXPECT_TRUE(produtos.filtered());
    EXPECT_EQ(produtos.recordCount(), 2) << "the product window's filter is back";

    produtos.first();
    // A pending edit on the product list stops the readjustment with one message. The edit stays
    // open, and ALICATE keeps the 22 from the first run instead of becoming 24.2.
    produtos.edit();
    produtos.fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(QStringLiteral("EM EDIÇÃO"));
    mensagens.clear();
    percentual(frm, QStringLiteral("10"));
    EXPECT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(produtos.isEditing());
    EXPECT_DOUBLE_EQ(custo(2), 22);
    produtos.cancel();
    frm->close();
}

TEST_F(ReajusteTest, TheListsOwnStatementChoosesTheProductsAndTheirOrder) {
    // As a search of the product window leaves it: its parameters and its order.
    ds::Query& produtos = drevo->tblProdutos;
    // The list's own statement, with its parameter, chooses the products: TP_CALCULO S gives
    // products 1 and 3, so ALICATE is left out.
    produtos.setSQL(
        QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_CALCULO = :CALCULO\nORDER BY CD_PRODUTO"));
    produtos.setParam(QStringLiteral("CALCULO"), QStringLiteral("S"));
    produtos.open();
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    percentual(frm, QStringLiteral("10"));
    EXPECT_EQ(mensagens.texts(), QStringList{"O custo de 2 produto(s) será reajustado em 10%. Confirma?"})
        << "counted over the list's statement";
    EXPECT_EQ(frm->mmoResultado->toPlainText(), "Produtos reajustados: 2\n\nFim do Reajuste");
    EXPECT_DOUBLE_EQ(custo(1), 13.5802);
    EXPECT_DOUBLE_EQ(custo(2), 20) << "not in the list's statement";
    EXPECT_DOUBLE_EQ(custo(3), 55);
    // 55 × 1.5 = 82.5, product 3's automatic price A.
    EXPECT_DOUBLE_EQ(venda(3, 'A'), 82.5);
    ASSERT_TRUE(produtos.locate(QStringLiteral("ID_PRODUTO"), 3));
    EXPECT_DOUBLE_EQ(produtos.fieldByName(QStringLiteral("VL_CUSTO")).asFloat(), 55) << "the list shows it";
    frm->close();
}

// The question names the products the update then changes: a list given another statement while
// it is open (a window the focus leaves does that) changes nothing of what was asked, and a
// selection another workstation changed in the meantime is asked about again, nothing changed.
TEST_F(ReajusteTest, TheProductsAskedAboutAreTheOnesReadjusted) {
    ds::Query& produtos = drevo->tblProdutos;
    produtos.setSQL(QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_CALCULO = 'S'"));
    produtos.open();
    const struct {
        const char* caso;
        std::function<void()> enquantoPergunta;
        QString resultado;
        double custos[4];
    } casos[] = {
        {"another statement",
         [&] { produtos.setSQL(QStringLiteral("SELECT * FROM DVO_PRODUTOS")); },
         QStringLiteral("Produtos reajustados: 2\n\nFim do Reajuste"),
         {13.5802, 20, 55, 0}},
        {"another workstation",
         [&] { produto(4, "004", "TINTA AZUL", 30, 2, 1, "S"); },
         QStringLiteral(
             "Os produtos selecionados mudaram desde a pergunta: confirme o reajuste novamente.\n\n"
             "Reajuste desfeito: nenhum custo foi alterado."),
         {13.5802, 20, 55, 30}}, // as the first case left them
    };
    for (const auto& c : casos) {
        // The statement is reset for each case, because the first case replaces it while the
        // question is open.
        produtos.setSQL(QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_CALCULO = 'S'"));
        auto* frm = abrir<TfrmReajustePrecoCompra>();
        mensagens.clear();
        bool perguntou = false;
        // The hook runs on the first message box, the question. std::exchange makes the change
        // happen only once, while that question is still open.
        mensagens.onShow = [&](const testing_support::ScriptedMessages::Box&) {
            if (!std::exchange(perguntou, true)) c.enquantoPergunta();
        };
        percentual(frm, QStringLiteral("10"));
        mensagens.onShow = nullptr;
        ASSERT_FALSE(mensagens.texts().isEmpty()) << c.caso;
        EXPECT_EQ(mensagens.texts().first(), "O custo de 2 produto(s) será reajustado em 10%. Confirma?")
            << c.caso;
        EXPECT_EQ(frm->mmoResultado->toPlainText(), c.resultado) << c.caso;
        // A zero in custos means the cost is not checked. Product 4 exists only after the second
        // case, and it must keep its inserted 30.
        for (int id = 1; id <= 4; ++id)
            if (c.custos[id - 1] > 0) {
                EXPECT_DOUBLE_EQ(custo(id), c.custos[id - 1]) << c.caso << ' ' << id;
            }
        frm->close();
    }
    // This is the second message of the last case. The rollback notice and the reason are joined
    // by '\r'.
    EXPECT_EQ(mensagens.texts().value(1),
              "O reajuste foi desfeito: nenhum custo foi alterado.\rOs produtos selecionados mudaram desde a "
              "pergunta: confirme o reajuste novamente.");
}

// The database refusing the commit of a readjustment: no cost or price changes, then or by a later
// save, the product list shows the database's values, and the user is told.
TEST_F(ReajusteTest, ARefusedCommitReadjustsNothing) {
    auto* frm = abrir<TfrmReajustePrecoCompra>();
    // The readjustment runs inside CommitRecusado::conferir for DVO_PRODUTOS, where the commit of
    // the change is refused.
    testing_support::CommitRecusado::conferir(dtmSistema->IBODatabase.connection(), {"DVO_PRODUTOS"},
                                              pastaPrograma(),
                                              [&] { percentual(frm, QStringLiteral("10")); });
    EXPECT_FALSE(mensagens.texts().isEmpty()) << "the failure is shown";
    ASSERT_TRUE(drevo->tblProdutos.locate("ID_PRODUTO", 2));
    // The list shows the database's 20 and is not left editing, so a later save has nothing to
    // write.
    EXPECT_DOUBLE_EQ(drevo->tblProdutos.fieldByName("VL_CUSTO").asFloat(), 20);
    EXPECT_FALSE(drevo->tblProdutos.isEditing());
    frm->close();
}

} // namespace
