/*
 * Prints an NF-e as a DANFE from a report layout assembled in code out of positioned boxes,
 * captions and data-bound fields, fed by three in-memory pipelines filled from the fiscal::NFe
 * model. Layout places the first-page title, a header for later sheets, the duplicates and
 * products subreports, the additional-data summary and a footer. Each x runs in millimetres from
 * the left margin, and rows are sized to fill kLargura exactly. TDanfe's constructor fills the
 * note, duplicates and products pipelines, then binds them by name, so every field name the layout
 * uses must be a key the fillers write. Code128 and ImagemCode128 turn the access key into the bar
 * code picture stored in the note row.
 */
#include "workflow/compras/RelatorioDANFE.h"

#include "platform/fiscal/DocumentValidator.h"
#include "platform/money/Formats.h"
#include "platform/money/Masks.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>
#include <utility>

namespace relatorio_danfe {

namespace {

using money::Currency;
using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

// ---------------------------------------------------------------------------------------------
// Code 128

// Bar and space widths of the 106 characters and of the stop, in modules.
const char* const kPadroes[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};
constexpr int kCodigoC = 99;  // switch to set C, in set B
constexpr int kCodigoB = 100; // switch to set B, in set C
// The start values and the stop index kPadroes like any other symbol. The start value is also the
// first term of the check sum.
constexpr int kInicioB = 104;
constexpr int kInicioC = 105;
constexpr int kParada = 106;
constexpr int kZonaClara = 10; // modules of white on each side

// ---------------------------------------------------------------------------------------------
// the layout

constexpr double kLargura = 198.9; // A4 between the margins of 6 and 5.1 mm
constexpr double kCelula = 7.0;    // height of a captioned cell
const QColor kAviso(190, 0, 0);

// A single-line text, vertically centred in its box, with `pontos` as the font size. campo and
// memo start from it, so they share its defaults.
ReportObject texto(const QString& t, double left, double top, double width, double height, double pontos,
                   bool negrito = false, HAlign alinhamento = HAlign::Left) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.text = t;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.font.size = pontos;
    o.font.bold = negrito;
    o.hAlign = alinhamento;
    o.vAlign = VAlign::Center;
    return o;
}

// A text bound to column `nome` of pipeline `pipeline`. The object is also named after that
// column.
ReportObject campo(const char* pipeline, const char* nome, double left, double top, double width,
                   double height, double pontos, bool negrito = false, HAlign alinhamento = HAlign::Left) {
    ReportObject o = texto(QString(), left, top, width, height, pontos, negrito, alinhamento);
    o.kind = ObjectKind::Field;
    o.pipeline = QLatin1String(pipeline);
    o.field = QLatin1String(nome);
    o.name = QLatin1String(nome);
    return o;
}

// Text that wraps inside its box (and, when `estica`, grows the band to show all of it).
ReportObject memo(const char* pipeline, const char* nome, double left, double top, double width,
                  double height, double pontos, bool estica) {
    ReportObject o = campo(pipeline, nome, left, top, width, height, pontos);
    o.kind = ObjectKind::Memo;
    o.vAlign = VAlign::Top;
    o.wordWrap = true;
    o.stretch = estica;
    return o;
}

// An outlined rectangle with a 0.2 line. Cells draw it first, then put their texts inside it with
// small insets.
ReportObject caixa(double left, double top, double width, double height) {
    ReportObject o;
    o.kind = ObjectKind::Box;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.lineWidth = 0.2;
    return o;
}

// A horizontal rule. The vertical separators in duplicatas start from this and change its
// direction and height.
ReportObject linha(double left, double top, double width) {
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = 0.1;
    o.lineWidth = 0.1;
    return o;
}

// The caption of a block ("DESTINATÁRIO / REMETENTE").
ReportObject tituloBloco(const QString& t, double top) {
    return texto(t, 0, top, kLargura, 3.5, 6, true);
}

// One cell of linhaCelulas. `formato`, when set, becomes the value's display format, e.g.
// kDinheiro for money.
struct Celula {
    const char* titulo;
    const char* campo; // of the note; nullptr: left blank to be written on
    double largura;
    HAlign alinhamento = HAlign::Left;
    const char* formato = nullptr;
};

// A row of boxed cells, each a small caption over its value.
void linhaCelulas(Band& b, double top, std::initializer_list<Celula> celulas, double altura = kCelula,
                  double pontos = 7.5) {
    // x starts at the left margin. Each row's widths are chosen so the last cell ends at kLargura,
    // e.g. 66 + 66 + (198.9 − 132) in the IE and CNPJ row.
    double x = 0;
    for (const Celula& c : celulas) {
        // The caption sits 0.7 in from each side and is 2.4 high at 4.8 points. The value sits
        // below it from top + 2.6 and takes the rest of the cell's height.
        b.objects << caixa(x, top, c.largura, altura)
                  << texto(QString::fromUtf8(c.titulo), x + 0.7, top + 0.2, c.largura - 1.4, 2.4, 4.8);
        if (c.campo) {
            ReportObject v = campo(Nota, c.campo, x + 0.7, top + 2.6, c.largura - 1.4, altura - 2.8, pontos,
                                   false, c.alinhamento);
            if (c.formato) v.displayFormat = QLatin1String(c.formato);
            b.objects << v;
        }
        x += c.largura;
    }
}

// Thousands separators and two decimals. Quantities and rates use it as well as money.
const char* const kDinheiro = "#,0.00";

// One product column. Its caption in the header and its value in the detail line share this width,
// so values sit under their captions.
struct Coluna {
    const char* titulo;
    const char* campo;
    double largura;
    HAlign alinhamento;
    const char* formato;
};
// The widths add up to exactly kLargura: 15 + 56.9 + 11 + 8 + 8 + 7 + 11 + 12 + 13 + 10 + 12 + 11
// + 10 + 7 + 7 = 198.9.
const Coluna kColunas[] = {
    {"CÓDIGO PRODUTO", "CD_PRODUTO", 15, HAlign::Left, nullptr},
    {"DESCRIÇÃO DO PRODUTO / SERVIÇO", "TX_DESCRICAO", 56.9, HAlign::Left, nullptr},
    {"NCM/SH", "CD_NCM", 11, HAlign::Center, nullptr},
    {"O/CST", "CD_CST", 8, HAlign::Center, nullptr},
    {"CFOP", "CD_CFOP", 8, HAlign::Center, nullptr},
    {"UN", "TX_UNIDADE", 7, HAlign::Center, nullptr},
    {"QUANT.", "NR_QUANTIDADE", 11, HAlign::Right, kDinheiro},
    {"VALOR UNIT.", "VL_UNITARIO", 12, HAlign::Right, kDinheiro},
    {"VALOR TOTAL", "VL_TOTAL", 13, HAlign::Right, kDinheiro},
    {"VALOR DESC.", "VL_DESCONTO", 10, HAlign::Right, kDinheiro},
    {"B.CÁLC. ICMS", "VL_BC_ICMS", 12, HAlign::Right, kDinheiro},
    {"VALOR ICMS", "VL_ICMS", 11, HAlign::Right, kDinheiro},
    {"VALOR IPI", "VL_IPI", 10, HAlign::Right, kDinheiro},
    {"ALÍQ. ICMS", "PR_ICMS", 7, HAlign::Right, kDinheiro},
    {"ALÍQ. IPI", "PR_IPI", 7, HAlign::Right, kDinheiro},
};

// The captions of the product columns, as boxes.
void titulosProdutos(Band& b, double top) {
    // Each caption wraps inside its own 6-high box, so long captions take two lines.
    double x = 0;
    for (const Coluna& c : kColunas) {
        ReportObject t = texto(QString::fromUtf8(c.titulo), x + 0.3, top + 0.3, c.largura - 0.6, 5.4, 4.8,
                               false, HAlign::Center);
        t.wordWrap = true;
        b.objects << caixa(x, top, c.largura, 6) << t;
        x += c.largura;
    }
}

// The number, series and sheet of the note, under the title; the entry or exit box only where
// there is room for it.
void identificacaoDanfe(Band& b, double left, double top, double largura, double altura, bool entradaSaida) {
    // The title and subtitle take the first 12 mm; whatever follows starts at top + 12.
    b.objects << caixa(left, top, largura, altura)
              << texto(QStringLiteral("DANFE"), left, top + 0.8, largura, 5, 13, true, HAlign::Center);
    ReportObject subtitulo = texto(QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL ELETRÔNICA"), left + 1,
                                   top + 6, largura - 2, 5.5, 5.5, false, HAlign::Center);
    subtitulo.wordWrap = true;
    b.objects << subtitulo;
    double y = top + 12;
    // With the entry/exit box, the number lines move down 7.5. In the title's 32-high block the
    // sheet line then ends at 12 + 7.5 + 7 + 3.5 = 30. In the 24-high continuation block, without
    // the box, it ends at 22.5.
    if (entradaSaida) {
        b.objects << texto(QStringLiteral("0 - ENTRADA"), left + 2, y, 20, 3, 6)
                  << texto(QStringLiteral("1 - SAÍDA"), left + 2, y + 3, 20, 3, 6)
                  << caixa(left + 23, y, 7, 6)
                  << campo(Nota, "TP_NF", left + 23, y, 7, 6, 11, true, HAlign::Center);
        y += 7.5;
    }
    b.objects << texto(QStringLiteral("Nº"), left + 1, y, 6, 3.5, 7.5, true)
              << campo(Nota, "NR_NOTA", left + 7, y, largura - 8, 3.5, 7.5, true)
              << texto(QStringLiteral("SÉRIE"), left + 1, y + 3.5, 10, 3.5, 7.5, true)
              << campo(Nota, "NR_SERIE", left + 11, y + 3.5, largura - 12, 3.5, 7.5, true);
    ReportObject folha = texto(QString(), left + 1, y + 7, largura - 2, 3.5, 7.5, true);
    folha.kind = ObjectKind::SystemVariable;
    folha.variable = report::SystemVariable::PageOfPages;
    folha.text = QStringLiteral("FOLHA %1/%2");
    b.objects << folha;
}

// The bar code and, under it, the access key it holds.
void chaveDeAcesso(Band& b, double left, double top, double largura) {
    // The bar code is a picture read from the note's BL_CODIGO_BARRAS column. keepAspect is off,
    // so the 4-row picture from ImagemCode128 is stretched to 11 mm high and to the box's width
    // less 3.
    ReportObject barras;
    barras.kind = ObjectKind::Image;
    barras.name = QStringLiteral("BL_CODIGO_BARRAS");
    barras.imageSource = report::ImageSource::Field;
    barras.pipeline = QLatin1String(Nota);
    barras.field = QStringLiteral("BL_CODIGO_BARRAS");
    barras.keepAspect = false;
    barras.left = left + 1.5;
    barras.top = top + 1.2;
    barras.width = largura - 3;
    barras.height = 11;
    const double y = top + 13.5;
    // The bar box is 13.5 high and the key box 7.5 below it, 21 in all. The title puts its
    // consultation box at topo + 21, right under them.
    b.objects << caixa(left, top, largura, 13.5) << barras << caixa(left, y, largura, 7.5)
              << texto(QStringLiteral("CHAVE DE ACESSO"), left + 0.7, y + 0.2, 30, 2.4, 4.8)
              << campo(Nota, "TX_CHAVE", left, y + 2.7, largura, 4.2, 8.5, true, HAlign::Center);
}

Band titulo() {
    Band b;
    // The band is 91 high: the stub up to 17.5, the issuer block 19 to 51, two rows to 65, and the
    // recipient block from 65.5 to 90.
    b.height = 91;

    // The receipt stub, cut off along the line below it.
    b.objects << caixa(0, 0, kLargura - 42, 8)
              << memo(Nota, "TX_CANHOTO", 0.7, 0.6, kLargura - 43.4, 7, 5.6, false);
    // Both cells stay blank for the receiver to write on. Their widths, 42 + (kLargura − 84),
    // leave the right 42 mm for the NF-e box beside the stub.
    linhaCelulas(b, 8,
                 {{"DATA DE RECEBIMENTO", nullptr, 42},
                  {"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", nullptr, kLargura - 84}},
                 8);
    b.objects << caixa(kLargura - 42, 0, 42, 16)
              << texto(QStringLiteral("NF-e"), kLargura - 42, 0.8, 42, 5.5, 12, true, HAlign::Center)
              << texto(QStringLiteral("Nº"), kLargura - 40, 7, 6, 4, 8, true)
              << campo(Nota, "NR_NOTA", kLargura - 34, 7, 32, 4, 8, true)
              << texto(QStringLiteral("SÉRIE"), kLargura - 40, 11, 10, 4, 8, true)
              << campo(Nota, "NR_SERIE", kLargura - 30, 11, 28, 4, 8, true) << linha(0, 17.5, kLargura);

    // The issuer, the title and the key.
    const double topo = 19;
    b.objects << caixa(0, topo, 80, 32)
              << texto(QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 0.7, topo + 0.2, 60, 2.4, 4.8);
    // The issuer's name may wrap within 9 mm. The four address lines follow at 4 mm each from topo
    // + 13, ending at topo + 29 inside the 32-high box.
    ReportObject emitente = memo(Nota, "TX_EMITENTE", 1.5, topo + 3.5, 77, 9, 9.5, false);
    emitente.font.bold = true;
    emitente.hAlign = HAlign::Center;
    b.objects << emitente;
    double y = topo + 13;
    for (const char* c :
         {"TX_EMITENTE_ENDERECO", "TX_EMITENTE_BAIRRO", "TX_EMITENTE_MUNICIPIO", "TX_EMITENTE_FONE"}) {
        b.objects << campo(Nota, c, 1.5, y, 77, 4, 7, false, HAlign::Center);
        y += 4;
    }
    // The issuer block spans 0 to 80, the DANFE box 80 to 114, and the key and consultation boxes
    // 114 to the right edge.
    identificacaoDanfe(b, 80, topo, 34, 32, true);
    chaveDeAcesso(b, 114, topo, kLargura - 114);
    ReportObject consulta = texto(
        QStringLiteral("Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal "
                       "ou no site da Sefaz Autorizadora"),
        115, topo + 21.5, kLargura - 116, 10, 7, false, HAlign::Center);
    consulta.wordWrap = true;
    b.objects << caixa(114, topo + 21, kLargura - 114, 11) << consulta;

    linhaCelulas(b, 51,
                 {{"NATUREZA DA OPERAÇÃO", "TX_NATUREZA", 114},
                  {"PROTOCOLO DE AUTORIZAÇÃO DE USO", "TX_PROTOCOLO", kLargura - 114, HAlign::Center}});
    linhaCelulas(b, 58,
                 {{"INSCRIÇÃO ESTADUAL", "TX_EMITENTE_IE", 66},
                  {"INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", "TX_EMITENTE_IEST", 66},
                  {"CNPJ", "TX_EMITENTE_CNPJ", kLargura - 132}});

    const char* const data = "dd/mm/yyyy";
    // Dates show as the day alone, since dia stores them at midnight. The hour has its own
    // HR_SAIDA cell.
    b.objects << tituloBloco(QStringLiteral("DESTINATÁRIO / REMETENTE"), 65.5);
    // Each of these three rows puts its first cells at 163 mm, so the last cells, each kLargura −
    // 163 wide, stack in one column. The widths are 118 + 45, 98 + 45 + 20 and 78 + 35 + 10 + 40.
    linhaCelulas(b, 69,
                 {{"NOME / RAZÃO SOCIAL", "TX_DESTINATARIO", 118},
                  {"CNPJ / CPF", "TX_DESTINATARIO_CNPJ", 45, HAlign::Center},
                  {"DATA DA EMISSÃO", "DT_EMISSAO", kLargura - 163, HAlign::Center, data}});
    linhaCelulas(b, 76,
                 {{"ENDEREÇO", "TX_DESTINATARIO_ENDERECO", 98},
                  {"BAIRRO / DISTRITO", "TX_DESTINATARIO_BAIRRO", 45},
                  {"CEP", "TX_DESTINATARIO_CEP", 20, HAlign::Center},
                  {"DATA DA SAÍDA/ENTRADA", "DT_SAIDA", kLargura - 163, HAlign::Center, data}});
    linhaCelulas(b, 83,
                 {{"MUNICÍPIO", "TX_DESTINATARIO_MUNICIPIO", 78},
                  {"FONE / FAX", "TX_DESTINATARIO_FONE", 35, HAlign::Center},
                  {"UF", "TX_DESTINATARIO_UF", 10, HAlign::Center},
                  {"INSCRIÇÃO ESTADUAL", "TX_DESTINATARIO_IE", 40},
                  {"HORA DA SAÍDA/ENTRADA", "HR_SAIDA", kLargura - 163, HAlign::Center}});
    return b;
}

// The duplicates, six to a line.
report::SubReport duplicatas() {
    // The subreport runs over the Duplicatas pipeline, one detail line per row of texts. Its
    // header shows the invoice summary from the Nota pipeline.
    report::SubReport s;
    s.pipeline = QLatin1String(Duplicatas);
    Band cabecalho;
    cabecalho.height = 4;
    cabecalho.objects << texto(QStringLiteral("FATURA / DUPLICATA"), 0, 0.5, 40, 3.5, 6, true)
                      << campo(Nota, "TX_FATURA", 40, 0.5, kLargura - 40, 3.5, 6);
    s.header = cabecalho;

    s.detail.height = 9.5;
    // Each duplicate gets an equal share of the width, with 1 mm of padding on each side.
    const double largura = kLargura / DuplicatasPorLinha;
    s.detail.objects << caixa(0, 0, kLargura, 9);
    for (int i = 0; i < DuplicatasPorLinha; ++i) {
        const QByteArray nome = "TX_DUPLICATA_" + QByteArray::number(i + 1);
        s.detail.objects << memo(Duplicatas, nome.constData(), i * largura + 1, 0.4, largura - 2, 8.4, 6,
                                 false);
        // Separators go only at inner boundaries, because the outer box already draws x = 0 and
        // the right edge.
        if (i > 0) {
            ReportObject separador = linha(i * largura, 0, 0.1);
            separador.lineDirection = report::LineDirection::Vertical;
            separador.height = 9;
            s.detail.objects << separador;
        }
    }
    return s;
}

// The tax totals, the carrier and volumes, then the products.
report::SubReport produtos() {
    report::SubReport s;
    s.pipeline = QLatin1String(Produtos);
    Band cab;
    // The header is 52.5 high: tax rows 3.5 to 17.5, the carrier title at 18 with rows 21.5 to
    // 42.5, then the products caption at 43 and the column captions 46.5 to 52.5.
    cab.height = 52.5;
    // Each tax row has eight equal cells of kLargura / 8 = 24.8625.
    const double w = kLargura / 8;
    const HAlign d = HAlign::Right;
    cab.objects << tituloBloco(QStringLiteral("CÁLCULO DO IMPOSTO"), 0);
    linhaCelulas(cab, 3.5,
                 {{"BASE DE CÁLC. DO ICMS", "VL_BC_ICMS", w, d, kDinheiro},
                  {"VALOR DO ICMS", "VL_ICMS", w, d, kDinheiro},
                  {"BASE DE CÁLC. ICMS S.T.", "VL_BC_ICMS_ST", w, d, kDinheiro},
                  {"VALOR DO ICMS SUBST.", "VL_ICMS_ST", w, d, kDinheiro},
                  {"V. IMP. IMPORTAÇÃO", "VL_II", w, d, kDinheiro},
                  {"V. FCP", "VL_FCP", w, d, kDinheiro},
                  {"V. PIS", "VL_PIS", w, d, kDinheiro},
                  {"V. TOTAL PRODUTOS", "VL_PRODUTOS", w, d, kDinheiro}});
    // The bold line after this row makes bold the last object appended, which is this row's last
    // value. Adding a cell after V. TOTAL DA NOTA, or leaving it without a field, would move the
    // bold to another object.
    linhaCelulas(cab, 10.5,
                 {{"VALOR DO FRETE", "VL_FRETE", w, d, kDinheiro},
                  {"VALOR DO SEGURO", "VL_SEGURO", w, d, kDinheiro},
                  {"DESCONTO", "VL_DESCONTO", w, d, kDinheiro},
                  {"OUTRAS DESPESAS", "VL_OUTRAS", w, d, kDinheiro},
                  {"VALOR TOTAL IPI", "VL_IPI", w, d, kDinheiro},
                  {"V. TOT. TRIB.", "VL_TRIBUTOS", w, d, kDinheiro},
                  {"V. COFINS", "VL_COFINS", w, d, kDinheiro},
                  {"V. TOTAL DA NOTA", "VL_TOTAL", w, d, kDinheiro}});
    // The note's total stands out.
    cab.objects.last().font.bold = true;

    cab.objects << tituloBloco(QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), 18);
    // 70 + 30 + 22 + 22 + 10 = 154, so the last cell takes kLargura − 154.
    linhaCelulas(cab, 21.5,
                 {{"NOME / RAZÃO SOCIAL", "TX_TRANSPORTADORA", 70},
                  {"FRETE POR CONTA", "TX_FRETE", 30},
                  {"CÓDIGO ANTT", "CD_ANTT", 22},
                  {"PLACA DO VEÍCULO", "TX_PLACA", 22},
                  {"UF", "TX_PLACA_UF", 10, HAlign::Center},
                  {"CNPJ / CPF", "TX_TRANSPORTADORA_CNPJ", kLargura - 154, HAlign::Center}});
    linhaCelulas(cab, 28.5,
                 {{"ENDEREÇO", "TX_TRANSPORTADORA_ENDERECO", 88},
                  {"MUNICÍPIO", "TX_TRANSPORTADORA_MUNICIPIO", 56},
                  {"UF", "TX_TRANSPORTADORA_UF", 10, HAlign::Center},
                  {"INSCRIÇÃO ESTADUAL", "TX_TRANSPORTADORA_IE", kLargura - 154}});
    // Counts show no decimals and weights show three.
    linhaCelulas(cab, 35.5,
                 {{"QUANTIDADE", "NR_VOLUMES", 25, d, "#,0"},
                  {"ESPÉCIE", "TX_ESPECIE", 35},
                  {"MARCA", "TX_MARCA", 35},
                  {"NUMERAÇÃO", "TX_NUMERACAO", 34},
                  {"PESO BRUTO", "NR_PESO_BRUTO", 35, d, "#,0.000"},
                  {"PESO LÍQUIDO", "NR_PESO_LIQUIDO", kLargura - 164, d, "#,0.000"}});

    cab.objects << tituloBloco(QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"), 43);
    // TX_AVISO shares the products caption line, right-aligned and in red. It is empty for an
    // authorised production note.
    ReportObject aviso = campo(Nota, "TX_AVISO", 60, 43, kLargura - 60, 3.5, 7, true, HAlign::Right);
    aviso.color = kAviso;
    cab.objects << aviso;
    titulosProdutos(cab, 46.5);
    s.header = cab;

    // One line per product; a long description wraps and the line grows with it.
    s.detail.height = 3.8;
    // This uses the same running x as titulosProdutos, so each value sits under its caption.
    double x = 0;
    for (const Coluna& c : kColunas) {
        ReportObject o;
        // Only the description is a stretching memo, so a long one grows the line beyond its 3.8.
        if (QLatin1String(c.campo) == QLatin1String("TX_DESCRICAO")) {
            o = memo(Produtos, c.campo, x + 0.5, 0.4, c.largura - 1, 3, 6, true);
        } else {
            o = campo(Produtos, c.campo, x + 0.5, 0.4, c.largura - 1, 3, 6, false, c.alinhamento);
            if (c.formato) o.displayFormat = QLatin1String(c.formato);
        }
        s.detail.objects << o;
        x += c.largura;
    }
    // A rule at 3.6 closes each product line.
    s.detail.objects << linha(0, 3.6, kLargura);
    return s;
}

// The contributor's and the tax authority's additional data.
Band dadosAdicionais() {
    Band b;
    // Both memos stretch, so long complementary or fiscal text grows the summary past 35.
    b.height = 35;
    b.objects << tituloBloco(QStringLiteral("DADOS ADICIONAIS"), 0.5) << caixa(0, 4, 130, 30)
              << texto(QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), 0.7, 4.2, 60, 2.4, 4.8)
              << memo(Nota, "TL_INFORMACOES", 0.7, 7, 128.6, 26.5, 6.5, true)
              << caixa(130, 4, kLargura - 130, 30)
              << texto(QStringLiteral("RESERVADO AO FISCO"), 130.7, 4.2, 50, 2.4, 4.8)
              << memo(Nota, "TL_FISCO", 130.7, 7, kLargura - 131.4, 26.5, 6.5, true);
    return b;
}

// From the second sheet on: who issued which note, and the product captions again.
Band cabecalhoContinuacao() {
    Band b;
    b.height = 34.5;
    // The header is skipped on the first page, where titulo already shows the same blocks.
    b.printOnFirstPage = false;
    b.objects << caixa(0, 0, 80, 24);
    ReportObject emitente = memo(Nota, "TX_EMITENTE", 1.5, 1, 77, 8, 9, false);
    emitente.font.bold = true;
    emitente.hAlign = HAlign::Center;
    b.objects << emitente << campo(Nota, "TX_EMITENTE_ENDERECO", 1.5, 10, 77, 4, 7, false, HAlign::Center)
              << campo(Nota, "TX_EMITENTE_MUNICIPIO", 1.5, 14, 77, 4, 7, false, HAlign::Center);
    // Without the entry/exit box the identification fits 24 mm: the sheet line ends at 22.5.
    identificacaoDanfe(b, 80, 0, 34, 24, false);
    b.objects << caixa(114, 0, kLargura - 114, 24);
    chaveDeAcesso(b, 114, 0, kLargura - 114);
    b.objects << tituloBloco(QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS (CONTINUAÇÃO)"), 24.5);
    titulosProdutos(b, 28);
    return b;
}

// The print moment sits at the left and a fixed name at the right, both under a rule across the
// width. The quoted part of the format is printed as it stands.
Band rodape() {
    Band b;
    b.height = 4;
    ReportObject quando = texto(QString(), 0, 0.5, 80, 3.5, 6);
    quando.kind = ObjectKind::SystemVariable;
    quando.variable = report::SystemVariable::PrintDateTime;
    quando.displayFormat = QStringLiteral("'DATA E HORA DA IMPRESSÃO: 'dd/mm/yyyy hh:nn:ss");
    b.objects << linha(0, 0.2, kLargura) << quando
              << texto(QStringLiteral("Tarvilon"), kLargura - 40, 0.5, 40, 3.5, 6, true, HAlign::Right);
    return b;
}

// ---------------------------------------------------------------------------------------------
// the note's texts

QString juntar(const QStringList& partes, const QString& separador) {
    // Each part is trimmed and blank parts are dropped, so separators never double. {"Rua A", "",
    // " 12 "} joined with ", " gives "Rua A, 12".
    QStringList presentes;
    for (const QString& p : partes)
        if (!p.trimmed().isEmpty()) presentes << p.trimmed();
    return presentes.join(separador);
}

// An invalid moment gives an empty text.
QString dataHora(const QDateTime& quando) {
    return quando.isValid() ? money::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), quando)
                            : QString();
}

// The moment is kept as its day at midnight. An invalid moment gives a null value, which leaves
// the cell blank.
QVariant dia(const QDateTime& quando) {
    return quando.isValid() ? QVariant(QDateTime(quando.date(), QTime(0, 0))) : QVariant();
}

QString dinheiro(Currency valor) {
    return money::FormatCurr(QStringLiteral("#,0.00"), valor);
}

// Codes without a label, such as 5, give an empty text.
QString modalidadeFrete(int modFrete) {
    switch (modFrete) {
    case 0:
        return QStringLiteral("0 - Remetente");
    case 1:
        return QStringLiteral("1 - Destinatário");
    case 2:
        return QStringLiteral("2 - Terceiros");
    case 3:
        return QStringLiteral("3 - Próprio Remetente");
    case 4:
        return QStringLiteral("4 - Próprio Destinatário");
    case 9:
        return QStringLiteral("9 - Sem Frete");
    default:
        return {};
    }
}

// The street and number are joined with a comma, then the complement after a dash. ("Rua A", "10",
// "Sala 2") gives "Rua A, 10 - Sala 2", and a missing number gives "Rua A - Sala 2".
QString endereco(const fiscal::NFeAddress& e) {
    return juntar({juntar({e.xLgr, e.nro}, QStringLiteral(", ")), e.xCpl}, QStringLiteral(" - "));
}

// The image is encoded as PNG in memory. These bytes are what the BL_CODIGO_BARRAS field holds.
QByteArray png(const QImage& imagem) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// ---------------------------------------------------------------------------------------------

namespace {

// Only ASCII digits count, unlike QChar::isDigit, which also accepts digits of other scripts.
bool digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The digits in a row from `i`.
qsizetype digitosSeguidos(const QString& texto, qsizetype i) {
    // The count stops at the end of the text, so at i == size it is 0.
    qsizetype n = 0;
    while (i + n < texto.size() && digito(texto.at(i + n)))
        ++n;
    return n;
}

} // namespace

// Returns the bar and space widths in modules, bar first, from the start symbol through the check
// symbol to the stop. Empty text, or any character outside space to tilde, which set B cannot
// hold, gives an empty result.
QVector<int> Code128(const QString& texto) {
    if (texto.isEmpty()) return {};
    for (const QChar c : texto)
        if (c < u' ' || c > u'~') return {};
    // Set C packs two digits in a symbol; it pays from four digits on (or a text of two).
    const auto valeC = [&](qsizetype i) {
        // n == 2 passes only when the whole text is those two digits.
        const qsizetype n = digitosSeguidos(texto, i);
        return n >= 4 || (n == 2 && texto.size() == 2);
    };
    // The start does not check parity. "12345" starts in C, packs 12 and 34, then switches to B to
    // send the 5.
    bool setC = valeC(0);
    QVector<int> simbolos{setC ? kInicioC : kInicioB};
    for (qsizetype i = 0; i < texto.size();) {
        if (setC) {
            // In C a pair is sent as its two-digit value, so "07" gives 7.
            if (i + 1 < texto.size() && digito(texto.at(i)) && digito(texto.at(i + 1))) {
                simbolos << texto.mid(i, 2).toInt();
                i += 2;
                continue;
            }
            // With fewer than two digits left, the code switches to B and reads the same position
            // again there.
            simbolos << kCodigoB;
            setC = false;
            continue;
        }
        // From B, a run switches to C only when its length is even, so an odd run sends one digit
        // in B first. "A12345" sends A and 1 in B, then switches and packs 23 and 45.
        if (valeC(i) && digitosSeguidos(texto, i) % 2 == 0) {
            simbolos << kCodigoC;
            setC = true;
            continue;
        }
        // A set B value is the character code less 32, so 'A' gives 33.
        simbolos << texto.at(i).unicode() - u' ';
        ++i;
    }
    // The check symbol is the start value plus each later symbol times its position, mod 103. For
    // "A1": 104 + 1·33 + 2·17 = 171, and 171 mod 103 = 68.
    int soma = simbolos.front();
    for (qsizetype i = 1; i < simbolos.size(); ++i)
        soma += static_cast<int>(i) * simbolos[i];
    simbolos << soma % 103 << kParada;

    QVector<int> larguras;
    // Each symbol value indexes kPadroes, and the digits of its pattern become widths in order.
    for (const int s : simbolos)
        for (const char m : QByteArray(kPadroes[s]))
            larguras << m - '0';
    return larguras;
}

// Only a non-empty, even count of digits is accepted. Code128 then starts in C and never leaves
// it: two digits meet n == 2, longer texts meet n ≥ 4, and pairs never run out.
QVector<int> Code128C(const QString& digitos) {
    if (digitos.isEmpty() || digitos.size() % 2 != 0) return {};
    for (const QChar c : digitos)
        if (!digito(c)) return {};
    return Code128(digitos);
}

// `pixels` is the width of one module. The result is empty when encoding fails or pixels < 1.
QImage ImagemCode128(const QString& texto, int pixels) {
    const QVector<int> larguras = Code128(texto);
    if (larguras.isEmpty() || pixels < 1) return {};
    // The width in modules is the sum of the widths plus kZonaClara of white on each side.
    int modulos = 2 * kZonaClara;
    for (const int l : larguras)
        modulos += l;
    // A few rows are enough: the report stretches the picture to the height it is given.
    QImage imagem(modulos * pixels, 4, QImage::Format_Grayscale8);
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    int x = kZonaClara * pixels;
    for (qsizetype i = 0; i < larguras.size(); ++i) {
        const int w = larguras[i] * pixels;
        // Even positions are bars and odd ones spaces, which stay white from the fill.
        if (i % 2 == 0) p.fillRect(x, 0, w, imagem.height(), Qt::black);
        x += w;
    }
    return imagem;
}

// Splits the key into groups of four with a space between them: "12345678" gives "1234 5678". A
// short last group stays short.
QString FormatarChave(const QString& chave) {
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

// The number is zero-padded to nine digits and dotted every three: 1234 gives "000.001.234".
QString FormatarNumero(int numero) {
    const QString d = QString::number(numero).rightJustified(9, QLatin1Char('0'));
    return d.left(d.size() - 6) + QLatin1Char('.') + d.mid(d.size() - 6, 3) + QLatin1Char('.') + d.right(3);
}

// A 14-character CNPJ or an 11-character CPF is formatted. Anything else comes back raw, the CNPJ
// when it is not empty and otherwise the CPF.
QString FormatarDocumento(const fiscal::NFeParty& p) {
    if (p.CNPJ.size() == 14) return fiscal::formatCnpj(p.CNPJ);
    if (p.CPF.size() == 11) return money::FormatMaskText(QStringLiteral("000\\.000\\.000\\-00;0;"), p.CPF);
    return p.CNPJ.isEmpty() ? p.CPF : p.CNPJ;
}

// "12345678" gives "12345-678"; any other length comes back as given.
QString FormatarCep(const QString& cep) {
    return cep.size() == 8 ? cep.left(5) + QLatin1Char('-') + cep.right(3) : cep;
}

// The first two digits go in brackets, then the rest with a dash before the last four.
// "1123456789" gives "(11) 2345-6789", and eleven digits give "(11) 92345-6789".
QString FormatarTelefone(const QString& fone) {
    if (fone.size() == 10 || fone.size() == 11)
        return QStringLiteral("(%1) %2-%3").arg(fone.left(2), fone.mid(2, fone.size() - 6), fone.right(4));
    return fone;
}

// The margins of 6 and 5.1 leave kLargura between them, so changing them means changing kLargura
// too.
report::Layout Layout() {
    report::Layout l;
    l.page = report::PageSetup::a4();
    l.page.marginTop = 8;
    l.page.marginBottom = 8;
    l.page.marginLeft = 6;
    l.page.marginRight = 5.1;
    l.pipeline = QLatin1String(Nota);
    l.pageHeader = cabecalhoContinuacao();
    l.title = titulo();
    // The Nota pipeline holds one row, and its detail band has no height. Its fields print through
    // the title, the headers and the summary.
    l.detail.height = 0;
    l.subReports << duplicatas() << produtos();
    l.summary = dadosAdicionais();
    l.pageFooter = rodape();
    return l;
}

// ---------------------------------------------------------------------------------------------

TDanfe::TDanfe(const fiscal::NFe& nota) : m_relatorio(QLatin1String(Modelo), Layout()) {
    // Each filler sets its pipeline's fields before appending rows. The pipelines are bound
    // afterwards, under the names the layout refers to.
    preencherNota(nota);
    preencherDuplicatas(nota);
    preencherProdutos(nota);
    m_relatorio.setPipeline(QLatin1String(Nota), &m_nota);
    m_relatorio.setPipeline(QLatin1String(Duplicatas), &m_duplicatas);
    m_relatorio.setPipeline(QLatin1String(Produtos), &m_produtos);
}

// Fills the single row of the note pipeline. The field list is taken from the map's keys, so a key
// added here becomes a field with no other change.
void TDanfe::preencherNota(const fiscal::NFe& nota) {
    const fiscal::NFeIde& ide = nota.ide;
    const fiscal::NFeParty& emitente = nota.issuer;
    const fiscal::NFeParty& dest = nota.recipient;
    const fiscal::NFeIcmsTotal& t = nota.total.ICMSTot;
    const fiscal::NFeTransport& transp = nota.transport;
    const fiscal::NFeCarrier& transportadora = transp.transporta;
    const auto moeda = [](Currency c) { return QVariant::fromValue(c); };

    QVariantMap v;
    // The key is shown in groups of four, while the bar code encodes it without spaces.
    v[QStringLiteral("TX_CHAVE")] = FormatarChave(nota.key);
    v[QStringLiteral("BL_CODIGO_BARRAS")] = png(ImagemCode128(nota.key));
    v[QStringLiteral("NR_NOTA")] = FormatarNumero(ide.nNF);
    v[QStringLiteral("NR_SERIE")] = QString::number(ide.serie).rightJustified(3, QLatin1Char('0'));
    // A negative tpNF leaves the entry/exit box blank.
    v[QStringLiteral("TP_NF")] = ide.tpNF >= 0 ? QString::number(ide.tpNF) : QString();
    v[QStringLiteral("TX_NATUREZA")] = ide.natOp;
    // Every field is there for every note, empty when the note has nothing for it.
    v[QStringLiteral("TX_PROTOCOLO")] =
        nota.hasProtocol
            ? juntar({nota.protocol.nProt, dataHora(nota.protocol.dhRecbto)}, QStringLiteral(" - "))
            : QString();
    // Homologation is checked first, so a test note with no protocol shows only the homologation
    // warning.
    v[QStringLiteral("TX_AVISO")] = ide.tpAmb == 2
                                        ? QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL")
                                    : !nota.hasProtocol ? QStringLiteral("NF-E SEM PROTOCOLO DE AUTORIZAÇÃO")
                                                        : QString();

    v[QStringLiteral("TX_EMITENTE")] = emitente.xNome;
    v[QStringLiteral("TX_EMITENTE_ENDERECO")] = endereco(emitente.address);
    v[QStringLiteral("TX_EMITENTE_BAIRRO")] =
        juntar({emitente.address.xBairro, emitente.address.CEP.isEmpty()
                                              ? QString()
                                              : QStringLiteral("CEP ") + FormatarCep(emitente.address.CEP)},
               QStringLiteral(" - "));
    v[QStringLiteral("TX_EMITENTE_MUNICIPIO")] =
        juntar({emitente.address.xMun, emitente.address.UF}, QStringLiteral(" - "));
    v[QStringLiteral("TX_EMITENTE_FONE")] =
        emitente.address.fone.isEmpty() ? QString()
                                        : QStringLiteral("Fone: ") + FormatarTelefone(emitente.address.fone);
    v[QStringLiteral("TX_EMITENTE_IE")] = emitente.IE;
    v[QStringLiteral("TX_EMITENTE_IEST")] = emitente.IEST;
    v[QStringLiteral("TX_EMITENTE_CNPJ")] = FormatarDocumento(emitente);

    v[QStringLiteral("TX_DESTINATARIO")] = dest.xNome;
    v[QStringLiteral("TX_DESTINATARIO_CNPJ")] = FormatarDocumento(dest);
    v[QStringLiteral("TX_DESTINATARIO_ENDERECO")] = endereco(dest.address);
    v[QStringLiteral("TX_DESTINATARIO_BAIRRO")] = dest.address.xBairro;
    v[QStringLiteral("TX_DESTINATARIO_CEP")] = FormatarCep(dest.address.CEP);
    v[QStringLiteral("TX_DESTINATARIO_MUNICIPIO")] = dest.address.xMun;
    v[QStringLiteral("TX_DESTINATARIO_FONE")] = FormatarTelefone(dest.address.fone);
    v[QStringLiteral("TX_DESTINATARIO_UF")] = dest.address.UF;
    v[QStringLiteral("TX_DESTINATARIO_IE")] = dest.IE;
    v[QStringLiteral("DT_EMISSAO")] = dia(ide.dhEmi);
    v[QStringLiteral("DT_SAIDA")] = dia(ide.dhSaiEnt);
    // The hour is in 24-hour form, and blank without a valid exit moment.
    v[QStringLiteral("HR_SAIDA")] =
        ide.dhSaiEnt.isValid() ? ide.dhSaiEnt.time().toString(QStringLiteral("HH:mm:ss")) : QString();
    // Recipient parts are joined with " - ", while city and state are joined with a bare dash, as
    // in "Cidade-UF".
    v[QStringLiteral("TX_CANHOTO")] =
        QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA "
                       "INDICADA AO LADO. EMISSÃO: %2 VALOR TOTAL: R$ %3 DESTINATÁRIO: %4")
            .arg(emitente.xNome.toUpper(),
                 ide.dhEmi.isValid() ? money::DateToStr(ide.dhEmi.date()) : QString(), dinheiro(t.vNF),
                 juntar({dest.xNome, endereco(dest.address), dest.address.xBairro,
                         juntar({dest.address.xMun, dest.address.UF}, QStringLiteral("-"))},
                        QStringLiteral(" - ")));

    v[QStringLiteral("VL_BC_ICMS")] = moeda(t.vBC);
    v[QStringLiteral("VL_ICMS")] = moeda(t.vICMS);
    v[QStringLiteral("VL_BC_ICMS_ST")] = moeda(t.vBCST);
    v[QStringLiteral("VL_ICMS_ST")] = moeda(t.vST);
    v[QStringLiteral("VL_II")] = moeda(t.vII);
    v[QStringLiteral("VL_FCP")] = moeda(t.vFCP);
    v[QStringLiteral("VL_PIS")] = moeda(t.vPIS);
    v[QStringLiteral("VL_PRODUTOS")] = moeda(t.vProd);
    v[QStringLiteral("VL_FRETE")] = moeda(t.vFrete);
    v[QStringLiteral("VL_SEGURO")] = moeda(t.vSeg);
    v[QStringLiteral("VL_DESCONTO")] = moeda(t.vDesc);
    v[QStringLiteral("VL_OUTRAS")] = moeda(t.vOutro);
    v[QStringLiteral("VL_IPI")] = moeda(t.vIPI);
    v[QStringLiteral("VL_TRIBUTOS")] = moeda(t.vTotTrib);
    v[QStringLiteral("VL_COFINS")] = moeda(t.vCOFINS);
    v[QStringLiteral("VL_TOTAL")] = moeda(t.vNF);

    v[QStringLiteral("TX_TRANSPORTADORA")] = transportadora.xNome;
    v[QStringLiteral("TX_FRETE")] = modalidadeFrete(transp.modFrete);
    v[QStringLiteral("CD_ANTT")] = transp.veicTransp.RNTC;
    v[QStringLiteral("TX_PLACA")] = transp.veicTransp.placa;
    v[QStringLiteral("TX_PLACA_UF")] = transp.veicTransp.UF;
    // The carrier is copied into an NFeParty only so FormatarDocumento can format its CNPJ or CPF.
    fiscal::NFeParty documento;
    documento.CNPJ = transportadora.CNPJ;
    documento.CPF = transportadora.CPF;
    v[QStringLiteral("TX_TRANSPORTADORA_CNPJ")] = FormatarDocumento(documento);
    v[QStringLiteral("TX_TRANSPORTADORA_ENDERECO")] = transportadora.xEnder;
    v[QStringLiteral("TX_TRANSPORTADORA_MUNICIPIO")] = transportadora.xMun;
    v[QStringLiteral("TX_TRANSPORTADORA_UF")] = transportadora.UF;
    v[QStringLiteral("TX_TRANSPORTADORA_IE")] = transportadora.IE;

    // The volumes in one line: counts and weights added, texts of each listed once.
    qint64 volumes = 0;
    double bruto = 0, liquido = 0;
    QStringList especies, marcas, numeracoes;
    for (const fiscal::NFeVolume& vol : transp.vol) {
        volumes += vol.qVol;
        bruto += vol.pesoB;
        liquido += vol.pesoL;
        // `lista` is a pointer in each copied pair, so appending through it reaches the real list.
        for (auto [lista, texto] :
             {std::pair{&especies, vol.esp}, std::pair{&marcas, vol.marca}, std::pair{&numeracoes, vol.nVol}})
            if (!texto.isEmpty() && !lista->contains(texto)) *lista << texto;
    }
    // Without volumes the numbers are null, which gives blank cells rather than 0.
    const bool comVolumes = !transp.vol.isEmpty();
    v[QStringLiteral("NR_VOLUMES")] = comVolumes ? QVariant(volumes) : QVariant();
    v[QStringLiteral("NR_PESO_BRUTO")] = comVolumes ? QVariant(bruto) : QVariant();
    v[QStringLiteral("NR_PESO_LIQUIDO")] = comVolumes ? QVariant(liquido) : QVariant();
    v[QStringLiteral("TX_ESPECIE")] = especies.join(QStringLiteral(", "));
    v[QStringLiteral("TX_MARCA")] = marcas.join(QStringLiteral(", "));
    v[QStringLiteral("TX_NUMERACAO")] = numeracoes.join(QStringLiteral(", "));

    const fiscal::NFeInvoice& fat = nota.billing.fat;
    // The invoice summary is empty unless the invoice has a number.
    v[QStringLiteral("TX_FATURA")] =
        fat.nFat.isEmpty()
            ? QString()
            : QStringLiteral("Fatura %1 - Valor original R$ %2 - Desconto R$ %3 - Valor líquido R$ %4")
                  .arg(fat.nFat, dinheiro(fat.vOrig), dinheiro(fat.vDesc), dinheiro(fat.vLiq));

    const fiscal::NFeAdditionalInfo& adic = nota.additionalInfo;
    // The free text comes first, then each observation as "campo: texto". juntar later drops the
    // empty ones and puts each on its own line.
    QStringList contribuinte{adic.infCpl};
    for (const fiscal::NFeObservation& o : adic.obsCont)
        contribuinte << QStringLiteral("%1: %2").arg(o.xCampo, o.xTexto);
    QStringList fisco{adic.infAdFisco};
    for (const fiscal::NFeObservation& o : adic.obsFisco)
        fisco << QStringLiteral("%1: %2").arg(o.xCampo, o.xTexto);
    v[QStringLiteral("TL_INFORMACOES")] = juntar(contribuinte, QStringLiteral("\n"));
    v[QStringLiteral("TL_FISCO")] = juntar(fisco, QStringLiteral("\n"));

    m_nota.setFields(v.keys());
    m_nota.appendRow(v);
}

// Packs the duplicates DuplicatasPorLinha to a row. At six per row, eight duplicates give one row
// of six and one of two.
void TDanfe::preencherDuplicatas(const fiscal::NFe& nota) {
    QStringList campos;
    for (int i = 1; i <= DuplicatasPorLinha; ++i)
        campos << QStringLiteral("TX_DUPLICATA_%1").arg(i);
    m_duplicatas.setFields(campos);
    QVariantList linha;
    for (const fiscal::NFeDuplicate& d : nota.billing.dup) {
        linha << QStringLiteral("Num. %1\nVenc. %2\nValor R$ %3")
                     .arg(d.nDup, d.dVenc.isValid() ? money::DateToStr(d.dVenc) : QString(),
                          dinheiro(d.vDup));
        if (linha.size() == DuplicatasPorLinha) {
            m_duplicatas.appendRow(linha);
            linha.clear();
        }
    }
    // Appends the last, shorter row.
    if (!linha.isEmpty()) m_duplicatas.appendRow(linha);
}

void TDanfe::preencherProdutos(const fiscal::NFe& nota) {
    // The fields follow kColunas' order. appendRow below gives the values by position, so both
    // lists must keep that order.
    m_produtos.setFields(
        {QStringLiteral("CD_PRODUTO"), QStringLiteral("TX_DESCRICAO"), QStringLiteral("CD_NCM"),
         QStringLiteral("CD_CST"), QStringLiteral("CD_CFOP"), QStringLiteral("TX_UNIDADE"),
         QStringLiteral("NR_QUANTIDADE"), QStringLiteral("VL_UNITARIO"), QStringLiteral("VL_TOTAL"),
         QStringLiteral("VL_DESCONTO"), QStringLiteral("VL_BC_ICMS"), QStringLiteral("VL_ICMS"),
         QStringLiteral("VL_IPI"), QStringLiteral("PR_ICMS"), QStringLiteral("PR_IPI")});
    for (const fiscal::NFeItem& item : nota.items) {
        const fiscal::NFeProduct& p = item.prod;
        const fiscal::NFeIcms& icms = item.imposto.ICMS;
        const fiscal::NFeIpi& ipi = item.imposto.IPI;
        // Extra product information goes on a second line of the wrapping description.
        const QString descricao =
            item.infAdProd.isEmpty() ? p.xProd : p.xProd + QLatin1Char('\n') + item.infAdProd;
        // The CST column is the origin followed by the CSOSN when there is one, and by the CST
        // otherwise.
        m_produtos.appendRow(QVariantList{
            p.cProd, descricao, p.NCM, icms.orig + (icms.CSOSN.isEmpty() ? icms.CST : icms.CSOSN), p.CFOP,
            p.uCom, p.qCom, p.vUnCom, QVariant::fromValue(p.vProd), QVariant::fromValue(p.vDesc),
            QVariant::fromValue(icms.vBC), QVariant::fromValue(icms.vICMS), QVariant::fromValue(ipi.vIPI),
            icms.pICMS, ipi.pIPI});
    }
}

} // namespace relatorio_danfe
