/*
 * Builds the built-in A4 layout of the goods-return form, bound to the header pipeline. A company
 * heading titled "DEVOLUÇÃO DE PRODUTOS" shows CD_RETORNO. A boxed detail band holds the party,
 * the return and the purchase-invoice data. A subreport lists the items pipeline in six columns,
 * and a summary shows the observations beside the subtotal, discount and total.
 */
#include "workflow/retorno/RelatorioRetorno.h"

#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_retorno {

namespace {

using namespace formulario;
using report::Band;
using report::HAlign;
using report::ReportObject;

// Who the goods go back to, when, and on which invoice they came.
Band dadosRetorno() {
    Band b;
    // The band is 3 units taller than its 33-unit box, leaving a gap before the product list.
    b.height = 36;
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
              << texto(QStringLiteral("EMISSÃO:"), 136, 2, 28) << data(Cabecalho, "DT_RETORNO", 164, 2, 24)
              << texto(QStringLiteral("NOTA DE COMPRA:"), 136, 8, 28)
              << campo(Cabecalho, "CD_NOTA_COMPRA", 164, 8, 24)
              << texto(QStringLiteral("DATA DA NOTA:"), 136, 14, 28)
              << data(Cabecalho, "DT_NOTA_COMPRA", 164, 14, 24)
              << texto(QStringLiteral("TIPO DOC.:"), 136, 20, 28)
              << campo(Cabecalho, "TX_TIPODOCUMENTO", 164, 20, 24, 4.5, 8);
    return b;
}

// Column positions of the products.
const Coluna kColunas[] = {
    {"CÓDIGO", 1, 24, HAlign::Left},        {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 26, 84, HAlign::Left},
    {"QUANT", 111, 17, HAlign::Right},      {"UNID", 130, 12, HAlign::Center},
    {"VALOR UNIT", 143, 22, HAlign::Right}, {"VALOR TOTAL", 166, 23, HAlign::Right},
};

// The column titles and each cell take their positions from kColunas. Each column ends before the
// next begins: code spans 1–25 and the description starts at 26.
report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);
    s.header = TitulosColunas(kColunas);

    Band item;
    // The description is a memo with a smaller font and a 0.8 offset inside a fixed 6.5 row.
    item.height = 6.5;
    // A unit price may carry four decimals; the totals show cents.
    item.objects << celula(Itens, "CD_PRODUTO", kColunas[0])
                 << memo(Itens, "TX_PRODUTO", kColunas[1].left, 0.8, kColunas[1].width, 8.5)
                 << celula(Itens, "NR_QUANTIDADE", kColunas[2], kQuantidade)
                 << celula(Itens, "TX_UNIDADE", kColunas[3])
                 << celula(Itens, "VL_UNITARIO", kColunas[4], QStringLiteral("#,##0.00##"))
                 << celula(Itens, "VL_TOTAL", kColunas[5], kDinheiro) << reguaItem();
    s.detail = item;
    return s;
}

// The observations beside the totals.
Band resumo() {
    Band b;
    b.height = 26;
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 3, 40)
              << memo(Cabecalho, "TL_OBSERVACOES", 0, 8, 120);

    // The totals box runs from 126 to the page width kLargura. Values start 30 units inside and
    // stop 2 units short of its right edge. The 120-wide observations memo ends before the box.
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

} // namespace

// The detail band prints the return data, the subreport the products and the summary the totals,
// in that order after the heading.
report::Layout Layout() {
    report::Layout l = A4(QLatin1String(Cabecalho),
                          CabecalhoEmpresa(QStringLiteral("DEVOLUÇÃO DE PRODUTOS"), QLatin1String(Cabecalho),
                                           QStringLiteral("CD_RETORNO")));
    l.detail = dadosRetorno();
    l.subReports << produtos();
    l.summary = resumo();
    return l;
}

} // namespace relatorio_retorno
