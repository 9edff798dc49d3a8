// The invoice's printed forms read back from their PDF: the invoice form with its conditions, the
// blind check form with the counted columns left empty, and the identification label with the
// orders and due dates; the forms wait for the invoice to be confirmed, the label does not.
// Pictures of the window with an invoice of several items when asked for.

#include "test_compras_apoio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace compras_teste;

namespace {

// Fixture for the printing tests: each report the window shows goes through the viewer set in
// SetUp, so tests check the template names in modelos and the extracted text in texto.
class ComprasImpressao : public ComprasTest {
protected:
    void SetUp() override {
        ComprasTest::SetUp();
        // The temporary folder must exist before pdf() hands out a path inside it.
        ASSERT_TRUE(pasta.isValid());
        // Each report shown adds its template name to modelos and overwrites the same compra.pdf,
        // so texto holds only the text of the most recent report.
        sistema->visualizador = [this](report::Report& r) {
            modelos << r.templateName();
            QString erro;
            EXPECT_TRUE(r.exportPdf(pdf(), &erro)) << erro.toStdString();
            texto = textoPdf(pdf());
        };
        // Invoice 4711: three items, freight, a discount, a term of three instalments, a carrier,
        // delivering orders 00012 and 00015.
        compra(10, "4711", SILVA, dia(10), "A",
               {{"VL_SUBTOTAL", 138.5},
                {"VL_FRETE", 15},
                {"PR_DESCONTO", 5},
                {"VL_DESCONTO", 6.93},
                {"VL_TOTAL", 146.57},
                {"ID_FORMAPAGAMENTO", int(BOLETO)},
                {"ID_PRAZOPAGAMENTO", int(TRES_VEZES)},
                {"ID_CENTROCUSTO", int(MANUTENCAO)},
                {"ID_TRANSPORTADORA", 1},
                {"TP_FRETE", "E"},
                {"TL_OBSERVACOES", "ENTREGAR NO ALMOXARIFADO"}});
        // Orders 12 and 15 carry the values of the items that point at them: 62.5 = 5 x 12.5 for
        // item 100 and 32 = 10 x 3.2 for item 101.
        ordem(12, "00012", SILVA, dia(1), 62.5, {}, "T");
        ordem(15, "00015", SILVA, dia(2), 32, {}, "T");
        // The three items make the subtotal: 62.5 + 32 + 2 x 22 = 138.5. A 5 % discount is 6.925,
        // stored as 6.93, and 138.5 + 15 - 6.93 = 146.57 is the stored total.
        itemCompra(100, 10, PARAFUSO, "CX", 5, 12.5, {{"ID_ORDEMCOMPRA", 12}});
        itemCompra(101, 10, LUVA, "PAR", 10, 3.2, {{"ID_ORDEMCOMPRA", 15}});
        // Item 102 has no ID_ORDEMCOMPRA, so only 00012 and 00015 appear among the label's orders.
        itemCompra(102, 10, DETERGENTE, "GL", 2, 22);
    }
    QString pdf() const { return pasta.filePath("compra.pdf"); }
    // Returns the first line that contains the given text, with its whitespace collapsed by
    // simplified(), so expectations can be written single-spaced. Returns an empty string when no
    // line matches.
    static QString linha(const QString& texto, const QString& contendo) {
        for (const QString& l : texto.split('\n'))
            if (l.contains(contendo)) return l.simplified();
        return {};
    }
    // The invoice with its instalments raised, confirmed.
    TmovCompras* comParcelas() {
        // The invoice is opened, put in edit, given its instalments and confirmed, in that order.
        // Messages are then cleared so that each test sees only the ones it causes.
        TmovCompras* w = naCompra(10);
        clicar(w, "btnModificar");
        clicar(w, "btnLancarPagamentos");
        clicar(w, "btnConfirmar");
        EXPECT_FALSE(w->EmEdicao());
        mensagens.clear();
        return w;
    }
    void guardar(const char* nome) {
        // Does nothing unless a captures folder is configured.
        if (pastaCapturas().isEmpty()) return;
        const QString destino = QDir(pastaCapturas()).filePath(QLatin1String(nome));
        // The old copy is removed first because QFile::copy does not overwrite an existing file.
        QFile::remove(destino + ".pdf");
        QFile::copy(pdf(), destino + ".pdf");
        // pdftoppm with -singlefile writes destino.png at 60 dpi. Its exit code is ignored.
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf(), destino});
    }

    QTemporaryDir pasta;
    QStringList modelos;
    QString texto;
};

TEST_F(ComprasImpressao, TheInvoiceFormShowsTheSupplierTheItemsAndTheConditions) {
    TmovCompras* w = comParcelas();
    clicar(w, "btnImprimir");
    // Exactly one report was shown, and it was the invoice form.
    ASSERT_EQ(modelos, QStringList{"Formulário de Nota de Compra"});
    for (const char* esperado : {"NOTA DE COMPRA",
                                 "NOTA Nº",
                                 "4711",
                                 "FORNECEDOR:",
                                 "FERRAGENS SILVA LTDA",
                                 "EMISSÃO:",
                                 "10/03/",
                                 "ENDEREÇO:",
                                 "AV. DO ESTADO, 5000",
                                 "PESSOA DE CONTATO:",
                                 "MÁRCIO",
                                 "TEL:",
                                 "(11) 3333-4444",
                                 "CÓDIGO ESTQ / FABR.",
                                 "DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS",
                                 "QUANT",
                                 "UNID",
                                 "VALOR UNIT",
                                 "VALOR TOTAL",
                                 "FRETE:",
                                 "DESCONTO:",
                                 "COND. PAGAMENTO:",
                                 "BOLETO BANCÁRIO",
                                 "PRAZO. PAGAMENTO:",
                                 "30/60/90 DIAS",
                                 "TRANSPORTADORA:",
                                 "TRANSPORTES RÁPIDO",
                                 "OBSERVAÇÕES:",
                                 "ENTREGAR NO ALMOXARIFADO",
                                 "146,57"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Columns read as code, description, quantity, unit, unit price and line total, with comma
    // decimals, for example 5 x 12,50 = 62,50.
    EXPECT_EQ(linha(texto, "PARAFUSO"), QStringLiteral("P0001 PARAFUSO SEXTAVADO 10MM 5 CX 12,50 62,50"));
    EXPECT_EQ(linha(texto, "LUVA"), QStringLiteral("P0002 LUVA DE PROTEÇÃO 10 PAR 3,20 32,00"));
    EXPECT_EQ(linha(texto, "DETERGENTE"), QStringLiteral("P0003 DETERGENTE NEUTRO 5L 2 GL 22,00 44,00"));
    guardar("compra_formulario");

    // The menu entry prints the same form.
    acao(w, "NotadeCompra1")->trigger();
    // The second print appends a second template name. texto now holds the reprint's text.
    EXPECT_EQ(modelos.size(), 2);
    EXPECT_EQ(modelos.last(), "Formulário de Nota de Compra");
}

// The person who counts the goods writes the quantities and prices: those columns stay empty.
TEST_F(ComprasImpressao, TheBlindCheckFormLeavesTheCountedColumnsEmpty) {
    // The invoice is opened but not put in edit. The blind form needs no instalments raised, only
    // an invoice that is not being edited.
    TmovCompras* w = naCompra(10);
    acao(w, "FormulrioparaConfernciaGuiaCega1")->trigger();
    ASSERT_EQ(modelos, QStringList{"Formulário de Conferência"});
    for (const char* esperado : {"CONFERÊNCIA", "4711", "FERRAGENS SILVA LTDA", "QUANT", "VALOR UNIT"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_EQ(linha(texto, "PARAFUSO"), QStringLiteral("P0001 PARAFUSO SEXTAVADO 10MM CX"));
    EXPECT_EQ(linha(texto, "LUVA"), QStringLiteral("P0002 LUVA DE PROTEÇÃO PAR"));
    // Neither the unit price, the line total nor the invoice total may appear on the form.
    for (const char* preco : {"12,50", "62,50", "146,57"})
        EXPECT_FALSE(texto.contains(QLatin1String(preco))) << preco;
    guardar("compra_conferencia");
}

// The label names the orders, the cost centre, the number, the entry date and the due dates.
TEST_F(ComprasImpressao, TheLabelListsTheOrdersAndTheDueDates) {
    TmovCompras* w = comParcelas();
    // The label's fields are read straight from the window: the orders are joined with " | ".
    EXPECT_EQ(w->pplConfiguracaoGetFieldValue("TX_ORDENSCOMPRA").toString(), "00012 | 00015");
    // The due dates are 30, 60 and 90 days after the emission date dia(10), written as dd/MM/yy.
    // This matches the three-instalment term.
    const QString vencimentos = dia(10).addDays(30).toString("dd/MM/yy") + " | " +
                                dia(10).addDays(60).toString("dd/MM/yy") + " | " +
                                dia(10).addDays(90).toString("dd/MM/yy");
    EXPECT_EQ(w->pplConfiguracaoGetFieldValue("TX_VENCIMENTOS").toString(), vencimentos);
    // A field name the label does not know yields an invalid QVariant.
    EXPECT_FALSE(w->pplConfiguracaoGetFieldValue("TX_TITULO").isValid()) << "no other field";

    acao(w, "EtiquetadeIdentificao1")->trigger();
    ASSERT_EQ(modelos, QStringList{"Etiqueta para Nota de Compra"});
    for (const char* esperado : {"COMPRAS", "FINANCEIRO", "O.C.", "00012 | 00015", "C.C.", "MANUTENÇÃO", "Nº",
                                 "4711", "LANC.:", "VENC:", "BAIXA:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(dia(10).addDays(30).toString("dd/MM/yy")));
    guardar("compra_etiqueta");
}

// While the invoice is edited the label still prints; both forms are refused and the item grid
// keeps following its rows.
TEST_F(ComprasImpressao, TheFormsWaitForTheInvoiceToBeConfirmed) {
    TmovCompras* w = naCompra(10);
    clicar(w, "btnModificar");
    const QString recusa = QStringLiteral("A NOTA DE COMPRA deve ser confirmada antes da impressão");
    // Each of the three print routes is refused with the same message, and no report reaches the
    // viewer.
    clicar(w, "btnImprimir");
    acao(w, "NotadeCompra1")->trigger();
    acao(w, "FormulrioparaConfernciaGuiaCega1")->trigger();
    EXPECT_EQ(mensagens.texts(), (QStringList{recusa, recusa, recusa}));
    EXPECT_TRUE(modelos.isEmpty());
    // The refusals leave the item grid's controls enabled.
    EXPECT_FALSE(drevo->tblComprasProdutos.controlsDisabled());

    // The label prints during editing and does not end the edit.
    acao(w, "EtiquetadeIdentificao1")->trigger();
    EXPECT_EQ(modelos, QStringList{"Etiqueta para Nota de Compra"});
    EXPECT_TRUE(w->EmEdicao()) << "printing the label leaves the edit alone";
}

// A picture of the window with an invoice of several items, and of its other tabs.
TEST_F(ComprasImpressao, PicturesOfTheWindow) {
    TmovCompras* w = comParcelas();
    EXPECT_EQ(drevo->tblComprasProdutos.recordCount(), 3);
    // Panel 2 of the status bar counts the invoice's item rows.
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");
    // The row checks above always run. The pictures are taken only when a captures folder is
    // configured.
    if (pastaCapturas().isEmpty()) return;
    const QDir destino(pastaCapturas());
    w->pcClientes->setCurrentWidget(w->TabSheet1);
    int n = 0;
    // Each of the four tabs is saved as compra_janela_1.png to compra_janela_4.png, in this order.
    for (QWidget* aba : {w->tshProdutos, w->TabSheet4, w->TabSheet3, w->TabSheet5}) {
        w->pcProdutos->setCurrentWidget(aba);
        // Pending events are processed so the tab switch is painted before grab().
        QCoreApplication::processEvents();
        w->grab().save(destino.filePath(QStringLiteral("compra_janela_%1.png").arg(++n)));
    }
    // One picture is taken in edit mode. Cancelling afterwards leaves the invoice as it was before
    // the selection-tab picture.
    clicar(w, "btnModificar");
    w->pcProdutos->setCurrentWidget(w->tshProdutos);
    QCoreApplication::processEvents();
    w->grab().save(destino.filePath("compra_janela_edicao.png"));
    clicar(w, "btnCancelar");
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    QCoreApplication::processEvents();
    w->grab().save(destino.filePath("compra_janela_selecionar.png"));
}

} // namespace
