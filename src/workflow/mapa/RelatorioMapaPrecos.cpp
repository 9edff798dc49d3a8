/*
 * Builds the built-in printed layout of the price map as a landscape A4 sheet. The page header
 * prints the company, the title, the requisition and, on every page, one caption block per
 * quotation. A sub-report then gives one row per product with each quotation's approval mark, unit
 * price and total, followed by a footer of approved sums. A second sub-report prints the
 * commercial conditions. All horizontal positions come from one split of the 277 mm width: a fixed
 * product area, then six equal quotation columns, each cut into mark, unit price and total.
 */
#include "workflow/mapa/RelatorioMapaPrecos.h"

#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_mapa_precos {

namespace {

using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

constexpr double kLargura = 277.0; // A4 landscape inside margins of 10 mm
constexpr int kCotacoes = 6;
// The products' columns, then each quotation's: the approval mark, the unit price, the total.
constexpr double kProdutos = 79.0;
// Each quotation gets an equal share of what the products leave: (277 − 79) / 6 = 33 mm.
constexpr double kCotacao = (kLargura - kProdutos) / kCotacoes;
constexpr double kMarca = 4.0;
constexpr double kUnitario = 14.0;
const QColor kCinza(225, 225, 225);

double inicio(int n) {
    // Left edge of quotation n, counted from 1. For n = 1 it is 79 mm; for n = 6 it is 79 + 5 × 33
    // = 244 mm, which ends exactly at the 277 mm width.
    return kProdutos + (n - 1) * kCotacao;
}

QString campoN(const char* prefixo, int n) {
    // Builds per-quotation field names such as TX_FORNECEDOR_3, matching the names the window's
    // pipelines expose.
    return QLatin1String(prefixo) + QString::number(n);
}

// A dense landscape sheet: smaller type than the portrait forms.
ReportObject texto(const QString& t, double left, double top, double width, double height = 4.5,
                   double pontos = 7.5, bool negrito = true) {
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

ReportObject campo(const char* pipeline, const QString& nome, double left, double top, double width,
                   double height = 4.5, double pontos = 7.5) {
    // A field starts from a plain, non-bold text object and then swaps in the data binding. The
    // object is named after its field.
    ReportObject o = texto(QString(), left, top, width, height, pontos, false);
    o.kind = ObjectKind::Field;
    o.pipeline = QLatin1String(pipeline);
    o.field = nome;
    o.name = nome;
    return o;
}

ReportObject valor(const char* pipeline, const QString& nome, double left, double top, double width) {
    ReportObject o = campo(pipeline, nome, left, top, width);
    // Money values are right-aligned with two decimals.
    o.displayFormat = QStringLiteral("#,##0.00");
    o.hAlign = HAlign::Right;
    return o;
}

ReportObject caixa(double left, double top, double width, double height, QColor fundo = {}) {
    ReportObject o;
    o.kind = ObjectKind::Box;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.fill = fundo;
    o.lineWidth = 0.2;
    return o;
}

ReportObject linha(double top, double left = 0, double width = kLargura, QColor cor = Qt::black) {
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

// The company, the title, the requisition and, on every page, the suppliers over their columns.
Band cabecalhoPagina() {
    Band b;
    // The first product follows the captions without a gap.
    b.height = 34;
    // The company name comes from the company pipeline, bold at 10 points, over the left half of
    // the sheet.
    ReportObject empresa = campo(Empresa, QStringLiteral("TX_NOME"), 0, 0, 140, 5, 10);
    empresa.font.bold = true;
    ReportObject titulo = texto(QStringLiteral("MAPA DE PREÇOS"), 0, 6, kLargura, 7, 14);
    titulo.hAlign = HAlign::Center;
    ReportObject requisicao = campo(Configuracao, QStringLiteral("TX_TITULO"), 0, 14, kLargura, 5, 9);
    requisicao.hAlign = HAlign::Center;
    b.objects << empresa << titulo << requisicao << linha(20.5);

    // Captions over the columns; a quotation column left empty prints nothing.
    b.objects << caixa(0, 23, kLargura, 10, kCinza) << linha(28, 0, kLargura, QColor(150, 150, 150));
    ReportObject produtos = texto(QStringLiteral("Produtos"), 0, 23.3, kProdutos, 4.5, 8);
    produtos.hAlign = HAlign::Center;
    b.objects << produtos;
    ReportObject quantidade = texto(QStringLiteral("Quant."), 58, 28.3, 12);
    quantidade.hAlign = HAlign::Right;
    ReportObject unidade = texto(QStringLiteral("Un."), 71, 28.3, 8);
    unidade.hAlign = HAlign::Center;
    b.objects << texto(QStringLiteral("Descrição"), 1, 28.3, 56) << quantidade << unidade;
    for (int n = 1; n <= kCotacoes; ++n) {
        ReportObject fornecedor =
            campo(Configuracao, campoN("TX_FORNECEDOR_", n), inicio(n), 23.3, kCotacao, 4.5, 8);
        fornecedor.font.bold = true;
        fornecedor.hAlign = HAlign::Center;
        ReportObject unitario =
            campo(Configuracao, campoN("TX_TITULO_UNITARIO_", n), inicio(n) + kMarca, 28.3, kUnitario);
        ReportObject total = campo(Configuracao, campoN("TX_TITULO_TOTAL_", n),
                                   inicio(n) + kMarca + kUnitario, 28.3, kCotacao - kMarca - kUnitario - 0.8);
        for (ReportObject* o : {&unitario, &total}) {
            o->font.bold = true;
            o->hAlign = HAlign::Right;
        }
        b.objects << fornecedor << unitario << total;
    }
    return b;
}

report::SubReport precos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Mapa);
    Band item;
    item.height = 5;
    ReportObject quantidade = campo(Mapa, QStringLiteral("NR_QUANTIDADE"), 58, 0.3, 12);
    // Up to three decimals, the same format the window's grid uses for quantities.
    quantidade.displayFormat = QStringLiteral("#,##0.###");
    quantidade.hAlign = HAlign::Right;
    ReportObject unidade = campo(Mapa, QStringLiteral("TX_UNIDADE"), 71, 0.3, 8);
    unidade.hAlign = HAlign::Center;
    item.objects << campo(Mapa, QStringLiteral("TX_PRODUTO"), 1, 0.3, 56) << quantidade << unidade;
    for (int n = 1; n <= kCotacoes; ++n) {
        // The mark sits half a millimetre into the 4 mm lead of the column. Its font family is set
        // explicitly for the mark character that the window's calculated field puts there.
        ReportObject marca = campo(Mapa, campoN("TX_APROVADO_", n), inicio(n) + 0.5, 0.3, kMarca - 0.5);
        marca.font.family = QStringLiteral("DejaVu Sans");
        marca.hAlign = HAlign::Center;
        item.objects << marca << valor(Mapa, campoN("VL_UNITARIO_", n), inicio(n) + kMarca, 0.3, kUnitario)
                     << valor(Mapa, campoN("VL_TOTAL_", n), inicio(n) + kMarca + kUnitario, 0.3,
                              kCotacao - kMarca - kUnitario - 0.8);
    }
    item.objects << linha(4.8, 0, kLargura, QColor(170, 170, 170));
    s.detail = item;

    // The approved sums under the totals.
    Band soma;
    soma.height = 8;
    soma.objects << linha(0.6) << texto(QStringLiteral("Valor Total Aprovado"), 1, 1.5, 70, 5, 8);
    for (int n = 1; n <= kCotacoes; ++n) {
        // The approved sums come from the configuration pipeline, not from the products. The
        // window formats them and leaves them empty for a quotation with nothing approved.
        ReportObject total =
            campo(Configuracao, campoN("TX_TOTAL_", n), inicio(n), 1.5, kCotacao - 0.8, 5, 8);
        total.font.bold = true;
        total.hAlign = HAlign::Right;
        soma.objects << total;
    }
    s.footer = soma;
    return s;
}

report::SubReport condicoes() {
    report::SubReport s;
    s.pipeline = QLatin1String(Condicoes);
    Band titulo;
    titulo.height = 10;
    // A grey caption strip 4 mm below the products' footer opens the conditions.
    titulo.objects << caixa(0, 4, kLargura, 5, kCinza)
                   << texto(QStringLiteral("CONDIÇÕES"), 1, 4.3, 70, 4.5, 8);
    s.header = titulo;
    Band item;
    item.height = 5;
    ReportObject rotulo = campo(Condicoes, QStringLiteral("TX_DESCRICAO"), 1, 0.3, kProdutos - 2);
    rotulo.font.bold = true;
    item.objects << rotulo;
    for (int n = 1; n <= kCotacoes; ++n) {
        // Each condition value is inset 1 mm and ends 0.8 mm short of the next quotation column,
        // like the totals above: width 33 − 1.8 = 31.2 mm.
        ReportObject v = campo(Condicoes, campoN("TX_CONDICAO_", n), inicio(n) + 1, 0.3, kCotacao - 1.8);
        v.hAlign = HAlign::Right;
        item.objects << v;
    }
    item.objects << linha(4.8, 0, kLargura, QColor(170, 170, 170));
    s.detail = item;
    return s;
}

} // namespace

report::Layout Layout() {
    report::Layout l;
    l.page = report::PageSetup::a4(report::Orientation::Landscape, 10);
    // The window's one row drives the sheet; the products and the conditions follow it.
    l.pipeline = QLatin1String(Configuracao);
    l.pageHeader = cabecalhoPagina();
    // A zero-height detail: the single configuration row prints nothing of its own and only
    // carries the two sub-reports.
    l.detail.height = 0;
    l.subReports << precos() << condicoes();
    // The page footer is the shared form footer, drawn across the same 277 mm width.
    l.pageFooter = formulario::Rodape(kLargura);
    return l;
}

} // namespace relatorio_mapa_precos
