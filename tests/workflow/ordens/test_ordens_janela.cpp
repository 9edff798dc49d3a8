// The purchase-order window as a person meets it: its named parts, the empty list until a
// selection, the selection by its fields (linked requisition and quotation included), the
// situation painted red, a cancelled order that cannot be modified, a supplier that Confirmar
// requires, and a picture of the window with an order of several items.

#include "support/NaForma.h"
#include "test_ordens_apoio.h"

#include "support/AoAbrirModal.h"
#include "support/AreaDeTrabalho.h"
#include "support/Contraste.h"
#include "support/NomesPixmap.h"

#include "workflow/ordens/umovOrdensCompraDetalhes.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

using namespace ordens_teste;
using testing_support::AoMostrar;

namespace {

// Fixture with four orders, one in each situation, on 2, 6, 12 and 15 March. Only 00007 is linked
// to a requisition and a cost centre.
class OrdensJanela : public OrdensTest {
protected:
    // True when the focus is on the control itself or on any widget inside it, such as a lookup's
    // inner editor. A null focus gives false.
    static bool dentro(const QWidget* focado, const QWidget* controle) {
        return focado && (focado == controle || controle->isAncestorOf(focado));
    }
    static std::string nomeFocado() {
        const QWidget* f = QApplication::focusWidget();
        // Used only in failure messages. "nada" means no widget has focus.
        return f ? (f->objectName() + " / " + f->metaObject()->className()).toStdString() : "nada";
    }
    void SetUp() override {
        OrdensTest::SetUp();
        // The final argument links this order to what the quotation search "00001" finds.
        ordem(20, "00005", SILVA, dia(2), "A", 100, {}, 1);
        ordem(21, "00006", QUIMICA, dia(6), "X");
        ordem(22, "00007", SILVA, dia(12), "P");
        ordem(23, "00008", QUIMICA, dia(15), "T");
        // This link is the only one, so the requisition "00003" and cost-centre searches narrow to
        // 00007 alone.
        exec("UPDATE DVO_ORDENSCOMPRA SET ID_REQUISICAO = 3, ID_CENTROCUSTO = 7 WHERE ID_ORDEMCOMPRA = 22");
        mensagens.clear();
    }
    // Numbers in the list's row order, which the selection cases compare exactly.
    QStringList listadas() {
        QStringList numeros;
        ds::Query& o = drevo->tblOrdensCompra;
        for (int i = 0; i < o.recordCount(); ++i)
            numeros << o.valueAt(i, o.fieldByName("CD_ORDEMCOMPRA")).toString();
        return numeros;
    }
};

TEST_F(OrdensJanela, OpensEmptyWithItsNamedParts) {
    TmovOrdensCompra* w = abrirOrdens();
    EXPECT_EQ(w->windowTitle(), "Ordens de Compra");
    // The list stays empty until Selecionar is used, even though four orders exist.
    EXPECT_TRUE(drevo->tblOrdensCompra.isEmpty()) << "orders appear after a selection";
    EXPECT_EQ(w->pcProdutos->currentWidget(), w->tshProdutos);
    QStringList abas;
    for (int i = 0; i < w->pcProdutos->count(); ++i)
        abas << w->pcProdutos->tabText(i);
    EXPECT_EQ(abas, (QStringList{"P&rodutos", "I&nformações", "Pagamentos"}));
    for (const char* nome :
         {"GroupBox1",           "edtData",       "edtFornecedor",    "edtCotacao",
          "wwDBLookupCombo6",    "edtSituacao",   "wwDBLookupCombo1", "chkProdutosFornecedor",
          "grdProdutos",         "navProdutos",   "edtProdutoCodigo", "edtProdutoCodigoFabricante",
          "edtProdutoDescricao", "edtUnidade",    "edtQuantidade",    "edtPrDesconto",
          "edtVlDesconto",       "Button1",       "Button2",          "RxSpeedButton3",
          "lcbFormaPgto",        "lcbPrazoPgto",  "btnPagamento",     "grdPagamentos",
          "wwNavButton2",        "btnSelecionar", "grdProcurar",      "stbStatus",
          "btnImprimir"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    QStringList menus;
    for (QAction* a : w->findChild<QMenuBar*>()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Operações", "Impressão", "Ferramentas"}));
    const std::pair<const char*, const char*> entradas[] = {
        {"Cancelada1", "Cancelar Ordem de Compra"},
        {"mnuRelOrdemCompra", "Ordem de Compra Atual"},
        {"OrdensdeCompraSelecionadas1", "Ordens de Compra Selecionadas"},
        {"CancelarProdutosNOEntregues1", "Excluir Produtos NÃO Recebidos"},
        {"DesvincuarRequisiodeCompras1", "Desvincuar Requisição/Cotação"},
        {"AtualizarPreos1", "Atualizar Preços"},
    };
    for (const auto& [nome, texto] : entradas)
        EXPECT_EQ(componente<QAction>(w, nome)->text(), QString::fromUtf8(texto)) << nome;
    // With no current order, the header and every tab start disabled.
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_FALSE(w->tshProdutos->isEnabled());
    EXPECT_FALSE(w->tshInformacoes->isEnabled());
    EXPECT_FALSE(w->tshPagamentos->isEnabled());
    // Five centres, inactive included. Unlike suppliers during editing, this list is not narrowed
    // to active entries.
    EXPECT_EQ(kalvorin->tblCentrosCusto.recordCount(), 5) << "every centre, the inactive one too";
}

// One selection case: its label for failure output, the code that fills the search fields, and the
// order numbers expected in list order.
struct CasoSelecao {
    const char* nome;
    std::function<void(TmovOrdensCompra*)> preencher;
    QStringList esperado;
};

// Each field narrows the list; a linked number that does not exist narrows nothing, one without
// orders leaves none; typed text with quotes is a value, never a statement.
TEST_F(OrdensJanela, TheSelectionNarrowsByEachField) {
    // The date bounds are inclusive: 6 to 12 March returns 00006 (the 6th) and 00007 (the 12th).
    // Situation index 4, "Recebida Total", returns only 00008 ("T"). A requisition that does not
    // exist adds no filter, while 00002, which exists, matches nothing. The quoted text in "aspas"
    // must match no number rather than all four.
    const CasoSelecao casos[] = {
        {"nada", [](TmovOrdensCompra*) {}, {"00005", "00006", "00007", "00008"}},
        {"número", [](TmovOrdensCompra* w) { w->edtProcurarNumero->setText("00006"); }, {"00006"}},
        {"fornecedor",
         [](TmovOrdensCompra* w) { w->edtProcurarFornecedor->setKey(int(QUIMICA)); },
         {"00006", "00008"}},
        {"datas",
         [](TmovOrdensCompra* w) {
             w->edtProcurarDataInicial->setDate(QDate(2024, 3, 6));
             w->edtProcurarDataFinal->setDate(QDate(2024, 3, 12));
         },
         {"00006", "00007"}},
        {"situação", [](TmovOrdensCompra* w) { w->cbxProcurarSituacao->setCurrentIndex(4); }, {"00008"}},
        {"centro de custo",
         [](TmovOrdensCompra* w) { w->edtProcurarCentroCusto->setKey(int(OBRAS)); },
         {"00007"}},
        {"requisição", [](TmovOrdensCompra* w) { w->edtProcurarRequisicao->setText("00003"); }, {"00007"}},
        {"requisição sem ordens",
         [](TmovOrdensCompra* w) { w->edtProcurarRequisicao->setText("00002"); },
         {}},
        {"requisição que não existe",
         [](TmovOrdensCompra* w) { w->edtProcurarRequisicao->setText("99999"); },
         {"00005", "00006", "00007", "00008"}},
        {"cotação", [](TmovOrdensCompra* w) { w->edtProcurarCotacao->setText("00001"); }, {"00005"}},
        {"aspas", [](TmovOrdensCompra* w) { w->edtProcurarNumero->setText("0' OR '1'='1"); }, {}},
    };
    // Each case gets a freshly opened window, so fields filled by an earlier case cannot narrow a
    // later one.
    for (const CasoSelecao& c : casos) {
        TmovOrdensCompra* w = abrirOrdens();
        // The search tab is made current and its events processed before the fields are filled.
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        QCoreApplication::processEvents();
        c.preencher(w);
        mensagens.clear();
        clicar(w, "btnSelecionar");
        EXPECT_EQ(listadas(), c.esperado) << c.nome;
        // An empty result must raise exactly the "no records" message. A non-empty one must raise
        // none.
        EXPECT_EQ(mensagens.texts(), c.esperado.isEmpty() ? QStringList{kSemRegistros} : QStringList{})
            << c.nome;
        w->close();
        // Frees the closed window before the next case opens another.
        liberarPendentes();
    }
}

// For situations P and T, the search combo uses receipt wording ("Recebida …"), while the list's
// fifth column shows delivery wording ("Entregue …").
TEST_F(OrdensJanela, TheSearchOffersTheReceiptSituationsAndListsTheDeliveryTexts) {
    TmovOrdensCompra* w = abrirComTodas();
    QStringList situacoes;
    for (int i = 0; i < w->cbxProcurarSituacao->count(); ++i)
        situacoes << w->cbxProcurarSituacao->itemText(i);
    EXPECT_EQ(situacoes, (QStringList{"", "Aguardando", "Cancelada", "Recebida Parcial", "Recebida Total"}));
    QStringList textos;
    for (int linha = 0; linha < w->grdProcurar->model()->rowCount(); ++linha)
        textos << w->grdProcurar->model()->index(linha, 4).data().toString();
    EXPECT_EQ(textos, (QStringList{"Aguardando", "Cancelada", "Entregue Parcial", "Entregue Total"}));
    EXPECT_EQ(w->grdProcurar->model()->headerData(0, Qt::Horizontal).toString(), "Nº O.C.");
    EXPECT_EQ(w->grdProcurar->model()->index(0, 2).data().toString(), "FERRAGENS SILVA LTDA");
}

TEST_F(OrdensJanela, ACancelledOrderIsRedAndCannotBeModified) {
    TmovOrdensCompra* w = naOrdem("00006");
    EXPECT_EQ(w->cbxSituacao->currentText(), "Cancelada");
    // Read from the Disabled group because the combo is locked while browsing. A red channel above
    // 180 means red, not the default grey.
    EXPECT_GT(w->cbxSituacao->palette().color(QPalette::Disabled, QPalette::Button).red(), 180);
    clicar(w, "btnModificar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Este ORDEM DE COMPRA foi CANCELADA e não pode ser MODIFICADA."});
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_FALSE(w->GroupBox1->isEnabled());

    // Another situation opens every tab, the focus staying where it was.
    ASSERT_TRUE(drevo->tblOrdensCompra.locate("CD_ORDEMCOMPRA", QStringLiteral("00007")));
    EXPECT_EQ(w->cbxSituacao->currentText(), "Entregue Parcial");
    mensagens.clear();
    focar(w->btnImprimir);
    clicar(w, "btnModificar");
    EXPECT_TRUE(w->EmEdicao());
    for (QWidget* parte :
         std::initializer_list<QWidget*>{w->GroupBox1, w->tshProdutos, w->tshInformacoes, w->tshPagamentos})
        EXPECT_TRUE(parte->isEnabled()) << parte->objectName().toStdString();
    EXPECT_NE(QApplication::focusWidget(), w->edtDataEmissao) << "Modificar leaves the focus where it is";
}

// A new order takes today, waiting, the purchase warehouse; it is not confirmed without a
// supplier, and with one it is numbered from its series.
TEST_F(OrdensJanela, ConfirmingANewOrderNeedsASupplier) {
    TmovOrdensCompra* w = abrirOrdens();
    clicar(w, "btnNovo");
    EXPECT_EQ(QApplication::focusWidget(), w->edtDataEmissao);
    EXPECT_EQ(campoOrdem("TP_SITUACAO").toString(), "A");
    EXPECT_EQ(campoOrdem("ID_ESTOQUE").toInt(), int(ALMOXARIFADO));
    EXPECT_EQ(drevo->tblOrdensCompra.fieldByName("DT_ORDEMCOMPRA").asDateTime().date(), QDate::currentDate());
    // The item check comes before the supplier check, so with neither present only the item
    // message appears.
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Lance ao menos um produto antes de confirmar a ORDEM DE COMPRA."});
    EXPECT_TRUE(w->EmEdicao());
    // Four rows is the count from SetUp, so a refused Confirmar must post nothing.
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA"), 4) << "nothing posted";

    mensagens.clear();
    umItem(w);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Selecione o FORNECEDOR antes de confirmar a ORDEM DE COMPRA."});
    EXPECT_TRUE(w->EmEdicao());
    // The lookup may give focus to an inner editor, so containment is checked rather than
    // equality.
    EXPECT_TRUE(dentro(QApplication::focusWidget(), w->edtFornecedor)) << nomeFocado();

    mensagens.clear();
    // Types "FERRAGENS" into the supplier lookup and then leaves it for `wwDBLookupCombo1`.
    escolher(w->edtFornecedor, "FERRAGENS", w->wwDBLookupCombo1);
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(" | ").toStdString();
    // 00012, not 00009: the number comes from the series, not from the highest order in the table.
    EXPECT_EQ(campoOrdem("CD_ORDEMCOMPRA").toString(), "00012");
    EXPECT_EQ(campoOrdem("ID_FORNECEDOR").toInt(), int(SILVA));
    EXPECT_FALSE(w->GroupBox1->isEnabled());
}

// Only active suppliers are offered while an order is edited; the lists are whole again after.
TEST_F(OrdensJanela, InactiveSuppliersAreNotOffered) {
    TmovOrdensCompra* w = abrirOrdens();
    clicar(w, "btnNovo");
    focar(w->edtFornecedor);
    // Focusing the supplier while editing filters out the inactive supplier ANTIGA but keeps
    // SILVA.
    EXPECT_FALSE(kalvorin->tblFornecedores.locate("ID_FORNECEDOR", int(ANTIGA)));
    EXPECT_TRUE(kalvorin->tblFornecedores.locate("ID_FORNECEDOR", int(SILVA)));
    clicar(w, "btnCancelar");
    // Cancelling must remove the filters from both the supplier and the product tables.
    EXPECT_FALSE(kalvorin->tblFornecedores.filtered());
    EXPECT_FALSE(drevo->tblProdutos.filtered());
}

// "&Detalhes" shows the order's items with what each is for; the application and the observation
// typed there are saved with the item.
TEST_F(OrdensJanela, TheDetailsDialogEditsApplicationAndObservation) {
    itemOrdem(601, 20, PARAFUSO, 5, 11.9);
    itemOrdem(602, 20, LUVA, 40, 2.95);
    TmovOrdensCompra* w = naOrdem("00005");
    clicar(w, "btnModificar");
    // Item 602 is made current before the dialog opens.
    ASSERT_TRUE(drevo->tblOrdensCompraProdutos.locate("ID_ITEM", 602));
    QString titulo;
    QStringList colunas;
    bool visto = false;
    // The dialog blocks the click that opens it. Its checks and edits therefore run from `aoAbrir`
    // as it is shown, and `visto` records that they happened.
    AoMostrar<TmovOrdensCompraDetalhes> aoAbrir;
    aoAbrir.acao = [&](TmovOrdensCompraDetalhes* d) {
        titulo = d->windowTitle();
        for (int c = 0; c < d->grdDetalhes->model()->columnCount(); ++c)
            colunas << d->grdDetalhes->model()->headerData(c, Qt::Horizontal).toString();
        // Typing ends by moving to the grid, which commits the observation to the item.
        digitar(d->edtObservacao, "TAMANHO G", d->grdDetalhes);
        // The application is set as text on the item. The row check below expects it saved as
        // `ID_APLICACAO` 1.
        drevo->tblOrdensCompraProdutos.fieldByName("TX_APLICACAO")
            .setValue(QString::fromUtf8("MANUTENÇÃO PREDIAL"));
        componente<QPushButton>(d, "btnDetConfirmar")->click();
        visto = true;
        d->close();
    };
    clicar(w, "RxSpeedButton3");
    ASSERT_TRUE(visto);
    EXPECT_EQ(titulo, "Ordens de Compra - Detalhes");
    // "Aplicacao" is expected exactly as written, without an accent.
    EXPECT_EQ(colunas, (QStringList{"Código", "Descrição", "Unid.", "Quant.", "Aplicacao"}));
    EXPECT_EQ(contar("DVO_ORDENSCOMPRA_PRODUTOS",
                     "ID_ITEM = 602 AND TX_OBSERVACAO = 'TAMANHO G' AND ID_APLICACAO = 1"),
              1);
}

// What the window looks like with an order of several items (QUINDAR_CAPTURAS=folder).
TEST_F(OrdensJanela, APictureOfTheWindow) {
    itemOrdem(601, 20, PARAFUSO, 5, 11.9);
    itemOrdem(602, 20, LUVA, 40, 2.95, {}, 106.2);
    itemOrdem(603, 20, DETERGENTE, 3, 17.5);
    itemOrdem(604, 20, ALCOOL, 12, 7.35);
    exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET PR_DESCONTO = 10, PR_IPI = 5 WHERE ID_ITEM = 602");
    TmovOrdensCompra* w = naOrdem("00005");
    clicar(w, "btnModificar");
    // Entering the grid and then leaving it makes the window recompute the subtotal checked below.
    focar(w->grdProdutos);
    focar(w->edtContaDespesa);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->grdProdutos->model()->rowCount(), 4);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 4");
    EXPECT_EQ(w->edtSubTotal->text(), "306,40")
        << "59,50 + 106,20 + 52,50 + 88,20, recomputed on leaving the grid";
    for (QWidget* parte : std::initializer_list<QWidget*>{
             w->GroupBox1, w->grdProdutos, w->pnlItem, w->pnlTotais, w->navProdutos, w->edtProdutoDescricao,
             w->edtValorUnitario, w->edtValorTotal, w->RxSpeedButton3, w->Button2}) {
        EXPECT_TRUE(parte->isVisible()) << parte->objectName().toStdString();
        EXPECT_GT(parte->width(), 20) << parte->objectName().toStdString();
        EXPECT_TRUE(testing_support::naForma(parte, w)) << parte->objectName().toStdString();
    }
    // Pictures are taken only when `QUINDAR_CAPTURAS` names a folder. The layout checks above run
    // either way.
    if (!pastaCapturas().isEmpty()) {
        w->grab().save(QDir(pastaCapturas()).filePath("ordem_janela.png"));
        for (QWidget* aba : {w->tshInformacoes, w->tshPagamentos}) {
            w->pcProdutos->setCurrentWidget(aba);
            QCoreApplication::processEvents();
            w->grab().save(QDir(pastaCapturas()).filePath("ordem_" + aba->objectName() + ".png"));
        }
        // The edit is cancelled before switching to the search tab, so that tab is captured from
        // browsing mode.
        clicar(w, "btnCancelar");
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        QCoreApplication::processEvents();
        w->grab().save(QDir(pastaCapturas()).filePath("ordem_selecionar.png"));
    }
}

// On a dark desktop a cancelled order reads as on a light one: its locked fields in the desktop's
// text colour on its dark, the situation on red; every text legible.
TEST_F(OrdensJanela, OnADarkDesktopALockedOrderIsLegible) {
    // The dark palette is held for the whole test, while the window is opened and grabbed.
    testing_support::PaletaDaAreaDeTrabalho escura(testing_support::paletaEscura());
    TmovOrdensCompra* w = naOrdem("00006");
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->GroupBox1->isEnabled()) << "browsing: the header is locked";
    const QImage imagem = w->grab().toImage();
    if (!pastaCapturas().isEmpty()) imagem.save(QDir(pastaCapturas()).filePath("ordem_escura.png"));
    for (QWidget* campo :
         std::initializer_list<QWidget*>{w->edtCodigo, w->edtDataEmissao, w->edtFornecedor, w->cbxSituacao}) {
        SCOPED_TRACE(campo->objectName().toStdString());
        EXPECT_FALSE(campo->isEnabled());
        const QRect area(campo->mapTo(w, QPoint(0, 0)), campo->size());
        // The sample is inset 4 px on each side and leaves out the field's right third, where a
        // frame or drop-down button could be taken for text.
        const auto t = testing_support::textoNoFundo(imagem, area.adjusted(4, 4, -campo->width() / 3, -4));
        // 4.5:1 is the WCAG minimum contrast for normal text. The message names both colours
        // found.
        EXPECT_GE(t.razao, 4.5) << t.texto.name().toStdString() << " on " << t.fundo.name().toStdString();
        if (campo == w->cbxSituacao)
            EXPECT_GT(t.fundo.red(), 180) << "cancelled: red";
        else
            EXPECT_LT(t.fundo.lightness(), 100) << "a dark field on a dark desktop";
    }
}

// Opened and closed all week: after its first openings the window gives Qt's pixmap cache, which
// keeps every name it is given, no new names.
TEST_F(OrdensJanela, OpeningItAgainGivesThePixmapCacheNoNewNames) {
    // One round opens 00006, draws the window both as shown and with the products tab current,
    // then closes and frees it.
    const auto abrirEFechar = [this] {
        TmovOrdensCompra* w = naOrdem("00006");
        w->grab();
        w->pcProdutos->setCurrentWidget(w->tshProdutos);
        w->grab();
        w->close();
        liberarPendentes();
    };
    // Two warm-up rounds let the window's first-time names enter the cache before the count is
    // taken.
    abrirEFechar();
    abrirEFechar();
    const qsizetype antes = testing_support::nomesNoCachePixmap();
    ASSERT_GT(antes, 0) << "the window's controls are drawn from the cache";
    for (int i = 0; i < 10; ++i)
        abrirEFechar();
    // On failure, the message lists up to five of the names added since the count was taken.
    EXPECT_EQ(testing_support::nomesNoCachePixmap(), antes)
        << testing_support::nomesNoCachePixmapDesde(antes).mid(0, 5).join('\n').toStdString();
}

} // namespace
