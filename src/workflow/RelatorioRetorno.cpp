#include "workflow/RelatorioRetorno.h"

namespace relatorio_retorno {

namespace {

using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

constexpr double kLargura = 190.0; // A4 inside margins of 10 mm
const QString kDinheiro = QStringLiteral("#,##0.00");

ReportObject texto(const QString& t, double left, double top, double width, double height = 4.5,
                   double pontos = 8, bool negrito = true) {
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

ReportObject campo(const char* pipeline, const char* nome, double left, double top, double width,
                   double height = 4.5, double pontos = 9) {
    ReportObject o = texto(QString(), left, top, width, height, pontos, false);
    o.kind = ObjectKind::Field;
    o.pipeline = QLatin1String(pipeline);
    o.field = QLatin1String(nome);
    o.name = QLatin1String(nome);
    return o;
}

ReportObject valor(const char* pipeline, const char* nome, double left, double top, double width,
                   const QString& formato, double pontos = 9) {
    ReportObject o = campo(pipeline, nome, left, top, width, 4.5, pontos);
    o.displayFormat = formato;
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
    o.lineWidth = 0.25;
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

// The company and the number on every page, then the title.
Band cabecalhoPagina() {
    Band b;
    b.height = 34;
    ReportObject logo;
    logo.kind = ObjectKind::Image;
    logo.imageSource = report::ImageSource::Field;
    logo.pipeline = QLatin1String(Empresa);
    logo.field = QStringLiteral("BL_LOGOMARCA");
    logo.width = 32;
    logo.height = 20;
    b.objects << logo;

    ReportObject nome = campo(Empresa, "TX_NOME", 35, 0, 110, 6, 11);
    nome.font.bold = true;
    b.objects << nome << campo(Empresa, "TX_ENDERECO", 35, 6.5, 110, 4.5, 8)
              << campo(Empresa, "TX_CIDADE", 35, 11, 50, 4.5, 8)
              << texto(QStringLiteral("UF:"), 86, 11, 6, 4.5, 8)
              << campo(Empresa, "TX_ESTADO", 92, 11, 10, 4.5, 8)
              << texto(QStringLiteral("CNPJ:"), 35, 15.5, 10, 4.5, 8)
              << campo(Empresa, "TX_CNPJ", 45, 15.5, 45, 4.5, 8)
              << texto(QStringLiteral("Fone:"), 92, 15.5, 10, 4.5, 8)
              << campo(Empresa, "TX_TELEFONE", 102, 15.5, 42, 4.5, 8);

    b.objects << caixa(148, 0, 42, 20) << texto(QStringLiteral("Nº"), 150, 1, 38, 4.5, 8);
    ReportObject numero = campo(Cabecalho, "CD_RETORNO", 150, 7, 38, 10, 16);
    numero.font.bold = true;
    numero.hAlign = HAlign::Center;
    b.objects << numero;

    ReportObject titulo = texto(QStringLiteral("DEVOLUÇÃO DE PRODUTOS"), 0, 23, kLargura, 8, 14);
    titulo.hAlign = HAlign::Center;
    b.objects << titulo << linha(32.5);
    return b;
}

// Who the goods go back to, when, and on which invoice they came.
Band dadosRetorno() {
    Band b;
    b.height = 36;
    const auto data = [](const char* nome, double top) {
        ReportObject o = campo(Cabecalho, nome, 164, top, 24);
        o.displayFormat = QStringLiteral("dd/mm/yyyy");
        return o;
    };
    b.objects << caixa(0, 0, kLargura, 33)
              // the party line
              << texto(QStringLiteral("CLIENTE: "), 2, 2, 20) << campo(Cabecalho, "TX_FORNECEDOR", 22, 2, 112)
              << texto(QStringLiteral("CNPJ/CPF:"), 2, 8, 20) << campo(Cabecalho, "TX_DOCUMENTO", 22, 8, 48)
              << texto(QStringLiteral("INSC. EST.:"), 72, 8, 20) << campo(Cabecalho, "TX_IE", 92, 8, 42)
              << texto(QStringLiteral("ENDEREÇO:"), 2, 14, 20) << campo(Cabecalho, "TX_ENDERECO", 22, 14, 70)
              << campo(Cabecalho, "TX_BAIRRO", 94, 14, 40) << texto(QStringLiteral("CIDADE:"), 2, 20, 20)
              << campo(Cabecalho, "TX_CIDADE", 22, 20, 52) << texto(QStringLiteral("UF:"), 76, 20, 8)
              << campo(Cabecalho, "TX_ESTADO", 84, 20, 10) << texto(QStringLiteral("FONE:"), 96, 20, 12)
              << campo(Cabecalho, "TX_TELEFONE", 108, 20, 26)
              << texto(QStringLiteral("TIPO DE DEVOLUÇÃO:"), 2, 26, 34)
              << campo(Cabecalho, "TX_CONTA_DESPESA", 36, 26, 76)
              << texto(QStringLiteral("ESTOQUE:"), 114, 26, 16)
              << campo(Cabecalho, "TX_ESTOQUE", 130, 26, 58)
              // the return and the invoice
              << texto(QStringLiteral("EMISSÃO:"), 136, 2, 28) << data("DT_RETORNO", 2)
              << texto(QStringLiteral("NOTA DE COMPRA:"), 136, 8, 28)
              << campo(Cabecalho, "CD_NOTA_COMPRA", 164, 8, 24)
              << texto(QStringLiteral("DATA DA NOTA:"), 136, 14, 28) << data("DT_NOTA_COMPRA", 14)
              << texto(QStringLiteral("TIPO DOC.:"), 136, 20, 28)
              << campo(Cabecalho, "TX_TIPODOCUMENTO", 164, 20, 24, 4.5, 8);
    return b;
}

// Column positions of the products.
struct Coluna {
    const char* titulo;
    double left;
    double width;
    HAlign alinhamento;
};
const Coluna kColunas[] = {
    {"CÓDIGO", 1, 24, HAlign::Left},        {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 26, 84, HAlign::Left},
    {"QUANT", 111, 17, HAlign::Right},      {"UNID", 130, 12, HAlign::Center},
    {"VALOR UNIT", 143, 22, HAlign::Right}, {"VALOR TOTAL", 166, 23, HAlign::Right},
};

report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);
    Band titulos;
    titulos.height = 9;
    titulos.objects << caixa(0, 1.5, kLargura, 6.5, QColor(225, 225, 225));
    for (const Coluna& c : kColunas) {
        ReportObject t = texto(QString::fromUtf8(c.titulo), c.left, 2.5, c.width, 4.5, 7.5);
        t.hAlign = c.alinhamento;
        titulos.objects << t;
    }
    s.header = titulos;

    Band item;
    item.height = 6.5;
    ReportObject descricao = campo(Itens, "TX_PRODUTO", kColunas[1].left, 0.8, kColunas[1].width, 4.5, 8.5);
    descricao.kind = ObjectKind::Memo;
    descricao.stretch = true;
    descricao.vAlign = VAlign::Top;
    ReportObject unidade = campo(Itens, "TX_UNIDADE", kColunas[3].left, 0.8, kColunas[3].width, 4.5, 8.5);
    unidade.hAlign = HAlign::Center;
    // A unit price may carry four decimals; the totals show cents.
    item.objects << campo(Itens, "CD_PRODUTO", kColunas[0].left, 0.8, kColunas[0].width, 4.5, 8.5)
                 << descricao
                 << valor(Itens, "NR_QUANTIDADE", kColunas[2].left, 0.8, kColunas[2].width,
                          QStringLiteral("#,##0.###"), 8.5)
                 << unidade
                 << valor(Itens, "VL_UNITARIO", kColunas[4].left, 0.8, kColunas[4].width,
                          QStringLiteral("#,##0.00##"), 8.5)
                 << valor(Itens, "VL_TOTAL", kColunas[5].left, 0.8, kColunas[5].width, kDinheiro, 8.5)
                 << linha(5.8, 0, kLargura, QColor(150, 150, 150));
    s.detail = item;
    return s;
}

// The observations beside the totals.
Band resumo() {
    Band b;
    b.height = 26;
    ReportObject observacoes = campo(Cabecalho, "TL_OBSERVACOES", 0, 8, 120, 4.5, 9);
    observacoes.kind = ObjectKind::Memo;
    observacoes.stretch = true;
    observacoes.vAlign = VAlign::Top;
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 3, 40) << observacoes;

    const double esquerda = 126, largura = kLargura - esquerda;
    ReportObject total = valor(Cabecalho, "VL_TOTAL", esquerda + 30, 15.5, largura - 32, kDinheiro, 10);
    total.font.bold = true;
    b.objects << caixa(esquerda, 2, largura, 20) << texto(QStringLiteral("SUBTOTAL:"), esquerda + 2, 3.5, 28)
              << valor(Cabecalho, "VL_SUBTOTAL", esquerda + 30, 3.5, largura - 32, kDinheiro)
              << texto(QStringLiteral("DESCONTO:"), esquerda + 2, 9, 28)
              << valor(Cabecalho, "VL_DESCONTO", esquerda + 30, 9, largura - 32, kDinheiro)
              << linha(14.5, esquerda, largura)
              << texto(QStringLiteral("VALOR TOTAL:"), esquerda + 2, 15.5, 28, 4.5, 9) << total;
    return b;
}

Band rodape() {
    Band b;
    b.height = 7;
    ReportObject impresso;
    impresso.kind = ObjectKind::SystemVariable;
    impresso.variable = report::SystemVariable::PrintDateTime;
    impresso.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    impresso.top = 1.5;
    impresso.width = 60;
    impresso.height = 4.5;
    impresso.font.size = 7;
    ReportObject pagina = impresso;
    pagina.variable = report::SystemVariable::PageOfPages;
    pagina.displayFormat.clear();
    pagina.left = kLargura - 60;
    pagina.hAlign = HAlign::Right;
    b.objects << linha(0.5) << impresso << pagina;
    return b;
}

} // namespace

report::Layout Layout() {
    report::Layout l;
    l.page = report::PageSetup::a4(report::Orientation::Portrait, 10);
    l.pipeline = QLatin1String(Cabecalho);
    l.pageHeader = cabecalhoPagina();
    l.detail = dadosRetorno();
    l.subReports << produtos();
    l.summary = resumo();
    l.pageFooter = rodape();
    return l;
}

} // namespace relatorio_retorno
