/*
 * Builds the built-in quotation form as plain layout data, with no data read here. `Layout()` puts
 * three parts on an A4 page under the company header. The detail band (`dadosCotacao`) shows the
 * supplier and the quotation's dates and links. A subreport (`produtos`) prints one band per item
 * row, and the summary band (`resumo`) holds the conditions, totals and observations. Every object
 * names a pipeline and a field, so the window that prints must register pipelines under these same
 * names. Positions and sizes are in the layout's own units, and y is measured from the top of each
 * band.
 */
#include "workflow/cotacoes/RelatorioCotacao.h"

#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_cotacao {

namespace {

using namespace formulario;
using report::Band;
using report::HAlign;
using report::ReportObject;

// Who quotes, and for which requisition, cost centre and delivery.
Band dadosCotacao() {
    Band b;
    // The band is 30 tall around a 27-tall box. Its four text rows sit at y 2, 8, 14 and 20, six
    // apart.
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

// Holds the left edge and width of each column, used both for the titles and for the cells. For
// example, CÓDIGO spans 1 to 21 and the description starts at 22. `produtos()` picks columns by
// index (0 to 7), so reordering this array moves fields under other titles.
const Coluna kColunas[] = {
    {"CÓDIGO", 1, 20, HAlign::Left},        {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 22, 64, HAlign::Left},
    {"UNID", 87, 10, HAlign::Center},       {"QUANT", 98, 15, HAlign::Right},
    {"VALOR UNIT", 114, 20, HAlign::Right}, {"% DESC", 135, 12, HAlign::Right},
    {"% IPI", 148, 12, HAlign::Right},      {"VALOR TOTAL", 161, 28, HAlign::Right},
};

report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);
    s.header = TitulosColunas(kColunas);

    Band item;
    // The description memo below starts at 0.8 with a height of 8.5, which is taller than this 6.5
    // band.
    item.height = 6.5;
    // Percentages left blank when there are none.
    ReportObject desconto = celula(Itens, "PR_DESCONTO", kColunas[5], kDinheiro);
    // A zero discount or IPI prints as an empty cell instead of 0,00.
    desconto.blankWhenZero = true;
    ReportObject ipi = celula(Itens, "PR_IPI", kColunas[6], kDinheiro);
    ipi.blankWhenZero = true;
    item.objects << celula(Itens, "CD_PRODUTO", kColunas[0])
                 << memo(Itens, "TX_DESCRICAO", kColunas[1].left, 0.8, kColunas[1].width, 8.5)
                 << celula(Itens, "TX_UNIDADE", kColunas[2])
                 << celula(Itens, "NR_QUANTIDADE", kColunas[3], kQuantidade)
                 << celula(Itens, "VL_UNITARIO", kColunas[4], kDinheiro) << desconto << ipi
                 << celula(Itens, "VL_TOTAL", kColunas[7], kDinheiro) << reguaItem();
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
    // The first condition row sits at 5.5 and each next row is 6 lower. The fifth is at 29.5, so
    // its 5-tall field ends at 34.5, inside the box that runs from 4 to 37.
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
    // The totals box runs from x 122 to 190 at the same height as the conditions box. Its labels
    // start at 124 and its values at 150.
    b.objects << caixa(122, topo, 68, 33);
    y = topo + 1.5;
    for (const Total& t : totais) {
        // Only the VL_TOTAL row gets the larger font (10 against 9, label 8.5 against 7.5) and
        // bold.
        const bool final = QLatin1String(t.campo) == QLatin1String("VL_TOTAL");
        ReportObject v = valor(Cabecalho, t.campo, 150, y, 38, kDinheiro, final ? 10 : 9);
        v.height = 5;
        v.font.bold = final;
        b.objects << texto(QString::fromUtf8(t.rotulo), 124, y, 26, 5, final ? 8.5 : 7.5) << v;
        y += 6;
    }
    // The observations start at 40, below the two boxes that end at 37, and span the full width.
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 40, 40)
              << memo(Cabecalho, "TL_OBSERVACOES", 0, 45, kLargura);
    return b;
}

} // namespace

report::Layout Layout() {
    // The header pipeline drives the page, and the company header shows the title with CD_COTACAO
    // taken from that pipeline.
    report::Layout l = A4(QLatin1String(Cabecalho),
                          CabecalhoEmpresa(QStringLiteral("COTAÇÃO DE PREÇOS"), QLatin1String(Cabecalho),
                                           QStringLiteral("CD_COTACAO")));
    l.detail = dadosCotacao();
    l.subReports << produtos();
    l.summary = resumo();
    return l;
}

} // namespace relatorio_cotacao
