// The products report: products without price, the warehouse that also takes the products
// without stock control, the supplier's products still narrowed by warehouse and classes, the
// price table headed by the configured names, and the title in its order.

#include "platform/widgets/CheckListBox.h"
#include "reports/urelProdutos.h"
#include "test_rel_fixture.h"

using namespace rel_tests;

namespace {

// Five products spread over two classes, two manufacturers and two warehouses. 00001 is in
// warehouse 1 and is sold by supplier 1. 00004 is in warehouse 2 and is also sold by supplier 1.
// 00002 has A price 0 and stock type N. 00003 has no A price and an empty EAN. 00005 is inactive
// and has no group. Each test picks filters that single out some of them.
class RelProdutosTest : public RelatorioTest {
protected:
    void SetUp() override {
        RelatorioTest::SetUp();
        fornecedor(1, QStringLiteral("ALFA MATERIAIS LTDA"));
        inserir("DVO_ESTOQUES", {{"ID_ESTOQUE", 1}, {"TX_DESCRICAO", "DEPÓSITO CENTRAL"}});
        inserir("DVO_ESTOQUES", {{"ID_ESTOQUE", 2}, {"TX_DESCRICAO", "LOJA"}});
        inserir("DVO_CLASSES", {{"ID_CLASSE", 1}, {"TX_DESCRICAO", "CIMENTOS"}});
        inserir("DVO_CLASSES", {{"ID_CLASSE", 2}, {"TX_DESCRICAO", "AGREGADOS"}});
        inserir("DVO_GRUPOS", {{"ID_GRUPO", 1}, {"ID_CLASSE", 2}, {"TX_DESCRICAO", "AREIAS"}});
        inserir("DVO_GRUPOS", {{"ID_GRUPO", 2}, {"ID_CLASSE", 2}, {"TX_DESCRICAO", "PEDRAS"}});
        inserir("DVO_FABRICANTES", {{"ID_FABRICANTE", 1}, {"TX_NOME", "VOTORAN"}, {"TP_SITUACAO", "A"}});
        inserir("DVO_FABRICANTES",
                {{"ID_FABRICANTE", 2}, {"TX_NOME", "MINERAÇÃO SUL"}, {"TP_SITUACAO", "A"}});
        produto(1, "00001", "CIMENTO CP II",
                {{"ID_CLASSE", 1},
                 {"ID_FABRICANTE", 1},
                 {"VL_VENDA_A", 32.5},
                 {"VL_VENDA_B", 30.0},
                 {"CD_EAN", "7891234567895"},
                 {"TP_ESTOQUE", "S"},
                 {"VL_CUSTO", 25.1},
                 {"DT_COMPRA", dia(2024, 3, 1)}});
        produto(2, "00002", "CIMENTO CP IV",
                {{"ID_CLASSE", 1},
                 {"ID_FABRICANTE", 1},
                 {"VL_VENDA_A", 0.0},
                 {"VL_VENDA_B", 28.0},
                 {"TP_ESTOQUE", "N"}});
        produto(
            3, "00003", "AREIA MÉDIA",
            {{"ID_CLASSE", 2}, {"ID_GRUPO", 1}, {"ID_FABRICANTE", 2}, {"VL_VENDA_B", 10.0}, {"CD_EAN", ""}});
        produto(4, "00004", "BRITA 1",
                {{"ID_CLASSE", 2},
                 {"ID_GRUPO", 2},
                 {"ID_FABRICANTE", 2},
                 {"VL_VENDA_A", 12.0},
                 {"TP_ESTOQUE", "S"},
                 {"CD_EAN", "7890000000017"}});
        produto(5, "00005", "PEDRA RACHÃO",
                {{"ID_CLASSE", 2},
                 {"ID_FABRICANTE", 2},
                 {"VL_VENDA_A", 5.0},
                 {"TP_SITUACAO", "I"},
                 {"TP_ESTOQUE", "S"}});
        // Only 00001 and 00004 have warehouse rows. The other products reach a warehouse list only
        // through the rule for products without stock control.
        inserir("DVO_PRODUTOS_ESTOQUES", {{"ID_ITEM", 1}, {"ID_PRODUTO", 1}, {"ID_ESTOQUE", 1}});
        inserir("DVO_PRODUTOS_ESTOQUES", {{"ID_ITEM", 2}, {"ID_PRODUTO", 4}, {"ID_ESTOQUE", 2}});
        // Supplier 1 sells 00001 at 24.75 and 00004 at 9.5. The supplier layout prints this price,
        // with a decimal comma, where it would print a sale price.
        inserir("DVO_PRODUTOS_FORNECEDORES", {{"ID_PRODUTO", 1}, {"ID_FORNECEDOR", 1}, {"VL_COMPRA", 24.75}});
        inserir("DVO_PRODUTOS_FORNECEDORES", {{"ID_PRODUTO", 4}, {"ID_FORNECEDOR", 1}, {"VL_COMPRA", 9.5}});
    }

    // The product codes printed, in order.
    static QStringList codigos(const Impressao& i) {
        QStringList out;
        for (const QString& l : linhas(i.texto))
            if (QRegularExpression(QStringLiteral("^\\d{5} ")).match(l).hasMatch()) out << l.left(5);
        return out;
    }

    TrelProdutos* janela(int formato = TrelProdutos::Relacao) {
        auto* w = abrir<TrelProdutos>();
        // Relacao is the default, so a test that passes nothing gets the plain list "Relação de
        // Produtos".
        opcao(w, "rgpFormato", formato);
        return w;
    }
};

// 00002 has A price 0 and 00003 has none, so both count as without price. 00001 and 00004 have A
// prices. 00005 is priced but is left out by the default "Ativos" situation the title names.
TEST_F(RelProdutosTest, ProductsWithoutPriceAreThoseWhoseTableAIsEmptyOrZero) {
    auto* w = janela();
    capturarJanela(w, QStringLiteral("janela_produtos"));
    controle<QCheckBox>(w, "chkSemPreco")->setChecked(true);
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relação de Produtos");
    EXPECT_EQ(codigos(i), (QStringList{"00002", "00003"}));
    EXPECT_EQ(w->TextoTitulo(), "Situação: Ativos");

    // The price filter is cleared first so the EAN filter is seen alone. 00002 was given no EAN
    // and 00003 an empty one, so the same two codes come back.
    controle<QCheckBox>(w, "chkSemPreco")->setChecked(false);
    controle<QCheckBox>(w, "chkSemEan")->setChecked(true);
    EXPECT_EQ(codigos(visualizar(w)), (QStringList{"00002", "00003"})) << "no EAN: empty or missing";
}

TEST_F(RelProdutosTest, AWarehouseAlsoListsTheProductsThatDoNotControlStock) {
    auto* w = janela();
    // Warehouse 1 holds only 00001, yet 00002 (stock type N) and 00003 (stock type not set to S
    // here) are listed too. 00004 controls stock in warehouse 2 and is left out, as is inactive
    // 00005.
    escolher(w, "edtEstoque", 1);
    const Impressao i = visualizar(w);
    EXPECT_EQ(codigos(i), (QStringList{"00001", "00002", "00003"}));
    // With no supplier, four blanks come before "Estoque", and the spacing is compared exactly.
    EXPECT_EQ(w->TextoTitulo(), "Situação: Ativos    Estoque: DEPÓSITO CENTRAL");
    // The plain list prints the EAN after the description.
    EXPECT_TRUE(linhas(i.texto).contains("00001 CIMENTO CP II 7891234567895"));
}

TEST_F(RelProdutosTest, ASuppliersProductsAreStillNarrowedByWarehouseAndClasses) {
    // Supplier 1 sells only 00001 and 00004.
    auto* w = janela(TrelProdutos::PorFornecedor);
    escolher(w, "edtFornecedor", 1);
    Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relação de Produtos por Fornecedor");
    EXPECT_EQ(codigos(i), (QStringList{"00001", "00004"}));
    // The supplier layout adds the supplier's purchase price: 24.75 is printed as "24,75", not the
    // sale price 32.5.
    EXPECT_TRUE(linhas(i.texto).contains("00001 CIMENTO CP II 7891234567895 24,75"))
        << "the supplier's price";

    // Warehouse 2 holds only 00004. 00001 is kept in warehouse 1 and controls stock, so it drops
    // out.
    escolher(w, "edtEstoque", 2);
    i = visualizar(w);
    EXPECT_EQ(codigos(i), (QStringList{"00004"}));
    // With a supplier, the title puts three blanks before "Fornecedor" and four before "Estoque".
    EXPECT_EQ(w->TextoTitulo(), "Situação: Ativos   Fornecedor: ALFA MATERIAIS LTDA    Estoque: LOJA");

    // Once chkEstoque is marked, the title no longer names the warehouse and 00001, kept only in
    // warehouse 1, is listed again. From here, the class choice is what narrows the supplier's
    // products.
    marcar(w, "chkEstoque", true);
    controle<QCheckBox>(w, "chkMultiClasses")->click();
    auto* classes = controle<wdg::CheckListBox>(w, "lstClasses");
    // Pinning index 1 to CIMENTOS before it is checked means a different order in lstClasses stops
    // the test instead of filtering by the wrong class.
    ASSERT_EQ(classes->item(1)->text(), "CIMENTOS");
    classes->setChecked(1, true);
    i = visualizar(w);
    // Of the supplier's 00001 (CIMENTOS) and 00004 (AGREGADOS), only the first is in the checked
    // class.
    EXPECT_EQ(codigos(i), (QStringList{"00001"}));
    EXPECT_EQ(w->TextoTitulo(), "Situação: Ativos   Classes: CIMENTOS   Fornecedor: ALFA MATERIAIS LTDA");
}

TEST_F(RelProdutosTest, ThePriceTableHeadsItsColumnsWithTheConfiguredNames) {
    // The UPDATE below changes nothing on an empty table, so a configuration row is added first
    // when none exists.
    if (valor("SELECT COUNT(*) FROM DVO_CONFIGURACAO").toInt() == 0)
        inserir("DVO_CONFIGURACAO", {{"ID_CONFIGURACAO", 1}});
    // TX_TABELA_B is set to NULL so its column falls back to the heading "Tabela B".
    ds::executeSql(
        sistema->IBODatabase,
        "UPDATE DVO_CONFIGURACAO SET TX_TABELA_A = 'VAREJO', TX_TABELA_B = NULL, TX_TABELA_C = 'OBRAS'");
    auto* w = janela(TrelProdutos::TabelaPrecos);
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Tabela de Preços");
    const QStringList l = linhas(i.texto);
    // Only tables A and B head columns: A takes its configured name VAREJO, and B, having no name,
    // prints "Tabela B". OBRAS, the name for C, is not in the heading.
    EXPECT_TRUE(l.contains("Código Descrição VAREJO Tabela B")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("00001 CIMENTO CP II 32,50 30,00"));
    // 00003 has no A price, so its line carries only the B price 10,00.
    EXPECT_TRUE(l.contains("00003 AREIA MÉDIA 10,00"));
    // The name of table C is still read into the window's configuration pipeline.
    EXPECT_EQ(w->pplConfiguracao.value("TX_TABELA_C").toString(), "OBRAS");
}

TEST_F(RelProdutosTest, ManufacturerSituationAndClassGroupsNarrowAndNameTheList) {
    auto* w = janela(TrelProdutos::PorClasseGrupo);
    // Manufacturer 2 makes 00003, 00004 and 00005. Situation option 2 lets inactive 00005 in and
    // leaves the situation out of the title.
    escolher(w, "edtFabricante", 2);
    opcao(w, "rgpSituacao", 2);
    opcao(w, "rgpOrdem", 1);
    Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relação de Produtos por Classe e Grupo");
    EXPECT_EQ(w->TextoTitulo(), "Fabricante: MINERAÇÃO SUL");
    const QStringList l = linhas(i.texto);
    const int classe = static_cast<int>(l.indexOf("Classe: AGREGADOS"));
    // 00005 has a class but no group, so it prints under AGREGADOS before the first group heading.
    const int semGrupo = static_cast<int>(l.indexOf(QRegularExpression("^00005 PEDRA RACHÃO")));
    const int areias = static_cast<int>(l.indexOf("Grupo: AREIAS"));
    const int pedras = static_cast<int>(l.indexOf("Grupo: PEDRAS"));
    EXPECT_GE(classe, 0);
    EXPECT_LT(classe, semGrupo) << "a product without group comes first, in a group of its own";
    EXPECT_LT(semGrupo, areias);
    EXPECT_LT(areias, l.indexOf("00003 AREIA MÉDIA"));
    EXPECT_LT(l.indexOf("00003 AREIA MÉDIA"), pedras);
    EXPECT_LT(pedras, l.indexOf("00004 BRITA 1"));

    // Situation option 1 keeps only inactive products, so of the manufacturer's three only 00005
    // is left, and the title reads "Inativos".
    opcao(w, "rgpSituacao", 1);
    opcao(w, "rgpFormato", TrelProdutos::Inventario);
    i = visualizar(w);
    EXPECT_EQ(i.modelo, "Formulário para Inventário");
    EXPECT_EQ(codigos(i), (QStringList{"00005"}));
    EXPECT_EQ(w->TextoTitulo(), "Situação: Inativos   Fabricante: MINERAÇÃO SUL");
    // The inventory form prints a heading of its own besides the template name.
    EXPECT_TRUE(linhas(i.texto).contains("Formulário para Contagem de Estoque"));
}

TEST_F(RelProdutosTest, ByClassEachClassHeadsItsOwnProducts) {
    auto* w = janela(TrelProdutos::PorClasse);
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relação de Produtos por Classe");
    const QStringList l = linhas(i.texto);
    // Each class heading is followed at once by its products. 00002 has no EAN and 00003 an empty
    // one, so neither prints a code after its description.
    EXPECT_EQ(l.mid(l.indexOf("Classe: CIMENTOS"), 3),
              (QStringList{"Classe: CIMENTOS", "00001 CIMENTO CP II 7891234567895", "00002 CIMENTO CP IV"}));
    EXPECT_EQ(l.mid(l.indexOf("Classe: AGREGADOS"), 3),
              (QStringList{"Classe: AGREGADOS", "00003 AREIA MÉDIA", "00004 BRITA 1 7890000000017"}));
}

TEST_F(RelProdutosTest, ALongListRepeatsItsHeadingOnEveryPageAndCountsThePages) {
    // Codes 00100 to 00179 are given nothing but code and description, and are listed as active
    // products alongside the four from SetUp.
    for (int id = 100; id < 180; ++id)
        produto(id, QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')),
                QStringLiteral("PRODUTO %1").arg(id));
    auto* w = janela();
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.paginas, 2);
    // In the captured text, pages are separated by form feeds.
    const QStringList paginas = i.texto.split('\f');
    for (int p = 0; p < 2; ++p) {
        const QStringList l = linhas(paginas[p]);
        EXPECT_TRUE(l.contains("Relação de Produtos")) << "page " << p + 1;
        EXPECT_TRUE(l.contains("Código Descrição Código EAN")) << "page " << p + 1;
        // The last line of each page is its footer, which counts the total of 2.
        EXPECT_TRUE(l.last().endsWith(QStringLiteral("Página %1 de 2").arg(p + 1))) << "page " << p + 1;
    }
    // 4 active products plus 80 new ones make 84 product lines over both pages. The repeated
    // headings do not match the code pattern, so they are not counted.
    EXPECT_EQ(codigos(i).size(), 84) << "the four active products and the eighty new ones";
}

// The statement reads only the columns the layout prints, whichever layout that is: the built-in
// one, a saved one printing an uncommon column, or one changed once the list was read.
TEST_F(RelProdutosTest, TheListReadsOnlyTheColumnsItsLayoutPrints) {
    // Product 1 gets values in two columns the built-in layout does not print, so a printed line
    // shows which of them was read.
    ds::executeSql(sistema->IBODatabase,
                   "UPDATE DVO_PRODUTOS SET TX_LOCALIZACAO = 'CORREDOR 7', TX_NORMA_TECNICA = 'NBR 16697' "
                   "WHERE ID_PRODUTO = 1");
    // Names are taken only from the text before the first "FROM", so columns named in joins or
    // conditions are not counted. The sort makes the comparison independent of the order in the
    // statement.
    const auto colunas = [](const QString& sql) {
        const QString selecao = sql.section(QStringLiteral("FROM"), 0, 0);
        QStringList nomes;
        for (const auto& m : QRegularExpression(QStringLiteral("DVO_PRODUTOS\\.(\\w+)")).globalMatch(selecao))
            nomes << m.captured(1);
        nomes.sort();
        return nomes;
    };
    // The EAN column of the list printing another column instead.
    const auto trocarEan = [](report::Layout& l, const QString& campo) {
        // Only detail-band objects bound to CD_EAN are rebound; other bands keep their objects.
        for (report::ReportObject& o : l.detail.objects)
            if (o.field == QLatin1String("CD_EAN")) o.field = campo;
    };
    auto* w = janela();
    Impressao i = visualizar(w);
    // The built-in list reads six columns: the three it prints, the key, and the class and group
    // ids. Any further DVO_PRODUTOS column in the statement fails this check.
    EXPECT_EQ(colunas(w->qryProdutos.sql()),
              (QStringList{"CD_EAN", "CD_PRODUTO", "ID_CLASSE", "ID_GRUPO", "ID_PRODUTO", "TX_DESCRICAO"}))
        << w->qryProdutos.sql().toStdString();
    EXPECT_TRUE(linhas(i.texto).contains("00001 CIMENTO CP II 7891234567895"));

    // A saved layout printing the location.
    report::Layout salvo = TrelProdutos::LayoutRelacao();
    trocarEan(salvo, QStringLiteral("TX_LOCALIZACAO"));
    // The layout is saved under the template name the list uses, so it replaces the built-in one
    // at the next preview.
    ASSERT_TRUE(ModelosRelatorio(*sistema).gravar(QStringLiteral("Relação de Produtos"), salvo));
    i = visualizar(w);
    EXPECT_TRUE(linhas(i.texto).contains("00001 CIMENTO CP II CORREDOR 7")) << i.texto.toStdString();
    EXPECT_TRUE(colunas(w->qryProdutos.sql()).contains("TX_LOCALIZACAO"));
    // The location is read because the saved layout prints it. The technical standard is not
    // printed, so it stays out of the statement.
    EXPECT_FALSE(colunas(w->qryProdutos.sql()).contains("TX_NORMA_TECNICA"));

    // The designer offers every column, and a layout changed after the list was read reads it again.
    QStringList oferecidos;
    // The hook runs on the report before it prints. It records the fields offered to the designer,
    // then swaps in a layout printing TX_NORMA_TECNICA after the rows were already read.
    aoVisualizar = [&](report::Report& r) {
        oferecidos = r.pipeline(QStringLiteral("pplProdutos"))->fieldNames();
        r.setTemplateName(QStringLiteral("Produtos com Norma"));
        r.setLayout(TrelProdutos::LayoutRelacao());
        trocarEan(r.layout(), QStringLiteral("TX_NORMA_TECNICA"));
    };
    i = visualizar(w);
    EXPECT_TRUE(oferecidos.contains("TX_NORMA_TECNICA"));
    // TX_CLASSE is offered too, beyond the columns read from DVO_PRODUTOS.
    EXPECT_TRUE(oferecidos.contains("TX_CLASSE"));
    // The standard is printed, so the rows were read again with the new column.
    EXPECT_TRUE(linhas(i.texto).contains("00001 CIMENTO CP II NBR 16697")) << i.texto.toStdString();
    // Reading again must not repeat rows: the four active products appear once each.
    EXPECT_EQ(codigos(i), (QStringList{"00001", "00002", "00003", "00004"})) << "every row once";
}

} // namespace
