// The requisition window as a person meets it: its named parts, the list on the last
// requisition, the situation painted red when cancelled, the line count, the shortcut buttons
// and the editing lifecycle that enables and disables the header and the items.

#include "support/NaForma.h"
#include "workflow/documento/documentos_apoio.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

using namespace documentos_teste;

namespace {

// The window tests need nothing beyond the shared documents' fixture.
class RequisicoesJanela : public DocumentosTest {};

TEST_F(RequisicoesJanela, OpensOnTheLastRequisitionWithItsNamedParts) {
    TmovRequisicoes* w = abrirRequisicoes();
    EXPECT_EQ(w->windowTitle(), "Requisições de Compras");
    EXPECT_EQ(w->pcClientes->tabText(w->pcClientes->indexOf(w->TabSheet2)), "Selecionar");
    // The window opens on the last row of the list, requisition 00003.
    EXPECT_EQ(drevo->tblRequisicoes.fieldByName("CD_REQUISICAO").asString(), "00003") << "the last row";
    // Each part is looked up by its object name, as other code in the program finds them.
    for (const char* nome :
         {"GroupBox1", "grdProdutos", "navProdutos", "edtProdutoCodigo", "edtProdutoDescricao", "edtUnidade",
          "edtQuantidade", "edtCentroCusto", "edtPrazo", "edtSituacao", "SpeedButton1", "btnSelecionar",
          "grdProcurar", "stbStatus", "Button1", "Button2", "btnImprimir", "edtClasse", "edtGrupo"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    EXPECT_EQ(w->pcProdutos->tabText(0), "P&rodutos");
    EXPECT_EQ(w->pcProdutos->tabText(1), "Observações");
    // Only these four buttons are shown, in this order.
    EXPECT_EQ(w->navProdutos->visibleButtons(),
              (QList<wdg::NavButton>{wdg::NavButton::Insert, wdg::NavButton::Post, wdg::NavButton::Cancel,
                                     wdg::NavButton::Delete}));
    EXPECT_EQ(w->navProdutos->button(wdg::NavButton::Insert)->text(), "Inserir");
    EXPECT_FALSE(w->btnProdutos->isVisible()) << "requisitions do not register products";

    // Collects the captions of the top-level menus, in the order of the menu bar.
    const QStringList menus = [&] {
        QStringList m;
        for (QAction* a : w->findChild<QMenuBar*>()->actions())
            m << a->text();
        return m;
    }();
    EXPECT_EQ(menus, (QStringList{"Operações", "Impressão"}));
    EXPECT_EQ(componente<QAction>(w, "Cancelada1")->text(), "Cancelar Requisição de Compras");
    EXPECT_EQ(componente<QAction>(w, "mnuRelOrdemCompra")->text(), "Requisição de Compras");

    // The header and the items wait for Adicionar or Modificar.
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_FALSE(w->tshProdutos->isEnabled());
    EXPECT_FALSE(w->tshObservacoes->isEnabled());
    // Panel 2 counts the items of the requisition on screen; moving the list recounts it.
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 1");
    drevo->tblRequisicoes.first();
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 2") << "another requisition, its own count";
}

TEST_F(RequisicoesJanela, TheSituationOfACancelledRequisitionIsRed) {
    TmovRequisicoes* w = abrirRequisicoes();
    // The reference is the disabled button face of the default palette, which any situation other
    // than cancelled must keep.
    const QColor botao = QPalette().color(QPalette::Disabled, QPalette::Button);
    struct Caso {
        const char* numero;
        const char* texto;
        bool vermelho;
    };
    for (const Caso& c : {Caso{"00002", "Cancelada", true}, Caso{"00001", "Aguardando", false},
                          Caso{"00003", "Encerrada", false}}) {
        ASSERT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QString::fromLatin1(c.numero)));
        EXPECT_EQ(w->cbxSituacao->currentText(), c.texto) << c.numero;
        const QColor cor = w->cbxSituacao->palette().color(QPalette::Disabled, QPalette::Button);
        if (c.vermelho) {
            // The thresholds check for a clearly red colour rather than one exact shade.
            EXPECT_GT(cor.red(), 180) << c.numero;
            EXPECT_LT(cor.green(), 80) << c.numero;
        } else {
            EXPECT_EQ(cor, botao) << c.numero << ": the button face";
        }
        // The cancelled header is saved as a picture only when a capture folder is set.
        if (c.vermelho && !pastaCapturas().isEmpty())
            w->GroupBox1->grab().save(QDir(pastaCapturas()).filePath("requisicao_cancelada.png"));
    }
}

// Adicionar opens the header and the items with the list of products one may buy; Confirmar and
// Cancelar close them again and give the whole list back.
TEST_F(RequisicoesJanela, EditingEnablesThePanelsAndFiltersTheProducts) {
    TmovRequisicoes* w = abrirRequisicoes();
    ds::Query& produtos = drevo->tblProdutos;
    // The product filter is off once the window has finished opening.
    EXPECT_FALSE(produtos.filtered()) << "off at the end of creation";

    struct Caso {
        const char* abrir;
        const char* fechar;
    };
    // Two rounds: a new requisition that is confirmed, and a modification that is cancelled.
    for (const Caso& c : {Caso{"btnNovo", "btnConfirmar"}, Caso{"btnModificar", "btnCancelar"}}) {
        clicar(w, c.abrir);
        EXPECT_TRUE(w->GroupBox1->isEnabled()) << c.abrir;
        EXPECT_TRUE(w->tshProdutos->isEnabled()) << c.abrir;
        EXPECT_TRUE(w->tshObservacoes->isEnabled()) << c.abrir;
        EXPECT_EQ(QApplication::focusWidget(), w->edtDataEmissao) << c.abrir;
        EXPECT_TRUE(produtos.filtered()) << c.abrir;
        QStringList codigos;
        for (produtos.first(); !produtos.eof(); produtos.next())
            codigos << produtos.fieldByName("CD_PRODUTO").asString();
        codigos.sort();
        // P0006 is left out while editing, as it is not bought and active.
        EXPECT_EQ(codigos, (QStringList{"P0001", "P0002", "P0003", "P0004"}))
            << c.abrir << ": bought and active only";
        // Confirming a new requisition needs an item, so one is added first.
        if (qstrcmp(c.fechar, "btnConfirmar") == 0) umItem(w);
        clicar(w, c.fechar);
        EXPECT_FALSE(w->EmEdicao()) << c.fechar;
        EXPECT_FALSE(w->GroupBox1->isEnabled()) << c.fechar;
        EXPECT_FALSE(w->tshProdutos->isEnabled()) << c.fechar;
        EXPECT_FALSE(produtos.filtered()) << c.fechar;
    }
    // Three seeded requisitions plus the one confirmed in the first round.
    EXPECT_EQ(contar("DVO_REQUISICOES"), 4) << "the new one was confirmed";
    EXPECT_EQ(valor("SELECT MAX(CD_REQUISICAO) FROM DVO_REQUISICOES").toString(), "00004");
}

// Shortcut buttons open their master-data window only once it exists in the program.
TEST_F(RequisicoesJanela, ShortcutButtonsFollowTheRegisteredWindows) {
    TmovRequisicoes* w = abrirRequisicoes();
    clicar(w, "btnModificar");
    // No cost-centre window is registered yet, so the button stays disabled.
    EXPECT_FALSE(w->SpeedButton1->isEnabled()) << "no cost-centre window yet";
    clicar(w, "btnCancelar");
    w->close();

    QWidget* dono = nullptr;
    // The registered function receives the owning window and stands in for a person registering
    // centre 40.
    TmovDocumento::RegistrarCadastro("TcadCentrosCusto", [&](QWidget* owner) {
        dono = owner;
        exec("INSERT INTO KLV_CENTROSCUSTO (ID_CENTROCUSTO, TX_TITULO, TP_SITUACAO) VALUES (40, 'NOVO "
             "CENTRO', "
             "'A')");
    });
    TmovRequisicoes* outra = abrirRequisicoes();
    clicar(outra, "btnModificar");
    ASSERT_TRUE(outra->SpeedButton1->isEnabled());
    outra->SpeedButton1->click();
    EXPECT_EQ(dono, outra) << "owned by the document window";
    // After the registration window returns, the centre list already holds the new row.
    EXPECT_TRUE(kalvorin->tblCentrosCusto.locate("ID_CENTROCUSTO", 40))
        << "the list shows what was registered";
    // The registration is removed, so later tests again find no cost-centre window.
    TmovDocumento::RemoverCadastro("TcadCentrosCusto");
}

// What the window looks like with a requisition of several items (QUINDAR_CAPTURAS=folder).
TEST_F(RequisicoesJanela, APictureOfTheWindow) {
    // Two more items on requisition 1, giving the four rows counted below.
    item(105, 1, DETERGENTE, "GL", 3, "PARA O 2º ANDAR");
    item(106, 1, ALCOOL, "FR", 12);
    TmovRequisicoes* w = abrirRequisicoes();
    ASSERT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QStringLiteral("00001")));
    clicar(w, "btnModificar");
    focar(w->edtSolicitante);
    // Pending events are run so the grid and the layout settle before they are measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->grdProdutos->model()->rowCount(), 4);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 4");
    // Every part is inside the window, none squeezed to nothing.
    for (QWidget* parte :
         std::initializer_list<QWidget*>{w->GroupBox1, w->grdProdutos, w->pnlItem, w->navProdutos,
                                         w->edtProdutoDescricao, w->edtQuantidade, w->Button2}) {
        EXPECT_TRUE(parte->isVisible());
        EXPECT_GT(parte->width(), 20);
        // naForma checks that the part lies inside the window.
        EXPECT_TRUE(testing_support::naForma(parte, w)) << parte->objectName().toStdString();
    }
    if (!pastaCapturas().isEmpty()) {
        w->grab().save(QDir(pastaCapturas()).filePath("requisicao_janela.png"));
        // The second picture is taken on the Selecionar tab after editing is cancelled.
        clicar(w, "btnCancelar");
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        QCoreApplication::processEvents();
        w->grab().save(QDir(pastaCapturas()).filePath("requisicao_selecionar.png"));
    }
}

} // namespace
