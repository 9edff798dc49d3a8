/*
 * Widget tests for the products window. Each test seeds rows through the shared fixture
 * (configuration, products, access codes, numbering), opens the window, then checks captions,
 * visible tabs, enabled panels, edit limits or screenshots against the current dataset row. Tests
 * that enter Edit finish with a cancel or a Post, so no edit is left open when the fixture tears
 * down. When a test has to rebuild the window after changing the database, it closes the window
 * and calls liberarPendentes before opening it again.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/StatusBar.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

// Adds nothing to the fixture; it only gives these tests their own suite name.
class ProdutosJanelaTest : public ProdutosTest {};

// Collects the captions of the visible tabs only, in index order. Hidden tabs drop out, and the
// expected lists below read left to right as shown.
QStringList titulos(QTabWidget* p) {
    QStringList t;
    for (int i = 0; i < p->count(); ++i)
        if (p->isTabVisible(i)) t << p->tabText(i);
    return t;
}

TEST_F(ProdutosJanelaTest, PriceColumnsTakeThePriceTablesNames) {
    // Only tables A and C get names here. B stays unnamed so that its label falls back to its
    // letter.
    configuracao({{"TX_TABELA_A", QStringLiteral("Varejo")}, {"TX_TABELA_C", QStringLiteral("Atacado")}});
    produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO"));
    abrir();
    EXPECT_EQ(janela->windowTitle(), "Produtos");
    // Each label carries a space on either side of the name, hence the padded strings.
    EXPECT_EQ(janela->lblTabelas[0]->text(), " Varejo ");
    EXPECT_EQ(janela->lblTabelas[2]->text(), " Atacado ");
    EXPECT_EQ(janela->lblTabelas[1]->text(), " Tabela B ") << "a table without a name keeps its letter";
    // Headers are read from the model, not the view. Each price table adds a Margem column and a
    // Valor column, and each header is the table name, a line break, then the column kind.
    QHeaderView* cabecalho = janela->grdPrecos->horizontalHeader();
    QStringList colunas;
    for (int i = 0; i < janela->grdPrecos->model()->columnCount(); ++i)
        colunas << janela->grdPrecos->model()->headerData(i, Qt::Horizontal).toString();
    // Columns 2 and 3 belong to table A (Varejo), 4 and 5 to the unnamed B, and 6 and 7 to table C
    // (Atacado). Only these first eight headers are checked by name.
    EXPECT_EQ(colunas.mid(0, 4),
              (QStringList{"Quantidades\nMínima", "Quantidades\nMáxima", "Varejo\nMargem", "Varejo\nValor"}));
    EXPECT_EQ(colunas.mid(6, 2), (QStringList{"Atacado\nMargem", "Atacado\nValor"}));
    EXPECT_EQ(colunas.size(), 14);
    // A positive width shows that the Varejo margin column is actually laid out, not merely
    // present in the model.
    EXPECT_GT(cabecalho->sectionSize(2), 0);
}

TEST_F(ProdutosJanelaTest, TabsFollowTheCurrentProduct) {
    // Product 1 has purchasing and manufacturing off. Product 2 turns those on, plus components,
    // lots and a size, so the visible tabs must change as the cursor moves between the two.
    produto(1, QStringLiteral("001"), QStringLiteral("A SIMPLES"),
            {{"TP_COMPRAS", QStringLiteral("N")}, {"TP_FABRICACAO", QStringLiteral("N")}});
    produto(2, QStringLiteral("002"), QStringLiteral("B COMPLETO"),
            {{"TP_COMPRAS", QStringLiteral("S")},
             {"TP_FABRICACAO", QStringLiteral("S")},
             {"TP_COMPONENTES", QStringLiteral("S")},
             {"TP_LOTE", QStringLiteral("S")},
             {"ID_TAMANHO", 7}});
    abrir();
    // Moving the cursor, without reopening the window, is what must update the tabs.
    produtos().first();
    EXPECT_EQ(titulos(janela->pcClientes),
              (QStringList{"&Cadastro", "Informações", "Preços", "&Estoque", "Selecionar", "&Procurar"}));
    EXPECT_FALSE(abaVisivel(janela->tbsComponentes));
    EXPECT_FALSE(abaVisivel(janela->tbsFormatos)) << "kept for other programs, never shown here";

    produtos().next();
    // Product 2 adds four tabs, each slotted into its fixed place rather than appended at the end.
    EXPECT_EQ(titulos(janela->pcClientes),
              (QStringList{"&Cadastro", "Informações", "Preços", "&Fabricação", "&Lotes", "&Estoque",
                           "C&ompras", "Tamanhos", "Selecionar", "&Procurar"}));
    EXPECT_TRUE(abaVisivel(janela->tbsComponentes));

    // The check box shows or hides the components at once.
    clicar(NavButton::Edit);
    // The Informações page is made current first, so the check box is on the shown page when it is
    // clicked.
    janela->pcClientes->setCurrentWidget(janela->tbsInformacoes);
    janela->chkComponentes->click();
    // The click writes N to the field at once and hides the components tab before any Post.
    EXPECT_EQ(campo("TP_COMPONENTES"), "N");
    EXPECT_FALSE(abaVisivel(janela->tbsComponentes));
    // Cancel discards the edit, so product 2 keeps TP_COMPONENTES = S in the database.
    produtos().cancel();
}

TEST_F(ProdutosJanelaTest, ManufacturingTabNeedsTheAccessCode) {
    // The product has manufacturing on in both halves of the test. The tab therefore depends on
    // the group's right to the access code inserted below, not on the product.
    produto(1, QStringLiteral("001"), QStringLiteral("FABRICADO"), {{"TP_FABRICACAO", QStringLiteral("S")}});
    executar(QStringLiteral("INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO, TX_DESCRICAO) VALUES (50, "
                            "'DVO.01.07.10', 'Fabricação')"));
    // The lowest group id serves as the user's group, so the grant row inserted next applies to
    // it.
    const int grupo = valor(QStringLiteral("SELECT MIN(ID_GRUPO) FROM SIS_GRUPOS")).toInt();
    executar(
        QStringLiteral("INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES "
                       "(:G, 50, 'N', 0)"),
        {{"G", grupo}});
    // The group is set and accesses are reloaded before abrir, so the window is opened under the
    // denied right.
    sistema->GrupoId = grupo;
    sistema->CarregarAcessos();
    abrir();
    EXPECT_FALSE(abaVisivel(janela->tbsFabricacao));
    // The window is closed and pending objects are released, so the second abrir builds a new
    // window under the updated rights.
    janela->close();
    liberarPendentes();

    // The update has no WHERE clause, so every grant row becomes S, including the one for code 50.
    executar(QStringLiteral("UPDATE SIS_GRUPOS_ACESSOS SET TP_ACESSO = 'S'"));
    sistema->CarregarAcessos();
    abrir();
    EXPECT_TRUE(abaVisivel(janela->tbsFabricacao));
}

TEST_F(ProdutosJanelaTest, DataPanelsOpenOnlyWhileAddingOrModifying) {
    produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO"));
    abrir();
    // Lists every data page plus the header group. The selection and search pages are left out
    // because they must stay reachable while browsing.
    const QList<QWidget*> paineis{janela->grpCabecalho, janela->TabSheet1,     janela->tbsEstoque,
                                  janela->tbsCompras,   janela->tbsPrecos,     janela->tbsComponentes,
                                  janela->tbsDescricao, janela->tbsLotes,      janela->tbsComposicao,
                                  janela->tbsProcesso,  janela->tbsTributarias};
    for (QWidget* p : paineis)
        EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();
    EXPECT_TRUE(janela->tbsSelecionar->isEnabled());
    EXPECT_TRUE(janela->TabSheet2->isEnabled());

    // Edit enables all of these panels at once. Post returns the dataset to Browse and disables
    // them again.
    clicar(NavButton::Edit);
    for (QWidget* p : paineis)
        EXPECT_TRUE(p->isEnabled()) << p->objectName().toStdString();
    clicar(NavButton::Post);
    EXPECT_EQ(produtos().state(), ds::DataSetState::Browse);
    for (QWidget* p : paineis)
        EXPECT_FALSE(p->isEnabled()) << p->objectName().toStdString();

    // Insert also switches to the first tab and puts focus on the description.
    clicar(NavButton::Insert);
    EXPECT_EQ(produtos().state(), ds::DataSetState::Insert);
    EXPECT_EQ(produtos().recordCount(), 2) << "one row, not two";
    EXPECT_EQ(janela->pcClientes->currentWidget(), janela->TabSheet1);
    EXPECT_EQ(janela->focusWidget(), janela->edtDescricao);
    EXPECT_TRUE(janela->grpCabecalho->isEnabled());
    // The answer is queued before Cancel because Cancel asks for confirmation. With Yes, the new
    // row is dropped and the count returns to 1.
    mensagens.answer(os::MessageButton::Yes);
    clicar(NavButton::Cancel);
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja cancelar as modificações?"});
    EXPECT_EQ(produtos().recordCount(), 1);
    EXPECT_FALSE(janela->grpCabecalho->isEnabled());
}

TEST_F(ProdutosJanelaTest, CodeEditFollowsTheProductSeries) {
    produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO"));
    // With automatic numbering (TP_AUTOMATICO = S) for DVO_PRODUTOS, the code edit is read-only
    // and takes no focus.
    executar(QStringLiteral("INSERT INTO SIS_NUMERACAO (TX_TABELA, TP_AUTOMATICO, CD_NUMERACAO) VALUES "
                            "('DVO_PRODUTOS', 'S', '00001')"));
    abrir();
    EXPECT_TRUE(janela->edtCodigoEstoque->isReadOnly());
    EXPECT_EQ(janela->edtCodigoEstoque->focusPolicy(), Qt::NoFocus);
    janela->close();
    liberarPendentes();

    // Switching the series to manual must make the code typeable once the record is in Edit.
    executar(QStringLiteral("UPDATE SIS_NUMERACAO SET TP_AUTOMATICO = 'N' WHERE TX_TABELA = 'DVO_PRODUTOS'"));
    abrir();
    clicar(NavButton::Edit);
    EXPECT_FALSE(janela->edtCodigoEstoque->isReadOnly());
    EXPECT_NE(janela->edtCodigoEstoque->focusPolicy(), Qt::NoFocus);
    // Cancel leaves the product unchanged for teardown.
    produtos().cancel();
}

// The short description takes the 30 characters its caption promises and its translations 29,
// whatever the columns hold.
TEST_F(ProdutosJanelaTest, ShortDescriptionsTakeTheirOwnLengths) {
    produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO"));
    abrir();
    clicar(NavButton::Edit);
    janela->pcClientes->setCurrentWidget(janela->tbsInformacoes);
    janela->pcInformacoes->setCurrentWidget(janela->tbsDescricao);
    // This text is 34 characters, longer than any limit checked here, so every edit must cut it.
    const QString longo = QStringLiteral("PARAFUSO SEXTAVADO ZINCADO 1/4 X 2");
    ASSERT_GT(longo.length(), 30);
    struct Caso {
        wdg::DbEdit* edit;
        const char* coluna;
        int tamanho;
    };
    // Each case pairs an edit with its column and with the length the stored value must have after
    // Post.
    const Caso casos[] = {{janela->edtDescricaoReduzida, "TX_DESCRICAO_REDUZIDA", 29},
                          {janela->edtDescricaoIngles, "TX_DESCRICAO_INGLES", 29},
                          {janela->edtDescricaoEspanhol, "TX_DESCRICAO_ESPANHOL", 29}};
    for (const Caso& c : casos)
        digitar(c.edit, longo);
    // Moving focus away commits the last typed edit to its field before Post.
    focar(janela->edtConteudo);
    clicar(NavButton::Post);
    ASSERT_EQ(produtos().state(), ds::DataSetState::Browse);
    // Values are read back from the table, not the dataset. This checks what Post actually stored:
    // the first 29 characters of longo.
    for (const Caso& c : casos)
        EXPECT_EQ(valor(QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1")
                            .arg(QLatin1String(c.coluna)))
                      .toString(),
                  longo.left(c.tamanho))
            << c.coluna;

    // A longer text kept by another program can still be shortened.
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET TX_DESCRICAO_REDUZIDA = :T WHERE ID_PRODUTO = 1"),
             {{"T", longo}});
    // Refresh reloads the record, so the dataset holds the 34-character text written directly to
    // the table.
    clicar(NavButton::Refresh);
    ASSERT_EQ(campo("TX_DESCRICAO_REDUZIDA"), longo);
    clicar(NavButton::Edit);
    focar(janela->edtDescricaoReduzida);
    // The cursor goes to the end, and Backspace removes the final 2, leaving 33 characters. Of the
    // typed XY only X is kept, so the edit accepts text up to the 34 characters it was given but
    // no more.
    janela->edtDescricaoReduzida->end(false);
    QTest::keyClick(janela->edtDescricaoReduzida, Qt::Key_Backspace);
    QTest::keyClicks(janela->edtDescricaoReduzida, QStringLiteral("XY"));
    focar(janela->edtConteudo);
    clicar(NavButton::Post);
    EXPECT_EQ(campo("TX_DESCRICAO_REDUZIDA"), longo.chopped(1) + u'X');
}

// The lot group's "Automático" has a column of its own: ticking it leaves "Produto com Lote" alone.
TEST_F(ProdutosJanelaTest, TheAutomaticLotFlagIsKeptApartFromTheLotFlag) {
    produto(1, QStringLiteral("001"), QStringLiteral("PARAFUSO"));
    // The lot flag is S before the window opens. Both clicks below must leave it S while
    // TP_LOTE_AUTOMATICO toggles to S, then back to N.
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET TP_LOTE = 'S' WHERE ID_PRODUTO = 1"));
    abrir();
    clicar(NavButton::Edit);
    janela->pcClientes->setCurrentWidget(janela->tbsFabricacao);
    // ASSERT stops the test if the box is disabled, because the field checks after the click would
    // then prove nothing.
    ASSERT_TRUE(janela->chkLoteAutomatico->isEnabled());
    janela->chkLoteAutomatico->click();
    clicar(NavButton::Post);
    EXPECT_EQ(campo("TP_LOTE_AUTOMATICO"), QStringLiteral("S"));
    EXPECT_EQ(campo("TP_LOTE"), QStringLiteral("S"));
    clicar(NavButton::Edit);
    janela->chkLoteAutomatico->click();
    clicar(NavButton::Post);
    EXPECT_EQ(campo("TP_LOTE_AUTOMATICO"), QStringLiteral("N"));
    EXPECT_EQ(campo("TP_LOTE"), QStringLiteral("S"));
}

TEST_F(ProdutosJanelaTest, ScreenshotsOfAFilledProduct) {
    // Fills every area the screenshots show: three named price tables, class, group, manufacturer,
    // stock, supplier, lot, a component and a photo.
    configuracao({{"TX_TABELA_A", QStringLiteral("Varejo")},
                  {"TX_TABELA_B", QStringLiteral("Atacado")},
                  {"TX_TABELA_C", QStringLiteral("Revenda")}});
    executar(QStringLiteral("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (1, 'FIXAÇÃO')"));
    executar(QStringLiteral(
        "INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (1, 'PARAFUSOS', 1)"));
    executar(
        QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (1, 'METALÚRGICA SUL')"));
    estoque(1, QStringLiteral("DEPÓSITO CENTRAL"));
    produto(1, QStringLiteral("00042"), QStringLiteral("PARAFUSO SEXTAVADO 1/4 X 2\" ZINCADO"),
            {{"ID_CLASSE", 1},
             {"ID_GRUPO", 1},
             {"ID_FABRICANTE", 1},
             {"CD_EAN", QStringLiteral("7891234567895")},
             {"CD_PRODUTO_FABRICANTE", QStringLiteral("PSZ-1402")},
             {"TX_UNIDADE_ESTOQUE", QStringLiteral("PC")},
             {"VL_CUSTO", 0.35},
             {"VL_VENDA_A", 0.55},
             {"PR_MARGEM_A", 57.14},
             {"VL_VENDA_B", 0.45},
             {"PR_MARGEM_B", 28.57},
             {"TP_VENDAS", QStringLiteral("S")},
             {"TP_COMPRAS", QStringLiteral("S")},
             {"TP_FABRICACAO", QStringLiteral("S")},
             {"TP_CALCULO", QStringLiteral("S")},
             {"TP_LOTE", QStringLiteral("S")},
             {"TP_COMPONENTES", QStringLiteral("S")},
             {"NR_PESO_BRUTO", 0.012},
             {"TX_LOCALIZACAO", QStringLiteral("CORREDOR 4")}});
    executar(QStringLiteral(
        "INSERT INTO DVO_PRODUTOS_ESTOQUES (ID_ITEM, ID_PRODUTO, ID_ESTOQUE, NR_ESTOQUE_MINIMO) "
        "VALUES (1, 1, 1, 100)"));
    executar(QStringLiteral("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_TELEFONE) VALUES (10, "
                            "'DISTRIBUIDORA NORTE', '(51) 3333-4444')"));
    executar(QStringLiteral(
        "INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR, DT_COMPRA, VL_COMPRA, "
        "CD_PRODUTO_FORNECEDOR) VALUES (1, 10, '2024-03-05', 0.31, 'DN-77')"));
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_LOTES (ID_LOTE, ID_PRODUTO, CD_LOTE, DT_FABRICACAO, "
                       "NR_TOTAL_FABRICADO, TP_IMPRIMIR) VALUES (1, 1, 'L2403', '2024-03-01', 5000, 'S')"));
    // The component row points at product 2, which is inserted just after.
    executar(
        QStringLiteral("INSERT INTO DVO_PRODUTOS_COMPONENTES (ID_ITEM, ID_PRODUTO, ID_COMPONENTE, NR_ITEM, "
                       "TX_UNIDADE, NR_QUANTIDADE) VALUES (1, 1, 2, 1, 'PC', 1)"));
    produto(2, QStringLiteral("00043"), QStringLiteral("PORCA SEXTAVADA 1/4 ZINCADA"),
            {{"TX_UNIDADE_ESTOQUE", QStringLiteral("PC")}});
    // A plain colored image is saved in the products directory under the file name that the photo
    // row stores, so imgProduto has a file to load.
    QImage foto(220, 160, QImage::Format_RGB32);
    foto.fill(QColor(70, 110, 160));
    foto.save(sistema->DiretorioProdutos + QStringLiteral("parafuso.png"));
    executar(QStringLiteral("INSERT INTO DVO_PRODUTOS_FOTOS (ID_FOTO, ID_PRODUTO, TX_IMAGEM) VALUES (1, 1, "
                            "'parafuso.png')"));
    abrir();
    // A fixed size keeps the screenshots the same size from run to run.
    janela->resize(980, 700);
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    EXPECT_TRUE(janela->imgProduto->hasImage());
    // Edit enables the data pages; in Browse they would be captured disabled.
    clicar(NavButton::Edit);
    for (QWidget* aba : {janela->TabSheet1, janela->tbsInformacoes, janela->tbsPrecos, janela->tbsFabricacao,
                         janela->tbsLotes, janela->tbsEstoque, janela->tbsCompras, janela->TabSheet2}) {
        janela->pcClientes->setCurrentWidget(aba);
        // Lets the newly current tab lay out and paint before it is captured.
        QCoreApplication::processEvents();
        fotografar(janela, QStringLiteral("produtos_") + aba->objectName());
    }
    // The inner pages the loop does not reach are captured by first making their parent tab
    // current.
    janela->pcClientes->setCurrentWidget(janela->tbsFabricacao);
    janela->pcFabricacao->setCurrentWidget(janela->tbsProcesso);
    fotografar(janela, QStringLiteral("produtos_processo"));
    janela->pcClientes->setCurrentWidget(janela->tbsPrecos);
    janela->pcPrecos->setCurrentWidget(janela->tbsVariavel);
    fotografar(janela, QStringLiteral("produtos_variavel"));
    janela->pcClientes->setCurrentWidget(janela->tbsInformacoes);
    janela->pcInformacoes->setCurrentWidget(janela->tbsComponentes);
    fotografar(janela, QStringLiteral("produtos_componentes"));
    // Cancel discards the edit that was started for the screenshots.
    produtos().cancel();
}

} // namespace
