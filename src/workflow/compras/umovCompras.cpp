// The purchase-invoice window: its parts, what it opens, the editing lifecycle with the checks
// and the cost update of Confirmar, the supplier and cost-centre lookups, the search tab with its
// colours, and the menus (NF-e import through the program's hook).

#include "workflow/compras/umovCompras.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbMemo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/GridDelegate.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "workflow/compras/NotaGravada.h"
#include "workflow/compras/umovComprasOrdens.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Empty by default. FormCreate enables both import actions only when it is set, and
// ImportarNotadeCompra1Click returns at once without it. The call gets the window, true when
// linking rather than importing, and the callback to run before anything is written. It returns
// true only when it imported, and the click reads the invoice again only then.
std::function<bool(QWidget*, bool, const std::function<void()>&)> TmovCompras::ImportarNotaCompraHook;
// Empty by default. mnuDANFEClick does nothing without it and, after calling it, refreshes the
// invoice unless it is being edited.
std::function<void(QWidget*)> TmovCompras::ReimprimirDANFEHook;

namespace {

// The access right that PodeAlterar asks dtmSistema->VerificarAcesso for, and only for an invoice
// whose TP_SITUACAO is "P".
const QString kDireitoProcessada = QStringLiteral("05.02.14.99");

// Tells the shared document window which tables, key and fields make up a purchase invoice, how
// its list is selected and what it says to the user.
TDocumento documentoCompra() {
    TDocumento d;
    d.Cabecalho = &dtmDrevo->tblCompras;
    d.Itens = &dtmDrevo->tblComprasProdutos;
    d.TabelaItens = QStringLiteral("DVO_COMPRAS_PRODUTOS");
    d.Chave = QStringLiteral("ID_COMPRA");
    d.CampoNumero = QStringLiteral("CD_DOCUMENTO");
    d.CampoData = QStringLiteral("DT_COMPRA");
    d.Modelo = QStringLiteral("Formulário de Nota de Compra");
    d.ModoSelecao = TDocumento::Selecao::Sql;
    // The "WHERE 1=1 " lets each condition be appended as " AND ...". ManterNovo and the import
    // append " AND ID_COMPRA = :ID_COMPRA" and then OrdemSelecao, which produces one valid
    // statement.
    d.SqlSelecao = QStringLiteral("SELECT * FROM DVO_COMPRAS WHERE 1=1 ");
    d.OrdemSelecao = QStringLiteral(" ORDER BY DT_COMPRA, CD_COMPRA");
    // "1=2" matches no row, so the list opens with the right columns and empty until a search is
    // made.
    d.SqlInicial = QStringLiteral("SELECT * FROM DVO_COMPRAS WHERE 1=2");
    d.UltimaLinhaAoMostrar = true;
    // An invoice lists what the supplier invoiced, line by line.
    d.Mesclar = TDocumento::Mesclagem::Nenhuma;
    d.QuantidadeSemProduto = false;
    d.PadroesSoEmEdicao = false;
    // The lists are narrowed on entering their fields instead.
    d.FiltrarProdutos = false;
    // The texts the document window shows for this kind of document. The delete question warns
    // that payments go with the products.
    auto& m = d.Mensagens;
    m.Nome = QStringLiteral("NOTA DE COMPRA");
    m.ConfirmarApagar = QStringLiteral("Todos os produtos e pagamentos lançados serão apagados. Confirma?");
    m.FalhaApagar = QStringLiteral("Não foi possível apagar completamente esta NOTA DE COMPRA.");
    m.ImprimirEmEdicao = QStringLiteral("A NOTA DE COMPRA deve ser confirmada antes da impressão");
    return d;
}

// A field with its shortcut button at its right.
QWidget* comAtalho(QWidget* campo, QToolButton* atalho, QWidget* pai, QWidget* segundo = nullptr) {
    // The field and its button share one row with no margins, so the pair lines up with plain
    // fields in the same grid column.
    auto* caixa = new QWidget(pai);
    auto* linha = new QHBoxLayout(caixa);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(2);
    // Without a second widget, the field takes the spare width. With one (the CFOP title beside
    // its code), the second takes it and the first keeps its natural size.
    linha->addWidget(campo, segundo ? 0 : 1);
    if (segundo) linha->addWidget(segundo, 1);
    linha->addWidget(atalho);
    return caixa;
}

// A lookup combo that stores `chave` of the chosen row of `lista` into `campo` of `fonte`.
// `exibir` may name several columns separated by ';', as "CD_CFOP;TX_TITULO" does.
wdg::DbLookupCombo* listaChave(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                               ds::Dataset* lista, const char* chave, const char* exibir) {
    auto* l = new wdg::DbLookupCombo(pai);
    l->setObjectName(QLatin1String(nome));
    l->setListDataset(lista);
    l->setKeyFields(QLatin1String(chave));
    l->setDisplayFields(QLatin1String(exibir));
    l->setDataSource(fonte);
    l->setDataField(QLatin1String(campo));
    l->setMinimumContentsLength(8);
    return l;
}

// A combo bound straight to a text field of the header through wdg::bound, with no list dataset of
// its own set here.
wdg::DbLookupCombo* listaCampo(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo) {
    auto* l = wdg::bound<wdg::DbLookupCombo>(pai, nome, fonte, campo);
    l->setMinimumContentsLength(8);
    return l;
}

// A bound number editor. A read-only one also loses focus, so Tab skips the computed totals. The
// default width is 110 pixels, and the percentage editors pass 70.
wdg::DbNumberEdit* numero(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                          const QString& formato, bool somenteLeitura = false, int largura = 110) {
    auto* n = new wdg::DbNumberEdit(pai);
    n->setObjectName(QLatin1String(nome));
    n->setDisplayFormat(formato);
    n->setDataSource(fonte);
    n->setDataField(QLatin1String(campo));
    n->setMaximumWidth(largura);
    if (somenteLeitura) {
        n->setReadOnly(true);
        n->setFocusPolicy(Qt::NoFocus);
    }
    return n;
}

// A combo of (caption, stored code) pairs. Choosing "Processada" in the situation box stores "P"
// in TP_SITUACAO, and an unknown stored code matches no caption.
wdg::DbComboBox* pares(QWidget* pai, const char* nome, ds::DataSource* fonte, const char* campo,
                       const QList<QPair<QString, QString>>& lista) {
    auto* c = new wdg::DbComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setPairs(lista);
    c->setDataSource(fonte);
    c->setDataField(QLatin1String(campo));
    return c;
}

// Search results painted by how the invoice came from an NF-e file.
class PinturaNotaFiscal : public wdg::GridDelegate {
public:
    // Keeps the model so that each paint reaches the dataset behind the rows currently shown.
    PinturaNotaFiscal(wdg::DbGridModel* modelo, QObject* pai)
        : wdg::GridDelegate(modelo, pai), m_modelo(modelo) {}
    // Every row gets a background: cyan for "I", green for "V" and white for anything else. The
    // field is looked up at each paint, so a result set without TP_NFE or a closed dataset falls
    // back to default painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ds::Dataset* d = m_modelo->dataset();
        // `tipo` is null whenever `d` is, so the test below never reads `d` when there is no
        // dataset.
        const ds::Field* tipo = d ? d->findField(QStringLiteral("TP_NFE")) : nullptr;
        if (!tipo || !d->active()) {
            wdg::GridDelegate::paint(painter, option, index);
            return;
        }
        // The row's TP_NFE value goes through CorNotaFiscal, which trims it. A stored "I " still
        // paints cyan.
        painter->fillRect(option.rect, TmovCompras::CorNotaFiscal(d->valueAt(index.row(), *tipo).toString()));
        // Dark text on these light colours, whatever the desktop's palette.
        QStyleOptionViewItem pintada(option);
        pintada.palette.setColor(QPalette::Text, Qt::black);
        wdg::GridDelegate::paint(painter, pintada, index);
    }

private:
    // Not owned; the grid owns the model.
    wdg::DbGridModel* m_modelo;
};

// A coloured caption for the search legend. The background comes from `cor` and the text stays
// black, which matches the rows the delegate paints.
QLabel* legenda(const QString& texto, const QColor& cor, const char* nome, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QLatin1String(nome));
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(96);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, cor);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

// An id counts as missing when it is null, invalid or converts to 0. A chosen id of 0 is therefore
// refused like no choice, and so is a text that does not read as a number.
bool vazio(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toInt() == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// building the window

TmovCompras::TmovCompras(QWidget* AOwner) : TmovDocumento(AOwner, documentoCompra()) {
    setWindowTitle(QStringLiteral("Notas de Compra"));
    resize(1024, 700);
    // The document window's search tab is captioned "Selecionar" here.
    pcClientes->setTabText(pcClientes->indexOf(TabSheet2), QStringLiteral("Selecionar"));
    // "&Produtos" stands beside the items here.
    btnProdutos->hide();
    // Created without a dataset. FormCreate binds it to tblComprasPagamentos only after the base
    // FormCreate, and the payments grid and navigator built in montarPagamentos read it.
    dtsPagamentos = new ds::DataSource(nullptr, this);
    dtsPagamentos->setObjectName(QStringLiteral("dtsPagamentos"));
    // The order of these calls sets the order of the tabs they add to pcProdutos: Informações,
    // then Pagamentos, then Ordens de Compra. The totals box goes under the item grid on the
    // products page.
    montarCabecalho();
    montarItensCompra();
    montarTotais();
    montarInformacoes();
    montarPagamentos();
    montarOrdens();
    montarProcura();
    montarMenus();

    // A value of an item written (a cell or an editor left) gives the item its total again.
    connect(dtsProdutos, &ds::DataSource::fieldChanged, this, [this](ds::Field* f) {
        // Exactly the item columns that feed an item's total. CD_LOTE is editable in the grid but
        // is not listed, so changing it recomputes nothing.
        static const QStringList valores{QStringLiteral("NR_QUANTIDADE"), QStringLiteral("VL_UNITARIO"),
                                         QStringLiteral("PR_DESCONTO"),   QStringLiteral("PR_ICMS"),
                                         QStringLiteral("PR_IPI"),        QStringLiteral("NR_PESO")};
        // Skipped while an NF-e import writes its items and while Confirmar works out the costs.
        // Both set their flag for their whole run, so their own writes do not recompute each line
        // again.
        if (!f || m_importando || m_calculando || !valores.contains(f->fieldName())) return;
        // Run through wdg::runGuarded, as the menu handlers below are, instead of letting
        // grdProdutosColExit run bare inside the signal.
        wdg::runGuarded([this] { grdProdutosColExit(); });
    });
}

// FormCreate installed a callback that captures this window. It is cleared here so the instalment
// table never calls into a destroyed window. The data module may already be gone, hence the null
// test.
TmovCompras::~TmovCompras() {
    if (dtmDrevo) dtmDrevo->tblComprasPagamentos.beforeEdit = nullptr;
}

void TmovCompras::montarCabecalho() {
    ds::DataSource* fonte = dtsDB;
    QWidget* g = GroupBox1;
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;

    // The supplier's name field. On entering, the list narrows to active suppliers, and on leaving
    // it shows all of them again (edtFornecedorEnter and edtFornecedorExit).
    edtFornecedor = listaCampo(g, "edtFornecedor", fonte, "TX_FORNECEDOR");
    edtFornecedor->setMinimumContentsLength(14);
    // Opens the supplier registry. When it was opened and the supplier list has rows, its current
    // row's ID_FORNECEDOR is written into the invoice, which enters edit first if needed. A closed
    // or empty list changes nothing.
    btnFornecedor =
        CriarAtalho(QStringLiteral("btnFornecedor"), QStringLiteral("..."),
                    QStringLiteral("TcadFornecedores"), g, [this] {
                        if (!AbrirCadastroRegistrado(QStringLiteral("TcadFornecedores"))) return;
                        // The supplier the window left current is the invoice's.
                        ds::Query& compra = dtmDrevo->tblCompras;
                        ds::Query& fornecedores = dtmKalvorin->tblFornecedores;
                        if (!fornecedores.active() || fornecedores.isEmpty()) return;
                        if (!compra.isEditing()) compra.edit();
                        compra.fieldByName(QStringLiteral("ID_FORNECEDOR"))
                            .setValue(fornecedores.fieldByName(QStringLiteral("ID_FORNECEDOR")).value());
                    });
    btnFornecedor->setToolTip(QStringLiteral("Fornecedores"));

    // "Tipo de Compra" stores ID_CONTA_DESPESA, chosen from tblContasDespesas by its ID_PLANOCONTA
    // and shown by title.
    edtContaDespesa = listaChave(g, "edtContaDespesa", fonte, "ID_CONTA_DESPESA", &k.tblContasDespesas,
                                 "ID_PLANOCONTA", "TX_TITULO");
    // Each shortcut reads its list again after its registry window, so an entry created there can
    // be chosen at once. Nothing is read when the window was not opened.
    btnContaDespesa = CriarAtalho(QStringLiteral("btnContaDespesa"), QStringLiteral("..."),
                                  QStringLiteral("TcadPlanoContas"), g, [this] {
                                      if (AbrirCadastroRegistrado(QStringLiteral("TcadPlanoContas")))
                                          dtmKalvorin->tblContasDespesas.refresh();
                                  });
    btnContaDespesa->setToolTip(QStringLiteral("Plano de Contas"));

    edtTipoDocumento = listaChave(g, "edtTipoDocumento", fonte, "ID_TIPODOCUMENTO", &k.tblTiposDocumentos,
                                  "ID_TIPODOCUMENTO", "TX_DESCRICAO");
    btnTipoDocumento = CriarAtalho(QStringLiteral("btnTipoDocumento"), QStringLiteral("..."),
                                   QStringLiteral("TcadTiposDocumentos"), g, [this] {
                                       if (AbrirCadastroRegistrado(QStringLiteral("TcadTiposDocumentos")))
                                           dtmKalvorin->tblTiposDocumentos.refresh();
                                   });
    btnTipoDocumento->setToolTip(QStringLiteral("Tipos de Documentos"));

    // The cost-centre text field. Like the supplier, its list narrows to active centres only while
    // the field has focus.
    wwDBLookupCombo1 = listaCampo(g, "wwDBLookupCombo1", fonte, "TX_CENTROCUSTO");
    btnCentroCusto = CriarAtalho(QStringLiteral("btnCentroCusto"), QStringLiteral("..."),
                                 QStringLiteral("TcadCentrosCusto"), g, [this] {
                                     if (AbrirCadastroRegistrado(QStringLiteral("TcadCentrosCusto")))
                                         dtmKalvorin->tblCentrosCusto.refresh();
                                 });
    btnCentroCusto->setToolTip(QStringLiteral("Centros de Custo"));

    edtDocumento = wdg::bound<wdg::DbEdit>(g, "edtDocumento", fonte, "CD_DOCUMENTO");
    edtDocumento->setMaxLength(10);
    edtDocumento->setMaximumWidth(120);

    edtDataEmissao = wdg::bound<wdg::DbDateEdit>(g, "edtData", fonte, "DT_COMPRA");
    edtDataEmissao->setMaximumWidth(130);
    // edtData is the same widget, so any code that reaches the date through edtData works on the
    // issue date, DT_COMPRA, which is also the document's date field.
    edtData = edtDataEmissao;

    edtDataLancamento = wdg::bound<wdg::DbDateEdit>(g, "edtDataLancamento", fonte, "DT_LANCAMENTO");
    edtDataLancamento->setMaximumWidth(130);

    edtEstoque =
        listaChave(g, "edtEstoque", fonte, "ID_ESTOQUE", &d.tblEstoques, "ID_ESTOQUE", "TX_DESCRICAO");
    // Its list shows whole names; the box itself grows with the window.
    edtEstoque->setMinimumContentsLength(10);
    btnEstoque = CriarAtalho(QStringLiteral("btnEstoque"), QStringLiteral("..."),
                             QStringLiteral("TcadEstoques"), g, [this] {
                                 if (AbrirCadastroRegistrado(QStringLiteral("TcadEstoques")))
                                     dtmDrevo->tblEstoques.refresh();
                             });
    btnEstoque->setToolTip(QStringLiteral("Estoques"));

    // Code and title are two combos over the same ID_CFOP. Choosing in either changes the value
    // both show: one lists code first, the other title first.
    edtCfopCodigo =
        listaChave(g, "edtCfopCodigo", fonte, "ID_CFOP", &d.tblCFOP, "ID_CFOP", "CD_CFOP;TX_TITULO");
    edtCfopCodigo->setMinimumContentsLength(5);
    edtCfopCodigo->setMaximumWidth(90);
    edtCfopTitulo =
        listaChave(g, "edtCfopTitulo", fonte, "ID_CFOP", &d.tblCFOP, "ID_CFOP", "TX_TITULO;CD_CFOP");
    edtCfopTitulo->setMinimumContentsLength(6);
    btnCfop =
        CriarAtalho(QStringLiteral("btnCfop"), QStringLiteral("..."), QStringLiteral("TcadCFOP"), g, [this] {
            if (AbrirCadastroRegistrado(QStringLiteral("TcadCFOP"))) dtmDrevo->tblCFOP.refresh();
        });
    btnCfop->setToolTip(QStringLiteral("CFOP"));

    chkProdutosFornecedor = new QCheckBox(QStringLiteral("Somente Produtos deste Fornecedor"), g);
    chkProdutosFornecedor->setObjectName(QStringLiteral("chkProdutosFornecedor"));

    // Read-only, unfocusable and hidden. It is kept as edtSituacao, which PintarSituacao paints
    // yellow for a processed invoice ("P").
    cbxSituacao = pares(g, "edtSituacao", fonte, "TP_SITUACAO",
                        {{QStringLiteral("Aguardando"), QStringLiteral("A")},
                         {QStringLiteral("Processada"), QStringLiteral("P")},
                         {QStringLiteral("Liberada"), QStringLiteral("L")},
                         {QStringLiteral("Conferida"), QStringLiteral("C")},
                         {QStringLiteral("Divergente"), QStringLiteral("D")},
                         {QStringLiteral("Pendente"), QStringLiteral("N")}});
    cbxSituacao->setReadOnly(true);
    cbxSituacao->setFocusPolicy(Qt::NoFocus);
    cbxSituacao->hide();
    edtSituacao = cbxSituacao;

    // Three captioned fields a row, the date where typing starts first: the header fits a
    // 1024-pixel screen and Tab reaches every field from the date.
    QGridLayout* grade = LayoutCabecalho;
    grade->addWidget(rotulo(QStringLiteral("Data Emissão "), edtDataEmissao, g), 0, 0);
    grade->addWidget(edtDataEmissao, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Fornecedor"), edtFornecedor, g), 0, 2);
    grade->addWidget(comAtalho(edtFornecedor, btnFornecedor, g), 0, 3);
    grade->addWidget(rotulo(QStringLiteral("Nº Documento"), edtDocumento, g), 0, 4);
    grade->addWidget(edtDocumento, 0, 5);

    grade->addWidget(rotulo(QStringLiteral("Dt Entrada/Lanc"), edtDataLancamento, g), 1, 0);
    grade->addWidget(edtDataLancamento, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Compra"), edtContaDespesa, g), 1, 2);
    grade->addWidget(comAtalho(edtContaDespesa, btnContaDespesa, g), 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Documento"), edtTipoDocumento, g), 1, 4);
    grade->addWidget(comAtalho(edtTipoDocumento, btnTipoDocumento, g), 1, 5);

    grade->addWidget(rotulo(QStringLiteral("Estoque"), edtEstoque, g), 2, 0);
    grade->addWidget(comAtalho(edtEstoque, btnEstoque, g), 2, 1);
    grade->addWidget(rotulo(QStringLiteral("Centro de Custo"), wwDBLookupCombo1, g), 2, 2);
    grade->addWidget(comAtalho(wwDBLookupCombo1, btnCentroCusto, g), 2, 3);
    grade->addWidget(rotulo(QStringLiteral("CFOP"), edtCfopCodigo, g), 2, 4);
    grade->addWidget(comAtalho(edtCfopCodigo, btnCfop, g, edtCfopTitulo), 2, 5);
    grade->addWidget(chkProdutosFornecedor, 3, 1, 1, 5);
    grade->addWidget(cbxSituacao, 4, 0);
    // Columns 1, 3 and 5 hold the fields and share the spare width 1:2:2, while the caption
    // columns keep their natural size.
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 2);
    grade->setColumnStretch(5, 2);

    // The Tab chain, in the grid's reading order and then the checkbox. The CFOP title comes right
    // after its code.
    QWidget* const ordem[] = {edtDataEmissao,  edtFornecedor,    edtDocumento,         edtDataLancamento,
                              edtContaDespesa, edtTipoDocumento, edtEstoque,           wwDBLookupCombo1,
                              edtCfopCodigo,   edtCfopTitulo,    chkProdutosFornecedor};
    // Starting at 1 links each widget to the one before it. These 11 widgets give 10 setTabOrder
    // calls, from the issue date to the checkbox.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    // Vigiar takes an enter action and then a leave action.
    Vigiar(
        edtFornecedor, [this] { edtFornecedorEnter(); }, [this] { edtFornecedorExit(); });
    Vigiar(
        wwDBLookupCombo1, [this] { wwDBLookupCombo1Enter(); }, [this] { wwDBLookupCombo1Exit(); });
}

void TmovCompras::montarItensCompra() {
    // Cells can be edited, but the grid adds no rows. Items are added on the item line below it.
    grdProdutos->setRowSelect(false);
    grdProdutos->setReadOnly(false);
    grdProdutos->setAllowInsert(false);
    // A read-only column. Product, codes, unit and quantity cannot be typed in the grid.
    const auto fixa = [](const char* campo, const char* titulo, int largura) {
        return wdg::GridColumn::of(QLatin1String(campo), QString::fromUtf8(titulo), largura).setReadOnly();
    };
    // An editable column with its display format. The editable value columns (weight, unit price,
    // discount, ICMS, IPI) all appear in the list that recomputes an item's total.
    const auto valor = [](const char* campo, const char* titulo, int largura, const char* formato) {
        return wdg::GridColumn::of(QLatin1String(campo), QString::fromUtf8(titulo), largura)
            .setFormat(QLatin1String(formato));
    };
    // Product, unit and quantity are chosen on the line below the grid, where the product gives its
    // defaults and a delivered order item follows its quantity.
    grdProdutos->setColumns({
        fixa("CD_PRODUTO", "Cod.Prod.", 7),
        fixa("CD_PRODUTO_FABRICANTE", "Cod.Fabric.", 8),
        fixa("TX_PRODUTO", "Descrição", 22),
        valor("NR_PESO", "Peso", 6, "#,##0.###"),
        fixa("CD_CLASSIFICACAO_PRODUTO", "Class.Fiscal", 9),
        fixa("CD_SITUACAO", "Sit.Trib.", 6),
        fixa("TX_UNIDADE", "Unid.", 5),
        fixa("NR_QUANTIDADE", "Quant.", 7).setFormat(QStringLiteral("#,##0.###")),
        valor("VL_UNITARIO", "Vlr.Unitário", 10, "#,##0.00##"),
        valor("PR_DESCONTO", "% Desc.", 6, "#,##0.00"),
        fixa("VL_TOTAL", "Vlr.Total", 10).setFormat(QStringLiteral("#,##0.00")),
        valor("PR_ICMS", "% ICMS", 6, "#,##0.00"),
        valor("PR_IPI", "% IPI", 6, "#,##0.00"),
        wdg::GridColumn::of(QStringLiteral("CD_LOTE"), QStringLiteral("Lote"), 6),
    });

    // The manufacturer's code on the item line shows the code and the description. Leaving it runs
    // the description's leave handler (edtProdutoDescricaoExit), so both fields settle the product
    // the same way.
    edtProdutoCodigoFabricante = new wdg::DbLookupCombo(pnlItem);
    edtProdutoCodigoFabricante->setObjectName(QStringLiteral("edtProdutoCodigoFabricante"));
    edtProdutoCodigoFabricante->setDisplayFields(QStringLiteral("CD_PRODUTO_FABRICANTE;TX_DESCRICAO"));
    edtProdutoCodigoFabricante->setDataSource(dtsProdutos);
    edtProdutoCodigoFabricante->setDataField(QStringLiteral("CD_PRODUTO_FABRICANTE"));
    edtProdutoCodigoFabricante->setMinimumContentsLength(10);
    edtValorUnitario =
        numero(pnlItem, "edtValorUnitario", dtsProdutos, "VL_UNITARIO", QStringLiteral("#,##0.00##"));
    edtDescontoItem =
        numero(pnlItem, "edtDescontoItem", dtsProdutos, "PR_DESCONTO", QStringLiteral("#,##0.00"), false, 70);
    edtIpiItem = numero(pnlItem, "edtIpiItem", dtsProdutos, "PR_IPI", QStringLiteral("#,##0.00"), false, 70);
    edtIcmsItem =
        numero(pnlItem, "edtIcmsItem", dtsProdutos, "PR_ICMS", QStringLiteral("#,##0.00"), false, 70);
    // The description is the only entry with stretch 1, so it takes the line's spare width.
    MontarLinhaItem({{{QStringLiteral("Cód.Prod."), edtProdutoCodigo},
                      {QStringLiteral("Cód.Fabric."), edtProdutoCodigoFabricante},
                      {QStringLiteral("Descrição"), edtProdutoDescricao, 1},
                      {QStringLiteral("Unid."), edtUnidade},
                      {QStringLiteral("Quant."), edtQuantidade},
                      {QStringLiteral("Vlr.Unitário"), edtValorUnitario},
                      {QStringLiteral("% Desc."), edtDescontoItem},
                      {QStringLiteral("% IPI"), edtIpiItem},
                      {QStringLiteral("% ICMS"), edtIcmsItem}}});
    Vigiar(
        edtProdutoCodigoFabricante, [this] { edtProdutoCodigoFabricanteEnter(); },
        [this] { edtProdutoDescricaoExit(); });
    // Entering the items panel runs grdProdutosEnter. No leave action is attached.
    Vigiar(pnlItens, [this] { grdProdutosEnter(); }, {});

    // These three buttons stand in the footer in the order Produtos, Detalhes, Ordens de Compra,
    // each at least 100 pixels wide and text only.
    RxSpeedButton1 =
        CriarAtalho(QStringLiteral("RxSpeedButton1"), QStringLiteral("&Produtos"),
                    QStringLiteral("TcadProdutos"), tshProdutos, [this] { RxSpeedButton1Click(); });
    RxSpeedButton3 = new QToolButton(tshProdutos);
    RxSpeedButton3->setObjectName(QStringLiteral("RxSpeedButton3"));
    RxSpeedButton3->setText(QStringLiteral("&Detalhes"));
    RxSpeedButton3->setToolTip(QStringLiteral("Lote, série, observação e aplicação dos produtos"));
    RxSpeedButton2 = new QToolButton(tshProdutos);
    RxSpeedButton2->setObjectName(QStringLiteral("RxSpeedButton2"));
    RxSpeedButton2->setText(QStringLiteral("&Ordens de Compra"));
    RxSpeedButton2->setToolTip(QStringLiteral("Faturar as Ordens de Compra abertas do fornecedor"));
    for (QToolButton* b : {RxSpeedButton1, RxSpeedButton3, RxSpeedButton2}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(100);
        LayoutRodapeItens->addWidget(b);
    }
    wdg::connectGuarded(RxSpeedButton3, &QToolButton::clicked, this, &TmovCompras::RxSpeedButton3Click);
    wdg::connectGuarded(RxSpeedButton2, &QToolButton::clicked, this, &TmovCompras::RxSpeedButton2Click);
}

void TmovCompras::montarTotais() {
    ds::DataSource* fonte = dtsDB;
    pnlTotais = new QGroupBox(tshProdutos);
    pnlTotais->setObjectName(QStringLiteral("pnlTotais"));
    QWidget* p = pnlTotais;
    // The same two-decimal format is used for the discount percentage as for money.
    const QString dinheiro = QStringLiteral("#,##0.00");
    // The four computed totals and the note's total are read-only and skipped by Tab. Discount,
    // freight, insurance, freight payer and apportionment can be typed.
    edtSubtotal = numero(p, "edtSubtotal", fonte, "VL_SUBTOTAL", dinheiro, true, 130);
    edtBaseCalculo = numero(p, "edtBaseCalculo", fonte, "VL_BASE_CALCULO", dinheiro, true, 130);
    edtValorIcms = numero(p, "edtValorIcms", fonte, "VL_ICMS", dinheiro, true, 130);
    edtValorIpi = numero(p, "edtValorIpi", fonte, "VL_IPI", dinheiro, true, 130);
    edtPercentualDesconto = numero(p, "edtPercentualDesconto", fonte, "PR_DESCONTO", dinheiro, false, 80);
    edtValorDesconto = numero(p, "edtValorDesconto", fonte, "VL_DESCONTO", dinheiro, false, 130);
    edtValorFrete = numero(p, "edtValorFrete", fonte, "VL_FRETE", dinheiro, false, 130);
    edtValorSeguro = numero(p, "edtValorSeguro", fonte, "VL_SEGURO", dinheiro, false, 130);
    cbxFrete = pares(p, "cbxFrete", fonte, "TP_FRETE",
                     {{QStringLiteral("Destinatário"), QStringLiteral("D")},
                      {QStringLiteral("Emitente"), QStringLiteral("E")}});
    cbxRateio = pares(p, "cbxRateio", fonte, "TP_RATEIO",
                      {{QStringLiteral("Valor"), QStringLiteral("V")},
                       {QStringLiteral("Peso"), QStringLiteral("P")},
                       {QStringLiteral("Quantidade "), QStringLiteral("Q")}});
    edtValorTotal = numero(p, "edtValorTotal", fonte, "VL_TOTAL", dinheiro, true, 140);
    QFont negrito = edtValorTotal->font();
    negrito.setBold(true);
    edtValorTotal->setFont(negrito);

    auto* grade = new QGridLayout(p);
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(2);
    struct Campo {
        const char* rotulo;
        QWidget* campo;
    };
    const Campo linha1[] = {{"Valor Total Produtos", edtSubtotal},
                            {"Base de Cálculo", edtBaseCalculo},
                            {"Valor ICMS", edtValorIcms},
                            {"Valor IPI", edtValorIpi},
                            {"Desconto (%)", edtPercentualDesconto},
                            {"Valor Desconto", edtValorDesconto}};
    const Campo linha2[] = {{"Valor Frete", edtValorFrete},
                            {"Valor Seguro", edtValorSeguro},
                            {"Frete por Conta", cbxFrete},
                            {"Rateio do Frete", cbxRateio},
                            {"Valor Total da Nota", edtValorTotal}};
    // Each field sits under its caption in the same column. The first set fills rows 0 and 1, and
    // the second set fills rows 2 and 3 from column 0 again.
    int coluna = 0;
    for (const Campo& c : linha1) {
        auto* r = new QLabel(QString::fromUtf8(c.rotulo), p);
        r->setBuddy(c.campo);
        grade->addWidget(r, 0, coluna);
        grade->addWidget(c.campo, 1, coluna++);
    }
    coluna = 0;
    for (const Campo& c : linha2) {
        auto* r = new QLabel(QString::fromUtf8(c.rotulo), p);
        r->setBuddy(c.campo);
        grade->addWidget(r, 2, coluna);
        grade->addWidget(c.campo, 3, coluna++);
    }
    // Column 6 is empty and takes the spare width, so the fields stay packed to the left.
    grade->setColumnStretch(6, 1);
    // The box is placed only when the products page is laid out vertically. Otherwise it is
    // created but not added to any layout.
    if (auto* pagina = qobject_cast<QVBoxLayout*>(tshProdutos->layout())) pagina->addWidget(pnlTotais);

    // Leaving any of them recomputes the totals; the percentage editor makes it the typed half.
    for (QWidget* w : std::initializer_list<QWidget*>{edtPercentualDesconto, edtValorDesconto, edtValorFrete,
                                                      edtValorSeguro, cbxFrete, cbxRateio})
        Vigiar(w, {}, [this, w] { CalcularTotal(w); });
}

void TmovCompras::montarInformacoes() {
    ds::DataSource* fonte = dtsDB;
    // Enabled only while editing, through HabilitarEdicao.
    TabSheet4 = new QWidget(pcProdutos);
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    QWidget* p = TabSheet4;
    edtObservacoes = wdg::bound<wdg::DbMemo>(p, "edtObservacoes", fonte, "TL_OBSERVACOES");
    edtTransportadora = listaCampo(p, "edtTransportadora", fonte, "TX_TRANSPORTADORA");
    btnTransportadora = CriarAtalho(QStringLiteral("btnTransportadora"), QStringLiteral("..."),
                                    QStringLiteral("TcadTransportadoras"), p, [this] {
                                        if (AbrirCadastroRegistrado(QStringLiteral("TcadTransportadoras")))
                                            dtmDrevo->tblTransportadoras.refresh();
                                    });
    btnTransportadora->setToolTip(QStringLiteral("Transportadoras"));
    cbxTransporte = pares(p, "cbxTransporte", fonte, "TP_TRANSPORTE",
                          {{QStringLiteral("Rodoviário"), QStringLiteral("R")},
                           {QStringLiteral("Aéreo"), QStringLiteral("A")},
                           {QStringLiteral("Ferroviário"), QStringLiteral("F")},
                           {QStringLiteral("Marítimo"), QStringLiteral("M")}});
    edtContato = wdg::bound<wdg::DbEdit>(p, "edtContato", fonte, "TX_CONTATO");
    // Weights keep three decimals, where money keeps two.
    edtPesoLiquido = numero(p, "edtPesoLiquido", fonte, "NR_PESO_LIQUIDO", QStringLiteral("#,##0.000"));
    edtPesoBruto = numero(p, "edtPesoBruto", fonte, "NR_PESO_BRUTO", QStringLiteral("#,##0.000"));
    cbxIpi = pares(p, "cbxIpi", fonte, "TP_IPI",
                   {{QStringLiteral("Valor Total"), QStringLiteral("T")},
                    {QStringLiteral("Valor Total + Frete + Seguro"), QStringLiteral("F")}});
    edtChaveNFE = wdg::bound<wdg::DbEdit>(p, "edtChaveNFE", fonte, "CD_NFE_CHAVE");
    // The key comes with the NF-e file; it is what keeps a note from being imported twice.
    edtChaveNFE->setReadOnly(true);

    auto* grade = new QGridLayout(p);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setHorizontalSpacing(8);
    grade->addWidget(rotulo(QStringLiteral("Transportadora"), edtTransportadora, p), 0, 0);
    grade->addWidget(comAtalho(edtTransportadora, btnTransportadora, p), 0, 1, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Tipo de Transporte"), cbxTransporte, p), 0, 4);
    grade->addWidget(cbxTransporte, 0, 5);
    grade->addWidget(rotulo(QStringLiteral("Contato"), edtContato, p), 1, 0);
    grade->addWidget(edtContato, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Peso Líquido"), edtPesoLiquido, p), 1, 2);
    grade->addWidget(edtPesoLiquido, 1, 3);
    grade->addWidget(rotulo(QStringLiteral("Peso Bruto"), edtPesoBruto, p), 1, 4);
    grade->addWidget(edtPesoBruto, 1, 5);
    grade->addWidget(rotulo(QStringLiteral("Cálculo do IPI sobre"), cbxIpi, p), 2, 0);
    grade->addWidget(cbxIpi, 2, 1);
    grade->addWidget(rotulo(QStringLiteral("Chave NFE"), edtChaveNFE, p), 2, 2);
    grade->addWidget(edtChaveNFE, 2, 3, 1, 3);
    auto* obs = new QLabel(QStringLiteral("Observações"), p);
    obs->setBuddy(edtObservacoes);
    // The caption aligns with the memo's top line. Row 3's stretch gives the memo all the spare
    // height.
    grade->addWidget(obs, 3, 0, Qt::AlignRight | Qt::AlignTop);
    grade->addWidget(edtObservacoes, 3, 1, 1, 5);
    grade->setRowStretch(3, 1);
    grade->setColumnStretch(1, 2);
    grade->setColumnStretch(3, 1);
    grade->setColumnStretch(5, 1);
    // "&n" makes Alt+N the tab's mnemonic, since P is already taken by the products button.
    pcProdutos->addTab(TabSheet4, QStringLiteral("I&nformações"));

    Vigiar(cbxIpi, {}, [this] { CalcularTotal(cbxIpi); });
}

// Builds the Pagamentos tab: payment condition and term with their shortcuts, the two action
// buttons, the instalment grid and its navigator. Like Informações, HabilitarEdicao enables it
// only while editing.
void TmovCompras::montarPagamentos() {
    ds::DataSource* fonte = dtsDB;
    TabSheet3 = new QWidget(pcProdutos);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    QWidget* p = TabSheet3;
    edtFormaPagamento = listaCampo(p, "edtFormaPagamento", fonte, "TX_FORMAPAGAMENTO");
    btnFormaPagamento = CriarAtalho(QStringLiteral("btnFormaPagamento"), QStringLiteral("..."),
                                    QStringLiteral("TcadFormasPagamento"), p, [this] {
                                        if (AbrirCadastroRegistrado(QStringLiteral("TcadFormasPagamento")))
                                            dtmKalvorin->tblFormasPagamento.refresh();
                                    });
    btnFormaPagamento->setToolTip(QStringLiteral("Formas de Pagamento"));
    lcbPrazoPgto = listaCampo(p, "lcbPrazoPgto", fonte, "TX_PRAZOPAGAMENTO");
    btnPrazoPagamento = CriarAtalho(QStringLiteral("btnPrazoPagamento"), QStringLiteral("..."),
                                    QStringLiteral("TcadPrazosPagamento"), p, [this] {
                                        if (AbrirCadastroRegistrado(QStringLiteral("TcadPrazosPagamento")))
                                            dtmKalvorin->tblPrazosPagamento.refresh();
                                    });
    btnPrazoPagamento->setToolTip(QStringLiteral("Prazos de Pagamento"));
    btnLancarPagamentos = new QPushButton(QStringLiteral("Lançar Pagamentos"), p);
    btnLancarPagamentos->setObjectName(QStringLiteral("btnLancarPagamentos"));
    btnLancarPagamentos->setToolTip(QStringLiteral("Gera Pagamentos"));
    SpeedButton5 = new QPushButton(QStringLiteral("Apropriação de Custos"), p);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setToolTip(QStringLiteral("Gera Pagamentos"));

    // Instalments are not inserted from the grid itself; the navigator's Inserir appends them.
    grdPagamentos = new wdg::DbGrid(p);
    grdPagamentos->setObjectName(QStringLiteral("grdPagamentos"));
    grdPagamentos->setAllowInsert(false);
    grdPagamentos->setDataSource(dtsPagamentos);
    const QString data = QStringLiteral("dd/mm/yyyy"), dinheiro = QStringLiteral("#,##0.00");
    grdPagamentos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_CREDITO"), QStringLiteral("Documento"), 14),
        wdg::GridColumn::of(QStringLiteral("DT_VENCIMENTO"), QStringLiteral("Dt.Vencimento"), 11)
            .setFormat(data),
        wdg::GridColumn::of(QStringLiteral("VL_DOCUMENTO"), QStringLiteral("Vlr.Documento"), 12)
            .setFormat(dinheiro),
        wdg::GridColumn::of(QStringLiteral("DT_PAGAMENTO"), QStringLiteral("Dt.Pagamento"), 11)
            .setFormat(data),
        wdg::GridColumn::of(QStringLiteral("VL_PAGAMENTO"), QStringLiteral("Vlr.Pagamento"), 12)
            .setFormat(dinheiro),
        wdg::GridColumn::of(QStringLiteral("TX_REFERENCIA"), QStringLiteral("Referência"), 16),
        wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 24),
        wdg::GridColumn::of(QStringLiteral("NR_PARCELA"), QStringLiteral("NP"), 3),
        wdg::GridColumn::of(QStringLiteral("NR_PARCELAS"), QStringLiteral("TP"), 3),
    });

    // Only Insert, Delete, Post and Cancel are shown. Insert always adds at the end.
    navPagamentos = new wdg::Navigator(p);
    navPagamentos->setObjectName(QStringLiteral("navPagamentos"));
    navPagamentos->setVisibleButtons(
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    navPagamentos->setCaption(wdg::NavButton::Insert, QStringLiteral("Inserir"));
    navPagamentos->setInsertAppends(true);
    // Every button but Delete is renamed "btnPag" plus the navigator's own name from its fourth
    // character on. The hidden buttons are renamed too.
    for (const wdg::NavButton b : {wdg::NavButton::First, wdg::NavButton::Prior, wdg::NavButton::Next,
                                   wdg::NavButton::Last, wdg::NavButton::Edit, wdg::NavButton::Refresh,
                                   wdg::NavButton::Insert, wdg::NavButton::Post, wdg::NavButton::Cancel})
        navPagamentos->button(b)->setObjectName(QStringLiteral("btnPag") +
                                                wdg::Navigator::objectNameOf(b).mid(3));
    // Delete keeps its own name and runs wwNavButton2Click in place of the navigator's plain
    // delete.
    navPagamentos->button(wdg::NavButton::Delete)->setObjectName(QStringLiteral("wwNavButton2"));
    navPagamentos->setDataSource(dtsPagamentos);
    navPagamentos->setHandler(wdg::NavButton::Delete, [this] { wwNavButton2Click(); });

    auto* coluna = new QVBoxLayout(p);
    coluna->setContentsMargins(6, 6, 6, 6);
    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo(QStringLiteral("Condição de Pagamento"), edtFormaPagamento, p));
    linha->addWidget(comAtalho(edtFormaPagamento, btnFormaPagamento, p), 1);
    linha->addWidget(rotulo(QStringLiteral("Prazo de Pagamento"), lcbPrazoPgto, p));
    linha->addWidget(comAtalho(lcbPrazoPgto, btnPrazoPagamento, p), 1);
    linha->addWidget(btnLancarPagamentos);
    linha->addWidget(SpeedButton5);
    coluna->addLayout(linha);
    coluna->addWidget(grdPagamentos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(navPagamentos);
    rodape->addStretch(1);
    coluna->addLayout(rodape);
    pcProdutos->addTab(TabSheet3, QStringLiteral("Pagamentos"));

    wdg::connectGuarded(btnLancarPagamentos, &QPushButton::clicked, this,
                        &TmovCompras::btnLancarPagamentosClick);
    wdg::connectGuarded(SpeedButton5, &QPushButton::clicked, this, &TmovCompras::SpeedButton5Click);
    // Leaving the payment term runs lcbPrazoPgtoExit. The condition box next to it has no leave
    // action.
    Vigiar(lcbPrazoPgto, {}, [this] { lcbPrazoPgtoExit(); });
}

void TmovCompras::montarOrdens() {
    TabSheet5 = new QWidget(pcProdutos);
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    // A data source of its own over tblComprasOrdens, owned by the window. Only this tab's grid
    // reads it.
    auto* fonte = new ds::DataSource(&dtmDrevo->tblComprasOrdens, this);
    fonte->setObjectName(QStringLiteral("dtsComprasOrdens"));
    grdOrdens = new wdg::DbGrid(TabSheet5);
    grdOrdens->setObjectName(QStringLiteral("grdOrdens"));
    grdOrdens->setRowSelect(true);
    grdOrdens->setDataSource(fonte);
    grdOrdens->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_ORDEMCOMPRA"), QStringLiteral("Ordem Compra"), 14),
        wdg::GridColumn::of(QStringLiteral("DT_ORDEMCOMPRA"), QStringLiteral("Data"), 11)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("TX_SITUACAO"), QStringLiteral("Situação"), 20),
    });
    auto* coluna = new QVBoxLayout(TabSheet5);
    coluna->setContentsMargins(6, 6, 6, 6);
    coluna->addWidget(grdOrdens);
    pcProdutos->addTab(TabSheet5, QStringLiteral("Ordens de Compra"));
}

void TmovCompras::montarProcura() {
    // Search-only copies of the supplier and cost-centre lists. They are opened on entering the
    // search tab and closed on leaving it, so each visit reads them again and the editing lists
    // stay as they are.
    tblSelecionarFornecedor = ListaFornecedores(QStringLiteral("tblSelecionarFornecedor"));
    tblSelecionarCentroCusto = ListaCentrosCusto(QStringLiteral("tblSelecionarCentroCusto"));

    QWidget* p = pnlSelecao;
    QWidget* datas = CampoPeriodo(p);
    edtProcurarDocumento = new QLineEdit(p);
    edtProcurarDocumento->setObjectName(QStringLiteral("edtProcurarDocumento"));
    edtProcurarDocumento->setMaxLength(10);
    edtProcurarOrdem = new QLineEdit(p);
    edtProcurarOrdem->setObjectName(QStringLiteral("edtProcurarOrdem"));
    edtProcurarOrdem->setMaxLength(10);
    // Each search box is at least 20 characters wide and returns the ID column named by `chave`
    // for the row it shows.
    const auto procura = [p](const char* nome, ds::Query* q, const char* chave, const char* exibir) {
        wdg::LookupBox* l = CaixaProcura(p, nome, q, chave, exibir);
        l->setMinimumContentsLength(20);
        return l;
    };
    edtProcurarCentroCusto =
        procura("edtProcurarCentroCusto", tblSelecionarCentroCusto.get(), "ID_CENTROCUSTO", "TX_TITULO");
    edtProcurarFornecedor =
        procura("edtProcurarFornecedor", tblSelecionarFornecedor.get(), "ID_FORNECEDOR", "TX_NOME");

    AdicionarCampoSelecao(QStringLiteral("Data Emissão "), datas);
    AdicionarCampoSelecao(QStringLiteral("Nº Documento"), edtProcurarDocumento);
    AdicionarCampoSelecao(QStringLiteral("Ordem de Compra"), edtProcurarOrdem);
    AdicionarCampoSelecao(QStringLiteral("Centro de Custo"), edtProcurarCentroCusto);
    AdicionarCampoSelecao(QStringLiteral("Fornecedor"), edtProcurarFornecedor, 2);

    // The result grid is given its columns here. Its rows are painted through PinturaNotaFiscal.
    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("DT_COMPRA"), QStringLiteral("Data Emissão"), 12)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("CD_DOCUMENTO"), QStringLiteral("Nº Documento"), 12),
        wdg::GridColumn::of(QStringLiteral("TX_FORNECEDOR"), QStringLiteral("Fornecedor"), 36),
        wdg::GridColumn::of(QStringLiteral("TX_CENTROCUSTO"), QStringLiteral("Centro de Custo"), 26),
        wdg::GridColumn::of(QStringLiteral("VL_TOTAL"), QStringLiteral("Valor Total"), 13)
            .setFormat(QStringLiteral("#,##0.00")),
    });
    // Parented to the grid, which owns and destroys it.
    grdProcurar->setItemDelegate(new PinturaNotaFiscal(grdProcurar->gridModel(), grdProcurar));

    // The colour legend under the results.
    auto* pnlLegenda = new QWidget(TabSheet2);
    pnlLegenda->setObjectName(QStringLiteral("pnlLegenda"));
    auto* linha = new QHBoxLayout(pnlLegenda);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel(QStringLiteral("Nota Fiscal:"), pnlLegenda));
    // The legend takes the same colours from CorNotaFiscal that the delegate fills rows with, so
    // "Importação" matches "I" rows and "Vinculação" matches "V" rows.
    pnlImportacao = legenda(QStringLiteral("Importação"), CorNotaFiscal(QStringLiteral("I")), "pnlImportacao",
                            pnlLegenda);
    pnlVinculacao = legenda(QStringLiteral("Vinculação"), CorNotaFiscal(QStringLiteral("V")), "pnlVinculacao",
                            pnlLegenda);
    linha->addWidget(pnlImportacao);
    linha->addWidget(pnlVinculacao);
    linha->addStretch(1);
    // The legend is placed only when the search tab has a vertical layout.
    if (auto* procurar = qobject_cast<QVBoxLayout*>(TabSheet2->layout())) procurar->addWidget(pnlLegenda);
}

void TmovCompras::montarMenus() {
    AtualizarPreosdeVenda1 = mnuOperacoes->addAction(QStringLiteral("Atualizar Preços de Venda"));
    AtualizarPreosdeVenda1->setObjectName(QStringLiteral("AtualizarPreosdeVenda1"));
    mnuProcessar = mnuOperacoes->addAction(QStringLiteral("Processar Nota de Compra"));
    mnuProcessar->setObjectName(QStringLiteral("mnuProcessar"));
    // Hidden. HabilitarEdicao enables it only when not editing.
    mnuProcessar->setVisible(false);

    const auto impressao = [this](const char* nome, const char* texto) {
        QAction* a = mnuImpressao->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nome));
        return a;
    };
    EtiquetadeIdentificao1 = impressao("EtiquetadeIdentificao1", "Etiqueta de Identificação");
    FormulrioparaConfernciaGuiaCega1 =
        impressao("FormulrioparaConfernciaGuiaCega1", "Formulário para Conferência (Guia Cega)");
    NotadeCompra1 = impressao("NotadeCompra1", "Nota de Compra");
    mnuDANFE = impressao("mnuDANFE", "DANFE");
    // Hidden until dtsDBDataChange finds a non-blank NF-e key on the current invoice.
    mnuDANFE->setVisible(false);

    // The import menu exists only when the window has a menu bar named "MainMenu1". Otherwise both
    // actions stay null, which FormCreate checks before enabling them.
    if (auto* barra = findChild<QMenuBar*>(QStringLiteral("MainMenu1"))) {
        mnuImportacao = barra->addMenu(QStringLiteral("Importação"));
        mnuImportacao->setObjectName(QStringLiteral("mnuImportacao"));
        ImportarNotadeCompra1 = mnuImportacao->addAction(QStringLiteral("Importar Nota de Compra"));
        ImportarNotadeCompra1->setObjectName(QStringLiteral("ImportarNotadeCompra1"));
        VincularNotadeCompra1 = mnuImportacao->addAction(QStringLiteral("Vincular Nota de Compra"));
        VincularNotadeCompra1->setObjectName(QStringLiteral("VincularNotadeCompra1"));
        // Both actions share one handler. The action passed in tells it whether to link the note
        // to the current invoice or to import a new one.
        for (QAction* a : {ImportarNotadeCompra1, VincularNotadeCompra1})
            connect(a, &QAction::triggered, this,
                    [this, a] { wdg::runGuarded([this, a] { ImportarNotadeCompra1Click(a); }); });
    }

    wdg::connectGuarded(AtualizarPreosdeVenda1, &QAction::triggered, this,
                        &TmovCompras::AtualizarPreosdeVenda1Click);
    wdg::connectGuarded(mnuProcessar, &QAction::triggered, this, &TmovCompras::mnuProcessarClick);
    wdg::connectGuarded(EtiquetadeIdentificao1, &QAction::triggered, this,
                        &TmovCompras::EtiquetadeIdentificao1Click);
    wdg::connectGuarded(FormulrioparaConfernciaGuiaCega1, &QAction::triggered, this,
                        &TmovCompras::FormulrioparaConfernciaGuiaCega1Click);
    wdg::connectGuarded(NotadeCompra1, &QAction::triggered, this, &TmovCompras::NotadeCompra1Click);
    wdg::connectGuarded(mnuDANFE, &QAction::triggered, this, &TmovCompras::mnuDANFEClick);
}

// ---------------------------------------------------------------------------------------------
// creation, showing, closing

void TmovCompras::FormCreate() {
    // The lists get their statements before the base FormCreate and before they are opened below.
    // Products and orders lose any filter and parameters left by another window.
    TdtmKalvorin& k = *dtmKalvorin;
    TdtmDrevo& d = *dtmDrevo;
    // Every centre, active or not, so that old invoices show theirs; every order, and every
    // product (the lists narrow while their fields are used).
    k.tblCentrosCusto.setSQL(QStringLiteral("SELECT * FROM KLV_CENTROSCUSTO ORDER BY TX_TITULO"));
    d.tblOrdensCompra.setFiltered(false);
    d.tblOrdensCompra.setSQL(QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA ORDER BY CD_ORDEMCOMPRA"));
    d.tblProdutos.setFiltered(false);
    d.tblProdutos.setSQL(QStringLiteral("SELECT * FROM DVO_PRODUTOS"));
    d.tblProdutos.clearParams();
    TmovDocumento::FormCreate();
    // Bound after the base FormCreate, which builds the rest of the document's sources.
    dtsPagamentos->setDataset(&d.tblComprasPagamentos);
    // Every edit of an instalment first goes through RecusarParcelaBaixada. The destructor clears
    // this callback.
    d.tblComprasPagamentos.beforeEdit = [this](ds::Dataset& parcela) { RecusarParcelaBaixada(parcela); };
    // After the main navigator's Cancel, the flag set by btnCancelarClick is read and cleared in
    // one step, so the instalments are checked once. The check runs only when an invoice is shown
    // and no longer being edited.
    connect(navPrincipal, &wdg::Navigator::actionDone, this, [this](wdg::NavButton b) {
        if (b != wdg::NavButton::Cancel || !std::exchange(m_conferirAposCancelar, false)) return;
        ds::Query& compra = dtmDrevo->tblCompras;
        if (compra.active() && !compra.isEmpty() && !compra.isEditing())
            wdg::runGuarded([this] { ConferirParcelas(); });
    });
    // Each list the window reads is opened through Abrir, in this order, after the payments source
    // is bound.
    for (ds::Dataset* t : std::initializer_list<ds::Dataset*>{&dtmSistema->tblUsuarios,
                                                              &dtmSistema->tblEmpresa,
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
                                                              &k.tblPagamentos,
                                                              &k.tblPagamentosCustos,
                                                              &d.tblOrdensCompra,
                                                              &d.tblOrdensCompraProdutos,
                                                              &d.tblOrdensCompraPagamentos,
                                                              &d.tblComprasPagamentos,
                                                              &d.tblComprasOrdens,
                                                              &d.tblProdutos,
                                                              &d.tblProdutosEstoques,
                                                              &d.tblProdutosFornecedores,
                                                              &d.tblTransportadoras,
                                                              &d.tblConfiguracao,
                                                              &d.tblFabricantes,
                                                              &d.tblClasses,
                                                              &d.tblClassesGrupos,
                                                              &d.tblGrupos,
                                                              &d.tblCFOP,
                                                              &d.tblEstoques,
                                                              &d.tblAplicacoes})
        Abrir(*t);
    // Import and link are offered only when the program has set the hook.
    const bool importacao = bool(ImportarNotaCompraHook);
    if (ImportarNotadeCompra1) ImportarNotadeCompra1->setEnabled(importacao);
    if (VincularNotadeCompra1) VincularNotadeCompra1->setEnabled(importacao);
    PintarSituacao();
}

void TmovCompras::FormShow() {
    TmovDocumento::FormShow();
    // The legend shows the colours the results are painted in.
    for (auto [painel, tipo] : {std::pair{pnlImportacao, "I"}, std::pair{pnlVinculacao, "V"}}) {
        QPalette p = painel->palette();
        p.setColor(QPalette::Window, CorNotaFiscal(QLatin1String(tipo)));
        painel->setPalette(p);
    }
}

void TmovCompras::FormClose() {
    TmovDocumento::FormClose();
    // Runs after the base close, and only while the data module still exists. The order list is
    // left unfiltered for whoever reads it next.
    if (dtmDrevo) dtmDrevo->tblOrdensCompra.setFiltered(false);
}

// Trimmed first, so a padded code matches. "I" gives cyan (0, 255, 255), "V" gives green (67, 205,
// 128), and any other code, empty included, gives white.
QColor TmovCompras::CorNotaFiscal(const QString& tipoNfe) {
    const QString t = tipoNfe.trimmed();
    if (t == QLatin1String("I")) return QColor(0, 255, 255);
    if (t == QLatin1String("V")) return QColor(67, 205, 128);
    return QColor(Qt::white);
}

// ---------------------------------------------------------------------------------------------
// the editing lifecycle

bool TmovCompras::PodeAlterar() const {
    const ds::Query& compra = dtmDrevo->tblCompras;
    if (!compra.active() || compra.isEmpty()) return true;
    if (compra.fieldByName(QStringLiteral("TP_SITUACAO")).asString() != QLatin1String("P")) return true;
    return dtmSistema->VerificarAcesso(kDireitoProcessada);
}

// The information and payment tabs follow editing. Processar is enabled only outside editing.
void TmovCompras::HabilitarEdicao(bool habilitar) {
    TmovDocumento::HabilitarEdicao(habilitar);
    TabSheet4->setEnabled(habilitar);
    TabSheet3->setEnabled(habilitar);
    mnuProcessar->setEnabled(!habilitar);
}

// A new invoice has no earlier items or product costs to compare with, and no splits carried from
// the last one.
void TmovCompras::btnNovoClick() {
    TmovDocumento::btnNovoClick();
    m_itensAntes.reset();
    m_custosAntes.reset();
    m_divisoes.clear();
}

// Called on Modificar. A refused change aborts before the base class enters editing, so nothing is
// opened for edit.
void TmovCompras::btnModificarClick() {
    // A processed invoice stays as it is, except for those allowed to change it.
    if (!PodeAlterar()) ds::Abort();
    TmovDocumento::btnModificarClick();
    // Starts an empty set even when the item table is closed. The set then stays empty, which
    // still differs from the reset state a new invoice has.
    m_itensAntes.emplace();
    m_divisoes.clear();
    m_custosAntes =
        compras::DefinidosPor(dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_COMPRA")).asInteger());
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active()) return;
    const ds::Field& chave = itens.fieldByName(QStringLiteral("ID_ITEM"));
    // Every item id loaded at the start of the edit. With items 7 and 9 on screen, the set is {7,
    // 9}.
    for (int i = 0; i < itens.recordCount(); ++i)
        m_itensAntes->insert(itens.valueAt(i, chave).toInt());
}

// Called on Confirmar. Checks then save: each refusal aborts with the invoice still in editing and
// focus on the field at fault. Costs, the invoice and its instalments are written in one
// transaction.
void TmovCompras::btnConfirmarClick() {
    TmovDocumento::btnConfirmarClick();
    ds::Query& compra = dtmDrevo->tblCompras;
    // The totals and the costs are worked out from everything typed.
    EscreverPendentes();
    // Warns, moves focus to the field and aborts, so the checks below stop at the first failure in
    // order: supplier, document number, stock.
    const auto recusar = [](const QString& texto, QWidget* campo) {
        wdg::Dialogs::warning(texto);
        campo->setFocus(Qt::OtherFocusReason);
        ds::Abort();
    };
    if (vazio(compra.fieldByName(QStringLiteral("ID_FORNECEDOR")).value()))
        recusar(QStringLiteral("Selecione o FORNECEDOR antes de confirmar a NOTA DE COMPRA."), edtFornecedor);
    // Trimmed, so a number typed as spaces counts as missing.
    if (compra.fieldByName(QStringLiteral("CD_DOCUMENTO")).asString().trimmed().isEmpty())
        recusar(QStringLiteral("Informe o número do documento antes de confirmar a NOTA DE COMPRA."),
                edtDocumento);
    if (vazio(compra.fieldByName(QStringLiteral("ID_ESTOQUE")).value()))
        recusar(QStringLiteral("Selecione o ESTOQUE antes de confirmar a NOTA DE COMPRA."), edtEstoque);
    // A year typed wrong would make this the products' latest purchase until a later date.
    const QDateTime emissao = compra.fieldByName(QStringLiteral("DT_COMPRA")).asDateTime();
    // Only the day is compared, so today's date passes without a question. A date after today
    // asks, and answering no puts focus on the date and aborts.
    if (emissao.isValid() && emissao.date() > QDate::currentDate() &&
        !wdg::Dialogs::ask(QStringLiteral("A data de emissão desta NOTA DE COMPRA (%1) é posterior a hoje. "
                                          "Deseja confirmá-la assim mesmo?")
                               .arg(emissao.date().toString(QStringLiteral("dd/MM/yyyy"))))) {
        edtDataEmissao->setFocus(Qt::OtherFocusReason);
        ds::Abort();
    }

    // Runs before the series are asked for and before anything is written.
    ConferirParcelas();

    // The product costs and the invoice are saved together or not at all.
    const QHash<int, QString> series = PerguntarSeries();
    TdtmDrevo& d = *dtmDrevo;
    // True from here to every exit of the method, exceptions included, through Fim's destructor.
    // Meanwhile item field changes do not recompute totals.
    m_calculando = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_calculando};
    // How many product costs GravarCustos left unchanged. It is reported by AvisarCustosMantidos
    // only after a successful save.
    int mantidos = 0;
    LembrarDigitado();
    try {
        // The first confirmation's moment orders invoices of one date; it never changes afterwards.
        // Asked of the server inside the confirmation, so a server lost then is met as any other.
        ds::Field& confirmacao = compra.fieldByName(QStringLiteral("DT_CONFIRMACAO"));
        // Written into the edit buffer before the transaction, so the post inside it saves it.
        if (confirmacao.isNull()) confirmacao.setAsDateTime(compras::MomentoServidor());
        // Inside the transaction: costs first, then the invoice's post, then the instalments
        // following it. An exception anywhere in the lambda leaves the rest unwritten.
        compras::EmTransacao(
            {&d.tblProdutos, &d.tblProdutosFornecedores, &d.tblComprasProdutos, &d.tblComprasPagamentos},
            [&] {
                mantidos = GravarCustos(series);
                compra.post();
                ParcelasSeguemCompra();
            });
        // Only after a successful commit: the splits and the earlier costs are dropped, since they
        // now describe what is saved.
        ConfirmacaoGravada();
        m_divisoes.clear();
        m_custosAntes.reset();
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        // A connection lost and taken again inside the confirmation: the document window puts
        // the invoice back in edit as typed.
        if (ConexaoRetomada()) throw;
        // Posted, then refused at the commit: the list shows the invoice as the database kept it,
        // and the window is no longer editing. A refused post stays in editing as typed.
        if (!compra.isEditing()) {
            compra.refresh();
            fimDaEdicao();
        }
        throw;
    }
    // After a successful save the product and supplier lists are unfiltered and the costs read
    // again, and only then is the user told what was kept.
    d.tblProdutos.setFiltered(false);
    ReleituraCustos();
    SomenteAtivos(dtmKalvorin->tblFornecedores, false);
    AvisarCustosMantidos(mantidos);
}

void TmovCompras::btnCancelarClick() {
    // Read before the base cancel, which ends the new state.
    const bool novo = Novo();
    TmovDocumento::btnCancelarClick();
    // Both lists are left unfiltered whether the invoice was new or not.
    ReleituraAposApagar();
    dtmDrevo->tblProdutos.setFiltered(false);
    SomenteAtivos(dtmKalvorin->tblFornecedores, false);
    // A total saved during the edit (a linked NF-e) stays after it: once the edit is cancelled,
    // the instalments are held against it as at Confirmar.
    m_conferirAposCancelar = !novo;
}

// Returns a text for the user: empty when nothing was saved (no ID_COMPRA), instructions when the
// confirmation fails, and the total when it succeeds. Only a halt propagates.
QString TmovCompras::ManterNovo() {
    TdtmDrevo& d = *dtmDrevo;
    ds::Query& compra = d.tblCompras;
    const QVariant id = compra.fieldByName(QStringLiteral("ID_COMPRA")).value();
    if (vazio(id)) return {};
    // Kept, it is a purchase made: confirmed as saved, never left half.
    money::Currency total;
    try {
        // Only the product tables take part. A failure inside rolls back and ends in the
        // instructions text.
        compras::EmTransacao({&d.tblProdutos, &d.tblProdutosFornecedores},
                             [&] { total = compras::ConfirmarComoGravada(id.toInt()); });
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        return QStringLiteral(
            "Não foi possível confirmá-la agora: selecione-a, clique em Modificar e depois em Confirmar.");
    }
    // The list shows it as saved, also a list read before it existed.
    compra.refresh();
    // When the refreshed list does not hold the invoice (a list read before it existed), the list
    // is reopened with this invoice alone, through SqlSelecao plus " AND ID_COMPRA = :ID_COMPRA"
    // plus OrdemSelecao.
    if (!compra.locate(QStringLiteral("ID_COMPRA"), id)) {
        compra.setSQL(Documento().SqlSelecao + QStringLiteral(" AND ID_COMPRA = :ID_COMPRA") +
                      Documento().OrdemSelecao);
        compra.clearParams();
        compra.setParam(QStringLiteral("ID_COMPRA"), id);
        compra.open();
    }
    ReleituraCustos();
    // The total is formatted with "#,##0.00", thousands grouped with two decimals, as the totals
    // box shows it.
    return QStringLiteral("Ela foi confirmada com os produtos já gravados, no total de R$ %1.")
        .arg(money::FormatFloat(QStringLiteral("#,##0.00"), total.toDouble()));
}

// ---------------------------------------------------------------------------------------------
// lookups of the header

void TmovCompras::edtFornecedorEnter() {
    // Only active suppliers can be chosen while the field has focus. On leaving it the list shows
    // them all again, so an old invoice's inactive supplier still displays its name.
    SomenteAtivos(dtmKalvorin->tblFornecedores, true);
}

void TmovCompras::edtFornecedorExit() {
    SomenteAtivos(dtmKalvorin->tblFornecedores, false);
}

void TmovCompras::wwDBLookupCombo1Enter() {
    // Same rule for cost centres: active ones while choosing, every one otherwise, matching the
    // unfiltered statement FormCreate gives the list.
    SomenteAtivos(dtmKalvorin->tblCentrosCusto, true);
}

void TmovCompras::wwDBLookupCombo1Exit() {
    SomenteAtivos(dtmKalvorin->tblCentrosCusto, false);
}

// ---------------------------------------------------------------------------------------------
// data changes

void TmovCompras::dtsDBDataChange(ds::Field* Field) {
    TmovDocumento::dtsDBDataChange(Field);
    const ds::Query& compra = dtmDrevo->tblCompras;
    const bool chave = compra.active() && !compra.isEmpty() &&
                       !compra.fieldByName(QStringLiteral("CD_NFE_CHAVE")).asString().trimmed().isEmpty();
    if (mnuDANFE) mnuDANFE->setVisible(chave);
}

// A processed invoice ("P") paints the situation box yellow. Anything else, no invoice included,
// gets back the default palette.
void TmovCompras::PintarSituacao() {
    if (!edtSituacao) return;
    const ds::Dataset* d = dtsDB->dataset();
    const bool processada = d && d->active() && !d->isEmpty() &&
                            d->fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("P");
    if (!processada) {
        edtSituacao->setPalette(QPalette());
        return;
    }
    QPalette amarela = edtSituacao->palette();
    // Dark text on the yellow whatever the desktop's palette.
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole papel : {QPalette::Base, QPalette::Button, QPalette::Window})
            amarela.setColor(grupo, papel, QColor(Qt::yellow));
        for (const QPalette::ColorRole papel : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            amarela.setColor(grupo, papel, Qt::black);
    }
    edtSituacao->setPalette(amarela);
}

// ---------------------------------------------------------------------------------------------
// search

void TmovCompras::TabSheet2Enter() {
    // The search-only lists open after the base class enters the tab and close after it leaves, so
    // they hold no rows while editing.
    TmovDocumento::TabSheet2Enter();
    Abrir(*tblSelecionarFornecedor);
    Abrir(*tblSelecionarCentroCusto);
}

void TmovCompras::TabSheet2Exit() {
    TmovDocumento::TabSheet2Exit();
    tblSelecionarFornecedor->close();
    tblSelecionarCentroCusto->close();
}

// Builds the search conditions from the search tab: period, document number, cost centre, supplier
// and purchase order.
void TmovCompras::MontarSelecao(TSelecao& selecao) {
    SelecionarPeriodo(selecao);
    selecao.Texto(QStringLiteral("CD_DOCUMENTO"), edtProcurarDocumento->text());
    // Commits what was typed before the key is read. A box left blank adds no condition, while any
    // shown text adds its key.
    edtProcurarCentroCusto->commitText();
    if (!edtProcurarCentroCusto->currentText().isEmpty())
        selecao.Inteiro(QStringLiteral("ID_CENTROCUSTO"), edtProcurarCentroCusto->key());
    edtProcurarFornecedor->commitText();
    if (!edtProcurarFornecedor->currentText().isEmpty())
        selecao.Inteiro(QStringLiteral("ID_FORNECEDOR"), edtProcurarFornecedor->key());
    // The typed order code is looked up by CD_ORDEMCOMPRA in the order list for its
    // ID_ORDEMCOMPRA. The item table and its ID_COMPRA and ID_ORDEMCOMPRA columns tie that order
    // to invoices.
    SelecionarVinculado(selecao, dtmDrevo->tblOrdensCompra, QStringLiteral("CD_ORDEMCOMPRA"),
                        QStringLiteral("ID_ORDEMCOMPRA"), edtProcurarOrdem->text(),
                        QStringLiteral("DVO_COMPRAS_PRODUTOS"), QStringLiteral("ID_COMPRA"),
                        QStringLiteral("ID_ORDEMCOMPRA"));
}

// ---------------------------------------------------------------------------------------------
// menus

void TmovCompras::ImportarNotadeCompra1Click(QObject* Sender) {
    if (!ImportarNotaCompraHook) return;
    // Only the link action links. A null sender, or the import action, imports.
    const bool vincular = Sender && Sender == VincularNotadeCompra1;
    ds::Query& compra = dtmDrevo->tblCompras;
    // Asked once the file has been read and found new: pending changes refuse an import, and a
    // link needs an invoice the user may change.
    const auto abrirEdicao = [this, vincular, &compra] {
        // An import first refuses pending changes of the window. A link needs a current invoice
        // the user may change, and otherwise aborts.
        if (!vincular) {
            RecusarPendencias();
            return;
        }
        if (!compra.active() || compra.isEmpty()) ds::Abort();
        if (!PodeAlterar()) ds::Abort();
        // The note's items replace those that gave the products their costs.
        m_custosAntes = compras::DefinidosPor(compra.fieldByName(QStringLiteral("ID_COMPRA")).asInteger());
    };
    // True only while the hook runs, reset on any exit by Fim, so values the import writes into
    // items do not recompute their totals one by one.
    m_importando = true;
    bool importou = false;
    {
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{m_importando};
        importou = ImportarNotaCompraHook(this, vincular, abrirEdicao);
    }
    // Nothing more happens unless the hook imported and an invoice is current.
    if (!importou || !compra.active() || compra.isEmpty()) return;
    TdtmDrevo& d = *dtmDrevo;
    // What the import wrote shows, and the invoice waits to be confirmed (which updates an imported
    // one's costs; a linked one's followed the note at once).
    // The product list has no order to read a window of: kept on the last product the note made,
    // it would be read to its end.
    if (d.tblProdutos.active() && !d.tblProdutos.isEditing()) d.tblProdutos.requery();
    // Suppliers and carriers are read again when open and not editing.
    for (ds::Dataset* t :
         std::initializer_list<ds::Dataset*>{&dtmKalvorin->tblFornecedores, &d.tblTransportadoras})
        if (t->active() && !t->isEditing()) t->refresh();
    if (vincular) {
        // A link changed the current invoice's items, instalments, orders and product suppliers,
        // so each one that is open and not editing is read again.
        for (ds::Dataset* t :
             std::initializer_list<ds::Dataset*>{&d.tblComprasProdutos, &d.tblComprasPagamentos,
                                                 &d.tblComprasOrdens, &d.tblProdutosFornecedores})
            if (t->active() && !t->isEditing()) t->refresh();
    } else {
        // The list becomes the imported invoice, so that reading it again (after a reprint) keeps it
        // on screen whatever the list held before; its items and instalments open with it.
        const QVariant id = compra.fieldByName(QStringLiteral("ID_COMPRA")).value();
        compra.setSQL(Documento().SqlSelecao + QStringLiteral(" AND ID_COMPRA = :ID_COMPRA") +
                      Documento().OrdemSelecao);
        compra.clearParams();
        compra.setParam(QStringLiteral("ID_COMPRA"), id);
        compra.open();
    }
    // Both paths end with the invoice in edit, waiting for Confirmar.
    if (!compra.isEditing()) compra.edit();
    // An imported invoice is new until confirmed: Cancelar takes it back like one typed.
    if (!vincular) {
        // Marked new, with no earlier costs. The link keeps the costs taken in abrirEdicao, so
        // their items can be replaced.
        MarcarNovo();
        m_custosAntes.reset();
    }
    // The note's items came with the header that states their totals: Cancelar keeps them.
    if (vincular) LembrarItens();
    // Neither path keeps the item ids taken by Modificar or splits from before the import.
    m_itensAntes.reset();
    m_divisoes.clear();
    HabilitarEdicao(true);
}

void TmovCompras::mnuDANFEClick() {
    if (!ReimprimirDANFEHook) return;
    ReimprimirDANFEHook(this);
    ds::Query& compra = dtmDrevo->tblCompras;
    // The invoice is read again after the hook unless it is being edited, so what the reprint
    // wrote shows.
    if (compra.active() && !compra.isEditing()) compra.refresh();
}

void TmovCompras::mnuProcessarClick() {}
