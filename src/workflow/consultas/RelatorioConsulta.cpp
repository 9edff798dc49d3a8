/*
 * Builds the price-inquiry form in code. It is an A4 page with a company header that shows the
 * title and CD_CONSULTA, a detail band with the supplier and the inquiry's date and situation, and
 * a sub-report listing each product with its unit price. The objects name the Cabecalho,
 * Fornecedor and Itens pipelines, which the window binds before printing.
 */
#include "workflow/consultas/RelatorioConsulta.h"

#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_consulta {

namespace {

using namespace formulario;
using report::Band;
using report::HAlign;
using report::ReportObject;

// Who gave the prices, and when.
Band dadosConsulta() {
    Band b;
    b.height = 24;
    // Three rows 6 apart inside a 21-tall box. CNPJ, phone, contact and e-mail come from the
    // supplier pipeline; date and situation come from the inquiry row.
    b.objects << caixa(0, 0, kLargura, 21) << texto(QStringLiteral("FORNECEDOR:"), 2, 2, 26)
              << campo(Fornecedor, "TX_NOME", 28, 2, 104) << texto(QStringLiteral("DATA:"), 136, 2, 20)
              << data(Cabecalho, "DT_CONSULTA", 158, 2, 30) << texto(QStringLiteral("CNPJ:"), 2, 8, 26)
              << campo(Fornecedor, "TX_CNPJ", 28, 8, 44) << texto(QStringLiteral("FONE:"), 74, 8, 12)
              << campo(Fornecedor, "TX_TELEFONE", 86, 8, 46) << texto(QStringLiteral("SITUAÇÃO:"), 136, 8, 20)
              << campo(Cabecalho, "TX_SITUACAO", 158, 8, 30) << texto(QStringLiteral("CONTATO:"), 2, 14, 26)
              << campo(Fornecedor, "TX_CONTATO", 28, 14, 44) << texto(QStringLiteral("E-MAIL:"), 74, 14, 12)
              << campo(Fornecedor, "TX_EMAIL", 86, 14, 102);
    return b;
}

// The item cells reuse these edges, so titles and values stay aligned. The unit-price column ends
// at 154 + 35 = 189.
const Coluna kColunas[] = {
    {"CÓDIGO", 1, 26, HAlign::Left},
    {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 28, 110, HAlign::Left},
    {"UNID", 139, 14, HAlign::Center},
    {"VALOR UNITÁRIO", 154, 35, HAlign::Right},
};

report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);
    s.header = TitulosColunas(kColunas);

    Band item;
    item.height = 6.5;
    // VL_UNITARIO keeps two to four decimals, the same format as the window's grid column.
    item.objects << celula(Itens, "CD_PRODUTO", kColunas[0])
                 << memo(Itens, "TX_PRODUTO", kColunas[1].left, 0.8, kColunas[1].width, 8.5)
                 << celula(Itens, "TX_UNIDADE", kColunas[2])
                 << celula(Itens, "VL_UNITARIO", kColunas[3], QStringLiteral("#,##0.00##")) << reguaItem();
    s.detail = item;
    return s;
}

} // namespace

report::Layout Layout() {
    report::Layout l = A4(QLatin1String(Cabecalho),
                          CabecalhoEmpresa(QStringLiteral("CONSULTA DE PREÇOS"), QLatin1String(Cabecalho),
                                           QStringLiteral("CD_CONSULTA")));
    l.detail = dadosConsulta();
    l.subReports << produtos();
    return l;
}

} // namespace relatorio_consulta
