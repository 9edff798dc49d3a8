// The preview widget (zoom, pages) and printing through QPrinter (page range, cancel, state).

#include "ReportTestKit.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/PrintJob.h"
#include "platform/report/Report.h"

#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report_tests;

namespace {

// A three-page list with a header and page numbers.
std::shared_ptr<const Document> threePages() {
    static MemoryPipeline rows = [] {
        MemoryPipeline p({"CD_PRODUTO", "TX_DESCRICAO", "VL_VENDA"});
        for (int i = 1; i <= 130; ++i)
            p.appendRow(QVariantList{QString("%1").arg(i, 5, 10, QChar('0')),
                                     QString("PRODUTO NÚMERO %1").arg(i), i * 3.75});
        return p;
    }();
    Layout l;
    l.page = PageSetup::a4(Orientation::Portrait, 10);
    l.pipeline = "pplProdutos";
    ReportObject title = textObject("Relação de Produtos", 0, 0, 190, 8);
    title.font.size = 14;
    title.font.bold = true;
    title.hAlign = HAlign::Center;
    ReportObject rule = textObject("", 0, 14, 190, 1);
    rule.kind = ObjectKind::Line;
    l.pageHeader =
        band(16, {title, textObject("Código", 0, 9, 25), textObject("Descrição", 25, 9, 100), rule});
    l.detail = band(5, {fieldObject("pplProdutos", "CD_PRODUTO", 0, 0, 25),
                        fieldObject("pplProdutos", "TX_DESCRICAO", 25, 0, 100),
                        fieldObject("pplProdutos", "VL_VENDA", 150, 0, 40, 5, "#,0.00;-#,0.00")});
    l.detail.objects[2].hAlign = HAlign::Right;
    ReportObject page;
    page.kind = ObjectKind::SystemVariable;
    page.variable = SystemVariable::PageOfPages;
    page.left = 150;
    page.width = 40;
    page.hAlign = HAlign::Right;
    l.pageFooter = band(6, {page});
    Report r("Relação de Produtos", l);
    r.setPipeline("pplProdutos", &rows);
    return std::make_shared<const Document>(r.generate());
}

TEST(Preview, ZoomModesFitThePageAndPercentagesAreExact) {
    PreviewWidget preview;
    preview.resize(900, 700);
    preview.show();
    QSignalSpy zooms(&preview, &PreviewWidget::zoomChanged);
    preview.setDocument(threePages());
    const QWidget* page = preview.findChild<QWidget*>("pagina");
    ASSERT_TRUE(page);

    preview.setZoomPercent(100);
    EXPECT_EQ(preview.zoomPercent(), 100);
    EXPECT_NEAR(preview.pixelsPerMm(), preview.logicalDpiX() / 25.4, 1e-9);
    preview.setZoomPercent(150);
    EXPECT_EQ(preview.zoomPercent(), 150);
    EXPECT_EQ(zooms.takeLast().at(0).toInt(), 150);
    preview.setZoomPercent(5000);
    EXPECT_EQ(preview.zoomPercent(), 800) << "out-of-range percentages are held to the limits";

    preview.setZoomMode(PreviewWidget::ZoomMode::WholePage);
    const int sheetHeight = qRound(297 * preview.pixelsPerMm());
    EXPECT_LE(sheetHeight, preview.viewport()->height());
    EXPECT_GT(sheetHeight, preview.viewport()->height() - 60);
    preview.setZoomMode(PreviewWidget::ZoomMode::PageWidth);
    const int sheetWidth = qRound(210 * preview.pixelsPerMm());
    EXPECT_LE(page->width(), preview.viewport()->width());
    EXPECT_GT(sheetWidth, preview.viewport()->width() - 80);
    preview.resize(600, 700);
    EXPECT_LT(qRound(210 * preview.pixelsPerMm()), sheetWidth) << "page width follows the window";
}

TEST(Preview, PageNavigationStaysWithinTheDocument) {
    PreviewWidget preview;
    QSignalSpy pages(&preview, &PreviewWidget::pageChanged);
    EXPECT_EQ(preview.currentPage(), 0);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 0) << "nothing to show yet";
    preview.setDocument(threePages());
    EXPECT_EQ(preview.currentPage(), 1);
    preview.priorPage();
    EXPECT_EQ(preview.currentPage(), 1);
    preview.lastPage();
    EXPECT_EQ(preview.currentPage(), 3);
    preview.nextPage();
    EXPECT_EQ(preview.currentPage(), 3);
    preview.setPage(99);
    EXPECT_EQ(preview.currentPage(), 3);
    preview.setPage(2);
    EXPECT_EQ(preview.currentPage(), 2);
    preview.firstPage();
    QList<int> seen;
    for (const auto& args : pages)
        seen << args.at(0).toInt();
    EXPECT_EQ(seen, (QList<int>{1, 3, 2, 1}));
}

TEST(Preview, PaintsThePageItShows) {
    PreviewWidget preview;
    preview.resize(1000, 1300);
    preview.setDocument(threePages());
    preview.setZoomPercent(100);
    preview.show();
    preview.setPage(3);
    const QImage shot = preview.grab().toImage();
    shot.save("/tmp/quindar-preview.png");
    // The sheet is white and its texts dark: both must be there.
    int dark = 0, white = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const int g = qGray(shot.pixel(x, y));
            if (g < 80)
                ++dark;
            else if (g > 250)
                ++white;
        }
    EXPECT_GT(white, shot.width() * shot.height() / 20);
    EXPECT_GT(dark, 200);
}

class Printing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    std::shared_ptr<const Document> doc = threePages();

    void SetUp() override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("impressao.pdf"));
    }
};

TEST_F(Printing, PrintsEveryPageAndReportsItsState) {
    PrintJob job;
    QSignalSpy state(&job, &PrintJob::printingChanged);
    QSignalSpy progress(&job, &PrintJob::progress);
    EXPECT_EQ(job.print(*doc, printer), PrintJob::Outcome::Printed);
    EXPECT_EQ(state.size(), 2);
    EXPECT_TRUE(state[0].at(0).toBool());
    EXPECT_FALSE(state[1].at(0).toBool());
    EXPECT_EQ(progress.size(), 3);
    EXPECT_EQ(job.statusText(), "Impressão concluída.");
    EXPECT_FALSE(job.isPrinting());
    const QString path = dir.filePath("impressao.pdf");
    EXPECT_EQ(pdfPageCount(path), 3);
    EXPECT_TRUE(pdfText(path).contains("Página 3 de 3"));
}

TEST_F(Printing, PrintsOnlyThePagesAsked) {
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    PrintJob job;
    EXPECT_EQ(job.print(*doc, printer), PrintJob::Outcome::Printed);
    const QStringList pages = pdfText(dir.filePath("impressao.pdf")).split('\f');
    EXPECT_EQ(pdfPageCount(dir.filePath("impressao.pdf")), 2);
    EXPECT_TRUE(pages[0].contains("Página 2 de 3"));
}

TEST_F(Printing, CancelStopsBetweenPages) {
    PrintJob job;
    QStringList statuses;
    QObject::connect(&job, &PrintJob::statusChanged, [&](const QString& s) { statuses << s; });
    QObject::connect(&job, &PrintJob::progress, [&](int page, int) {
        if (page == 1) job.cancel();
    });
    EXPECT_EQ(job.print(*doc, printer), PrintJob::Outcome::Cancelled);
    EXPECT_FALSE(job.isPrinting());
    EXPECT_EQ(statuses.count("Imprimindo a página 2 de 3"), 0);
    EXPECT_EQ(statuses.last(), "Impressão cancelada.");
    // Nothing to cancel when nothing prints.
    job.cancel();
    EXPECT_EQ(job.statusText(), "Impressão cancelada.");
}

} // namespace
