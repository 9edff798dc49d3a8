/*
 * Tests the product window's search and selection. Covers the Procurar tab (description, supplier
 * code, stock code or EAN), the Selecionar filters by manufacturer and supplier, the letter
 * buttons, the active and inactive menus, and the composition menu. codigos reads CD_PRODUTO of
 * every row by index without moving the cursor, so it reports the dataset's own order. procurar
 * switches to the search tab, sets the text and presses the search button; procurarPor picks the
 * search kind by clicking a radio button found by object name.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "platform/widgets/DbEdit.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/StatusBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QRadioButton>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosProcurarTest : public ProdutosTest {
protected:
    QStringList codigos() {
        QStringList c;
        ds::Query& p = produtos();
        for (int i = 0; i < p.recordCount(); ++i)
            c << p.valueAt(i, p.fieldByName(QStringLiteral("CD_PRODUTO"))).toString();
        return c;
    }
    void procurarPor(const char* opcao) { janela->findChild<QRadioButton*>(QLatin1String(opcao))->click(); }
    void procurar(const QString& texto) {
        janela->pcClientes->setCurrentWidget(janela->TabSheet2);
        janela->edtProcurar->setText(texto);
        janela->btnProcurarSelecionar->click();
    }
};

TEST_F(ProdutosProcurarTest, DescriptionFindsTheWordsInTheirOrder) {
    produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO SEXTAVADO ZINCADO"));
    produto(2, QStringLiteral("002"), QStringLiteral("parafuso sextavado inox"));
    // Product 3 has both words in the other order, and product 4 matches but is inactive; neither
    // may be found.
    produto(3, QStringLiteral("003"), QStringLiteral("SEXTAVADO PARAFUSO"));
    produto(4, QStringLiteral("004"), QStringLiteral("PARAFUSO SEXTAVADO VELHO"),
            {{"TP_SITUACAO", QStringLiteral("I")}});
    produto(5, QStringLiteral("005"), QStringLiteral("ALGODÃO 100% HIDRÓFILO"));
    produto(6, QStringLiteral("006"), QStringLiteral("ALGODÃO 1000 G"));
    produto(7, QStringLiteral("007"), QStringLiteral("CAIXA D'ÁGUA 500 L"));
    produto(8, QStringLiteral("008"), QStringLiteral("FITA_ISOLANTE"));
    abrir();
    // The % in 100% must not act as a wildcard, or 006 with 1000 would match. The apostrophes and
    // the OR text must be searched literally, finding nothing and raising no message.
    const struct {
        QString texto;
        QStringList achados;
    } casos[] = {
        {QStringLiteral("parafuso sext"), {"001", "002"}},
        {QStringLiteral("algodão 100%"), {"005"}},
        {QStringLiteral("caixa d'água"), {"007"}},
        {QStringLiteral("FITA_"), {"008"}},
        {QStringLiteral("' OR 1=1 --"), {}},
    };
    for (const auto& c : casos) {
        procurar(c.texto);
        QStringList achados = codigos();
        // Sorted because only the set of matches is checked, not their order.
        achados.sort();
        EXPECT_EQ(achados, c.achados) << c.texto.toStdString();
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    janela->btnProcurarTodos->click();
    EXPECT_EQ(produtos().recordCount(), 7) << "every active product";
}

TEST_F(ProdutosProcurarTest, SupplierCodeFindsTheProductsItSellsUnderIt) {
    produto(1, QStringLiteral("001"), QStringLiteral("A"));
    produto(2, QStringLiteral("002"), QStringLiteral("B"));
    produto(3, QStringLiteral("003"), QStringLiteral("C"), {{"TP_SITUACAO", QStringLiteral("I")}});
    // Products 1 and 2 sell X-1 under different suppliers, and product 3 does too but is inactive.
    // Y'2, with an apostrophe, belongs to product 2 only.
    for (const auto& [p, f, c] : {std::tuple{1, 10, "X-1"}, std::tuple{2, 11, "X-1"},
                                  std::tuple{3, 10, "X-1"}, std::tuple{2, 10, "Y'2"}})
        executar(QStringLiteral("INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, "
                                "CD_PRODUTO_FORNECEDOR) VALUES (:P, :F, :C)"),
                 {{"P", p}, {"F", f}, {"C", QString::fromUtf8(c)}});
    abrir();
    procurarPor("rbCodigoFornecedor");
    procurar(QStringLiteral("X-1"));
    EXPECT_EQ(codigos(), (QStringList{"001", "002"}));
    procurar(QStringLiteral("Y'2"));
    EXPECT_EQ(codigos(), QStringList{"002"});
}

// The other choices order the list and search by their column; the SQL stays.
TEST_F(ProdutosProcurarTest, ChoosingAColumnOrdersAndSearchesByIt) {
    // Code and EAN both sort the three products as 100, 200, 300. Description sorts them as
    // ARRUELA 300, BUCHA 200, PORCA 100.
    produto(1, QStringLiteral("300"), QStringLiteral("ARRUELA"), {{"CD_EAN", QStringLiteral("9")}});
    produto(2, QStringLiteral("100"), QStringLiteral("PORCA"), {{"CD_EAN", QStringLiteral("1")}});
    produto(3, QStringLiteral("200"), QStringLiteral("BUCHA"), {{"CD_EAN", QStringLiteral("5")}});
    abrir();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    procurarPor("rbCodigoEstoque");
    EXPECT_EQ(codigos(), (QStringList{"100", "200", "300"}));
    EXPECT_EQ(janela->edtProcurar->searchField(), "CD_PRODUTO");
    // Choosing an option reorders the list, goes to the first row and focuses the search edit.
    EXPECT_EQ(produtos().recNo(), 1);
    EXPECT_EQ(janela->focusWidget(), janela->edtProcurar);
    procurarPor("rbCodigoEAN");
    EXPECT_EQ(codigos(), (QStringList{"100", "200", "300"}));
    procurarPor("rbDescricao");
    EXPECT_EQ(codigos(), (QStringList{"300", "200", "100"}));
    EXPECT_EQ(janela->edtProcurar->searchField(), "TX_DESCRICAO");
}

TEST_F(ProdutosProcurarTest, SelecionarNarrowsBySupplierAndManufacturer) {
    // Supplier 10 sells products 2 and 3; manufacturer 5 makes products 1 and 2.
    executar(QStringLiteral("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TP_SITUACAO) VALUES (10, "
                            "'DISTRIBUIDORA NORTE', 'A')"));
    executar(QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (5, 'ACME')"));
    produto(1, QStringLiteral("001"), QStringLiteral("A"), {{"ID_FABRICANTE", 5}});
    produto(2, QStringLiteral("002"), QStringLiteral("B"), {{"ID_FABRICANTE", 5}});
    produto(3, QStringLiteral("003"), QStringLiteral("C"));
    for (int p : {2, 3})
        executar(QStringLiteral(
                     "INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR) VALUES (:P, 10)"),
                 {{"P", p}});
    abrir();
    janela->pcClientes->setCurrentWidget(janela->tbsSelecionar);
    janela->edtSelFabricante->setKey(5);
    janela->btnSelSelecionar->click();
    EXPECT_EQ(codigos(), (QStringList{"001", "002"}));
    janela->edtSelFornecedor->setKey(10);
    // Both filters at once keep only product 2.
    janela->btnSelSelecionar->click();
    EXPECT_EQ(codigos(), QStringList{"002"});
    // An empty key drops the manufacturer filter, leaving only the supplier's products.
    janela->edtSelFabricante->setKey(QVariant());
    janela->btnSelSelecionar->click();
    EXPECT_EQ(codigos(), (QStringList{"002", "003"}));
    janela->btnSelTodos->click();
    EXPECT_EQ(produtos().recordCount(), 3);
}

TEST_F(ProdutosProcurarTest, LettersGoToTheFirstDescriptionWithThem) {
    produto(1, QStringLiteral("001"), QStringLiteral("ARRUELA"));
    produto(2, QStringLiteral("002"), QStringLiteral("bucha"));
    produto(3, QStringLiteral("003"), QStringLiteral("CAIXA"));
    produto(4, QStringLiteral("004"), QStringLiteral("PORCA"));
    abrir();
    // Indexes 1, 15 and 25 are B, P and Z when A is 0, and they land on bucha, PORCA and no match.
    janela->btnLetras[1]->click();
    EXPECT_EQ(campo("CD_PRODUTO"), "002") << "case is ignored";
    janela->btnLetras[15]->click();
    EXPECT_EQ(campo("CD_PRODUTO"), "004");
    janela->btnLetras[25]->click();
    EXPECT_EQ(campo("CD_PRODUTO"), "004") << "no Z: the product stays";
}

// Typed in "Procurar", a product far down a long list shows its whole record on "Cadastro" (the
// rows around it were read only for the grid) and saves what the buyer changes, keeping the rest.
TEST_F(ProdutosProcurarTest, AProductFoundFarDownShowsAndSavesItsWholeRecord) {
    {
        fb::Transaction tr(conn());
        conn().executeImmediate(
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 3000) DO BEGIN "
                "INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, TP_SITUACAO, "
                "TX_UNIDADE_COMPRA, CD_EAN) VALUES (:I, LPAD(:I, 4, '0'), 'PRODUTO ' || LPAD(:I, 4, "
                "'0'), 'A', 'CX' || MOD(:I, 10), '789' || LPAD(:I, 10, '0')); I = I + 1; END END"),
            &tr);
        tr.commit();
    }
    abrir();
    janela->pcClientes->setCurrentWidget(janela->TabSheet2);
    digitar(janela->edtProcurar, QStringLiteral("PRODUTO 2253"));
    EXPECT_EQ(campo("CD_PRODUTO"), "2253");
    EXPECT_TRUE(produtos().moreBefore()) << "the list was read from the match";
    const ds::Query& p = produtos();
    // recNo is one-based while valueAt takes a zero-based index. So valueAt(recNo) is the row
    // after the match, PRODUTO 2254.
    EXPECT_EQ(p.valueAt(p.recNo(), p.fieldByName(QStringLiteral("TX_DESCRICAO"))).toString(),
              QStringLiteral("PRODUTO 2254"));
    janela->pcClientes->setCurrentWidget(janela->TabSheet1);
    // 2253 mod 10 is 3, so the unit reads CX3.
    EXPECT_EQ(janela->edtUnidadeCompra->text(), QStringLiteral("CX3"));

    clicar(NavButton::Edit);
    digitar(janela->edtUnidadeCompra, QStringLiteral("UN"));
    clicar(NavButton::Post);
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    // Post must change only the unit; the EAN and description come back as generated.
    EXPECT_EQ(valor(QStringLiteral("SELECT TX_UNIDADE_COMPRA || '|' || CD_EAN || '|' || TX_DESCRICAO "
                                   "FROM DVO_PRODUTOS WHERE ID_PRODUTO = 2253"))
                  .toString(),
              QStringLiteral("UN|7890000002253|PRODUTO 2253"));
    // The next product, never shown whole, is itself when the buyer moves to it.
    clicar(NavButton::Next);
    // 2254 mod 10 is 4, so its unit reads CX4.
    EXPECT_EQ(campo("CD_PRODUTO"), "2254");
    EXPECT_EQ(janela->edtUnidadeCompra->text(), QStringLiteral("CX4"));
}

// "Inativos" lists the inactive products, of the chosen type when there are several.
TEST_F(ProdutosProcurarTest, SituationMenuListsActiveOrInactiveProducts) {
    produto(1, QStringLiteral("001"), QStringLiteral("ATIVO"), {{"ID_TIPO", 1}});
    produto(2, QStringLiteral("002"), QStringLiteral("INATIVO"),
            {{"TP_SITUACAO", QStringLiteral("I")}, {"ID_TIPO", 1}});
    produto(3, QStringLiteral("003"), QStringLiteral("INATIVO OUTRO TIPO"),
            {{"TP_SITUACAO", QStringLiteral("I")}, {"ID_TIPO", 2}});
    // Only type 1 remains in DVO_TIPOS, so the inactive list is not narrowed by type.
    executar(QStringLiteral("DELETE FROM DVO_TIPOS"));
    executar(QStringLiteral("INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO) VALUES (1, 'REVENDA')"));
    abrir();
    janela->mnuInativos->trigger();
    EXPECT_TRUE(janela->mnuInativos->isChecked());
    EXPECT_FALSE(janela->mnuAtivos->isChecked());
    EXPECT_EQ(janela->stbStatus->panelText(2), "Inativos");
    EXPECT_EQ(codigos(), (QStringList{"002", "003"})) << "one type: every inactive product";
    janela->close();
    liberarPendentes();

    executar(QStringLiteral("INSERT INTO DVO_TIPOS (ID_TIPO, TX_DESCRICAO) VALUES (2, 'CONSUMO')"));
    // Reopening tblTipos and locating type 2 makes it the current type before the window is opened
    // again.
    drevo->tblTipos.close();
    drevo->tblTipos.open();
    ASSERT_TRUE(drevo->tblTipos.locate(QStringLiteral("ID_TIPO"), 2));
    abrir();
    janela->mnuInativos->trigger();
    // With two types, only the inactive products of type 2 are listed.
    EXPECT_EQ(codigos(), QStringList{"003"});
    janela->mnuAtivos->trigger();
    EXPECT_EQ(janela->stbStatus->panelText(2), "Ativos");
    // Active products are narrowed by the same type. Product 1 is type 1, so none remain.
    EXPECT_TRUE(codigos().isEmpty());
}

TEST_F(ProdutosProcurarTest, ProductsThatUseTheCurrentOneInTheirComposition) {
    produto(1, QStringLiteral("001"), QStringLiteral("A COMPONENTE"));
    produto(2, QStringLiteral("002"), QStringLiteral("B MESA"));
    produto(3, QStringLiteral("003"), QStringLiteral("C CADEIRA"));
    produto(4, QStringLiteral("004"), QStringLiteral("D ANTIGA"), {{"TP_SITUACAO", QStringLiteral("I")}});
    // Products 2, 4 and 3 use product 1 as a component. Product 4 is inactive and must be left
    // out.
    for (const auto& [id, p] : {std::pair{1, 2}, std::pair{2, 4}, std::pair{3, 3}})
        executar(
            QStringLiteral("INSERT INTO ZRV_PRODUTOS_COMPOSICAO (ID_COMPOSICAO, ID_PRODUTO, ID_COMPONENTE, "
                           "NR_QUANTIDADE) VALUES (:I, :P, 1, 1)"),
            {{"I", id}, {"P", p}});
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    janela->mnuUsamComposicao->trigger();
    EXPECT_EQ(codigos(), (QStringList{"002", "003"}));
}

} // namespace
