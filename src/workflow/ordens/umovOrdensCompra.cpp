/*
 * Builds the purchase-order window on the shared document window. documentoOrdem hands the base
 * the order's tables, key, number series, messages and selection SQL. The constructor then builds
 * the header, the item line, the totals box, the "Informações" and "Pagamentos" tabs, the
 * selection fields and the menus. Leaving certain fields runs handlers that recompute totals, and
 * every item written recomputes the header's sums. Confirming checks the supplier and compares the
 * payment forecast with the order's total, offering to rebuild the forecast together with the
 * order. Printing fills a read-only orders query with an items query under it, binds both to the
 * form layout's pipelines, and closes them after each print.
 */
#include "workflow/ordens/umovOrdensCompra.h"

#include "data/udtmDrevo.h"
#include "data/udtmGromb.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "workflow/ordens/RelatorioOrdemCompra.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"
#include "workflow/ordens/umovOrdensCompraDados.h"
#include "workflow/ordens/umovOrdensCompraJanela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ordem_compra_janela;

namespace {

// The description TmovDocumento works from: header and item tables, key, number and date fields,
// number series, the report model's name, and how the selection and the first opening are queried.
TDocumento documentoOrdem() {
    TDocumento d;
    d.Cabecalho = &dtmDrevo->tblOrdensCompra;
    d.Itens = &dtmDrevo->tblOrdensCompraProdutos;
    d.TabelaItens = QStringLiteral("DVO_ORDENSCOMPRA_PRODUTOS");
    d.Chave = QStringLiteral("ID_ORDEMCOMPRA");
    d.CampoNumero = QStringLiteral("CD_ORDEMCOMPRA");
    d.CampoData = QStringLiteral("DT_ORDEMCOMPRA");
    d.Serie = QStringLiteral("DVO_ORDENSCOMPRA");
    d.Modelo = QString::fromUtf8(relatorio_ordem_compra::Modelo);
    d.ModoSelecao = TDocumento::Selecao::Sql;
    // 1=1 is always true, so the selection's conditions can follow it. The initial query's 1=2 is
    // never true, so the orders open with no rows until a selection is made.
    d.SqlSelecao = QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA WHERE 1=1 ");
    d.OrdemSelecao = QStringLiteral(" ORDER BY CD_ORDEMCOMPRA");
    d.SqlInicial = QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA WHERE 1=2");
    d.UltimaLinhaAoMostrar = false;
    // Rows of one product are merged by the window itself: a received row never takes in a
    // pending one.
    d.Mesclar = TDocumento::Mesclagem::Nenhuma;
    d.QuantidadeSemProduto = false;
    d.PadroesSoEmEdicao = false;
    d.FocarDataAoModificar = false;
    auto& m = d.Mensagens;
    m.Nome = QStringLiteral("ORDEM DE COMPRA");
    m.Cancelado = QStringLiteral("Esta ORDEM DE COMPRA foi CANCELADA e não pode ser APAGADA.");
    m.SomenteCancelar = QStringLiteral("Esta ORDEM DE COMPRA não pode mais ser apagada, somente CANCELADA.");
    m.ConfirmarApagar = QStringLiteral("Todos os produtos e pagamentos lançados serão apagados. Confirma?");
    m.FalhaApagar = QStringLiteral("Não foi possível APAGAR completamente esta ORDEM DE COMPRA.");
    m.CancelarEmEdicao = QStringLiteral("A ORDEM DE COMPRA deve ser confirmada antes do CANCELAMENTO");
    m.ImprimirEmEdicao = QStringLiteral("A ORDEM DE COMPRA deve ser confirmada antes da impressão");
    return d;
}

// Who pays, as a caption and its stored code. The freight, loading and unloading combos all use
// it.
const QList<QPair<QString, QString>> kPagadorFrete = {{QStringLiteral("Destinatário"), QStringLiteral("D")},
                                                      {QStringLiteral("Emitente"), QStringLiteral("E")}};

} // namespace

// Order matters. montarTotais inserts its box into the products tab. montarInformacoes and
// montarPagamentos each add a tab to pcProdutos, so "Informações" comes before "Pagamentos". The
// menus come last.
TmovOrdensCompra::TmovOrdensCompra(QWidget* AOwner) : TmovDocumento(AOwner, documentoOrdem()) {
    setWindowTitle(QStringLiteral("Ordens de Compra"));
    // TabSheet2 is the base's selection page; here it gets its caption.
    pcClientes->setTabText(pcClientes->indexOf(TabSheet2), QStringLiteral("Selecionar"));
    montarCabecalho();
    montarItensOrdem();
    montarTotais();
    montarInformacoes();
    montarPagamentos();
    montarProcura();
    montarMenus();
    // The header's sums follow every item written, however it is written.
    dtsProdutos->onUpdateRecord(this, [this] { dtsProdutosUpdateData(); });
}

TmovOrdensCompra::~TmovOrdensCompra() = default;

// ---------------------------------------------------------------------------------------------
// the header

void TmovOrdensCompra::montarCabecalho() {
    ds::DataSource* fonte = dtsDB;
    QWidget* g = GroupBox1;
    TdtmKalvorin& k = *dtmKalvorin;

    edtCodigo = editTexto(g, "edtCodigo", fonte, "CD_ORDEMCOMPRA");
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::ClickFocus);
    edtCodigo->setMaximumWidth(110);

    edtDataEmissao = editData(g, "edtData", fonte, "DT_ORDEMCOMPRA");
    // The base's date field and this window's issue date are one widget.
    edtData = edtDataEmissao;

    // The four situations and their stored codes. The selection grid's "Situação" column decodes
    // the same pairs.
    cbxSituacao = CriarSituacao(g, {{QStringLiteral("Aguardando"), QStringLiteral("A")},
                                    {QStringLiteral("Cancelada"), QStringLiteral("X")},
                                    {QStringLiteral("Entregue Parcial"), QStringLiteral("P")},
                                    {QStringLiteral("Entregue Total"), QStringLiteral("T")}});

    edtFornecedor = pesquisa(g, "edtFornecedor", fonte, "TX_FORNECEDOR", "TX_NOME;TX_FANTASIA");
    // The "..." button opens the suppliers' registration. When that registration opened,
    // abrirCadastro refreshes the supplier list so new entries show at once.
    btnCadFornecedores = CriarAtalho(
        QStringLiteral("btnCadFornecedores"), QStringLiteral("..."), QStringLiteral("TcadFornecedores"), g,
        [this] { abrirCadastro(QStringLiteral("TcadFornecedores"), dtmKalvorin->tblFornecedores); });
    btnCadFornecedores->setToolTip(QStringLiteral("Fornecedores"));

    edtCotacao = pesquisa(g, "edtCotacao", fonte, "CD_COTACAO", "CD_COTACAO;TX_FORNECEDOR");
    wwDBLookupCombo6 =
        pesquisa(g, "wwDBLookupCombo6", fonte, "CD_REQUISICAO", "CD_REQUISICAO;TX_SOLICITANTE");

    // Lists the expense accounts keyed by ID_PLANOCONTA while writing to ID_CONTA_DESPESA. Its
    // caption is "Tipo de Compra".
    edtContaDespesa = pesquisa(g, "edtContaDespesa", fonte, "ID_CONTA_DESPESA", "TX_TITULO");
    edtContaDespesa->setListDataset(&k.tblContasDespesas);
    edtContaDespesa->setKeyFields(QStringLiteral("ID_PLANOCONTA"));
    btnCadPlanoContas = CriarAtalho(
        QStringLiteral("btnCadPlanoContas"), QStringLiteral("..."), QStringLiteral("TcadPlanoContas"), g,
        [this] { abrirCadastro(QStringLiteral("TcadPlanoContas"), dtmKalvorin->tblContasDespesas); });
    btnCadPlanoContas->setToolTip(QStringLiteral("Plano de Contas"));

    edtTipoDocumento = pesquisa(g, "edtTipoDocumento", fonte, "ID_TIPODOCUMENTO", "TX_DESCRICAO");
    edtTipoDocumento->setListDataset(&k.tblTiposDocumentos);
    edtTipoDocumento->setKeyFields(QStringLiteral("ID_TIPODOCUMENTO"));
    btnCadTiposDocumentos = CriarAtalho(
        QStringLiteral("btnCadTiposDocumentos"), QStringLiteral("..."), QStringLiteral("TcadTiposDocumentos"),
        g, [this] { abrirCadastro(QStringLiteral("TcadTiposDocumentos"), dtmKalvorin->tblTiposDocumentos); });
    btnCadTiposDocumentos->setToolTip(QStringLiteral("Tipos de Documentos"));

    wwDBLookupCombo1 = pesquisa(g, "wwDBLookupCombo1", fonte, "TX_CENTROCUSTO", "TX_TITULO");
    btnCadCentrosCusto = CriarAtalho(
        QStringLiteral("btnCadCentrosCusto"), QStringLiteral("..."), QStringLiteral("TcadCentrosCusto"), g,
        [this] { abrirCadastro(QStringLiteral("TcadCentrosCusto"), dtmKalvorin->tblCentrosCusto); });
    btnCadCentrosCusto->setToolTip(QStringLiteral("Centros de Custo"));

    chkProdutosFornecedor = new QCheckBox(QStringLiteral("Somente Produtos deste Fornecedor"), g);
    chkProdutosFornecedor->setObjectName(QStringLiteral("chkProdutosFornecedor"));

    // Three columns of captioned fields.
    QGridLayout* grade = LayoutCabecalho;
    // Captions go in even columns and fields in odd ones. A field with a "..." button goes in as a
    // layout through comAtalho. Only columns 3 and 5 stretch.
    grade->addWidget(rotulo(QStringLiteral("Nº Ordem Compra"), edtCodigo, g), 0, 0);
    grade->addWidget(edtCodigo, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Emissão "), edtDataEmissao, g), 0, 2);
    grade->addWidget(edtDataEmissao, 0, 3);
    grade->addWidget(rotulo(QStringLiteral("Situação"), cbxSituacao, g), 0, 4);
    grade->addWidget(cbxSituacao, 0, 5);

    grade->addWidget(rotulo(QStringLiteral("Fornecedor"), edtFornecedor, g), 1, 0);
    grade->addLayout(comAtalho(edtFornecedor, btnCadFornecedores), 1, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Centro de Custo"), wwDBLookupCombo1, g), 1, 4);
    grade->addLayout(comAtalho(wwDBLookupCombo1, btnCadCentrosCusto), 1, 5);

    grade->addWidget(rotulo(QStringLiteral("Cotação"), edtCotacao, g), 2, 0);
    grade->addWidget(edtCotacao, 2, 1);
    grade->addWidget(rotulo(QStringLiteral("Requisição"), wwDBLookupCombo6, g), 2, 2);
    grade->addWidget(wwDBLookupCombo6, 2, 3);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Documento"), edtTipoDocumento, g), 2, 4);
    grade->addLayout(comAtalho(edtTipoDocumento, btnCadTiposDocumentos), 2, 5);

    grade->addWidget(rotulo(QStringLiteral("Tipo de Compra"), edtContaDespesa, g), 3, 0);
    grade->addLayout(comAtalho(edtContaDespesa, btnCadPlanoContas), 3, 1, 1, 3);
    grade->addWidget(chkProdutosFornecedor, 3, 5);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);

    // Tab order runs from the issue date through the header in reading order. The number field is
    // left out because it is read-only and takes focus only by click.
    QWidget* const ordem[] = {edtDataEmissao,   edtFornecedor,    wwDBLookupCombo1, edtCotacao,
                              wwDBLookupCombo6, edtTipoDocumento, edtContaDespesa,  chkProdutosFornecedor};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Each of these four lookups gets its own enter and exit handlers.
    Vigiar(
        edtFornecedor, [this] { edtFornecedorEnter(); }, [this] { edtFornecedorExit(); });
    Vigiar(
        edtCotacao, [this] { edtCotacaoEnter(); }, [this] { edtCotacaoExit(); });
    Vigiar(
        wwDBLookupCombo6, [this] { wwDBLookupCombo6Enter(); }, [this] { wwDBLookupCombo6Exit(); });
    Vigiar(
        wwDBLookupCombo1, [this] { wwDBLookupCombo1Enter(); }, [this] { wwDBLookupCombo1Exit(); });
}

// ---------------------------------------------------------------------------------------------
// the items and the totals

void TmovOrdensCompra::montarItensOrdem() {
    TdtmDrevo& d = *dtmDrevo;
    // The product's codes and description are read-only in the grid, so the product changes only
    // through the lookups on the item line. The item's total is read-only here and in
    // edtTotalItem.
    grdProdutos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Cod.Prod."), 10).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO_FABRICANTE"), QStringLiteral("Cod.Fab."), 10)
            .setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 34).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 5),
        wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quant."), 8)
            .setFormat(QStringLiteral("#,##0.###")),
        wdg::GridColumn::of(QStringLiteral("VL_UNITARIO"), QStringLiteral("Valor Unitário"), 11)
            .setFormat(QStringLiteral("#,##0.00##")),
        wdg::GridColumn::of(QStringLiteral("PR_DESCONTO"), QStringLiteral("% Desc."), 6)
            .setFormat(QStringLiteral("#,##0.00")),
        wdg::GridColumn::of(QStringLiteral("VL_TOTAL"), QStringLiteral("Valor Total"), 11)
            .setFormat(QStringLiteral("#,##0.00"))
            .setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("PR_IPI"), QStringLiteral("% IPI"), 6)
            .setFormat(QStringLiteral("#,##0.00")),
    });
    // Column 2, the description, takes the grid's spare width.
    esticarColuna(grdProdutos, 2);

    // The product lookups choose among the products one may buy (the product list), whatever
    // list the item's own display columns come from.
    const auto escolherNaLista = [&d](wdg::DbLookupCombo* lookup, const char* exibir) {
        lookup->setListDataset(&d.tblProdutos);
        lookup->setKeyFields(QStringLiteral("ID_PRODUTO"));
        lookup->setDisplayFields(QLatin1String(exibir));
        lookup->setDataField(QStringLiteral("ID_PRODUTO"));
    };
    // Only the manufacturer's-code lookup is created here; the code and description lookups are
    // used as they already exist.
    edtProdutoCodigoFabricante = new wdg::DbLookupCombo(pnlItem);
    edtProdutoCodigoFabricante->setObjectName(QStringLiteral("edtProdutoCodigoFabricante"));
    edtProdutoCodigoFabricante->setDataSource(dtsProdutos);
    edtProdutoCodigoFabricante->setMinimumContentsLength(10);
    escolherNaLista(edtProdutoCodigo, "CD_PRODUTO;TX_DESCRICAO");
    escolherNaLista(edtProdutoDescricao, "TX_DESCRICAO;CD_PRODUTO");
    escolherNaLista(edtProdutoCodigoFabricante, "CD_PRODUTO_FABRICANTE;TX_DESCRICAO");

    edtValorUnitario = numero(pnlItem, "edtValorUnitario", dtsProdutos, "VL_UNITARIO", 4, "#,##0.00##");
    edtDescontoItem = numero(pnlItem, "edtDescontoItem", dtsProdutos, "PR_DESCONTO", 2, "#,##0.00");
    edtIpiItem = numero(pnlItem, "edtIpiItem", dtsProdutos, "PR_IPI", 2, "#,##0.00");
    edtTotalItem = numero(pnlItem, "edtTotalItem", dtsProdutos, "VL_TOTAL", 4, "#,##0.00");
    edtTotalItem->setReadOnly(true);
    edtTotalItem->setFocusPolicy(Qt::NoFocus);
    for (wdg::DbNumberEdit* e : {edtValorUnitario, edtTotalItem})
        e->setMaximumWidth(130);
    for (wdg::DbNumberEdit* e : {edtDescontoItem, edtIpiItem})
        e->setMaximumWidth(80);
    auto* espaco = new QWidget(pnlItem);
    // Two rows of captioned fields. The description in the first row and an empty spacer in the
    // second carry a third value of 1, so they take the spare width while the money fields keep
    // their maximum widths.
    MontarLinhaItem({{{QStringLiteral("Cod.Prod."), edtProdutoCodigo},
                      {QStringLiteral("Cod.Fab."), edtProdutoCodigoFabricante},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Quant."), edtQuantidade}},
                     {{QStringLiteral("Valor Unitário"), edtValorUnitario},
                      {QStringLiteral("% Desc."), edtDescontoItem},
                      {QStringLiteral("% IPI"), edtIpiItem},
                      {QStringLiteral("Valor Total"), edtTotalItem},
                      {QString(), espaco, 1}}});

    // Leaving the manufacturer's-code lookup runs the description's exit handler, so it ends the
    // same way as leaving the description.
    Vigiar(
        edtProdutoCodigoFabricante, [this] { edtProdutoCodigoFabricanteEnter(); },
        [this] { edtProdutoDescricaoExit(); });
    // Leaving the unit price, discount or IPI runs grdProdutosColExit, the grid's column-exit
    // handler.
    for (QWidget* coluna : {static_cast<QWidget*>(edtValorUnitario), static_cast<QWidget*>(edtDescontoItem),
                            static_cast<QWidget*>(edtIpiItem)})
        Vigiar(coluna, {}, [this] { grdProdutosColExit(); });
    // Only entering the items panel is watched: it runs grdProdutosEnter, with no exit handler.
    Vigiar(pnlItens, [this] { grdProdutosEnter(); }, {});

    CriarFiltroClasseGrupo();
    RxSpeedButton3 = new QPushButton(QStringLiteral("&Detalhes"), tshProdutos);
    RxSpeedButton3->setObjectName(QStringLiteral("RxSpeedButton3"));
    LayoutRodapeItens->addSpacing(12);
    LayoutRodapeItens->addWidget(RxSpeedButton3);
    wdg::connectGuarded(RxSpeedButton3, &QPushButton::clicked, this, &TmovOrdensCompra::RxSpeedButton3Click);
}

void TmovOrdensCompra::montarTotais() {
    ds::DataSource* fonte = dtsDB;
    pnlTotais = new QGroupBox(tshProdutos);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    QWidget* p = pnlTotais;
    edtSubTotal = numero(p, "edtSubTotal", fonte, "VL_SUBTOTAL", 4, "#,##0.00");
    edtValorIpi = numero(p, "edtValorIpi", fonte, "VL_IPI", 4, "#,##0.00");
    edtFrete = numero(p, "edtFrete", fonte, "VL_FRETE", 2, "#,##0.00");
    edtPrDesconto = numero(p, "edtPrDesconto", fonte, "PR_DESCONTO", 2, "#,##0.00");
    edtVlDesconto = numero(p, "edtVlDesconto", fonte, "VL_DESCONTO", 4, "#,##0.00");
    edtValorTotal = numero(p, "edtValorTotal", fonte, "VL_TOTAL", 4, "#,##0.00");
    // Subtotal, IPI and total can't be typed in or reached by Tab. Only freight, discount
    // percentage and discount value are edited here.
    for (wdg::DbNumberEdit* e : {edtSubTotal, edtValorIpi, edtValorTotal}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    QFont negrito = edtValorTotal->font();
    negrito.setBold(true);
    edtValorTotal->setFont(negrito);

    auto* grade = new QGridLayout(pnlTotais);
    grade->setContentsMargins(8, 4, 8, 6);
    grade->setHorizontalSpacing(10);
    grade->setVerticalSpacing(1);
    const std::pair<const char*, wdg::DbNumberEdit*> campos[] = {
        {"Valor Sub Total", edtSubTotal}, {"Valor IPI", edtValorIpi},        {"Valor Frete", edtFrete},
        {"Desconto (%)", edtPrDesconto},  {"Valor Desconto", edtVlDesconto}, {"Valor Total", edtValorTotal},
    };
    // Captions go on row 0 over their fields on row 1, one column per value, each column
    // stretching equally.
    int coluna = 0;
    for (const auto& [texto, campo] : campos) {
        auto* r = new QLabel(QString::fromUtf8(texto), pnlTotais);
        r->setBuddy(campo);
        grade->addWidget(r, 0, coluna);
        grade->addWidget(campo, 1, coluna);
        grade->setColumnStretch(coluna, 1);
        ++coluna;
    }
    // Tab moves only among the three editable totals: freight, then discount percentage, then
    // discount value.
    setTabOrder(edtFrete, edtPrDesconto);
    setTabOrder(edtPrDesconto, edtVlDesconto);
    // The box is placed second in the products tab, but only if that page's layout is a
    // QVBoxLayout; otherwise it is not laid out.
    if (auto* pagina = qobject_cast<QVBoxLayout*>(tshProdutos->layout())) pagina->insertWidget(1, pnlTotais);

    // Each field is captured by value, so CalcularTotal learns which of freight, discount
    // percentage or discount value was just left.
    for (QWidget* c : {static_cast<QWidget*>(edtFrete), static_cast<QWidget*>(edtPrDesconto),
                       static_cast<QWidget*>(edtVlDesconto)})
        Vigiar(c, {}, [this, c] { CalcularTotal(c); });
}

// ---------------------------------------------------------------------------------------------
// "I&nformações"

void TmovOrdensCompra::montarInformacoes() {
    ds::DataSource* fonte = dtsDB;
    tshInformacoes = new QWidget(pcProdutos);
    tshInformacoes->setObjectName(QStringLiteral("tshInformacoes"));
    QWidget* t = tshInformacoes;

    edtTransportadora = pesquisa(t, "edtTransportadora", fonte, "TX_TRANSPORTADORA", "TX_NOME");
    btnCadTransportadoras = CriarAtalho(
        QStringLiteral("btnCadTransportadoras"), QStringLiteral("..."), QStringLiteral("TcadTransportadoras"),
        t, [this] { abrirCadastro(QStringLiteral("TcadTransportadoras"), dtmDrevo->tblTransportadoras); });
    btnCadTransportadoras->setToolTip(QStringLiteral("Transportadoras"));
    // Bound to the same VL_FRETE as edtFrete in the totals box, so freight can be typed on either
    // tab.
    edtFreteInformacoes = numero(t, "edtFreteInformacoes", fonte, "VL_FRETE", 2, "#,##0.00");
    edtFreteInformacoes->setMaximumWidth(130);
    cbxTipoFrete = combo(t, "cbxTipoFrete", fonte, "TP_FRETE", kPagadorFrete);
    cbxTipoTransporte = combo(t, "cbxTipoTransporte", fonte, "TP_TRANSPORTE",
                              {{QStringLiteral("Rodoviário"), QStringLiteral("R")},
                               {QStringLiteral("Aéreo"), QStringLiteral("A")},
                               {QStringLiteral("Ferroviário"), QStringLiteral("F")},
                               {QStringLiteral("Marítimo"), QStringLiteral("M")}});
    edtContato = editTexto(t, "edtContato", fonte, "TX_CONTATO");
    edtPrazo = numero(t, "edtPrazo", fonte, "NR_PRAZO", 0, "0");
    edtPrazo->setMaximumWidth(70);
    edtDataEntrega = editData(t, "edtDataEntrega", fonte, "DT_ENTREGA");
    edtEstoque = pesquisa(t, "edtEstoque", fonte, "ID_ESTOQUE", "TX_DESCRICAO");
    edtEstoque->setListDataset(&dtmDrevo->tblEstoques);
    edtEstoque->setKeyFields(QStringLiteral("ID_ESTOQUE"));
    btnCadEstoques =
        CriarAtalho(QStringLiteral("btnCadEstoques"), QStringLiteral("..."), QStringLiteral("TcadEstoques"),
                    t, [this] { abrirCadastro(QStringLiteral("TcadEstoques"), dtmDrevo->tblEstoques); });
    btnCadEstoques->setToolTip(QStringLiteral("Estoques"));
    edtHorario = editTexto(t, "edtHorario", fonte, "TX_HORARIO");
    cbxCarga = combo(t, "cbxCarga", fonte, "TP_CARGA", kPagadorFrete);
    cbxDescarga = combo(t, "cbxDescarga", fonte, "TP_DESCARGA", kPagadorFrete);
    edtObservacoes = wdg::bound<wdg::DbMemo>(t, "edtObservacoes", fonte, "TL_OBSERVACOES");

    auto* grade = new QGridLayout(t);
    grade->setContentsMargins(8, 8, 8, 8);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(6);
    grade->addWidget(rotulo(QStringLiteral("Transportadora"), edtTransportadora, t), 0, 0);
    grade->addLayout(comAtalho(edtTransportadora, btnCadTransportadoras), 0, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Contato"), edtContato, t), 0, 4);
    grade->addWidget(edtContato, 0, 5);

    grade->addWidget(rotulo(QStringLiteral("Valor Frete"), edtFreteInformacoes, t), 1, 0);
    grade->addWidget(edtFreteInformacoes, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Pagamento do Frete"), cbxTipoFrete, t), 1, 2);
    grade->addWidget(cbxTipoFrete, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Transporte"), cbxTipoTransporte, t), 1, 4);
    grade->addWidget(cbxTipoTransporte, 1, 5);

    grade->addWidget(rotulo(QStringLiteral("Prazo"), edtPrazo, t), 2, 0);
    grade->addWidget(edtPrazo, 2, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Entrega"), edtDataEntrega, t), 2, 2);
    grade->addWidget(edtDataEntrega, 2, 3);
    grade->addWidget(rotulo(QStringLiteral("Horário"), edtHorario, t), 2, 4);
    grade->addWidget(edtHorario, 2, 5);

    grade->addWidget(rotulo(QStringLiteral("Estoque"), edtEstoque, t), 3, 0);
    grade->addLayout(comAtalho(edtEstoque, btnCadEstoques), 3, 1, 1, 3);
    auto* cargas = new QHBoxLayout;
    cargas->addWidget(cbxCarga, 1);
    cargas->addWidget(rotulo(QStringLiteral("Descarga"), cbxDescarga, t));
    cargas->addWidget(cbxDescarga, 1);
    grade->addWidget(rotulo(QStringLiteral("Carga"), cbxCarga, t), 3, 4);
    grade->addLayout(cargas, 3, 5);

    auto* rotuloObservacoes = rotulo(QStringLiteral("Observações"), edtObservacoes, t);
    rotuloObservacoes->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grade->addWidget(rotuloObservacoes, 4, 0);
    grade->addWidget(edtObservacoes, 4, 1, 1, 5);
    grade->setRowStretch(4, 1);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);
    pcProdutos->addTab(tshInformacoes, QStringLiteral("I&nformações"));

    // Tab order follows the grid's rows, left to right, ending at the notes.
    QWidget* const ordem[] = {edtTransportadora, edtContato, edtFreteInformacoes, cbxTipoFrete,
                              cbxTipoTransporte, edtPrazo,   edtDataEntrega,      edtHorario,
                              edtEstoque,        cbxCarga,   cbxDescarga,         edtObservacoes};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Freight value, freight payer, loading and unloading each recompute the totals on exit,
    // passing the widget that was left.
    for (QWidget* c : {static_cast<QWidget*>(edtFreteInformacoes), static_cast<QWidget*>(cbxTipoFrete),
                       static_cast<QWidget*>(cbxCarga), static_cast<QWidget*>(cbxDescarga)})
        Vigiar(c, {}, [this, c] { CalcularTotal(c); });
    // Leaving the term or the delivery date runs its own handler.
    Vigiar(edtPrazo, {}, [this] { edtPrazoExit(); });
    Vigiar(edtDataEntrega, {}, [this] { edtDataEntregaExit(); });
}

// ---------------------------------------------------------------------------------------------
// "Pagamentos"

void TmovOrdensCompra::montarPagamentos() {
    ds::DataSource* fonte = dtsDB;
    tshPagamentos = new QWidget(pcProdutos);
    tshPagamentos->setObjectName(QStringLiteral("tshPagamentos"));
    QWidget* t = tshPagamentos;
    // Created with no dataset; FormCreate binds it to the order's payments after the lists are
    // opened.
    dtsPagamentos = new ds::DataSource(nullptr, this);
    dtsPagamentos->setObjectName(QStringLiteral("dtsPagamentos"));

    lcbFormaPgto = pesquisa(t, "lcbFormaPgto", fonte, "TX_FORMAPAGAMENTO", "TX_DESCRICAO");
    btnCadFormasPagamento = CriarAtalho(
        QStringLiteral("btnCadFormasPagamento"), QStringLiteral("..."), QStringLiteral("TcadFormasPagamento"),
        t, [this] { abrirCadastro(QStringLiteral("TcadFormasPagamento"), dtmKalvorin->tblFormasPagamento); });
    btnCadFormasPagamento->setToolTip(QStringLiteral("Formas de Pagamento"));
    lcbPrazoPgto = pesquisa(t, "lcbPrazoPgto", fonte, "TX_PRAZOPAGAMENTO", "TX_DESCRICAO");
    btnCadPrazosPagamento = CriarAtalho(
        QStringLiteral("btnCadPrazosPagamento"), QStringLiteral("..."), QStringLiteral("TcadPrazosPagamento"),
        t, [this] { abrirCadastro(QStringLiteral("TcadPrazosPagamento"), dtmKalvorin->tblPrazosPagamento); });
    btnCadPrazosPagamento->setToolTip(QStringLiteral("Prazos de Pagamento"));
    btnPagamento = new QPushButton(QStringLiteral("Lançar Pagamentos"), t);
    btnPagamento->setObjectName(QStringLiteral("btnPagamento"));
    wdg::connectGuarded(btnPagamento, &QPushButton::clicked, this, &TmovOrdensCompra::btnPagamentoClick);

    grdPagamentos = new wdg::DbGrid(t);
    grdPagamentos->setObjectName(QStringLiteral("grdPagamentos"));
    grdPagamentos->setDataSource(dtsPagamentos);
    grdPagamentos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_CREDITO"), QStringLiteral("Documento"), 14),
        wdg::GridColumn::of(QStringLiteral("DT_VENCIMENTO"), QStringLiteral("Vencimento"), 11)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("VL_DOCUMENTO"), QStringLiteral("Valor Documento"), 13)
            .setFormat(QStringLiteral("#,##0.00##")),
        wdg::GridColumn::of(QStringLiteral("NR_PARCELA"), QStringLiteral("Num.Parc."), 8),
        wdg::GridColumn::of(QStringLiteral("NR_PARCELAS"), QStringLiteral("Qtd.Parc."), 8),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Sit"), 4),
    });

    navPagamentos = new wdg::Navigator(t);
    navPagamentos->setObjectName(QStringLiteral("navPagamentos"));
    // Only insert, delete, post and cancel are shown. Insert appends a row and is captioned
    // "Inserir".
    navPagamentos->setVisibleButtons(
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    navPagamentos->setCaption(wdg::NavButton::Insert, QStringLiteral("Inserir"));
    navPagamentos->setInsertAppends(true);
    // Names of their own: the window has two more navigators with these captions.
    for (const wdg::NavButton b :
         {wdg::NavButton::First, wdg::NavButton::Prior, wdg::NavButton::Next, wdg::NavButton::Last,
          wdg::NavButton::Edit, wdg::NavButton::Refresh, wdg::NavButton::Post, wdg::NavButton::Cancel})
        navPagamentos->button(b)->setObjectName(QStringLiteral("btnPag") +
                                                wdg::Navigator::objectNameOf(b).mid(3));
    navPagamentos->button(wdg::NavButton::Insert)->setObjectName(QStringLiteral("btnPagInserir"));
    navPagamentos->button(wdg::NavButton::Delete)->setObjectName(QStringLiteral("wwNavButton2"));
    navPagamentos->setDataSource(dtsPagamentos);
    // Delete runs wwNavButton2Click.
    navPagamentos->setHandler(wdg::NavButton::Delete, [this] { wwNavButton2Click(); });

    auto* pagina = new QVBoxLayout(t);
    pagina->setContentsMargins(6, 6, 6, 6);
    auto* linha = new QHBoxLayout;
    linha->setSpacing(6);
    linha->addWidget(rotulo(QStringLiteral("Forma de Pagamento"), lcbFormaPgto, t));
    linha->addLayout(comAtalho(lcbFormaPgto, btnCadFormasPagamento), 1);
    linha->addSpacing(10);
    linha->addWidget(rotulo(QStringLiteral("Prazo de Pagamento"), lcbPrazoPgto, t));
    linha->addLayout(comAtalho(lcbPrazoPgto, btnCadPrazosPagamento), 1);
    linha->addSpacing(10);
    linha->addWidget(btnPagamento);
    pagina->addLayout(linha);
    pagina->addWidget(grdPagamentos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(navPagamentos);
    rodape->addStretch(1);
    pagina->addLayout(rodape);
    pcProdutos->addTab(tshPagamentos, QStringLiteral("Pagamentos"));
    setTabOrder(lcbFormaPgto, lcbPrazoPgto);
    setTabOrder(lcbPrazoPgto, btnPagamento);
}

// ---------------------------------------------------------------------------------------------
// "&Selecionar"

void TmovOrdensCompra::montarProcura() {
    // The selection's supplier and centre lookups read lists of their own. These lists are opened
    // when the selection tab is entered and closed when it is left, apart from the shared lists
    // the header's lookups filter.
    tblProcurarFornecedor = ListaFornecedores(QStringLiteral("tblProcurarFornecedor"));
    tblProcurarCentroCusto = ListaCentrosCusto(QStringLiteral("tblProcurarCentroCusto"));

    QWidget* p = pnlSelecao;
    edtProcurarNumero = new QLineEdit(p);
    edtProcurarNumero->setObjectName(QStringLiteral("edtProcurarNumero"));
    edtProcurarNumero->setMaxLength(10);
    QWidget* datas = CampoPeriodo(p);
    edtProcurarFornecedor =
        CaixaProcura(p, "edtProcurarFornecedor", tblProcurarFornecedor.get(), "ID_FORNECEDOR", "TX_NOME");
    cbxProcurarSituacao = new QComboBox(p);
    cbxProcurarSituacao->setObjectName(QStringLiteral("cbxProcurarSituacao"));
    // The empty first entry stands for any situation: MontarSelecao adds no condition when the
    // current data is empty.
    cbxProcurarSituacao->addItem(QString());
    for (const auto& [texto, codigo] : kSituacoesProcura)
        cbxProcurarSituacao->addItem(texto, codigo);
    edtProcurarCentroCusto = CaixaProcura(p, "edtProcurarCentroCusto", tblProcurarCentroCusto.get(),
                                          "ID_CENTROCUSTO", "TX_TITULO");
    edtProcurarRequisicao = new QLineEdit(p);
    edtProcurarRequisicao->setObjectName(QStringLiteral("edtProcurarRequisicao"));
    edtProcurarRequisicao->setMaxLength(10);
    edtProcurarCotacao = new QLineEdit(p);
    edtProcurarCotacao->setObjectName(QStringLiteral("edtProcurarCotacao"));
    edtProcurarCotacao->setMaxLength(10);

    AdicionarCampoSelecao(QStringLiteral("Nº Ordem Compra"), edtProcurarNumero);
    AdicionarCampoSelecao(QStringLiteral("Data Emissão "), datas);
    AdicionarCampoSelecao(QStringLiteral("Fornecedor"), edtProcurarFornecedor);
    AdicionarCampoSelecao(QStringLiteral("Situação"), cbxProcurarSituacao);
    AdicionarCampoSelecao(QStringLiteral("Centro de Custo"), edtProcurarCentroCusto);
    AdicionarCampoSelecao(QStringLiteral("Nº Requisição"), edtProcurarRequisicao);
    AdicionarCampoSelecao(QStringLiteral("Nº Cotação"), edtProcurarCotacao);

    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_ORDEMCOMPRA"), QStringLiteral("Nº O.C."), 10),
        wdg::GridColumn::of(QStringLiteral("DT_ORDEMCOMPRA"), QStringLiteral("Emissão"), 11)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("TX_FORNECEDOR"), QStringLiteral("Fornecedor"), 36),
        wdg::GridColumn::of(QStringLiteral("TX_CENTROCUSTO"), QStringLiteral("Centro de Custo"), 26),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 14)
            .setPairs({{QStringLiteral("Aguardando"), QStringLiteral("A")},
                       {QStringLiteral("Cancelada"), QStringLiteral("X")},
                       {QStringLiteral("Entregue Parcial"), QStringLiteral("P")},
                       {QStringLiteral("Entregue Total"), QStringLiteral("T")}})
            .setReadOnly(),
    });
    esticarColuna(grdProcurar, 2);
}

void TmovOrdensCompra::montarMenus() {
    AdicionarCancelamento(QStringLiteral("Cancelada1"), QStringLiteral("Cancelar Ordem de Compra"));
    // The menu bar the base window created under this name; the tools menu is added to it.
    auto* barra = findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    mnuFerramentas = barra->addMenu(QStringLiteral("Ferramentas"));
    mnuFerramentas->setObjectName(QStringLiteral("mnuFerramentas"));
    // Adds a named action to "Ferramentas" and connects it to a member function of this window.
    const auto ferramenta = [this](const char* nome, const QString& texto, void (TmovOrdensCompra::*acao)()) {
        QAction* a = mnuFerramentas->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        wdg::connectGuarded(a, &QAction::triggered, this, acao);
    };
    ferramenta("CancelarProdutosNOEntregues1", QStringLiteral("Excluir Produtos NÃO Recebidos"),
               &TmovOrdensCompra::CancelarProdutosNOEntregues1Click);
    ferramenta("DesvincuarRequisiodeCompras1", QStringLiteral("Desvincuar Requisição/Cotação"),
               &TmovOrdensCompra::DesvincuarRequisiodeCompras1Click);
    mnuFerramentas->addSeparator();
    ferramenta("AtualizarPreos1", QStringLiteral("Atualizar Preços"),
               &TmovOrdensCompra::AtualizarPreos1Click);

    // The base's print entry for the current order, then one that prints every order in the
    // selection.
    AdicionarImpressao(QStringLiteral("mnuRelOrdemCompra"), QStringLiteral("Ordem de Compra Atual"));
    QAction* selecionadas = mnuImpressao->addAction(QStringLiteral("Ordens de Compra Selecionadas"));
    selecionadas->setObjectName(QStringLiteral("OrdensdeCompraSelecionadas1"));
    wdg::connectGuarded(selecionadas, &QAction::triggered, this,
                        &TmovOrdensCompra::OrdensdeCompraSelecionadas1Click);
}

// ---------------------------------------------------------------------------------------------
// creation, showing, the editing lifecycle

void TmovOrdensCompra::FormCreate() {
    // The base is set up first. The list queries below are changed before Abrir opens them, so
    // they open already in these orders.
    TmovDocumento::FormCreate();
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    // Every centre, whatever its situation: old orders keep showing theirs.
    k.tblCentrosCusto.setSQL(QStringLiteral("SELECT * FROM KLV_CENTROSCUSTO ORDER BY TX_TITULO"));
    d.tblCotacoes.setSQL(QStringLiteral("SELECT * FROM DVO_COTACOES ORDER BY CD_COTACAO"));
    d.tblRequisicoes.setSQL(QStringLiteral("SELECT * FROM DVO_REQUISICOES ORDER BY CD_REQUISICAO"));
    for (ds::Dataset* lista : std::initializer_list<ds::Dataset*>{&dtmSistema->tblUsuarios,
                                                                  &dtmSistema->tblEmpresa,
                                                                  &dtmSistema->tblRelatorios,
                                                                  &k.tblConfiguracao,
                                                                  &k.tblPlanoContas,
                                                                  &k.tblCentrosCusto,
                                                                  &k.tblFornecedores,
                                                                  &k.tblFornecedoresContatos,
                                                                  &k.tblFornecedoresPagamentos,
                                                                  &k.tblPrazosPagamento,
                                                                  &k.tblFormasPagamento,
                                                                  &k.tblTiposDocumentos,
                                                                  &k.tblContasDespesas,
                                                                  &d.tblOrdensCompraPagamentos,
                                                                  &d.tblCotacoes,
                                                                  &d.tblCotacoesProdutos,
                                                                  &d.tblRequisicoes,
                                                                  &d.tblRequisicoesProdutos,
                                                                  &d.tblProdutos,
                                                                  &d.tblProdutosEstoques,
                                                                  &d.tblProdutosFornecedores,
                                                                  &d.tblClasses,
                                                                  &d.tblGrupos,
                                                                  &d.tblClassesGrupos,
                                                                  &d.tblTransportadoras,
                                                                  &d.tblConfiguracao,
                                                                  &d.tblAplicacoes,
                                                                  &d.tblListagemProdutos,
                                                                  &d.tblEstoques,
                                                                  &dtmGromb->tblContratos,
                                                                  &dtmGromb->tblContratosProdutos})
        Abrir(*lista);
    // Bound only now that the payments table has been opened with the other lists.
    dtsPagamentos->setDataset(&d.tblOrdensCompraPagamentos);
    // The product lookups see every product, not a filtered subset.
    d.tblProdutos.setFiltered(false);
}

void TmovOrdensCompra::FormShow() {
    TmovDocumento::FormShow();
    // The products tab is the one shown each time the window appears.
    pcProdutos->setCurrentWidget(tshProdutos);
}

void TmovOrdensCompra::FormClose() {
    TmovDocumento::FormClose();
    // A lookup left by closing the window leaves no filter behind on the shared lists.
    if (dtmDrevo) dtmDrevo->tblCotacoes.setFiltered(false);
    if (dtmKalvorin) {
        dtmKalvorin->tblFornecedores.setFiltered(false);
        dtmKalvorin->tblCentrosCusto.setFiltered(false);
    }
    // The print queries are closed with the window.
    fecharImpressao();
}

// The "Informações" and "Pagamentos" tabs are enabled and disabled together with the base's
// editing.
void TmovOrdensCompra::HabilitarEdicao(bool habilitar) {
    TmovDocumento::HabilitarEdicao(habilitar);
    tshInformacoes->setEnabled(habilitar);
    tshPagamentos->setEnabled(habilitar);
}

void TmovOrdensCompra::FiltrarListas(bool filtrar) {
    TmovDocumento::FiltrarListas(filtrar);
    if (!dtmKalvorin) return;
    // Besides the base's lists, the supplier list is limited to active suppliers while filtering
    // and unrestricted otherwise.
    SomenteAtivos(dtmKalvorin->tblFornecedores, filtrar);
}

void TmovOrdensCompra::btnNovoClick() {
    TmovDocumento::btnNovoClick();
}

// A cancelled order (situation 'X') is refused before the base starts editing. ds::Abort leaves
// the handler, so the base call is never reached.
void TmovOrdensCompra::btnModificarClick() {
    ds::Query& ordem = dtmDrevo->tblOrdensCompra;
    if (ordem.active() && !ordem.isEmpty() &&
        ordem.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X")) {
        wdg::Dialogs::warning(
            QStringLiteral("Este ORDEM DE COMPRA foi CANCELADA e não pode ser MODIFICADA."));
        ds::Abort();
    }
    TmovDocumento::btnModificarClick();
}

// The supplier check runs after the base's confirmation. A missing supplier warns, focuses the
// supplier field and aborts before the payments are checked.
void TmovOrdensCompra::btnConfirmarClick() {
    TmovDocumento::btnConfirmarClick();
    if (dtmDrevo->tblOrdensCompra.fieldByName(QStringLiteral("ID_FORNECEDOR")).isNull()) {
        wdg::Dialogs::warning(QStringLiteral("Selecione o FORNECEDOR antes de confirmar a ORDEM DE COMPRA."));
        edtFornecedor->setFocus(Qt::OtherFocusReason);
        ds::Abort();
    }
    ConferirPagamentos();
}

// Compares the payment forecast with the order's total. It says nothing when there is no forecast
// or the two sums are equal. Without a usable payment term it only warns. Otherwise it asks
// whether to rebuild the payments and, on yes, saves the order and regenerates its forecast in one
// transaction.
void TmovOrdensCompra::ConferirPagamentos() {
    ds::Query& o = dtmDrevo->tblOrdensCompra;
    const QVariant id = o.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
    const std::optional<ordem_compra::ConferenciaPrevisao> c =
        ordem_compra::ConferirPrevisao(id, o.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency());
    // For example, payments summing 900 on an order totalling 1000 continue to the message; 1000
    // against 1000 returns here.
    if (!c || c->soma == c->devida) return;
    const QString diferenca =
        QStringLiteral("Os pagamentos desta ORDEM DE COMPRA somam %1 e o valor total da ordem é %2.")
            .arg(money::FormatFloat(QStringLiteral("#,##0.00"), c->soma.toDouble()),
                 money::FormatFloat(QStringLiteral("#,##0.00"), c->devida.toDouble()));
    const QVariant prazo = o.fieldByName(QStringLiteral("ID_PRAZOPAGAMENTO")).value();
    const std::optional<ordem_compra::PrazoPagamento> lido = ordem_compra::LerPrazo(prazo);
    // A missing term, or a term of zero, negative or more than MaximoParcelas instalments, can't
    // rebuild the forecast, so the user gets the difference with a hint to choose the term.
    if (!lido || lido->parcelas <= 0 || lido->parcelas > ordem_compra::MaximoParcelas) {
        wdg::Dialogs::warning(diferenca +
                              QStringLiteral(" Selecione o Prazo de Pagamento para lançá-los novamente."));
        return;
    }
    if (!wdg::Dialogs::askDestructive(diferenca + QStringLiteral(" Deseja lançar os pagamentos novamente?")))
        return;
    // The forecast is rebuilt from the order as saved, with what was delivered and what was paid:
    // the order and its forecast are saved together or not at all.
    try {
        ordem_compra::EmTransacao(
            [&] {
                o.post();
                ordem_compra::GerarPrevisaoOrdem(id.toInt());
            },
            {&dtmDrevo->tblOrdensCompraPagamentos});
    } catch (const os::HaltRequested&) {
        // A halt request passes through unchanged, without the recovery below.
        throw;
    } catch (...) {
        // A lost connection is the document window's to put back in edit; a refused commit shows
        // the order as the database kept it, as after any refused Confirmar.
        if (!ConexaoRetomada() && !o.isEditing()) {
            o.refresh();
            fimDaEdicao();
        }
        throw;
    }
    // Only after the commit: the confirmation is recorded and the payments grid is reread to show
    // the new forecast.
    ConfirmacaoGravada();
    if (dtmDrevo->tblOrdensCompraPagamentos.active()) dtmDrevo->tblOrdensCompraPagamentos.refresh();
}

void TmovOrdensCompra::btnCancelarClick() {
    // After the base cancels, the payments are reread so none of a discarded new order stay on
    // screen.
    TmovDocumento::btnCancelarClick();
    // A new order taken back took its payments with it.
    if (dtmDrevo->tblOrdensCompraPagamentos.active()) dtmDrevo->tblOrdensCompraPagamentos.refresh();
}

void TmovOrdensCompra::abrirCadastro(const QString& classe, ds::Dataset& lista) {
    // The list is reread only if the registration window opened and the list is open.
    if (AbrirCadastroRegistrado(classe) && lista.active()) lista.refresh();
}

// ---------------------------------------------------------------------------------------------
// selection

void TmovOrdensCompra::TabSheet2Enter() {
    TmovDocumento::TabSheet2Enter();
    Abrir(*tblProcurarFornecedor);
    Abrir(*tblProcurarCentroCusto);
    // The selection's own lists open on entry, and the number field takes the focus.
    edtProcurarNumero->setFocus(Qt::OtherFocusReason);
}

void TmovOrdensCompra::TabSheet2Exit() {
    TmovDocumento::TabSheet2Exit();
    // Closed on leaving, so they are reread on the next entry.
    tblProcurarFornecedor->close();
    tblProcurarCentroCusto->close();
}

void TmovOrdensCompra::MontarSelecao(TSelecao& selecao) {
    selecao.Texto(QStringLiteral("CD_ORDEMCOMPRA"), edtProcurarNumero->text());
    // A lookup counts when it shows a row.
    const auto escolhido = [](wdg::LookupBox* caixa) {
        // Typed text is committed first. A lookup with empty text passes a null value instead of
        // its last key.
        caixa->commitText();
        return caixa->currentText().isEmpty() ? QVariant() : caixa->key();
    };
    selecao.Inteiro(QStringLiteral("ID_CENTROCUSTO"), escolhido(edtProcurarCentroCusto));
    selecao.Inteiro(QStringLiteral("ID_FORNECEDOR"), escolhido(edtProcurarFornecedor));
    SelecionarPeriodo(selecao);
    const QString situacao = cbxProcurarSituacao->currentData().toString();
    if (!situacao.isEmpty()) selecao.Adicionar(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), situacao));
    // The requisition and quotation are typed by number but linked to orders by id. Each is passed
    // with its list, its number and id fields, and the orders' table and columns.
    SelecionarVinculado(selecao, dtmDrevo->tblRequisicoes, QStringLiteral("CD_REQUISICAO"),
                        QStringLiteral("ID_REQUISICAO"), edtProcurarRequisicao->text(),
                        QStringLiteral("DVO_ORDENSCOMPRA"), QStringLiteral("ID_ORDEMCOMPRA"),
                        QStringLiteral("ID_REQUISICAO"));
    SelecionarVinculado(selecao, dtmDrevo->tblCotacoes, QStringLiteral("CD_COTACAO"),
                        QStringLiteral("ID_COTACAO"), edtProcurarCotacao->text(),
                        QStringLiteral("DVO_ORDENSCOMPRA"), QStringLiteral("ID_ORDEMCOMPRA"),
                        QStringLiteral("ID_COTACAO"));
}

// ---------------------------------------------------------------------------------------------
// printing

void TmovOrdensCompra::mnuRelOrdemCompraClick() {
    ds::Query& ordem = dtmDrevo->tblOrdensCompra;
    // Only when not editing and an order is current: the shared supplier and centre lists are
    // moved to the order's rows before the base prints.
    if (!EmEdicao() && ordem.active() && !ordem.isEmpty()) {
        // Whoever reads the supplier and the centre from their lists finds this order's.
        dtmKalvorin->tblFornecedores.locate(QStringLiteral("ID_FORNECEDOR"),
                                            ordem.fieldByName(QStringLiteral("ID_FORNECEDOR")).value());
        dtmKalvorin->tblCentrosCusto.locate(QStringLiteral("ID_CENTROCUSTO"),
                                            ordem.fieldByName(QStringLiteral("ID_CENTROCUSTO")).value());
    }
    TmovDocumento::mnuRelOrdemCompraClick();
    // The print queries are closed once the base's print returns.
    fecharImpressao();
}

// Prints every order the selection shows. It is refused while editing and does nothing on an empty
// selection.
void TmovOrdensCompra::OrdensdeCompraSelecionadas1Click() {
    if (EmEdicao()) {
        wdg::Dialogs::warning(Documento().Mensagens.ImprimirEmEdicao);
        ds::Abort();
    }
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    if (!ordens.active() || ordens.isEmpty()) return;
    // Returns to the first row and rereads, so the ids collected below are those of the orders as
    // they now stand.
    ordens.first();
    ordens.refresh();
    QVariantList ids;
    const ds::Field& chave = ordens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA"));
    // Reads each row by index without moving the cursor.
    for (int i = 0; i < ordens.recordCount(); ++i)
        ids << ordens.valueAt(i, chave);
    std::unique_ptr<report::Report> r = relatorio(ids);
    {
        // Held only while the preview is open; it ends before the queries are closed.
        TPausaControles pausa(dtmDrevo->tblOrdensCompraProdutos);
        dtmSistema->VisualizarRelatorio(*r);
    }
    fecharImpressao();
}

std::unique_ptr<report::Report> TmovOrdensCompra::CriarRelatorio() {
    // The printed report covers only the current order.
    return relatorio({dtmDrevo->tblOrdensCompra.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value()});
}

std::unique_ptr<report::Report> TmovOrdensCompra::relatorio(const QVariantList& ordens) {
    namespace ro = relatorio_ordem_compra;
    // The queries and pipelines are created on first use and kept. The items query follows the
    // orders' data source, and the items pipeline has the orders' pipeline as its master, so each
    // order prints its own products.
    if (!m_imprimirOrdens) {
        m_imprimirOrdens =
            std::make_unique<ds::Query>(dtmSistema->IBODatabase, QStringLiteral("qryImprimirOrdens"));
        m_imprimirOrdens->setReadOnly(true);
        m_dtsImprimirOrdens = std::make_unique<ds::DataSource>(m_imprimirOrdens.get());
        m_imprimirItens = ConsultaLeitura(QStringLiteral("qryImprimirItens"), SqlImprimirItens());
        m_imprimirItens->setMasterSource(m_dtsImprimirOrdens.get());
        m_pplOrdens = std::make_unique<report::DatasetPipeline>(*m_imprimirOrdens);
        m_pplItens = std::make_unique<report::DatasetPipeline>(*m_imprimirItens);
        m_pplItens->setMaster(m_pplOrdens.get());
    }
    // The items close before their master and reopen after it, with the orders' SQL and parameters
    // rebuilt for these ids.
    m_imprimirItens->close();
    m_imprimirOrdens->close();
    QVariantMap parametros;
    // SqlImprimirOrdens fills parametros for its own SQL; clearParams drops those of the previous
    // print first.
    m_imprimirOrdens->setSQL(SqlImprimirOrdens(ordens, parametros));
    m_imprimirOrdens->clearParams();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        m_imprimirOrdens->setParam(it.key(), it.value());
    m_imprimirOrdens->open();
    m_imprimirItens->open();

    // Every call makes a new report from the built-in layout under the model's name. Its pipelines
    // are bound by the names the layout reads.
    auto r = std::make_unique<report::Report>(QString::fromUtf8(ro::Modelo), ro::Layout());
    r->setPipeline(QLatin1String(ro::Ordens), m_pplOrdens.get());
    r->setPipeline(QLatin1String(ro::Itens), m_pplItens.get());
    r->setPipeline(QLatin1String(ro::Empresa), &dtmSistema->pplEmpresa);
    r->setPipeline(QLatin1String(ro::Sistema), &dtmSistema->pplSistema);
    r->setImageFolder(dtmSistema->DiretorioSistema);
    return r;
}

// Closes whichever print queries have been created; it is safe to call before the first print.
void TmovOrdensCompra::fecharImpressao() {
    if (m_imprimirItens) m_imprimirItens->close();
    if (m_imprimirOrdens) m_imprimirOrdens->close();
}
