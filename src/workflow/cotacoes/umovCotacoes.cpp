/*
 * This is the price quotation window: one supplier's prices for a list of products, optionally
 * linked to a requisition. It is built on the generic document window, which `documentoCotacao`
 * configures. The constructor builds the header, item row, totals panel, information tab and
 * search panel, then hooks the item dataset and navigator. The money flows one way. Leaving an
 * item's quantity, price, discount or IPI recomputes that item's VL_TOTAL, `TotalizarCotacao` sums
 * every item into the header's subtotal and IPI, and `CalcularTotal` derives the discount and the
 * header total from those. The arithmetic itself is kept apart in namespace `cotacao`. Choosing a
 * requisition on a quotation without items copies its data and products. Printing feeds the
 * built-in layout from the header, the items, a supplier query and a map of texts worked out at
 * print time.
 */
#include "workflow/cotacoes/umovCotacoes.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Navigator.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/cotacoes/RelatorioCotacao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// arithmetic

namespace cotacao {

double TotalItem(double quantidade, double unitario, double percentualDesconto) {
    const double bruto = quantidade * unitario;
    return bruto - bruto * percentualDesconto / 100;
}

Somas SomarItens(const std::vector<ItemSoma>& itens) {
    Somas s;
    for (const ItemSoma& i : itens) {
        s.subtotal = money::Currency(s.subtotal.toDouble() + i.total);
        s.ipi = money::Currency(s.ipi.toDouble() + i.total / 100 * i.percentualIpi);
    }
    return s;
}

// `peloPercentual` chooses which discount field leads. With it, the value comes from the
// percentage: 10% of 500 gives 50. Without it, the percentage comes from the value, but only when
// the subtotal is positive: 50 of 500 gives 10%. A zero subtotal derives nothing, which avoids
// dividing by zero. The return value tells the caller which field changed.
Derivado CalcularTotal(Totais& t, bool peloPercentual) {
    Derivado derivado = Derivado::Nenhum;
    if (peloPercentual) {
        t.valorDesconto = t.percentualDesconto / 100 * t.subtotal;
        derivado = Derivado::Valor;
    } else if (t.subtotal > 0) {
        t.percentualDesconto = t.valorDesconto / t.subtotal * 100;
        derivado = Derivado::Percentual;
    }
    // For example, 500 + 25 of IPI − 50 of discount = 475. Freight is added only when the payer is
    // "E" (Emitente), so 30 of freight gives 505. With "D" the freight stays out of the total.
    t.total = t.subtotal + t.ipi - t.valorDesconto;
    if (t.pagamentoFrete == QLatin1String("E"))
        t.total = (money::Currency(t.total) + money::Currency(t.frete)).toDouble();
    return derivado;
}

// Counts whole calendar days, ignoring the time of day. The 3rd to the 10th gives 7, and the same
// day gives 0. An invalid date on either side, or delivery before emission, gives no term.
std::optional<int> PrazoEntrega(const QDateTime& emissao, const QDateTime& entrega) {
    if (!emissao.isValid() || !entrega.isValid()) return std::nullopt;
    const qint64 dias = emissao.date().daysTo(entrega.date());
    if (dias < 0) return std::nullopt;
    return static_cast<int>(dias);
}

} // namespace cotacao

// ---------------------------------------------------------------------------------------------

namespace {

// Tells the base document window which tables, key, number and date fields, number series, report
// model, selection SQL and messages belong to a quotation.
TDocumento documentoCotacao() {
    TDocumento d;
    d.Cabecalho = &dtmDrevo->tblCotacoes;
    d.Itens = &dtmDrevo->tblCotacoesProdutos;
    d.TabelaItens = QStringLiteral("DVO_COTACOES_PRODUTOS");
    d.Chave = QStringLiteral("ID_COTACAO");
    d.CampoNumero = QStringLiteral("CD_COTACAO");
    d.CampoData = QStringLiteral("DT_COTACAO");
    d.Serie = QStringLiteral("DVO_COTACOES");
    d.Modelo = QString::fromUtf8(relatorio_cotacao::Modelo);
    d.ModoSelecao = TDocumento::Selecao::Sql;
    // The always-true clause lets the selection only narrow the list. The `1=2` below matches no
    // row, so the window opens with an empty list until a search runs.
    d.SqlSelecao = QStringLiteral("SELECT * FROM DVO_COTACOES WHERE 1=1 ");
    // By number, so that the list (and the price map that reads it) keeps one order.
    d.OrdemSelecao = QStringLiteral(" ORDER BY CD_COTACAO");
    d.SqlInicial = QStringLiteral("SELECT * FROM DVO_COTACOES WHERE 1=2");
    d.UltimaLinhaAoMostrar = true;
    d.Mesclar = TDocumento::Mesclagem::Produto;
    d.QuantidadeSemProduto = false;
    d.PadroesSoEmEdicao = false;
    auto& m = d.Mensagens;
    m.Nome = QStringLiteral("COTAÇÃO DE PREÇOS");
    m.Cancelado = QStringLiteral("Esta COTAÇÃO DE PREÇOS foi CANCELADA e não pode ser APAGADA.");
    m.SomenteCancelar =
        QStringLiteral("Esta COTAÇÃO DE PREÇOS não pode mais ser apagada, somente CANCELADA.");
    m.FalhaApagar = QStringLiteral("Não foi possível APAGAR completamente esta COTAÇÃO DE PREÇOS.");
    m.CancelarEmEdicao = QStringLiteral("A COTAÇÃO DE PREÇOS deve ser confirmada antes do CANCELAMENTO");
    m.ImprimirEmEdicao = QStringLiteral("A COTAÇÃO DE PREÇOS deve ser confirmada antes da impressão");
    return d;
}

const QString kDinheiro = QStringLiteral("#,##0.00");
const QString kSemQuantidade =
    QStringLiteral("%1 produto(s) da requisição sem quantidade não foram copiados para a cotação.");

// Creates a number edit bound to one field of `fonte`. By default it uses the money format and a
// 110 maximum width.
wdg::DbNumberEdit* numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          const QString& formato = kDinheiro, int largura = 110) {
    auto* e = new wdg::DbNumberEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setDisplayFormat(formato);
    e->setDataSource(fonte);
    e->setDataField(QLatin1String(campo));
    e->setMaximumWidth(largura);
    return e;
}

wdg::DbLookupCombo* consulta(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo) {
    auto* c = wdg::bound<wdg::DbLookupCombo>(pai, nome, fonte, campo);
    return c;
}

// Money values compared as they are kept: to four decimals; a null is a zero.
bool mesmoValor(const ds::Field& f, double valor) {
    return !f.isNull() && money::Currency(f.asFloat()) == money::Currency(valor);
}

// Writes only when the stored value differs at currency precision, or when the field is null. A
// recalculation that reaches the same amount therefore leaves the row unmodified, and
// `AlterarCabecalho` then cancels instead of posting.
void definir(ds::Dataset& d, const char* campo, double valor) {
    ds::Field& f = d.fieldByName(QLatin1String(campo));
    if (!mesmoValor(f, valor)) f.setAsFloat(valor);
}

} // namespace

TmovCotacoes::TmovCotacoes(QWidget* AOwner) : TmovDocumento(AOwner, documentoCotacao()) {
    setWindowTitle(QStringLiteral("Cotações de Preços"));
    resize(1024, 700);
    // Renames the base window's second page, which holds the search.
    pcClientes->setTabText(pcClientes->indexOf(TabSheet2), QStringLiteral("Selecionar"));
    montarCabecalho();
    montarItensCotacao();
    montarTotais();
    montarInformacoes();
    montarProcura();
    AdicionarCancelamento(QStringLiteral("Cancelada1"), QStringLiteral("Cancelar Cotação de Preços"));
    AdicionarImpressao(QStringLiteral("mnuRelOrdemCompra"), QStringLiteral("Cotação de Preços"));

    // Registered after the controls' own: the typed values are in the row when the total is taken.
    dtsProdutos->onUpdateRecord(this, [this] { dtsProdutosUpdateData(); });
    // A deleted item leaves the header's totals behind.
    connect(navProdutos, &wdg::Navigator::actionDone, this, [this](wdg::NavButton b) {
        if (b == wdg::NavButton::Delete) wdg::runGuarded([this] { TotalizarCotacao(); });
    });
}

TmovCotacoes::~TmovCotacoes() = default;

void TmovCotacoes::montarCabecalho() {
    ds::DataSource* fonte = dtsDB;
    QWidget* g = GroupBox1;

    // The number is shown but never typed; it only gets click focus.
    edtCodigo = wdg::bound<wdg::DbEdit>(g, "edtCodigo", fonte, "CD_COTACAO");
    edtCodigo->setReadOnly(true);
    edtCodigo->setFocusPolicy(Qt::ClickFocus);
    edtCodigo->setMaximumWidth(110);

    edtDataEmissao = wdg::bound<wdg::DbDateEdit>(g, "edtDataEmissao", fonte, "DT_COTACAO");
    edtDataEmissao->setMaximumWidth(130);
    // Points the base window's date control at the emission edit, so the generic code reads this
    // quotation's date.
    edtData = edtDataEmissao;

    // Approved on the price map ('P') reads as approved too.
    cbxSituacao = CriarSituacao(g, {{QStringLiteral("Aguardando"), QStringLiteral("A")},
                                    {QStringLiteral("Cancelada"), QStringLiteral("X")},
                                    {QStringLiteral("Aprovada"), QStringLiteral("V")},
                                    {QStringLiteral("Aprovada"), QStringLiteral("P")}});

    lcbFornecedor = consulta(g, "lcbFornecedor", fonte, "TX_FORNECEDOR");
    // The button opens the supplier registration form. When `AbrirCadastroRegistrado` returns
    // true, the supplier list is refreshed so a newly added supplier appears in the combo.
    btnFornecedor = CriarAtalho(QStringLiteral("btnFornecedor"), QStringLiteral("..."),
                                QStringLiteral("TcadFornecedores"), g, [this] {
                                    if (AbrirCadastroRegistrado(QStringLiteral("TcadFornecedores")))
                                        dtmKalvorin->tblFornecedores.refresh();
                                });
    btnFornecedor->setToolTip(QStringLiteral("Fornecedores"));

    wwDBLookupCombo1 = consulta(g, "wwDBLookupCombo1", fonte, "TX_CENTROCUSTO");
    btnCentroCusto = CriarAtalho(QStringLiteral("btnCentroCusto"), QStringLiteral("..."),
                                 QStringLiteral("TcadCentrosCusto"), g, [this] {
                                     if (AbrirCadastroRegistrado(QStringLiteral("TcadCentrosCusto")))
                                         dtmKalvorin->tblCentrosCusto.refresh();
                                 });
    btnCentroCusto->setToolTip(QStringLiteral("Centros de Custo"));

    // The requisition combo stores ID_REQUISICAO but lists the requisitions by code, cost centre
    // and requester.
    edtRequisicao = consulta(g, "edtRequisicao", fonte, "ID_REQUISICAO");
    edtRequisicao->setListDataset(&dtmDrevo->tblRequisicoes);
    edtRequisicao->setKeyFields(QStringLiteral("ID_REQUISICAO"));
    edtRequisicao->setDisplayFields(QStringLiteral("CD_REQUISICAO;TX_CENTROCUSTO;TX_SOLICITANTE"));

    edtDataEntrega = wdg::bound<wdg::DbDateEdit>(g, "edtDataEntrega", fonte, "DT_ENTREGA");
    edtDataEntrega->setMaximumWidth(130);

    edtEstoque = consulta(g, "edtEstoque", fonte, "ID_ESTOQUE");
    edtEstoque->setListDataset(&dtmDrevo->tblEstoques);
    edtEstoque->setKeyFields(QStringLiteral("ID_ESTOQUE"));
    edtEstoque->setDisplayFields(QStringLiteral("TX_DESCRICAO"));

    // The term follows the two dates (dtsDBDataChange); it is not typed.
    edtPrazo = numero(g, "edtPrazo", fonte, "NR_PRAZO", QStringLiteral("0"), 70);
    edtPrazo->setDecimals(0);
    edtPrazo->setReadOnly(true);
    edtPrazo->setFocusPolicy(Qt::ClickFocus);

    QGridLayout* grade = LayoutCabecalho;
    // The grid has four rows, with captions in even columns and fields in odd ones. Columns 3 and
    // 5 take the spare width.
    grade->addWidget(rotulo(QStringLiteral("Nº Cotação"), edtCodigo, g), 0, 0);
    grade->addWidget(edtCodigo, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Data Emissão "), edtDataEmissao, g), 0, 2);
    grade->addWidget(edtDataEmissao, 0, 3);
    grade->addWidget(rotulo(QStringLiteral("Situação"), cbxSituacao, g), 0, 4);
    grade->addWidget(cbxSituacao, 0, 5);
    grade->addWidget(rotulo(QStringLiteral("Fornecedor"), lcbFornecedor, g), 1, 0);
    grade->addLayout(comAtalho(lcbFornecedor, btnFornecedor), 1, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Requisição"), edtRequisicao, g), 1, 4);
    grade->addWidget(edtRequisicao, 1, 5);
    grade->addWidget(rotulo(QStringLiteral("Centro de Custo"), wwDBLookupCombo1, g), 2, 0);
    grade->addLayout(comAtalho(wwDBLookupCombo1, btnCentroCusto), 2, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Estoque"), edtEstoque, g), 2, 4);
    grade->addWidget(edtEstoque, 2, 5);
    grade->addWidget(rotulo(QStringLiteral("Data Entrega"), edtDataEntrega, g), 3, 0);
    grade->addWidget(edtDataEntrega, 3, 1);
    grade->addWidget(rotulo(QStringLiteral("Prazo"), edtPrazo, g), 3, 2);
    auto* prazo = new QHBoxLayout;
    prazo->addWidget(edtPrazo);
    prazo->addWidget(new QLabel(QStringLiteral("dias"), g));
    prazo->addStretch(1);
    grade->addLayout(prazo, 3, 3);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);

    // Chains the tab order through these six controls in sequence, each pair linking the previous
    // control to the next. The number and the read-only term are left out.
    QWidget* const ordem[] = {edtDataEmissao,   lcbFornecedor, edtRequisicao,
                              wwDBLookupCombo1, edtEstoque,    edtDataEntrega};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // The supplier list is filtered to active suppliers only while the combo has focus, and the
    // filter is lifted again when focus leaves.
    Vigiar(
        lcbFornecedor, [this] { lcbFornecedorEnter(); }, [this] { lcbFornecedorExit(); });
    Vigiar(
        wwDBLookupCombo1, [this] { wwDBLookupCombo1Enter(); }, [this] { wwDBLookupCombo1Exit(); });
    // On entry the current requisition id is remembered, or a null one when the header is closed.
    // `edtRequisicaoExit` puts it back if the buyer declines to copy a requisition that was
    // already bought.
    Vigiar(
        edtRequisicao,
        [this] {
            const ds::Query& c = dtmDrevo->tblCotacoes;
            m_requisicaoAoEntrar =
                c.active() ? c.fieldByName(QStringLiteral("ID_REQUISICAO")).value() : QVariant();
        },
        [this] { edtRequisicaoExit(); });
}

void TmovCotacoes::montarItensCotacao() {
    // Creates a grid column with the money format, used for the four value columns.
    const auto dinheiro = [](const char* campo, const char* titulo, int largura) {
        return wdg::GridColumn::of(QLatin1String(campo), QString::fromUtf8(titulo), largura)
            .setFormat(kDinheiro);
    };
    grdProdutos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 10),
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 34),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 5),
        wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quant."), 8)
            .setFormat(QStringLiteral("#,##0.###")),
        dinheiro("VL_UNITARIO", "Valor Unitário", 11),
        dinheiro("PR_DESCONTO", "% Desc.", 6),
        dinheiro("VL_TOTAL", "Valor Total", 12),
        dinheiro("PR_IPI", "% IPI", 6),
        wdg::GridColumn::of(QStringLiteral("TP_APROVADO"), QStringLiteral("Apr"), 3).setCheck(),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Sit"), 3),
    });
    // The description takes the room the other columns leave.
    grdProdutos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    edtValorUnitario = numero(pnlItem, "edtValorUnitario", dtsProdutos, "VL_UNITARIO", kDinheiro, 120);
    edtValorUnitario->setDecimals(-1);
    edtItemDesconto = numero(pnlItem, "edtItemDesconto", dtsProdutos, "PR_DESCONTO", kDinheiro, 80);
    edtItemIpi = numero(pnlItem, "edtItemIpi", dtsProdutos, "PR_IPI", kDinheiro, 80);
    edtItemTotal = numero(pnlItem, "edtItemTotal", dtsProdutos, "VL_TOTAL", kDinheiro, 120);
    // The item total is computed by `CalcularItemCotacao`, never typed.
    edtItemTotal->setReadOnly(true);
    edtItemTotal->setFocusPolicy(Qt::NoFocus);
    chkAprovado = wdg::bound<wdg::DbCheckBox>(pnlItem, "chkAprovado", dtsProdutos, "TP_APROVADO");
    MontarLinhaItem({{{QStringLiteral("Código"), edtProdutoCodigo},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Quant."), edtQuantidade},
                      {QStringLiteral("Valor Unitário"), edtValorUnitario},
                      {QStringLiteral("% Desc."), edtItemDesconto},
                      {QStringLiteral("% IPI"), edtItemIpi},
                      {QStringLiteral("Valor Total"), edtItemTotal},
                      {QStringLiteral("Aprovado"), chkAprovado}}});
    edtQuantidade->setMaximumWidth(90);
    // The tick box as tall as the edits beside it, so that captions and fields stay in line.
    chkAprovado->setFixedHeight(edtItemTotal->sizeHint().height());

    // Leaving the unit price, discount or IPI recomputes the item. The quantity has its own exit
    // handler, `edtQuantidadeExit`.
    for (QWidget* coluna : std::initializer_list<QWidget*>{edtValorUnitario, edtItemDesconto, edtItemIpi})
        Vigiar(coluna, {}, [this] { grdProdutosColExit(); });
}

void TmovCotacoes::montarTotais() {
    pnlTotais = new QGroupBox(tshProdutos);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    auto* linha = new QHBoxLayout(pnlTotais);
    linha->setSpacing(10);
    ds::DataSource* fonte = dtsDB;
    edtSubTotal = numero(pnlTotais, "edtSubTotal", fonte, "VL_SUBTOTAL", kDinheiro, 130);
    edtValorIpi = numero(pnlTotais, "edtValorIpi", fonte, "VL_IPI", kDinheiro, 120);
    edtFrete = numero(pnlTotais, "edtFrete", fonte, "VL_FRETE", kDinheiro, 120);
    edtPrDesconto = numero(pnlTotais, "edtPrDesconto", fonte, "PR_DESCONTO", kDinheiro, 90);
    edtVlDesconto = numero(pnlTotais, "edtVlDesconto", fonte, "VL_DESCONTO", kDinheiro, 120);
    edtTotal = numero(pnlTotais, "edtTotal", fonte, "VL_TOTAL", kDinheiro, 130);
    // Subtotal, IPI and total come from the items and from `CalcularTotal`, so they can't be typed
    // or focused. Freight, both discount fields and the freight payer stay editable.
    for (wdg::DbNumberEdit* calculado : {edtSubTotal, edtValorIpi, edtTotal}) {
        calculado->setReadOnly(true);
        calculado->setFocusPolicy(Qt::NoFocus);
    }
    QFont negrito = edtTotal->font();
    negrito.setBold(true);
    edtTotal->setFont(negrito);
    edtTipoFrete = new wdg::DbComboBox(pnlTotais);
    edtTipoFrete->setObjectName(QStringLiteral("edtTipoFrete"));
    edtTipoFrete->setPairs({{QStringLiteral("Destinatário"), QStringLiteral("D")},
                            {QStringLiteral("Emitente"), QStringLiteral("E")}});
    edtTipoFrete->setDataSource(fonte);
    edtTipoFrete->setDataField(QStringLiteral("TP_FRETE"));
    edtTipoFrete->setMinimumWidth(130);

    const std::pair<const char*, QWidget*> campos[] = {
        {"Valor Sub Total", edtSubTotal},    {"Valor IPI", edtValorIpi},        {"Valor Frete", edtFrete},
        {"Desconto (%)", edtPrDesconto},     {"Valor Desconto", edtVlDesconto}, {"Valor Total", edtTotal},
        {"Pagamento do Frete", edtTipoFrete}};
    QWidget* anterior = nullptr;
    // Each field is stacked under its caption. Tab order is chained only through focusable
    // controls: freight, then discount %, then discount value, then freight payer.
    for (const auto& [texto, controle] : campos) {
        auto* bloco = new QVBoxLayout;
        bloco->setSpacing(1);
        auto* r = new QLabel(QString::fromUtf8(texto), pnlTotais);
        r->setBuddy(controle);
        bloco->addWidget(r);
        bloco->addWidget(controle);
        linha->addLayout(bloco);
        if (anterior && controle->focusPolicy() != Qt::NoFocus) setTabOrder(anterior, controle);
        if (controle->focusPolicy() != Qt::NoFocus) anterior = controle;
    }
    linha->addStretch(1);
    // The panel is added only when the products page already has a vertical layout. Otherwise it
    // has no place on the page.
    if (auto* pagina = qobject_cast<QVBoxLayout*>(tshProdutos->layout())) pagina->addWidget(pnlTotais);

    // Leaving any of these recomputes the total. The control is passed along, so `CalcularTotal`
    // knows whether the discount percentage or the discount value leads.
    for (QWidget* gatilho :
         std::initializer_list<QWidget*>{edtFrete, edtPrDesconto, edtVlDesconto, edtTipoFrete})
        Vigiar(gatilho, {}, [this, gatilho] { CalcularTotal(gatilho); });
}

void TmovCotacoes::montarInformacoes() {
    tshInformacoes = new QWidget(pcProdutos);
    tshInformacoes->setObjectName(QStringLiteral("tshInformacoes"));
    ds::DataSource* fonte = dtsDB;
    QWidget* p = tshInformacoes;
    edtTransportadora = consulta(p, "edtTransportadora", fonte, "TX_TRANSPORTADORA");
    edtFormaPagamento = consulta(p, "edtFormaPagamento", fonte, "TX_FORMAPAGAMENTO");
    edtPrazoPagamento = consulta(p, "edtPrazoPagamento", fonte, "TX_PRAZOPAGAMENTO");
    // Makes a registration shortcut for one of the information fields. After the registration form
    // returns true, the given list is refreshed so new entries show up.
    const auto atalho = [this, p](const char* nome, const char* classe, const char* dica, ds::Query* lista) {
        const QString c = QLatin1String(classe);
        QToolButton* b = CriarAtalho(QLatin1String(nome), QStringLiteral("..."), c, p, [this, c, lista] {
            if (AbrirCadastroRegistrado(c)) lista->refresh();
        });
        b->setToolTip(QString::fromUtf8(dica));
        return b;
    };
    btnTransportadora =
        atalho("btnTransportadora", "TcadTransportadoras", "Transportadoras", &dtmDrevo->tblTransportadoras);
    btnFormaPagamento = atalho("btnFormaPagamento", "TcadFormasPagamento", "Formas de Pagamento",
                               &dtmKalvorin->tblFormasPagamento);
    btnPrazoPagamento = atalho("btnPrazoPagamento", "TcadPrazosPagamento", "Prazos de Pagamento",
                               &dtmKalvorin->tblPrazosPagamento);
    edtObservacoes = wdg::bound<wdg::DbMemo>(p, "edtObservacoes", fonte, "TL_OBSERVACOES");

    // The observations row takes all the spare height, and the field column takes all the spare
    // width.
    auto* grade = new QGridLayout(p);
    grade->setContentsMargins(8, 8, 8, 8);
    grade->setVerticalSpacing(6);
    grade->addWidget(rotulo(QStringLiteral("Transportadora"), edtTransportadora, p), 0, 0);
    grade->addLayout(comAtalho(edtTransportadora, btnTransportadora), 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Forma de Pagamento"), edtFormaPagamento, p), 1, 0);
    grade->addLayout(comAtalho(edtFormaPagamento, btnFormaPagamento), 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Prazo de Pagamento"), edtPrazoPagamento, p), 2, 0);
    grade->addLayout(comAtalho(edtPrazoPagamento, btnPrazoPagamento), 2, 1);
    auto* obs = rotulo(QStringLiteral("Observações"), edtObservacoes, p);
    obs->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grade->addWidget(obs, 3, 0);
    grade->addWidget(edtObservacoes, 3, 1);
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(3, 1);
    // The tab is enabled only while editing, through `HabilitarEdicao`.
    pcProdutos->addTab(tshInformacoes, QStringLiteral("I&nformações"));
}

void TmovCotacoes::montarProcura() {
    tblSelecionarFornecedor = ListaFornecedores(QStringLiteral("tblSelecionarFornecedor"));
    tblSelecionarCentroCusto = ListaCentrosCusto(QStringLiteral("tblSelecionarCentroCusto"));
    // Every requisition, whatever filter another window left on the shared list.
    m_requisicoes =
        ConsultaLeitura(QStringLiteral("qryRequisicoes"),
                        QStringLiteral("SELECT ID_REQUISICAO, CD_REQUISICAO FROM DVO_REQUISICOES"));

    QWidget* p = pnlSelecao;
    edtProcurarNumero = new QLineEdit(p);
    edtProcurarNumero->setObjectName(QStringLiteral("edtProcurarNumero"));
    edtProcurarNumero->setMaxLength(10);
    QWidget* datas = CampoPeriodo(p);
    edtProcurarFornecedor =
        CaixaProcura(p, "edtProcurarFornecedor", tblSelecionarFornecedor.get(), "ID_FORNECEDOR", "TX_NOME");
    edtProcurarCentroCusto = CaixaProcura(p, "edtProcurarCentroCusto", tblSelecionarCentroCusto.get(),
                                          "ID_CENTROCUSTO", "TX_TITULO");
    cbxProcurarSituacao = new QComboBox(p);
    cbxProcurarSituacao->setObjectName(QStringLiteral("cbxProcurarSituacao"));
    // The index of each entry is what `MontarSelecao` switches on: 0 (blank) is any situation, 1
    // is A, 2 is F, 3 is P or V, and 4 is X. Reordering these items changes the filter.
    cbxProcurarSituacao->addItems({QString(), QStringLiteral("Aguardando"), QStringLiteral("Finalizada"),
                                   QStringLiteral("Aprovada"), QStringLiteral("Cancelada")});
    edtProcurarRequisicao = new QLineEdit(p);
    edtProcurarRequisicao->setObjectName(QStringLiteral("edtProcurarRequisicao"));
    edtProcurarRequisicao->setMaxLength(10);

    AdicionarCampoSelecao(QStringLiteral("Nº Cotação"), edtProcurarNumero);
    AdicionarCampoSelecao(QStringLiteral("Data Emissão "), datas);
    AdicionarCampoSelecao(QStringLiteral("Fornecedor"), edtProcurarFornecedor);
    AdicionarCampoSelecao(QStringLiteral("Centro de Custo"), edtProcurarCentroCusto);
    AdicionarCampoSelecao(QStringLiteral("Situação"), cbxProcurarSituacao);
    AdicionarCampoSelecao(QStringLiteral("Nº Requisição"), edtProcurarRequisicao);

    // Both P and V read as Aprovada in the list, matching the search that puts them together.
    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_COTACAO"), QStringLiteral("Nº Cotação"), 11),
        wdg::GridColumn::of(QStringLiteral("DT_COTACAO"), QStringLiteral("Data Emissão"), 12)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("TX_CENTROCUSTO"), QStringLiteral("Centro de Custo"), 28),
        wdg::GridColumn::of(QStringLiteral("TX_FORNECEDOR"), QStringLiteral("Fornecedor"), 36),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 12)
            .setPairs({{QStringLiteral("Aguardando"), QStringLiteral("A")},
                       {QStringLiteral("Finalizada"), QStringLiteral("F")},
                       {QStringLiteral("Aprovada"), QStringLiteral("P")},
                       {QStringLiteral("Aprovada"), QStringLiteral("V")},
                       {QStringLiteral("Cancelada"), QStringLiteral("X")}}),
    });
    grdProcurar->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
}

// ---------------------------------------------------------------------------------------------

void TmovCotacoes::FormCreate() {
    // The base window is set up first. Then the lookup tables the header, items, totals and
    // information tab read from are opened.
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
                                                              &dtmDrevo->tblRequisicoes,
                                                              &dtmDrevo->tblRequisicoesProdutos,
                                                              &dtmDrevo->tblProdutos,
                                                              &dtmDrevo->tblProdutosEstoques,
                                                              &dtmDrevo->tblTransportadoras,
                                                              &dtmDrevo->tblConfiguracao,
                                                              &dtmDrevo->tblEstoques})
        Abrir(*d);
    // Leaves the supplier list without the active-only filter.
    FiltrarListas(false);
}

void TmovCotacoes::HabilitarEdicao(bool habilitar) {
    TmovDocumento::HabilitarEdicao(habilitar);
    tshInformacoes->setEnabled(habilitar);
}

void TmovCotacoes::FiltrarListas(bool filtrar) {
    TmovDocumento::FiltrarListas(filtrar);
    // Does nothing more when the `dtmKalvorin` data module does not exist.
    if (!dtmKalvorin) return;
    SomenteAtivos(dtmKalvorin->tblFornecedores, filtrar);
}

void TmovCotacoes::lcbFornecedorEnter() {
    SomenteAtivos(dtmKalvorin->tblFornecedores, true);
}

void TmovCotacoes::lcbFornecedorExit() {
    SomenteAtivos(dtmKalvorin->tblFornecedores, false);
}

void TmovCotacoes::wwDBLookupCombo1Enter() {
    SomenteAtivos(dtmKalvorin->tblCentrosCusto, true);
}

void TmovCotacoes::wwDBLookupCombo1Exit() {
    SomenteAtivos(dtmKalvorin->tblCentrosCusto, false);
}

// The search lists are open only while the selection page is shown. `TabSheet2Exit` closes them
// again.
void TmovCotacoes::TabSheet2Enter() {
    TmovDocumento::TabSheet2Enter();
    Abrir(*tblSelecionarFornecedor);
    Abrir(*tblSelecionarCentroCusto);
    edtProcurarNumero->setFocus(Qt::OtherFocusReason);
}

void TmovCotacoes::TabSheet2Exit() {
    TmovDocumento::TabSheet2Exit();
    tblSelecionarFornecedor->close();
    tblSelecionarCentroCusto->close();
}

void TmovCotacoes::MontarSelecao(TSelecao& selecao) {
    selecao.Texto(QStringLiteral("CD_COTACAO"), edtProcurarNumero->text());
    // Commits the typed text before reading it. A box left empty adds no condition, and a filled
    // one filters by its key.
    edtProcurarCentroCusto->commitText();
    if (!edtProcurarCentroCusto->currentText().isEmpty())
        selecao.Inteiro(QStringLiteral("ID_CENTROCUSTO"), edtProcurarCentroCusto->key());
    edtProcurarFornecedor->commitText();
    if (!edtProcurarFornecedor->currentText().isEmpty())
        selecao.Inteiro(QStringLiteral("ID_FORNECEDOR"), edtProcurarFornecedor->key());
    SelecionarPeriodo(selecao);
    const QString situacao = QStringLiteral("TP_SITUACAO");
    // Maps the situation chosen in `cbxProcurarSituacao` to codes, and index 0 adds no condition.
    switch (cbxProcurarSituacao->currentIndex()) {
    case 1:
        selecao.Adicionar(ds::Condition::eq(situacao, QStringLiteral("A")));
        break;
    case 2:
        selecao.Adicionar(ds::Condition::eq(situacao, QStringLiteral("F")));
        break;
    case 3:
        selecao.Adicionar(ds::Condition::in(situacao, {QStringLiteral("P"), QStringLiteral("V")}));
        break;
    case 4:
        selecao.Adicionar(ds::Condition::eq(situacao, QStringLiteral("X")));
        break;
    default:
        break;
    }
    // The requisition query is reopened for each search, so it reads the current requisitions. It
    // is open only around `SelecionarVinculado`, which gets it with the typed requisition number,
    // the requisition's code and id fields, and the quotation table's key and link fields.
    m_requisicoes->close();
    m_requisicoes->open();
    SelecionarVinculado(selecao, *m_requisicoes, QStringLiteral("CD_REQUISICAO"),
                        QStringLiteral("ID_REQUISICAO"), edtProcurarRequisicao->text(),
                        QStringLiteral("DVO_COTACOES"), QStringLiteral("ID_COTACAO"),
                        QStringLiteral("ID_REQUISICAO"));
    m_requisicoes->close();
}

// ---------------------------------------------------------------------------------------------
// totals

void TmovCotacoes::AlterarCabecalho(const std::function<void(ds::Dataset&)>& alterar) {
    // If the header is already being edited, the change goes into that edit and posting is left to
    // the user's confirmation. Otherwise a header that is open and not empty is edited for the
    // change, then posted only if something changed and cancelled if not. Any exception cancels
    // the edit and passes on, so the header is never left in edit. A closed or empty header is not
    // touched.
    ds::Query& cabecalho = dtmDrevo->tblCotacoes;
    if (cabecalho.isEditing()) {
        alterar(cabecalho);
        return;
    }
    if (!cabecalho.active() || cabecalho.isEmpty()) return;
    cabecalho.edit();
    try {
        alterar(cabecalho);
        if (cabecalho.modified())
            cabecalho.post();
        else
            cabecalho.cancel();
    } catch (...) {
        if (cabecalho.isEditing()) cabecalho.cancel();
        throw;
    }
}

// Reads the five money values and the freight payer from the header. Only `edtPrDesconto` as
// sender makes the percentage lead. Any other sender, `this` from `TotalizarCotacao` included,
// derives the percentage from the value. For example, a subtotal of 500 with a discount value of
// 50 gets PR_DESCONTO 10. Only the derived field and VL_TOTAL are written.
void TmovCotacoes::CalcularTotal(QObject* Sender) {
    AlterarCabecalho([&](ds::Dataset& d) {
        const auto valor = [&d](const char* campo) { return d.fieldByName(QLatin1String(campo)).asFloat(); };
        cotacao::Totais t;
        t.subtotal = valor("VL_SUBTOTAL");
        t.ipi = valor("VL_IPI");
        t.frete = valor("VL_FRETE");
        t.percentualDesconto = valor("PR_DESCONTO");
        t.valorDesconto = valor("VL_DESCONTO");
        t.pagamentoFrete = d.fieldByName(QStringLiteral("TP_FRETE")).asString();
        switch (cotacao::CalcularTotal(t, Sender == edtPrDesconto)) {
        case cotacao::Derivado::Valor:
            definir(d, "VL_DESCONTO", t.valorDesconto);
            break;
        case cotacao::Derivado::Percentual:
            definir(d, "PR_DESCONTO", t.percentualDesconto);
            break;
        case cotacao::Derivado::Nenhum:
            break;
        }
        definir(d, "VL_TOTAL", t.total);
    });
}

// Sums every item into the header's subtotal and IPI, then recomputes the header total.
void TmovCotacoes::TotalizarCotacao() {
    ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
    if (!itens.active()) return;
    // Read by position, the row being typed included: the cursor stays where the user is.
    const ds::Field& total = itens.fieldByName(QStringLiteral("VL_TOTAL"));
    const ds::Field& ipi = itens.fieldByName(QStringLiteral("PR_IPI"));
    std::vector<cotacao::ItemSoma> somas;
    // Gives one entry per row. A null total or IPI reads as 0.
    for (int i = 0; i < itens.recordCount(); ++i)
        somas.push_back({itens.valueAt(i, total).toDouble(), itens.valueAt(i, ipi).toDouble()});
    const cotacao::Somas s = cotacao::SomarItens(somas);
    // The `CalcularTotal` call inside runs `AlterarCabecalho` again. That nested call finds the
    // header already in edit and only applies its change, so the outer call posts once. Subtotal
    // and IPI are written first because `CalcularTotal` reads them back from the same row.
    AlterarCabecalho([&](ds::Dataset& d) {
        definir(d, "VL_IPI", s.ipi.toDouble());
        definir(d, "VL_SUBTOTAL", s.subtotal.toDouble());
        CalcularTotal(this);
    });
}

// Recomputes the total of the item row being edited from its quantity, unit price and discount.
// The IPI is not part of it.
void TmovCotacoes::CalcularItemCotacao() {
    ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
    if (!itens.isEditing()) return;
    const auto valor = [&itens](const char* campo) {
        return itens.fieldByName(QLatin1String(campo)).asFloat();
    };
    const double total =
        cotacao::TotalItem(valor("NR_QUANTIDADE"), valor("VL_UNITARIO"), valor("PR_DESCONTO"));
    definir(itens, "VL_TOTAL", total);
    // The header is totalled again only when the new item total is above zero at currency
    // precision. A zero or negative total leaves the header's sums as they were.
    if (money::Currency(total) > 0) TotalizarCotacao();
}

void TmovCotacoes::grdProdutosColExit() {
    // `ItemEmEdicao` comes from the base window and decides whether the row is recomputed.
    if (ItemEmEdicao()) CalcularItemCotacao();
}

void TmovCotacoes::dtsProdutosUpdateData() {
    CalcularItemCotacao();
}

// The base window's own quantity handling runs first, then the item is recomputed.
void TmovCotacoes::edtQuantidadeExit() {
    TmovDocumento::edtQuantidadeExit();
    grdProdutosColExit();
}

// Returns a refusal message when a purchase order that is not cancelled names this quotation. A
// null situation counts as not cancelled, and the order with the lowest code is the one named. No
// current row, or a null id, refuses nothing.
std::optional<QString> TmovCotacoes::RecusaApagar() {
    // An order made from it names it (a cancelled order lets it go).
    const ds::Query& cotacao = dtmDrevo->tblCotacoes;
    if (!cotacao.active() || cotacao.isEmpty()) return std::nullopt;
    const QVariant id = cotacao.fieldByName(QStringLiteral("ID_COTACAO")).value();
    if (id.isNull()) return std::nullopt;
    ds::Query ordem(dtmSistema->IBODatabase);
    ordem.setSQL(QStringLiteral("SELECT FIRST 1 CD_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA WHERE ID_COTACAO = :ID "
                                "AND COALESCE(TP_SITUACAO, '') <> 'X' ORDER BY CD_ORDEMCOMPRA"));
    ordem.setParam(QStringLiteral("ID"), id);
    ordem.open();
    if (ordem.isEmpty()) return std::nullopt;
    return QStringLiteral("Esta COTAÇÃO DE PREÇOS foi comprada na ORDEM DE COMPRA %1 e não pode ser APAGADA.")
        .arg(ordem.fieldByName(QStringLiteral("CD_ORDEMCOMPRA")).asString());
}

// Walks every item row and recomputes its total. Only rows whose stored total differs are edited
// and posted. The cursor ends on the first row, and the pause lasts only until the closing brace,
// before the header is totalled.
void TmovCotacoes::RecalcularItens() {
    ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
    if (!itens.active()) return;
    {
        TPausaControles pausa(itens);
        const auto valor = [&itens](const char* campo) {
            return itens.fieldByName(QLatin1String(campo)).asFloat();
        };
        for (itens.first(); !itens.eof(); itens.next()) {
            const double total =
                cotacao::TotalItem(valor("NR_QUANTIDADE"), valor("VL_UNITARIO"), valor("PR_DESCONTO"));
            const ds::Field& gravado = itens.fieldByName(QStringLiteral("VL_TOTAL"));
            // A null stored total with a computed zero counts as unchanged, because `mesmoValor`
            // never matches a null field.
            if (mesmoValor(gravado, total) || (gravado.isNull() && total == 0)) continue;
            itens.edit();
            itens.fieldByName(QStringLiteral("VL_TOTAL")).setAsFloat(total);
            itens.post();
        }
        itens.first();
    }
    // Whatever the items came to, the header follows them (a deleted or emptied item too).
    TotalizarCotacao();
}

// ---------------------------------------------------------------------------------------------
// the requisition, the term

void TmovCotacoes::edtRequisicaoExit() {
    ds::Query& cabecalho = dtmDrevo->tblCotacoes;
    if (!cabecalho.isEditing()) return;
    const QVariant requisicao = cabecalho.fieldByName(QStringLiteral("ID_REQUISICAO")).value();
    if (requisicao.isNull()) return;
    // Another requisition for a quotation with items changes only the link.
    if (!dtmDrevo->tblCotacoesProdutos.isEmpty()) return;
    // A requisition already bought is quoted again only when the buyer says so; otherwise the
    // quotation keeps the link it had.
    if (const QString ordem = OrdemDaRequisicao(requisicao);
        !ordem.isEmpty() &&
        !wdg::Dialogs::ask(
            QStringLiteral(
                "Esta REQUISIÇÃO já foi comprada na ORDEM DE COMPRA %1. Deseja copiá-la novamente?")
                .arg(ordem))) {
        cabecalho.fieldByName(QStringLiteral("ID_REQUISICAO")).setValue(m_requisicaoAoEntrar);
        return;
    }
    CopiarRequisicao(requisicao);
}

// Finds the first order, by lowest code, that names the requisition, is not cancelled and has at
// least one item. An empty string means there is none.
QString TmovCotacoes::OrdemDaRequisicao(const QVariant& requisicao) {
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(QStringLiteral("SELECT FIRST 1 O.CD_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA O\n"
                            "WHERE O.ID_REQUISICAO = :R AND COALESCE(O.TP_SITUACAO, '') <> 'X'\n"
                            "AND EXISTS (SELECT 1 FROM DVO_ORDENSCOMPRA_PRODUTOS I WHERE I.ID_ORDEMCOMPRA = "
                            "O.ID_ORDEMCOMPRA)\n"
                            "ORDER BY O.CD_ORDEMCOMPRA"));
    q.setParam(QStringLiteral("R"), requisicao);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CD_ORDEMCOMPRA")).asString();
}

// Copies the requisition's cost centre, stock, delivery date and observations into the header,
// then its products into the quotation's items. A requisition that no longer exists copies
// nothing.
void TmovCotacoes::CopiarRequisicao(const QVariant& requisicao) {
    // Read first, written after: the scratch query serves the numbering as well.
    ds::Query& consulta = dtmSistema->qryConsulta;
    consulta.setSQL(QStringLiteral("SELECT ID_CENTROCUSTO, ID_ESTOQUE, DT_ENTREGA, TL_OBSERVACOES\n"
                                   "FROM DVO_REQUISICOES WHERE ID_REQUISICAO = :ID"));
    consulta.clearParams();
    consulta.setParam(QStringLiteral("ID"), requisicao);
    consulta.open();
    if (consulta.isEmpty()) {
        consulta.close();
        return;
    }
    QVariantMap dados;
    for (const char* campo : {"ID_CENTROCUSTO", "ID_ESTOQUE", "DT_ENTREGA", "TL_OBSERVACOES"})
        dados.insert(QLatin1String(campo), consulta.fieldByName(QLatin1String(campo)).value());
    // Closing after each read leaves the shared scratch query free for the next use.
    consulta.close();
    // The requisition's products in the order its item list shows them.
    consulta.setSQL(QStringLiteral("SELECT I.ID_PRODUTO, I.NR_QUANTIDADE, I.TX_UNIDADE\n"
                                   "FROM DVO_REQUISICOES_PRODUTOS I\n"
                                   "JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO\n"
                                   "WHERE I.ID_REQUISICAO = :ID\n"
                                   "ORDER BY P.TX_DESCRICAO, I.ID_ITEM"));
    consulta.clearParams();
    consulta.setParam(QStringLiteral("ID"), requisicao);
    consulta.open();
    struct Linha {
        QVariant produto, quantidade, unidade;
    };
    std::vector<Linha> linhas;
    for (consulta.first(); !consulta.eof(); consulta.next())
        linhas.push_back({consulta.fieldByName(QStringLiteral("ID_PRODUTO")).value(),
                          consulta.fieldByName(QStringLiteral("NR_QUANTIDADE")).value(),
                          consulta.fieldByName(QStringLiteral("TX_UNIDADE")).value()});
    consulta.close();

    ds::Query& cabecalho = dtmDrevo->tblCotacoes;
    ds::Query& itens = dtmDrevo->tblCotacoesProdutos;
    // Every value read is written to the header field of the same name, nulls included.
    for (auto it = dados.cbegin(); it != dados.cend(); ++it)
        cabecalho.fieldByName(it.key()).setValue(it.value());
    // A new quotation takes its number before its first item.
    cabecalho.post();
    cabecalho.edit();

    // A quotation item is never saved without a quantity.
    const auto semQuantidade = std::count_if(linhas.begin(), linhas.end(),
                                             [](const Linha& l) { return l.quantidade.toDouble() <= 0; });
    {
        TPausaControles pausa(itens);
        // Reserves one code for each item that will be inserted. For example, 5 products with 2
        // lacking a quantity reserve 3.
        const ReservaCodigos reserva(QStringLiteral("DVO_COTACOES_PRODUTOS"),
                                     static_cast<int>(linhas.size() - size_t(semQuantidade)));
        // The items copied together, or none of them.
        compras::EmTransacao({&itens}, [&] {
            for (const Linha& l : linhas) {
                if (l.quantidade.toDouble() <= 0) continue;
                itens.append();
                itens.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(l.produto);
                itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).setValue(l.quantidade);
                itens.fieldByName(QStringLiteral("TX_UNIDADE")).setValue(l.unidade);
                itens.post();
            }
        });
        itens.first();
    }
    // Tells the buyer how many products were left out, only after the copy is done.
    if (semQuantidade > 0) wdg::Dialogs::information(kSemQuantidade.arg(semQuantidade));
}

// Keeps NR_PRAZO in step with the two dates while the header is being edited. For example,
// emission on the 3rd and delivery on the 10th give 7. An invalid pair or reversed dates give a
// null. The field is written only when its nullness or number differs. Changes to NR_PRAZO itself
// come back here but stop at the field-name check.
void TmovCotacoes::dtsDBDataChange(ds::Field* Field) {
    TmovDocumento::dtsDBDataChange(Field);
    if (!Field) return;
    const QString nome = Field->fieldName();
    if (nome != QLatin1String("DT_ENTREGA") && nome != QLatin1String("DT_COTACAO")) return;
    ds::Query& cabecalho = dtmDrevo->tblCotacoes;
    if (!cabecalho.isEditing()) return;
    // The delivery term in days, as the price map shows it.
    const std::optional<int> prazo =
        cotacao::PrazoEntrega(cabecalho.fieldByName(QStringLiteral("DT_COTACAO")).asDateTime(),
                              cabecalho.fieldByName(QStringLiteral("DT_ENTREGA")).asDateTime());
    ds::Field& campo = cabecalho.fieldByName(QStringLiteral("NR_PRAZO"));
    const QVariant novo = prazo ? QVariant(*prazo) : QVariant();
    if (campo.isNull() != novo.isNull() || (prazo && campo.asInteger() != *prazo)) campo.setValue(novo);
}

// ---------------------------------------------------------------------------------------------
// print

std::unique_ptr<report::Report> TmovCotacoes::CriarRelatorio() {
    namespace rc = relatorio_cotacao;
    ds::Query& cabecalho = dtmDrevo->tblCotacoes;
    // The supplier query and three pipelines are created on the first print and reused after that.
    if (!m_fornecedorImpressao) {
        m_fornecedorImpressao =
            ConsultaLeitura(QStringLiteral("qryImprimirFornecedor"),
                            QStringLiteral("SELECT TX_NOME, TX_CNPJ, TX_TELEFONE, TX_EMAIL, TX_CONTATO\n"
                                           "FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = :ID_FORNECEDOR"));
        m_pplCabecalho =
            std::make_unique<report::DatasetPipeline>(cabecalho, report::DatasetPipeline::Range::CurrentRow);
        m_pplItens = std::make_unique<report::DatasetPipeline>(dtmDrevo->tblCotacoesProdutos);
        m_pplFornecedor = std::make_unique<report::DatasetPipeline>(
            *m_fornecedorImpressao, report::DatasetPipeline::Range::CurrentRow);
    }
    // Reopened on every print with the current quotation's supplier, so the supplier pipeline
    // always shows that supplier's single row.
    m_fornecedorImpressao->close();
    m_fornecedorImpressao->setParam(QStringLiteral("ID_FORNECEDOR"),
                                    cabecalho.fieldByName(QStringLiteral("ID_FORNECEDOR")).value());
    m_fornecedorImpressao->open();

    // Codes in words, and the documents named by their ids.
    QVariantMap textos;
    const QString frete = cabecalho.fieldByName(QStringLiteral("TP_FRETE")).asString();
    // "E" prints as Emitente and "D" as Destinatário. Any other code prints blank.
    textos.insert(QStringLiteral("TX_PAGAMENTO_FRETE"),
                  frete == QLatin1String("E")   ? QStringLiteral("Emitente")
                  : frete == QLatin1String("D") ? QStringLiteral("Destinatário")
                                                : QString());
    const ds::Field& prazo = cabecalho.fieldByName(QStringLiteral("NR_PRAZO"));
    // A null term prints blank. Otherwise it prints as, for example, "7 dias".
    textos.insert(QStringLiteral("TX_PRAZO_ENTREGA"),
                  prazo.isNull() ? QString() : QStringLiteral("%1 dias").arg(prazo.asInteger()));
    // The requisition's code is read through the scratch query. A null link, or a requisition that
    // no longer exists, prints an empty number.
    const QVariant requisicao = cabecalho.fieldByName(QStringLiteral("ID_REQUISICAO")).value();
    QString numeroRequisicao;
    if (!requisicao.isNull()) {
        ds::Query& consulta = dtmSistema->qryConsulta;
        consulta.setSQL(
            QStringLiteral("SELECT CD_REQUISICAO FROM DVO_REQUISICOES WHERE ID_REQUISICAO = :ID"));
        consulta.clearParams();
        consulta.setParam(QStringLiteral("ID"), requisicao);
        consulta.open();
        if (!consulta.isEmpty())
            numeroRequisicao = consulta.fieldByName(QStringLiteral("CD_REQUISICAO")).asString();
        consulta.close();
    }
    textos.insert(QStringLiteral("CD_REQUISICAO"), numeroRequisicao);
    // The stock's description comes from the stock list by its id. A null id prints nothing.
    const QVariant estoque = cabecalho.fieldByName(QStringLiteral("ID_ESTOQUE")).value();
    textos.insert(QStringLiteral("TX_ESTOQUE"),
                  estoque.isNull() ? QVariant()
                                   : dtmDrevo->tblEstoques.lookup(QStringLiteral("ID_ESTOQUE"), estoque,
                                                                  QStringLiteral("TX_DESCRICAO")));
    // Rebuilt on every print from the map above, with one row and four fields of the given widths.
    // A field name not in the map returns an invalid QVariant.
    m_pplTextos = std::make_unique<report::CallbackPipeline>(
        QVector<report::CallbackPipeline::Field>{{QStringLiteral("TX_PAGAMENTO_FRETE"), 20},
                                                 {QStringLiteral("TX_PRAZO_ENTREGA"), 20},
                                                 {QStringLiteral("CD_REQUISICAO"), 10},
                                                 {QStringLiteral("TX_ESTOQUE"), 40}},
        [textos](const QString& campo) { return textos.value(campo); });

    // Uses the built-in layout under the model's name, and registers each pipeline under the name
    // the layout reads it by.
    auto relatorio = std::make_unique<report::Report>(QString::fromUtf8(rc::Modelo), rc::Layout());
    relatorio->setPipeline(QLatin1String(rc::Cabecalho), m_pplCabecalho.get());
    relatorio->setPipeline(QLatin1String(rc::Itens), m_pplItens.get());
    relatorio->setPipeline(QLatin1String(rc::Fornecedor), m_pplFornecedor.get());
    relatorio->setPipeline(QLatin1String(rc::Textos), m_pplTextos.get());
    relatorio->setPipeline(QLatin1String(rc::Empresa), &dtmSistema->pplEmpresa);
    relatorio->setPipeline(QLatin1String(rc::Sistema), &dtmSistema->pplSistema);
    relatorio->setImageFolder(dtmSistema->DiretorioSistema);
    return relatorio;
}
