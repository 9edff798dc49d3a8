// The return window as a person meets it: its named parts, menus and columns, the list on the
// last return, a new return's defaults, the shortcut buttons, the calculator, and a picture of it.

#include "support/NaForma.h"
#include "test_retorno_apoio.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>

using namespace retorno_teste;

namespace {

// Adds nothing to RetornoTest and only gives these tests their own suite name; gtest builds a
// fresh fixture for each test, so every test here starts from the data RetornoTest prepares.
class RetornoJanela : public RetornoTest {};

// Reads the horizontal header of every model column in order, so comparing the result with an
// expected list checks the titles, their order and their count together; a model with no columns
// gives an empty list.
QStringList titulosDasColunas(wdg::DbGrid* grade) {
    QStringList t;
    for (int i = 0; i < grade->model()->columnCount(); ++i)
        t << grade->model()->headerData(i, Qt::Horizontal).toString();
    return t;
}

// Opens the window once and checks what a person sees first: the title, the named widgets, the
// tabs, the menus, the grid columns, the situation lists, the disabled editing parts and the
// lookup combos of the current return.
TEST_F(RetornoJanela, OpensOnTheLastReturnWithItsNamedParts) {
    TmovRetorno* w = abrirRetorno();
    EXPECT_EQ(w->windowTitle(), "Retorno de Produtos a Fornecedores");
    EXPECT_EQ(cabecalho().fieldByName("CD_RETORNO").asString(), "00003") << "the last row";
    // Each name is searched among all descendants by object name, so a widget renamed in the form
    // fails here with its name printed; only presence is checked, not visibility or the exact
    // widget class.
    for (const char* nome : {"GroupBox1",
                             "grdProdutos",
                             "navProdutos",
                             "edtProdutoCodigo",
                             "edtProdutoDescricao",
                             "edtUnidade",
                             "edtQuantidade",
                             "edtValorUnitario",
                             "edtDescontoItem",
                             "edtValorTotalItem",
                             "edtLeituraCodigo",
                             "edtCodigo",
                             "edtDataDevolucao",
                             "edtSituacao",
                             "edtFornecedor",
                             "edtEstoque",
                             "edtContaDespesa",
                             "edtTipoDocumento",
                             "edtPedido",
                             "btnEstoque",
                             "btnContaDespesa",
                             "btnTipoDocumento",
                             "edtObservacoes",
                             "edtValorSubtotal",
                             "edtValorDesconto",
                             "edtDescontoPercentual",
                             "edtValorTotal",
                             "edtProcurarNota",
                             "edtProcurarDataInicial",
                             "edtProcurarDataFinal",
                             "edtProcurarFornecedor",
                             "cbxProcurarSituacao",
                             "btnSelecionar",
                             "btnTodos",
                             "grdProcurar",
                             "stbStatus",
                             "btnProdutos"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    // QWidget::isVisible is true only when the window itself is shown, so the visible btnProdutos
    // on the next line is what makes the hidden btnImprimir mean hidden on purpose and not a
    // window that was never shown.
    EXPECT_FALSE(w->btnImprimir->isVisible()) << "printing is in the menu only";
    EXPECT_TRUE(w->btnProdutos->isVisible());
    // The ampersand marks the tab's mnemonic letter, so a change of the shortcut letter fails this
    // comparison as well.
    EXPECT_EQ(w->pcProdutos->tabText(0), "P&rodutos");
    EXPECT_EQ(w->pcProdutos->tabText(1), QString("Observações"));

    // Only the top-level actions of the first QMenuBar found are collected, and their order must
    // match exactly.
    QStringList menus;
    for (QAction* a : w->findChild<QMenuBar*>()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Operações", "Impressão", "Ferramentas"}));
    // Menu actions are found by object name and their visible texts compared, accents included, so
    // the object names must stay as they are even where they differ from the texts.
    EXPECT_EQ(componente<QAction>(w, "CancelarDevoluodeProdutos1")->text(),
              QString("Cancelar Devolução de Produtos"));
    EXPECT_EQ(componente<QAction>(w, "mnuImpNotaDevolucao")->text(), QString("Nota de Devolução"));
    EXPECT_EQ(componente<QAction>(w, "Calculadora1")->text(), "Calculadora");

    // Seven titles in this order: adding, removing or moving a column of grdProdutos changes the
    // list and fails.
    EXPECT_EQ(titulosDasColunas(w->grdProdutos), (QStringList{"Código", "Descrição", "Unid.", "Quant.",
                                                              "Valor Unitário", "Desc.%", "Valor Total"}));
    QStringList situacoes;
    for (int i = 0; i < w->cbxSituacao->count(); ++i)
        situacoes << w->cbxSituacao->itemText(i);
    EXPECT_EQ(situacoes, (QStringList{"Aguardando", "Cancelada", "Emitida"}));
    // The situation combo follows the current header row, which just after opening is the last
    // return.
    EXPECT_EQ(w->cbxSituacao->currentText(), "Emitida");
    QStringList procurar;
    for (int i = 0; i < w->cbxProcurarSituacao->count(); ++i)
        procurar << w->cbxProcurarSituacao->itemText(i);
    // The search list starts with an empty entry at index 0; the selection tests use index 0 for a
    // search that ignores the situation.
    EXPECT_EQ(procurar, (QStringList{"", "Aguardando", "Cancelada", "Emitida"}));

    // The header, the items and the observations wait for Adicionar or Modificar.
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_FALSE(w->tshProdutos->isEnabled());
    EXPECT_FALSE(w->tshObservacoes->isEnabled());
    // Panel index 2 of the status bar counts the item rows of the current return; the last return
    // has one.
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 1");
    // The lookup combos show the descriptions of the current header's keys, not the ids stored in
    // it.
    EXPECT_EQ(w->edtFornecedor->currentText(), "DISTRIBUIDORA ALFA LTDA");
    EXPECT_EQ(w->edtContaDespesa->currentText(), QString("DEVOLUÇÃO DE MERCADORIAS"));
    EXPECT_EQ(w->edtTipoDocumento->currentText(), "NOTA FISCAL");
    EXPECT_EQ(w->edtEstoque->currentText(), "ALMOXARIFADO CENTRAL");
    // ASSERT ends the test if return 00001 is missing; edtPedido is read only after the move, so
    // it checks that the combo follows the new current row.
    ASSERT_TRUE(cabecalho().locate("CD_RETORNO", QStringLiteral("00001")));
    EXPECT_EQ(w->edtPedido->currentText(), "NF-1001");
}

// A new return is waiting, dated today, leaves from the configured sales stock and takes the next
// number when confirmed; Adicionar puts the focus on the date, Modificar does not.
TEST_F(RetornoJanela, ANewReturnTakesItsDefaultsAndTheNextNumber) {
    // In the new return the three parts disabled while browsing must be enabled.
    TmovRetorno* w = novoRetorno();
    EXPECT_TRUE(w->GroupBox1->isEnabled());
    EXPECT_TRUE(w->tshProdutos->isEnabled());
    EXPECT_TRUE(w->tshObservacoes->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->edtDataDevolucao);
    EXPECT_EQ(cabecalho().fieldByName("TP_SITUACAO").asString(), "A");
    // Compared as a full QDateTime at midnight, so a default that kept the current time of day
    // would fail.
    EXPECT_EQ(cabecalho().fieldByName("DT_RETORNO").asDateTime(),
              QDateTime(QDate::currentDate(), QTime(0, 0)));
    // The stock is FILIAL read as an integer, and the combo must show its description, not the id.
    EXPECT_EQ(cabecalho().fieldByName("ID_ESTOQUE").asInteger(), int(FILIAL));
    EXPECT_EQ(w->edtEstoque->currentText(), QString("DEPÓSITO FILIAL"));
    // The product table is filtered only while the return is edited; the check after btnConfirmar
    // expects the filter gone.
    EXPECT_TRUE(drevo->tblProdutos.filtered()) << "only products bought and active";
    // The supplier chosen here is checked after confirmation as BETA in the saved row of return
    // 00004.
    escolher(w->edtFornecedor, "FERRAGENS", w->edtObservacoes);
    umItem(w);
    clicar(w, "btnConfirmar");
    EXPECT_FALSE(w->EmEdicao());
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    EXPECT_FALSE(drevo->tblProdutos.filtered());
    EXPECT_EQ(valor("SELECT ID_FORNECEDOR FROM DVO_RETORNO WHERE CD_RETORNO = '00004'").toInt(), int(BETA));
    // The counter must stand on the same number the saved header took, 00004, after the three
    // seeded returns.
    EXPECT_EQ(numeracaoRetorno(), "00004");

    // The focus is moved to the observations first, so a Modificar that moved it to the date would
    // be seen.
    focar(w->edtObservacoes);
    clicar(w, "btnModificar");
    EXPECT_NE(QApplication::focusWidget(), w->edtDataDevolucao) << "Modificar leaves the focus alone";
    clicar(w, "btnCancelar");
}

// The buttons beside warehouse, expense account and document type open their registration
// windows, owned by the return window, and the lists show what was registered there.
TEST_F(RetornoJanela, ShortcutButtonsOpenTheirRegistrationWindows) {
    // One shortcut button per case: the class name its window is registered under, the insert that
    // registration runs, and a check that the return window's list sees the inserted row.
    struct Caso {
        const char* botao;
        const char* classe;
        const char* registrar;
        // Called after the button is clicked, so the inserted row must already be in the window's
        // dataset when the registration call returns.
        std::function<bool()> aparece;
    };
    const Caso casos[] = {
        {"btnEstoque", "TcadEstoques",
         "INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO, TP_SITUACAO) VALUES (9, 'QUARENTENA', 'A')",
         [&] { return drevo->tblEstoques.locate("ID_ESTOQUE", 9); }},
        {"btnContaDespesa", "TcadPlanoContas",
         "INSERT INTO KLV_PLANOCONTAS (ID_PLANOCONTA, CD_CLASSIFICACAO, TX_TITULO, TP_CONTA, TP_GRUPO, "
         "TP_SITUACAO) VALUES (39, '3.1.09', 'AVARIAS', 'A', 'D', 'A')",
         [&] { return kalvorin->tblContasDespesas.locate("ID_PLANOCONTA", 39); }},
        {"btnTipoDocumento", "TcadTiposDocumentos",
         "INSERT INTO KLV_TIPOSDOCUMENTOS (ID_TIPODOCUMENTO, TX_DESCRICAO) VALUES (49, 'BOLETO')",
         [&] { return kalvorin->tblTiposDocumentos.locate("ID_TIPODOCUMENTO", 49); }},
    };
    // Each case opens a window before anything is registered, to see the button disabled, and a
    // second window only after RegistrarCadastro, where the button must be enabled.
    for (const Caso& c : casos) {
        TmovRetorno* w = abrirRetorno();
        clicar(w, "btnModificar");
        auto* botao = componente<QToolButton>(w, c.botao);
        EXPECT_FALSE(botao->isEnabled()) << c.botao << ": no window registered yet";
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();

        QWidget* dono = nullptr;
        // The callback captures dono and c by reference, both local to this iteration, so it is
        // removed with RemoverCadastro before the iteration ends; it records the owner it receives
        // and runs the case's insert.
        TmovDocumento::RegistrarCadastro(QString::fromLatin1(c.classe), [&](QWidget* owner) {
            dono = owner;
            exec(QString::fromUtf8(c.registrar));
        });
        TmovRetorno* outra = abrirRetorno();
        clicar(outra, "btnModificar");
        botao = componente<QToolButton>(outra, c.botao);
        ASSERT_TRUE(botao->isEnabled()) << c.botao;
        botao->click();
        // The owner handed to the registration callback must be the return window that was opened
        // after registering.
        EXPECT_EQ(dono, outra) << c.botao;
        EXPECT_TRUE(c.aparece()) << c.botao;
        TmovDocumento::RemoverCadastro(QString::fromLatin1(c.classe));
        clicar(outra, "btnCancelar");
        outra->close();
        liberarPendentes();
    }
}

TEST_F(RetornoJanela, TheCalculatorIsStartedFromTheToolsMenu) {
    // The program beside the executable (the test's own program folder).
    QFile calculadora(QDir(PastaPrograma()).filePath("calculator.exe"));
    // An empty file is enough: it only has to exist under that name, because the launcher is
    // replaced below and nothing is started.
    ASSERT_TRUE(calculadora.open(QIODevice::WriteOnly));
    calculadora.close();
    QStringList chamadas;
    // The launcher in place is kept and put back right after the trigger, so the fake one does not
    // outlive this test.
    const IniciadorProgramas anterior = DefinirIniciadorProgramas(
        [&](const QString& programa, const QStringList& argumentos, const QString&) {
            // Each call is recorded as the program's file name, a bar, and the arguments joined by
            // spaces; calculator.exe with no arguments gives "calculator.exe|".
            chamadas << QFileInfo(programa).fileName() + "|" + argumentos.join(' ');
            return true;
        });
    TmovRetorno* w = abrirRetorno();
    componente<QAction>(w, "Calculadora1")->trigger();
    DefinirIniciadorProgramas(anterior);
    EXPECT_EQ(chamadas, QStringList{"calculator.exe|"});
}

// What the window looks like with a return of several items (QUINDAR_CAPTURAS=folder).
TEST_F(RetornoJanela, APictureOfTheWindow) {
    // Three items are added to return 1: 4 × 3 = 12, 1 × 20 less 10% = 18, 12 × 7.35 = 88.2; with
    // the item already there the grid has four rows, and the 138,20 subtotal leaves 20 for that
    // first item.
    retornoItem(704, 1, LUVA, "PAR", 4, 3, 0, 12);
    retornoItem(705, 1, DETERGENTE, "UN", 1, 20, 10, 18);
    retornoItem(706, 1, ALCOOL, "UN", 12, 7.35, 0, 88.2);
    // 13.82 is 10% of the 138.20 subtotal, and the total is computed in SQL from the stored
    // subtotal: 138.20 − 13.82 = 124.38, the value checked in edtValorTotal.
    exec("UPDATE DVO_RETORNO SET VL_DESCONTO = 13.82, PR_DESCONTO = 10, VL_TOTAL = VL_SUBTOTAL - 13.82, "
         "TL_OBSERVACOES = 'Devolvido por avaria no transporte.' WHERE ID_RETORNO = 1");
    TmovRetorno* w = abrirRetorno();
    ASSERT_TRUE(cabecalho().locate("CD_RETORNO", QStringLiteral("00001")));
    clicar(w, "btnModificar");
    focar(w->edtObservacoes);
    // Lets pending layout and paint events run, so sizes, visibility and the picture reflect the
    // final layout.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->grdProdutos->model()->rowCount(), 4);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 4");
    // Amounts are shown with a comma as decimal separator and two decimals.
    EXPECT_EQ(w->edtValorSubtotal->text(), "138,20");
    EXPECT_EQ(w->edtValorTotal->text(), "124,38");
    // Every part is inside the window, none squeezed to nothing.
    for (QWidget* parte : std::initializer_list<QWidget*>{
             w->GroupBox1, w->grdProdutos, w->pnlItem, w->navProdutos, w->edtProdutoDescricao,
             w->edtQuantidade, w->edtValorUnitario, w->edtValorTotalItem, w->edtLeituraCodigo,
             w->edtValorSubtotal, w->edtValorTotal, w->edtDescontoPercentual, w->edtPedido}) {
        EXPECT_TRUE(parte->isVisible()) << parte->objectName().toStdString();
        // Over 20 pixels wide rules out a part that is laid out but squeezed to almost nothing.
        EXPECT_GT(parte->width(), 20) << parte->objectName().toStdString();
        EXPECT_TRUE(testing_support::naForma(parte, w)) << parte->objectName().toStdString();
    }
    // Pictures are saved only when a captures folder is given; otherwise the test ends after its
    // checks.
    if (!pastaCapturas().isEmpty()) {
        w->grab().save(QDir(pastaCapturas()).filePath("retorno_janela.png"));
        // The edit is cancelled before the selection tab is shown for the second picture.
        clicar(w, "btnCancelar");
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        QCoreApplication::processEvents();
        w->grab().save(QDir(pastaCapturas()).filePath("retorno_selecionar.png"));
    }
}

} // namespace
