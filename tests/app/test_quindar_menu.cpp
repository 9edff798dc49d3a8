#include "app/test_quindar_apoio.h"
#include "app/ufrmSelecionarTipo.h"
#include "data/udtmDrevo.h"
#include "platform/widgets/DbGrid.h"
#include "support/AreaDeTrabalho.h"
#include "support/Contraste.h"

#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <optional>

using teste_base::AoAbrirModal;
using teste_quindar::QuindarTest;

namespace {

class MenuTest : public QuindarTest {};

TEST_F(MenuTest, EveryItemIsThereWithItsCaptionAndShortcut) {
    const struct {
        const char* menu;
        QStringList itens; // "-" a separator
    } menus[] = {
        {"mnuCadastro",
         {"Fo&rnecedores", "&Transportadoras", "-", "Fabr&icantes", "&Estoques", "Classes e &Grupos",
          "&Produtos", "Aplicações", "-", "CFOP", "Unidades", "-", "For&mas de Pagamento",
          "Pra&zos de Pagamento", "-", "Co&nfiguração", "-", "Efetuar &Logoff", "&Sair"}},
        {"mnuMovimento",
         {"Consultas de Preços", "-", "Requisições de Compras", "Cotações de Preços", "Mapa de Preços", "-",
          "Ordens de Compra", "Notas de &Compra", "-", "Notas de Devolução"}},
        {"mnuConsulta", {"Compras"}},
        {"mnuRelatorios",
         {"Produtos", "-", "Requisições de Compras", "Cotações de Preços", "Ordens de Compra", "-",
          "Financeiro de Compras", "Produtos Comprados"}},
        {"mnuAjuda", {"Manual do Usuário", "Treinamento Online", "-", "&Sobre"}},
    };
    QStringList titulos;
    for (QAction* a : frm->menuBar()->actions())
        titulos << a->text();
    EXPECT_EQ(titulos, (QStringList{"&Cadastro", "&Movimento", "Consulta", "&Relatórios", "Ajuda"}));
    for (const auto& m : menus) {
        QMenu* menu = frm->menu(QLatin1String(m.menu));
        ASSERT_TRUE(menu) << m.menu;
        QStringList itens;
        for (QAction* a : menu->actions())
            itens << (a->isSeparator() ? QStringLiteral("-") : a->text());
        EXPECT_EQ(itens, m.itens) << m.menu;
    }
    EXPECT_EQ(frm->acao("mnuSair")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
}

// The main window's panel follows the desktop: its buttons' texts stand out from it on a light
// desktop and on a dark one.
TEST_F(MenuTest, TheCentralPanelIsLegibleOnALightAndADarkDesktop) {
    for (const bool escura : {false, true}) {
        std::optional<testing_support::PaletaDaAreaDeTrabalho> paleta;
        if (escura) paleta.emplace(testing_support::paletaEscura());
        frm->resize(1024, 700);
        const QPixmap foto = frm->grab();
        const QImage imagem = foto.toImage();
        for (QToolButton* b : {frm->RxSpeedButton1, frm->RxSpeedButton4}) {
            // The text, right of the icon.
            const QPoint canto = b->mapTo(frm, QPoint(b->iconSize().width() + 12, 4));
            const QRect texto(canto * foto.devicePixelRatio(),
                              QSize(b->width() - b->iconSize().width() - 16, b->height() - 8) *
                                  foto.devicePixelRatio());
            const testing_support::TextoNoFundo t = testing_support::textoNoFundo(imagem, texto);
            EXPECT_GE(t.razao, 4.5) << (escura ? "escura: " : "clara: ") << b->text().toStdString() << " "
                                    << t.texto.name().toStdString() << " sobre "
                                    << t.fundo.name().toStdString();
        }
    }
}

TEST_F(MenuTest, TheToolBarRepeatsItsItemsWithTheirHints) {
    const struct {
        const char* botao;
        const char* texto;
        const char* dica;
    } botoes[] = {
        {"btnCadFornecedores", "&Fornecedores", ""},
        {"btnCadProdutos", "&Produtos", "Cadastro de Produtos"},
        {"btnMovRequisicoes", "&Requisições", "Requisições de Compra de Produtos para Revenda"},
        {"btnMovCotacoes", "Cotações", "Cotações de Preços de Produtos para Revenda"},
        {"btnMovMapaPrecos", "Mapa de Preços ", "Mapas de Preços de Produtos para Revenda"},
        {"btnMovOrdensCompra", "&Ordem de Compra", "Ordens de Compra de Produtos para Revenda"},
        {"btnMovCompras", "&Notas de Compra", "Notas de Compra de Produtos para Revenda"},
    };
    QStringList ordem;
    for (QAction* a : frm->toolCadastro->actions())
        ordem << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(ordem,
              (QStringList{"btnCadFornecedores", "btnCadProdutos", "-", "btnMovRequisicoes", "btnMovCotacoes",
                           "btnMovMapaPrecos", "-", "btnMovOrdensCompra", "btnMovCompras"}));
    for (const auto& b : botoes) {
        QAction* a = frm->acao(QLatin1String(b.botao));
        ASSERT_TRUE(a) << b.botao;
        EXPECT_EQ(a->text(), QString::fromUtf8(b.texto));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(b.dica)) << b.botao;
    }
    EXPECT_EQ(frm->RxSpeedButton1->text(), "&Ordens de Compra");
    EXPECT_EQ(frm->RxSpeedButton4->text(), " Notas de Compra");
}

// An item opens its window once one is registered for it; until then it and the buttons that
// repeat it are disabled.
TEST_F(MenuTest, ItemsOpenTheWindowRegisteredForThem) {
    const struct {
        const char* item;
        QStringList repeticoes;
        std::function<void(TfrmQuindar*)> clicar;
    } casos[] = {
        {"mnuMovCompras",
         {"btnMovCompras", "RxSpeedButton4"},
         [](TfrmQuindar* f) { f->acao("mnuMovCompras")->trigger(); }},
        {"mnuMovCompras", {}, [](TfrmQuindar* f) { f->acao("btnMovCompras")->trigger(); }},
        {"mnuMovCompras", {}, [](TfrmQuindar* f) { f->RxSpeedButton4->click(); }},
        {"mnuMovOrdensCompra",
         {"btnMovOrdensCompra", "RxSpeedButton1"},
         [](TfrmQuindar* f) { f->RxSpeedButton1->click(); }},
        {"mnuCadFornecedores",
         {"btnCadFornecedores"},
         [](TfrmQuindar* f) { f->acao("btnCadFornecedores")->trigger(); }},
        {"Aplicaes1", {}, [](TfrmQuindar* f) { f->acao("Aplicaes1")->trigger(); }},
        {"mnuRelComprasProdutos", {}, [](TfrmQuindar* f) { f->acao("mnuRelComprasProdutos")->trigger(); }},
        {"DevoluesaFornecedores1", {}, [](TfrmQuindar* f) { f->acao("DevoluesaFornecedores1")->trigger(); }},
    };
    for (const auto& c : casos) {
        const QString item = QLatin1String(c.item);
        EXPECT_FALSE(habilitado(c.item)) << c.item;
        for (const QString& r : c.repeticoes)
            EXPECT_FALSE(habilitado(r.toLatin1().constData())) << c.item;
        int aberturas = 0;
        registrar(item, [&](QWidget* owner) {
            ++aberturas;
            EXPECT_EQ(owner, frm);
            ASSERT_TRUE(QApplication::overrideCursor()) << "the hourglass while the window is made";
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        });
        EXPECT_TRUE(habilitado(c.item)) << c.item;
        for (const QString& r : c.repeticoes)
            EXPECT_TRUE(habilitado(r.toLatin1().constData())) << c.item;
        c.clicar(frm);
        EXPECT_EQ(aberturas, 1) << c.item;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.item;
        TfrmQuindar::removerJanela(item);
        EXPECT_FALSE(habilitado(c.item)) << c.item;
    }
}

TEST_F(MenuTest, AWindowThatFailsLeavesTheCursorAndTheProgramAsTheyWere) {
    registrar(QStringLiteral("mnuCadUnidades"),
              [](QWidget*) { throw ds::DatasetError(QStringLiteral("falhou")); });
    frm->acao("mnuCadUnidades")->trigger();
    EXPECT_EQ(mensagens.texts(), QStringList{"falhou"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Help and training start from the program's folder, without a shell; a missing one is named in
// a message.
TEST_F(MenuTest, ExternalProgramsStartFromTheProgramsFolder) {
    frm->acao("NotasdasVerses1")->trigger();
    frm->acao("reinamentoOnline1")->trigger();
    EXPECT_TRUE(iniciados.empty()) << "missing: nothing started";
    EXPECT_EQ(mensagens.texts(),
              (QStringList{"O manual do usuário não foi encontrado: " + pastaPrograma() + "quindar.chm",
                           "O programa de treinamento não foi encontrado: " + pastaPrograma() + "morquel"}));
    mensagens.clear();

    arquivo(QStringLiteral("quindar.chm"));
    arquivo(QStringLiteral("morquel"));
    frm->acao("NotasdasVerses1")->trigger();
    frm->acao("reinamentoOnline1")->trigger();
    ASSERT_EQ(iniciados.size(), 2u);
    EXPECT_EQ(iniciados[0].programa, pastaPrograma() + "quindar.chm");
    EXPECT_EQ(iniciados[0].argumentos, QStringList{});
    EXPECT_EQ(iniciados[1].programa, pastaPrograma() + "morquel");
    EXPECT_EQ(iniciados[1].argumentos, QStringList{"stock"});
    for (const auto& i : iniciados)
        EXPECT_EQ(i.pasta, pastaPrograma());
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

class ProdutosTest : public QuindarTest {
protected:
    void SetUp() override {
        QuindarTest::SetUp();
        drevo = std::make_unique<TdtmDrevo>();
        registrar(QStringLiteral("mnuCadProdutos"), [this](QWidget*) {
            ++aberturas;
            sqlAoAbrir = drevo->tblProdutos.sql();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no hourglass for the products";
        });
    }
    void TearDown() override {
        drevo.reset();
        QuindarTest::TearDown();
    }
    std::unique_ptr<TdtmDrevo> drevo;
    int aberturas = 0;
    QString sqlAoAbrir; // of the products list, as the products window opened
};

// The type chosen narrows the products list for the products window alone: the list is shared, and
// the documents find their items' products in it whatever their type.
TEST_F(ProdutosTest, WithSeveralTypesTheChosenOneNarrowsTheProductListOfTheProductsWindowAlone) {
    drevo->tblTipos.open();
    ASSERT_GT(drevo->tblTipos.recordCount(), 1);
    drevo->tblProdutos.open();
    const int produtos = drevo->tblProdutos.recordCount();
    const QString original = drevo->tblProdutos.sql();
    int idEscolhido = 0;
    {
        AoAbrirModal modais([](QDialog* d) {
            auto* frmTipo = qobject_cast<TfrmSelecionarTipo*>(d);
            ASSERT_TRUE(frmTipo);
            EXPECT_EQ(frmTipo->windowTitle(), "Selecionar Tipo");
            EXPECT_EQ(frmTipo->grdSeries->model()->headerData(0, Qt::Horizontal).toString(), "Descrição");
            const QString pasta = qEnvironmentVariable("QUINDAR_CAPTURAS");
            if (!pasta.isEmpty()) frmTipo->grab().save(QDir(pasta).filePath(QStringLiteral("tipo.png")));
            frmTipo->btnFechar->click();
        });
        frm->acao("mnuCadProdutos")->trigger();
        EXPECT_EQ(modais.vistas, QStringList{"frmSelecionarTipo"});
    }
    EXPECT_EQ(aberturas, 0) << "Cancelar: nothing opens";
    EXPECT_EQ(drevo->tblProdutos.sql(), original);
    {
        AoAbrirModal modais([&](QDialog* d) {
            auto* frmTipo = static_cast<TfrmSelecionarTipo*>(d);
            drevo->tblTipos.setRecNo(2);
            idEscolhido = drevo->tblTipos.fieldByName(QStringLiteral("ID_TIPO")).asInteger();
            emit frmTipo->grdSeries->rowDoubleClicked(1);
        });
        frm->acao("btnCadProdutos")->trigger();
    }
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(sqlAoAbrir,
              QStringLiteral(
                  "SELECT * FROM DVO_PRODUTOS WHERE ID_TIPO=%1 AND TP_SITUACAO='A'\nORDER BY TX_DESCRICAO")
                  .arg(idEscolhido));
    EXPECT_EQ(drevo->tblProdutos.sql(), original) << "the window closed: the list is whole again";
    EXPECT_TRUE(drevo->tblProdutos.active());
    EXPECT_EQ(drevo->tblProdutos.recordCount(), produtos);

    // Enter on the types' grid chooses, as a double click does.
    {
        AoAbrirModal modais([&](QDialog* d) {
            auto* frmTipo = static_cast<TfrmSelecionarTipo*>(d);
            frmTipo->grdSeries->setFocus(Qt::TabFocusReason);
            drevo->tblTipos.setRecNo(1);
            idEscolhido = drevo->tblTipos.fieldByName(QStringLiteral("ID_TIPO")).asInteger();
            QTest::keyClick(frmTipo->grdSeries, Qt::Key_Return);
        });
        frm->acao("mnuCadProdutos")->trigger();
    }
    EXPECT_EQ(aberturas, 2);
    EXPECT_TRUE(sqlAoAbrir.contains(QStringLiteral("ID_TIPO=%1 ").arg(idEscolhido)));
    EXPECT_EQ(drevo->tblProdutos.sql(), original);
}

TEST_F(ProdutosTest, WithOneTypeTheListIsLeftAlone) {
    executar(QStringLiteral("DELETE FROM DVO_TIPOS WHERE ID_TIPO <> (SELECT MIN(ID_TIPO) FROM DVO_TIPOS)"));
    drevo->tblTipos.close();
    const QString original = drevo->tblProdutos.sql();
    AoAbrirModal modais([](QDialog* d) { d->reject(); });
    frm->acao("mnuCadProdutos")->trigger();
    EXPECT_TRUE(modais.vistas.isEmpty());
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(drevo->tblProdutos.sql(), original);
}

} // namespace
