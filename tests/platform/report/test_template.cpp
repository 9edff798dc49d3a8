// Templates: every layout property survives a save and load; blobs that are not ours, or are
// damaged, are recognised and leave the caller's layout as it was.

#include "ReportTestKit.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace report;
using namespace report_tests;

namespace {

// A layout where every property of every kind differs from its default.
Layout richLayout() {
    Layout l;
    l.page = PageSetup::custom(105.5, 60.25, 1.5);
    l.page.orientation = Orientation::Landscape;
    l.page.marginTop = 2.25;
    l.page.marginRight = 3.125;
    l.pipeline = "pplCompras";

    ReportObject field = fieldObject("pplCompras", "VL_TOTAL", 1.1, 2.2, 33.3, 4.4, "#,0.00;-#,0.00");
    field.name = "txtTotal";
    field.text = "sem valor";
    field.blankWhenZero = true;
    field.font = FontStyle{"Courier New", 8.5, true, true, true};
    field.color = QColor(10, 20, 30);
    field.fill = QColor(200, 210, 220, 128);
    field.hAlign = HAlign::Right;
    field.vAlign = VAlign::Bottom;
    field.rotation = 270;
    field.wordWrap = true;
    field.clip = false;
    ReportObject memo = field;
    memo.kind = ObjectKind::Memo;
    memo.stretch = true;
    memo.rotation = 0;
    ReportObject variable = textObject("Pág. %1/%2", 5, 1);
    variable.kind = ObjectKind::SystemVariable;
    variable.variable = SystemVariable::PageOfPages;
    ReportObject date = variable;
    date.variable = SystemVariable::PrintDateTime;
    date.displayFormat = "dd/mm/yyyy hh:nn";
    ReportObject count = calcObject("pplCompras", "ID_COMPRA", CalcFunction::Count, 3, 0, "0");
    ReportObject line = textObject("", 0, 9, 100, 1);
    line.kind = ObjectKind::Line;
    line.lineDirection = LineDirection::Vertical;
    line.lineWidth = 0.75;
    ReportObject box = line;
    box.kind = ObjectKind::Box;
    box.fill = QColor(Qt::yellow);
    ReportObject image = fieldObject("pplEmpresa", "BL_LOGOMARCA", 0, 0, 30, 15);
    image.kind = ObjectKind::Image;
    image.imageSource = ImageSource::File;
    image.imageFile = "logo.png";
    image.keepAspect = false;
    ReportObject bar = fieldObject("pplProdutos", "CD_PRODUTO", 17.198, 18.804, 12.965, 37.306);
    bar.kind = ObjectKind::BarCode;
    bar.rotation = 90;
    bar.barModule = 0.3;
    bar.barRatio = 2.5;
    bar.barShowText = false;

    l.pageHeader = band(12.5, {image, textObject("Relação", 40, 0)});
    l.pageHeader->printOnFirstPage = false;
    l.title = band(8, {textObject("Título", 0, 0)});
    Group g;
    g.field = "ID_CFOP";
    g.newPage = true;
    g.reprintHeader = true;
    g.header = band(6, {fieldObject("pplCompras", "CD_CFOP", 0, 0)});
    g.footer = band(7, {count});
    l.groups = {g, g};
    l.groups[1].field = "ID_FORNECEDOR";
    l.groups[1].newPage = false;
    l.detail = band(59.002, {field, memo, bar, line, box});
    l.detail.columnPositions = {0, 35.5, 70.25};
    l.detail.columnWidth = 34.925;
    l.detail.newPagePerRow = true;
    SubReport s;
    s.pipeline = "pplComprasProdutos";
    s.header = band(4, {textObject("CÓDIGO", 0, 0)});
    s.detail = band(4, {fieldObject("", "CD_PRODUTO", 0, 0)});
    l.subReports = {s};
    l.summary = band(9, {date});
    l.pageFooter = band(5, {variable});
    return l;
}

TEST(Template, EveryPropertySurvivesSaveAndLoad) {
    const Layout original = richLayout();
    const QByteArray blob = writeTemplate(original);
    Layout loaded;
    const TemplateResult result = readTemplate(blob, loaded);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_TRUE(loaded == original);
    EXPECT_EQ(writeTemplate(loaded), blob);

    const QJsonObject root = QJsonDocument::fromJson(blob).object();
    EXPECT_EQ(root.value("formato").toString(), "quindar-relatorio");
    EXPECT_EQ(root.value("versao").toInt(), 1);
}

TEST(Template, ALoadedTemplatePrintsWhatTheOriginalPrinted) {
    MemoryPipeline rows({"CD_FORNECEDOR", "TX_NOME", "VL_TOTAL", "DT_COMPRA"});
    rows.appendRow(QVariantList{"001", "ACME", 1500.5, QDateTime(QDate(2024, 1, 31), QTime())});
    rows.appendRow(QVariantList{"002", "Beta Ltda", -20.0, QDateTime(QDate(2024, 2, 1), QTime())});
    Layout l;
    l.pipeline = "pplFornecedores";
    l.pageHeader = band(10, {textObject("Relação de Fornecedores", 0, 0, 100)});
    l.detail = band(5, {fieldObject("pplFornecedores", "CD_FORNECEDOR", 0, 0, 20),
                        fieldObject("pplFornecedores", "TX_NOME", 20, 0, 60),
                        fieldObject("pplFornecedores", "VL_TOTAL", 80, 0, 30, 5, "#,0.00;-#,0.00"),
                        fieldObject("pplFornecedores", "DT_COMPRA", 110, 0, 30, 5, "dd/mm/yyyy")});
    l.summary =
        band(5, {calcObject("pplFornecedores", "VL_TOTAL", CalcFunction::Sum, 80, 0, "#,0.00;-#,0.00")});
    Report original("Relação de Fornecedores", l);
    original.setPipeline("pplFornecedores", &rows);
    Report reloaded("Relação de Fornecedores", Layout());
    reloaded.setPipeline("pplFornecedores", &rows);
    ASSERT_TRUE(reloaded.loadTemplate(original.saveTemplate()).ok());
    const QStringList expected{"Relação de Fornecedores",
                               "001",
                               "ACME",
                               "1.500,50",
                               "31/01/2024",
                               "002",
                               "Beta Ltda",
                               "-20,00",
                               "01/02/2024",
                               "1.480,50"};
    EXPECT_EQ(original.generate().texts(0), expected);
    EXPECT_EQ(reloaded.generate().texts(0), expected);
}

struct BadBlob {
    const char* name;
    QByteArray blob;
    TemplateStatus status;
    QString mentions;
};

QByteArray damagedWith(const std::function<void(QJsonObject&)>& change) {
    QJsonObject root = QJsonDocument::fromJson(writeTemplate(richLayout())).object();
    change(root);
    return QJsonDocument(root).toJson();
}

QJsonObject firstDetailObject(const QJsonObject& root) {
    return root["bandas"].toObject()["detalhe"].toObject()["objetos"].toArray()[0].toObject();
}

QJsonObject withFirstDetailObject(QJsonObject root, const QJsonObject& object) {
    QJsonObject bands = root["bandas"].toObject();
    QJsonObject detail = bands["detalhe"].toObject();
    QJsonArray objects = detail["objetos"].toArray();
    objects[0] = object;
    detail["objetos"] = objects;
    bands["detalhe"] = detail;
    root["bandas"] = bands;
    return root;
}

class UnreadableTemplate : public ::testing::TestWithParam<BadBlob> {};

TEST_P(UnreadableTemplate, IsRecognisedAndLeavesTheLayoutAlone) {
    const BadBlob& c = GetParam();
    Layout layout = richLayout();
    const Layout before = layout;
    const TemplateResult result = readTemplate(c.blob, layout);
    EXPECT_EQ(result.status, c.status) << result.message.toStdString();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.message.contains(c.mentions)) << result.message.toStdString();
    EXPECT_TRUE(layout == before);

    Report report("Etiquetas de Produtos", before);
    EXPECT_EQ(report.loadTemplate(c.blob).status, c.status);
    EXPECT_TRUE(report.layout() == before) << "the built-in layout stays";
}

INSTANTIATE_TEST_SUITE_P(
    Blobs, UnreadableTemplate,
    ::testing::Values(
        BadBlob{"Empty", QByteArray(), TemplateStatus::Empty, "vazio"},
        BadBlob{"Blanks", QByteArray("  \n\t "), TemplateStatus::Empty, "vazio"},
        BadBlob{"Binary", QByteArray("\x00\x13\x7f\xfe layout \x01\x02", 14), TemplateStatus::Foreign,
                "formato"},
        BadBlob{"Xml", QByteArray("<?xml version=\"1.0\"?><report><band/></report>"), TemplateStatus::Foreign,
                "formato"},
        BadBlob{"OtherJson", QByteArray("{\"format\": \"other\", \"version\": 1}"), TemplateStatus::Foreign,
                "formato"},
        BadBlob{"JsonArray", QByteArray("[1, 2, 3]"), TemplateStatus::Foreign, "formato"},
        BadBlob{"Truncated", writeTemplate(richLayout()).left(700), TemplateStatus::Damaged, "danificado"},
        BadBlob{"Newer", damagedWith([](QJsonObject& r) { r["versao"] = 2; }), TemplateStatus::NewerVersion,
                "versão mais nova"},
        // Beyond the int range: still a newer version, not version 1.
        BadBlob{"NewerBeyondInt", damagedWith([](QJsonObject& r) { r["versao"] = 2147483648.0; }),
                TemplateStatus::NewerVersion, "formato 2147483648;"},
        BadBlob{"NewerHuge", damagedWith([](QJsonObject& r) { r["versao"] = 1e300; }),
                TemplateStatus::NewerVersion, "versão mais nova"},
        BadBlob{"NoVersion", damagedWith([](QJsonObject& r) { r.remove("versao"); }), TemplateStatus::Damaged,
                "versão"},
        BadBlob{"UnknownKind", damagedWith([](QJsonObject& r) {
                    QJsonObject o = firstDetailObject(r);
                    o["tipo"] = "Grafico";
                    r = withFirstDetailObject(r, o);
                }),
                TemplateStatus::Damaged, "Grafico"},
        BadBlob{"OddRotation", damagedWith([](QJsonObject& r) {
                    QJsonObject o = firstDetailObject(r);
                    o["rotacao"] = 45;
                    r = withFirstDetailObject(r, o);
                }),
                TemplateStatus::Damaged, "rotação"},
        BadBlob{"TextAsNumber", damagedWith([](QJsonObject& r) {
                    QJsonObject o = firstDetailObject(r);
                    o["largura"] = "33";
                    r = withFirstDetailObject(r, o);
                }),
                TemplateStatus::Damaged, "largura"},
        BadBlob{"MarginsEatThePage", damagedWith([](QJsonObject& r) {
                    QJsonObject page = r["pagina"].toObject();
                    page["margens"] = QJsonObject{{"esquerda", 60}, {"direita", 60}};
                    r["pagina"] = page;
                }),
                TemplateStatus::Damaged, "margens"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
