// Confirming an invoice carries the purchase into the products: their cost in the stock unit with
// the freight share, the purchase date, the sale prices by margin and the supplier's last price;
// serial numbers are asked for; a failure leaves every product as it was. The sale-price dialog
// reviews the invoice's products.

#include "test_compras_apoio.h"

#include "support/AoAbrirModal.h"

#include "workflow/compras/umovComprasPrecos.h"

#include <chrono>
#include <thread>

using namespace compras_teste;
using testing_support::AoMostrar;

namespace {

class ComprasCustos : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // A box of 12 screws; sale price table A at 100 % over cost.
        exec("UPDATE DVO_PRODUTOS SET NR_FATOR_COMPRA = 12, TP_FATOR_COMPRA = 'X', TP_CALCULO = 'S', "
             "PR_MARGEM_A = 100 WHERE ID_PRODUTO = 1");
    }
    QVariant produto(int id, const char* coluna) {
        return valor(
            QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P").arg(QLatin1String(coluna)),
            {{"P", id}});
    }
    // "VL_COMPRA dd/mm/yyyy" of a product's row for a supplier; empty without one.
    QString precoFornecedor(int produtoId, int fornecedorId) {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL("SELECT VL_COMPRA, DT_COMPRA FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_PRODUTO = :P AND "
                 "ID_FORNECEDOR = :F");
        q.setParam("P", produtoId);
        q.setParam("F", fornecedorId);
        q.open();
        if (q.isEmpty()) return {};
        return QStringLiteral("%1 %2")
            .arg(q.fieldByName("VL_COMPRA").asFloat(), 0, 'f', 2)
            .arg(q.fieldByName("DT_COMPRA").asDateTime().toString("dd/MM/yyyy"));
    }
    void confirmar(TmovCompras* w) {
        clicar(w, "btnModificar");
        clicar(w, "btnConfirmar");
    }
};

// Unit price 10,00 with 10 % IPI less the invoice's 10 %: 9,90 a box, 0,825 a screw; 14,00 of
// freight over 7 units by quantity adds 2,00 to each box and pair: 0,1667 to each screw.
TEST_F(ComprasCustos, ConfirmingSetsCostsDatesSalePricesAndTheSuppliersPrices) {
    compra(10, "4711", QUIMICA, dia(15), "A",
           {{"PR_DESCONTO", 10}, {"VL_DESCONTO", 4}, {"VL_FRETE", 14}, {"TP_RATEIO", "Q"}});
    itemCompra(100, 10, PARAFUSO, "CX", 2, 10, {{"PR_IPI", 10}});
    itemCompra(101, 10, LUVA, "PAR", 5, 4);
    TmovCompras* w = naCompra(10);
    confirmar(w);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_DOUBLE_EQ(custo(PARAFUSO), 0.9917);
    EXPECT_DOUBLE_EQ(custo(LUVA), 5.6);
    EXPECT_EQ(produto(PARAFUSO, "DT_COMPRA").toDateTime(), dia(15));
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_VENDA_A").toDouble(), 1.98) << "100 % over the new cost";
    EXPECT_TRUE(produto(LUVA, "VL_VENDA_A").isNull()) << "prices by margin only where the product asks";
    // A product bought from a new supplier gets a row with the invoice's date and unit price.
    EXPECT_EQ(precoFornecedor(PARAFUSO, QUIMICA), "10.00 15/03/2024");
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "4.00 15/03/2024");
    EXPECT_EQ(precoFornecedor(PARAFUSO, SILVA), "11.90 01/03/2024") << "another supplier's row stays";
    EXPECT_EQ(contar("DVO_PRODUTOS_FORNECEDORES"), 4);

    // Confirmed again with another price: the same rows, updated.
    exec("UPDATE DVO_COMPRAS_PRODUTOS SET VL_UNITARIO = 20 WHERE ID_ITEM = 101");
    exec("UPDATE DVO_COMPRAS SET VL_FRETE = 0 WHERE ID_COMPRA = 10");
    drevo->tblCompras.refresh();
    drevo->tblComprasProdutos.refresh();
    confirmar(w);
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "20.00 15/03/2024");
    EXPECT_DOUBLE_EQ(custo(LUVA), 18);
    EXPECT_EQ(contar("DVO_PRODUTOS_FORNECEDORES"), 4);
}

// An invoice dated before a product's last purchase leaves that purchase's cost, sale prices, date
// and the supplier's price: whether it comes after the newer one or is confirmed again after
// "Modificar" once a newer one was. It is confirmed all the same, and one message counts the
// products that kept a newer cost. A supplier whose own last price is older still takes it.
TEST_F(ComprasCustos, AnOlderInvoiceNeverRollsCostsBack) {
    struct Caso {
        const char* nome;
        bool reconfirmar; // the older one confirmed first, then again after the newer one
    };
    for (const Caso& c : {Caso{"older after newer", false}, Caso{"confirmed again after Modificar", true}}) {
        exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
        exec("DELETE FROM DVO_COMPRAS");
        exec("DELETE FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_FORNECEDOR = :F", {{"F", int(QUIMICA)}});
        exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 12.5, VL_VENDA_A = NULL, DT_COMPRA = NULL WHERE ID_PRODUTO "
             "= 1");
        exec("UPDATE DVO_PRODUTOS_FORNECEDORES SET VL_COMPRA = 11.9, DT_COMPRA = :D WHERE ID_FORNECEDOR = :F",
             {{"D", dia(1)}, {"F", int(SILVA)}});
        // The newer purchase: a box of 12 at 120,00 on the 20th; the older one at 240,00 on the 15th,
        // from the same supplier and, for the screws' second item, from another one.
        compra(10, "5000", QUIMICA, dia(20));
        itemCompra(100, 10, PARAFUSO, "CX", 1, 120);
        compra(11, "4711", QUIMICA, dia(15));
        itemCompra(110, 11, PARAFUSO, "CX", 1, 240);
        compra(12, "4712", SILVA, dia(16));
        itemCompra(120, 12, PARAFUSO, "CX", 1, 360);
        itemCompra(121, 12, LUVA, "PAR", 1, 9);
        TmovCompras* w = naCompra(11);
        if (c.reconfirmar) confirmar(w);
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 10));
        confirmar(w);
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
        mensagens.clear();
        clicar(w, "btnModificar");
        drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("4711-1");
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente."})
            << c.nome;
        EXPECT_FALSE(w->EmEdicao()) << c.nome;
        EXPECT_EQ(valor("SELECT CD_DOCUMENTO FROM DVO_COMPRAS WHERE ID_COMPRA = 11").toString(), "4711-1")
            << c.nome << ": the invoice itself is saved";
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10) << c.nome;
        EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_VENDA_A").toDouble(), 20) << c.nome;
        EXPECT_EQ(produto(PARAFUSO, "DT_COMPRA").toDateTime(), dia(20)) << c.nome;
        EXPECT_EQ(precoFornecedor(PARAFUSO, QUIMICA), "120.00 20/03/2024") << c.nome;

        // Older than the screws' last purchase, newer than the gloves' and than its supplier's row.
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 12));
        mensagens.clear();
        confirmar(w);
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente."})
            << c.nome;
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10) << c.nome;
        EXPECT_DOUBLE_EQ(custo(LUVA), 9) << c.nome;
        EXPECT_EQ(produto(LUVA, "DT_COMPRA").toDateTime(), dia(16)) << c.nome;
        EXPECT_EQ(precoFornecedor(PARAFUSO, SILVA), "360.00 16/03/2024")
            << c.nome << ": its own row was older";
    }
}

// Another workstation gives the same product its first price from the same supplier while this
// invoice is confirmed: this one waits for it, then writes its own price over it; nothing is
// refused as a duplicate.
TEST_F(ComprasCustos, TheSameSuppliersPriceMadeAtOnceElsewhereIsNoDuplicate) {
    compra(10, "4711", QUIMICA, dia(15));
    itemCompra(100, 10, LUVA, "PAR", 5, 4);
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    fb::Connection outra;
    outra.open(db.params());
    fb::Transaction tr(outra);
    fb::execute(outra,
                "INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, VL_COMPRA, DT_COMPRA) "
                "VALUES (:P, :F, 3, '2024-03-01')",
                {{"P", int(LUVA)}, {"F", int(QUIMICA)}}, &tr);
    std::thread salvar([&tr] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        tr.commit();
    });
    clicar(w, "btnConfirmar");
    salvar.join();
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "4.00 15/03/2024");
    EXPECT_DOUBLE_EQ(custo(LUVA), 4);
}

// The worked purchase: 10 UN x 10,00 and 2 boxes of 12 x 120,00 with 10 % of discount and 5 % of
// IPI (10,80 on 216,00); 20,00 of freight charged by the issuer and apportioned by value over the
// items' 316,00: shares 6,3291 and 13,6709, the second over 24 screws.
TEST_F(ComprasCustos, TheFreightSharesTheItemsSumAndFollowsTheStockUnit) {
    compra(10, "4711", QUIMICA, dia(15), "A",
           {{"VL_FRETE", 20}, {"TP_RATEIO", "V"}, {"TP_FRETE", "E"}, {"TP_IPI", "T"}});
    itemCompra(100, 10, LUVA, "UN", 10, 10);
    itemCompra(101, 10, PARAFUSO, "CX", 2, 120, {{"PR_DESCONTO", 10}, {"PR_IPI", 5}});
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    // The item grid left: every item and the totals recomputed as the person typing would.
    focar(w->grdProdutos);
    focar(w->edtDocumento);
    clicar(w, "btnConfirmar");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 101").toDouble(), 216);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_IPI FROM DVO_COMPRAS WHERE ID_COMPRA = 10").toDouble(), 10.8);
    EXPECT_DOUBLE_EQ(valor("SELECT VL_TOTAL FROM DVO_COMPRAS WHERE ID_COMPRA = 10").toDouble(), 346.8);
    EXPECT_DOUBLE_EQ(custo(LUVA), 10.6329);
    EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10.0196);
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_VENDA_A").toDouble(), 20.04) << "100 % over 10,0196, in cents";
}

// A product with serial numbers asks for its item's serial at each confirmation until one is
// given; a cancelled box writes nothing.
TEST_F(ComprasCustos, SerialNumbersAreAskedUntilGiven) {
    exec("UPDATE DVO_PRODUTOS SET TP_SERIE = 'S' WHERE ID_PRODUTO = 2");
    compra(10, "4711", SILVA, dia(15));
    itemCompra(100, 10, PARAFUSO, "CX", 1, 10);
    itemCompra(101, 10, LUVA, "PAR", 1, 4);
    TmovCompras* w = naCompra(10);
    CaixasEntrada caixas;
    const QString pergunta = QStringLiteral("Número de Série | Informe o Nº de Série de \nLUVA DE PROTEÇÃO");
    confirmar(w);
    EXPECT_EQ(caixas.perguntas, QStringList{pergunta}) << "cancelled";
    EXPECT_TRUE(valor("SELECT CD_SERIE FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 101").isNull());
    EXPECT_DOUBLE_EQ(custo(LUVA), 4) << "the costs are updated all the same";

    caixas.respostas << QStringLiteral("SN-2024-0042");
    confirmar(w);
    EXPECT_EQ(caixas.perguntas, (QStringList{pergunta, pergunta}));
    EXPECT_EQ(valor("SELECT CD_SERIE FROM DVO_COMPRAS_PRODUTOS WHERE ID_ITEM = 101").toString(),
              "SN-2024-0042");
    EXPECT_EQ(drevo->tblComprasProdutos.lookup("ID_ITEM", 101, "CD_SERIE").toString(), "SN-2024-0042");

    confirmar(w);
    EXPECT_EQ(caixas.perguntas.size(), 2) << "not asked once the item has its serial";
}

// A refusal of the database in the middle of the update: no product cost, no supplier price and
// no invoice change stays; the invoice is still being edited.
class ComprasCustosFalha : public ComprasCustos {
protected:
    void antesDosModulos() override {
        // Supplier prices only of the products listed here.
        somentePermitidos("DVO_PRODUTOS_FORNECEDORES", "ID_PRODUTO", "INTEGER", {1, 3});
    }
};

TEST_F(ComprasCustosFalha, AFailedUpdateLeavesEveryProductAsItWas) {
    compra(10, "4711", QUIMICA, dia(15));
    itemCompra(100, 10, PARAFUSO, "CX", 1, 10);
    itemCompra(101, 10, LUVA, "PAR", 1, 7);
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    drevo->tblCompras.fieldByName("TX_CONTATO").setAsString("NÃO GRAVAR");
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(mensagens.texts().isEmpty());
    EXPECT_TRUE(mensagens.texts().front().contains("integridade"))
        << "the database's refusal, as the system shows it";
    EXPECT_DOUBLE_EQ(custo(PARAFUSO), 12.5);
    EXPECT_DOUBLE_EQ(custo(LUVA), 3.2);
    EXPECT_EQ(precoFornecedor(PARAFUSO, QUIMICA), "");
    EXPECT_TRUE(valor("SELECT TX_CONTATO FROM DVO_COMPRAS WHERE ID_COMPRA = 10").isNull());
    EXPECT_TRUE(w->EmEdicao()) << "nothing typed is lost";
    EXPECT_EQ(drevo->tblCompras.fieldByName("TX_CONTATO").asString(), "NÃO GRAVAR");
    EXPECT_DOUBLE_EQ(drevo->tblProdutos.lookup("ID_PRODUTO", int(PARAFUSO), "VL_CUSTO").toDouble(), 12.5)
        << "the product list shows what the database holds";

    // Put right, the same confirmation goes through.
    exec("INSERT INTO TST_PERMITIDOS (V) VALUES (2)");
    mensagens.clear();
    clicar(w, "btnConfirmar");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(custo(LUVA), 7);
    EXPECT_EQ(valor("SELECT TX_CONTATO FROM DVO_COMPRAS WHERE ID_COMPRA = 10").toString(), "NÃO GRAVAR");
}

// The sale-price dialog lists the invoice's products; a margin typed gives the price, a price
// typed gives the margin.
TEST_F(ComprasCustos, TheSalePriceDialogReviewsTheInvoicesProducts) {
    exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 10, PR_MARGEM_A = 50, VL_VENDA_A = 15 WHERE ID_PRODUTO = 1");
    compra(10, "4711", SILVA, dia(15));
    itemCompra(100, 10, PARAFUSO, "CX", 1, 10);
    itemCompra(101, 10, LUVA, "PAR", 1, 4);
    compra(11, "4712", SILVA, dia(16));
    TmovCompras* w = naCompra(10);

    QStringList vistos;
    AoMostrar<TmovComprasPrecos> aoAbrir;
    aoAbrir.acao = [&](TmovComprasPrecos* d) {
        EXPECT_EQ(d->windowTitle(), "Atualizar Preços de Venda");
        ds::Query& p = drevo->tblProdutos;
        EXPECT_TRUE(p.filtered());
        for (int i = 0; i < p.recordCount(); ++i)
            vistos << p.valueAt(i, p.fieldByName("CD_PRODUTO")).toString();
        auto* modelo = d->grdPrecos->gridModel();
        ASSERT_TRUE(p.locate("ID_PRODUTO", int(PARAFUSO)));
        const int linha = p.recNo() - 1;
        modelo->setData(modelo->index(linha, modelo->columnOfField("PR_MARGEM_A")), "100");
        EXPECT_DOUBLE_EQ(p.fieldByName("VL_VENDA_A").asFloat(), 20);
        modelo->setData(modelo->index(linha, modelo->columnOfField("VL_VENDA_A")), "25");
        EXPECT_DOUBLE_EQ(p.fieldByName("PR_MARGEM_A").asFloat(), 150);
        d->btnFechar->click();
    };
    acao(w, "AtualizarPreosdeVenda1")->trigger();
    ASSERT_TRUE(aoAbrir.mostrado);
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{"P0001", "P0002"}));
    EXPECT_FALSE(drevo->tblProdutos.filtered()) << "every product again";
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_VENDA_A").toDouble(), 25) << "saved on closing";
    EXPECT_DOUBLE_EQ(produto(PARAFUSO, "PR_MARGEM_A").toDouble(), 150);

    // An invoice without items has no product to price.
    AoMostrar<TmovComprasPrecos> outraVez;
    drevo->tblCompras.locate("ID_COMPRA", 11);
    acao(w, "AtualizarPreosdeVenda1")->trigger();
    EXPECT_FALSE(outraVez.mostrado);
    EXPECT_EQ(mensagens.texts(), QStringList{"Esta NOTA DE COMPRA não possui produtos."});
}

// A year typed wrong: confirming an invoice dated after today is asked first ("Não" leaves it being
// edited, nothing written). Confirmed all the same, it becomes the screws' latest purchase, and a
// true purchase after it keeps its cost; once its date is put right, or once it is deleted, the
// screws, their sale price and each supplier's price take what their latest remaining purchase
// gives.
TEST_F(ComprasCustos, AYearTypedWrongGivesTheCostBackOnceCorrectedOrDeleted) {
    const QDateTime futuro(QDate::currentDate().addYears(1).addDays(-1), QTime(0, 0));
    const QString pergunta = QStringLiteral("A data de emissão desta NOTA DE COMPRA (%1) é posterior a hoje. "
                                            "Deseja confirmá-la assim mesmo?")
                                 .arg(futuro.toString("dd/MM/yyyy"));
    struct Caso {
        const char* nome;
        std::function<void(TmovCompras*)> desfazer;
        double custo;    // a screw's, from a box of 12
        QDateTime data;  // the screws' DT_COMPRA
        QString quimica; // the chemical supplier's price of the screws
    };
    const Caso casos[] = {
        {"date corrected",
         [this](TmovCompras* w) {
             ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
             clicar(w, "btnModificar");
             drevo->tblCompras.fieldByName("DT_COMPRA").setAsDateTime(dia(16));
             clicar(w, "btnConfirmar");
             EXPECT_EQ(mensagens.texts(), QStringList{"1 produto desta NOTA DE COMPRA manteve o custo de uma "
                                                      "compra mais recente."});
         },
         30, dia(20), "240.00 16/03/2024"},
        {"deleted",
         [this](TmovCompras* w) {
             ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
             clicar(w, "btnApagar");
             EXPECT_EQ(contar("DVO_COMPRAS", "ID_COMPRA = 11"), 0);
         },
         30, dia(20), "120.00 15/03/2024"},
        {"deleted with no later purchase",
         [this](TmovCompras* w) {
             ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 12));
             clicar(w, "btnApagar");
             ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
             clicar(w, "btnApagar");
         },
         10, dia(15), "120.00 15/03/2024"},
    };
    for (const Caso& c : casos) {
        for (const char* t : {"DVO_COMPRAS_PRODUTOS", "DVO_COMPRAS"})
            exec(QStringLiteral("DELETE FROM %1").arg(t));
        exec("DELETE FROM DVO_PRODUTOS_FORNECEDORES WHERE ID_FORNECEDOR = :F", {{"F", int(QUIMICA)}});
        exec("UPDATE DVO_PRODUTOS SET VL_CUSTO = 12.5, VL_VENDA_A = NULL, DT_COMPRA = NULL, DT_CUSTO = NULL "
             "WHERE ID_PRODUTO = 1");
        compra(10, "100", QUIMICA, dia(15));
        itemCompra(100, 10, PARAFUSO, "CX", 1, 120);
        compra(11, "101", QUIMICA, futuro);
        itemCompra(110, 11, PARAFUSO, "CX", 1, 240);
        compra(12, "102", SILVA, dia(20));
        itemCompra(120, 12, PARAFUSO, "CX", 1, 360);
        TmovCompras* w = naCompra(10);
        confirmar(w);

        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
        mensagens.clear();
        clicar(w, "btnModificar");
        mensagens.answer(os::MessageButton::No);
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList{pergunta}) << c.nome;
        EXPECT_TRUE(w->EmEdicao()) << c.nome;
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10) << c.nome << ": nothing written";
        mensagens.clear();
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList{pergunta}) << c.nome;
        EXPECT_FALSE(w->EmEdicao()) << c.nome;
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), 20) << c.nome;
        EXPECT_EQ(produto(PARAFUSO, "DT_COMPRA").toDateTime(), futuro) << c.nome;

        // The true purchase after it keeps the wrong year's cost, as the rule of dates says.
        ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 12));
        mensagens.clear();
        confirmar(w);
        EXPECT_EQ(mensagens.texts(),
                  QStringList{"1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente."})
            << c.nome;
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), 20) << c.nome;

        mensagens.clear();
        c.desfazer(w);
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), c.custo) << c.nome;
        EXPECT_EQ(produto(PARAFUSO, "DT_COMPRA").toDateTime(), c.data) << c.nome;
        EXPECT_DOUBLE_EQ(produto(PARAFUSO, "VL_VENDA_A").toDouble(), 2 * c.custo)
            << c.nome << ": 100 % over it";
        EXPECT_EQ(precoFornecedor(PARAFUSO, QUIMICA), c.quimica) << c.nome;
        EXPECT_DOUBLE_EQ(drevo->tblProdutos.lookup("ID_PRODUTO", int(PARAFUSO), "VL_CUSTO").toDouble(),
                         c.custo)
            << c.nome << ": the list shows it";
        w->close();
        delete w;
    }

    // Its only purchase deleted, a product keeps its cost and loses the date that would hold back
    // every purchase before it.
    exec("DELETE FROM DVO_COMPRAS_PRODUTOS");
    exec("DELETE FROM DVO_COMPRAS");
    compra(13, "103", QUIMICA, futuro);
    itemCompra(130, 13, LUVA, "PAR", 1, 9);
    TmovCompras* w = naCompra(13);
    confirmar(w);
    EXPECT_EQ(produto(LUVA, "DT_COMPRA").toDateTime(), futuro);
    clicar(w, "btnApagar");
    EXPECT_DOUBLE_EQ(custo(LUVA), 9);
    EXPECT_TRUE(produto(LUVA, "DT_COMPRA").isNull());
    EXPECT_TRUE(produto(LUVA, "DT_CUSTO").isNull()) << "nor the date of its cost";
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "9.00 ") << "the supplier's price stays, without its date";
}

// Invoices A (50,00) and B (80,00) of one day, confirmed in that order: B gives the gloves' cost
// and the supplier's price, and confirming A again (its number corrected) does not take them
// back; deleting B does.
TEST_F(ComprasCustos, AmongInvoicesOfOneDayTheOneFirstConfirmedLastGivesTheCost) {
    exec("UPDATE DVO_PRODUTOS SET TP_CALCULO = 'S', PR_MARGEM_A = 50 WHERE ID_PRODUTO = 2");
    compra(10, "A-1", QUIMICA, dia(15));
    itemCompra(100, 10, LUVA, "PAR", 1, 50);
    compra(11, "B-1", QUIMICA, dia(15));
    itemCompra(110, 11, LUVA, "PAR", 1, 80);
    // B typed before A: the order of first confirmation decides, not the ids.
    TmovCompras* w = naCompra(11);
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 10));
    confirmar(w);
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
    confirmar(w);
    EXPECT_DOUBLE_EQ(custo(LUVA), 80);
    EXPECT_DOUBLE_EQ(produto(LUVA, "VL_VENDA_A").toDouble(), 120);

    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 10));
    mensagens.clear();
    clicar(w, "btnModificar");
    drevo->tblCompras.fieldByName("CD_DOCUMENTO").setAsString("A-2");
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente."});
    EXPECT_EQ(valor("SELECT CD_DOCUMENTO FROM DVO_COMPRAS WHERE ID_COMPRA = 10").toString(), "A-2");
    EXPECT_DOUBLE_EQ(custo(LUVA), 80);
    EXPECT_DOUBLE_EQ(produto(LUVA, "VL_VENDA_A").toDouble(), 120);
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "80.00 15/03/2024");

    // B confirmed again still gives them; deleted, A does.
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
    mensagens.clear();
    confirmar(w);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_DOUBLE_EQ(custo(LUVA), 80);
    clicar(w, "btnApagar");
    EXPECT_DOUBLE_EQ(custo(LUVA), 50);
    EXPECT_DOUBLE_EQ(produto(LUVA, "VL_VENDA_A").toDouble(), 75);
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "50.00 15/03/2024");
}

// An item taken out of the invoice that gave its product's cost hands the product to its latest
// other purchase at Confirmar.
TEST_F(ComprasCustos, AnItemTakenOutHandsItsProductToItsLatestOtherPurchase) {
    compra(10, "100", SILVA, dia(15));
    itemCompra(100, 10, LUVA, "PAR", 1, 6);
    compra(11, "101", QUIMICA, dia(16));
    itemCompra(110, 11, LUVA, "PAR", 1, 9);
    itemCompra(111, 11, PARAFUSO, "CX", 1, 120);
    TmovCompras* w = naCompra(10);
    confirmar(w);
    ASSERT_TRUE(drevo->tblCompras.locate("ID_COMPRA", 11));
    confirmar(w);
    EXPECT_DOUBLE_EQ(custo(LUVA), 9);
    clicar(w, "btnModificar");
    ASSERT_TRUE(drevo->tblComprasProdutos.locate("ID_ITEM", 110));
    drevo->tblComprasProdutos.remove();
    clicar(w, "btnConfirmar");
    EXPECT_DOUBLE_EQ(custo(LUVA), 6);
    EXPECT_EQ(produto(LUVA, "DT_COMPRA").toDateTime(), dia(15));
    EXPECT_DOUBLE_EQ(custo(PARAFUSO), 10) << "the item still there keeps giving its cost";
    EXPECT_EQ(precoFornecedor(LUVA, QUIMICA), "9.00 ") << "its price stays, without a purchase date";
}

} // namespace
