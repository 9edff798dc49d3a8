// What comes out: PDF files read back with poppler (texts, order, pages, sizes, fonts), Code 39
// bar codes scanned back from the rendered pixels, and refused codes.

#include "ReportTestKit.h"
#include "platform/report/Fonts.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"

#include <QFontInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report_tests;

namespace {

// The built-in product label: a 105 x 60 sheet, three labels across, bar code bottom to top.
Layout productLabels() {
    Layout l;
    l.page = PageSetup::custom(105, 60, 0);
    l.pipeline = "pplProdutos";
    ReportObject desc = fieldObject("pplProdutos", "TX_DESCRICAO", 7.673, 5.554, 4.498, 51.329);
    desc.rotation = 90;
    desc.font.size = 7;
    ReportObject price = fieldObject("pplProdutos", "VL_VENDA", 11.906, 37.042, 4.498, 18.256, "#,0.00");
    price.rotation = 90;
    price.font.size = 7;
    price.blankWhenZero = true;
    ReportObject bar = fieldObject("pplProdutos", "CD_PRODUTO", 17.198, 18.804, 12.965, 37.306);
    bar.kind = ObjectKind::BarCode;
    bar.rotation = 90;
    bar.font = FontStyle{"Courier New", 10, true, false, false};
    l.detail = band(59.002, {desc, price, bar});
    l.detail.columnPositions = {0, 35, 70};
    l.detail.columnWidth = 35;
    return l;
}

TEST(Pdf, TextsInOrderPagesAndSheetSize) {
    QTemporaryDir dir;
    MemoryPipeline rows({"N", "VL"});
    for (int i = 1; i <= 120; ++i)
        rows.appendRow(QVariantList{QString("Item %1").arg(i, 3, 10, QChar('0')), i * 1000.5});
    Layout l;
    l.page = PageSetup::a4(Orientation::Landscape, 10);
    l.pipeline = "ppl";
    l.pageHeader = band(10, {textObject("Relação de Fornecedores", 0, 0, 100)});
    l.detail =
        band(5, {fieldObject("ppl", "N", 0, 0), fieldObject("ppl", "VL", 60, 0, 40, 5, "#,0.00;-#,0.00")});
    ReportObject page;
    page.kind = ObjectKind::SystemVariable;
    page.variable = SystemVariable::PageOfPages;
    page.left = 200;
    page.width = 60;
    l.pageFooter = band(6, {page});
    Report r("Relação de Fornecedores", l);
    r.setPipeline("ppl", &rows);
    const QString path = dir.filePath("relatorio.pdf");
    QString error;
    ASSERT_TRUE(r.exportPdf(path, &error)) << error.toStdString();

    // 190 mm of body less 16: 34 rows a page.
    EXPECT_EQ(pdfPageCount(path), 4);
    const QSizeF pts = pdfPageSizePts(path);
    EXPECT_NEAR(pts.width(), 297 / 25.4 * 72, 0.5);
    EXPECT_NEAR(pts.height(), 210 / 25.4 * 72, 0.5);
    const QStringList pages = pdfText(path).split('\f');
    ASSERT_GE(pages.size(), 4);
    for (int p = 0; p < 4; ++p) {
        EXPECT_TRUE(pages[p].contains("Relação de Fornecedores"));
        EXPECT_TRUE(pages[p].contains(QString("Página %1 de 4").arg(p + 1)));
    }
    EXPECT_TRUE(pages[0].contains(QRegularExpression("Item 001\\s+1.000,50")));
    EXPECT_TRUE(pages[3].contains(QRegularExpression("Item 120\\s+120.060,00")));
    const QString all = pdfText(path, false);
    int last = -1;
    for (int i = 1; i <= 120; ++i) {
        const int at = all.indexOf(QString("Item %1").arg(i, 3, 10, QChar('0')));
        ASSERT_GT(at, last) << "item " << i << " out of order";
        last = at;
    }
}

TEST(Pdf, LiberationFontsStandInForArialAndCourierNew) {
    installFontSubstitutions();
    EXPECT_EQ(QFontInfo(makeFont(FontStyle{"Arial", 10, false, false, false})).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(makeFont(FontStyle{"Courier New", 10, true, false, false})).family(),
              "Liberation Mono");

    QTemporaryDir dir;
    Layout l;
    ReportObject mono = textObject("Código", 0, 10);
    mono.font.family = "Courier New";
    l.detail = band(20, {textObject("Arial", 0, 0), mono});
    const QString path = dir.filePath("fontes.pdf");
    ASSERT_TRUE(Report("Fontes", l).exportPdf(path));
    const QString fonts = run("pdffonts", {path});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("LiberationMono")) << fonts.toStdString();
}

TEST(Pdf, AFileThatCannotBeWrittenIsReportedInPortuguese) {
    QTemporaryDir dir;
    Layout l;
    l.detail = band(5, {textObject("x", 0, 0)});
    for (const QString& path : {dir.path(), dir.filePath("nao/existe/relatorio.pdf")}) {
        QString error;
        EXPECT_FALSE(Report("X", l).exportPdf(path, &error)) << path.toStdString();
        EXPECT_TRUE(error.startsWith("Não foi possível gravar o arquivo \"" + path + "\""))
            << error.toStdString();
    }
}

// Product labels printed to PDF, rasterised by poppler and the bar codes read back.
TEST(BarCode, LabelsScanBackFromThePdfBottomToTop) {
    QTemporaryDir dir;
    MemoryPipeline products({"CD_PRODUTO", "TX_DESCRICAO", "VL_VENDA"});
    products.appendRow(QVariantList{"00123", "PARAFUSO SEXTAVADO", 12.35});
    products.appendRow(QVariantList{"A-9.Z", "PORCA", 0.0});
    products.appendRow(QVariantList{"7", "ARRUELA", 1.5});
    Report r("Etiquetas de Produtos", productLabels());
    r.setPipeline("pplProdutos", &products);
    const QString path = dir.filePath("etiquetas.pdf");
    ASSERT_TRUE(r.exportPdf(path));
    ASSERT_EQ(pdfPageCount(path), 1);
    const int dpi = 1200;
    const QImage img = pdfPageImage(path, 1, dpi, dir.path());
    ASSERT_FALSE(img.isNull());
    const double s = dpi / 25.4;
    const QStringList expected{"00123", "A-9.Z", "7"};
    for (int label = 0; label < 3; ++label) {
        const double left = label * 35 + 17.198;
        // Across the bars, a little in from the box's left edge; from the bottom of the box up.
        const int x = qRound((left + 2.0) * s);
        const auto read =
            readCode39(columnSamplesUpwards(img, x, qRound(18.804 * s), qRound((18.804 + 37.306) * s)));
        ASSERT_TRUE(read.has_value()) << "label " << label + 1;
        EXPECT_EQ(read->text, expected[label]);
        EXPECT_NEAR(read->narrow, 0.254 * s, 1.5) << "narrow module of 0.254 mm";
        EXPECT_NEAR(read->wide / read->narrow, 3.0, 0.25);
        // Read top to bottom it is not a valid code: the start is at the bottom.
        std::vector<bool> down =
            columnSamplesUpwards(img, x, qRound(18.804 * s), qRound((18.804 + 37.306) * s));
        std::reverse(down.begin(), down.end());
        const auto backwards = readCode39(down);
        EXPECT_TRUE(!backwards || backwards->text != expected[label]);
    }
    // Left-aligned along the reading direction: the first bar starts at the bottom of the box.
    const Document doc = r.generate();
    const auto bars = itemsOf(doc, 0, DrawItem::Kind::Bars);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_NEAR(bars[0]->bars.first().bottom(), 18.804 + 37.306, 1e-6);
    // The code as text beside the bars, turned like them, and the price blank when zero.
    const DrawItem* human = findText(doc, 0, "00123");
    ASSERT_TRUE(human);
    EXPECT_EQ(human->rotation, 90);
    EXPECT_GE(human->rect.left(), bars[0]->bars.first().right() - 1e-6);
    EXPECT_TRUE(findText(doc, 0, "12,35"));
    EXPECT_FALSE(findText(doc, 0, "0,00"));
}

TEST(BarCode, UnrotatedCodeScansLeftToRight) {
    Layout l;
    ReportObject bar = textObject("QUINDAR-2024", 0, 0, 100, 15);
    bar.kind = ObjectKind::BarCode;
    bar.hAlign = HAlign::Center;
    l.detail = band(20, {bar});
    const Document doc = Report("X", l).generate();
    ASSERT_TRUE(doc.problems.isEmpty());
    const int dpi = 600;
    const double s = dpi / 25.4;
    const QImage img = renderPage(doc, 0, dpi);
    const auto read = readCode39(rowSamples(img, qRound((10 + 3) * s), qRound(10 * s), qRound(110 * s)));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, "QUINDAR-2024");
}

struct Refusal {
    const char* name;
    QString code;
    double boxLength;
    QString mentions;
};

class BarCodeRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BarCodeRefusal, IsNotPrintedAndSaysWhy) {
    const Refusal& c = GetParam();
    MemoryPipeline products({"CD_PRODUTO"});
    products.appendRow(QVariantList{c.code});
    products.appendRow(QVariantList{"123"});
    Layout l = productLabels();
    l.detail.objects[2].height = c.boxLength;
    Report r("Etiquetas de Produtos", l);
    r.setPipeline("pplProdutos", &products);
    const Document doc = r.generate();
    ASSERT_EQ(doc.problems.size(), 1);
    EXPECT_TRUE(doc.problems[0].contains(c.code)) << doc.problems[0].toStdString();
    EXPECT_TRUE(doc.problems[0].contains(c.mentions)) << doc.problems[0].toStdString();
    const auto bars = itemsOf(doc, 0, DrawItem::Kind::Bars);
    ASSERT_EQ(bars.size(), 1u) << "only the good code is drawn";
    EXPECT_GE(bars[0]->rect.left(), 35);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BarCodeRefusal,
    ::testing::Values(
        // 20 characters need 22 x 16 - 1 modules of 0.254 mm: far more than the 37 mm box.
        Refusal{"TooLong", "12345678901234567890", 37.306, "não cabe"},
        // Seven characters fit 37.306 mm exactly only up to 146 modules: eight do not.
        Refusal{"OneTooMany", "12345678", 37.306, "não cabe"}, Refusal{"LowerCase", "abc", 37.306, "\"a\""},
        Refusal{"Accent", "AÇO", 37.306, "\"Ç\""}, Refusal{"Asterisk", "A*B", 37.306, "\"*\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarCode, SevenCharactersFitTheProductLabel) {
    MemoryPipeline products({"CD_PRODUTO"});
    products.appendRow(QVariantList{"1234567"});
    Report r("Etiquetas de Produtos", productLabels());
    r.setPipeline("pplProdutos", &products);
    const Document doc = r.generate();
    EXPECT_TRUE(doc.problems.isEmpty());
    EXPECT_EQ(itemsOf(doc, 0, DrawItem::Kind::Bars).size(), 1u);
}

} // namespace
