// The invoice window as a person meets it: its named parts and menus, the empty list until a
// selection, the search with its colours, the editing lifecycle and the checks of Confirmar, the
// invoices only some may change, the situation colour and the DANFE entry.

#include "test_compras_apoio.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

using namespace compras_teste;

namespace {

// An empty fixture over ComprasTest, so that these tests report under their own suite name while
// sharing that fixture's setup and teardown.
class ComprasJanela : public ComprasTest {};

// One invoice is saved beforehand, so the empty list asserted below shows that rows are read only
// on a selection, not when the window opens.
TEST_F(ComprasJanela, OpensEmptyWithItsNamedPartsAndMenus) {
    compra(10, "4711", SILVA, dia(5));
    TmovCompras* w = abrirCompras();
    EXPECT_EQ(w->windowTitle(), "Notas de Compra");
    EXPECT_EQ(w->pcClientes->tabText(w->pcClientes->indexOf(w->TabSheet2)), "Selecionar");
    EXPECT_TRUE(drevo->tblCompras.isEmpty()) << "nothing until a selection";
    // Each name is looked up with findChild and streamed as the failure message, so a renamed or
    // dropped widget fails under its own name.
    for (const char* nome : {"GroupBox1",
                             "edtFornecedor",
                             "edtDocumento",
                             "edtData",
                             "edtEstoque",
                             "wwDBLookupCombo1",
                             "chkProdutosFornecedor",
                             "edtSituacao",
                             "grdProdutos",
                             "navProdutos",
                             "edtProdutoCodigo",
                             "edtProdutoDescricao",
                             "edtProdutoCodigoFabricante",
                             "edtUnidade",
                             "edtQuantidade",
                             "RxSpeedButton1",
                             "RxSpeedButton2",
                             "RxSpeedButton3",
                             "TabSheet3",
                             "TabSheet4",
                             "TabSheet5",
                             "lcbPrazoPgto",
                             "btnLancarPagamentos",
                             "SpeedButton5",
                             "wwNavButton2",
                             "grdPagamentos",
                             "grdOrdens",
                             "btnSelecionar",
                             "grdProcurar",
                             "pnlImportacao",
                             "pnlVinculacao",
                             "btnImprimir"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    // Captions are compared with their '&' mnemonic markers, so changing a shortcut letter breaks
    // this check as surely as changing the text.
    QStringList abas;
    for (int i = 0; i < w->pcProdutos->count(); ++i)
        abas << w->pcProdutos->tabText(i);
    EXPECT_EQ(abas, (QStringList{"P&rodutos", "I&nformações", "Pagamentos", "Ordens de Compra"}));
    EXPECT_FALSE(w->cbxSituacao->isVisible()) << "the situation combo is hidden";

    // The top-level menus are compared as an ordered list, so moving a menu fails as well as
    // renaming it.
    QStringList menus;
    for (QAction* a : w->findChild<QMenuBar*>()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Operações", "Impressão", "Importação"}));
    QStringList impressao;
    for (QAction* a : w->mnuImpressao->actions())
        impressao << a->text();
    EXPECT_EQ(impressao, (QStringList{"Etiqueta de Identificação", "Formulário para Conferência (Guia Cega)",
                                      "Nota de Compra", "DANFE"}));
    EXPECT_EQ(acao(w, "AtualizarPreosdeVenda1")->text(), "Atualizar Preços de Venda");
    EXPECT_FALSE(acao(w, "mnuProcessar")->isVisible());
    EXPECT_EQ(acao(w, "ImportarNotadeCompra1")->text(), "Importar Nota de Compra");
    EXPECT_EQ(acao(w, "VincularNotadeCompra1")->text(), "Vincular Nota de Compra");
    // Compare AnImportedInvoiceIsShownReadyToBeConfirmed, where ImportarNotaCompraHook is set
    // before the window opens and this entry is found enabled.
    EXPECT_FALSE(acao(w, "ImportarNotadeCompra1")->isEnabled()) << "no import installed in this program";

    // The headers come from the grid's model, so they check both the text and the order of the
    // fourteen columns.
    QStringList colunas;
    for (int c = 0; c < w->grdProdutos->model()->columnCount(); ++c)
        colunas << w->grdProdutos->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(colunas, (QStringList{"Cod.Prod.", "Cod.Fabric.", "Descrição", "Peso", "Class.Fiscal",
                                    "Sit.Trib.", "Unid.", "Quant.", "Vlr.Unitário", "% Desc.", "Vlr.Total",
                                    "% ICMS", "% IPI", "Lote"}));
    // Before Adicionar or Modificar, the header group and the products, information and payments
    // pages stay disabled, while the orders page stays enabled.
    for (QWidget* aba :
         std::initializer_list<QWidget*>{w->GroupBox1, w->tshProdutos, w->TabSheet4, w->TabSheet3})
        EXPECT_FALSE(aba->isEnabled()) << aba->objectName().toStdString();
    EXPECT_TRUE(w->TabSheet5->isEnabled()) << "the orders served are always shown";
}

// One search case: a name for failure output, a function that fills the search fields, and the
// CD_DOCUMENTO values expected in the order the list returns them.
struct CasoSelecao {
    const char* nome;
    std::function<void(TmovCompras*)> preencher;
    QStringList documentos;
};

TEST_F(ComprasJanela, TheSelectionFindsInvoicesByTheirFieldsAndOrders) {
    compra(10, "4711", SILVA, dia(5), "A", {{"ID_CENTROCUSTO", int(MANUTENCAO)}});
    compra(11, "4712", QUIMICA, dia(8), "A", {{"ID_CENTROCUSTO", int(LIMPEZA)}});
    // The apostrophe checks that a typed document is matched as text. The 15:00 stamp on day 12
    // checks that the final date of the 6–12 range still takes in that day's afternoon.
    compra(12, "O'BRIEN", SILVA, dia(12).addSecs(15 * 3600));
    ordem(20, "00020", SILVA, dia(1), 100);
    ordem(21, "00021", SILVA, dia(1), 100);
    // Only order 20 is served by an item of invoice 12. Order 21 has no item, which the check
    // after the loop relies on.
    itemCompra(100, 12, PARAFUSO, "CX", 1, 10, {{"ID_ORDEMCOMPRA", 20}});
    TmovCompras* w = abrirCompras();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    // Types a partial name into the lookup's editor as a user would, so the filter key is whatever
    // the lookup resolves from that text.
    static const auto escolher = [](wdg::LookupBox* l, const char* texto) {
        focar(l);
        QTest::keyClicks(l->lineEdit(), QString::fromUtf8(texto));
    };
    // The expected lists are ordered, so each case also fixes the order of the rows. The two order
    // cases differ: a number matching no order is ignored, while an existing order that nothing
    // served gives no rows.
    const CasoSelecao casos[] = {
        {"tudo", [](TmovCompras*) {}, {"4711", "4712", "O'BRIEN"}},
        {"documento com apóstrofo",
         [](TmovCompras* j) { j->edtProcurarDocumento->setText("O'BRIEN"); },
         {"O'BRIEN"}},
        {"datas",
         [](TmovCompras* j) {
             j->edtProcurarDataInicial->setDate(QDate(2024, 3, 6));
             j->edtProcurarDataFinal->setDate(QDate(2024, 3, 12));
         },
         {"4712", "O'BRIEN"}},
        {"fornecedor", [](TmovCompras* j) { escolher(j->edtProcurarFornecedor, "QUÍMICA"); }, {"4712"}},
        {"centro de custo", [](TmovCompras* j) { escolher(j->edtProcurarCentroCusto, "MANUT"); }, {"4711"}},
        {"ordem de compra", [](TmovCompras* j) { j->edtProcurarOrdem->setText("00020"); }, {"O'BRIEN"}},
        {"ordem inexistente não filtra",
         [](TmovCompras* j) { j->edtProcurarOrdem->setText("99999"); },
         {"4711", "4712", "O'BRIEN"}},
    };
    // Each case starts from cleared fields and lookup keys. 'centro de custo' expects 4711, dated
    // day 5, so it passes only if the 6–12 dates set by 'datas' no longer filter.
    for (const CasoSelecao& c : casos) {
        for (QLineEdit* e : w->pnlSelecao->findChildren<QLineEdit*>())
            e->clear();
        w->edtProcurarFornecedor->setKey({});
        w->edtProcurarCentroCusto->setKey({});
        c.preencher(w);
        // Messages are cleared before each click, so the check below sees only what this selection
        // raised.
        mensagens.clear();
        clicar(w, "btnSelecionar");
        QStringList achados;
        for (drevo->tblCompras.first(); !drevo->tblCompras.eof(); drevo->tblCompras.next())
            achados << drevo->tblCompras.fieldByName("CD_DOCUMENTO").asString();
        EXPECT_EQ(achados, c.documentos) << c.nome;
        EXPECT_TRUE(mensagens.texts().isEmpty()) << c.nome;
    }
    // An order that exists but that no invoice served selects nothing.
    for (QLineEdit* e : w->pnlSelecao->findChildren<QLineEdit*>())
        e->clear();
    // Order 00021 exists but no item refers to it. The search ends with kSemRegistros, unlike
    // 99999, which does not filter at all. The last case left the messages empty, so this list
    // holds only that message.
    w->edtProcurarOrdem->setText("00021");
    clicar(w, "btnSelecionar");
    EXPECT_EQ(mensagens.texts(), QStringList{kSemRegistros});
    EXPECT_TRUE(drevo->tblCompras.isEmpty()) << "the empty list stays";
}

// The results are painted by how the invoice came from an NF-e file, as the legend says.
TEST_F(ComprasJanela, SearchResultsArePaintedByTheirNfeOrigin) {
    // TP_NFE is 'I' for the first invoice, 'V' for the second and unset for the third. These are
    // the three codes CorNotaFiscal tells apart below.
    compra(10, "1", SILVA, dia(1), "E", {{"TP_NFE", "I"}});
    compra(11, "2", SILVA, dia(2), "E", {{"TP_NFE", "V"}});
    compra(12, "3", SILVA, dia(3));
    TmovCompras* w = abrirCompras();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    clicar(w, "btnSelecionar");
    drevo->tblCompras.first();
    // Pending events are processed so that the grid has painted the fetched rows before its
    // viewport is grabbed.
    QCoreApplication::processEvents();
    const QImage imagem = w->grdProcurar->viewport()->grab().toImage();
    // Samples 4 pixels inside the right edge of column 2 and 3 pixels below the top of the row, to
    // land on the cell background away from its text.
    const int x = w->grdProcurar->columnViewportPosition(2) + w->grdProcurar->columnWidth(2) - 4;
    const QColor esperadas[] = {QColor(0, 255, 255), QColor(67, 205, 128), QColor(Qt::white)};
    // Only rows 1 and 2 are sampled: invoice "2" ('V') and invoice "3" (no code). Row 0 is the
    // current row after first().
    for (int linha = 1; linha < 3; ++linha) {
        const int y = w->grdProcurar->rowViewportPosition(linha) + 3;
        EXPECT_EQ(imagem.pixelColor(x, y).rgb(), esperadas[linha].rgb()) << linha;
    }
    // The legend panels use the same two colours that CorNotaFiscal gives 'I' and 'V'.
    EXPECT_EQ(w->pnlImportacao->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(w->pnlVinculacao->palette().color(QPalette::Window), QColor(67, 205, 128));
    EXPECT_EQ(TmovCompras::CorNotaFiscal("I"), QColor(0, 255, 255));
    EXPECT_EQ(TmovCompras::CorNotaFiscal("V"), QColor(67, 205, 128));
    // Both an empty code and an unknown one fall back to white.
    EXPECT_EQ(TmovCompras::CorNotaFiscal(""), QColor(Qt::white));
    EXPECT_EQ(TmovCompras::CorNotaFiscal("X"), QColor(Qt::white));
    // The screenshot is saved only when pastaCapturas() names a folder.
    if (!pastaCapturas().isEmpty()) w->grab().save(QDir(pastaCapturas()).filePath("compras_selecionar.png"));
}

// A new invoice starts waiting, dated today, in the purchase warehouse, with no number.
TEST_F(ComprasJanela, AddingOpensThePanelsOnANewInvoice) {
    TmovCompras* w = abrirCompras();
    clicar(w, "btnNovo");
    ds::Query& c = drevo->tblCompras;
    EXPECT_EQ(c.state(), ds::DataSetState::Insert);
    EXPECT_EQ(c.fieldByName("TP_SITUACAO").asString(), "A");
    EXPECT_EQ(c.fieldByName("DT_COMPRA").asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(c.fieldByName("ID_ESTOQUE").asInteger(), int(ALMOXARIFADO));
    EXPECT_TRUE(c.fieldByName("CD_DOCUMENTO").isNull());
    for (QWidget* aba :
         std::initializer_list<QWidget*>{w->GroupBox1, w->tshProdutos, w->TabSheet4, w->TabSheet3})
        EXPECT_TRUE(aba->isEnabled()) << aba->objectName().toStdString();
    // Focus lands on the issue date, not the supplier, after Adicionar.
    EXPECT_EQ(QApplication::focusWidget(), w->edtDataEmissao);
    EXPECT_FALSE(drevo->tblProdutos.filtered()) << "no list is narrowed by Adicionar";
    // Yes is queued before Cancelar because Cancelar asks before discarding the changes.
    mensagens.answer(os::MessageButton::Yes);
    clicar(w, "btnCancelar");
    EXPECT_FALSE(w->GroupBox1->isEnabled());
    // The abandoned insert leaves no row in DVO_COMPRAS.
    EXPECT_EQ(contar("DVO_COMPRAS"), 0);
}

// The checks in their order, each with its message and the focus on its field; the invoice
// stays in editing and no product cost moves.
TEST_F(ComprasJanela, ConfirmingRequiresSupplierDocumentAndWarehouseInThatOrder) {
    // A null QVariant clears the field. Each case fills every field checked before the one it
    // leaves invalid, so its message shows that the earlier checks passed.
    struct Caso {
        QVariant fornecedor;
        QVariant documento;
        QVariant estoque;
        const char* mensagem;
        const char* foco;
    };
    // The third case blanks the document with two spaces while a warehouse is set. It still gets
    // the document message, so whitespace counts as missing, and the document is checked before
    // the warehouse.
    const Caso casos[] = {
        {{}, {}, {}, "Selecione o FORNECEDOR antes de confirmar a NOTA DE COMPRA.", "edtFornecedor"},
        {int(SILVA),
         {},
         {},
         "Informe o número do documento antes de confirmar a NOTA DE COMPRA.",
         "edtDocumento"},
        {int(SILVA), QStringLiteral("  "), int(ALMOXARIFADO),
         "Informe o número do documento antes de confirmar a NOTA DE COMPRA.", "edtDocumento"},
        {int(SILVA),
         QStringLiteral("9001"),
         {},
         "Selecione o ESTOQUE antes de confirmar a NOTA DE COMPRA.",
         "edtEstoque"},
    };
    // The invoice is saved with no document and supplier 0, so Modificar opens it already failing
    // the first check.
    compra(10, "", 0, dia(3), "A", {{"VL_TOTAL", 10.0}});
    itemCompra(100, 10, PARAFUSO, "UN", 2, 5);
    for (const Caso& c : casos) {
        // The window is reopened for each case and is closed and released at the end, so no state
        // carries from one case to the next.
        TmovCompras* w = naCompra(10);
        clicar(w, "btnModificar");
        ds::Query& compraAtual = drevo->tblCompras;
        compraAtual.fieldByName("ID_FORNECEDOR").setValue(c.fornecedor);
        compraAtual.fieldByName("CD_DOCUMENTO").setValue(c.documento);
        compraAtual.fieldByName("ID_ESTOQUE").setValue(c.estoque);
        mensagens.clear();
        clicar(w, "btnConfirmar");
        EXPECT_EQ(mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.foco)) << c.mensagem;
        EXPECT_TRUE(w->EmEdicao()) << c.mensagem;
        EXPECT_TRUE(w->GroupBox1->isEnabled()) << c.mensagem;
        // 12.5 is not the item's price of 5, so an unchanged cost shows that Confirmar stopped
        // before any cost was given.
        EXPECT_DOUBLE_EQ(custo(PARAFUSO), 12.5) << c.mensagem;
        mensagens.answer(os::MessageButton::Yes);
        clicar(w, "btnCancelar");
        w->close();
        liberarPendentes();
    }
}

// An invoice marked processed ('P') is changed or deleted only by a group with the right
// "05.02.14.99"; a right nobody registered counts as granted.
TEST_F(ComprasJanela, AProcessedInvoiceIsChangedOnlyWithItsRight) {
    compra(10, "4711", SILVA, dia(3), "P");
    // Group 7 is the group that the access rows below are granted to.
    exec("INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (7, 'COMPRAS', 0)");
    struct Caso {
        const char* nome;
        bool registrado;
        const char* flag;
        bool pode;
    };
    for (const Caso& c : {Caso{"sem direito", true, "N", false}, Caso{"com direito", true, "S", true},
                          Caso{"código não registrado", false, "", true}}) {
        // Queued answers are dropped, so an answer left by an earlier case cannot reply to a
        // prompt in this one.
        mensagens.answers.clear();
        // The access tables are emptied for each case. In the third case nothing is inserted, so
        // the code is not registered at all.
        exec("DELETE FROM SIS_GRUPOS_ACESSOS");
        exec("DELETE FROM SIS_ACESSOS");
        if (c.registrado) {
            exec("INSERT INTO SIS_ACESSOS (ID_ACESSO, CD_ACESSO, TX_DESCRICAO) VALUES (90, '05.02.14.99', "
                 "'NOTAS "
                 "PROCESSADAS')");
            exec("INSERT INTO SIS_GRUPOS_ACESSOS (ID_GRUPO, ID_ACESSO, TP_ACESSO, ID_USUARIO) VALUES (7, 90, "
                 ":F, 0)",
                 {{"F", c.flag}});
        }
        sistema->GrupoId = 7;
        // Accesses are reloaded after the tables change, so the window opened next sees this
        // case's rows.
        sistema->CarregarAcessos();
        TmovCompras* w = naCompra(10);
        // The processed invoice's situation combo is yellow in every case, whatever the right.
        EXPECT_EQ(w->cbxSituacao->palette().color(QPalette::Disabled, QPalette::Button), QColor(Qt::yellow))
            << c.nome;
        clicar(w, "btnModificar");
        EXPECT_EQ(w->EmEdicao(), c.pode) << c.nome;
        EXPECT_EQ(w->GroupBox1->isEnabled(), c.pode) << c.nome;
        EXPECT_TRUE(mensagens.texts().isEmpty()) << c.nome << ": a silent refusal";
        if (w->EmEdicao()) {
            mensagens.answer(os::MessageButton::Yes);
            clicar(w, "btnCancelar");
        }
        mensagens.clear();
        // No is queued for the delete prompt, so an allowed delete is still declined and the row
        // count stays 1. When the delete is refused, no prompt appears, which makes the message
        // count 0.
        mensagens.answer(os::MessageButton::No);
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts().size(), c.pode ? 1 : 0) << c.nome << ": asked only when allowed";
        EXPECT_EQ(contar("DVO_COMPRAS"), 1) << c.nome;
        w->close();
        liberarPendentes();
    }
}

TEST_F(ComprasJanela, TheDanfeEntryShowsOnlyOnInvoicesWithAnNfeKey) {
    compra(10, "1", SILVA, dia(1));
    // Only this invoice carries CD_NFE_CHAVE.
    compra(11, "2", SILVA, dia(2), "E", {{"CD_NFE_CHAVE", "35240311222333000144550010000000021000000029"}});
    TmovCompras* w = naCompra(10);
    EXPECT_FALSE(acao(w, "mnuDANFE")->isVisible());
    // Moving the current record is enough to update the entry's visibility; the window is not
    // reopened.
    drevo->tblCompras.locate("ID_COMPRA", 11);
    EXPECT_TRUE(acao(w, "mnuDANFE")->isVisible());
    // Invoice 11 is in situation 'E', so its combo keeps the default disabled button colour.
    EXPECT_EQ(w->cbxSituacao->palette().color(QPalette::Disabled, QPalette::Button),
              QPalette().color(QPalette::Disabled, QPalette::Button))
        << "only a processed invoice is yellow";

    // The reprint goes through the program's NF-e unit, and the list is read again after it.
    int reimpressoes = 0;
    // The hook checks the owner and the current record. It then rewrites TX_CONTATO in the
    // database behind the window, so the final check proves the dataset was read again after the
    // reprint.
    TmovCompras::ReimprimirDANFEHook = [&](QWidget* dono) {
        EXPECT_EQ(dono, w);
        EXPECT_EQ(drevo->tblCompras.fieldByName("ID_COMPRA").asInteger(), 11);
        exec("UPDATE DVO_COMPRAS SET TX_CONTATO = 'LIDA DE NOVO' WHERE ID_COMPRA = 11");
        ++reimpressoes;
    };
    acao(w, "mnuDANFE")->trigger();
    // The hook captures w and a local counter by reference, so it is cleared before they go out of
    // scope.
    TmovCompras::ReimprimirDANFEHook = nullptr;
    EXPECT_EQ(reimpressoes, 1);
    EXPECT_EQ(drevo->tblCompras.fieldByName("TX_CONTATO").asString(), "LIDA DE NOVO");
}

// Entering the supplier or the cost centre offers active ones only; leaving gives the whole list
// back, so that old invoices show theirs.
TEST_F(ComprasJanela, SupplierAndCostCentreFieldsOfferActiveRowsWhileFocused) {
    // The names asserted next, and again at the end, show that this invoice's supplier and cost
    // centre still resolve when no field holds focus.
    compra(10, "1", ANTIGA, dia(1), "A", {{"ID_CENTROCUSTO", 9}});
    TmovCompras* w = naCompra(10);
    EXPECT_EQ(drevo->tblCompras.fieldByName("TX_FORNECEDOR").asString(), "DISTRIBUIDORA ANTIGA");
    EXPECT_EQ(drevo->tblCompras.fieldByName("TX_CENTROCUSTO").asString(), "ANTIGO DEPÓSITO");
    clicar(w, "btnModificar");
    struct Caso {
        QWidget* campo;
        ds::Query* lista;
    };
    // Each field is paired with the lookup list it narrows.
    for (const Caso& c : {Caso{w->edtFornecedor, &kalvorin->tblFornecedores},
                          Caso{w->wwDBLookupCombo1, &kalvorin->tblCentrosCusto}}) {
        focar(c.campo);
        // While the field has focus, its list is filtered and every row left has TP_SITUACAO 'A'.
        EXPECT_TRUE(c.lista->filtered()) << c.campo->objectName().toStdString();
        for (c.lista->first(); !c.lista->eof(); c.lista->next())
            EXPECT_EQ(c.lista->fieldByName("TP_SITUACAO").asString(), "A");
        // Moving focus to another field lifts the filter again.
        focar(w->edtDocumento);
        EXPECT_FALSE(c.lista->filtered()) << c.campo->objectName().toStdString();
    }
    EXPECT_EQ(drevo->tblCompras.fieldByName("TX_CENTROCUSTO").asString(), "ANTIGO DEPÓSITO");
}

// The supplier button opens the suppliers' window and takes the supplier it left current.
TEST_F(ComprasJanela, TheSupplierButtonTakesTheSupplierLeftCurrent) {
    // This callback runs when the suppliers' window is asked for, and it leaves QUIMICA current. A
    // failed ASSERT here returns only from the lambda.
    TmovDocumento::RegistrarCadastro("TcadFornecedores", [&](QWidget*) {
        ASSERT_TRUE(kalvorin->tblFornecedores.locate("ID_FORNECEDOR", int(QUIMICA)));
    });
    TmovCompras* w = novaCompra(SILVA, "1");
    ASSERT_TRUE(w->btnFornecedor->isEnabled());
    w->btnFornecedor->click();
    // The registration is removed right after the click, so it does not reach other tests.
    TmovDocumento::RemoverCadastro("TcadFornecedores");
    // The invoice takes QUIMICA in place of the SILVA it was created with.
    EXPECT_EQ(drevo->tblCompras.fieldByName("ID_FORNECEDOR").asInteger(), int(QUIMICA));
    EXPECT_FALSE(w->btnTipoDocumento->isEnabled()) << "no document-type window in this program";
}

// The import runs through the program's NF-e unit; afterwards the imported invoice is on screen
// in editing, its items shown, waiting for Confirmar.
TEST_F(ComprasJanela, AnImportedInvoiceIsShownReadyToBeConfirmed) {
    compra(10, "1", SILVA, dia(1));
    QList<bool> chamadas;
    // The hook receives the owner, whether this is a link, and abrirEdicao, which it calls before
    // changing the dataset.
    TmovCompras::ImportarNotaCompraHook = [&](QWidget*, bool vincular,
                                              const std::function<void()>& abrirEdicao) {
        chamadas << vincular;
        abrirEdicao();
        ds::Query& c = drevo->tblCompras;
        // An import appends a new invoice marked 'I'. A link edits the current invoice and marks
        // it 'V'.
        if (!vincular) {
            c.append();
            c.fieldByName("TP_NFE").setAsString("I");
        } else {
            c.edit();
            c.fieldByName("TP_NFE").setAsString("V");
        }
        c.fieldByName("ID_FORNECEDOR").setAsInteger(SILVA);
        c.fieldByName("CD_DOCUMENTO").setAsString("777");
        c.fieldByName("VL_TOTAL").setAsFloat(99.99);
        c.post();
        // Linking replaces the items.
        exec("DELETE FROM DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = :C",
             {{"C", c.fieldByName("ID_COMPRA").value()}});
        // Item ids are 900 plus the calls so far: 901 for the import and 902 for the link, so they
        // never collide.
        exec("INSERT INTO DVO_COMPRAS_PRODUTOS (ID_ITEM, ID_COMPRA, ID_PRODUTO, NR_QUANTIDADE, VL_UNITARIO, "
             "VL_TOTAL) VALUES (:I, :C, 1, 3, 33.333, 99.999)",
             {{"I", 900 + chamadas.size()}, {"C", c.fieldByName("ID_COMPRA").value()}});
        // Returning true reports that the note was taken.
        return true;
    };
    TmovCompras* w = naCompra(10);
    ASSERT_TRUE(acao(w, "ImportarNotadeCompra1")->isEnabled());
    // The import runs first. The link then edits the invoice the import just confirmed, so only
    // invoice 10 and the imported invoice exist at the end.
    for (const char* entrada : {"ImportarNotadeCompra1", "VincularNotadeCompra1"}) {
        acao(w, entrada)->trigger();
        EXPECT_TRUE(w->EmEdicao()) << entrada;
        EXPECT_TRUE(w->GroupBox1->isEnabled()) << entrada;
        EXPECT_EQ(drevo->tblCompras.fieldByName("CD_DOCUMENTO").asString(), "777") << entrada;
        EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 1) << entrada;
        // VL_TOTAL stays at the note's 99.99 and is not recomputed from the item's 99.999.
        EXPECT_DOUBLE_EQ(drevo->tblCompras.fieldByName("VL_TOTAL").asFloat(), 99.99)
            << entrada << ": the note's totals stay";
        clicar(w, "btnConfirmar");
        EXPECT_FALSE(w->EmEdicao()) << entrada;
    }
    TmovCompras::ImportarNotaCompraHook = nullptr;
    // The flags are recorded in call order: the import (false) and then the link (true).
    EXPECT_EQ(chamadas, (QList<bool>{false, true}));
    EXPECT_EQ(contar("DVO_COMPRAS"), 2);
}

} // namespace
