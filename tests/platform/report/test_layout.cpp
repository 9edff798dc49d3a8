// How the engine lays bands out on pages: groups and sums, page numbers, labels in columns,
// growing memos, sub-reports, and the guards against runaway or missing data.

#include "ReportTestKit.h"
#include "platform/report/Paint.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;
using namespace report_tests;

namespace {

constexpr double kTol = 1e-6;

// Invoices grouped by CFOP, with an amount column, group sums and a grand total.
class GroupedList : public ::testing::Test {
protected:
    MemoryPipeline rows{{"ID_CFOP", "CD_DOCUMENTO", "VL_TOTAL"}};
    Report report;

    void SetUp() override {
        Layout l;
        l.pipeline = "pplCompras";
        Group g;
        g.field = "ID_CFOP";
        g.header = band(6, {textObject("CFOP", 0, 0, 15), fieldObject("pplCompras", "ID_CFOP", 15, 0)});
        g.footer =
            band(6, {textObject("Total CFOP", 0, 0),
                     calcObject("pplCompras", "VL_TOTAL", CalcFunction::Sum, 100, 0, "#,0.00;-#,0.00")});
        l.groups = {g};
        l.detail = band(5, {fieldObject("pplCompras", "CD_DOCUMENTO", 0, 0),
                            fieldObject("pplCompras", "VL_TOTAL", 100, 0, 40, 5, "#,0.00;-#,0.00")});
        l.summary =
            band(6, {textObject("Total", 0, 0),
                     calcObject("pplCompras", "VL_TOTAL", CalcFunction::Sum, 100, 0, "#,0.00;-#,0.00"),
                     calcObject("pplCompras", "", CalcFunction::Count, 150, 0)});
        report = Report("Relatório Financeiro de Compras por CFOP", l);
        report.setPipeline("pplCompras", &rows);
    }
};

TEST_F(GroupedList, EachKeyGetsHeaderRowsAndItsOwnSumNullsTogether) {
    rows.appendRow(QVariantList{5102, "NF1", 10.0});
    rows.appendRow(QVariantList{5102, "NF2", 20.5});
    rows.appendRow(QVariantList{QVariant(), "NF3", 5.0});
    rows.appendRow(QVariantList{QVariant(), "NF4", 7.0});
    rows.appendRow(QVariantList{6102, "NF5", 1234.0});
    const Document doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0), (QStringList{"CFOP",       "5102",       "NF1",      "10,00", "NF2",      "20,50",
                                         "Total CFOP", "30,50",      "CFOP",     "NF3",   "5,00",     "NF4",
                                         "7,00",       "Total CFOP", "12,00",    "CFOP",  "6102",     "NF5",
                                         "1.234,00",   "Total CFOP", "1.234,00", "Total", "1.276,50", "5"}));
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join('\n').toStdString();
}

TEST_F(GroupedList, TheFieldsReadOfAPipelineAreItsObjectsAndBreaksOnce) {
    Layout l = report.layout();
    SubReport itens;
    itens.pipeline = "pplItens";
    ReportObject semFonte = fieldObject("", "VL_UNITARIO", 0, 0);
    itens.detail = band(5, {semFonte, fieldObject("pplCompras", "DT_COMPRA", 40, 0)});
    l.subReports = {itens};
    l.pageHeader = band(5, {fieldObject("pplEmpresa", "TX_NOME", 0, 0), textObject("VL_FRETE", 60, 0)});
    EXPECT_EQ(fieldsRead(l, "pplCompras"), (QStringList{"ID_CFOP", "CD_DOCUMENTO", "VL_TOTAL", "DT_COMPRA"}));
    EXPECT_EQ(fieldsRead(l, "pplItens"), QStringList{"VL_UNITARIO"})
        << "an object without a pipeline reads its band's";
    EXPECT_EQ(fieldsRead(l, "pplEmpresa"), QStringList{"TX_NOME"});
}

TEST_F(GroupedList, AKeyThatComesBackLaterStartsANewGroup) {
    rows.appendRow(QVariantList{1, "A", 1.0});
    rows.appendRow(QVariantList{2, "B", 2.0});
    rows.appendRow(QVariantList{1, "C", 4.0});
    const QStringList texts = report.generate().texts(0);
    EXPECT_EQ(texts.count("Total CFOP"), 3);
    EXPECT_EQ(texts.mid(texts.size() - 3), (QStringList{"Total", "7,00", "3"}));
}

TEST_F(GroupedList, NoRowsPrintsOnePageWithEmptyTotals) {
    const Document doc = report.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.texts(0), (QStringList{"Total", "0,00", "0"}));
}

TEST_F(GroupedList, NestedGroupsCloseInnerFirstAndResetOnOuterBreak) {
    Layout l = report.layout();
    l.pipeline = "pplCompras";
    Group inner;
    inner.field = "CD_DOCUMENTO";
    inner.header = band(5, {fieldObject("pplCompras", "CD_DOCUMENTO", 0, 0)});
    inner.footer = band(5, {calcObject("pplCompras", "VL_TOTAL", CalcFunction::Sum, 0, 0, "0.00")});
    l.groups.append(inner);
    l.detail = band(5, {fieldObject("pplCompras", "VL_TOTAL", 0, 0, 40, 5, "0.0")});
    l.summary.reset();
    report.setLayout(l);
    rows.appendRow(QVariantList{1, "X", 1.0});
    rows.appendRow(QVariantList{1, "X", 2.0});
    rows.appendRow(QVariantList{2, "X", 4.0}); // same document code, other CFOP: a new inner group
    EXPECT_EQ(report.generate().texts(0),
              (QStringList{"CFOP", "1", "X", "1,0", "2,0", "3,00", "Total CFOP", "3,00", "CFOP", "2", "X",
                           "4,0", "4,00", "Total CFOP", "4,00"}));
}

TEST_F(GroupedList, GroupOnNewPageAndHeaderRepeatedOnContinuationPages) {
    Layout l = report.layout();
    l.groups[0].newPage = true;
    l.groups[0].reprintHeader = true;
    l.page = PageSetup::custom(100, 60, 5); // 50 mm of body: a few rows a page
    report.setLayout(l);
    for (int i = 0; i < 12; ++i)
        rows.appendRow(QVariantList{1, QString("A%1").arg(i), 1.0});
    rows.appendRow(QVariantList{2, "B0", 1.0});
    const Document doc = report.generate();
    ASSERT_GE(doc.pageCount(), 3);
    for (int p = 0; p < doc.pageCount(); ++p)
        EXPECT_EQ(doc.texts(p).value(0), "CFOP") << "page " << p + 1;
    const QStringList last = doc.texts(doc.pageCount() - 1);
    EXPECT_TRUE(last.contains("B0"));
    EXPECT_FALSE(last.contains("A11")) << "the second CFOP starts on a page of its own";
    EXPECT_TRUE(doc.texts(doc.pageCount() - 2).contains("A11"));
}

// A list long enough for several pages, with a header, a footer and page N of M.
TEST(PageFlow, PageNumbersOfTheCountAndNoRowUnderTheFooter) {
    MemoryPipeline rows({"N"});
    for (int i = 1; i <= 120; ++i)
        rows.appendRow(QVariantList{i});
    Layout l;
    l.page = PageSetup::a4(Orientation::Portrait, 10);
    l.pipeline = "ppl";
    l.pageHeader = band(12, {textObject("Relação", 0, 0)});
    l.detail = band(5, {fieldObject("ppl", "N", 0, 0)});
    ReportObject pageOf;
    pageOf.kind = ObjectKind::SystemVariable;
    pageOf.variable = SystemVariable::PageOfPages;
    pageOf.left = 150;
    pageOf.top = 1;
    pageOf.width = 40;
    ReportObject printed = pageOf;
    printed.variable = SystemVariable::PrintDateTime;
    printed.left = 0;
    l.pageFooter = band(8, {printed, pageOf});
    Report r("Lista", l);
    r.setPipeline("ppl", &rows);
    r.setPrintDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30, 5)));
    const Document doc = r.generate();

    // 277 mm of body less 12 of header and 8 of footer: 257 mm, 51 rows of 5 mm per page.
    ASSERT_EQ(doc.pageCount(), 3);
    int numbers = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = doc.texts(p);
        EXPECT_EQ(texts.first(), "Relação");
        EXPECT_EQ(texts.last(), QString("Página %1 de 3").arg(p + 1));
        EXPECT_TRUE(texts.contains("05/03/2024 14:30:05"));
        const DrawItem* footer = findText(doc, p, QString("Página %1 de 3").arg(p + 1));
        ASSERT_TRUE(footer);
        EXPECT_NEAR(footer->rect.top(), 297 - 10 - 8 + 1, kTol);
        for (const DrawItem& it : doc.pages[p].items) {
            bool isNumber = false;
            it.text.toInt(&isNumber);
            if (!isNumber) continue;
            ++numbers;
            EXPECT_LE(it.rect.bottom(), 297 - 10 - 8 + kTol) << it.text.toStdString();
            EXPECT_GE(it.rect.top(), 10 + 12 - kTol);
        }
    }
    EXPECT_EQ(numbers, 120);
    EXPECT_EQ(doc.texts(0).value(1), "1");
    EXPECT_EQ(doc.texts(1).value(1), "52");
}

TEST(PageFlow, TitleOnceSummaryAtTheEndAndHeaderSkippedOnFirstPageWhenAsked) {
    MemoryPipeline rows({"N"});
    for (int i = 1; i <= 70; ++i)
        rows.appendRow(QVariantList{i});
    Layout l;
    l.pipeline = "ppl";
    l.pageHeader = band(10, {textObject("Cabeçalho", 0, 0)});
    l.pageHeader->printOnFirstPage = false;
    l.title = band(20, {textObject("Título", 0, 0)});
    l.detail = band(5, {fieldObject("ppl", "N", 0, 0)});
    l.summary = band(10, {textObject("Fim", 0, 0)});
    Report r("Lista", l);
    r.setPipeline("ppl", &rows);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.texts(0).first(), "Título");
    EXPECT_FALSE(doc.texts(0).contains("Cabeçalho"));
    EXPECT_EQ(doc.texts(1).first(), "Cabeçalho");
    EXPECT_FALSE(doc.texts(1).contains("Título"));
    EXPECT_EQ(doc.texts(1).last(), "Fim");
    EXPECT_NEAR(findText(doc, 0, "Título")->rect.top(), 10, kTol);
    EXPECT_NEAR(findText(doc, 0, "1")->rect.top(), 30, kTol);
}

// Labels: the mailing labels of the supplier window (Letter, three across) and the product
// labels (105 x 60 sheet, one row a sheet).
struct LabelCase {
    const char* name;
    PageSetup page;
    QVector<double> columns;
    double labelHeight;
    int startPosition;
    int labels;
    int expectedPages;
    int firstLabelPage; // 1-based
    int firstLabelColumn;
    double firstLabelTop; // of the label's band on its page
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, FillAcrossThenDownAndBlankRowsKeepTheirPlace) {
    const LabelCase& c = GetParam();
    MemoryPipeline rows({"TX_NOME"});
    for (int i = 1; i < c.startPosition; ++i)
        rows.appendRow(QVariantList{QVariant()});
    for (int i = 1; i <= c.labels; ++i)
        rows.appendRow(QVariantList{QString("Etiqueta %1").arg(i)});
    Layout l;
    l.page = c.page;
    l.pipeline = "pplEtiquetas";
    l.detail = band(c.labelHeight, {fieldObject("pplEtiquetas", "TX_NOME", 3.44, 2.381, 30)});
    l.detail.columnPositions = c.columns;
    l.detail.columnWidth = c.columns.size() > 1 ? c.columns[1] - c.columns[0] : 0;
    Report r("Etiquetas", l);
    r.setPipeline("pplEtiquetas", &rows);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pageCount(), c.expectedPages);
    if (c.labels == 0) {
        EXPECT_TRUE(doc.pages[0].items.empty());
        return;
    }
    const DrawItem* first = findText(doc, c.firstLabelPage - 1, "Etiqueta 1");
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->rect.left(), c.columns[c.firstLabelColumn] + 3.44, kTol);
    EXPECT_NEAR(first->rect.top(), c.firstLabelTop + 2.381, kTol);
    // Every label is where its position says: position k -> row k / columns, column k % columns.
    const int perRow = static_cast<int>(c.columns.size());
    const int rowsPerPage = static_cast<int>((c.page.printableHeight() + kTol) / c.labelHeight);
    for (int i = 1; i <= c.labels; ++i) {
        const int k = c.startPosition - 1 + i - 1;
        const int page = k / (perRow * rowsPerPage);
        const int row = (k / perRow) % rowsPerPage;
        const DrawItem* it = findText(doc, page, QString("Etiqueta %1").arg(i));
        ASSERT_TRUE(it) << "label " << i << " on page " << page + 1;
        EXPECT_NEAR(it->rect.left(), c.columns[k % perRow] + 3.44, kTol);
        EXPECT_NEAR(it->rect.top(), c.page.marginTop + row * c.labelHeight + 2.381, kTol);
    }
}

PageSetup letterLabels() {
    PageSetup p = PageSetup::letter();
    p.marginTop = p.marginBottom = 12;
    p.marginLeft = p.marginRight = 5;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Labels,
    ::testing::Values(
        // Start position 4 with two suppliers: first row empty, labels in the second row.
        LabelCase{"Carta", letterLabels(), {5.000, 73.666, 142.332}, 25.4, 4, 2, 1, 1, 0, 12 + 25.4},
        // Ten rows of three a Letter sheet: the 31st label opens the second sheet.
        LabelCase{"CartaDuasFolhas", letterLabels(), {5.000, 73.666, 142.332}, 25.4, 1, 31, 2, 1, 0, 12},
        // Start position 5 on the product sheet: second sheet (row), second column.
        LabelCase{"Produtos", PageSetup::custom(105, 60, 0), {0, 35, 70}, 59.002, 5, 4, 3, 2, 1, 0},
        LabelCase{"SemEtiquetas", PageSetup::custom(105, 60, 0), {0, 35, 70}, 59.002, 1, 0, 1, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A memo that grows its band, pushing what stands below it down.
TEST(Stretch, MemoGrowsItsBandAndMovesWhatIsBelow) {
    MemoryPipeline rows({"TL_OBSERVACOES", "CD"});
    const QString longText = QString("palavra ").repeated(60).trimmed();
    rows.appendRow(QVariantList{longText, "A"});
    rows.appendRow(QVariantList{"curta", "B"});
    Layout l;
    l.pipeline = "ppl";
    ReportObject memo = fieldObject("ppl", "TL_OBSERVACOES", 0, 0, 50, 5);
    memo.kind = ObjectKind::Memo;
    memo.stretch = true;
    l.detail =
        band(12, {memo, fieldObject("ppl", "CD", 0, 6, 20, 5), fieldObject("ppl", "CD", 60, 0, 20, 5)});
    Report r("Memo", l);
    r.setPipeline("ppl", &rows);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pageCount(), 1);
    const auto& items = doc.pages[0].items;
    // The first row's memo lines, then its code below them (moved), the code beside (not moved).
    int lines = 0;
    double lastLineBottom = 0;
    for (const DrawItem& it : items) {
        if (!it.text.startsWith("palavra")) continue;
        ++lines;
        EXPECT_LE(it.rect.width(), 50 + kTol);
        lastLineBottom = it.rect.bottom();
    }
    EXPECT_GT(lines, 5);
    QVector<const DrawItem*> codesA;
    for (const DrawItem& it : items)
        if (it.text == "A") codesA << &it;
    ASSERT_EQ(codesA.size(), 2);
    const double growth = lastLineBottom - 10 - 5;
    EXPECT_NEAR(codesA[0]->rect.top(), 10 + 6 + growth, 1e-3) << "the code under the memo moves down";
    EXPECT_NEAR(codesA[1]->rect.top(), 10, kTol) << "the code beside the memo stays";
    const DrawItem* b = findText(doc, 0, "curta");
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->rect.top(), 10 + 12 + growth, 1e-3) << "the next row starts below the grown band";
}

TEST(Stretch, MemoTallerThanAPageContinuesOnTheNextWithEveryLine) {
    MemoryPipeline rows({"TX"});
    QStringList paragraphs;
    for (int i = 1; i <= 90; ++i)
        paragraphs << QString("Linha %1").arg(i);
    rows.appendRow(QVariantList{paragraphs.join('\n')});
    Layout l;
    l.page = PageSetup::custom(100, 100, 10);
    l.pipeline = "ppl";
    l.pageFooter = band(10, {textObject("rodapé", 0, 0)});
    ReportObject memo = fieldObject("ppl", "TX", 0, 0, 80, 5);
    memo.kind = ObjectKind::Memo;
    memo.stretch = true;
    l.detail = band(5, {memo});
    Report r("Memo", l);
    r.setPipeline("ppl", &rows);
    const Document doc = r.generate();
    ASSERT_GT(doc.pageCount(), 1);
    QStringList seen;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const DrawItem& it : doc.pages[p].items) {
            if (!it.text.startsWith("Linha")) continue;
            seen << it.text;
            EXPECT_LE(it.rect.bottom(), 100 - 10 - 10 + kTol) << it.text.toStdString() << " under the footer";
            EXPECT_GE(it.rect.top(), 10 - kTol);
        }
        EXPECT_EQ(doc.texts(p).last(), "rodapé");
    }
    EXPECT_EQ(seen, paragraphs);
}

// A document with its items: one sub-report per order, item sums per order.
TEST(SubReports, ItemsOfEachOrderWithTheirOwnTotal) {
    MemoryPipeline orders({"ID_ORDEMCOMPRA", "CD_ORDEMCOMPRA"});
    orders.appendRow(QVariantList{1, "00012"});
    orders.appendRow(QVariantList{2, "00015"});
    orders.appendRow(QVariantList{3, "00016"});
    const QVector<QVariantList> all{
        {1, "Parafuso", 2.5}, {2, "Porca", 1.0}, {1, "Arruela", 0.5}, {2, "Rosca", 3.0}};
    MemoryPipeline items({"ID_ORDEMCOMPRA", "TX_PRODUTO", "VL_TOTAL"});
    MasterDetailPipeline detail(orders, items, [&](const Pipeline& master, Pipeline& d) {
        auto& m = static_cast<MemoryPipeline&>(d);
        m.clear();
        for (const QVariantList& row : all)
            if (row[0] == master.value("ID_ORDEMCOMPRA")) m.appendRow(row);
    });
    Layout l;
    l.pipeline = "pplOrdensCompra";
    l.detail = band(6, {textObject("O.C.", 0, 0, 10), fieldObject("", "CD_ORDEMCOMPRA", 10, 0)});
    l.detail.newPagePerRow = true;
    SubReport s;
    s.pipeline = "pplOrdensCompraProdutos";
    s.header = band(5, {textObject("DESCRIÇÃO", 0, 0)});
    s.detail =
        band(5, {fieldObject("", "TX_PRODUTO", 0, 0), fieldObject("", "VL_TOTAL", 100, 0, 30, 5, "#,0.00")});
    s.footer = band(5, {textObject("VALOR TOTAL:", 0, 0),
                        calcObject("", "VL_TOTAL", CalcFunction::Sum, 100, 0, "#,0.00")});
    l.subReports = {s};
    l.summary = band(5, {calcObject("pplOrdensCompra", "", CalcFunction::Count, 0, 0)});
    Report r("Formulário de Ordem de Compra", l);
    r.setPipeline("pplOrdensCompra", &orders);
    r.setPipeline("pplOrdensCompraProdutos", &detail);
    const Document doc = r.generate();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.texts(0), (QStringList{"O.C.", "00012", "DESCRIÇÃO", "Parafuso", "2,50", "Arruela", "0,50",
                                         "VALOR TOTAL:", "3,00"}));
    EXPECT_EQ(doc.texts(1), (QStringList{"O.C.", "00015", "DESCRIÇÃO", "Porca", "1,00", "Rosca", "3,00",
                                         "VALOR TOTAL:", "4,00"}));
    EXPECT_EQ(doc.texts(2), (QStringList{"O.C.", "00016", "DESCRIÇÃO", "VALOR TOTAL:", "0,00", "3"}));
}

// Header fields read from a one-record pipeline and texts from a callback pipeline.
TEST(Pipelines, HeaderFromTheCurrentDocumentAndTextsFromTheWindow) {
    MemoryPipeline invoices({"CD_DOCUMENTO"});
    invoices.appendRow(QVariantList{"111"});
    invoices.appendRow(QVariantList{"222"});
    invoices.first();
    invoices.next();
    CurrentRowPipeline current(invoices);
    CallbackPipeline config({{"TX_TITULO", 10}}, [](const QString& f) {
        return f == "TX_TITULO" ? QVariant("Fornecedor: ACME") : QVariant();
    });
    Layout l;
    l.pipeline = "pplCompras";
    l.title = band(
        10, {fieldObject("pplConfiguracao", "TX_TITULO", 0, 0), fieldObject("pplConfiguracao", "X", 50, 0)});
    l.detail = band(5, {textObject("NOTA Nº", 0, 0), fieldObject("pplCompras", "CD_DOCUMENTO", 30, 0)});
    Report r("Formulário de Nota de Compra", l);
    r.setPipeline("pplCompras", &current);
    r.setPipeline("pplConfiguracao", &config);
    EXPECT_EQ(r.generate().texts(0), (QStringList{"Fornecedor: ACME", "NOTA Nº", "222"}));
    EXPECT_EQ(invoices.position(), 1) << "printing does not move the user's list";
}

TEST(Guards, MissingPipelineIsReportedAndPrintsEmpty) {
    Layout l;
    l.detail = band(5, {textObject("Empresa:", 0, 0), fieldObject("pplEmpresa", "TX_NOME", 30, 0)});
    Report r("X", l);
    const Document doc = r.generate();
    EXPECT_EQ(doc.texts(0), QStringList{"Empresa:"});
    ASSERT_EQ(doc.problems.size(), 1);
    EXPECT_TRUE(doc.problems[0].contains("pplEmpresa"));
}

TEST(Guards, AnEndlessPipelineStopsAtThePageLimit) {
    CallbackPipeline endless(
        {{"TX_TITULO", 10}}, [](const QString&) { return QVariant("x"); }, 99999999);
    Layout l;
    l.pipeline = "pplConfiguracao";
    l.detail = band(50, {fieldObject("pplConfiguracao", "TX_TITULO", 0, 0)});
    Report r("X", l);
    r.setPipeline("pplConfiguracao", &endless);
    r.setMaxPages(30);
    const Document doc = r.generate();
    EXPECT_EQ(doc.pageCount(), 30);
    ASSERT_EQ(doc.problems.size(), 1);
    EXPECT_TRUE(doc.problems[0].contains("30 páginas"));
}

// The company logo from its blob column and a picture file, kept in proportion in their boxes.
TEST(Images, LogoFromABlobAndPictureFromAFile) {
    QImage logo(200, 100, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    QTemporaryDir dir;
    QImage square(50, 50, QImage::Format_RGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(dir.filePath("foto.png")));

    MemoryPipeline company({"BL_LOGOMARCA"});
    company.appendRow(QVariantList{png});
    company.first();
    ReportObject fromBlob = fieldObject("pplEmpresa", "BL_LOGOMARCA", 0, 0, 40, 40);
    fromBlob.kind = ObjectKind::Image;
    ReportObject fromFile = fromBlob;
    fromFile.imageSource = ImageSource::File;
    fromFile.imageFile = "foto.png";
    fromFile.left = 50;
    fromFile.keepAspect = false;
    fromFile.width = 30;
    ReportObject missing = fromFile;
    missing.imageFile = "nao-existe.png";
    Layout l;
    l.pageHeader = band(45, {fromBlob, fromFile, missing});
    Report r("X", l);
    r.setImageFolder(dir.path());
    r.setPipeline("pplEmpresa", &company);
    const Document doc = r.generate();
    const auto images = itemsOf(doc, 0, DrawItem::Kind::Image);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->image.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NEAR(images[0]->rect.width(), 40, kTol);
    EXPECT_NEAR(images[0]->rect.height(), 20, kTol);
    EXPECT_NEAR(images[0]->rect.top(), 10 + 10, kTol) << "centred in its box";
    EXPECT_EQ(images[1]->rect, QRectF(60, 10, 30, 40));
    ASSERT_EQ(doc.problems.size(), 1);
    EXPECT_TRUE(doc.problems[0].contains("nao-existe.png"));
}

// Text turned 90 degrees reads from the bottom up inside its box.
TEST(Rotation, TextTurnedReadsBottomToTop) {
    Layout l;
    l.page = PageSetup::custom(105, 60, 0);
    ReportObject t = textObject("WWWWWW.........", 7.673, 5.554, 4.498, 51.329);
    t.rotation = 90;
    t.font.size = 7;
    l.detail = band(59, {t});
    Report r("Etiquetas de Produtos", l);
    const Document doc = r.generate();
    const DrawItem* item = findText(doc, 0, "WWWWWW.........");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->rotation, 90);
    EXPECT_EQ(item->rect, QRectF(7.673, 5.554, 4.498, 51.329));

    const double dpi = 600;
    const QImage img = renderPage(doc, 0, dpi);
    const double s = dpi / 25.4;
    int lower = 0, upper = 0, outside = 0;
    QRect box(qFloor(7.673 * s), qFloor(5.554 * s), qCeil(4.498 * s) + 1, qCeil(51.329 * s) + 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (!isDark(img, x, y)) continue;
            if (!box.contains(x, y))
                ++outside;
            else if (y > box.center().y())
                ++lower;
            else
                ++upper;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(lower, 5 * upper) << "the W's come first, at the bottom";
}

} // namespace
