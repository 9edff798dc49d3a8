// The system data module's pipelines as the report windows add them: the company row with its
// logo, the program texts and the template table.

#include "test_visualizar_fixture.h"

#include "data/AppVerInfo.h"

#include <QBuffer>
#include <QImage>

using namespace visualizar_tests;

namespace {

class PipelinesSistemaTest : public VisualizarTest {};

TEST_F(PipelinesSistemaTest, TheSystemTextsComeFromTheVersionBlock) {
    report::Pipeline& p = sistema->pplSistema;
    EXPECT_EQ(p.fieldNames(), (QStringList{"CD_VERSAO", "TX_MODULO", "TX_SISTEMA"}));
    for (const QString& campo : p.fieldNames())
        EXPECT_EQ(p.fieldLength(campo), 10);
    TAppVerInfo versao;
    EXPECT_EQ(p.value("CD_VERSAO").toString(), versao.FileVersion());
    EXPECT_EQ(p.value("TX_MODULO").toString(), versao.OriginalFilename());
    EXPECT_EQ(p.value("TX_SISTEMA").toString(), versao.CompanyName());
    EXPECT_TRUE(p.value("tx_sistema").isNull()) << "names are compared as written";
    EXPECT_TRUE(p.value("TX_OUTRO").isNull());
}

TEST_F(PipelinesSistemaTest, TheCompanyRowGivesItsNameAndItsLogo) {
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    ds::Query& empresa = sistema->tblEmpresa;
    empresa.edit();
    empresa.fieldByName("BL_LOGOMARCA").setValue(png);
    empresa.post();

    report::Layout l;
    report::ReportObject imagem;
    imagem.kind = report::ObjectKind::Image;
    imagem.pipeline = "pplEmpresa";
    imagem.field = "BL_LOGOMARCA";
    imagem.width = 40;
    imagem.height = 20;
    l.title = banda(25, {imagem, campo("pplEmpresa", "TX_NOME", 45, 0, 100)});
    l.detail = banda(5, {texto("corpo", 0, 0)});
    report::Report r("Cabeçalho", l);
    r.setPipeline("pplEmpresa", &sistema->pplEmpresa);
    const report::Document doc = r.generate();
    EXPECT_TRUE(doc.problems.isEmpty()) << doc.problems.join(' ').toStdString();
    EXPECT_EQ(doc.texts(0), (QStringList{"COMERCIAL BOA VISTA LTDA", "corpo"}));
    const auto& itens = doc.pages[0].items;
    const auto figura = std::find_if(itens.begin(), itens.end(), [](const report::DrawItem& i) {
        return i.kind == report::DrawItem::Kind::Image;
    });
    ASSERT_NE(figura, itens.end());
    EXPECT_EQ(figura->image.size(), logo.size());
    EXPECT_EQ(figura->image.pixelColor(10, 10), QColor(200, 30, 30));

    // As a report's own pipeline it prints the one company row.
    l.pipeline = "pplEmpresa";
    l.detail = banda(5, {campo("pplEmpresa", "TX_NOME", 0, 0, 100)});
    r.setLayout(l);
    EXPECT_EQ(r.generate().texts(0).count("COMERCIAL BOA VISTA LTDA"), 2);
}

TEST_F(PipelinesSistemaTest, TheTemplatePipelineListsTheKeptTemplates) {
    abrir(relatorio("Relação de Produtos"));
    abrir(relatorio("Etiquetas de Produtos"));
    report::Layout l;
    l.pipeline = "pplRelatorios";
    l.detail = banda(5, {campo("pplRelatorios", "TX_RELATORIO", 0, 0, 100)});
    report::Report r("Modelos", l);
    r.setPipeline("pplRelatorios", &sistema->pplRelatorios);
    EXPECT_EQ(r.generate().texts(0), (QStringList{"Etiquetas de Produtos", "Relação de Produtos"}));
}

} // namespace
