// The supplier window's reports: the supplier list, the supplier's form and the mailing labels,
// each with the layout it starts from until the template kept under its name replaces it.

#include "data/udtmBrenmolt.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/fornecedores/ucadFornecedores.h"

#include <cmath>

namespace {

using namespace report;

// Pipeline names that the layouts' objects refer to; montarRelatorios attaches the actual
// pipelines under these same names.
const QString kFornecedores = QStringLiteral("pplFornecedores");
const QString kEmpresa = QStringLiteral("pplEmpresa");
const QString kEtiquetas = QStringLiteral("pplEtiquetas");
// The supplier type in words, for the form.
const QString kTipoExtenso = QStringLiteral("TX_TIPO_FORNECEDOR");

// Builds a fixed-text object; sizes and positions are in the page's units, and height and font
// size default to 4.5 and 8.
ReportObject texto(const QString& t, double left, double top, double width, double height = 4.5,
                   double tamanho = 8) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.text = t;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.font.size = tamanho;
    return o;
}

// A field object starts as an empty text object with the same geometry, then is pointed at a
// pipeline and a field name.
ReportObject campo(const QString& pipeline, const QString& field, double left, double top, double width,
                   double height = 4.5, double tamanho = 8) {
    ReportObject o = texto({}, left, top, width, height, tamanho);
    o.kind = ObjectKind::Field;
    o.pipeline = pipeline;
    o.field = field;
    return o;
}

// Outlined rectangle with a thin 0.25 line; its content is added as separate objects on top.
ReportObject caixa(double left, double top, double width, double height) {
    ReportObject o;
    o.kind = ObjectKind::Box;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    o.lineWidth = 0.25;
    return o;
}

ReportObject linhaHorizontal(double left, double top, double width) {
    ReportObject o;
    o.kind = ObjectKind::Line;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = 0.5;
    o.lineWidth = 0.3;
    return o;
}

// Only PrintDateTime gets a display format; other variables, such as PageOfPages, keep the
// report's default text.
ReportObject variavel(SystemVariable v, double left, double top, double width, HAlign alinhamento) {
    ReportObject o = texto({}, left, top, width);
    o.kind = ObjectKind::SystemVariable;
    o.variable = v;
    o.hAlign = alinhamento;
    if (v == SystemVariable::PrintDateTime) o.displayFormat = QStringLiteral("dd/mm/yyyy hh:nn");
    return o;
}

Band banda(double height, QVector<ReportObject> objects = {}) {
    Band b;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// Landscape list of all suppliers: the page header repeats company name, title and column
// captions, and the detail band prints one supplier per 4.5-high row.
Layout layoutRelacao() {
    Layout l;
    l.page = PageSetup::a4(Orientation::Landscape, 10);
    l.pipeline = kFornecedores;
    const double largura = l.page.printableWidth();

    struct Coluna {
        const char* titulo;
        const char* field;
        double width;
    };
    // Widths add up to 279; each caption and field is drawn one unit narrower than its column,
    // leaving a gap before the next.
    const Coluna colunas[] = {
        {"Código", "CD_FORNECEDOR", 17}, {"Nome", "TX_NOME", 62},         {"CNPJ", "TX_CNPJ", 31},
        {"Endereço", "TX_ENDERECO", 52}, {"Bairro", "TX_BAIRRO", 28},     {"Cidade", "TX_CIDADE", 30},
        {"Estado", "TX_ESTADO", 12},     {"Telefone", "TX_TELEFONE", 24}, {"Contato", "TX_CONTATO", 23}};

    ReportObject empresa = campo(kEmpresa, QStringLiteral("TX_NOME"), 0, 0, 180, 5, 10);
    empresa.font.bold = true;
    // Sits 60 wide at the right edge, so it ends exactly at the printable width.
    ReportObject credito = texto(QStringLiteral("Varnoque"), largura - 60, 0, 60, 5, 8);
    credito.hAlign = HAlign::Right;
    ReportObject titulo = texto(QStringLiteral("Relação de Fornecedores"), 0, 6, largura, 7, 14);
    titulo.font.bold = true;
    titulo.hAlign = HAlign::Center;
    // Header is 22 high: title at 6, rule at 14, column captions at 16 and a closing rule at 21
    // added after the loop.
    Band cabecalho = banda(22, {empresa, credito, titulo, linhaHorizontal(0, 14, largura)});
    Band detalhe = banda(4.5);
    double x = 0;
    for (const Coluna& c : colunas) {
        ReportObject t = texto(QString::fromUtf8(c.titulo), x, 16, c.width - 1);
        t.font.bold = true;
        cabecalho.objects << t;
        detalhe.objects << campo(kFornecedores, QLatin1String(c.field), x, 0, c.width - 1);
        x += c.width;
    }
    cabecalho.objects << linhaHorizontal(0, 21, largura);
    l.pageHeader = cabecalho;
    l.detail = detalhe;
    // Footer: a rule, then print date and time on the left and the page counter right-aligned
    // across the last 50 units.
    l.pageFooter =
        banda(8, {linhaHorizontal(0, 1, largura), texto(QStringLiteral("Impresso em:"), 0, 2.5, 18),
                  variavel(SystemVariable::PrintDateTime, 18, 2.5, 40, HAlign::Left),
                  variavel(SystemVariable::PageOfPages, largura - 50, 2.5, 50, HAlign::Right)});
    return l;
}

// One box of the form: a small caption at its top and, when given, the field printed in it.
void quadro(Band& b, const QString& titulo, const QString& field, double left, double top, double width,
            const QString& formato = {}) {
    // Every box is 10 high, which is why the form rows below advance y by 10.
    constexpr double altura = 10;
    b.objects << caixa(left, top, width, altura);
    ReportObject t = texto(titulo, left + 1, top + 0.5, width - 2, 3.5, 6);
    b.objects << t;
    if (field.isEmpty()) return;
    // The value sits under the caption, from 4.5 to 9.5 inside the 10-high box, in a larger
    // 9-point font.
    ReportObject v = campo(kFornecedores, field, left + 1, top + 4.5, width - 2, 5, 9);
    v.displayFormat = formato;
    b.objects << v;
}

// One tall detail band per supplier: a title box and company name, six rows of filled boxes, a row
// of blank ones, and a 13-row contacts grid.
Layout layoutFormulario() {
    Layout l;
    l.page = PageSetup::a4(Orientation::Portrait, 6);
    l.pipeline = kFornecedores;
    const double w = l.page.printableWidth();

    Band b = banda(250);
    ReportObject titulo = texto(QStringLiteral("Ficha de Fornecedor"), 0, 2, w, 8, 14);
    titulo.font.bold = true;
    titulo.hAlign = HAlign::Center;
    titulo.vAlign = VAlign::Center;
    b.objects << caixa(0, 0, w, 12) << titulo;
    ReportObject empresa = campo(kEmpresa, QStringLiteral("TX_NOME"), 2, 13, w - 4, 4.5, 8);
    b.objects << empresa;

    double y = 20;
    const QString nada;
    quadro(b, QStringLiteral("Nome / Razão Social"), QStringLiteral("TX_NOME"), 0, y, w - 40);
    // This field is not in the supplier table; TPipelineFornecedores::value builds it from
    // TP_FORNECEDOR.
    quadro(b, QStringLiteral("Tipo"), kTipoExtenso, w - 40, y, 40);
    y += 10;
    quadro(b, QStringLiteral("Nome Fantasia"), QStringLiteral("TX_FANTASIA"), 0, y, w);
    y += 10;
    quadro(b, QStringLiteral("Endereço"), QStringLiteral("TX_ENDERECO"), 0, y, w - 60);
    quadro(b, QStringLiteral("Bairro"), QStringLiteral("TX_BAIRRO"), w - 60, y, 60);
    y += 10;
    quadro(b, QStringLiteral("Cidade"), QStringLiteral("TX_CIDADE"), 0, y, w - 60);
    quadro(b, QStringLiteral("Estado"), QStringLiteral("TX_ESTADO"), w - 60, y, 20);
    quadro(b, QStringLiteral("CEP"), QStringLiteral("TX_CEP"), w - 40, y, 40);
    y += 10;
    quadro(b, QStringLiteral("Telefone"), QStringLiteral("TX_TELEFONE"), 0, y, 50);
    quadro(b, QStringLiteral("FAX"), QStringLiteral("TX_FAX"), 50, y, 50);
    quadro(b, QStringLiteral("E-Mail"), QStringLiteral("TX_EMAIL"), 100, y, w - 100);
    y += 10;
    quadro(b, QStringLiteral("Web Site"), QStringLiteral("TX_WEBSITE"), 0, y, w - 50);
    quadro(b, QStringLiteral("Data de Nascimento"), QStringLiteral("DT_NASCIMENTO"), w - 50, y, 50,
           QStringLiteral("dd/mm/yyyy"));
    y += 10;
    // Left blank, to be filled in by hand.
    quadro(b, QStringLiteral("CNPJ/CPF"), nada, 0, y, 55);
    quadro(b, QStringLiteral("IE/CI"), nada, 55, y, 50);
    quadro(b, QStringLiteral("Classificação"), nada, 105, y, 50);
    quadro(b, QStringLiteral("Celular"), nada, 155, y, w - 155);
    // A step of 14 instead of 10 leaves a 4-unit gap before the contacts heading.
    y += 14;

    ReportObject contatos = texto(QStringLiteral("Contatos"), 0, y, w, 6, 11);
    contatos.font.bold = true;
    b.objects << contatos;
    y += 7;
    struct Coluna {
        const char* titulo;
        double width;
    };
    const Coluna colunas[] = {{"Nome", 45},  {"Telefone", 28}, {"Celular", 28},
                              {"Cargo", 30}, {"E-Mail", 40},   {"Complemento", 0}};
    for (int linha = 0; linha < 13; ++linha) {
        double x = 0;
        for (const Coluna& c : colunas) {
            const double largura = c.width > 0 ? c.width : w - x;
            b.objects << caixa(x, y, largura, 8);
            // Only the first of the 13 rows gets captions; the other 12 are empty boxes for
            // handwriting.
            if (linha == 0) {
                ReportObject t = texto(QString::fromUtf8(c.titulo), x + 1, y + 2, largura - 2, 4.5, 8);
                t.font.bold = true;
                b.objects << t;
            }
            x += largura;
        }
        y += 8;
    }
    // The initial 250 is replaced by the real content height. y runs 20, six steps of 10 to 80,
    // +14 to 94, +7 to 101, then 13 rows × 8 to 205, so the band becomes 207.
    b.height = y + 2;
    l.detail = b;
    return l;
}

// Mailing labels on a letter page: three labels across, each 25.4 high, filled from the separate
// label pipeline.
Layout layoutEtiquetas() {
    Layout l;
    l.page = PageSetup::letter(Orientation::Portrait);
    l.page.marginTop = l.page.marginBottom = 12;
    l.page.marginLeft = l.page.marginRight = 5;
    l.pipeline = kEtiquetas;
    Band b = banda(25.4);
    // Column starts differ by exactly the column width, 68.666, so the three labels touch with no
    // gutter.
    b.columnPositions = {5.000, 73.666, 142.332};
    b.columnWidth = 68.666;
    const auto item = [&](const char* field, double left, double top, double width, bool negrito,
                          HAlign alinhamento = HAlign::Left) {
        ReportObject o = campo(kEtiquetas, QLatin1String(field), left, top, width, 3.969, 8);
        o.font.bold = negrito;
        o.hAlign = alinhamento;
        b.objects << o;
    };
    item("TX_NOME", 3.440, 2.381, 61.383, true);
    item("TX_CONTATO", 3.440, 6.350, 61.383, true);
    item("TX_ENDERECO", 3.440, 10.583, 61.383, false);
    item("TX_BAIRRO", 3.440, 14.817, 21.696, false);
    item("TX_CIDADE", 25.665, 14.817, 34.396, false);
    // The two-letter state is centred in a box only 4.498 wide, between city and the label's right
    // edge.
    item("TX_ESTADO", 60.590, 14.817, 4.498, false, HAlign::Center);
    item("TX_CEP", 3.440, 19.050, 15.875, false);
    l.detail = b;
    return l;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// the supplier rows for the reports

bool TPipelineFornecedores::visivel(const QString& field) const {
    // The synthetic type field is always visible. A real field counts only if the dataset exists,
    // has the field and marks it visible; otherwise the answer is false.
    if (field == kTipoExtenso) return true;
    const ds::Dataset* d = m_linhas.dataset();
    const ds::Field* f = d ? d->findField(field) : nullptr;
    return f && f->visible;
}

QVariant TPipelineFornecedores::value(const QString& field) const {
    // "F" gives Física, "J" gives Jurídica, and any other value, including empty, gives an empty
    // string.
    if (field == kTipoExtenso) {
        const QString tipo = m_linhas.value(QStringLiteral("TP_FORNECEDOR")).toString();
        return tipo == QLatin1String("F")   ? QStringLiteral("Física")
               : tipo == QLatin1String("J") ? QStringLiteral("Jurídica")
                                            : QString();
    }
    // Hidden or unknown fields read as a null QVariant rather than their stored value.
    return visivel(field) ? m_linhas.value(field) : QVariant();
}

QStringList TPipelineFornecedores::fieldNames() const {
    QStringList nomes;
    for (const QString& n : m_linhas.fieldNames())
        if (visivel(n)) nomes << n;
    // The synthetic name is appended last, after the visible real fields, so reports can offer it
    // like any other field.
    nomes << kTipoExtenso;
    return nomes;
}

int TPipelineFornecedores::fieldLength(const QString& field) const {
    // 8 is the length of the longer text, "Jurídica".
    if (field == kTipoExtenso) return 8;
    return visivel(field) ? m_linhas.fieldLength(field) : 0;
}

// ---------------------------------------------------------------------------------------------
// the window's reports

void TcadFornecedores::montarRelatorios() {
    // Field names and lengths of the label table. Every field used by layoutEtiquetas is here;
    // CD_FORNECEDOR and TX_FANTASIA are added but not printed.
    static const std::pair<const char*, int> campos[] = {
        {"CD_FORNECEDOR", 10}, {"TX_NOME", 60},  {"TX_FANTASIA", 60}, {"TX_ENDERECO", 60}, {"TX_BAIRRO", 60},
        {"TX_CIDADE", 60},     {"TX_ESTADO", 2}, {"TX_CEP", 9},       {"TX_CONTATO", 60}};
    for (const auto& [nome, tamanho] : campos)
        tblEtiquetas.addField(QLatin1String(nome), ds::FieldType::String, tamanho);

    repRelacao = report::Report(QStringLiteral("Relação de Fornecedores"), layoutRelacao());
    repFormulario = report::Report(QStringLiteral("Formulário de Fornecedores"), layoutFormulario());
    repEtiquetas = report::Report(QStringLiteral("Etiquetas de Fornecedores"), layoutEtiquetas());
    // List and form share the supplier pipeline and the system company pipeline; the label report
    // only gets its own.
    for (report::Report* r : {&repRelacao, &repFormulario}) {
        r->setPipeline(kFornecedores, &pplFornecedores);
        r->setPipeline(kEmpresa, &dtmSistema->pplEmpresa);
    }
    repEtiquetas.setPipeline(kEtiquetas, &pplEtiquetas);
}

int TcadFornecedores::EtiquetasPorFolha() const {
    const report::Layout& l = repEtiquetas.layout();
    // Rows per sheet are printable height divided by band height, rounded down. The +0.01 keeps an
    // exact fit, such as 254 / 25.4 = 10, from dropping to 9 through rounding. std::max keeps at
    // least one row, then the result is multiplied by the columns, for example 10 × 3 = 30.
    const int linhas = static_cast<int>(std::floor((l.page.printableHeight() + 0.01) / l.detail.height));
    return std::max(1, linhas) * l.detail.columnCount();
}

void TcadFornecedores::mnuRelacaoClick() {
    RecusarPendencias();
    // Resets to every row, so the list is not limited to the single row used by the form print.
    pplFornecedores.linhas().setRange(report::DatasetPipeline::Range::AllRows);
    dtmSistema->VisualizarRelatorio(repRelacao);
}

void TcadFornecedores::mnuFichaClick() {
    // All three datasets are disabled before printing; the Volta guard re-enables them when the
    // method leaves.
    ds::Dataset& fornecedores = *dtsDB->dataset();
    ds::Dataset& contatos = dtmKalvorin->tblFornecedoresContatos;
    ds::Dataset& historico = dtmBrenmolt->tblFornecedoresHistorico;
    for (ds::Dataset* d : {&fornecedores, &contatos, &historico})
        d->disableControls();
    // Only history entries marked TP_SELECIONADO = "S" stay visible while the form prints.
    historico.setFilter(ds::Condition::eq(QStringLiteral("TP_SELECIONADO"), QStringLiteral("S")));
    historico.setFiltered(true);
    // CurrentRow limits the form to the supplier on screen instead of printing one form per
    // supplier.
    pplFornecedores.linhas().setRange(report::DatasetPipeline::Range::CurrentRow);
    // The destructor restores the pipeline range to AllRows, turns the history filter off (d[2] is
    // historico), and re-enables all three datasets. It runs however VisualizarRelatorio returns,
    // including by exception.
    struct Volta {
        TcadFornecedores* janela;
        ds::Dataset* d[3];
        ~Volta() {
            janela->pplFornecedores.linhas().setRange(report::DatasetPipeline::Range::AllRows);
            d[2]->setFiltered(false);
            for (ds::Dataset* x : d)
                x->enableControls();
        }
    } volta{this, {&fornecedores, &contatos, &historico}};
    dtmSistema->VisualizarRelatorio(repFormulario);
}
