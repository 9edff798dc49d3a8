// "Formulário de Devoluções de Produtos": printed through the system's report routine with the
// return on screen and read back from its PDF.

#include "test_retorno_apoio.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>

using namespace retorno_teste;

namespace {

// Fixture whose SetUp fills return 00001 and then captures the system's print into retorno.pdf, so
// each test opens the window, triggers the menu and reads the text back from the file.
class RetornoImpressao : public RetornoTest, protected ImpressaoPdf {
protected:
    void SetUp() override {
        RetornoTest::SetUp();
        // Return 00001: four products, a discount, an observation.
        retornoItem(704, 1, LUVA, "PAR", 4, 3, 0, 12);
        // 1 at 20,00 less 10 % is 18,00, the total the form prints for the detergent.
        retornoItem(705, 1, DETERGENTE, "GL", 1, 20, 10, 18);
        // 12 x 0,3333 = 3,9996, saved as 4: the form shows the four-decimal price and the stored
        // total 4,00.
        retornoItem(706, 1, ALCOOL, "FR", 12, 0.3333, 0, 4);
        // With the screw's 20 the items add to 20 + 12 + 18 + 4 = 54, so the form shows 54,00 less
        // 5,40 (10 %) as 48,60.
        exec("UPDATE DVO_RETORNO SET VL_DESCONTO = 5.4, PR_DESCONTO = 10, VL_TOTAL = VL_SUBTOTAL - 5.4, "
             "TL_OBSERVACOES = 'Devolvido por avaria no transporte.' WHERE ID_RETORNO = 1");
        // Handing over the items table lets the capture record whether its controls were paused
        // while the report read it.
        capturarImpressao(*sistema, QStringLiteral("retorno.pdf"), &drevo->tblRetornoProdutos);
    }
};

TEST_F(RetornoImpressao, TheFormShowsTheReturnItsSupplierProductsAndTotals) {
    TmovRetorno* w = abrirRetorno();
    // The print takes the return the list stands on, so it is moved to 00001 first.
    ASSERT_TRUE(cabecalho().locate("CD_RETORNO", QStringLiteral("00001")));
    componente<QAction>(w, "mnuImpNotaDevolucao")->trigger();
    ASSERT_EQ(impressoes, 1);
    EXPECT_EQ(modelo, QString("Formulário de Devoluções de Produtos"));
    EXPECT_TRUE(pausados) << "the items do not repaint while the report reads them";
    // Checked after the print returns: the items' controls must be enabled again.
    EXPECT_FALSE(drevo->tblRetornoProdutos.controlsDisabled()) << "and they do again afterwards";
    EXPECT_EQ(cabecalho().fieldByName("CD_RETORNO").asString(), "00001") << "the list did not move";

    const QString texto = textoPdf(pdf());
    for (const char* esperado : {"COMERCIAL BOA VISTA LTDA",
                                 "DEVOLUÇÃO DE PRODUTOS",
                                 "EMISSÃO:",
                                 "06/03/2024",
                                 "CLIENTE:",
                                 "DISTRIBUIDORA ALFA LTDA",
                                 "11.222.333/0001-44",
                                 "RUA DO COMÉRCIO, 45",
                                 "SÃO PAULO",
                                 "NOTA DE COMPRA:",
                                 "NF-1001",
                                 "04/03/2024",
                                 "DEVOLUÇÃO DE MERCADORIAS",
                                 "CÓDIGO",
                                 "DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS",
                                 "QUANT",
                                 "UNID",
                                 "VALOR UNIT",
                                 "VALOR TOTAL",
                                 "OBSERVAÇÕES:",
                                 "Devolvido por avaria no transporte.",
                                 "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The number may sit up to three lines under its caption in the extracted text.
    EXPECT_TRUE(texto.contains(QRegularExpression("Nº(?:[^\\n]*\\n){1,3}[^\\n]*00001")))
        << "the number under its caption";
    // Code, description, quantity, unit, unit price and total, by description.
    // (The database orders the accented Á after the plain letters, as the window's list does.)
    EXPECT_EQ(linha(texto, "P0003"), QString("P0003 DETERGENTE NEUTRO 5L 1 GL 20,00 18,00"));
    EXPECT_EQ(linha(texto, "P0002"), QString("P0002 LUVA DE PROTEÇÃO 4 PAR 3,00 12,00"));
    EXPECT_EQ(linha(texto, "P0001"), QString("P0001 PARAFUSO SEXTAVADO 10MM 2 UN 10,00 20,00"));
    EXPECT_EQ(linha(texto, "P0004"), QString("P0004 ÁLCOOL 70% 12 FR 0,3333 4,00"));
    // The three comparisons check the order by description, with the accented ÁLCOOL last.
    EXPECT_LT(texto.indexOf("P0003"), texto.indexOf("P0002"));
    EXPECT_LT(texto.indexOf("P0002"), texto.indexOf("P0001"));
    EXPECT_LT(texto.indexOf("P0001"), texto.indexOf("P0004"));
    // Only the end is checked, since the extracted line may hold other text before the caption.
    EXPECT_TRUE(linha(texto, "SUBTOTAL:").endsWith("SUBTOTAL: 54,00"))
        << linha(texto, "SUBTOTAL:").toStdString();
    EXPECT_TRUE(linha(texto, "DESCONTO:").endsWith("DESCONTO: 5,40"))
        << linha(texto, "DESCONTO:").toStdString();
    EXPECT_TRUE(linha(texto, "VALOR TOTAL:").endsWith("VALOR TOTAL: 48,60"))
        << linha(texto, "VALOR TOTAL:").toStdString();

    // Only when a capture folder is set, the first page is also kept as a 60 dpi PNG.
    if (!pastaCapturas().isEmpty())
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf(),
                                       QDir(pastaCapturas()).filePath("retorno_formulario")});
}

// Only the return's own products; a return of many products goes on to more pages with the
// heading on each and the totals after the last product.
TEST_F(RetornoImpressao, ALongReturnGoesOnToMorePages) {
    // Return 3 gets 70 rows cycling through products 1 to 4, row i at quantity i + 1, price 1 and
    // total i + 1.
    for (int i = 0; i < 70; ++i)
        retornoItem(800 + i, 3, 1 + i % 4, "UN", i + 1, 1, 0, i + 1);
    TmovRetorno* w = abrirRetorno();
    ASSERT_EQ(cabecalho().fieldByName("CD_RETORNO").asString(), "00003");
    componente<QAction>(w, "mnuImpNotaDevolucao")->trigger();
    ASSERT_EQ(impressoes, 1);
    const QString texto = textoPdf(pdf());
    // The total page count is read from the first page's footer.
    const auto total = QRegularExpression("Página 1 de (\\d+)").match(texto);
    ASSERT_TRUE(total.hasMatch());
    const int paginas = total.captured(1).toInt();
    EXPECT_GT(paginas, 1);
    EXPECT_EQ(texto.count(QString("DEVOLUÇÃO DE PRODUTOS")), paginas) << "the heading on every page";
    // 71 rows: the 70 added plus the one item return 3 already had.
    EXPECT_EQ(texto.count(QRegularExpression("^[ ]*P000\\d ", QRegularExpression::MultilineOption)), 71);
    EXPECT_FALSE(texto.contains("Devolvido por avaria")) << "not return 00001's";
    // The totals must come after the last product row, not on an earlier page.
    EXPECT_GT(texto.lastIndexOf("VALOR TOTAL:"), texto.lastIndexOf("P0001"));
    // 3 + 1 + 2 + ... + 70
    EXPECT_TRUE(linha(texto, "SUBTOTAL:").endsWith("2.488,00")) << linha(texto, "SUBTOTAL:").toStdString();
}

} // namespace
