/*
 * Sets up the generic document window for price inquiries, which record a supplier's unit prices
 * for products with no quantities. documentoConsulta describes what TmovDocumento works from: the
 * tables, key, number and date fields, series and messages. The constructor then adds the header
 * fields, the item row and the search panel. FormCreate opens the lookup tables, and MontarSelecao
 * turns the search fields into conditions. CriarRelatorio reloads two read-only queries for the
 * current inquiry and binds them to the built-in layout.
 */
#include "workflow/consultas/umovConsultas.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "workflow/consultas/RelatorioConsulta.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Serie is the same key that FormCreate passes to NumeracaoAutomatica, and Modelo is the same name
// that CriarRelatorio gives the Report. Keep each pair equal when renaming.
TDocumento documentoConsulta() {
    TDocumento d;
    d.Cabecalho = &dtmDrevo->tblConsultas;
    d.Itens = &dtmDrevo->tblConsultasProdutos;
    d.TabelaItens = QStringLiteral("QDR_CONSULTAS_PRODUTOS");
    d.Chave = QStringLiteral("ID_CONSULTA");
    d.CampoNumero = QStringLiteral("CD_CONSULTA");
    d.CampoData = QStringLiteral("DT_CONSULTA");
    d.Serie = QStringLiteral("QDR_CONSULTAS");
    d.Modelo = QString::fromUtf8(relatorio_consulta::Modelo);
    d.ModoSelecao = TDocumento::Selecao::Filtro;
    // The inquiries open on the first one.
    d.UltimaLinhaAoMostrar = false;
    // One product may be priced on several rows (another unit, another date of the same talk).
    d.Mesclar = TDocumento::Mesclagem::Nenhuma;
    d.PadroesSoEmEdicao = true;
    auto& m = d.Mensagens;
    m.Nome = QStringLiteral("CONSULTA DE PREÇOS");
    m.Cancelado = QStringLiteral("Esta CONSULTA DE PREÇOS foi CANCELADA e não pode ser APAGADA.");
    m.SomenteCancelar =
        QStringLiteral("Esta CONSULTA DE PREÇOS não pode mais ser apagada, somente CANCELADA.");
    m.FalhaApagar = QStringLiteral("Não foi possível APAGAR completamente esta CONSULTA DE PREÇOS.");
    m.CancelarEmEdicao = QStringLiteral("A CONSULTA DE PREÇOS deve ser confirmada antes do CANCELAMENTO");
    // Warning shown when printing is asked for while the inquiry is still in edit.
    m.ImprimirEmEdicao = QStringLiteral("A CONSULTA DE PREÇOS deve ser confirmada antes da impressão");
    return d;
}

// Each pair is a label and the code the table stores, for example Cancelada stored as X. The pairs
// feed the header combo and also translate TP_SITUACAO in the search grid.
const QList<QPair<QString, QString>> kSituacoes = {{QStringLiteral("Aguardando"), QStringLiteral("A")},
                                                   {QStringLiteral("Cancelada"), QStringLiteral("X")},
                                                   {QStringLiteral("Encerrada"), QStringLiteral("E")}};

} // namespace

// Builds the header, the item row and the search panel, then adds the cancel and print menu
// entries. The print entry takes the name mnuRelOrdemCompra.
TmovConsultas::TmovConsultas(QWidget* AOwner) : TmovDocumento(AOwner, documentoConsulta()) {
    setWindowTitle(QStringLiteral("Consultas de Preços"));
    pcClientes->setTabText(pcClientes->indexOf(TabSheet2), QStringLiteral("Selecionar"));
    montarCabecalho();
    montarItensConsulta();
    montarProcura();
    AdicionarCancelamento(QStringLiteral("Cancelada1"), QStringLiteral("Cancelar Consulta de Preços"));
    AdicionarImpressao(QStringLiteral("mnuRelOrdemCompra"), QStringLiteral("Consulta de Preços"));
}

TmovConsultas::~TmovConsultas() = default;

void TmovConsultas::montarCabecalho() {
    ds::DataSource* fonte = dtsDB;
    QWidget* g = GroupBox1;

    edtCodigo = wdg::bound<wdg::DbEdit>(g, "edtCodigo", fonte, "CD_CONSULTA");
    edtCodigo->setMaximumWidth(110);

    edtDataConsulta = wdg::bound<wdg::DbDateEdit>(g, "edtDataConsulta", fonte, "DT_CONSULTA");
    edtDataConsulta->setMaximumWidth(130);
    // edtData points at the same editor, so code that works through edtData uses the inquiry date.
    edtData = edtDataConsulta;

    cbxSituacao = CriarSituacao(g, kSituacoes);
    cbxSituacao->setMaximumWidth(200);

    // Stores ID_FORNECEDOR in the inquiry but lists name and CNPJ from tblFornecedores.
    edtFornecedor = new wdg::DbLookupCombo(g);
    edtFornecedor->setObjectName(QStringLiteral("edtFornecedor"));
    edtFornecedor->setListDataset(&dtmKalvorin->tblFornecedores);
    edtFornecedor->setKeyFields(QStringLiteral("ID_FORNECEDOR"));
    edtFornecedor->setDisplayFields(QStringLiteral("TX_NOME;TX_CNPJ"));
    edtFornecedor->setDataSource(fonte);
    edtFornecedor->setDataField(QStringLiteral("ID_FORNECEDOR"));
    // The button beside the supplier registers one, as in the other documents.
    btnFornecedor = CriarAtalho(QStringLiteral("btnFornecedor"), QStringLiteral("..."),
                                QStringLiteral("TcadFornecedores"), g, [this] {
                                    // The supplier list is refreshed only when
                                    // AbrirCadastroRegistrado returns true, so a supplier just
                                    // registered can then be picked.
                                    if (AbrirCadastroRegistrado(QStringLiteral("TcadFornecedores")))
                                        dtmKalvorin->tblFornecedores.refresh();
                                });
    btnFornecedor->setToolTip(QStringLiteral("Fornecedores"));

    // The date, where typing starts, comes first: Tab goes on to the number.
    QGridLayout* grade = LayoutCabecalho;
    grade->addWidget(rotulo(QStringLiteral("Data Consulta"), edtDataConsulta, g), 0, 0);
    grade->addWidget(edtDataConsulta, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Nº Consulta"), edtCodigo, g), 0, 2);
    grade->addWidget(edtCodigo, 0, 3);
    grade->addWidget(rotulo(QStringLiteral("Situação"), cbxSituacao, g), 0, 4);
    grade->addWidget(cbxSituacao, 0, 5);
    auto* fornecedor = new QHBoxLayout;
    fornecedor->setSpacing(2);
    fornecedor->addWidget(edtFornecedor, 1);
    fornecedor->addWidget(btnFornecedor);
    grade->addWidget(rotulo(QStringLiteral("Fornecedor"), edtFornecedor, g), 1, 0);
    // The supplier row spans columns 1 to 5, so the combo and its button take the width of the
    // three field pairs above.
    grade->addLayout(fornecedor, 1, 1, 1, 5);
    // The extra width goes to the number and situation columns; the label columns keep their size.
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);
    setTabOrder(edtDataConsulta, edtCodigo);
    setTabOrder(edtCodigo, edtFornecedor);
}

void TmovConsultas::montarItensConsulta() {
    // Only four columns, because an inquiry has no quantity or total.
    grdProdutos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 12),
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 50),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 6),
        wdg::GridColumn::of(QStringLiteral("VL_UNITARIO"), QStringLiteral("Valor Unitário"), 14)
            .setFormat(QStringLiteral("#,##0.00##")),
    });
    // The description takes the room the few columns leave.
    grdProdutos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Prices, not quantities.
    edtQuantidade->hide();
    // Besides being hidden, the shared quantity editor is cleared of its data field, so it is not
    // tied to any column.
    edtQuantidade->setDataField(QString());
    // Unit-price editor bound to VL_UNITARIO of the item rows, shown with the same format as the
    // grid column.
    edtValorUnitario = new wdg::DbNumberEdit(pnlItem);
    edtValorUnitario->setObjectName(QStringLiteral("edtValorUnitario"));
    edtValorUnitario->setDisplayFormat(QStringLiteral("#,##0.00##"));
    edtValorUnitario->setDecimals(-1);
    edtValorUnitario->setDataSource(dtsProdutos);
    edtValorUnitario->setDataField(QStringLiteral("VL_UNITARIO"));
    edtValorUnitario->setMaximumWidth(140);
    // The description gets stretch factor 1 in the item row; the other editors keep their widths.
    MontarLinhaItem({{{QStringLiteral("Código"), edtProdutoCodigo},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Valor Unitário"), edtValorUnitario}}});
}

void TmovConsultas::montarProcura() {
    QWidget* p = pnlSelecao;
    edtProcurarNumero = new QLineEdit(p);
    edtProcurarNumero->setObjectName(QStringLiteral("edtProcurarNumero"));
    // A searched inquiry number is capped at 10 characters.
    edtProcurarNumero->setMaxLength(10);
    QWidget* datas = CampoPeriodo(p);
    cbxProcurarSituacao = new QComboBox(p);
    cbxProcurarSituacao->setObjectName(QStringLiteral("cbxProcurarSituacao"));
    // Index 0, the blank entry, adds no situation condition. Indexes 1 and 2 are turned into
    // conditions in MontarSelecao.
    cbxProcurarSituacao->addItems({QString(), QStringLiteral("Aguardando"), QStringLiteral("Finalizada")});

    AdicionarCampoSelecao(QStringLiteral("Nº Consulta"), edtProcurarNumero);
    AdicionarCampoSelecao(QStringLiteral("Data Consulta"), datas);
    AdicionarCampoSelecao(QStringLiteral("Situação"), cbxProcurarSituacao);

    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_CONSULTA"), QStringLiteral("Nº Consulta"), 11),
        wdg::GridColumn::of(QStringLiteral("DT_CONSULTA"), QStringLiteral("Data Consulta"), 12)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("ID_FORNECEDOR"), QStringLiteral("Fornecedor"), 46)
            .setLookup(&dtmKalvorin->tblFornecedores, QStringLiteral("ID_FORNECEDOR"),
                       QStringLiteral("TX_NOME")),
        wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 12)
            .setPairs(kSituacoes),
    });
    // Column 2, the supplier name, takes the spare width.
    grdProcurar->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}

// ---------------------------------------------------------------------------------------------

void TmovConsultas::FormCreate() {
    // The base form's setup runs first; then each listed table is opened through Abrir.
    TmovDocumento::FormCreate();
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{
             &dtmSistema->tblUsuarios, &dtmSistema->tblEmpresa, &dtmSistema->tblRelatorios,
             &dtmKalvorin->tblConfiguracao, &dtmKalvorin->tblPlanoContas, &dtmKalvorin->tblCentrosCusto,
             &dtmKalvorin->tblFornecedores, &dtmKalvorin->tblFornecedoresContatos,
             &dtmKalvorin->tblFornecedoresPagamentos, &dtmKalvorin->tblPrazosPagamento,
             &dtmKalvorin->tblFormasPagamento, &dtmKalvorin->tblTiposDocumentos,
             &dtmKalvorin->tblContasDespesas, &dtmDrevo->tblProdutos, &dtmDrevo->tblProdutosEstoques,
             &dtmDrevo->tblTransportadoras, &dtmDrevo->tblConfiguracao})
        Abrir(*d);
    // A number drawn from the series is not typed.
    edtCodigo->setReadOnly(dtmSistema->NumeracaoAutomatica(QStringLiteral("QDR_CONSULTAS")));
    FiltrarListas(false);
}

// Number and period go through the base helpers. For example, picking Finalizada (index 2) adds
// TP_SITUACAO = 'E', while the blank entry adds no situation condition.
void TmovConsultas::MontarSelecao(TSelecao& selecao) {
    selecao.Texto(QStringLiteral("CD_CONSULTA"), edtProcurarNumero->text());
    SelecionarPeriodo(selecao);
    // No inquiry is ever 'F': the finished ones are those closed ('E').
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

// The helper queries and pipelines are made once and kept. Each call reloads both queries with the
// current inquiry's ID_CONSULTA and ID_FORNECEDOR and returns a new Report, which the caller owns.
std::unique_ptr<report::Report> TmovConsultas::CriarRelatorio() {
    namespace rc = relatorio_consulta;
    ds::Query& cabecalho = dtmDrevo->tblConsultas;
    if (!m_itensImpressao) {
        // The products whatever the shared product list holds now.
        m_itensImpressao = ConsultaLeitura(
            QStringLiteral("qryImprimirItens"),
            QStringLiteral("SELECT P.CD_PRODUTO, P.TX_DESCRICAO AS TX_PRODUTO, I.TX_UNIDADE,\n"
                           "I.VL_UNITARIO\n"
                           "FROM QDR_CONSULTAS_PRODUTOS I\n"
                           "JOIN DVO_PRODUTOS P ON P.ID_PRODUTO = I.ID_PRODUTO\n"
                           "WHERE I.ID_CONSULTA = :ID_CONSULTA\n"
                           "ORDER BY P.TX_DESCRICAO, I.ID_ITEM"));
        // Selects only the five supplier columns the detail band prints.
        m_fornecedorImpressao =
            ConsultaLeitura(QStringLiteral("qryImprimirFornecedor"),
                            QStringLiteral("SELECT TX_NOME, TX_CNPJ, TX_TELEFONE, TX_EMAIL, TX_CONTATO\n"
                                           "FROM KLV_FORNECEDORES WHERE ID_FORNECEDOR = :ID_FORNECEDOR"));
        // The header and supplier pipelines print only their current row. The items pipeline reads
        // every row, sorted by description and then by entry order, so repeated products stay
        // together.
        m_pplCabecalho =
            std::make_unique<report::DatasetPipeline>(cabecalho, report::DatasetPipeline::Range::CurrentRow);
        m_pplItens = std::make_unique<report::DatasetPipeline>(*m_itensImpressao);
        m_pplFornecedor = std::make_unique<report::DatasetPipeline>(
            *m_fornecedorImpressao, report::DatasetPipeline::Range::CurrentRow);
    }
    // Closed before the parameter changes so that open runs the query for this inquiry. The
    // supplier query likewise follows the header's ID_FORNECEDOR, not the row the supplier list
    // stands on.
    m_itensImpressao->close();
    m_itensImpressao->setParam(QStringLiteral("ID_CONSULTA"),
                               cabecalho.fieldByName(QStringLiteral("ID_CONSULTA")).value());
    m_itensImpressao->open();
    m_fornecedorImpressao->close();
    m_fornecedorImpressao->setParam(QStringLiteral("ID_FORNECEDOR"),
                                    cabecalho.fieldByName(QStringLiteral("ID_FORNECEDOR")).value());
    m_fornecedorImpressao->open();

    // Modelo names the stored layout the Report is made for, and rc::Layout() supplies the
    // built-in one.
    auto relatorio = std::make_unique<report::Report>(QString::fromUtf8(rc::Modelo), rc::Layout());
    relatorio->setPipeline(QLatin1String(rc::Cabecalho), m_pplCabecalho.get());
    relatorio->setPipeline(QLatin1String(rc::Itens), m_pplItens.get());
    relatorio->setPipeline(QLatin1String(rc::Fornecedor), m_pplFornecedor.get());
    relatorio->setPipeline(QLatin1String(rc::Empresa), &dtmSistema->pplEmpresa);
    relatorio->setPipeline(QLatin1String(rc::Sistema), &dtmSistema->pplSistema);
    relatorio->setImageFolder(dtmSistema->DiretorioSistema);
    return relatorio;
}
