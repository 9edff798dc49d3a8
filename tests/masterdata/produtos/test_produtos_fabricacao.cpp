/*
 * Checks the manufacturing side of products: the cost calculation CalcularCustoFabricacao on its
 * own, the window's cost update for one product and for all, the composition and process grids,
 * the quantity check on components and the two printed forms. The fixture makes product 1 (MESA),
 * made from other products, with cost 5, a 100% margin A, 2 units made per batch, and units CX and
 * UN. It also makes two components: 2 (TAMPO, cost 1.235, unit PC) and 3 (PE, cost 0.5, unit M).
 * Rows are written with SQL and read back with salvo and valor, so results are checked as stored.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/report/Report.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/LookupBox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

using money::Currency;
using namespace produtos_teste;
using wdg::NavButton;

namespace {

// Each case gives items as a flag, a quantity and a unit cost, then the quantity made, the
// expected unit and total for each kept item, and the expected total and unit cost.
TEST(ProdutosCustoFabricacao, ComposedCostsRoundHalfUpToCents) {
    using produtos::ItemComposicao;
    // Worked case: 1.235 rounds half up to 1.24 as the unit, but the line total is 2 x 1.235 =
    // 2.47, not 2 x 1.24. With 3 x 0.50 = 1.50 the total is 3.97, and 3.97 / 2 = 1.985 rounds to
    // 1.99. With nothing made the unit cost comes out 0, and 10 / 3 gives 3.33.
    const struct {
        const char* caso;
        std::vector<ItemComposicao> itens;
        double fabricada;
        std::vector<std::pair<Currency, Currency>> linhas;
        Currency total, unitario;
    } casos[] = {
        {"two components, two made",
         {{true, 2, 1.235}, {true, 3, 0.50}},
         2,
         {{Currency(1.24), Currency(2.47)}, {Currency(0.50), Currency(1.50)}},
         Currency(3.97),
         Currency(1.99)},
        {"nothing made",
         {{true, 2, 1.235}, {true, 3, 0.50}},
         0,
         {{Currency(1.24), Currency(2.47)}, {Currency(0.50), Currency(1.50)}},
         Currency(3.97),
         Currency(0)},
        {"rows without a component are skipped",
         {{false, 9, 100}, {true, 1, 2.005}},
         1,
         {{Currency(2.01), Currency(2.01)}},
         Currency(2.01),
         Currency(2.01)},
        {"free components", {{true, 4, 0}}, 1, {{Currency(0), Currency(0)}}, Currency(0), Currency(0)},
        {"a third made", {{true, 1, 10}}, 3, {{Currency(10), Currency(10)}}, Currency(10), Currency(3.33)},
    };
    // Row counts are asserted first so the per-line checks never index past the result; a false
    // flag drops its row, so the third case has one line.
    for (const auto& c : casos) {
        const produtos::CustoFabricacao r = produtos::CalcularCustoFabricacao(c.itens, c.fabricada);
        ASSERT_EQ(r.itens.size(), c.linhas.size()) << c.caso;
        for (size_t i = 0; i < c.linhas.size(); ++i) {
            EXPECT_EQ(r.itens[i].unitario, c.linhas[i].first) << c.caso << " " << i;
            EXPECT_EQ(r.itens[i].total, c.linhas[i].second) << c.caso << " " << i;
        }
        EXPECT_EQ(r.total, c.total) << c.caso;
        EXPECT_EQ(r.unitario, c.unitario) << c.caso;
    }
}

class ProdutosFabricacaoTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        configuracao({{"TP_ARREDONDAMENTO", QStringLiteral("0")}});
        produto(1, QStringLiteral("001"), QStringLiteral("MESA"),
                {{"TP_FABRICACAO", QStringLiteral("S")},
                 {"TP_CALCULO", QStringLiteral("S")},
                 {"PR_MARGEM_A", 100.0},
                 {"VL_CUSTO", 5.0},
                 {"NR_FABRICACAO_QUANTIDADE", 2.0},
                 {"TX_UNIDADE_COMPRA", QStringLiteral("CX")},
                 {"TX_UNIDADE_ESTOQUE", QStringLiteral("UN")}});
        produto(2, QStringLiteral("002"), QStringLiteral("TAMPO"),
                {{"VL_CUSTO", 1.235}, {"TX_UNIDADE_ESTOQUE", QStringLiteral("PC")}});
        for (const char* tabela : {"ZRV_PRODUTOS_COMPOSICAO", "ZRV_OPERACOES", "ZRV_MAQUINAS",
                                   "ZRV_PRODUTOS_PROCESSOS", "DVO_PRODUTOS_COMPONENTES"})
            contador(QLatin1String(tabela), 1000);
        produto(3, QStringLiteral("003"), QStringLiteral("PE"),
                {{"VL_CUSTO", 0.5},
                 {"TX_UNIDADE_ESTOQUE", QStringLiteral("M")},
                 {"TX_UNIDADE_EMBALAGEM", QStringLiteral("RL")}});
    }
    // Inserts one composition row of a product; an empty QVariant as componente writes a row with
    // no component.
    void composicao(int id, int produto, const QVariant& componente, double quantidade) {
        executar(
            QStringLiteral("INSERT INTO ZRV_PRODUTOS_COMPOSICAO (ID_COMPOSICAO, ID_PRODUTO, ID_COMPONENTE, "
                           "NR_QUANTIDADE) VALUES (:I, :P, :C, :Q)"),
            {{"I", id}, {"P", produto}, {"C", componente}, {"Q", quantidade}});
    }
    // Reads one DVO_PRODUTOS column as a double; the column name is placed into the SQL text as
    // given.
    double salvo(const char* coluna, int produto = 1) {
        return valor(QStringLiteral("SELECT %1 FROM DVO_PRODUTOS WHERE ID_PRODUTO = %2")
                         .arg(QLatin1String(coluna))
                         .arg(produto))
            .toDouble();
    }
    // The fabrication pages sit on a tab inside the tbsFabricacao tab, so both levels are
    // selected.
    void irPara(QWidget* aba) {
        janela->pcClientes->setCurrentWidget(janela->tbsFabricacao);
        janela->pcFabricacao->setCurrentWidget(aba);
    }
};

TEST_F(ProdutosFabricacaoTest, UpdatingTheCostPricesTheCompositionAndTheProduct) {
    composicao(1, 1, 2, 2);
    composicao(2, 1, 3, 3);
    // A row with no component, which the update leaves with a null total.
    composicao(3, 1, QVariant(), 5);
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    irPara(janela->tbsComposicao);
    // Component 2: 2 x 1.235 gives unit 1.24 and total 2.47; component 3: 3 x 0.50 = 1.50.
    // Together that is 3.97, and over 2 made it is 1.99.
    janela->btnAtualizarPrecoCusto->click();
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VL_UNITARIO FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_COMPOSICAO = 1"))
            .toDouble(),
        1.24);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VL_TOTAL FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_COMPOSICAO = 1"))
            .toDouble(),
        2.47);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("SELECT VL_TOTAL FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_COMPOSICAO = 2"))
            .toDouble(),
        1.50);
    EXPECT_TRUE(valor(QStringLiteral("SELECT VL_TOTAL FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_COMPOSICAO = 3"))
                    .isNull());
    EXPECT_DOUBLE_EQ(salvo("VL_FABRICACAO_CUSTO"), 3.97);
    EXPECT_DOUBLE_EQ(salvo("VL_FABRICACAO_UNITARIO"), 1.99);
    EXPECT_DOUBLE_EQ(salvo("VL_CUSTO"), 1.99);
    // Margin A of 100% on the new cost 1.99 gives 3.98.
    EXPECT_DOUBLE_EQ(salvo("VL_VENDA_A"), 3.98) << "the prices follow the new cost";
    EXPECT_EQ(produtos().state(), ds::DataSetState::Edit) << "the user's editing goes on";
    produtos().cancel();
}

TEST_F(ProdutosFabricacaoTest, FreeComponentsOrNothingMadeAreHandled) {
    produto(4, QStringLiteral("004"), QStringLiteral("BRINDE"), {{"VL_CUSTO", 0.0}});
    // Three of a product costing 0, so the composition totals 0.
    composicao(1, 1, 4, 3);
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    // Called directly, without Edit, and the results are read from the table.
    janela->CalcularPrecoFabricacao();
    EXPECT_DOUBLE_EQ(salvo("VL_CUSTO"), 5.0) << "a composition costing nothing leaves the product alone";
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT VL_FABRICACAO_CUSTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = 1")).isNull());

    // Component cost 2 gives 3 x 2 = 6, while 0 made gives a unit cost and product cost of 0.
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = 2 WHERE ID_PRODUTO = 4"));
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET NR_FABRICACAO_QUANTIDADE = 0 WHERE ID_PRODUTO = 1"));
    produtos().refresh();
    janela->CalcularPrecoFabricacao();
    EXPECT_DOUBLE_EQ(salvo("VL_FABRICACAO_CUSTO"), 6.0);
    EXPECT_DOUBLE_EQ(salvo("VL_FABRICACAO_UNITARIO"), 0.0);
    EXPECT_DOUBLE_EQ(salvo("VL_CUSTO"), 0.0);
}

TEST_F(ProdutosFabricacaoTest, UpdatingEveryProductEndsWithAMessage) {
    produto(5, QStringLiteral("005"), QStringLiteral("BANCO"), {{"NR_FABRICACAO_QUANTIDADE", 1.0}});
    composicao(1, 1, 2, 2);
    composicao(2, 5, 3, 4);
    abrir();
    // Updates every product with a composition and ends with one message. Product 1 gets 2 x 1.235
    // = 2.47, over 2 made, which is 1.24 after rounding; product 5 gets 4 x 0.5 / 1 = 2.
    janela->mnuAtualizarPrecosFabricacao->trigger();
    EXPECT_EQ(mensagens.texts(), QStringList{"Fim da Atualização dos Preços de Fabricação"});
    EXPECT_DOUBLE_EQ(salvo("VL_CUSTO", 1), 1.24) << "2,47 / 2";
    EXPECT_DOUBLE_EQ(salvo("VL_CUSTO", 5), 2.0);
    EXPECT_DOUBLE_EQ(salvo("VL_CUSTO", 2), 1.235) << "products without composition stay";
}

// Choosing a component takes its stock unit; the unit list offers the product's own units.
TEST_F(ProdutosFabricacaoTest, CompositionRowsTakeUnitsAndDropWhenEmpty) {
    // A row with no component, which must be gone after the grid is left.
    composicao(1, 1, QVariant(), 1);
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    irPara(janela->tbsComposicao);
    focar(janela->grdComposicao);
    ds::Query& c = zorvane->tblProdutosComposicao;
    c.append();
    // Picking component 3 fills the row's unit from its stock unit, M.
    c.fieldByName(QStringLiteral("ID_COMPONENTE")).setAsInteger(3);
    EXPECT_EQ(c.fieldByName(QStringLiteral("TX_UNIDADE")).asString(), "M");
    c.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(2);

    const int coluna = janela->grdComposicao->gridModel()->columnOfField(QStringLiteral("TX_UNIDADE"));
    // The cell editor is opened through the view so that indexWidget returns the combo box the
    // grid puts there; the model row is recNo() - 1.
    static_cast<QAbstractItemView*>(janela->grdComposicao)
        ->edit(janela->grdComposicao->model()->index(c.recNo() - 1, coluna));
    auto* unidades = qobject_cast<QComboBox*>(
        janela->grdComposicao->indexWidget(janela->grdComposicao->model()->index(c.recNo() - 1, coluna)));
    ASSERT_TRUE(unidades);
    QStringList itens;
    for (int i = 0; i < unidades->count(); ++i)
        itens << unidades->itemText(i);
    // RL, the packaging unit of component 3, is not in the list.
    EXPECT_EQ(itens, (QStringList{"CX", "UN"})) << "purchase and stock units of the product, in that order";

    // Leaving the grid saves the row and drops those without a component.
    focar(janela->edtQuantidadeFabricada);
    // Only the appended row, with component 3 and unit M, remains in both the table and the
    // dataset.
    EXPECT_EQ(contar(QStringLiteral("ZRV_PRODUTOS_COMPOSICAO")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT TX_UNIDADE FROM ZRV_PRODUTOS_COMPOSICAO")).toString(), "M");
    EXPECT_EQ(c.recordCount(), 1);
    produtos().cancel();
}

// An operation or machine typed into the process that is not in its list joins it.
TEST_F(ProdutosFabricacaoTest, TypedOperationsJoinTheirList) {
    executar(QStringLiteral("INSERT INTO ZRV_OPERACOES (ID_OPERACAO, TX_DESCRICAO) VALUES (1, 'CORTAR')"));
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    irPara(janela->tbsProcesso);
    focar(janela->grdProcessos);
    ds::Query& p = zorvane->tblProdutosProcessos;
    p.append();
    p.fieldByName(QStringLiteral("NR_SEQUENCIA")).setAsInteger(1);
    // FRESAR and TORNO CNC are not in their lists and are added. "cort" picks the existing CORTAR,
    // so the row ends with ID_OPERACAO 1 and the operations table grows by only one.
    const struct {
        const char* coluna;
        QString digitado;
        const char* chave;
    } casos[] = {{"TX_OPERACAO", QStringLiteral("FRESAR"), "ID_OPERACAO"},
                 {"TX_MAQUINA", QStringLiteral("TORNO CNC"), "ID_MAQUINA"},
                 {"TX_OPERACAO", QStringLiteral("cort"), "ID_OPERACAO"}};
    for (const auto& c : casos) {
        const QModelIndex celula = janela->grdProcessos->model()->index(
            p.recNo() - 1, janela->grdProcessos->gridModel()->columnOfField(QLatin1String(c.coluna)));
        janela->grdProcessos->setCurrentIndex(celula);
        // Opening the editor through the view makes the grid place a LookupBox in the cell; Return
        // commits it, and processEvents handles pending events before the field is read.
        static_cast<QAbstractItemView*>(janela->grdProcessos)->edit(celula);
        auto* lista = qobject_cast<wdg::LookupBox*>(janela->grdProcessos->indexWidget(celula));
        ASSERT_TRUE(lista) << c.coluna;
        QTest::keyClicks(lista->lineEdit(), c.digitado);
        QTest::keyClick(lista, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Compared in upper case, since "cort" is expected to come back as CORTAR.
        EXPECT_EQ(p.fieldByName(QLatin1String(c.coluna)).asString().toUpper(),
                  c.digitado == QLatin1String("cort") ? QStringLiteral("CORTAR") : c.digitado);
    }
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    // Posting writes the process row, after which the tables are counted.
    p.post();
    EXPECT_EQ(contar(QStringLiteral("ZRV_OPERACOES")), 2) << "FRESAR once; CORTAR was there";
    EXPECT_EQ(contar(QStringLiteral("ZRV_MAQUINAS"), QStringLiteral("TX_DESCRICAO = 'TORNO CNC'")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_OPERACAO FROM ZRV_PRODUTOS_PROCESSOS")).toInt(), 1);
    produtos().cancel();
}

TEST_F(ProdutosFabricacaoTest, AComponentQuantityMustBePositive) {
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET TP_COMPONENTES = 'S' WHERE ID_PRODUTO = 1"));
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    janela->pcClientes->setCurrentWidget(janela->tbsInformacoes);
    janela->pcInformacoes->setCurrentWidget(janela->tbsComponentes);
    focar(janela->grdComponentes);
    ds::Query& c = drevo->tblProdutosComponentes;
    c.append();
    c.fieldByName(QStringLiteral("ID_COMPONENTE")).setAsInteger(2);
    EXPECT_EQ(c.fieldByName(QStringLiteral("TX_UNIDADE")).asString(), "PC");
    const QModelIndex celula = janela->grdComponentes->model()->index(
        c.recNo() - 1, janela->grdComponentes->gridModel()->columnOfField(QStringLiteral("NR_QUANTIDADE")));
    janela->grdComponentes->setCurrentIndex(celula);
    static_cast<QAbstractItemView*>(janela->grdComponentes)->edit(celula);
    auto* edit = qobject_cast<QLineEdit*>(janela->grdComponentes->indexWidget(celula));
    ASSERT_TRUE(edit);
    // 0 is refused: the message shows, the quantity stays null and the editor remains in the cell.
    QTest::keyClicks(edit, QStringLiteral("0"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensagens.texts(), QStringList{"A quantidade deve ser maior que 1"});
    EXPECT_TRUE(c.fieldByName(QStringLiteral("NR_QUANTIDADE")).isNull());
    EXPECT_TRUE(janela->grdComponentes->indexWidget(celula)) << "the cell keeps the cursor";
    // Ctrl+A selects the refused text so that 2,5 replaces it; the comma is read as the decimal
    // separator and 2.5 is stored.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("2,5"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Enter on the last cell saves the row and starts the next one.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT NR_QUANTIDADE FROM DVO_PRODUTOS_COMPONENTES")).toDouble(),
                     2.5);
    // Cancels the row that Enter started after the save, then the product's edit.
    c.cancel();
    produtos().cancel();
}

TEST_F(ProdutosFabricacaoTest, TheFormsPrintTheCompositionAndTheProcess) {
    composicao(1, 1, 2, 2);
    executar(QStringLiteral("INSERT INTO ZRV_OPERACOES (ID_OPERACAO, TX_DESCRICAO) VALUES (1, 'CORTAR')"));
    executar(QStringLiteral(
        "INSERT INTO ZRV_PRODUTOS_PROCESSOS (ID_PROCESSO, ID_PRODUTO, NR_SEQUENCIA, ID_OPERACAO, "
        "HR_TEMPO, TL_DESCRICAO) VALUES (1, 1, 10, 1, '00:15:00', 'Cortar o tampo no esquadro')"));
    executar(QStringLiteral("UPDATE DVO_PRODUTOS SET TX_PROCESSO_VERSAO = 'V2' WHERE ID_PRODUTO = 1"));
    QStringList modelos;
    QStringList textos;
    // Each report sent for viewing is captured as its template name and the texts of its first
    // page joined with |; the hook is cleared before the checks.
    sistema->visualizador = [&](report::Report& r) {
        modelos << r.templateName();
        const report::Document d = r.generate();
        textos << d.texts(0).join(u'|');
    };
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    janela->btnImprimirComposicao->click();
    janela->btnImprimirProcesso->click();
    sistema->visualizador = nullptr;
    produtos().cancel();
    ASSERT_EQ(modelos,
              (QStringList{"Formulário de Composição de Produtos", "Formulário de Processo de Fabricação"}));
    // The row of component 002 (TAMPO), quantity 2, is expected to show "2,000".
    for (const char* t : {"Formulário de Composição de Produto", "001", "MESA", "Quant. Unitária",
                          "Quant.Total", "002", "TAMPO", "2,000"})
        EXPECT_TRUE(textos[0].contains(QString::fromUtf8(t))) << t << " in " << textos[0].toStdString();
    // The process page carries the version V2 set above and the sequence 10, operation, time and
    // text of the single process row.
    for (const char* t : {"Formulário de Processos de Produto", "Versão do Processo:", "V2", "10", "CORTAR",
                          "00:15:00", "Cortar o tampo no esquadro"})
        EXPECT_TRUE(textos[1].contains(QString::fromUtf8(t))) << t << " in " << textos[1].toStdString();
}

} // namespace
