// "Formulário de Requisição de Compras": printed through the system's report routine with the
// requisition on screen, read back from its PDF; shown in the report viewer, which keeps its
// layout under the template name.

#include "workflow/documento/documentos_apoio.h"

#include "reports/ufrmVisualizarRelatorio.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>

using namespace documentos_teste;

namespace {

// Fixture that joins the documents' database with the PDF-capture helpers, so a print writes a
// file the test can read back.
class Impressao : public DocumentosTest, protected ImpressaoPdf {
protected:
    void SetUp() override {
        DocumentosTest::SetUp();
        // Requisition 1 gets an observation and a delivery date, so the form's OBSERVAÇÕES and
        // ENTREGA boxes have values to show.
        exec("UPDATE DVO_REQUISICOES SET TL_OBSERVACOES = 'Entregar na portaria 2, das 8h às 17h.', "
             "DT_ENTREGA = :E WHERE ID_REQUISICAO = 1",
             {{"E", dia(15)}});
        // A third product with its own observation, to check that the observation is printed
        // beside the description.
        item(105, 1, DETERGENTE, "GL", 3, "PARA O 2º ANDAR");
        // From here on, printing goes to requisicao.pdf; the items dataset is watched, which is
        // what pausados reports.
        capturarImpressao(*sistema, QStringLiteral("requisicao.pdf"), &drevo->tblRequisicoesProdutos);
    }
};

TEST_F(Impressao, TheFormShowsTheRequisitionAndItsProducts) {
    TmovRequisicoes* w = abrirRequisicoes();
    ASSERT_TRUE(drevo->tblRequisicoes.locate("CD_REQUISICAO", QStringLiteral("00001")));
    clicar(w, "btnImprimir");
    ASSERT_EQ(impressoes, 1);
    EXPECT_EQ(modelo, "Formulário de Requisição de Compras");
    // The item controls were disabled while the report ran; the next check shows they are enabled
    // again.
    EXPECT_TRUE(pausados) << "the items do not repaint while the report reads them";
    EXPECT_FALSE(drevo->tblRequisicoesProdutos.controlsDisabled()) << "and they do again afterwards";
    EXPECT_EQ(drevo->tblRequisicoes.fieldByName("CD_REQUISICAO").asString(), "00001")
        << "the list did not move";

    const QString texto = textoPdf(pdf());
    for (const char* esperado : {"COMERCIAL BOA VISTA LTDA",
                                 "REQUISIÇÃO DE COMPRAS",
                                 "Nº",
                                 "SOLICITANTE:",
                                 "ANA PAULA",
                                 "CENTRO DE CUSTO:",
                                 "MANUTENÇÃO",
                                 "EMISSÃO:",
                                 "01/03/2024",
                                 "ENTREGA:",
                                 "15/03/2024",
                                 "NF-10",
                                 "CÓDIGO",
                                 "DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS",
                                 "QUANT",
                                 "UNID",
                                 "VALOR UNIT",
                                 "VALOR TOTAL",
                                 "OBSERVAÇÕES:",
                                 "Entregar na portaria 2, das 8h às 17h.",
                                 "FRETE:",
                                 "DESCONTO:",
                                 "COND. PAGAMENTO:",
                                 "PRAZO ENTREGA:",
                                 "PRAZO. PAGAMENTO:",
                                 "TRANSPORTADORA:",
                                 "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The number may sit up to three lines below its caption, depending on how the PDF text comes
    // out.
    EXPECT_TRUE(texto.contains(QRegularExpression("Nº(?:[^\\n]*\\n){1,3}[^\\n]*00001")))
        << "the number under its caption";
    // Code, description (with the row's observation), quantity and unit, by description.
    EXPECT_EQ(linha(texto, "P0003"), "P0003 DETERGENTE NEUTRO 5L - PARA O 2º ANDAR 3 GL");
    EXPECT_EQ(linha(texto, "P0002"), "P0002 LUVA DE PROTEÇÃO 10 PAR");
    EXPECT_EQ(linha(texto, "P0001"), "P0001 PARAFUSO SEXTAVADO 10MM 5 CX");
    // Rows follow their descriptions alphabetically: DETERGENTE, then LUVA, then PARAFUSO.
    EXPECT_LT(texto.indexOf("P0003"), texto.indexOf("P0002"));
    EXPECT_LT(texto.indexOf("P0002"), texto.indexOf("P0001"));
    EXPECT_FALSE(texto.contains("P0004")) << "only this requisition's products";

    // A picture of the page is made only when a capture folder is set, rendered by pdftoppm at 60
    // dpi.
    if (!pastaCapturas().isEmpty()) {
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf(),
                                       QDir(pastaCapturas()).filePath("requisicao_formulario")});
    }
}

TEST_F(Impressao, ALongRequisitionGoesOnToMorePages) {
    // Sixty rows on requisition 3. Row i gets product 1 + i % 4, quantity i + 1 and the label
    // "LINHA" i + 1 in two digits, so LINHA 01 to LINHA 60.
    for (int i = 0; i < 60; ++i)
        item(300 + i, 3, 1 + i % 4, "UN", i + 1,
             QStringLiteral("LINHA %1").arg(i + 1, 2, 10, QLatin1Char('0')));
    TmovRequisicoes* w = abrirRequisicoes();
    // The menu entry prints through the same routine as the button.
    componente<QAction>(w, "mnuRelOrdemCompra")->trigger();
    ASSERT_EQ(impressoes, 1);
    const QString texto = textoPdf(pdf());
    const auto total = QRegularExpression("Página 1 de (\\d+)").match(texto);
    ASSERT_TRUE(total.hasMatch());
    const int paginas = total.captured(1).toInt();
    EXPECT_GT(paginas, 1);
    // The last page carries its own number twice, as in "Página 3 de 3".
    EXPECT_TRUE(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
    EXPECT_EQ(texto.count("REQUISIÇÃO DE COMPRAS"), paginas) << "the heading on every page";
    // By description, and in the order typed within one product.
    int antes = -1;
    for (int produto : {DETERGENTE, LUVA, PARAFUSO, ALCOOL})
        for (int i = produto; i <= 60; i += 4) {
            const int onde = texto.indexOf(QStringLiteral("LINHA %1").arg(i, 2, 10, QLatin1Char('0')));
            EXPECT_GT(onde, antes) << i;
            antes = onde;
        }
    EXPECT_GT(texto.indexOf("TRANSPORTADORA:"), texto.indexOf("LINHA 60"))
        << "the boxes after the last product";
}

// The real viewer: the first showing keeps the built-in layout under the template name.
TEST_F(Impressao, TheViewerKeepsTheFormUnderItsTemplateName) {
    // The real viewer replaces the capture, so the report goes through its actual display.
    instalarVisualizador();
    TmovRequisicoes* w = abrirRequisicoes();
    // The viewer is modal: it is looked at and closed as soon as its own loop runs.
    const VistoNoVisualizador visto = olharVisualizador([&] { clicar(w, "btnImprimir"); });
    ASSERT_TRUE(visto.fechou);
    EXPECT_EQ(visto.paginas, 1);
    EXPECT_EQ(visto.titulo, "Formulário de Requisição de Compras");
    // Exactly one stored layout under the template name, and it has content.
    EXPECT_EQ(contar("SIS_RELATORIOS",
                     "TX_RELATORIO = 'Formulário de Requisição de Compras' AND TL_RELATORIO IS "
                     "NOT NULL"),
              1);
    EXPECT_FALSE(drevo->tblRequisicoesProdutos.controlsDisabled());
}

} // namespace
