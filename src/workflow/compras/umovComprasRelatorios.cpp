/*
 * Builds the three printed forms of a purchase invoice in code and prints them from the purchase
 * window. The layout functions put boxes, labels and bound fields into bands, and each object
 * names a pipeline from the header. TmovCompras::Imprimir records which form was asked for.
 * CriarRelatorio then reloads the helper queries for the current invoice, picks the layout from
 * that choice and binds every pipeline name to a data source, and the report goes to the system
 * preview. The queries and pipelines are made on the first print and reused, so later prints only
 * reload their parameters.
 */
#include "workflow/compras/umovComprasRelatorios.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/widgets/Dialogs.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/documento/FormularioDocumento.h"

namespace relatorio_compra {

namespace {

using namespace formulario;
using report::Band;
using report::HAlign;
using report::ObjectKind;
using report::ReportObject;
using report::VAlign;

// Money field made by valor with the kDinheiro format. Its height is then set to height, 4.5 by
// default, and pontos, 9 by default, is passed straight through to valor.
ReportObject dinheiro(const char* pipeline, const char* nome, double left, double top, double width,
                      double height = 4.5, double pontos = 9) {
    ReportObject o = valor(QLatin1String(pipeline), QLatin1String(nome), left, top, width, kDinheiro, pontos);
    o.height = height;
    return o;
}

// Who sold, and when the invoice was issued.
Band fornecedor() {
    // The three text rows are 6 apart, with tops at 2, 8 and 14, inside a box 21 tall. That leaves
    // 3 free in the 24-tall band. The issue date sits on the right, from 156 to 188.
    Band b;
    b.height = 24;
    const ReportObject emissao = data(Compras, "DT_COMPRA", 156, 2, 32);
    b.objects << caixa(0, 0, kLargura, 21) << texto(QStringLiteral("FORNECEDOR: "), 2, 2, 34)
              << campo(Fornecedor, "TX_NOME", 36, 2, 98) << texto(QStringLiteral("EMISSÃO:"), 136, 2, 20)
              << emissao << texto(QStringLiteral("ENDEREÇO:"), 2, 8, 34)
              << campo(Fornecedor, "TX_ENDERECO", 36, 8, 150)
              << texto(QStringLiteral("PESSOA DE CONTATO:"), 2, 14, 34)
              << campo(Fornecedor, "TX_CONTATO", 36, 14, 90) << texto(QStringLiteral("TEL:"), 128, 14, 10)
              << campo(Fornecedor, "TX_TELEFONE", 138, 14, 50);
    return b;
}

// Each column gives a title, a left edge, a width and an alignment. The item band reuses the same
// edges, so moving a column here moves both its title and its values. Columns leave small gaps:
// the code column ends at 1 + 30 = 31 and the description starts at 32.
const Coluna kColunas[] = {
    {"CÓDIGO ESTQ / FABR.", 1, 30, HAlign::Left},
    {"DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS", 32, 78, HAlign::Left},
    {"QUANT", 111, 17, HAlign::Right},
    {"UNID", 130, 12, HAlign::Center},
    {"VALOR UNIT", 143, 22, HAlign::Right},
    {"VALOR TOTAL", 166, 23, HAlign::Right},
};

// The items; on the blind check form the counted columns stay empty boxes.
report::SubReport itens(bool conferencia) {
    report::SubReport s;
    s.pipeline = QLatin1String(Itens);
    s.header = TitulosColunas(kColunas);

    Band item;
    // The row is 8 tall on the check form and 9 on the invoice. The separator drawn at height -
    // 0.6 therefore lands at 7.4 or 8.4.
    item.height = conferencia ? 8 : 9;
    const double fonte = 8.5;
    item.objects << campo(Itens, "CD_PRODUTO", kColunas[0].left, 0.5, kColunas[0].width, 4, fonte);
    // The manufacturer's code goes under the stock code at 4.2 in a smaller font, so one column
    // holds both codes named in its title.
    ReportObject fabricante =
        campo(Itens, "CD_PRODUTO_FABRICANTE", kColunas[0].left, 4.2, kColunas[0].width, 3.6, 7);
    ReportObject descricao = campo(Itens, "TX_PRODUTO", kColunas[1].left, 0.5, kColunas[1].width, 4, fonte);
    // Set as a memo with stretch on, so a long description has room beyond the 4-tall line the
    // other cells use.
    descricao.kind = ObjectKind::Memo;
    descricao.stretch = true;
    ReportObject unidade = campo(Itens, "TX_UNIDADE", kColunas[3].left, 0.5, kColunas[3].width, 4, fonte);
    unidade.hAlign = HAlign::Center;
    item.objects << fabricante << descricao << unidade;
    if (conferencia) {
        // Columns 2, 4 and 5 (QUANT, VALOR UNIT and VALOR TOTAL) get empty boxes from 0.8 to 7.0
        // for the counter to fill in by hand. Code, description and unit still print, so each row
        // can be matched to the goods.
        for (int c : {2, 4, 5})
            item.objects << caixa(kColunas[c].left, 0.8, kColunas[c].width, 6.2);
    } else {
        ReportObject quantidade =
            campo(Itens, "NR_QUANTIDADE", kColunas[2].left, 0.5, kColunas[2].width, 4, fonte);
        // Up to three decimals with none forced: 2 prints as 2 and 2.5 as 2.5.
        quantidade.displayFormat = QStringLiteral("#,##0.###");
        quantidade.hAlign = HAlign::Right;
        ReportObject unitario =
            dinheiro(Itens, "VL_UNITARIO", kColunas[4].left, 0.5, kColunas[4].width, 4, fonte);
        // Two to four decimals: 1.5 prints as 1.50 and 1.2345 as 1.2345, so a unit cost with
        // fractions of a cent keeps them. The total keeps the plain money format.
        unitario.displayFormat = QStringLiteral("#,##0.00##");
        item.objects << quantidade << unitario
                     << dinheiro(Itens, "VL_TOTAL", kColunas[5].left, 0.5, kColunas[5].width, 4, fonte);
    }
    item.objects << linha(item.height - 0.6, 0, kLargura, QColor(150, 150, 150));
    s.detail = item;
    return s;
}

// Freight, discount, payment, carrier and total, then the observations.
Band resumoNota() {
    Band b;
    b.height = 50;
    // The top row of boxes splits the width in thirds; the two rows below split it in halves.
    const double terco = kLargura / 3, metade = kLargura / 2;
    struct Quadro {
        const char* rotulo;
        double left, top, width;
    };
    const Quadro quadros[] = {
        {"FRETE:", 0, 3, terco},
        {"DESCONTO: ", terco, 3, terco},
        {"VALOR TOTAL:", 2 * terco, 3, terco},
        {"COND. PAGAMENTO:", 0, 15, metade},
        {"PRAZO. PAGAMENTO:", metade, 15, metade},
        {"TRANSPORTADORA:", 0, 27, metade},
        {"VENCIMENTOS:", metade, 27, metade},
    };
    // Each box is 11 tall, with its small label 0.8 below the top. The box tops are at 3, 15 and
    // 27, and each value sits 5.5 lower, at 8.5, 20.5 and 32.5.
    for (const Quadro& q : quadros)
        b.objects << caixa(q.left, q.top, q.width, 11)
                  << texto(QString::fromUtf8(q.rotulo), q.left + 1.5, q.top + 0.8, q.width - 3, 4, 7);
    // The discount box holds both the percentage, 20 wide from terco + 2, and the amount, from
    // terco + 24 to 2 * terco - 2. The quoted % in the format prints as a literal sign after two
    // decimals.
    ReportObject percentual = campo(Compras, "PR_DESCONTO", terco + 2, 8.5, 20, 4.5, 9);
    percentual.displayFormat = QStringLiteral("#,##0.00'%'");
    ReportObject total = dinheiro(Compras, "VL_TOTAL", 2 * terco + 2, 8.5, terco - 4, 4.5, 10);
    total.font.bold = true;
    // TX_VENCIMENTOS comes from the Configuracao pipeline. The window builds it from the
    // instalment rows, not from a table column.
    b.objects << dinheiro(Compras, "VL_FRETE", 2, 8.5, terco - 4) << percentual
              << dinheiro(Compras, "VL_DESCONTO", terco + 24, 8.5, terco - 26) << total
              << campo(Compras, "TX_FORMAPAGAMENTO", 2, 20.5, metade - 4)
              << campo(Compras, "TX_PRAZOPAGAMENTO", metade + 2, 20.5, metade - 4)
              << campo(Compras, "TX_TRANSPORTADORA", 2, 32.5, metade - 4)
              << campo(Configuracao, "TX_VENCIMENTOS", metade + 2, 32.5, metade - 4);
    b.objects << texto(QStringLiteral("OBSERVAÇÕES:"), 0, 40, 40)
              << memo(Compras, "TL_OBSERVACOES", 0, 45, kLargura);
    return b;
}

// Who counted, and when.
Band resumoConferencia() {
    Band b;
    b.height = 24;
    // Two empty boxes, each half the width less 2, with a gap of 4 between them, for the counter's
    // name and the date to be written by hand.
    b.objects << caixa(0, 4, kLargura / 2 - 2, 16)
              << texto(QStringLiteral("CONFERIDO POR:"), 1.5, 5, 60, 4, 7)
              << caixa(kLargura / 2 + 2, 4, kLargura / 2 - 2, 16)
              << texto(QStringLiteral("DATA DA CONFERÊNCIA:"), kLargura / 2 + 3.5, 5, 60, 4, 7);
    return b;
}

// Shared by the invoice form and the check form. It holds the company header with the title and
// the invoice number labelled NOTA Nº, the supplier band as the detail of the Compras row, the
// items as a sub-report, and the summary chosen by conferencia.
report::Layout folha(const QString& titulo, bool conferencia) {
    report::Layout l = A4(QLatin1String(Compras),
                          CabecalhoEmpresa(titulo, QLatin1String(Compras), QStringLiteral("CD_DOCUMENTO"),
                                           QStringLiteral("NOTA Nº")));
    l.detail = fornecedor();
    l.subReports << itens(conferencia);
    l.summary = conferencia ? resumoConferencia() : resumoNota();
    return l;
}

} // namespace

report::Layout LayoutNota() {
    return folha(QStringLiteral("NOTA DE COMPRA"), false);
}

report::Layout LayoutConferencia() {
    return folha(QStringLiteral("CONFERÊNCIA"), true);
}

report::Layout LayoutEtiqueta() {
    // One label, 100 x 60 mm: the purchasing half above, the finance half below.
    report::Layout l;
    l.page = report::PageSetup::custom(100, 60, 3);
    l.pipeline = QLatin1String(Compras);
    Band b;
    // The purchasing box spans 0 to 28 and the finance box 30 to 54, so together they fill the
    // band's full height.
    b.height = 54;
    const double w = 94;
    ReportObject compras = texto(QStringLiteral("COMPRAS"), 0, 0, w, 5, 10);
    compras.hAlign = HAlign::Center;
    ReportObject financeiro = texto(QStringLiteral("FINANCEIRO"), 0, 30, w, 5, 10);
    financeiro.hAlign = HAlign::Center;
    ReportObject lancamento = campo(Compras, "DT_LANCAMENTO", 62, 18, 32, 5, 9);
    lancamento.displayFormat = QStringLiteral("dd/mm/yyyy");
    // O.C. shows the purchase-order list computed by the Configuracao callback, not a Compras
    // column.
    b.objects << caixa(0, 0, w, 28) << compras << linha(5.5, 0, w)
              << texto(QStringLiteral("O.C."), 2, 7, 12, 5, 8)
              << campo(Configuracao, "TX_ORDENSCOMPRA", 14, 7, 78, 5)
              << texto(QStringLiteral("C.C."), 2, 12.5, 12, 5, 8)
              << campo(Compras, "TX_CENTROCUSTO", 14, 12.5, 78, 5)
              << texto(QStringLiteral("Nº"), 2, 18, 12, 5, 8) << campo(Compras, "CD_DOCUMENTO", 14, 18, 32, 5)
              << texto(QStringLiteral("LANC.:"), 48, 18, 14, 5, 8) << lancamento;
    // VENC repeats the callback's due dates. BAIXA leaves a ruled blank from 16 to 76 for a
    // hand-written entry.
    b.objects << caixa(0, 30, w, 24) << financeiro << linha(35.5, 0, w)
              << texto(QStringLiteral("VENC:"), 2, 37, 12, 5, 8)
              << campo(Configuracao, "TX_VENCIMENTOS", 14, 37, 78, 5)
              << texto(QStringLiteral("BAIXA:"), 2, 44, 14, 5, 8) << linha(48.5, 16, 60);
    l.detail = b;
    return l;
}

} // namespace relatorio_compra

// ---------------------------------------------------------------------------------------------
// printing from the window

namespace rc = relatorio_compra;

// Menu alias that prints the invoice form, the same as NotadeCompra1Click.
void TmovCompras::mnuRelOrdemCompraClick() {
    NotadeCompra1Click();
}

void TmovCompras::NotadeCompra1Click() {
    Imprimir(Formulario::Nota);
}

void TmovCompras::FormulrioparaConfernciaGuiaCega1Click() {
    Imprimir(Formulario::Conferencia);
}

void TmovCompras::EtiquetadeIdentificao1Click() {
    Imprimir(Formulario::Etiqueta);
}

void TmovCompras::Imprimir(Formulario qual) {
    // The label is a tag for the goods: it prints whatever the invoice's state.
    if (qual != Formulario::Etiqueta && EmEdicao()) {
        // This warning is the one set in the document's messages for printing while the invoice is
        // in edit.
        wdg::Dialogs::warning(Documento().Mensagens.ImprimirEmEdicao);
        ds::Abort();
    }
    ds::Query& compra = dtmDrevo->tblCompras;
    // Nothing prints when the table is closed, or when it has no row and none is being edited. A
    // row under edit passes even when the table is otherwise empty.
    if (!compra.active() || (compra.isEmpty() && !compra.isEditing())) return;
    // Must be stored before CriarRelatorio runs, because the switch there reads m_formulario to
    // pick the layout.
    m_formulario = qual;
    std::unique_ptr<report::Report> relatorio = CriarRelatorio();
    if (!relatorio) return;
    // pausa lives until the method returns, so it spans the whole preview.
    TPausaControles pausa(dtmDrevo->tblComprasProdutos);
    dtmSistema->VisualizarRelatorio(*relatorio);
}

// Supplies the two computed fields of the Configuracao pipeline; any other name gets a null
// QVariant. Rows are read by index through valueAt rather than by stepping through the table. If
// the source table is closed, the helper gets an empty list.
QVariant TmovCompras::pplConfiguracaoGetFieldValue(const QString& FieldName) {
    if (FieldName == QLatin1String("TX_VENCIMENTOS")) {
        const ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
        QList<QDate> datas;
        if (parcelas.active()) {
            // The field is looked up once, outside the loop, and each DT_VENCIMENTO is cut to its
            // date part.
            const ds::Field& vencimento = parcelas.fieldByName(QStringLiteral("DT_VENCIMENTO"));
            for (int i = 0; i < parcelas.recordCount(); ++i)
                datas << parcelas.valueAt(i, vencimento).toDateTime().date();
        }
        return compras::VencimentosImpressao(datas);
    }
    if (FieldName == QLatin1String("TX_ORDENSCOMPRA")) {
        const ds::Query& ordens = dtmDrevo->tblComprasOrdens;
        QStringList codigos;
        if (ordens.active()) {
            const ds::Field& codigo = ordens.fieldByName(QStringLiteral("CD_ORDEMCOMPRA"));
            for (int i = 0; i < ordens.recordCount(); ++i)
                codigos << ordens.valueAt(i, codigo).toString();
        }
        return compras::ListaImpressao(codigos);
    }
    return {};
}

// The first call builds the helper queries and all pipelines and keeps them in members for later
// prints. Every call then reloads the queries for the invoice's current row and returns a new
// Report bound to them. The caller owns the Report, but the pipelines it points at stay owned by
// the window.
std::unique_ptr<report::Report> TmovCompras::CriarRelatorio() {
    ds::Query& compra = dtmDrevo->tblCompras;
    if (!m_impItens) {
        const auto consulta = [](const char* nome, const char* sql) {
            return ConsultaLeitura(QLatin1String(nome), QString::fromUtf8(sql));
        };
        // TX_DESCRICAO is renamed TX_PRODUTO, the name the items band reads. ORDER BY ID_ITEM
        // prints the items in the order they were entered.
        m_impItens =
            consulta("qryImprimirItens",
                     "SELECT P.CD_PRODUTO, P.CD_PRODUTO_FABRICANTE, P.TX_DESCRICAO AS TX_PRODUTO,\n"
                     "I.TX_UNIDADE, I.NR_QUANTIDADE, I.VL_UNITARIO, I.PR_DESCONTO, I.VL_TOTAL, I.CD_LOTE,\n"
                     "I.CD_SERIE, I.TX_OBSERVACAO\n"
                     "FROM DVO_COMPRAS_PRODUTOS I\n"
                     "JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO\n"
                     "WHERE I.ID_COMPRA = :ID_COMPRA\n"
                     "ORDER BY I.ID_ITEM");
        m_impFornecedor = consulta("qryImprimirFornecedor",
                                   "SELECT * FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = :ID_FORNECEDOR");
        m_impContatos =
            consulta("qryImprimirContatos",
                     "SELECT * FROM KLV_FORNECEDORES_CONTATOS WHERE ID_FORNECEDOR = :ID_FORNECEDOR");
        m_impTransportadora =
            consulta("qryImprimirTransportadora",
                     "SELECT * FROM DVO_TRANSPORTADORAS WHERE ID_TRANSPORTADORA = :ID_TRANSPORTADORA");
        // CurrentRow limits the invoice pipeline to the row the window shows, so only one invoice
        // prints. The items pipeline reads every row of its query.
        m_pplCompras =
            std::make_unique<report::DatasetPipeline>(compra, report::DatasetPipeline::Range::CurrentRow);
        m_pplItens = std::make_unique<report::DatasetPipeline>(*m_impItens);
        m_pplFornecedor = std::make_unique<report::DatasetPipeline>(*m_impFornecedor);
        m_pplContatos = std::make_unique<report::DatasetPipeline>(*m_impContatos);
        // The instalments are bound straight to the window's own table, not to a helper query.
        m_pplPagamentos = std::make_unique<report::DatasetPipeline>(dtmDrevo->tblComprasPagamentos);
        m_pplTransportadora = std::make_unique<report::DatasetPipeline>(*m_impTransportadora);
        // Its values come from pplConfiguracaoGetFieldValue through the lambda, which captures
        // this. Since the pipeline is held in a member, it never outlives the window.
        m_pplConfiguracao = std::make_unique<report::CallbackPipeline>(
            QVector<report::CallbackPipeline::Field>{{QStringLiteral("TX_VENCIMENTOS"), 10},
                                                     {QStringLiteral("TX_ORDENSCOMPRA"), 10}},
            [this](const QString& campo) { return pplConfiguracaoGetFieldValue(campo); }, 99999999);
    }
    // The invoice's own supplier and carrier, whatever row their lists stand on.
    const auto ler = [&](ds::Query& q, const char* parametro, const char* coluna) {
        // Closed first so the new parameter takes effect on open. For example, an invoice with
        // ID_FORNECEDOR 12 reopens both the supplier query and the contacts query with
        // :ID_FORNECEDOR = 12.
        q.close();
        q.setParam(QLatin1String(parametro), compra.fieldByName(QLatin1String(coluna)).value());
        q.open();
    };
    ler(*m_impItens, "ID_COMPRA", "ID_COMPRA");
    ler(*m_impFornecedor, "ID_FORNECEDOR", "ID_FORNECEDOR");
    ler(*m_impContatos, "ID_FORNECEDOR", "ID_FORNECEDOR");
    ler(*m_impTransportadora, "ID_TRANSPORTADORA", "ID_TRANSPORTADORA");
    // Refreshed so the TX_ORDENSCOMPRA callback lists the orders as they are stored now.
    if (dtmDrevo->tblComprasOrdens.active()) dtmDrevo->tblComprasOrdens.refresh();

    std::unique_ptr<report::Report> relatorio;
    switch (m_formulario) {
    case Formulario::Nota:
        relatorio = std::make_unique<report::Report>(QString::fromUtf8(rc::ModeloNota), rc::LayoutNota());
        break;
    case Formulario::Conferencia:
        relatorio = std::make_unique<report::Report>(QString::fromUtf8(rc::ModeloConferencia),
                                                     rc::LayoutConferencia());
        break;
    case Formulario::Etiqueta:
        relatorio =
            std::make_unique<report::Report>(QString::fromUtf8(rc::ModeloEtiqueta), rc::LayoutEtiqueta());
        break;
    }
    // Each pipeline name the layouts use is bound here. Empresa and Sistema point at objects owned
    // by dtmSistema.
    relatorio->setPipeline(QLatin1String(rc::Compras), m_pplCompras.get());
    relatorio->setPipeline(QLatin1String(rc::Itens), m_pplItens.get());
    relatorio->setPipeline(QLatin1String(rc::Fornecedor), m_pplFornecedor.get());
    relatorio->setPipeline(QLatin1String(rc::Contatos), m_pplContatos.get());
    relatorio->setPipeline(QLatin1String(rc::Recebimentos), m_pplPagamentos.get());
    relatorio->setPipeline(QLatin1String(rc::Transportadora), m_pplTransportadora.get());
    relatorio->setPipeline(QLatin1String(rc::Configuracao), m_pplConfiguracao.get());
    relatorio->setPipeline(QLatin1String(rc::Empresa), &dtmSistema->pplEmpresa);
    relatorio->setPipeline(QLatin1String(rc::Sistema), &dtmSistema->pplSistema);
    relatorio->setImageFolder(dtmSistema->DiretorioSistema);
    return relatorio;
}
