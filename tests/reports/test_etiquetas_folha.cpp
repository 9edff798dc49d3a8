// The sheet: 105 x 60 mm, three labels across, the first label where the user says, and the
// product code in Code 39 bars read back from the printed page, bottom to top; a code the bars
// cannot carry is left off and the user is told.

#include "test_etiquetas_fixture.h"

using namespace etiquetas_tests;

namespace {

class EtiquetasFolhaTest : public EtiquetasTest {};

TEST_F(EtiquetasFolhaTest, TheStartPositionSkipsLabelsAcrossThenDown) {
    auto* w = janela();
    capturarJanela(w, QStringLiteral("janela_etiquetas"));
    {
        RespostaPosicao resposta(QStringLiteral("5"));
        w->btnVisualizar->click();
        EXPECT_EQ(resposta.titulo, "Impressão de Etiquetas");
        EXPECT_EQ(resposta.pergunta, "Posição de Impressão");
        EXPECT_EQ(resposta.padrao, "1");
    }
    ASSERT_EQ(impressos.size(), 1u);
    const Impressao& i = impressos[0];
    EXPECT_TRUE(i.problemas.isEmpty()) << i.problemas.join(' ').toStdString();
    EXPECT_EQ(report_tests::pdfPageSizePts(i.pdf).toSize(), QSize(298, 170)) << "105 x 60 mm";
    // 4 positions skipped, then 2 + 3 labels: 9 positions, three sheets.
    EXPECT_EQ(i.paginas, 3);
    EXPECT_EQ(codigoDaEtiqueta(i.pdf, 1, 0), "");
    EXPECT_EQ(codigoDaEtiqueta(i.pdf, 2, 0), "") << "position 4 stays empty";
    EXPECT_EQ(codigoDaEtiqueta(i.pdf, 2, 1), "AB12") << "the first label at the second row, second column";
    EXPECT_EQ(codigoDaEtiqueta(i.pdf, 2, 2), "AB12");
    EXPECT_EQ(codigoDaEtiqueta(i.pdf, 3, 0), "00007");
    EXPECT_EQ(codigoDaEtiqueta(i.pdf, 3, 2), "00007");

    // A position that is no number starts at the first.
    RespostaPosicao texto(QStringLiteral("segunda"));
    w->btnVisualizar->click();
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(impressos[1].paginas, 2);
    EXPECT_EQ(codigoDaEtiqueta(impressos[1].pdf, 1, 0), "AB12");
}

TEST_F(EtiquetasFolhaTest, MarkedProductsWithoutLabelsGiveOneBlankSheet) {
    ds::executeSql(sistema->IBODatabase, "UPDATE DVO_PRODUTOS SET NR_ETIQUETAS = 0");
    auto* w = janela();
    mensagens.clear();
    visualizarDe(w, "1");
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(w->tblEtiquetas.recordCount(), 0);
    EXPECT_EQ(impressos[0].paginas, 1);
    EXPECT_EQ(report_tests::pdfText(impressos[0].pdf, false).trimmed(), "");
    EXPECT_TRUE(mensagens.boxes.empty());
    EXPECT_FALSE(drevo->tblProdutos.filtered()) << "the list shows every product again";
}

TEST_F(EtiquetasFolhaTest, TheLabelPrintsDescriptionAndPriceTurnedAndTheCodeUnderItsBars) {
    auto* w = janela();
    visualizarDe(w, "1");
    ASSERT_EQ(impressos.size(), 1u);
    const QString texto = report_tests::pdfText(impressos[0].pdf, false);
    EXPECT_TRUE(texto.contains("CIMENTO CP II 50KG"));
    EXPECT_TRUE(texto.contains("32,50"));
    EXPECT_TRUE(texto.contains("12,35")) << "the price as money";
    EXPECT_TRUE(texto.contains("00007"));
    // Everything on the label reads bottom to top.
    const report::Layout l = TimpEtiquetasProdutos::LayoutPadrao();
    for (const report::ReportObject& o : l.detail.objects)
        EXPECT_EQ(o.rotation, 90) << o.name.toStdString();
}

TEST_F(EtiquetasFolhaTest, ACodeTheBarsCannotCarryIsLeftOffAndTheUserIsTold) {
    ds::executeSql(sistema->IBODatabase,
                   "UPDATE DVO_PRODUTOS SET CD_PRODUTO = 'ab-1' WHERE ID_PRODUTO = 123456");
    ds::executeSql(sistema->IBODatabase,
                   "UPDATE DVO_PRODUTOS SET CD_PRODUTO = '0000000007' WHERE ID_PRODUTO = 7");
    auto* w = janela();
    mensagens.clear();
    visualizarDe(w, "1");
    ASSERT_EQ(impressos.size(), 1u) << "the labels still print";
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].kind, os::MessageKind::Warning);
    const QString aviso = mensagens.boxes[0].text;
    EXPECT_TRUE(aviso.startsWith("Estas etiquetas sairão sem o código de barras:")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("\"ab-1\"")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("\"0000000007\" não cabe")) << aviso.toStdString();
    EXPECT_EQ(codigoDaEtiqueta(impressos[0].pdf, 1, 0), "");
    EXPECT_EQ(codigoDaEtiqueta(impressos[0].pdf, 1, 2), "");
    EXPECT_TRUE(report_tests::pdfText(impressos[0].pdf, false).contains("ARGAMASSA"))
        << "the rest of the label";
}

} // namespace
