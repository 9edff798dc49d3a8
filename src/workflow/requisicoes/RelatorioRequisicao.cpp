/*
 * Lays out the printed purchase requisition on an A4 page fed by the Cabecalho pipeline, under a
 * company header titled REQUISIÇÃO DE COMPRAS that carries CD_REQUISICAO. Below the header come
 * three parts: a detail band with the requester, dates, cost centre, document number and
 * application; a subreport printing one line per row of the Itens pipeline; and a summary band
 * with the observations and labelled boxes.
 */
#include "workflow/requisicoes/RelatorioRequisicao.h"

#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_requisicao {

namespace {

using namespace formulario;
using report::Band;
using report::HAlign;
using report::ReportObject;

// Who asks, for which cost centre, by when.
Band dadosRequisicao() {
    Band b;
    b.height = 24;
    // Both dates sit at x 156, six apart vertically (tops 2 and 8), to the right of their captions
    // at 136.
    const ReportObject emissao = data(Cabecalho, "DT_REQUISICAO", 156, 2, 32);
    const ReportObject entrega = data(Cabecalho, "DT_ENTREGA", 156, 8, 32);
    // One box 21 high frames three lines at tops 2, 8 and 14, leaving 3 of the band's 24 below it.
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
const Coluna kColunas[] = {
    {"CÓDIGO", 1, 24, HAlign::Left},        {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 26, 84, HAlign::Left},
    {"QUANT", 111, 17, HAlign::Right},      {"UNID", 130, 12, HAlign::Center},
    {"VALOR UNIT", 143, 22, HAlign::Right}, {"VALOR TOTAL", 166, 23, HAlign::Right},
};

report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);
    // The titles come from the same kColunas entries the cells use, so each title lines up over
    // its cells.
    s.header = TitulosColunas(kColunas);

    Band item;
    item.height = 6.5;
    // The description is a memo at kColunas[1]'s left and width, starting 0.8 below the band top
    // and 8.5 high, taller than the band's 6.5.
    item.objects << celula(Itens, "CD_PRODUTO", kColunas[0])
                 << memo(Itens, "TX_DESCRICAO_ITEM", kColunas[1].left, 0.8, kColunas[1].width, 8.5)
                 << celula(Itens, "NR_QUANTIDADE", kColunas[2], kQuantidade)
                 << celula(Itens, "TX_UNIDADE", kColunas[3]) << reguaItem();
    s.detail = item;
    return s;
}

// The observations and the boxes the supplier fills by hand.
Band resumo() {
    Band b;
    b.height = 52;
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 3, 40)
              << memo(Cabecalho, "TL_OBSERVACOES", 0, 8, kLargura);

    struct Quadro {
        const char* rotulo;
        double left, top, width;
    };
    // The box rows stack without gaps: thirds at top 16, then halves at 27 and 38, each 11 high,
    // so the last row ends at 49 inside the 52 band.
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
    // Each label is placed 1.5 in from its box's left edge and 0.8 below its top, and is 3
    // narrower than the box, so it stays inside both side borders.
    for (const Quadro& q : quadros)
        b.objects << caixa(q.left, q.top, q.width, 11)
                  << texto(QString::fromUtf8(q.rotulo), q.left + 1.5, q.top + 0.8, q.width - 3, 4, 7);
    return b;
}

} // namespace

report::Layout Layout() {
    report::Layout l = A4(QLatin1String(Cabecalho),
                          CabecalhoEmpresa(QStringLiteral("REQUISIÇÃO DE COMPRAS"), QLatin1String(Cabecalho),
                                           QStringLiteral("CD_REQUISICAO")));
    l.detail = dadosRequisicao();
    // The items reach the page only through this subreport on Itens; the page's own pipeline is
    // Cabecalho.
    l.subReports << produtos();
    l.summary = resumo();
    return l;
}

} // namespace relatorio_requisicao
