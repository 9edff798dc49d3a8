#include "workflow/RelatorioRequisicao.h"

namespace relatorio_requisicao {

namespace {

using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

constexpr double kLargura = 190.0; // A4 inside margins of 10 mm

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
    logo.left = 0;
    logo.top = 0;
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
    ReportObject numero = campo(Cabecalho, "CD_REQUISICAO", 150, 7, 38, 10, 16);
    numero.font.bold = true;
    numero.hAlign = HAlign::Center;
    b.objects << numero;

    ReportObject titulo = texto(QStringLiteral("REQUISIÇÃO DE COMPRAS"), 0, 23, kLargura, 8, 14);
    titulo.hAlign = HAlign::Center;
    b.objects << titulo << linha(32.5);
    return b;
}

// Who asks, for which cost centre, by when.
Band dadosRequisicao() {
    Band b;
    b.height = 24;
    ReportObject emissao = campo(Cabecalho, "DT_REQUISICAO", 156, 2, 32);
    emissao.displayFormat = QStringLiteral("dd/mm/yyyy");
    ReportObject entrega = campo(Cabecalho, "DT_ENTREGA", 156, 8, 32);
    entrega.displayFormat = QStringLiteral("dd/mm/yyyy");
    b.objects << caixa(0, 0, kLargura, 21) << texto(QStringLiteral("SOLICITANTE:"), 2, 2, 30)
              << campo(Cabecalho, "TX_SOLICITANTE", 32, 2, 100)
              << texto(QStringLiteral("EMISSÃO:"), 136, 2, 20) << emissao
              << texto(QStringLiteral("CENTRO DE CUSTO:"), 2, 8, 30)
              << campo(Cabecalho, "TX_CENTROCUSTO", 32, 8, 100)
              << texto(QStringLiteral("ENTREGA:"), 136, 8, 20) << entrega
              << texto(QStringLiteral("Nº DOCUMENTO:"), 2, 14, 30)
              << campo(Cabecalho, "CD_DOCUMENTO", 32, 14, 40)
              << texto(QStringLiteral("APLICAÇÃO:"), 74, 14, 20)
              << campo(Cabecalho, "TX_APLICACAO", 94, 14, 94);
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
    ReportObject codigo = campo(Itens, "CD_PRODUTO", kColunas[0].left, 0.8, kColunas[0].width, 4.5, 8.5);
    ReportObject descricao =
        campo(Itens, "TX_DESCRICAO_ITEM", kColunas[1].left, 0.8, kColunas[1].width, 4.5, 8.5);
    descricao.kind = ObjectKind::Memo;
    descricao.stretch = true;
    descricao.vAlign = VAlign::Top;
    ReportObject quantidade =
        campo(Itens, "NR_QUANTIDADE", kColunas[2].left, 0.8, kColunas[2].width, 4.5, 8.5);
    quantidade.displayFormat = QStringLiteral("#,##0.###");
    quantidade.hAlign = HAlign::Right;
    ReportObject unidade = campo(Itens, "TX_UNIDADE", kColunas[3].left, 0.8, kColunas[3].width, 4.5, 8.5);
    unidade.hAlign = HAlign::Center;
    // The rule under each product moves down with a long description.
    item.objects << codigo << descricao << quantidade << unidade
                 << linha(5.8, 0, kLargura, QColor(150, 150, 150));
    s.detail = item;
    return s;
}

// The observations and the boxes the supplier fills by hand.
Band resumo() {
    Band b;
    b.height = 52;
    ReportObject observacoes = campo(Cabecalho, "TL_OBSERVACOES", 0, 8, kLargura, 4.5, 9);
    observacoes.kind = ObjectKind::Memo;
    observacoes.stretch = true;
    observacoes.vAlign = VAlign::Top;
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 3, 40) << observacoes;

    struct Quadro {
        const char* rotulo;
        double left, top, width;
    };
    const double terco = kLargura / 3, metade = kLargura / 2;
    const Quadro quadros[] = {
        {"FRETE:", 0, 16, terco},
        {"DESCONTO: ", terco, 16, terco},
        {"VALOR TOTAL:", 2 * terco, 16, terco},
        {"COND. PAGAMENTO:", 0, 27, metade},
        {"PRAZO. PAGAMENTO:", metade, 27, metade},
        {"PRAZO ENTREGA:", 0, 38, metade},
        {"TRANSPORTADORA:", metade, 38, metade},
    };
    for (const Quadro& q : quadros)
        b.objects << caixa(q.left, q.top, q.width, 11)
                  << texto(QString::fromUtf8(q.rotulo), q.left + 1.5, q.top + 0.8, q.width - 3, 4, 7);
    return b;
}

Band rodape() {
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
    l.detail = dadosRequisicao();
    l.subReports << produtos();
    l.summary = resumo();
    l.pageFooter = rodape();
    return l;
}

} // namespace relatorio_requisicao
