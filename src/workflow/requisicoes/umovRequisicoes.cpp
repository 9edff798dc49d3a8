/*
 * Builds the purchase-requisition screen on top of the shared document form. A TDocumento
 * description tells the base which tables, key, number and date fields, numbering series and
 * messages to use. The constructor then adds the header fields, the item columns and the search
 * panel. Leaving the cost-centre field can copy the products of that centre's contract into the
 * items inside one transaction. Deletion is refused while a quotation or a purchase order names
 * the requisition. Printing reruns a read-only query of the current requisition's items and hands
 * it to the built-in layout, with the current header row and the company and system pipelines.
 */
#include "workflow/requisicoes/umovRequisicoes.h"

#include "data/udtmDrevo.h"
#include "data/udtmGromb.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/money/Currency.h"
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
#include "platform/widgets/StatusBar.h"
#include "workflow/requisicoes/RelatorioRequisicao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fills the description the base form is built from. It takes the addresses of dtmDrevo's tables,
// so dtmDrevo must already exist when the constructor runs.
TDocumento documentoRequisicao() {
    TDocumento d;
    d.Cabecalho = &dtmDrevo->tblRequisicoes;
    d.Itens = &dtmDrevo->tblRequisicoesProdutos;
    d.TabelaItens = QStringLiteral("DVO_REQUISICOES_PRODUTOS");
    d.Chave = QStringLiteral("ID_REQUISICAO");
    d.CampoNumero = QStringLiteral("CD_REQUISICAO");
    d.CampoData = QStringLiteral("DT_REQUISICAO");
    d.Serie = QStringLiteral("DVO_REQUISICOES");
    d.Modelo = QString::fromUtf8(relatorio_requisicao::Modelo);
    d.ModoSelecao = TDocumento::Selecao::Filtro;
    d.UltimaLinhaAoMostrar = true;
    // One product may stand on several rows with different observations.
    d.Mesclar = TDocumento::Mesclagem::ProdutoObservacao;
    d.QuantidadeSemProduto = true;
    d.PadroesSoEmEdicao = true;
    auto& m = d.Mensagens;
    m.Nome = QStringLiteral("REQUISIÇÃO DE COMPRAS");
    m.Cancelado = QStringLiteral("Esta REQUISIÇÃO DE COMPRAS foi CANCELADA e não pode ser APAGADA.");
    m.SomenteCancelar =
        QStringLiteral("Esta REQUISIÇÃO DE COMPRAS não pode mais ser apagada, somente CANCELADA.");
    m.FalhaApagar = QStringLiteral("Não foi possível APAGAR completamente esta REQUISIÇÃO DE COMPRAS.");
    m.CancelarEmEdicao = QStringLiteral("A REQUISIÇÃO DE COMPRA deve ser confirmada antes do CANCELAMENTO");
    m.ImprimirEmEdicao = QStringLiteral("A REQUISIÇÃO DE COMPRAS deve ser confirmada antes da impressão");
    return d;
}

// Used only by CarregarContrato. %1 receives the count that copiarContrato returns, so a count of
// 3 reads "3 produto(s) do contrato sem quantidade…".
const QString kSemQuantidade =
    QStringLiteral("%1 produto(s) do contrato sem quantidade não foram carregados na requisição.");

} // namespace

// The base receives the description before any widget here exists. The three montar steps then add
// the widgets to the base's panels.
TmovRequisicoes::TmovRequisicoes(QWidget* AOwner) : TmovDocumento(AOwner, documentoRequisicao()) {
    setWindowTitle(QStringLiteral("Requisições de Compras"));
    pcClientes->setTabText(pcClientes->indexOf(TabSheet2), QStringLiteral("Selecionar"));
    // Requisitions ask for products; they are not registered from here.
    btnProdutos->hide();
    // Creates tshObservacoes, which HabilitarEdicao dereferences.
    montarCabecalho();
    montarItensRequisicao();
    montarProcura();
    AdicionarCancelamento(QStringLiteral("Cancelada1"), QStringLiteral("Cancelar Requisição de Compras"));
    AdicionarImpressao(QStringLiteral("mnuRelOrdemCompra"), QStringLiteral("Requisição de Compras"));
}

TmovRequisicoes::~TmovRequisicoes() = default;

// Returns the refusal text, or nullopt to allow the deletion. It also returns nullopt when the
// table is closed or empty or when the row has no ID_REQUISICAO yet.
std::optional<QString> TmovRequisicoes::RecusaApagar() {
    // A quotation or an order made from it names it: deleting it would leave them naming nothing.
    const ds::Query& requisicao = dtmDrevo->tblRequisicoes;
    if (!requisicao.active() || requisicao.isEmpty()) return std::nullopt;
    const QVariant id = requisicao.fieldByName(QStringLiteral("ID_REQUISICAO")).value();
    if (id.isNull()) return std::nullopt;
    // Runs one query on the system database with the requisition's id bound to :ID. It returns the
    // first column of the first row, trimmed, or nullopt when no row matches. With FIRST 1 and
    // ORDER BY, the lowest code is the one named.
    const auto primeiro = [&id](const QString& sql) {
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(sql);
        q.setParam(QStringLiteral("ID"), id);
        q.open();
        return q.isEmpty() ? std::optional<QString>() : q.field(0).asString().trimmed();
    };
    const std::optional<QString> cotacao = primeiro(QStringLiteral(
        "SELECT FIRST 1 CD_COTACAO FROM DVO_COTACOES WHERE ID_REQUISICAO = :ID ORDER BY CD_COTACAO"));
    // Quotations are checked before orders. A requisition that both name therefore reports only
    // its quotation.
    if (cotacao)
        return QStringLiteral(
                   "Esta REQUISIÇÃO DE COMPRAS foi cotada na COTAÇÃO DE PREÇOS %1 e não pode ser APAGADA.")
            .arg(*cotacao);
    const std::optional<QString> ordem =
        primeiro(QStringLiteral("SELECT FIRST 1 CD_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE ID_REQUISICAO = "
                                ":ID ORDER BY CD_ORDEMCOMPRA"));
    if (ordem)
        return QStringLiteral(
                   "Esta REQUISIÇÃO DE COMPRAS foi comprada na ORDEM DE COMPRA %1 e não pode ser APAGADA.")
            .arg(*ordem);
    return std::nullopt;
}

// Creates the header widgets inside GroupBox1, each bound to a field of dtsDB. It lays them out in
// LayoutCabecalho, sets the tab order, adds the Observações tab and wires the enter and exit
// handlers.
void TmovRequisicoes::montarCabecalho() {
    ds::DataSource* fonte = dtsDB;
    QWidget* g = GroupBox1;

    edtCodigo = wdg::bound<wdg::DbEdit>(g, "edtCodigo", fonte, "CD_REQUISICAO");
    edtCodigo->setMaximumWidth(110);

    edtDataEmissao = wdg::bound<wdg::DbDateEdit>(g, "edtDataEmissao", fonte, "DT_REQUISICAO");
    edtDataEmissao->setMaximumWidth(130);
    // The base's date widget is this same control.
    edtData = edtDataEmissao;

    // Each pair is a caption and the code stored in the situation field. The codes are A, X and E,
    // so this editor never offers 'F'.
    cbxSituacao = CriarSituacao(g, {{QStringLiteral("Aguardando"), QStringLiteral("A")},
                                    {QStringLiteral("Cancelada"), QStringLiteral("X")},
                                    {QStringLiteral("Encerrada"), QStringLiteral("E")}});

    edtCentroCusto = wdg::bound<wdg::DbLookupCombo>(g, "edtCentroCusto", fonte, "TX_CENTROCUSTO");
    SpeedButton1 = CriarAtalho(QStringLiteral("SpeedButton1"), QStringLiteral("..."),
                               QStringLiteral("TcadCentrosCusto"), g, [this] { SpeedButton1Click(); });
    SpeedButton1->setToolTip(QStringLiteral("Centros de Custo"));

    // Built by hand rather than with bound<> so that it shows whole numbers. edtPrazoExit reads
    // the field as an integer number of days.
    edtPrazo = new wdg::DbNumberEdit(g);
    edtPrazo->setObjectName(QStringLiteral("edtPrazo"));
    edtPrazo->setDecimals(0);
    edtPrazo->setDisplayFormat(QStringLiteral("0"));
    edtPrazo->setDataSource(fonte);
    edtPrazo->setDataField(QStringLiteral("NR_PRAZO"));
    edtPrazo->setMaximumWidth(70);

    edtDataEntrega = wdg::bound<wdg::DbDateEdit>(g, "edtDataEntrega", fonte, "DT_ENTREGA");
    edtDataEntrega->setMaximumWidth(130);

    edtSolicitante = wdg::bound<wdg::DbEdit>(g, "edtSolicitante", fonte, "TX_SOLICITANTE");

    edtDocumento = wdg::bound<wdg::DbEdit>(g, "edtDocumento", fonte, "CD_DOCUMENTO");
    edtDocumento->setMaximumWidth(130);

    // The list comes from tblEstoques, shows TX_DESCRICAO and stores ID_ESTOQUE in the
    // requisition. edtQuantidadeEnter reads that id to show the balance.
    edtEstoque = new wdg::DbLookupCombo(g);
    edtEstoque->setObjectName(QStringLiteral("edtEstoque"));
    edtEstoque->setListDataset(&dtmDrevo->tblEstoques);
    edtEstoque->setKeyFields(QStringLiteral("ID_ESTOQUE"));
    edtEstoque->setDisplayFields(QStringLiteral("TX_DESCRICAO"));
    edtEstoque->setDataSource(fonte);
    edtEstoque->setDataField(QStringLiteral("ID_ESTOQUE"));

    edtAplicacao = wdg::bound<wdg::DbEdit>(g, "edtAplicacao", fonte, "TX_APLICACAO");

    // Three columns of captioned fields.
    QGridLayout* grade = LayoutCabecalho;
    // Captions sit in columns 0, 2 and 4 and fields in columns 1, 3 and 5. The centre field with
    // its button, and the requester, span columns 1 to 3.
    grade->addWidget(rotulo(QStringLiteral("Nº Requisição"), edtCodigo, g), 0, 0);
    grade->addWidget(edtCodigo, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Emissão "), edtDataEmissao, g), 0, 2);
    grade->addWidget(edtDataEmissao, 0, 3);
    grade->addWidget(rotulo(QStringLiteral("Situação"), cbxSituacao, g), 0, 4);
    grade->addWidget(cbxSituacao, 0, 5);

    auto* centro = new QHBoxLayout;
    centro->setSpacing(2);
    centro->addWidget(edtCentroCusto, 1);
    centro->addWidget(SpeedButton1);
    grade->addWidget(rotulo(QStringLiteral("Centro de Custo"), edtCentroCusto, g), 1, 0);
    grade->addLayout(centro, 1, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Nº Documento"), edtDocumento, g), 1, 4);
    grade->addWidget(edtDocumento, 1, 5);

    grade->addWidget(rotulo(QStringLiteral("Prazo"), edtPrazo, g), 2, 0);
    grade->addWidget(edtPrazo, 2, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Entrega"), edtDataEntrega, g), 2, 2);
    grade->addWidget(edtDataEntrega, 2, 3);
    grade->addWidget(rotulo(QStringLiteral("Estoque"), edtEstoque, g), 2, 4);
    grade->addWidget(edtEstoque, 2, 5);

    grade->addWidget(rotulo(QStringLiteral("Solicitante"), edtSolicitante, g), 3, 0);
    grade->addWidget(edtSolicitante, 3, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Aplicação"), edtAplicacao, g), 3, 4);
    grade->addWidget(edtAplicacao, 3, 5);
    // Only the two right-hand field columns take the extra width.
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);

    // Each pair of neighbours is linked, so nine widgets give eight setTabOrder calls. The
    // situation box and the button are left out of the chain.
    QWidget* const ordem[] = {edtCodigo,      edtDataEmissao, edtCentroCusto, edtDocumento, edtPrazo,
                              edtDataEntrega, edtEstoque,     edtSolicitante, edtAplicacao};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // A page of the products tab widget. HabilitarEdicao switches it with the edit state.
    tshObservacoes = new QWidget(pcProdutos);
    tshObservacoes->setObjectName(QStringLiteral("tshObservacoes"));
    edtObservacoes = wdg::bound<wdg::DbMemo>(tshObservacoes, "edtObservacoes", fonte, "TL_OBSERVACOES");
    auto* observacoes = new QVBoxLayout(tshObservacoes);
    observacoes->setContentsMargins(6, 6, 6, 6);
    observacoes->addWidget(edtObservacoes);
    pcProdutos->addTab(tshObservacoes, QStringLiteral("Observações"));

    // The enter handler records the centre before it can change. The exit handler compares against
    // that value in CarregarContrato.
    Vigiar(
        edtCentroCusto, [this] { edtCentroCustoEnter(); }, [this] { edtCentroCustoExit(); });
    // Only an exit handler is given, so nothing runs on entering the term.
    Vigiar(edtPrazo, {}, [this] { edtPrazoExit(); });
}

// Sets the item grid's columns and adds the extra item editors bound to dtsProdutos. The quantity
// column shows up to three decimals.
void TmovRequisicoes::montarItensRequisicao() {
    grdProdutos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Cód.Prod."), 12),
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO_FABRICANTE"), QStringLiteral("Cód.Fabr."), 12),
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 38),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 5),
        wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quant."), 9)
            .setFormat(QStringLiteral("#,##0.###")),
        wdg::GridColumn::of(QStringLiteral("TX_OBSERVACAO"), QStringLiteral("Observação"), 24),
        wdg::GridColumn::of(QStringLiteral("TX_APLICACAO"), QStringLiteral("Aplicação"), 16),
    });

    edtProdutoFabricante = new wdg::DbLookupCombo(pnlItem);
    edtProdutoFabricante->setObjectName(QStringLiteral("edtProdutoFabricante"));
    edtProdutoFabricante->setDisplayFields(QStringLiteral("CD_PRODUTO_FABRICANTE;TX_DESCRICAO"));
    edtProdutoFabricante->setDataSource(dtsProdutos);
    edtProdutoFabricante->setDataField(QStringLiteral("CD_PRODUTO_FABRICANTE"));
    edtProdutoFabricante->setMinimumContentsLength(10);
    edtObservacao = wdg::bound<wdg::DbEdit>(pnlItem, "edtObservacao", dtsProdutos, "TX_OBSERVACAO");
    edtItemAplicacao =
        wdg::bound<wdg::DbLookupCombo>(pnlItem, "edtItemAplicacao", dtsProdutos, "TX_APLICACAO");
    edtItemAplicacao->setMinimumContentsLength(18);
    MontarLinhaItem({{{QStringLiteral("Cód.Prod."), edtProdutoCodigo},
                      {QStringLiteral("Cód.Fabr."), edtProdutoFabricante},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Quant."), edtQuantidade}},
                     {{QStringLiteral("Observação"), edtObservacao, 1},
                      {QStringLiteral("Aplicação"), edtItemAplicacao}}});
    // Leaving the manufacturer code runs the same handler as leaving the description, so a product
    // chosen from either field is handled the same way.
    Vigiar(
        edtProdutoFabricante, [this] { edtProdutoFabricanteEnter(); }, [this] { edtProdutoDescricaoExit(); });

    CriarFiltroClasseGrupo();
}

// Builds the Selecionar panel. The cost-centre list is created here, but it is open only while
// that tab is shown (TabSheet2Enter and TabSheet2Exit).
void TmovRequisicoes::montarProcura() {
    tblProcurarCentroCusto = ListaCentrosCusto(QStringLiteral("tblProcurarCentroCusto"));

    QWidget* p = pnlSelecao;
    edtProcurarNumero = new QLineEdit(p);
    edtProcurarNumero->setObjectName(QStringLiteral("edtProcurarNumero"));
    edtProcurarNumero->setMaxLength(10);
    edtProcurarDocumento = new QLineEdit(p);
    edtProcurarDocumento->setObjectName(QStringLiteral("edtProcurarDocumento"));
    edtProcurarDocumento->setMaxLength(10);
    edtProcurarSolicitante = new QLineEdit(p);
    edtProcurarSolicitante->setObjectName(QStringLiteral("edtProcurarSolicitante"));
    edtProcurarCentroCusto = CaixaProcura(p, "edtProcurarCentroCusto", tblProcurarCentroCusto.get(),
                                          "ID_CENTROCUSTO", "TX_TITULO");
    QWidget* datas = CampoPeriodo(p);
    cbxProcurarSituacao = new QComboBox(p);
    cbxProcurarSituacao->setObjectName(QStringLiteral("cbxProcurarSituacao"));
    // Index 0, the empty entry, means any situation. MontarSelecao turns index 1 into 'A' and
    // index 2 into 'E'.
    cbxProcurarSituacao->addItems({QString(), QStringLiteral("Aguardando"), QStringLiteral("Finalizada")});

    AdicionarCampoSelecao(QStringLiteral("Nº Requisição"), edtProcurarNumero);
    AdicionarCampoSelecao(QStringLiteral("Nº Documento"), edtProcurarDocumento);
    AdicionarCampoSelecao(QStringLiteral("Solicitante"), edtProcurarSolicitante);
    AdicionarCampoSelecao(QStringLiteral("Centro de Custo"), edtProcurarCentroCusto);
    AdicionarCampoSelecao(QStringLiteral("Data Emissão "), datas);
    AdicionarCampoSelecao(QStringLiteral("Situação"), cbxProcurarSituacao);

    // The situation column translates the stored codes through these pairs, so rows with any of A,
    // F, E or X show a caption.
    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_REQUISICAO"), QStringLiteral("Requisição"), 11),
        wdg::GridColumn::of(QStringLiteral("DT_REQUISICAO"), QStringLiteral("Data Emissão"), 12)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("TX_SOLICITANTE"), QStringLiteral("Solicitante"), 34),
        wdg::GridColumn::of(QStringLiteral("TX_CENTROCUSTO"), QStringLiteral("Centro de Custo"), 30),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 12)
            .setPairs({{QStringLiteral("Aguardando"), QStringLiteral("A")},
                       {QStringLiteral("Finalizada"), QStringLiteral("F")},
                       {QStringLiteral("Encerrada"), QStringLiteral("E")},
                       {QStringLiteral("Cancelada"), QStringLiteral("X")}}),
    });
}

// ---------------------------------------------------------------------------------------------

void TmovRequisicoes::FormCreate() {
    // The base runs first. Each lookup and register dataset these fields read is then opened
    // before use.
    TmovDocumento::FormCreate();
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{&dtmSistema->tblUsuarios,
                                                              &dtmSistema->tblEmpresa,
                                                              &dtmSistema->tblRelatorios,
                                                              &dtmKalvorin->tblConfiguracao,
                                                              &dtmKalvorin->tblPlanoContas,
                                                              &dtmKalvorin->tblCentrosCusto,
                                                              &dtmKalvorin->tblFornecedores,
                                                              &dtmKalvorin->tblFornecedoresContatos,
                                                              &dtmKalvorin->tblFornecedoresPagamentos,
                                                              &dtmKalvorin->tblPrazosPagamento,
                                                              &dtmKalvorin->tblFormasPagamento,
                                                              &dtmKalvorin->tblTiposDocumentos,
                                                              &dtmKalvorin->tblContasDespesas,
                                                              &dtmDrevo->tblProdutos,
                                                              &dtmDrevo->tblProdutosEstoques,
                                                              &dtmDrevo->tblTransportadoras,
                                                              &dtmDrevo->tblConfiguracao,
                                                              &dtmDrevo->tblAplicacoes,
                                                              &dtmDrevo->tblClasses,
                                                              &dtmDrevo->tblClassesGrupos,
                                                              &dtmDrevo->tblEstoques,
                                                              &dtmGromb->tblContratos,
                                                              &dtmGromb->tblContratosProdutos})
        Abrir(*d);
    // A number drawn from the series is not typed.
    edtCodigo->setReadOnly(dtmSistema->NumeracaoAutomatica(QStringLiteral("DVO_REQUISICOES")));
    FiltrarListas(false);
}

void TmovRequisicoes::HabilitarEdicao(bool habilitar) {
    // The Observações page follows the same enabled state as the base's editors.
    TmovDocumento::HabilitarEdicao(habilitar);
    tshObservacoes->setEnabled(habilitar);
}

void TmovRequisicoes::edtCentroCustoEnter() {
    // While the field has focus, the list is limited to active centres. edtCentroCustoExit removes
    // that filter.
    SomenteAtivos(dtmKalvorin->tblCentrosCusto, true);
    m_centroAoEntrar = dtmDrevo->tblRequisicoes.fieldByName(QStringLiteral("ID_CENTROCUSTO")).value();
}

void TmovRequisicoes::edtCentroCustoExit() {
    // The filter is cleared before the contract is looked up, so the full list is back whatever
    // CarregarContrato does.
    dtmKalvorin->tblCentrosCusto.setFiltered(false);
    CarregarContrato();
}

// Offers the contract's products only while the header is being edited and a non-zero centre is
// set. Example: the field is entered with centre 7, and the user leaves it unchanged while items
// exist, so nothing happens. If no items exist yet, the question is asked again.
void TmovRequisicoes::CarregarContrato() {
    ds::Query& requisicao = dtmDrevo->tblRequisicoes;
    ds::Query& itens = dtmDrevo->tblRequisicoesProdutos;
    if (!requisicao.isEditing()) return;
    const QVariant centro = requisicao.fieldByName(QStringLiteral("ID_CENTROCUSTO")).value();
    if (centro.isNull() || centro.toInt() == 0) return;
    // Passing through the field again must not load the same contract twice.
    if (centro == m_centroAoEntrar && !itens.isEmpty()) return;

    ds::Query& contratos = dtmGromb->tblContratos;
    ds::Query& produtos = dtmGromb->tblContratosProdutos;
    Abrir(contratos);
    Abrir(produtos);
    // Returns quietly when no contract names this centre or there are no contract products.
    if (!contratos.locate(QStringLiteral("ID_CENTROCUSTO"), centro)) return;
    if (produtos.isEmpty()) return;
    if (!wdg::Dialogs::ask(QStringLiteral("Deseja carregar todos os produtos cadastrados nesse contrato?")))
        return;

    // A new requisition takes its number before its first item.
    requisicao.post();
    // Puts the header back into editing after the save, so the user keeps working on the same
    // requisition.
    requisicao.edit();
    // Passing through the field again with this centre now returns early, as long as at least one
    // item was copied.
    m_centroAoEntrar = centro;

    // The contract's products come all or none.
    int semQuantidade = 0;
    // The failure is kept and handled after the block. This way the transaction guard is destroyed
    // before the item table is reset.
    std::exception_ptr falha;
    {
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            semQuantidade = copiarContrato(produtos, itens);
            dtmSistema->IBODatabase.commit(transacao);
        } catch (const os::HaltRequested&) {
            // A halt request leaves at once, without the item cancel and refresh below.
            throw;
        } catch (...) {
            falha = std::current_exception();
        }
    }
    if (falha) {
        // A half-filled appended row is cancelled, and the items are reloaded before the error
        // goes on to the caller.
        if (itens.isEditing()) itens.cancel();
        itens.refresh();
        std::rethrow_exception(falha);
    }
    // Example: a contract with 5 products, 2 of them with quantity 0. Three rows are appended and
    // the message reports 2.
    if (semQuantidade > 0) wdg::Dialogs::information(kSemQuantidade.arg(semQuantidade));
}

// Walks every contract product from the first. Each row with a positive quantity is appended and
// posted before the next one. Rows with zero or negative quantity are counted and skipped.
int TmovRequisicoes::copiarContrato(ds::Query& produtos, ds::Query& itens) {
    int semQuantidade = 0;
    for (produtos.first(); !produtos.eof(); produtos.next()) {
        const QVariant produto = produtos.fieldByName(QStringLiteral("ID_PRODUTO")).value();
        const double quantidade = produtos.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
        if (quantidade <= 0) {
            ++semQuantidade;
            continue;
        }
        // The price comes from the product's VL_COMPRA in the product register, not from the
        // contract.
        const money::Currency preco(CampoProduto(produto, QStringLiteral("VL_COMPRA")).toDouble());
        itens.append();
        itens.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(produto);
        itens.fieldByName(QStringLiteral("TX_UNIDADE"))
            .setAsString(produtos.fieldByName(QStringLiteral("TX_UNIDADE")).asString());
        itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(quantidade);
        itens.fieldByName(QStringLiteral("VL_UNITARIO")).setAsCurrency(preco);
        // The total is the price times the quantity. For example, 12.50 × 4 gives 50.00.
        itens.fieldByName(QStringLiteral("VL_TOTAL")).setAsCurrency(preco * quantidade);
        itens.post();
    }
    return semQuantidade;
}

// Sets the delivery date to the issue date plus the term in days. For example, an issue on the
// 10th with a term of 15 gives the 25th. Nothing changes when the header is not being edited, the
// term is not positive or the issue date is invalid.
void TmovRequisicoes::edtPrazoExit() {
    ds::Query& requisicao = dtmDrevo->tblRequisicoes;
    if (!requisicao.isEditing()) return;
    const int prazo = requisicao.fieldByName(QStringLiteral("NR_PRAZO")).asInteger();
    if (prazo <= 0) return;
    const QDateTime emissao = requisicao.fieldByName(QStringLiteral("DT_REQUISICAO")).asDateTime();
    if (!emissao.isValid()) return;
    requisicao.fieldByName(QStringLiteral("DT_ENTREGA")).setAsDateTime(emissao.addDays(prazo));
}

// Shows the product's stock in the status bar's panel 1. The panel is blank when the item has no
// product. It reads "Sem Estoque" when the product is not found, the header has no warehouse or
// the product has no row for that warehouse.
void TmovRequisicoes::edtQuantidadeEnter() {
    TmovDocumento::edtQuantidadeEnter();
    ds::Query& itens = dtmDrevo->tblRequisicoesProdutos;
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) return;
    const QVariant produto = itens.fieldByName(QStringLiteral("ID_PRODUTO")).value();
    const QVariant estoque = dtmDrevo->tblRequisicoes.fieldByName(QStringLiteral("ID_ESTOQUE")).value();
    if (produto.isNull()) {
        stbStatus->setPanelText(1, QString());
        return;
    }
    ds::Query& estoques = dtmDrevo->tblProdutosEstoques;
    // Because && short-circuits, the warehouse table is opened only after the product is found and
    // a warehouse is set. The comma operator opens it before the locate.
    const bool achou = dtmDrevo->tblProdutos.locate(QStringLiteral("ID_PRODUTO"), produto) &&
                       !estoque.isNull() &&
                       (Abrir(estoques), estoques.locate(QStringLiteral("ID_ESTOQUE"), estoque));
    if (!achou) {
        stbStatus->setPanelText(1, QStringLiteral("Sem Estoque"));
        return;
    }
    // The warehouse row keeps no balance of its own: it is the movements' up to now.
    const double saldo = dtmDrevo->CalcularSaldoEstoque(produto.toInt(), estoque.toInt(), QString(),
                                                        QDateTime::currentDateTime());
    stbStatus->setPanelText(1, QStringLiteral("Estoque: ") + money::FloatToStr(saldo));
}

void TmovRequisicoes::edtProdutoFabricanteEnter() {
    // Sorts the products by the manufacturer code before the user picks one.
    OrdenarProdutos(QStringLiteral("CD_PRODUTO_FABRICANTE"));
    LembrarProduto();
}

void TmovRequisicoes::TabSheet2Enter() {
    // The search list of cost centres is opened only while the Selecionar tab is shown, and the
    // cursor starts on the number field.
    TmovDocumento::TabSheet2Enter();
    Abrir(*tblProcurarCentroCusto);
    edtProcurarNumero->setFocus(Qt::OtherFocusReason);
}

void TmovRequisicoes::TabSheet2Exit() {
    TmovDocumento::TabSheet2Exit();
    // Closes the list that TabSheet2Enter opened.
    tblProcurarCentroCusto->close();
}

void TmovRequisicoes::SpeedButton1Click() {
    // The cost-centre list is reloaded only when the register screen reports true, so new centres
    // show up in the lookup.
    if (AbrirCadastroRegistrado(QStringLiteral("TcadCentrosCusto"))) dtmKalvorin->tblCentrosCusto.refresh();
}

// Turns each search field into a condition on the requisitions.
void TmovRequisicoes::MontarSelecao(TSelecao& selecao) {
    selecao.Texto(QStringLiteral("CD_REQUISICAO"), edtProcurarNumero->text());
    selecao.Texto(QStringLiteral("CD_DOCUMENTO"), edtProcurarDocumento->text());
    selecao.Contem(QStringLiteral("TX_SOLICITANTE"), edtProcurarSolicitante->text());
    // The box commits its typed text before its text and key are read. The centre condition is
    // added only when the box shows some text.
    edtProcurarCentroCusto->commitText();
    if (!edtProcurarCentroCusto->currentText().isEmpty())
        selecao.Inteiro(QStringLiteral("ID_CENTROCUSTO"), edtProcurarCentroCusto->key());
    SelecionarPeriodo(selecao);
    // No requisition is ever 'F': the finished ones are those closed ('E').
    switch (cbxProcurarSituacao->currentIndex()) {
    case 1:
        selecao.Adicionar(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
        break;
    case 2:
        selecao.Adicionar(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("E")));
        break;
    default:
        break;
    }
}

// The items query and both pipelines are built on the first call and kept for later calls. Each
// call closes the query, binds the current ID_REQUISICAO and reopens it, so the printout follows
// the requisition on screen.
std::unique_ptr<report::Report> TmovRequisicoes::CriarRelatorio() {
    namespace rr = relatorio_requisicao;
    if (!m_itensImpressao) {
        // TX_DESCRICAO_ITEM appends " - " and the observation only when the observation is neither
        // null nor empty. "PARAFUSO" with "zincado" gives "PARAFUSO - zincado"; with '' or NULL it
        // gives "PARAFUSO". The LEFT JOIN keeps items without an application, and rows are ordered
        // by description, then by item id.
        m_itensImpressao = ConsultaLeitura(
            QStringLiteral("qryImprimirItens"),
            QStringLiteral(
                "SELECT P.CD_PRODUTO, P.CD_PRODUTO_FABRICANTE, P.TX_DESCRICAO AS TX_PRODUTO,\n"
                "P.TX_DESCRICAO || COALESCE(' - ' || NULLIF(I.TX_OBSERVACAO, ''), '') AS TX_DESCRICAO_ITEM,\n"
                "I.TX_UNIDADE, I.NR_QUANTIDADE, I.VL_UNITARIO, I.VL_TOTAL, I.TX_OBSERVACAO,\n"
                "A.TX_DESCRICAO AS TX_APLICACAO\n"
                "FROM DVO_REQUISICOES_PRODUTOS I\n"
                "JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO\n"
                "LEFT JOIN DVO_APLICACOES A ON A.ID_APLICACAO = I.ID_APLICACAO\n"
                "WHERE I.ID_REQUISICAO = :ID_REQUISICAO\n"
                "ORDER BY P.TX_DESCRICAO, I.ID_ITEM"));
        // The header pipeline covers only the current row of the requisitions table, not the whole
        // filtered set.
        m_pplCabecalho = std::make_unique<report::DatasetPipeline>(
            dtmDrevo->tblRequisicoes, report::DatasetPipeline::Range::CurrentRow);
        m_pplItens = std::make_unique<report::DatasetPipeline>(*m_itensImpressao);
    }
    m_itensImpressao->close();
    m_itensImpressao->setParam(QStringLiteral("ID_REQUISICAO"),
                               dtmDrevo->tblRequisicoes.fieldByName(QStringLiteral("ID_REQUISICAO")).value());
    m_itensImpressao->open();

    // A new report is built on each call from the built-in layout. The pipelines are attached
    // under the names that layout reads.
    auto relatorio = std::make_unique<report::Report>(QString::fromUtf8(rr::Modelo), rr::Layout());
    relatorio->setPipeline(QLatin1String(rr::Cabecalho), m_pplCabecalho.get());
    relatorio->setPipeline(QLatin1String(rr::Itens), m_pplItens.get());
    relatorio->setPipeline(QLatin1String(rr::Empresa), &dtmSistema->pplEmpresa);
    relatorio->setPipeline(QLatin1String(rr::Sistema), &dtmSistema->pplSistema);
    relatorio->setImageFolder(dtmSistema->DiretorioSistema);
    return relatorio;
}
