/*
 * Builds the report objects and bands of the printed A4 forms, with positions and sizes in
 * millimetres. The helpers build on one another: texto makes a vertically centred caption, campo
 * turns it into a field bound to a pipeline's column, and valor, data, memo and celula adjust a
 * campo. CabecalhoEmpresa, TitulosColunas and Rodape compose whole bands from these, and A4 puts a
 * caller's header band and the foot into one layout.
 */
#include "workflow/documento/FormularioDocumento.h"

namespace formulario {

using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

ReportObject texto(const QString& t, double left, double top, double width, double height, double pontos,
                   bool negrito) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.text = t;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.font.size = pontos;
    o.font.bold = negrito;
    o.vAlign = VAlign::Center;
    return o;
}

ReportObject campo(const QString& pipeline, const QString& nome, double left, double top, double width,
                   double height, double pontos) {
    // Starts from a non-bold texto with empty text, so the field's size and vertical centring come
    // from texto; the object's name is the field name.
    ReportObject o = texto(QString(), left, top, width, height, pontos, false);
    o.kind = ObjectKind::Field;
    o.pipeline = pipeline;
    o.field = nome;
    o.name = nome;
    return o;
}

ReportObject valor(const QString& pipeline, const QString& nome, double left, double top, double width,
                   const QString& formato, double pontos) {
    // Numbers always get the 4.5 single-line height, whatever the font size.
    ReportObject o = campo(pipeline, nome, left, top, width, 4.5, pontos);
    o.displayFormat = formato;
    o.hAlign = HAlign::Right;
    return o;
}

ReportObject data(const QString& pipeline, const QString& nome, double left, double top, double width) {
    // Takes campo's defaults: 4.5 high at 9 points.
    ReportObject o = campo(pipeline, nome, left, top, width);
    o.displayFormat = kData;
    return o;
}

ReportObject memo(const QString& pipeline, const QString& nome, double left, double top, double width,
                  double pontos) {
    ReportObject o = campo(pipeline, nome, left, top, width, 4.5, pontos);
    // Top alignment keeps the first wrapped line where a single line would sit when the band
    // stretches.
    o.kind = ObjectKind::Memo;
    o.stretch = true;
    o.vAlign = VAlign::Top;
    return o;
}

ReportObject caixa(double left, double top, double width, double height, QColor fundo) {
    ReportObject o;
    o.kind = ObjectKind::Box;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.fill = fundo;
    o.lineWidth = 0.25;
    return o;
}

// Takes top before left, unlike the other helpers, so a full-width rule needs only its top.
ReportObject linha(double top, double left, double width, QColor cor) {
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = 0.4;
    o.color = cor;
    o.lineWidth = 0.2;
    return o;
}

Band CabecalhoEmpresa(const QString& titulo, const QString& pipelineNumero, const QString& campoNumero,
                      const QString& rotuloNumero) {
    const QString empresa = QLatin1String(Empresa);
    Band b;
    // Everything below fits in 34: logo and framed number reach 20, the title runs from 23 to 31
    // and the rule sits at 32.5.
    b.height = 34;
    ReportObject logo;
    logo.kind = ObjectKind::Image;
    logo.imageSource = report::ImageSource::Field;
    logo.pipeline = empresa;
    logo.field = QStringLiteral("BL_LOGOMARCA");
    logo.left = 0;
    logo.top = 0;
    logo.width = 32;
    logo.height = 20;
    b.objects << logo;

    ReportObject nome = campo(empresa, QStringLiteral("TX_NOME"), 35, 0, 110, 6, 11);
    nome.font.bold = true;
    b.objects << nome << campo(empresa, QStringLiteral("TX_ENDERECO"), 35, 6.5, 110, 4.5, 8)
              << campo(empresa, QStringLiteral("TX_CIDADE"), 35, 11, 50, 4.5, 8)
              << texto(QStringLiteral("UF:"), 86, 11, 6, 4.5, 8)
              << campo(empresa, QStringLiteral("TX_ESTADO"), 92, 11, 10, 4.5, 8)
              << texto(QStringLiteral("CNPJ:"), 35, 15.5, 10, 4.5, 8)
              << campo(empresa, QStringLiteral("TX_CNPJ"), 45, 15.5, 45, 4.5, 8)
              << texto(QStringLiteral("Fone:"), 92, 15.5, 10, 4.5, 8)
              << campo(empresa, QStringLiteral("TX_TELEFONE"), 102, 15.5, 42, 4.5, 8);

    // The frame spans 148 to 190, ending at kLargura; caption and number are inset 2 on each side
    // (150 + 38 = 188).
    b.objects << caixa(148, 0, 42, 20) << texto(rotuloNumero, 150, 1, 38, 4.5, 8);
    ReportObject numero = campo(pipelineNumero, campoNumero, 150, 7, 38, 10, 16);
    numero.font.bold = true;
    numero.hAlign = HAlign::Center;
    b.objects << numero;

    ReportObject t = texto(titulo, 0, 23, kLargura, 8, 14);
    t.hAlign = HAlign::Center;
    b.objects << t << linha(32.5);
    return b;
}

Band TitulosColunas(std::span<const Coluna> colunas, double pontos) {
    Band titulos;
    titulos.height = 9;
    // The grey strip spans 1.5 to 8 of the 9-high band; captions sit at 2.5 and, 4.5 high, end at
    // 7, inside it.
    titulos.objects << caixa(0, 1.5, kLargura, 6.5, QColor(225, 225, 225));
    for (const Coluna& c : colunas) {
        // Column captions are UTF-8 byte strings, so accented captions are decoded here.
        ReportObject t = texto(QString::fromUtf8(c.titulo), c.left, 2.5, c.width, 4.5, pontos);
        t.hAlign = c.alinhamento;
        titulos.objects << t;
    }
    return titulos;
}

ReportObject celula(const QString& pipeline, const QString& nome, const Coluna& coluna,
                    const QString& formato) {
    // At top 0.8, a single-line value ends at 5.3, which leaves 0.5 above reguaItem's default rule
    // at 5.8.
    ReportObject o = campo(pipeline, nome, coluna.left, 0.8, coluna.width, 4.5, 8.5);
    o.displayFormat = formato;
    o.hAlign = coluna.alinhamento;
    // On the first line of a description that wraps.
    o.vAlign = VAlign::Top;
    return o;
}

ReportObject reguaItem(double top) {
    return linha(top, 0, kLargura, QColor(150, 150, 150));
}

Band Rodape(double largura) {
    Band b;
    b.height = 7;
    ReportObject impresso;
    impresso.kind = ObjectKind::SystemVariable;
    impresso.variable = report::SystemVariable::PrintDateTime;
    impresso.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    impresso.left = 0;
    impresso.top = 1.5;
    impresso.width = 60;
    impresso.height = 4.5;
    impresso.font.size = 7;
    // Copies the printing moment's position, height and font, then drops its date format and moves
    // to the right: left = largura - 60, right-aligned, so with the default 190 it runs from 130
    // to the edge.
    ReportObject pagina = impresso;
    pagina.variable = report::SystemVariable::PageOfPages;
    pagina.displayFormat.clear();
    pagina.left = largura - 60;
    pagina.hAlign = HAlign::Right;
    b.objects << linha(0.5, 0, largura) << impresso << pagina;
    return b;
}

report::Layout A4(const QString& pipeline, Band cabecalho) {
    report::Layout l;
    // The 10 mm margins match kLargura: 210 mm of A4 width less two margins leaves 190.
    l.page = report::PageSetup::a4(report::Orientation::Portrait, 10);
    l.pipeline = pipeline;
    l.pageHeader = std::move(cabecalho);
    l.pageFooter = Rodape();
    return l;
}

} // namespace formulario
