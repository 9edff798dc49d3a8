#include "workflow/RelatorioCotacao.h"

namespace relatorio_cotacao {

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
                   double height = 4.5, double pontos = 9) {
    ReportObject o = campo(pipeline, nome, left, top, width, height, pontos);
    o.displayFormat = kDinheiro;
    o.hAlign = HAlign::Right;
    return o;
}

ReportObject data(const char* pipeline, const char* nome, double left, double top, double width) {
    ReportObject o = campo(pipeline, nome, left, top, width);
    o.displayFormat = QStringLiteral("dd/mm/yyyy");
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
    ReportObject numero = campo(Cabecalho, "CD_COTACAO", 150, 7, 38, 10, 16);
    numero.font.bold = true;
    numero.hAlign = HAlign::Center;
    b.objects << numero;

    ReportObject titulo = texto(QStringLiteral("COTAÇÃO DE PREÇOS"), 0, 23, kLargura, 8, 14);
    titulo.hAlign = HAlign::Center;
    b.objects << titulo << linha(32.5);
    return b;
}

// Who quotes, and for which requisition, cost centre and delivery.
Band dadosCotacao() {
    Band b;
    b.height = 30;
    b.objects << caixa(0, 0, kLargura, 27) << texto(QStringLiteral("FORNECEDOR:"), 2, 2, 26)
              << campo(Fornecedor, "TX_NOME", 28, 2, 104) << texto(QStringLiteral("EMISSÃO:"), 136, 2, 20)
              << data(Cabecalho, "DT_COTACAO", 158, 2, 30) << texto(QStringLiteral("CNPJ:"), 2, 8, 26)
              << campo(Fornecedor, "TX_CNPJ", 28, 8, 44) << texto(QStringLiteral("FONE:"), 74, 8, 12)
              << campo(Fornecedor, "TX_TELEFONE", 86, 8, 46) << texto(QStringLiteral("ENTREGA:"), 136, 8, 20)
              << data(Cabecalho, "DT_ENTREGA", 158, 8, 30) << texto(QStringLiteral("CONTATO:"), 2, 14, 26)
              << campo(Fornecedor, "TX_CONTATO", 28, 14, 44) << texto(QStringLiteral("E-MAIL:"), 74, 14, 12)
              << campo(Fornecedor, "TX_EMAIL", 86, 14, 46)
              << texto(QStringLiteral("REQUISIÇÃO:"), 136, 14, 22)
              << campo(Textos, "CD_REQUISICAO", 158, 14, 30)
              << texto(QStringLiteral("CENTRO DE CUSTO:"), 2, 20, 30)
              << campo(Cabecalho, "TX_CENTROCUSTO", 32, 20, 70)
              << texto(QStringLiteral("ESTOQUE:"), 104, 20, 16) << campo(Textos, "TX_ESTOQUE", 120, 20, 68);
    return b;
}

struct Coluna {
    const char* titulo;
    double left;
    double width;
    HAlign alinhamento;
};
const Coluna kColunas[] = {
    {"CÓDIGO", 1, 20, HAlign::Left},        {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 22, 64, HAlign::Left},
    {"UNID", 87, 10, HAlign::Center},       {"QUANT", 98, 15, HAlign::Right},
    {"VALOR UNIT", 114, 20, HAlign::Right}, {"% DESC", 135, 12, HAlign::Right},
    {"% IPI", 148, 12, HAlign::Right},      {"VALOR TOTAL", 161, 28, HAlign::Right},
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
    const auto coluna = [](int i, const char* nome) {
        const Coluna& c = kColunas[i];
        ReportObject o = campo(Itens, nome, c.left, 0.8, c.width, 4.5, 8.5);
        o.hAlign = c.alinhamento;
        // On the first line of a description that wraps.
        o.vAlign = VAlign::Top;
        return o;
    };
    ReportObject descricao = coluna(1, "TX_DESCRICAO");
    descricao.kind = ObjectKind::Memo;
    descricao.stretch = true;
    ReportObject quantidade = coluna(3, "NR_QUANTIDADE");
    quantidade.displayFormat = QStringLiteral("#,##0.###");
    ReportObject unitario = coluna(4, "VL_UNITARIO");
    unitario.displayFormat = kDinheiro;
    ReportObject desconto = coluna(5, "PR_DESCONTO");
    desconto.displayFormat = kDinheiro;
    desconto.blankWhenZero = true;
    ReportObject ipi = coluna(6, "PR_IPI");
    ipi.displayFormat = kDinheiro;
    ipi.blankWhenZero = true;
    ReportObject total = coluna(7, "VL_TOTAL");
    total.displayFormat = kDinheiro;
    item.objects << coluna(0, "CD_PRODUTO") << descricao << coluna(2, "TX_UNIDADE") << quantidade << unitario
                 << desconto << ipi << total << linha(5.8, 0, kLargura, QColor(150, 150, 150));
    s.detail = item;
    return s;
}

// The totals beside the conditions, then the observations.
Band resumo() {
    Band b;
    b.height = 52;
    const double topo = 4;
    // Conditions on the left.
    struct Condicao {
        const char* rotulo;
        const char* pipeline;
        const char* campo;
    };
    const Condicao condicoes[] = {
        {"PRAZO DE PAGAMENTO:", Cabecalho, "TX_PRAZOPAGAMENTO"},
        {"FORMA DE PAGAMENTO:", Cabecalho, "TX_FORMAPAGAMENTO"},
        {"TRANSPORTADORA:", Cabecalho, "TX_TRANSPORTADORA"},
        {"PAGAMENTO DO FRETE:", Textos, "TX_PAGAMENTO_FRETE"},
        {"PRAZO DE ENTREGA:", Textos, "TX_PRAZO_ENTREGA"},
    };
    b.objects << caixa(0, topo, 118, 33);
    double y = topo + 1.5;
    for (const Condicao& c : condicoes) {
        b.objects << texto(QString::fromUtf8(c.rotulo), 2, y, 36, 5, 7.5)
                  << campo(c.pipeline, c.campo, 38, y, 78, 5);
        y += 6;
    }
    // Totals on the right.
    struct Total {
        const char* rotulo;
        const char* campo;
    };
    const Total totais[] = {
        {"SUBTOTAL:", "VL_SUBTOTAL"}, {"IPI:", "VL_IPI"},           {"FRETE:", "VL_FRETE"},
        {"DESCONTO:", "VL_DESCONTO"}, {"VALOR TOTAL:", "VL_TOTAL"},
    };
    b.objects << caixa(122, topo, 68, 33);
    y = topo + 1.5;
    for (const Total& t : totais) {
        const bool final = QLatin1String(t.campo) == QLatin1String("VL_TOTAL");
        ReportObject v = valor(Cabecalho, t.campo, 150, y, 38, 5, final ? 10 : 9);
        v.font.bold = final;
        b.objects << texto(QString::fromUtf8(t.rotulo), 124, y, 26, 5, final ? 8.5 : 7.5) << v;
        y += 6;
    }
    ReportObject observacoes = campo(Cabecalho, "TL_OBSERVACOES", 0, 45, kLargura, 4.5, 9);
    observacoes.kind = ObjectKind::Memo;
    observacoes.stretch = true;
    observacoes.vAlign = VAlign::Top;
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 40, 40) << observacoes;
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
    l.detail = dadosCotacao();
    l.subReports << produtos();
    l.summary = resumo();
    l.pageFooter = rodape();
    return l;
}

} // namespace relatorio_cotacao
