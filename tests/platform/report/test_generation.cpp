// Laying a report out a slice at a time: the pages come out as a whole generation lays them, the
// page total is filled once known, a cancelled generation reads no further, a packed page paints
// and reads as it did before packing, the pages of a long report leave memory for a page file and
// read back as laid out, and a PDF export tells its progress and stops leaving no file.

#include "ReportTestKit.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <utility>
#include <vector>

using namespace report;
using namespace report_tests;

namespace {

// Rows in memory that count how far they were read.
class CountedRows : public MemoryPipeline {
public:
    using MemoryPipeline::MemoryPipeline;
    void next() override {
        ++reads;
        MemoryPipeline::next();
    }
    int reads = 0;
};

CountedRows productRows(int count) {
    CountedRows p({"CD_PRODUTO", "TX_DESCRICAO", "ID_CLASSE", "VL_VENDA"});
    for (int i = 1; i <= count; ++i)
        p.appendRow(QVariantList{QString("%1").arg(i, 5, 10, QChar('0')), QString("PRODUTO NÚMERO %1").arg(i),
                                 (i - 1) / 97 + 1, i * 3.75});
    return p;
}

ReportObject pageOfPages(double left, double top) {
    ReportObject page;
    page.kind = ObjectKind::SystemVariable;
    page.variable = SystemVariable::PageOfPages;
    page.left = left;
    page.top = top;
    page.width = 40;
    page.height = 5;
    page.hAlign = HAlign::Right;
    return page;
}

// A product list with "Página n de N" in the footer.
Layout listLayout() {
    Layout l;
    l.page = PageSetup::a4(Orientation::Portrait, 10);
    l.pipeline = "rows";
    l.pageHeader = band(10, {textObject("Relação de Produtos", 0, 0, 190), pageOfPages(150, 0)});
    l.detail =
        band(5, {fieldObject("rows", "CD_PRODUTO", 0, 0, 25), fieldObject("rows", "TX_DESCRICAO", 25, 0, 100),
                 fieldObject("rows", "VL_VENDA", 150, 0, 40, 5, "#,0.00")});
    l.pageFooter = band(6, {pageOfPages(150, 0)});
    return l;
}

// Groups by class, a new page for each, their totals, and a summary.
Layout groupedLayout() {
    Layout l = listLayout();
    Group g;
    g.field = "ID_CLASSE";
    g.header = band(7, {textObject("Classe", 0, 0, 30), fieldObject("rows", "ID_CLASSE", 30, 0, 20)});
    g.footer = band(7, {calcObject("rows", "VL_VENDA", CalcFunction::Sum, 150, 0, "#,0.00"),
                        calcObject("rows", "CD_PRODUTO", CalcFunction::Count, 100, 0)});
    g.newPage = true;
    g.reprintHeader = true;
    l.groups << g;
    l.summary = band(8, {textObject("Total geral", 0, 0, 40),
                         calcObject("rows", "VL_VENDA", CalcFunction::Sum, 150, 0, "#,0.00")});
    return l;
}

// Labels three across.
Layout labelLayout() {
    Layout l;
    l.page = PageSetup::a4(Orientation::Portrait, 10);
    l.pipeline = "rows";
    l.detail = band(
        30, {fieldObject("rows", "TX_DESCRICAO", 0, 5, 60), fieldObject("rows", "CD_PRODUTO", 0, 12, 60)});
    l.detail.columnPositions = {10, 75, 140};
    l.pageFooter = band(6, {pageOfPages(150, 0)});
    return l;
}

QStringList allTexts(const Document& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << QString("-- %1 --").arg(p + 1) << doc.texts(p);
    return out;
}

TEST(Generation, SlicesLayOutTheSamePagesAsAWholeGeneration) {
    struct Case {
        const char* name;
        Layout layout;
        int rows;
    };
    const Case cases[] = {
        {"list", listLayout(), 1500}, {"groups", groupedLayout(), 1500}, {"labels", labelLayout(), 300}};
    for (const Case& c : cases) {
        for (Report::PageStore store : {Report::PageStore::Expanded, Report::PageStore::Packed}) {
            for (int slice : {1, 4}) {
                SCOPED_TRACE(QString("%1, slice %2, %3")
                                 .arg(c.name)
                                 .arg(slice)
                                 .arg(store == Report::PageStore::Packed ? "packed" : "expanded")
                                 .toStdString());
                CountedRows rows = productRows(c.rows);
                Report r("Lista", c.layout);
                r.setPipeline("rows", &rows);
                const Document whole = r.generate();
                ASSERT_GT(whole.pageCount(), 8);

                const std::unique_ptr<Generation> g = r.start(store);
                const std::shared_ptr<const Document> doc = g->document();
                EXPECT_EQ(doc->readyPages(), 0);
                int steps = 0;
                int ready = 0;
                while (!g->step(slice)) {
                    ++steps;
                    EXPECT_FALSE(doc->complete);
                    EXPECT_GE(doc->readyPages(), ready + slice)
                        << "each step completes the pages it was asked";
                    ready = doc->readyPages();
                    // The total is not known yet; the number of the page is.
                    EXPECT_TRUE(doc->texts(0).contains("Página 1 de ..."))
                        << doc->texts(0).join('|').toStdString();
                }
                EXPECT_GT(steps, 1);
                EXPECT_TRUE(g->finished());
                EXPECT_TRUE(doc->complete);
                EXPECT_EQ(doc->readyPages(), whole.pageCount());
                EXPECT_EQ(allTexts(*doc), allTexts(whole));
                const QString last = QString("Página %1 de %1").arg(whole.pageCount());
                EXPECT_TRUE(doc->texts(doc->pageCount() - 1).contains(last));
                EXPECT_EQ(doc->pages.front().isPacked(), store == Report::PageStore::Packed);
            }
        }
    }
}

TEST(Generation, ACancelledGenerationReadsNoFurther) {
    CountedRows rows = productRows(3000);
    Report r("Lista", listLayout());
    r.setPipeline("rows", &rows);
    const std::unique_ptr<Generation> g = r.start(Report::PageStore::Packed);
    EXPECT_FALSE(g->step(2));
    const int read = rows.reads;
    EXPECT_LT(read, 3000 / 4) << "only the rows of the pages asked for are read";
    g->cancel();
    EXPECT_TRUE(g->cancelled());
    EXPECT_TRUE(g->step(10));
    g->finish();
    EXPECT_EQ(rows.reads, read);
    EXPECT_FALSE(g->finished());
    EXPECT_FALSE(g->document()->complete);
    EXPECT_TRUE(g->document()->texts(0).contains("Página 1 de ..."));
}

TEST(Generation, TheLayoutIsTheGenerationsOwnOnceStarted) {
    CountedRows rows = productRows(600);
    Report r("Lista", listLayout());
    r.setPipeline("rows", &rows);
    const std::unique_ptr<Generation> g = r.start(Report::PageStore::Packed);
    g->step(1);
    // A layout saved in the designer meanwhile.
    r.setLayout(labelLayout());
    g->finish();
    r.setLayout(listLayout());
    EXPECT_EQ(allTexts(*g->document()), allTexts(r.generate()));
}

// A page holding every kind of item.
Page everyKind() {
    Page page;
    DrawItem text;
    text.kind = DrawItem::Kind::Text;
    text.rect = QRectF(10, 10, 80, 6);
    text.text = "Descrição — ação\ncom duas linhas";
    text.font = QFont("DejaVu Sans", 9);
    text.font.setBold(true);
    text.color = Qt::darkBlue;
    text.fill = QColor(240, 240, 200);
    text.alignment = Qt::AlignRight | Qt::AlignVCenter;
    text.clip = true;
    page.items.push_back(text);
    DrawItem turned = text;
    turned.text = "VIRADO";
    turned.rotation = 90;
    turned.rect = QRectF(100, 20, 6, 40);
    turned.textWidth = 12.5;
    turned.fill = QColor();
    turned.font = QFont("DejaVu Serif", 7);
    page.items.push_back(turned);
    DrawItem numbers = text;
    numbers.text = "Página %1 de %2";
    numbers.pageVariable = true;
    numbers.rect = QRectF(150, 280, 40, 5);
    page.items.push_back(numbers);
    DrawItem line;
    line.kind = DrawItem::Kind::Line;
    line.rect = QRectF(QPointF(10, 30), QPointF(200, 30));
    line.penWidth = 0.3;
    line.color = Qt::black;
    page.items.push_back(line);
    DrawItem box;
    box.kind = DrawItem::Kind::Box;
    box.rect = QRectF(10, 40, 50, 20);
    box.penWidth = 0.5;
    box.color = Qt::red;
    box.fill = QColor(0, 128, 0, 100);
    page.items.push_back(box);
    DrawItem image;
    image.kind = DrawItem::Kind::Image;
    image.rect = QRectF(70, 40, 20, 20);
    image.image = QImage(8, 8, QImage::Format_ARGB32);
    image.image.fill(Qt::magenta);
    page.items.push_back(image);
    DrawItem bars;
    bars.kind = DrawItem::Kind::Bars;
    bars.rect = QRectF(10, 70, 60, 12);
    bars.color = Qt::black;
    bars.bars = {QRectF(10, 70, 0.3, 10), QRectF(10.9, 70, 0.762, 10), QRectF(12.1, 70, 0.3, 10)};
    page.items.push_back(bars);
    return page;
}

void expectSamePage(const Page& before, const Page& after) {
    ASSERT_EQ(after.items.size(), before.items.size());
    for (size_t i = 0; i < before.items.size(); ++i) {
        SCOPED_TRACE(i);
        const DrawItem& a = before.items[i];
        const DrawItem& b = after.items[i];
        EXPECT_EQ(a.kind, b.kind);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.clip, b.clip);
        EXPECT_EQ(a.pageVariable, b.pageVariable);
        EXPECT_EQ(a.alignment, b.alignment);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.textWidth, b.textWidth);
        EXPECT_EQ(a.font, b.font);
        EXPECT_EQ(a.color, b.color);
        EXPECT_EQ(a.fill, b.fill);
        EXPECT_EQ(a.penWidth, b.penWidth);
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(a.bars, b.bars);
    }
}

QImage painted(const Page& page) {
    QImage img(210 * 4, 297 * 4, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, 4.0);
    p.end();
    return img;
}

TEST(PackedPage, PaintsAndReadsAsBeforePacking) {
    Document doc;
    doc.pageSize = QSizeF(210, 297);
    doc.pages = {everyKind(), everyKind()};
    const Page before = doc.page(1);
    const QStringList textsBefore = doc.texts(1);
    const QImage imageBefore = painted(before);

    doc.pages[1].pack();
    ASSERT_TRUE(doc.pages[1].isPacked());
    EXPECT_TRUE(doc.pages[1].items.empty());
    EXPECT_LT(doc.pages[1].packed.size(), 1024);

    const Page after = doc.page(1);
    expectSamePage(before, after);
    EXPECT_TRUE(doc.texts(1).contains("Página 2 de 2"));
    EXPECT_EQ(doc.texts(1), textsBefore);
    EXPECT_EQ(painted(after), imageBefore);
    EXPECT_EQ(painted(doc.pages[1]), painted(doc.pages[0])) << "a packed page painted directly";
}

// The temporary folder of the process, for as long as it lives.
class TempFolder {
public:
    explicit TempFolder(const QString& path) : m_before(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", path.toUtf8());
    }
    ~TempFolder() { qputenv("TMPDIR", m_before); }

private:
    QByteArray m_before;
};

TEST(StoredPages, APageLeavesMemoryOnceCompleteAndReadsBackAsLaidOut) {
    CountedRows rows = productRows(1500);
    // Groups over several pages with their headers printed again, totals, a summary, page N of M.
    Report r("Lista", groupedLayout());
    r.setPipeline("rows", &rows);
    const Document whole = r.generate();
    const int n = whole.pageCount();
    ASSERT_GT(n, 20);

    const std::unique_ptr<Generation> g = r.start(Report::PageStore::Packed);
    const std::shared_ptr<const Document> doc = g->document();
    ASSERT_TRUE(doc->pageFile);
    while (!g->step(3)) {
        // Only the page being filled is held.
        for (int p = 0; p < doc->readyPages(); ++p)
            ASSERT_TRUE(doc->pages[static_cast<size_t>(p)].isStored()) << p;
        ASSERT_FALSE(doc->pages.back().isStored());
    }
    ASSERT_EQ(doc->pageCount(), n);
    for (const Page& p : doc->pages) {
        EXPECT_TRUE(p.isStored());
        EXPECT_TRUE(p.items.empty());
        EXPECT_TRUE(p.packed.isEmpty());
    }
    // Any page, in any order and again, as the whole generation laid it out.
    for (int p : {n - 1, 0, n / 2, n - 1, 1, 0}) {
        SCOPED_TRACE(p);
        expectSamePage(whole.page(p), doc->page(p));
    }
    const QStringList last = doc->texts(n - 1);
    EXPECT_TRUE(last.contains("Total geral"));
    EXPECT_EQ(last, whole.texts(n - 1));
    EXPECT_TRUE(last.contains(QString("Página %1 de %1").arg(n)));
    EXPECT_TRUE(doc->texts(n / 2).contains(QString("Página %1 de %2").arg(n / 2 + 1).arg(n)));
}

TEST(StoredPages, ThePageFileHasNoNameAndWithoutOneThePagesStayPackedInMemory) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* name;
        QString temp;
        bool stored;
    };
    // A file where the folder should be: nothing can be made in it, not even by root.
    QTemporaryDir other;
    const QString notAFolder = other.filePath("arquivo");
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const Case cases[] = {{"private file", folder.path(), true},
                          {"no folder to write in", notAFolder, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp(c.temp);
        CountedRows rows = productRows(600);
        Report r("Lista", listLayout());
        r.setPipeline("rows", &rows);
        const std::unique_ptr<Generation> g = r.start(Report::PageStore::Packed);
        g->step(4);
        EXPECT_EQ(bool(g->document()->pageFile), c.stored);
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << "what a report prints never lies on disk under a name";
        g->finish();
        const Document& doc = *g->document();
        EXPECT_EQ(doc.pages.front().isStored(), c.stored);
        EXPECT_TRUE(doc.pages.front().isPacked());
        EXPECT_EQ(allTexts(doc), allTexts(r.generate()));
    }
}

TEST(PdfExport, WritesEveryPageWithItsTotalsAndTellsItsProgress) {
    CountedRows rows = productRows(1500);
    Report r("Lista", groupedLayout());
    r.setPipeline("rows", &rows);
    const Document whole = r.generate();
    const int n = whole.pageCount();
    QTemporaryDir folder;
    const QString path = folder.filePath("lista.pdf");
    std::vector<std::pair<int, int>> told;
    QString error;
    ASSERT_TRUE(r.exportPdf(path, &error, [&](int done, int total) {
        told.emplace_back(done, total);
        return true;
    })) << error.toStdString();
    EXPECT_EQ(report_tests::pdfPageCount(path), n);
    const QString text = report_tests::pdfText(path);
    EXPECT_TRUE(text.contains(QString("Página %1 de %1").arg(n)));
    EXPECT_TRUE(text.contains("Total geral"));
    EXPECT_FALSE(text.contains("de ...")) << "every page has the total";

    // First the pages counted (their total not known yet), then written one by one.
    ASSERT_FALSE(told.empty());
    const auto writing = std::find_if(told.begin(), told.end(), [](const auto& t) { return t.second > 0; });
    ASSERT_NE(writing, told.begin());
    for (auto t = told.begin(); t != writing; ++t) {
        EXPECT_EQ(t->second, 0);
        if (t != told.begin()) {
            EXPECT_GT(t->first, std::prev(t)->first);
        }
    }
    ASSERT_EQ(told.end() - writing, n);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(writing[i], std::make_pair(i + 1, n));
}

TEST(PdfExport, StoppedItLeavesNoFileAndKeepsTheOneThereBefore) {
    struct Case {
        const char* name;
        bool whileWriting;
        bool fileBefore;
    };
    const Case cases[] = {{"while laying out", false, false},
                          {"while writing", true, false},
                          {"while laying out, over a file", false, true},
                          {"while writing, over a file", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedRows rows = productRows(1500);
        Report r("Lista", listLayout());
        r.setPipeline("rows", &rows);
        QTemporaryDir folder;
        const QString path = folder.filePath("lista.pdf");
        if (c.fileBefore) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("a PDF written before");
        }
        QString error = "unchanged";
        const bool written = r.exportPdf(path, &error, [&](int done, int total) {
            return c.whileWriting ? !(total > 0 && done == 3) : done < 5;
        });
        EXPECT_FALSE(written);
        EXPECT_TRUE(error.isEmpty()) << "stopped, not failed: " << error.toStdString();
        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.fileBefore) {
            EXPECT_EQ(left, QStringList{"lista.pdf"});
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("a PDF written before"));
        } else {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        }
        if (!c.whileWriting) {
            EXPECT_LT(rows.reads, 1500 / 2) << "the rows past the stop are not read";
        }
    }
}

} // namespace
