// A list report of N rows (six columns, grouped with sums, page N of M) laid out and written
// to PDF: time should grow in line with the rows, at a few hundred pages a second.

#include "platform/report/Paint.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace report;

namespace {

ReportObject text(const QString& caption, double left, double top, double width, double height = 5) {
    ReportObject o;
    o.text = caption;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    return o;
}

ReportObject field(const QString& name, double left, double width, const QString& format = QString(),
                   HAlign align = HAlign::Left) {
    ReportObject o = text(QString(), left, 0, width);
    o.kind = ObjectKind::Field;
    o.pipeline = "pplCompras";
    o.field = name;
    o.displayFormat = format;
    o.hAlign = align;
    return o;
}

ReportObject sum(const QString& name, double left) {
    ReportObject o = field(name, left, 28, "#,0.00;-#,0.00", HAlign::Right);
    o.kind = ObjectKind::Calc;
    o.font.bold = true;
    return o;
}

Layout listLayout() {
    Layout l;
    l.page = PageSetup::a4(Orientation::Portrait, 10);
    l.pipeline = "pplCompras";
    ReportObject title = text("Relatório Financeiro de Compras por CFOP", 0, 0, 190, 8);
    title.font.size = 14;
    title.font.bold = true;
    ReportObject rule = text(QString(), 0, 15, 190, 1);
    rule.kind = ObjectKind::Line;
    Band header;
    header.height = 17;
    header.objects = {title,
                      text("Emissão", 0, 9, 20),
                      text("Nota Fiscal", 22, 9, 20),
                      text("Fornecedor", 44, 9, 60),
                      text("Vlr. Produtos", 110, 9, 25),
                      text("Valor Total", 160, 9, 28)};
    header.objects.append(rule);
    l.pageHeader = header;

    Group g;
    g.field = "CD_CFOP";
    g.header.height = 7;
    ReportObject cfop = field("CD_CFOP", 12, 30);
    cfop.font.bold = true;
    g.header.objects = {text("CFOP", 0, 1, 12), cfop};
    g.footer.height = 7;
    g.footer.objects = {text("Total CFOP", 80, 1, 30), sum("VL_SUBTOTAL", 110), sum("VL_TOTAL", 160)};
    l.groups = {g};

    l.detail.height = 4.5;
    l.detail.objects = {field("DT_COMPRA", 0, 20, "dd/mm/yyyy"),
                        field("CD_DOCUMENTO", 22, 20),
                        field("TX_FORNECEDOR", 44, 64),
                        field("VL_SUBTOTAL", 110, 25, "#,0.00;-#,0.00", HAlign::Right),
                        field("VL_FRETE", 137, 20, "#,0.00;-#,0.00", HAlign::Right),
                        field("VL_TOTAL", 160, 28, "#,0.00;-#,0.00", HAlign::Right)};
    Band summary;
    summary.height = 8;
    summary.objects = {text("Total", 80, 2, 30), sum("VL_SUBTOTAL", 110), sum("VL_TOTAL", 160)};
    l.summary = summary;

    ReportObject printed = text(QString(), 0, 1, 60);
    printed.kind = ObjectKind::SystemVariable;
    printed.variable = SystemVariable::PrintDateTime;
    ReportObject pages = text(QString(), 130, 1, 60);
    pages.kind = ObjectKind::SystemVariable;
    pages.variable = SystemVariable::PageOfPages;
    pages.hAlign = HAlign::Right;
    Band footer;
    footer.height = 7;
    footer.objects = {printed, pages};
    l.pageFooter = footer;
    return l;
}

void fill(MemoryPipeline& rows, int count) {
    rows.setFields(
        {"CD_CFOP", "DT_COMPRA", "CD_DOCUMENTO", "TX_FORNECEDOR", "VL_SUBTOTAL", "VL_FRETE", "VL_TOTAL"});
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 0; i < count; ++i) {
        const double subtotal = 100.0 + (i % 997) * 13.37;
        const double freight = (i % 7) * 4.5;
        rows.appendRow(QVariantList{QString("%1").arg(1102 + (i / 250) * 1000 % 5000), start.addDays(i / 40),
                                    QString("%1").arg(i + 1, 6, 10, QChar('0')),
                                    QString("FORNECEDOR DE MATERIAIS %1 LTDA").arg(i % 113), subtotal,
                                    freight, subtotal + freight});
    }
}

void BM_ReportPdf(benchmark::State& state) {
    MemoryPipeline rows;
    fill(rows, static_cast<int>(state.range(0)));
    Report report("Relatório Financeiro de Compras por CFOP", listLayout());
    report.setPipeline("pplCompras", &rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.pdf");
    int pages = 0;
    for (auto _ : state) {
        const Document doc = report.generate();
        QString error;
        if (!writePdf(doc, path, &error)) state.SkipWithError(error.toStdString().c_str());
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReportPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same through exportPdf: the pages counted into the page file, then written one at a time.
void BM_ReportExportPdf(benchmark::State& state) {
    MemoryPipeline rows;
    fill(rows, static_cast<int>(state.range(0)));
    Report report("Relatório Financeiro de Compras por CFOP", listLayout());
    report.setPipeline("pplCompras", &rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("relatorio.pdf");
    int pages = 0;
    for (auto _ : state) {
        QString error;
        if (!report.exportPdf(path, &error, [&pages](int done, int total) {
                if (total > 0) pages = done;
                return true;
            }))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] =
        benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ReportExportPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
