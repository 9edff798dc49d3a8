#include "workflow/RelatorioOrdemCompra.h"

namespace relatorio_ordem_compra {

namespace {

using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

constexpr double kLargura = 190.0; // A4 inside margins of 10 mm
const QString kMoeda = QStringLiteral("#,##0.00");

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
                   const QString& formato = kMoeda, double pontos = 9) {
    ReportObject o = campo(pipeline, nome, left, top, width, 4.5, pontos);
    o.displayFormat = formato;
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

ReportObject memo(const char* pipeline, const char* nome, double left, double top, double width,
                  double pontos = 9) {
    ReportObject o = campo(pipeline, nome, left, top, width, 4.5, pontos);
    o.kind = ObjectKind::Memo;
    o.stretch = true;
    o.vAlign = VAlign::Top;
    return o;
}

// The company and the order's number on every page, then the title.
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
    ReportObject numero = campo(Ordens, "CD_ORDEMCOMPRA", 150, 7, 38, 10, 16);
    numero.font.bold = true;
    numero.hAlign = HAlign::Center;
    b.objects << numero;

    ReportObject titulo = texto(QStringLiteral("ORDEM DE COMPRA"), 0, 23, kLargura, 8, 14);
    titulo.hAlign = HAlign::Center;
    b.objects << titulo << linha(32.5);
    return b;
}

// The supplier and the order's own data.
Band dadosOrdem() {
    Band b;
    b.height = 36;
    const double direita = 128, valorDireita = 152;
    b.objects << caixa(0, 0, kLargura, 33);
    struct Linha {
        const char* rotulo;
        const char* campo;
        const char* rotuloDireita;
        const char* campoDireita;
        bool dataDireita;
    };
    const Linha linhas[] = {
        {"FORNECEDOR: ", "TX_FORNECEDOR", "EMISSÃO:", "DT_ORDEMCOMPRA", true},
        {"ENDEREÇO:", "TX_ENDERECO", "CNPJ:", "TX_CNPJ", false},
        {"CIDADE:", "TX_CIDADE", "TEL:", "TX_TELEFONE", false},
        {"PESSOA DE CONTATO:", "TX_CONTATO", "COTAÇÃO:", "CD_COTACAO", false},
        {"CENTRO DE CUSTO:", "TX_CENTROCUSTO", "SITUAÇÃO:", "TX_SITUACAO", false},
    };
    double top = 1.5;
    for (const Linha& l : linhas) {
        b.objects << texto(QString::fromUtf8(l.rotulo), 2, top, 35) << campo(Ordens, l.campo, 38, top, 88)
                  << texto(QString::fromUtf8(l.rotuloDireita), direita, top, 24);
        b.objects << (l.dataDireita ? data(Ordens, l.campoDireita, valorDireita, top, 36)
                                    : campo(Ordens, l.campoDireita, valorDireita, top, 36));
        top += 6.2;
    }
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
    {"CÓDIGO ESTQ / FABR.", 1, 30, HAlign::Left},
    {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 32, 68, HAlign::Left},
    {"QUANT", 101, 15, HAlign::Right},
    {"UNID", 117, 10, HAlign::Center},
    {"VALOR UNIT", 128, 20, HAlign::Right},
    {"% DESC", 149, 11, HAlign::Right},
    {"% IPI", 161, 9, HAlign::Right},
    {"VALOR TOTAL", 171, 18, HAlign::Right},
};

// The captions of the products' columns.
Band titulosProdutos() {
    Band titulos;
    titulos.height = 9;
    titulos.objects << caixa(0, 1.5, kLargura, 6.5, QColor(225, 225, 225));
    for (const Coluna& c : kColunas) {
        ReportObject t = texto(QString::fromUtf8(c.titulo), c.left, 2.5, c.width, 4.5, 7);
        t.hAlign = c.alinhamento;
        titulos.objects << t;
    }
    return titulos;
}

report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);

    Band item;
    item.height = 6.5;
    const auto coluna = [](int i) { return kColunas[i]; };
    ReportObject codigo = campo(Itens, "TX_CODIGO", coluna(0).left, 0.8, coluna(0).width, 4.5, 8);
    ReportObject descricao = memo(Itens, "TX_DESCRICAO_ITEM", coluna(1).left, 0.8, coluna(1).width, 8.5);
    ReportObject quantidade =
        valor(Itens, "NR_QUANTIDADE", coluna(2).left, 0.8, coluna(2).width, QStringLiteral("#,##0.###"), 8.5);
    ReportObject unidade = campo(Itens, "TX_UNIDADE", coluna(3).left, 0.8, coluna(3).width, 4.5, 8.5);
    unidade.hAlign = HAlign::Center;
    ReportObject unitario =
        valor(Itens, "VL_UNITARIO", coluna(4).left, 0.8, coluna(4).width, QStringLiteral("#,##0.00##"), 8.5);
    ReportObject desconto = valor(Itens, "PR_DESCONTO", coluna(5).left, 0.8, coluna(5).width, kMoeda, 8.5);
    desconto.blankWhenZero = true;
    ReportObject ipi = valor(Itens, "PR_IPI", coluna(6).left, 0.8, coluna(6).width, kMoeda, 8.5);
    ipi.blankWhenZero = true;
    ReportObject total = valor(Itens, "VL_TOTAL", coluna(7).left, 0.8, coluna(7).width, kMoeda, 8.5);
    // One line with the description's first: a long description grows downwards, and the rule
    // under the product moves with it.
    for (ReportObject* o : {&codigo, &quantidade, &unidade, &unitario, &desconto, &ipi, &total})
        o->vAlign = VAlign::Top;
    item.objects << codigo << descricao << quantidade << unidade << unitario << desconto << ipi << total
                 << linha(5.8, 0, kLargura, QColor(150, 150, 150));
    s.detail = item;
    return s;
}

// After an order's last product: the terms on the left, the money on the right, the notes below.
Band totais() {
    Band b;
    b.height = 52;
    const double esquerda = 118; // width of the terms' boxes
    struct Quadro {
        const char* rotulo;
        const char* campo;
        bool data;
    };
    const Quadro quadros[] = {
        {"COND. PAGAMENTO:", "TX_FORMAPAGAMENTO", false}, {"PRAZO. PAGAMENTO:", "TX_PRAZOPAGAMENTO", false},
        {"TRANSPORTADORA:", "TX_TRANSPORTADORA", false},  {"FRETE POR CONTA DO:", "TX_FRETE", false},
        {"PRAZO ENTREGA:", "DT_ENTREGA", true},
    };
    double top = 3;
    for (const Quadro& q : quadros) {
        ReportObject valorQuadro = q.data ? data(Ordens, q.campo, 38, top + 1.2, 30)
                                          : campo(Ordens, q.campo, 38, top + 1.2, esquerda - 40, 4.5, 8.5);
        b.objects << caixa(0, top, esquerda, 7)
                  << texto(QString::fromUtf8(q.rotulo), 1.5, top + 1.2, 36, 4.5, 7) << valorQuadro;
        top += 7;
    }

    const double x = esquerda + 3, largura = kLargura - x;
    struct Soma {
        const char* rotulo;
        const char* campo;
    };
    const Soma somas[] = {
        {"SUB TOTAL:", "VL_SUBTOTAL"},
        {"IPI:", "VL_IPI"},
        {"FRETE:", "VL_FRETE"},
        {"DESCONTO: ", "VL_DESCONTO"},
    };
    top = 3;
    b.objects << caixa(x, top, largura, 35);
    for (const Soma& s : somas) {
        b.objects << texto(QString::fromUtf8(s.rotulo), x + 1.5, top + 1.2, 26, 4.5, 7)
                  << valor(Ordens, s.campo, x + 28, top + 1.2, largura - 30);
        top += 6.5;
    }
    // The discount's percentage beside its caption.
    ReportObject percentual =
        valor(Ordens, "PR_DESCONTO", x + 14, 3 + 3 * 6.5 + 1.2, 14, QStringLiteral("0.00 '%'"));
    percentual.font.size = 7;
    percentual.blankWhenZero = true;
    b.objects << percentual << linha(top + 1, x, largura);
    ReportObject rotuloTotal = texto(QStringLiteral("VALOR TOTAL:"), x + 1.5, top + 2.5, 26, 6, 8);
    ReportObject total = valor(Ordens, "VL_TOTAL", x + 24, top + 2.5, largura - 26, kMoeda, 11);
    total.height = 6;
    total.font.bold = true;
    b.objects << rotuloTotal << total;

    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 41, 40)
              << memo(Ordens, "TL_OBSERVACOES", 0, 46, kLargura);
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
    l.pipeline = QLatin1String(Ordens);
    l.pageHeader = cabecalhoPagina();
    // Each order from a new page with its supplier and data, its totals after its last product;
    // the columns' captions again on every page its products go on to.
    report::Group ordem;
    ordem.field = QStringLiteral("ID_ORDEMCOMPRA");
    ordem.newPage = true;
    ordem.header = dadosOrdem();
    ordem.footer = totais();
    report::Group colunas;
    colunas.field = ordem.field;
    colunas.header = titulosProdutos();
    colunas.reprintHeader = true;
    colunas.footer.height = 0;
    l.groups << ordem << colunas;
    l.detail.height = 0;
    l.subReports << produtos();
    l.pageFooter = rodape();
    return l;
}

} // namespace relatorio_ordem_compra
