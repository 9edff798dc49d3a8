// The printed price map ("Mapa de Preços") read back from its PDF, and pictures of the window
// with several quotations side by side.

#include "support/NaForma.h"
#include "workflow/cotacoes/test_cotacoes_apoio.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

using namespace cotacoes_teste;

namespace {

// Checks the printed price map by reading its PDF text back, and takes pictures of the map window.
// SetUp adds a third quotation, 00004, with its own conditions and items to requisition 1, marks
// two earlier approvals and asks for printing to be captured into mapa.pdf. Each test then builds
// the map for requisition 00001 and either clicks btnImprimir or inspects the window. The PDF
// tests compare whole text lines, so column order, number formats and approval marks all count.
class MapaImpressao : public CotacoesTest, protected ImpressaoPdf {
protected:
    void SetUp() override {
        // The base SetUp runs first, so the requisition and suppliers exist before quotation 4
        // refers to them.
        CotacoesTest::SetUp();
        // A third supplier for the same requisition.
        novaCotacao(4, "00004", 1, CASA_LIMPEZA);
        // These values reach the sheet: Subtotal 95,80, TP_FRETE 'D' as "Destinatário" and
        // NR_PRAZO 3 as "3 dias".
        exec("UPDATE DVO_COTACOES SET VL_SUBTOTAL = 95.8, VL_TOTAL = 95.8, TP_FRETE = 'D', NR_PRAZO = 3 "
             "WHERE ID_COTACAO = 4");
        // The unit price times the quantity gives the total, 12.1 × 5 = 60.5, printed as "12,10
        // 60,50".
        itemCotacao(230, 4, PARAFUSO, "CX", 5, 12.1, 0, 0, 60.5);
        itemCotacao(231, 4, LUVA, "PAR", 10, 2.98, 0, 0, 29.8);
        itemCotacao(232, 4, ALCOOL, "FR", 1, 5.5, 0, 0, 5.5);
        // ACME's screw and CASA DA LIMPEZA's glove were approved before.
        exec("UPDATE DVO_COTACOES_PRODUTOS SET TP_APROVADO = 'S' WHERE ID_ITEM IN (201, 231)");
        // The capture is set up before any test clicks print, so every printing lands in this
        // file.
        capturarImpressao(*sistema, QStringLiteral("mapa.pdf"));
    }
};

TEST_F(MapaImpressao, TheSheetShowsThePricesTheApprovalsAndTheConditions) {
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    // Quotations 00001 and 00002 from the base data plus 00004 from SetUp.
    ASSERT_EQ(w->CotacoesMostradas(), 3);
    clicar(w, "btnImprimir");
    ASSERT_EQ(impressoes, 1);
    EXPECT_EQ(modelo, "Mapa de Preços");
    EXPECT_EQ(w->pplConfiguracaoGetFieldValue("TX_TITULO").toString(), w->Titulo());
    EXPECT_EQ(w->pplConfiguracaoGetFieldValue("TX_FORNECEDOR_3").toString(), "CASA DA LIMPEZA");
    EXPECT_EQ(w->pplConfiguracaoGetFieldValue("CD_REQUISICAO").toString(), "00001");

    const QString texto = textoPdf(pdf());
    for (const char* esperado :
         {"COMERCIAL BOA VISTA LTDA", "MAPA DE PREÇOS", "Requisição: 00001 - Centro de Custo: MANUTENÇÃO",
          "Produtos", "ACME FERRAMENTAS..", "BRASFER", "CASA DA LIMPEZA", "Descrição", "Quant.",
          "Vl.Unitário", "Vl.Total", "CONDIÇÕES", "Valor Total Aprovado", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // A row per product, each quotation's unit price and total; approved ones marked.
    EXPECT_EQ(linha(texto, "LUVA"), QStringLiteral("LUVA DE PROTEÇÃO 10 PAR 3,00 30,00 ✔ 2,98 29,80"));
    // The ✔ comes before the approved pair; item 201 is ACME's screw, so only the first pair is
    // marked.
    EXPECT_EQ(linha(texto, "PARAFUSO"),
              QStringLiteral("PARAFUSO SEXTAVADO 10MM 5 CX ✔ 12,50 62,50 11,90 59,50 12,10 60,50"));
    // The detergent is only in quotation 2, so its description is cut with ".." and the row has a
    // single pair.
    EXPECT_EQ(linha(texto, "DETERGENTE"), QStringLiteral("DETERGENTE NEUTRO 5L.. 2 GL 17,00 34,00"));
    // The approved totals of ACME and CASA DA LIMPEZA; BRASFER has no approval and prints no
    // value.
    EXPECT_EQ(linha(texto, "Valor Total Aprovado"), QStringLiteral("Valor Total Aprovado 62,50 29,80"));
    EXPECT_EQ(linha(texto, "Nº Cotação"), QStringLiteral("Nº Cotação 00001 00002 00004"));
    EXPECT_EQ(linha(texto, "Subtotal"), QStringLiteral("Subtotal 92,50 1.234.567,89 95,80"));
    EXPECT_EQ(linha(texto, "Pagamento do Frete"),
              QStringLiteral("Pagamento do Frete Emitente Destinatário Destinatário"));
    // BRASFER has no delivery term, so only two values follow the label.
    EXPECT_EQ(linha(texto, "Prazo de Entrega"), QStringLiteral("Prazo de Entrega 7 dias 3 dias"));
    EXPECT_LT(texto.indexOf("DETERGENTE"), texto.indexOf("CONDIÇÕES")) << "the conditions after the prices";

    // Files are kept only when a captures folder is set.
    if (!pastaCapturas().isEmpty()) {
        QFile::copy(pdf(), QDir(pastaCapturas()).filePath("mapa_formulario.pdf"));
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf(),
                                       QDir(pastaCapturas()).filePath("mapa_formulario")});
    }
}

// A long requisition goes on to more pages, the suppliers over their columns on each.
TEST_F(MapaImpressao, ALongMapGoesOnToMorePages) {
    // Forty more products on the requisition and quotation 1, enough to overflow one page.
    for (int i = 0; i < 40; ++i) {
        const int id = 20 + i;
        produto(
            id, QStringLiteral("P%1").arg(id, 4, 10, QLatin1Char('0')).toLatin1().constData(),
            QStringLiteral("PRODUTO DE TESTE %1").arg(i + 1, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            "UN", "UN", 1, "S", "A", 1, 11, "");
        item(500 + i, 1, id, "UN", i + 1);
        // The total is the quantity times the unit price: for i = 3, 4 × 4 = 16.
        itemCotacao(600 + i, 1, id, "UN", i + 1, 1 + i, 0, 0, (1 + i) * (i + 1));
    }
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    clicar(w, "btnImprimir");
    const QString texto = textoPdf(pdf());
    // The page count is read from the footer of the first page.
    const auto total = QRegularExpression("Página 1 de (\\d+)").match(texto);
    ASSERT_TRUE(total.hasMatch());
    const int paginas = total.captured(1).toInt();
    EXPECT_GT(paginas, 1);
    EXPECT_EQ(texto.count("MAPA DE PREÇOS"), paginas);
    // The supplier's caption appears once per page, so it is repeated over the columns on each
    // sheet.
    EXPECT_EQ(texto.count("CASA DA LIMPEZA"), paginas) << "the suppliers on every page";
    EXPECT_LT(texto.indexOf("PRODUTO DE TESTE 01"), texto.indexOf("PRODUTO DE TESTE 40"));
}

TEST_F(MapaImpressao, APictureOfTheWindow) {
    TmovMapaPrecos* w = abrirMapa();
    montarMapa(w, "00001");
    QCoreApplication::processEvents();
    for (QWidget* parte :
         std::initializer_list<QWidget*>{w->edtRequisicao, w->btnMapaPrecos, w->btnConfirmar, w->btnImprimir,
                                         w->grdMapaPrecos, w->grdMapaPrecos->rodape(), w->grdCondicoes}) {
        EXPECT_TRUE(parte->isVisible()) << parte->objectName().toStdString();
        EXPECT_TRUE(testing_support::naForma(parte, w)) << parte->objectName().toStdString();
    }
    // The conditions stand under the prices they belong to.
    const int x = w->grdMapaPrecos->columnViewportPosition(5);
    // Grid column 5 is the second quotation's unit price; condition column 2 spans its two
    // columns, 5 and 6.
    EXPECT_EQ(w->grdCondicoes->columnViewportPosition(2), x);
    EXPECT_EQ(w->grdCondicoes->columnWidth(2),
              w->grdMapaPrecos->columnWidth(5) + w->grdMapaPrecos->columnWidth(6));
    // The conditions are read, not chosen: their current row looks like any other.
    const QPalette cores = w->grdCondicoes->palette();
    // Highlight equal to Base makes the current row of the conditions grid look like any other
    // row.
    EXPECT_EQ(cores.color(QPalette::Active, QPalette::Highlight),
              cores.color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(w->grdCondicoes->focusPolicy(), Qt::NoFocus);
    salvarCaptura(w, "mapa_janela.png");
}

} // namespace
