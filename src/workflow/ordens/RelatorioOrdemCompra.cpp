/*
 * Builds the order form from the shared form helpers. A group per order starts each order on a new
 * page with the supplier block and closes it with the totals band. A second group on the same key
 * reprints the products' column captions on every page. A sub-report on the items pipeline prints
 * one band per product. The main detail band has no height, so an order prints nothing beyond its
 * groups and its products. All positions are offsets from the band's left edge and top, in the
 * same units as kLargura.
 */
#include "workflow/ordens/RelatorioOrdemCompra.h"

#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_ordem_compra {

namespace {

using namespace formulario;
using report::Band;
using report::HAlign;
using report::ReportObject;

// The supplier and the order's own data.
Band dadosOrdem() {
    Band b;
    b.height = 36;
    // The right-hand captions all start at 128 and their values at 152, so the five right-hand
    // pairs line up in one column.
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
    // Rows start 1.5 below the box's top and step 6.2, so the fifth row starts at 1.5 + 4 × 6.2 =
    // 26.3, inside the 33-high box.
    double top = 1.5;
    for (const Linha& l : linhas) {
        b.objects << texto(QString::fromUtf8(l.rotulo), 2, top, 35) << campo(Ordens, l.campo, 38, top, 88)
                  << texto(QString::fromUtf8(l.rotuloDireita), direita, top, 24);
        // Only the issue date goes through data(); the other right-hand values print as plain
        // fields.
        b.objects << (l.dataDireita ? data(Ordens, l.campoDireita, valorDireita, top, 36)
                                    : campo(Ordens, l.campoDireita, valorDireita, top, 36));
        top += 6.2;
    }
    return b;
}

// Column positions of the products.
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

report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);

    Band item;
    item.height = 6.5;
    // One line with the description's first: a long description grows downwards, and the rule
    // under the product moves with it.
    ReportObject codigo = celula(Itens, "TX_CODIGO", kColunas[0]);
    // The code cell alone drops to font size 8.
    codigo.font.size = 8;
    ReportObject desconto = celula(Itens, "PR_DESCONTO", kColunas[5], kDinheiro);
    // A zero discount or IPI prints as an empty cell rather than a zero.
    desconto.blankWhenZero = true;
    ReportObject ipi = celula(Itens, "PR_IPI", kColunas[6], kDinheiro);
    ipi.blankWhenZero = true;
    // The description is a memo, not a cell: it starts 0.8 below the line's top in its column's
    // width. The rule under the product is the band's last object.
    item.objects << codigo << memo(Itens, "TX_DESCRICAO_ITEM", kColunas[1].left, 0.8, kColunas[1].width, 8.5)
                 << celula(Itens, "NR_QUANTIDADE", kColunas[2], kQuantidade)
                 << celula(Itens, "TX_UNIDADE", kColunas[3])
                 << celula(Itens, "VL_UNITARIO", kColunas[4], QStringLiteral("#,##0.00##")) << desconto << ipi
                 << celula(Itens, "VL_TOTAL", kColunas[7], kDinheiro) << reguaItem();
    s.detail = item;
    return s;
}

// After an order's last product: the terms on the left, the money on the right, the notes below.
Band totais() {
    Band b;
    b.height = 52;
    // The money box starts 3 to the right of the terms' boxes and takes the rest of kLargura.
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
    // Five boxes of 7 starting at 3: the last one ends at 38.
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
    // The sums start at the same top as the terms, inside a 35-high box. After four rows of 6.5,
    // top is 3 + 4 × 6.5 = 29, so the rule sits at 30 and the total at 31.5, both still inside the
    // box.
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
    ReportObject total = valor(Ordens, "VL_TOTAL", x + 24, top + 2.5, largura - 26, kDinheiro, 11);
    total.height = 6;
    total.font.bold = true;
    b.objects << rotuloTotal << total;

    // The notes start at 41 and 46, below both the terms (ending at 38) and the money box (ending
    // at 38).
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 41, 40)
              << memo(Ordens, "TL_OBSERVACOES", 0, 46, kLargura);
    return b;
}

} // namespace

report::Layout Layout() {
    report::Layout l =
        A4(QLatin1String(Ordens), CabecalhoEmpresa(QStringLiteral("ORDEM DE COMPRA"), QLatin1String(Ordens),
                                                   QStringLiteral("CD_ORDEMCOMPRA")));
    // Each order from a new page with its supplier and data, its totals after its last product;
    // the columns' captions again on every page its products go on to.
    report::Group ordem;
    // Both groups break on the same order id, so the column captions start again with each order's
    // header.
    ordem.field = QStringLiteral("ID_ORDEMCOMPRA");
    ordem.newPage = true;
    ordem.header = dadosOrdem();
    ordem.footer = totais();
    report::Group colunas;
    colunas.field = ordem.field;
    colunas.header = TitulosColunas(kColunas, 7);
    colunas.reprintHeader = true;
    // The captions' group prints nothing at an order's end; the order group's footer carries the
    // totals.
    colunas.footer.height = 0;
    l.groups << ordem << colunas;
    // The orders' own rows print nothing; the products come from the sub-report on the items
    // pipeline.
    l.detail.height = 0;
    l.subReports << produtos();
    return l;
}

} // namespace relatorio_ordem_compra
