/*
 * Builds the window for returning products to suppliers on top of TmovDocumento, which receives a
 * TDocumento naming the return's header and item datasets, its series, its option flags and its
 * message texts. The constructor lays out the header, the item grid with a barcode-reading field,
 * the totals footer, the search page and the menus; FormCreate then opens the datasets the window
 * reads. Item edits flow from CalcularItemRetorno into TotalizarRetorno and CalcularTotal, which
 * write the subtotal, discount and total into the header through GravarCabecalho. Choosing a
 * purchase invoice can copy its header fields and product lines in one transaction. The flags
 * m_voltando and m_copiando, and the discount values saved on entering a field, are state shared
 * by the focus handlers and these calculations.
 */
#include "workflow/retorno/umovRetorno.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/money/Currency.h"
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
#include "workflow/retorno/RelatorioRetorno.h"
#include "workflow/retorno/umovRetornoCalculos.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using money::Currency;

namespace {

// Fills the TDocumento that the base class is built from: the header and item datasets from
// dtmDrevo, the items table, the key, number and date columns, the series, the report model name,
// the option flags and the texts used in messages. It is returned by value and passed straight
// into TmovDocumento's constructor.
TDocumento documentoRetorno() {
    TDocumento d;
    d.Cabecalho = &dtmDrevo->tblRetorno;
    d.Itens = &dtmDrevo->tblRetornoProdutos;
    d.TabelaItens = QStringLiteral("DVO_RETORNO_PRODUTOS");
    d.Chave = QStringLiteral("ID_RETORNO");
    d.CampoNumero = QStringLiteral("CD_RETORNO");
    d.CampoData = QStringLiteral("DT_RETORNO");
    d.Serie = QStringLiteral("DVO_RETORNO");
    d.Modelo = QString::fromUtf8(relatorio_retorno::Modelo);
    d.ModoSelecao = TDocumento::Selecao::Filtro;
    d.UltimaLinhaAoMostrar = true;
    // A product read twice adds to its row; rows typed by hand stay as they are.
    d.Mesclar = TDocumento::Mesclagem::Nenhuma;
    d.QuantidadeSemProduto = false;
    d.PadroesSoEmEdicao = false;
    d.FocarDataAoModificar = false;
    d.AvisarPrecoNegativo = false; // its own rule, on leaving the column
    // m is a reference to d.Mensagens, so the texts assigned below end up in the document that is
    // returned.
    auto& m = d.Mensagens;
    m.Nome = QStringLiteral("DEVOLUÇÃO DE PRODUTOS");
    m.SemRegistros = QStringLiteral("NÃO EXISTEM INFORMAÇÕES PARA ESTA SELEÇÃO");
    m.Cancelado = QStringLiteral("Esta DEVOLUÇÃO DE PRODUTOS foi CANCELADA e não pode ser APAGADA.");
    m.SomenteCancelar =
        QStringLiteral("Esta DEVOLUÇÃO DE PRODUTOS não pode mais ser apagada, somente CANCELADA.");
    m.ConfirmarApagar = QStringLiteral("Todos os ítems lançados serão apagados. Confirma?");
    m.FalhaApagar = QStringLiteral("Não foi possível APAGAR completamente esta DEVOLUÇÃO DE PRODUTOS.");
    m.CancelarEmEdicao = QStringLiteral("A DEVOLUÇÃO DE PRODUTOS deve ser confirmada antes do CANCELAMENTO");
    m.ImprimirEmEdicao = QStringLiteral("A DEVOLUÇÃO deve ser confirmada antes da impressão");
    return d;
}

// Warning texts for the reading field and for a failed invoice copy. kDinheiro is the two-decimal
// money format shared by the grids and the total fields.
const QString kCodigoNaoCadastrado = QStringLiteral("CÓDIGO NÃO CADASTRADO");
const QString kSemValorCompra = QStringLiteral("Produto sem valor de compra cadastrado");
const QString kFalhaCopia =
    QStringLiteral("Não foi possível copiar os produtos da NOTA DE COMPRA: nenhum produto foi copiado.");
const QString kDinheiro = QStringLiteral("#,##0.00");
// Pairs each situation label with the one-letter code stored in TP_SITUACAO. The same list fills
// the header combo, the search combo (after a blank entry) and the search grid's column, so a pair
// added here appears in all three places.
const QList<QPair<QString, QString>> kSituacoes = {{QStringLiteral("Aguardando"), QStringLiteral("A")},
                                                   {QStringLiteral("Cancelada"), QStringLiteral("X")},
                                                   {QStringLiteral("Emitida"), QStringLiteral("E")}};

// Creates a data-aware lookup combo bound to campo of fonte. When itens is given, the list comes
// from that dataset, keyed by chave and showing mostrar, which may hold several fields separated
// by semicolons, as edtPedido uses. chave and mostrar are read only in that case, so a plain combo
// such as edtFornecedor can leave them out.
wdg::DbLookupCombo* lista(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          ds::Dataset* itens = nullptr, const char* chave = nullptr,
                          const char* mostrar = nullptr) {
    auto* c = new wdg::DbLookupCombo(pai);
    c->setObjectName(QLatin1String(nome));
    if (itens) {
        c->setListDataset(itens);
        c->setKeyFields(QLatin1String(chave));
        c->setDisplayFields(QLatin1String(mostrar));
    }
    c->setDataSource(fonte);
    c->setDataField(QLatin1String(campo));
    return c;
}

// Creates a number field bound to campo, with the given display format and a width cap of 120
// pixels. A read-only field also refuses focus, so tabbing skips computed values such as the
// totals.
wdg::DbNumberEdit* numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          const QString& formato, bool somenteLeitura = false) {
    auto* e = new wdg::DbNumberEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDisplayFormat(formato);
    // Money carries four decimals: none is hidden while it is edited.
    e->setDecimals(-1);
    e->setDataSource(fonte);
    e->setDataField(QLatin1String(campo));
    e->setMaximumWidth(120);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

} // namespace

// The base is built first from the return's TDocumento, and then the builders run. montarCabecalho
// creates tblNotasCompra, which FormCreate opens later, and it also adds the observations page.
// The last line sends dtsProdutos' update-record event to dtsProdutosUpdateData, which checks and
// recalculates an item before it is written.
TmovRetorno::TmovRetorno(QWidget* AOwner) : TmovDocumento(AOwner, documentoRetorno()) {
    setWindowTitle(QStringLiteral("Retorno de Produtos a Fornecedores"));
    // Printing is in the "Impressão" menu only.
    btnImprimir->hide();
    // Alt+P is "&Produtos" here; Ctrl+F goes to the search.
    pcClientes->setTabText(pcClientes->indexOf(TabSheet2), QStringLiteral("Procurar"));
    montarCabecalho();
    montarItensRetorno();
    montarTotais();
    montarProcura();
    montarMenus();
    dtsProdutos->onUpdateRecord(this, [this] { dtsProdutosUpdateData(); });
}

TmovRetorno::~TmovRetorno() = default;

// Creates the header controls bound to dtsDB, places them on the four rows of LayoutCabecalho and
// sets their tab order. Each "..." button opens its registered catalogue and refreshes the list it
// feeds only when that call returns true, so entries added there show up in the combo.
void TmovRetorno::montarCabecalho() {
    ds::DataSource* fonte = dtsDB;
    QWidget* g = GroupBox1;

    // The number comes from the series.
    edtCodigo = wdg::bound<wdg::DbEdit>(g, "edtCodigo", fonte, "CD_RETORNO");
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::NoFocus);
    edtCodigo->setMaximumWidth(110);

    edtDataDevolucao = wdg::bound<wdg::DbDateEdit>(g, "edtDataDevolucao", fonte, "DT_RETORNO");
    edtDataDevolucao->setMaximumWidth(130);
    // edtData points to the same control as edtDataDevolucao, so anything the base does through
    // edtData acts on the return date.
    edtData = edtDataDevolucao;

    cbxSituacao = CriarSituacao(g, kSituacoes);

    edtFornecedor = lista(g, "edtFornecedor", fonte, "TX_FORNECEDOR");
    // Reads every purchase, newest date first. edtPedidoEnter narrows the list each time the field
    // is entered, and edtPedidoExit lifts the filter again.
    tblNotasCompra = ConsultaLeitura(
        QStringLiteral("tblNotasCompra"),
        QStringLiteral("SELECT C.ID_COMPRA, C.CD_DOCUMENTO, C.DT_COMPRA, C.ID_FORNECEDOR, C.TP_SITUACAO,\n"
                       "F.TX_NOME AS TX_FORNECEDOR\n"
                       "FROM DVO_COMPRAS C\n"
                       "LEFT JOIN KLV_FORNECEDORES F ON F.ID_FORNECEDOR = C.ID_FORNECEDOR\n"
                       "ORDER BY C.DT_COMPRA DESC, C.CD_DOCUMENTO"));
    // DT_COMPRA is given a day/month/year display format, so the date column in edtPedido's list
    // reads as a date.
    tblNotasCompra->addField(QStringLiteral("DT_COMPRA"), ds::FieldType::DateTime).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    // The combo stores ID_COMPRA in the return, but it lists each invoice by its number, date and
    // supplier name.
    edtPedido = lista(g, "edtPedido", fonte, "ID_COMPRA", tblNotasCompra.get(), "ID_COMPRA",
                      "CD_DOCUMENTO;DT_COMPRA;TX_FORNECEDOR");
    edtPedido->setMinimumContentsLength(12);

    edtEstoque =
        lista(g, "edtEstoque", fonte, "ID_ESTOQUE", &dtmDrevo->tblEstoques, "ID_ESTOQUE", "TX_DESCRICAO");
    btnEstoque = CriarAtalho(QStringLiteral("btnEstoque"), QStringLiteral("..."),
                             QStringLiteral("TcadEstoques"), g, [this] {
                                 if (AbrirCadastroRegistrado(QStringLiteral("TcadEstoques")))
                                     dtmDrevo->tblEstoques.refresh();
                             });
    btnEstoque->setToolTip(QStringLiteral("Estoques"));
    edtContaDespesa = lista(g, "edtContaDespesa", fonte, "ID_CONTA_DESPESA", &dtmKalvorin->tblContasDespesas,
                            "ID_PLANOCONTA", "TX_TITULO");
    btnContaDespesa = CriarAtalho(QStringLiteral("btnContaDespesa"), QStringLiteral("..."),
                                  QStringLiteral("TcadPlanoContas"), g, [this] {
                                      if (AbrirCadastroRegistrado(QStringLiteral("TcadPlanoContas")))
                                          dtmKalvorin->tblContasDespesas.refresh();
                                  });
    btnContaDespesa->setToolTip(QStringLiteral("Plano de Contas"));
    edtTipoDocumento = lista(g, "edtTipoDocumento", fonte, "ID_TIPODOCUMENTO",
                             &dtmKalvorin->tblTiposDocumentos, "ID_TIPODOCUMENTO", "TX_DESCRICAO");
    btnTipoDocumento = CriarAtalho(QStringLiteral("btnTipoDocumento"), QStringLiteral("..."),
                                   QStringLiteral("TcadTiposDocumentos"), g, [this] {
                                       if (AbrirCadastroRegistrado(QStringLiteral("TcadTiposDocumentos")))
                                           dtmKalvorin->tblTiposDocumentos.refresh();
                                   });
    btnTipoDocumento->setToolTip(QStringLiteral("Tipos de Documentos"));

    QGridLayout* grade = LayoutCabecalho;
    grade->addWidget(rotulo(QStringLiteral("Nº Devolução"), edtCodigo, g), 0, 0);
    grade->addWidget(edtCodigo, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Devolução"), edtDataDevolucao, g), 0, 2);
    grade->addWidget(edtDataDevolucao, 0, 3);
    grade->addWidget(rotulo(QStringLiteral("Situação"), cbxSituacao, g), 0, 4);
    grade->addWidget(cbxSituacao, 0, 5);

    grade->addWidget(rotulo(QStringLiteral("Fornecedor"), edtFornecedor, g), 1, 0);
    grade->addWidget(edtFornecedor, 1, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Nota de Compra"), edtPedido, g), 1, 4);
    grade->addWidget(edtPedido, 1, 5);

    grade->addWidget(rotulo(QStringLiteral("Estoque"), edtEstoque, g), 2, 0);
    grade->addLayout(comAtalho(edtEstoque, btnEstoque), 2, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Documento"), edtTipoDocumento, g), 2, 4);
    grade->addLayout(comAtalho(edtTipoDocumento, btnTipoDocumento), 2, 5);

    grade->addWidget(rotulo(QStringLiteral("Tipo de Devolução"), edtContaDespesa, g), 3, 0);
    grade->addLayout(comAtalho(edtContaDespesa, btnContaDespesa), 3, 1, 1, 3);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);

    // The loop links neighbouring controls. With six controls it makes five links: date to
    // supplier, supplier to invoice, and so on down to the expense account.
    QWidget* const ordem[] = {edtDataDevolucao, edtFornecedor,    edtPedido,
                              edtEstoque,       edtTipoDocumento, edtContaDespesa};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The observations memo sits on its own page of pcProdutos, bound to TL_OBSERVACOES.
    // HabilitarEdicao enables or disables that page together with the rest of the window.
    tshObservacoes = new QWidget(pcProdutos);
    tshObservacoes->setObjectName(QStringLiteral("tshObservacoes"));
    edtObservacoes = wdg::bound<wdg::DbMemo>(tshObservacoes, "edtObservacoes", fonte, "TL_OBSERVACOES");
    auto* observacoes = new QVBoxLayout(tshObservacoes);
    observacoes->setContentsMargins(6, 6, 6, 6);
    observacoes->addWidget(edtObservacoes);
    pcProdutos->addTab(tshObservacoes, QStringLiteral("Observações"));

    // Entering the invoice field narrows the invoice list. Leaving it may copy the invoice's
    // items, and it always recomputes the totals.
    Vigiar(
        edtPedido, [this] { edtPedidoEnter(); }, [this] { edtPedidoExit(); });
}

// Sets the item grid's columns and the edit row under it. The quantity shows up to three decimals,
// the unit price two to four, and the discount two to three. The item total is read-only because
// CalcularItemRetorno writes it.
void TmovRetorno::montarItensRetorno() {
    grdProdutos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 12),
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 52),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 5),
        wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quant."), 9)
            .setFormat(QStringLiteral("#,##0.###")),
        wdg::GridColumn::of(QStringLiteral("VL_UNITARIO"), QStringLiteral("Valor Unitário"), 12)
            .setFormat(QStringLiteral("#,##0.00##")),
        wdg::GridColumn::of(QStringLiteral("PR_DESCONTO"), QStringLiteral("Desc.%"), 7)
            .setFormat(QStringLiteral("#,##0.00#")),
        wdg::GridColumn::of(QStringLiteral("VL_TOTAL"), QStringLiteral("Valor Total"), 12)
            .setFormat(kDinheiro),
    });

    edtValorUnitario =
        numero(pnlItem, "edtValorUnitario", dtsProdutos, "VL_UNITARIO", QStringLiteral("#,##0.00##"));
    edtDescontoItem =
        numero(pnlItem, "edtDescontoItem", dtsProdutos, "PR_DESCONTO", QStringLiteral("#,##0.00#"));
    edtDescontoItem->setMaximumWidth(80);
    edtValorTotalItem = numero(pnlItem, "edtValorTotalItem", dtsProdutos, "VL_TOTAL", kDinheiro, true);
    MontarLinhaItem({{{QStringLiteral("Código"), edtProdutoCodigo},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Quant."), edtQuantidade},
                      {QStringLiteral("Valor Unitário"), edtValorUnitario},
                      {QStringLiteral("Desc.%"), edtDescontoItem},
                      {QStringLiteral("Valor Total"), edtValorTotalItem}}});

    // The reader types the code and an Enter: each reading adds one unit.
    edtLeituraCodigo = new QLineEdit(tshProdutos);
    edtLeituraCodigo->setObjectName(QStringLiteral("edtLeituraCodigo"));
    edtLeituraCodigo->setMaxLength(60);
    edtLeituraCodigo->setMinimumWidth(340);
    edtLeituraCodigo->setPlaceholderText(QStringLiteral("código de barras, código ou código do fabricante"));
    auto* leitura = new QHBoxLayout;
    leitura->setSpacing(6);
    auto* titulo = new QLabel(QStringLiteral("Código do Produto"), tshProdutos);
    titulo->setBuddy(edtLeituraCodigo);
    leitura->addWidget(titulo);
    leitura->addWidget(edtLeituraCodigo);
    leitura->addStretch(1);
    // The reading row is inserted at the top of the products page only when that page's layout is
    // a QVBoxLayout.
    if (auto* pagina = qobject_cast<QVBoxLayout*>(tshProdutos->layout())) pagina->insertLayout(0, leitura);
    setTabOrder(edtLeituraCodigo, grdProdutos);

    // Leaving quantity, unit price or discount runs grdProdutosColExit, which checks the price and
    // discount before the item total is recomputed.
    Vigiar(edtLeituraCodigo, {}, [this] { edtLeituraCodigoExit(); });
    for (QWidget* coluna : std::initializer_list<QWidget*>{edtQuantidade, edtValorUnitario, edtDescontoItem})
        Vigiar(coluna, {}, [this] { grdProdutosColExit(); });
}

// Adds the header's subtotal, discount value, discount percent and total to the footer, each one
// after 6 pixels of space and a label. The subtotal and the total are read-only because
// TotalizarRetorno and CalcularTotal compute them.
void TmovRetorno::montarTotais() {
    ds::DataSource* fonte = dtsDB;
    QWidget* p = tshProdutos;
    edtValorSubtotal = numero(p, "edtValorSubtotal", fonte, "VL_SUBTOTAL", kDinheiro, true);
    edtValorDesconto = numero(p, "edtValorDesconto", fonte, "VL_DESCONTO", kDinheiro);
    edtDescontoPercentual = numero(p, "edtDescontoPercentual", fonte, "PR_DESCONTO", kDinheiro);
    edtDescontoPercentual->setMaximumWidth(80);
    edtValorTotal = numero(p, "edtValorTotal", fonte, "VL_TOTAL", kDinheiro, true);
    QFont negrito = edtValorTotal->font();
    negrito.setBold(true);
    edtValorTotal->setFont(negrito);
    const std::pair<const char*, QWidget*> totais[] = {{"Valor Subtotal", edtValorSubtotal},
                                                       {"Valor Desconto", edtValorDesconto},
                                                       {"Desconto %", edtDescontoPercentual},
                                                       {"Valor Total", edtValorTotal}};
    for (const auto& [texto, campo] : totais) {
        LayoutRodapeItens->addSpacing(6);
        LayoutRodapeItens->addWidget(rotulo(QString::fromUtf8(texto), campo, p));
        LayoutRodapeItens->addWidget(campo);
    }
    setTabOrder(edtValorDesconto, edtDescontoPercentual);

    // On entering a discount field, its current value is saved. If CalcularTotal refuses the new
    // value on exit, Recusar puts the saved value back.
    Vigiar(
        edtValorDesconto,
        [this] {
            m_descontoAoEntrar = dtmDrevo->tblRetorno.fieldByName(QStringLiteral("VL_DESCONTO")).value();
        },
        [this] { CalcularTotal(edtValorDesconto); });
    Vigiar(
        edtDescontoPercentual,
        [this] {
            m_percentualAoEntrar = dtmDrevo->tblRetorno.fieldByName(QStringLiteral("PR_DESCONTO")).value();
        },
        [this] { CalcularTotal(edtDescontoPercentual); });
}

// Builds the search page fields that MontarSelecao reads: the number, a date period, the supplier
// (from a list of its own that is opened only while the page is shown) and the situation.
void TmovRetorno::montarProcura() {
    tblProcurarFornecedor = ListaFornecedores(QStringLiteral("tblProcurarFornecedor"));

    QWidget* p = pnlSelecao;
    edtProcurarNota = new QLineEdit(p);
    edtProcurarNota->setObjectName(QStringLiteral("edtProcurarNota"));
    edtProcurarNota->setMaxLength(10);
    QWidget* datas = CampoPeriodo(p);
    edtProcurarFornecedor =
        CaixaProcura(p, "edtProcurarFornecedor", tblProcurarFornecedor.get(), "ID_FORNECEDOR", "TX_NOME");
    cbxProcurarSituacao = new QComboBox(p);
    cbxProcurarSituacao->setObjectName(QStringLiteral("cbxProcurarSituacao"));
    // The blank first item carries no data. MontarSelecao reads it as "any situation".
    cbxProcurarSituacao->addItem(QString());
    for (const auto& [texto, codigo] : kSituacoes)
        cbxProcurarSituacao->addItem(texto, codigo);

    AdicionarCampoSelecao(QStringLiteral("Nº Devolução"), edtProcurarNota);
    AdicionarCampoSelecao(QStringLiteral("Data Devolução"), datas);
    AdicionarCampoSelecao(QStringLiteral("Situação"), cbxProcurarSituacao);
    AdicionarCampoSelecao(QStringLiteral("Fornecedor"), edtProcurarFornecedor, 2);

    btnTodos = new QPushButton(QStringLiteral("Todos"), p);
    btnTodos->setObjectName(QStringLiteral("btnTodos"));
    btnTodos->setMinimumWidth(110);
    if (auto* linha = qobject_cast<QHBoxLayout*>(p->layout())) linha->addWidget(btnTodos, 0, Qt::AlignBottom);
    wdg::connectGuarded(btnTodos, &QPushButton::clicked, this, &TmovRetorno::btnTodosClick);

    // TP_SITUACAO is shown through the kSituacoes pairs, so a stored "X" is displayed as
    // Cancelada.
    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_RETORNO"), QStringLiteral("Nº Devolução"), 11),
        wdg::GridColumn::of(QStringLiteral("DT_RETORNO"), QStringLiteral("Data Devolução"), 12)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("TX_FORNECEDOR"), QStringLiteral("Fornecedor"), 40),
        wdg::GridColumn::of(QStringLiteral("VL_TOTAL"), QStringLiteral("Valor Total"), 13)
            .setFormat(kDinheiro),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 12)
            .setPairs(kSituacoes),
    });
}

// Adds the cancel and print entries through the base class. The Ferramentas menu with the
// calculator is added only when a menu bar named MainMenu1 is found among the window's children.
void TmovRetorno::montarMenus() {
    AdicionarCancelamento(QStringLiteral("CancelarDevoluodeProdutos1"),
                          QStringLiteral("Cancelar Devolução de Produtos"));
    AdicionarImpressao(QStringLiteral("mnuImpNotaDevolucao"), QStringLiteral("Nota de Devolução"));
    if (auto* barra = findChild<QMenuBar*>(QStringLiteral("MainMenu1"))) {
        QMenu* ferramentas = barra->addMenu(QStringLiteral("Ferramentas"));
        ferramentas->setObjectName(QStringLiteral("mnuFerramentas"));
        QAction* calculadora = ferramentas->addAction(QStringLiteral("Calculadora"));
        calculadora->setObjectName(QStringLiteral("Calculadora1"));
        wdg::connectGuarded(calculadora, &QAction::triggered, this, &TmovRetorno::Calculadora1Click);
    }
}

// ---------------------------------------------------------------------------------------------
// creation, keys, tabs

void TmovRetorno::FormCreate() {
    // After the base setup, each listed dataset is passed to Abrir. The list includes the invoice
    // list built in montarCabecalho, so FormCreate must run after the constructor.
    TmovDocumento::FormCreate();
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{
             &dtmSistema->tblUsuarios, &dtmSistema->tblEmpresa, &dtmSistema->tblRelatorios,
             &dtmKalvorin->tblConfiguracao, &dtmKalvorin->tblCentrosCusto, &dtmKalvorin->tblContasDespesas,
             &dtmKalvorin->tblTiposDocumentos, &dtmKalvorin->tblFornecedores, &dtmDrevo->tblCompras,
             &dtmDrevo->tblComprasProdutos, &dtmDrevo->tblHistorico, &dtmDrevo->tblProdutos,
             &dtmDrevo->tblProdutosEstoques, &dtmDrevo->tblConfiguracao, &dtmDrevo->tblEstoques,
             tblNotasCompra.get()})
        Abrir(*d);
    FiltrarListas(false);
}

// An Enter in the reading field ends one reading. Key is set to 0 so the base handler never sees
// that Enter. Every other key, and Enter in any other field, goes to the base.
void TmovRetorno::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    // Enter is the end of a reading: the code is taken and the field waits for the next one.
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && edtLeituraCodigo->hasFocus()) {
        Key = 0;
        edtLeituraCodigoExit();
        return;
    }
    TmovDocumento::FormKeyDown(Key, Shift);
}

// The base handles its own controls. The observations page is added here because this window
// created it.
void TmovRetorno::HabilitarEdicao(bool habilitar) {
    TmovDocumento::HabilitarEdicao(habilitar);
    tshObservacoes->setEnabled(habilitar);
}

// The supplier list for the search is opened on entering the search page and closed on leaving it.
// Focus starts in the number field.
void TmovRetorno::TabSheet2Enter() {
    TmovDocumento::TabSheet2Enter();
    Abrir(*tblProcurarFornecedor);
    edtProcurarNota->setFocus(Qt::OtherFocusReason);
}

void TmovRetorno::TabSheet2Exit() {
    TmovDocumento::TabSheet2Exit();
    tblProcurarFornecedor->close();
}

// ---------------------------------------------------------------------------------------------
// selection

void TmovRetorno::btnSelecionarClick() {
    // The select button ends up in the same handler as the filter button.
    btnFiltrarClick();
}

// Runs the base selection first and then clears every search field, including the supplier's key
// and its text, and sets the situation combo back to its blank item.
void TmovRetorno::btnFiltrarClick() {
    TmovDocumento::btnSelecionarClick();
    edtProcurarNota->clear();
    edtProcurarDataInicial->clear();
    edtProcurarDataFinal->clear();
    edtProcurarFornecedor->setKey(QVariant());
    edtProcurarFornecedor->setEditText(QString());
    cbxProcurarSituacao->setCurrentIndex(0);
}

// Calls RecusarPendencias and then switches off tblRetorno's filter, so every return shows again.
// The search fields are left as they are.
void TmovRetorno::btnTodosClick() {
    RecusarPendencias();
    dtmDrevo->tblRetorno.setFiltered(false);
}

// Adds conditions for the filled search fields. The number is always passed to Texto, even when
// empty. The supplier counts only when its text is non-empty after commitText. Dates count only
// when both ends are valid, so a single date adds nothing. The situation uses the combo's data.
void TmovRetorno::MontarSelecao(TSelecao& selecao) {
    selecao.Texto(QStringLiteral("CD_RETORNO"), edtProcurarNota->text());
    edtProcurarFornecedor->commitText();
    if (!edtProcurarFornecedor->currentText().isEmpty())
        selecao.Inteiro(QStringLiteral("ID_FORNECEDOR"), edtProcurarFornecedor->key());
    const QDate de = edtProcurarDataInicial->date(), ate = edtProcurarDataFinal->date();
    if (de.isValid() && ate.isValid()) {
        selecao.DataInicial(QStringLiteral("DT_RETORNO"), de);
        selecao.DataFinal(QStringLiteral("DT_RETORNO"), ate);
    }
    const QString situacao = cbxProcurarSituacao->currentData().toString();
    if (!situacao.isEmpty()) selecao.Adicionar(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), situacao));
}

// ---------------------------------------------------------------------------------------------
// the invoice the goods came on

void TmovRetorno::edtPedidoEnter() {
    // The list is refreshed each time the field is entered, then filtered to invoices that can be
    // returned. Example: with supplier 7, the filter is ID_FORNECEDOR = 7 AND (TP_SITUACAO = 'A'
    // OR TP_SITUACAO = 'E').
    ds::Query& notas = *tblNotasCompra;
    notas.setFiltered(false);
    Abrir(notas);
    notas.refresh();
    // The return's supplier's invoices, typed ('A') or read from an NF-e ('E'); without a
    // supplier, every supplier's.
    ds::Condition condicao = ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")) ||
                             ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("E"));
    const QVariant fornecedor = dtmDrevo->tblRetorno.fieldByName(QStringLiteral("ID_FORNECEDOR")).value();
    // A supplier of 0 is treated the same as no supplier, leaving only the situation test.
    if (!fornecedor.isNull() && fornecedor.toInt() != 0)
        condicao = ds::Condition::eq(QStringLiteral("ID_FORNECEDOR"), fornecedor.toInt()) && condicao;
    notas.setFilter(condicao);
    notas.setFiltered(true);
}

void TmovRetorno::edtPedidoExit() {
    ds::Query& retorno = dtmDrevo->tblRetorno;
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    // pausa holds the items dataset for this handler's scope, while the copy and the totals run.
    TPausaControles pausa(itens);
    tblNotasCompra->setFiltered(false);
    const QVariant compra = retorno.fieldByName(QStringLiteral("ID_COMPRA")).value();
    // Items are copied only when the return is being edited, an invoice is chosen, the return has
    // no items yet and no item row is being typed. Choosing another invoice later never replaces
    // the items already there.
    if (retorno.isEditing() && !compra.isNull() && itens.isEmpty() && !ItemEmEdicao())
        CopiarNotaCompra(compra);
    TotalizarRetorno();
}

// Copies the purchase's supplier, warehouse, expense account, document type and both discount
// fields into the return header. It then appends the purchase's product lines in item order,
// skipping lines with no product. If the purchase is not found, nothing changes and no warning is
// shown.
void TmovRetorno::CopiarNotaCompra(const QVariant& compra) {
    ds::Query& retorno = dtmDrevo->tblRetorno;
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;

    // The invoice as it stands in the database, whatever the invoice list shows.
    ds::Query nota(dtmSistema->IBODatabase, QStringLiteral("qryNotaCompra"));
    nota.setSQL(QStringLiteral("SELECT ID_FORNECEDOR, ID_ESTOQUE, ID_CONTA_DESPESA, ID_TIPODOCUMENTO,\n"
                               "PR_DESCONTO, VL_DESCONTO FROM DVO_COMPRAS WHERE ID_COMPRA = :ID_COMPRA"));
    nota.setReadOnly(true);
    nota.setParam(QStringLiteral("ID_COMPRA"), compra);
    nota.open();
    if (nota.isEmpty()) return;
    for (const char* coluna : {"ID_FORNECEDOR", "ID_ESTOQUE", "ID_CONTA_DESPESA", "ID_TIPODOCUMENTO",
                               "PR_DESCONTO", "VL_DESCONTO"})
        retorno.fieldByName(QLatin1String(coluna)).setValue(nota.fieldByName(QLatin1String(coluna)).value());
    // A new return takes its number before its first item.
    if (retorno.state() == ds::DataSetState::Insert) {
        // post stores the new header so the items have a saved parent, and edit reopens it so
        // callers still find the return in edit mode.
        retorno.post();
        retorno.edit();
    }

    ds::Query produtos(dtmSistema->IBODatabase, QStringLiteral("qryNotaCompraProdutos"));
    produtos.setSQL(QStringLiteral("SELECT ID_PRODUTO, TX_UNIDADE, NR_QUANTIDADE, VL_UNITARIO, VL_TOTAL,\n"
                                   "PR_DESCONTO FROM DVO_COMPRAS_PRODUTOS\n"
                                   "WHERE ID_COMPRA = :ID_COMPRA AND ID_PRODUTO IS NOT NULL\n"
                                   "ORDER BY ID_ITEM"));
    produtos.setReadOnly(true);
    produtos.setParam(QStringLiteral("ID_COMPRA"), compra);
    produtos.open();

    // The invoice's items come as they are, totals included: none is worked out again.
    m_copiando = true;
    const auto fim = qScopeGuard([this] { m_copiando = false; });
    bool copiou = false;
    {
        // All the items or none.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            for (produtos.first(); !produtos.eof(); produtos.next()) {
                itens.append();
                for (const char* coluna :
                     {"ID_PRODUTO", "TX_UNIDADE", "NR_QUANTIDADE", "VL_UNITARIO", "VL_TOTAL", "PR_DESCONTO"})
                    itens.fieldByName(QLatin1String(coluna))
                        .setValue(produtos.fieldByName(QLatin1String(coluna)).value());
                itens.post();
            }
            transacao.commit();
            copiou = true;
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            // rolled back when the guard goes
        }
    }
    // A row still open in append after a failure is cancelled before the refresh.
    if (itens.isEditing()) itens.cancel();
    // Read back in the list's order (or, after a failure, as the database kept it: empty).
    itens.refresh();
    if (!copiou) wdg::Dialogs::warning(kFalhaCopia);
}

// ---------------------------------------------------------------------------------------------
// the items

void TmovRetorno::edtProdutoCodigoEnter() {
    // The Enter handlers reach the base handlers of the same names through the edtProdutos...
    // methods.
    edtProdutosCodigoEnter();
}

void TmovRetorno::edtProdutoDescricaoEnter() {
    edtProdutosDescricaoEnter();
}

// Leaving the description goes through edtProdutosCodigoExit, which calls the base's
// description-exit handler.
void TmovRetorno::edtProdutoDescricaoExit() {
    edtProdutosCodigoExit();
}

void TmovRetorno::edtProdutosCodigoEnter() {
    TmovDocumento::edtProdutoCodigoEnter();
}

void TmovRetorno::edtProdutosDescricaoEnter() {
    TmovDocumento::edtProdutoDescricaoEnter();
}

void TmovRetorno::edtProdutosCodigoExit() {
    TmovDocumento::edtProdutoDescricaoExit();
}

// Works on the current item. With no product it returns. Otherwise it moves tblProdutos to that
// product, sets the item's unit from the product's stock unit read through CampoProduto, and turns
// a quantity of 0 into 1. A quantity already typed, such as 4, is kept.
void TmovRetorno::PadroesProduto() {
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    const QVariant produto = itens.fieldByName(QStringLiteral("ID_PRODUTO")).value();
    if (produto.isNull()) return;
    dtmDrevo->tblProdutos.locate(QStringLiteral("ID_PRODUTO"), produto);
    // Goods go back in the unit they are stocked in; the price is the user's.
    itens.fieldByName(QStringLiteral("TX_UNIDADE"))
        .setAsString(CampoProduto(produto, QStringLiteral("TX_UNIDADE_ESTOQUE")).toString());
    ds::Field& quantidade = itens.fieldByName(QStringLiteral("NR_QUANTIDADE"));
    if (quantidade.asFloat() == 0) quantidade.setAsFloat(1);
}

// Takes one scanned or typed code. The code is looked up in tblProdutos by EAN, then by product
// code, then by manufacturer code, stopping at the first match. A product already in the return
// gains one unit, so reading the same EAN three times leaves one row with quantity 3. A new
// product gets a row with quantity 1.
void TmovRetorno::edtLeituraCodigoExit() {
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    ds::Query& produtos = dtmDrevo->tblProdutos;
    TPausaControles pausa(itens);
    const QString codigo = edtLeituraCodigo->text().trimmed();
    if (codigo.isEmpty()) return;
    // Items are added only to a return being written.
    if (!EmEdicao()) {
        edtLeituraCodigo->clear();
        return;
    }
    // Clears the field and focuses it again through VoltarAoCampo, so the handlers that test
    // m_voltando ignore this move of focus.
    const auto aguardarLeitura = [this] {
        edtLeituraCodigo->clear();
        VoltarAoCampo(edtLeituraCodigo);
    };

    Abrir(produtos);
    bool achou = false;
    for (const char* campo : {"CD_EAN", "CD_PRODUTO", "CD_PRODUTO_FABRICANTE"})
        if ((achou = produtos.locate(QLatin1String(campo), codigo))) break;
    if (!achou) {
        QApplication::beep();
        wdg::Dialogs::warning(kCodigoNaoCadastrado);
        aguardarLeitura();
        return;
    }
    const QVariant produto = produtos.fieldByName(QStringLiteral("ID_PRODUTO")).value();
    const Currency custo = produtos.fieldByName(QStringLiteral("VL_CUSTO")).asCurrency();
    const QString unidade = produtos.fieldByName(QStringLiteral("TX_UNIDADE_ESTOQUE")).asString();

    // A row left half-typed is written first; refused, it keeps its place and the code its text.
    if (!GravarItemPendente()) return;
    // locate only compares ID_PRODUTO. A product typed by hand in the grid is therefore also found
    // and has its quantity raised.
    if (itens.locate(QStringLiteral("ID_PRODUTO"), produto)) {
        itens.edit();
        ds::Field& quantidade = itens.fieldByName(QStringLiteral("NR_QUANTIDADE"));
        quantidade.setAsFloat(quantidade.asFloat() + 1);
    } else {
        itens.append();
        itens.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(produto);
        itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(1);
    }
    // In both branches the unit price becomes the product's cost and the unit becomes its stock
    // unit, replacing a price typed earlier on that row.
    itens.fieldByName(QStringLiteral("VL_UNITARIO")).setAsCurrency(custo);
    itens.fieldByName(QStringLiteral("TX_UNIDADE")).setAsString(unidade);
    // A product with a cost of 0 is still added, at price 0, after the beep and the warning.
    if (custo == 0) {
        QApplication::beep();
        wdg::Dialogs::warning(kSemValorCompra);
    }
    aguardarLeitura();
    CalcularItemRetorno();
}

void TmovRetorno::grdProdutosExit() {
    // While focus is being moved back to a field, leaving the grid does not run the base handler.
    if (m_voltando) return;
    TmovDocumento::grdProdutosExit();
}

// Checks the unit price first and, only if it passes, the item discount. The first refusal is
// shown and focus returns to its field without recalculating. Nothing happens while focus is being
// moved back or when no item is being edited.
void TmovRetorno::grdProdutosColExit() {
    if (m_voltando || !ItemEmEdicao()) return;
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    QString recusa =
        retorno::ConferirValorUnitario(itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency());
    QWidget* campo = edtValorUnitario;
    if (recusa.isEmpty()) {
        recusa = retorno::ConferirDescontoItem(itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat());
        campo = edtDescontoItem;
    }
    if (!recusa.isEmpty()) {
        wdg::Dialogs::warning(recusa);
        VoltarAoCampo(campo);
        return;
    }
    CalcularItemRetorno();
}

void TmovRetorno::dtsProdutosUpdateData() {
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    // A row left as it was is not written, and a copied invoice item keeps its own total.
    if (m_copiando || !itens.isEditing() || !itens.modified()) return;
    // A row without a product skips the checks and the recalculation.
    if (itens.fieldByName(QStringLiteral("ID_PRODUTO")).isNull()) return;
    const struct {
        QString recusa;
        QWidget* campo;
    } conferencias[] = {
        {retorno::ConferirValorUnitario(itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency()),
         edtValorUnitario},
        {retorno::ConferirDescontoItem(itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat()),
         edtDescontoItem},
    };
    // Checks in order: price, then discount. Each refusal shows a warning, moves focus back only
    // if the field is visible and enabled, and calls ds::Abort. When both checks pass, the total
    // is recomputed before the row is written.
    for (const auto& c : conferencias) {
        if (c.recusa.isEmpty()) continue;
        wdg::Dialogs::warning(c.recusa);
        if (c.campo->isVisible() && c.campo->isEnabled()) VoltarAoCampo(c.campo);
        ds::Abort();
    }
    CalcularItemRetorno();
}

void TmovRetorno::btnProdApagarClick() {
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    // With the items closed, or with an empty list and no row being typed, the handler stops
    // before the base question.
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) ds::Abort();
    TmovDocumento::btnProdApagarClick(); // the question; No ends here
    // After the base question, the current row is removed and the header totals are recomputed.
    itens.remove();
    TotalizarRetorno();
    // The deletion was this handler's.
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// totals

void TmovRetorno::CalcularItemRetorno() {
    // Acts only while an item row is being edited. retorno::TotalItem receives the quantity, the
    // unit price and the discount percent.
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    if (!itens.active() || !itens.isEditing()) return;
    const Currency total = retorno::TotalItem(itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat(),
                                              itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency(),
                                              itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat());
    ds::Field& campo = itens.fieldByName(QStringLiteral("VL_TOTAL"));
    // VL_TOTAL is written only when it is null or differs from the result, so an equal total is
    // not set again.
    if (campo.isNull() || campo.asCurrency() != total) campo.setAsCurrency(total);
    // Also when the total fell to zero: the subtotal must not keep the old amount.
    TotalizarRetorno();
}

// Gathers the item totals, has retorno::Subtotal turn them into the header subtotal, and then
// CalcularTotal redoes the discount and the total. It returns when no header is open, or when the
// header is empty and not being edited.
void TmovRetorno::TotalizarRetorno() {
    ds::Query& retorno = dtmDrevo->tblRetorno;
    ds::Query& itens = dtmDrevo->tblRetornoProdutos;
    if (!retorno.active() || (retorno.isEmpty() && !retorno.isEditing())) return;
    std::vector<Currency> totais;
    if (itens.active()) {
        const ds::Field& produto = itens.fieldByName(QStringLiteral("ID_PRODUTO"));
        const ds::Field& total = itens.fieldByName(QStringLiteral("VL_TOTAL"));
        // Read in place: the row being edited counts as it stands, and the cursor stays. A row
        // without a product is dropped on leaving the grid, so it counts for nothing.
        for (int i = 0; i < itens.recordCount(); ++i) {
            // Rows with a null product or a null total are skipped. Example: rows of 10.00, 5.50
            // and a 3.00 row with no product pass [10.00, 5.50] to Subtotal.
            if (itens.valueAt(i, produto).isNull()) continue;
            const QVariant v = itens.valueAt(i, total);
            if (!v.isNull()) totais.push_back(Currency(v.toDouble()));
        }
    }
    const Currency subtotal = retorno::Subtotal(totais);
    GravarCabecalho(
        [&](ds::Dataset& h) { h.fieldByName(QStringLiteral("VL_SUBTOTAL")).setAsCurrency(subtotal); });
    // A null sender takes the PeloValor branch without the discount-value check.
    CalcularTotal(nullptr);
}

// Sender chooses the method. The percent field is checked by ConferirDescontoPercentual and then
// uses PeloPercentual. The value field is checked by ConferirDescontoValor and then uses
// PeloValor. No sender uses PeloValor without a check. A refusal is handed to Recusar and the
// method stops.
void TmovRetorno::CalcularTotal(QWidget* Sender) {
    ds::Query& retorno = dtmDrevo->tblRetorno;
    // A call from a field is ignored while VoltarAoCampo is moving focus, so the way back does not
    // check the field again.
    if ((Sender && m_voltando) || !retorno.active() || (retorno.isEmpty() && !retorno.isEditing())) return;
    const Currency subtotal = retorno.fieldByName(QStringLiteral("VL_SUBTOTAL")).asCurrency();
    const double percentual = retorno.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
    const Currency desconto = retorno.fieldByName(QStringLiteral("VL_DESCONTO")).asCurrency();
    retorno::Totais t;
    if (Sender && Sender == edtDescontoPercentual) {
        const QString recusa = retorno::ConferirDescontoPercentual(percentual);
        if (!recusa.isEmpty()) {
            Recusar(edtDescontoPercentual, recusa, QStringLiteral("PR_DESCONTO"), m_percentualAoEntrar);
            return;
        }
        t = retorno::PeloPercentual(subtotal, percentual);
    } else {
        if (Sender && Sender == edtValorDesconto) {
            const QString recusa = retorno::ConferirDescontoValor(subtotal, desconto);
            if (!recusa.isEmpty()) {
                Recusar(edtValorDesconto, recusa, QStringLiteral("VL_DESCONTO"), m_descontoAoEntrar);
                return;
            }
        }
        t = retorno::PeloValor(subtotal, desconto, percentual);
    }
    // The discount, the percent and the total from the chosen result are written together.
    GravarCabecalho([&](ds::Dataset& h) {
        h.fieldByName(QStringLiteral("VL_DESCONTO")).setAsCurrency(t.desconto);
        h.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(t.percentual);
        h.fieldByName(QStringLiteral("VL_TOTAL")).setAsCurrency(t.total);
    });
}

// When the header is already being edited, escrever writes into it directly. Otherwise the header
// is written only when the window is in edit mode and a header row exists. edit, escrever and post
// then run as one step, and any exception cancels the edit and is rethrown.
void TmovRetorno::GravarCabecalho(const std::function<void(ds::Dataset&)>& escrever) {
    ds::Query& retorno = dtmDrevo->tblRetorno;
    if (retorno.isEditing()) {
        escrever(retorno);
        return;
    }
    // A return not being written is only looked at: leaving its fields writes nothing.
    if (!EmEdicao() || !retorno.active() || retorno.isEmpty()) return;
    retorno.edit();
    try {
        escrever(retorno);
        retorno.post();
    } catch (...) {
        retorno.cancel();
        throw;
    }
}

// Shows the warning, writes back anterior (the value saved on entering the field) into coluna, and
// returns focus to campo.
void TmovRetorno::Recusar(QWidget* campo, const QString& mensagem, const QString& coluna,
                          const QVariant& anterior) {
    wdg::Dialogs::warning(mensagem);
    GravarCabecalho([&](ds::Dataset& h) { h.fieldByName(coluna).setValue(anterior); });
    VoltarAoCampo(campo);
}

void TmovRetorno::VoltarAoCampo(QWidget* campo) {
    // The way back leaves the control the user was going to: that is no leaving of it.
    const QScopedValueRollback<bool> voltando(m_voltando, true);
    campo->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// cancel, print, tools

void TmovRetorno::Cancelada1Click() {
    // The older menu name leads to the base cancel handler through the entry that montarMenus
    // adds.
    CancelarDevoluodeProdutos1Click();
}

void TmovRetorno::CancelarDevoluodeProdutos1Click() {
    TmovDocumento::Cancelada1Click();
}

void TmovRetorno::mnuRelOrdemCompraClick() {
    // Both print names end in the base mnuRelOrdemCompraClick.
    mnuImpNotaDevolucaoClick();
}

void TmovRetorno::mnuImpNotaDevolucaoClick() {
    TmovDocumento::mnuRelOrdemCompraClick();
}

void TmovRetorno::Calculadora1Click() {
    // The calculator runs as an outside program through ExecutarPrograma.
    ExecutarPrograma(QStringLiteral("calculator.exe"));
}

// Builds the report for the current return. The two print queries and their pipelines are created
// on the first call only and kept in members, because the report receives raw pointers to the
// pipelines.
std::unique_ptr<report::Report> TmovRetorno::CriarRelatorio() {
    namespace rr = relatorio_retorno;
    if (!m_cabecalhoImpressao) {
        m_cabecalhoImpressao =
            ConsultaLeitura(QStringLiteral("qryImprimirRetorno"), QString::fromUtf8(rr::SqlCabecalho));
        m_itensImpressao =
            ConsultaLeitura(QStringLiteral("qryImprimirItens"), QString::fromUtf8(rr::SqlItens));
        m_pplCabecalho = std::make_unique<report::DatasetPipeline>(*m_cabecalhoImpressao);
        m_pplItens = std::make_unique<report::DatasetPipeline>(*m_itensImpressao);
    }
    const QVariant id = dtmDrevo->tblRetorno.fieldByName(QStringLiteral("ID_RETORNO")).value();
    // Each call closes both queries, sets :ID_RETORNO to the current return's id and opens them
    // again, so the report always shows the return on screen.
    for (ds::Query* q : {m_cabecalhoImpressao.get(), m_itensImpressao.get()}) {
        q->close();
        q->setParam(QStringLiteral("ID_RETORNO"), id);
        q->open();
    }

    auto relatorio = std::make_unique<report::Report>(QString::fromUtf8(rr::Modelo), rr::Layout());
    // The pipelines are bound under the names that the layout reads: header, items, company and
    // system.
    relatorio->setPipeline(QLatin1String(rr::Cabecalho), m_pplCabecalho.get());
    relatorio->setPipeline(QLatin1String(rr::Itens), m_pplItens.get());
    relatorio->setPipeline(QLatin1String(rr::Empresa), &dtmSistema->pplEmpresa);
    relatorio->setPipeline(QLatin1String(rr::Sistema), &dtmSistema->pplSistema);
    relatorio->setImageFolder(dtmSistema->DiretorioSistema);
    return relatorio;
}
