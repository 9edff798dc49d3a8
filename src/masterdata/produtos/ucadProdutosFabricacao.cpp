// The product's manufacturing: the cost from its composition, its process lists and the two
// forms printed from them.

#include "masterdata/produtos/ucadProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "data/udtmZorvane.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"

using money::Currency;
using namespace produtos;

namespace {

// Pipeline names used by the header's fields. Each print method connects them with setPipeline.
const QString kProduto = QStringLiteral("pplProduto");
const QString kEmpresa = QStringLiteral("pplEmpresa");

// The object's height is half the font size, so size 9 gives 4.5 and size 12 gives 6.
report::ReportObject rotulo(const QString& texto, double x, double y, double largura, double tamanho = 9,
                            bool negrito = false) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.text = texto;
    o.left = x;
    o.top = y;
    o.width = largura;
    o.height = tamanho * 0.5;
    o.font.size = tamanho;
    o.font.bold = negrito;
    return o;
}

report::ReportObject campo(const QString& pipeline, const QString& nome, double x, double y, double largura,
                           const QString& formato = {}, double tamanho = 9, bool negrito = false) {
    // Starts from a text object, so it shares position, size and font. Any formatted field is
    // right-aligned, as the number columns are.
    report::ReportObject o = rotulo(QString(), x, y, largura, tamanho, negrito);
    o.kind = report::ObjectKind::Field;
    o.pipeline = pipeline;
    o.field = nome;
    o.displayFormat = formato;
    if (!formato.isEmpty()) o.hAlign = report::HAlign::Right;
    return o;
}

report::ReportObject linhaHorizontal(double y, double largura) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Line;
    o.left = 0;
    o.top = y;
    o.width = largura;
    // A rule is a line object 0.3 high, drawn from the left margin.
    o.height = 0.3;
    return o;
}

// Company, title and the product, above the rows of a form.
report::Band cabecalho(const QString& titulo, double largura) {
    report::Band b;
    // Rows within the 24-high band: company at 0 in size 12, title at 7, product code and
    // description at 14, rule at 21. The description takes the width from 50 to the right edge.
    b.height = 24;
    b.objects << campo(kEmpresa, QStringLiteral("TX_NOME"), 0, 0, largura, {}, 12, true)
              << rotulo(titulo, 0, 7, largura, 11, true) << rotulo(QStringLiteral("Produto:"), 0, 14, 18)
              << campo(kProduto, QStringLiteral("CD_PRODUTO"), 18, 14, 30, {}, 9, true)
              << campo(kProduto, QStringLiteral("TX_DESCRICAO"), 50, 14, largura - 50, {}, 9, true)
              << linhaHorizontal(21, largura);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// manufacturing cost

void TcadProdutos::CalcularPrecoFabricacao() {
    ds::Query& composicao = dtmZorvane->tblProdutosComposicao;
    ds::Dataset& p = Produtos();
    // Reads the composition rows as saved, and opens them if needed.
    if (!composicao.active()) composicao.open();
    const QString componente = QStringLiteral("ID_COMPONENTE");

    // The components' costs as they are saved now.
    std::vector<ItemComposicao> itens;
    composicao.first();
    while (!composicao.eof()) {
        ItemComposicao item;
        const QVariant id = composicao.fieldByName(componente).value();
        item.temComponente = !id.isNull();
        item.quantidade = composicao.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
        // A component's cost is read from DVO_PRODUTOS. When the query finds no row, or the row
        // has no component, custoComponente keeps ItemComposicao's default.
        if (item.temComponente &&
            Consultar(QStringLiteral("SELECT VL_CUSTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = :ID_PRODUTO"),
                      {{QStringLiteral("ID_PRODUTO"), id}}))
            item.custoComponente = dtmSistema->qryConsulta.fieldByName(QStringLiteral("VL_CUSTO")).asFloat();
        itens.push_back(item);
        composicao.next();
    }
    // The product's manufacturing quantity goes in with the items. The result holds the total, the
    // unit cost and one entry per item with a component.
    const CustoFabricacao custo =
        CalcularCustoFabricacao(itens, p.fieldByName(QStringLiteral("NR_FABRICACAO_QUANTIDADE")).asFloat());

    // The index advances only on rows with a component. This pairs custo.itens with those rows in
    // order, because the second walk visits the rows in the same order as the first. With rows A,
    // (none), B, entry 0 goes to A and entry 1 to B.
    size_t i = 0;
    composicao.first();
    for (const ItemComposicao& item : itens) {
        if (item.temComponente) {
            const CustoItem& c = custo.itens[i++];
            composicao.edit();
            composicao.fieldByName(QStringLiteral("VL_UNITARIO")).setAsFloat(c.unitario.toDouble());
            composicao.fieldByName(QStringLiteral("VL_TOTAL")).setAsFloat(c.total.toDouble());
            composicao.post();
        }
        composicao.next();
    }
    // The grid is left on the first row.
    composicao.first();
    // With a zero total, the row values are already written but the product is left untouched.
    if (custo.total.isZero()) return;

    // Saving the cost saves what the user was typing; the editing goes on afterwards.
    const bool editando = p.isEditing();
    // The manufacturing cost, its unit value and VL_CUSTO, set to the unit value, are written
    // together. Sale prices are recomputed before the post so that they are saved with them.
    if (!editando) p.edit();
    p.fieldByName(QStringLiteral("VL_FABRICACAO_CUSTO")).setAsFloat(custo.total.toDouble());
    p.fieldByName(QStringLiteral("VL_FABRICACAO_UNITARIO")).setAsFloat(custo.unitario.toDouble());
    p.fieldByName(QStringLiteral("VL_CUSTO")).setAsFloat(custo.unitario.toDouble());
    dtmDrevo->CalcularPrecosVenda();
    p.post();
    if (editando) p.edit();
}

void TcadProdutos::btnAtualizarPrecoCustoClick() {
    CalcularPrecoFabricacao();
}

// ---------------------------------------------------------------------------------------------
// process lists

namespace {

bool acrescentar(ds::Query& lista, const QString& texto) {
    // Blank text returns false and adds nothing.
    if (texto.trimmed().isEmpty()) return false;
    if (!lista.active()) lista.open();
    // An existing entry matching the text under these locate options returns true without adding a
    // duplicate. Otherwise the text is appended as a new entry. True means the text is now in the
    // list.
    if (lista.locate(QStringLiteral("TX_DESCRICAO"), texto, ds::LocateOptions{true, false})) return true;
    lista.append();
    lista.fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(texto);
    lista.post();
    return true;
}

} // namespace

bool TcadProdutos::OperacaoNaoCadastrada(const QString& texto) {
    return acrescentar(dtmZorvane->tblOperacoes, texto);
}

bool TcadProdutos::MaquinaNaoCadastrada(const QString& texto) {
    return acrescentar(dtmZorvane->tblMaquinas, texto);
}

// ---------------------------------------------------------------------------------------------
// forms

void TcadProdutos::btnImprimirComposicaoClick() {
    // The composition lines feed the detail band, and the product's current row and the company
    // feed the header.
    const QString composicao = QStringLiteral("pplComposicao");
    report::Layout layout;
    layout.page = report::PageSetup::a4();
    const double largura = layout.page.printableWidth();
    layout.pipeline = composicao;
    report::Band topo = cabecalho(QStringLiteral("Formulário de Composição de Produto"), largura);
    // The header grows from 24 to 31 to fit the column captions at 23 and a second rule at 29.
    topo.height = 31;
    report::ReportObject unitaria = rotulo(QStringLiteral("Quant. Unitária"), 140, 23, 24, 9, true);
    // The total quantity column sits at the right edge, 24 wide.
    report::ReportObject total = rotulo(QStringLiteral("Quant.Total"), largura - 24, 23, 24, 9, true);
    unitaria.hAlign = total.hAlign = report::HAlign::Right;
    topo.objects << rotulo(QStringLiteral("Código"), 0, 23, 30, 9, true)
                 << rotulo(QStringLiteral("Descrição"), 32, 23, 90, 9, true)
                 << rotulo(QStringLiteral("Unid."), 124, 23, 14, 9, true) << unitaria << total
                 << linhaHorizontal(29, largura);
    layout.pageHeader = topo;
    layout.detail.height = 5.5;
    const QString quantidade = QStringLiteral("#,##0.000");
    // Both quantity columns print NR_QUANTIDADE with three decimals.
    layout.detail.objects << campo(composicao, QStringLiteral("CD_PRODUTO"), 0, 0.5, 30)
                          << campo(composicao, QStringLiteral("TX_PRODUTO"), 32, 0.5, 90)
                          << campo(composicao, QStringLiteral("TX_UNIDADE"), 124, 0.5, 14)
                          << campo(composicao, QStringLiteral("NR_QUANTIDADE"), 140, 0.5, 24, quantidade)
                          << campo(composicao, QStringLiteral("NR_QUANTIDADE"), largura - 24, 0.5, 24,
                                   quantidade);

    report::Report relatorio(QStringLiteral("Formulário de Composição de Produtos"), layout);
    // The product pipeline covers only the current row of dtsDB. The lines pipeline covers every
    // row of the composition source.
    report::DatasetPipeline produto(*dtsDB, report::DatasetPipeline::Range::CurrentRow);
    report::DatasetPipeline linhas(*dtsComposicao);
    relatorio.setPipeline(kProduto, &produto);
    relatorio.setPipeline(composicao, &linhas);
    relatorio.setPipeline(kEmpresa, &dtmSistema->pplEmpresa);
    // The pipelines are locals registered by address. The preview runs while they still exist.
    dtmSistema->VisualizarRelatorio(relatorio);
}

void TcadProdutos::btnImprimirProcessoClick() {
    const QString processos = QStringLiteral("pplProcessos");
    report::Layout layout;
    layout.page = report::PageSetup::a4();
    const double largura = layout.page.printableWidth();
    layout.pipeline = processos;
    report::Band topo = cabecalho(QStringLiteral("Formulário de Processos de Produto"), largura);
    // The header is 38 high. removeLast drops the shared rule at 21, which would cross the process
    // version printed at 20.
    topo.height = 38;
    topo.objects.removeLast();
    report::ReportObject tempo = rotulo(QStringLiteral("Tempo"), largura - 20, 29, 20, 9, true);
    tempo.hAlign = report::HAlign::Right;
    topo.objects << rotulo(QStringLiteral("Versão do Processo:"), 0, 20, 34)
                 << campo(kProduto, QStringLiteral("TX_PROCESSO_VERSAO"), 35, 20, 30, {}, 9, true)
                 << linhaHorizontal(27, largura) << rotulo(QStringLiteral("Seq."), 0, 29, 12, 9, true)
                 << rotulo(QStringLiteral("Operação"), 14, 29, 70, 9, true)
                 << rotulo(QStringLiteral("Máquina"), 86, 29, 70, 9, true) << tempo
                 << linhaHorizontal(35, largura);
    layout.pageHeader = topo;
    // Each detail row is 11 high: the step on the first line, and the description from 5.5 below
    // it.
    layout.detail.height = 11;
    report::ReportObject descricao = campo(processos, QStringLiteral("TL_DESCRICAO"), 14, 5.5, largura - 14);
    descricao.kind = report::ObjectKind::Memo;
    // The description memo wraps, stretches for long text and uses a smaller font of 8.
    descricao.stretch = true;
    descricao.wordWrap = true;
    descricao.font.size = 8;
    report::ReportObject tempoCampo = campo(processos, QStringLiteral("HR_TEMPO"), largura - 20, 0.5, 20);
    tempoCampo.hAlign = report::HAlign::Right;
    layout.detail.objects << campo(processos, QStringLiteral("NR_SEQUENCIA"), 0, 0.5, 12)
                          << campo(processos, QStringLiteral("TX_OPERACAO"), 14, 0.5, 70)
                          << campo(processos, QStringLiteral("TX_MAQUINA"), 86, 0.5, 70) << tempoCampo
                          << descricao;

    report::Report relatorio(QStringLiteral("Formulário de Processo de Fabricação"), layout);
    report::DatasetPipeline produto(*dtsDB, report::DatasetPipeline::Range::CurrentRow);
    report::DatasetPipeline linhas(*dtsProcessos);
    relatorio.setPipeline(kProduto, &produto);
    relatorio.setPipeline(processos, &linhas);
    relatorio.setPipeline(kEmpresa, &dtmSistema->pplEmpresa);
    dtmSistema->VisualizarRelatorio(relatorio);
}
