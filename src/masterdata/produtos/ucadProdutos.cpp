/*
 * Builds and runs the product registration window. The constructor creates data sources over the
 * product detail tables of two data modules, lays out the tabs, wires the events and only then
 * points the main source at the shared products dataset. FormCreate opens every dataset the window
 * reads and attaches a quantity check to the components table; FormClose and the destructor detach
 * it again. Typing is allowed only through HabilitarEdicao: "new" and "modify" switch it on, and
 * cancel or the navigator's post and cancel results set it from the dataset state. Each record
 * change runs dtsDBDataChange, which shows or hides tabs from the product's flags, and leaving key
 * fields during an insert looks for duplicates on the scratch query.
 */
#include "masterdata/produtos/ucadProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "data/udtmZorvane.h"
#include "masterdata/produtos/ucadProdutosApoio.h"
#include "masterdata/produtos/ucadProdutosGrades.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "masterdata/produtos/ufrmAcoesEmLote.h"
#include "masterdata/produtos/ufrmReajustePrecoCompra.h"
#include "masterdata/tabelas/ucadClasses.h"
#include "masterdata/tabelas/ucadFabricantes.h"
#include "masterdata/tabelas/ucadGrupos.h"
#include "platform/firebird/Connection.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "reports/uimpEtiquetasProdutos.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace produtos;
using wdg::Dialogs;

namespace {

// Builds an opener that creates window T owned by the caller and calls exec on it, so the caller
// carries on only after that call returns.
template <class T> TcadProdutos::AbrirJanela janela() {
    return [](QWidget* owner) { TJanela::Nova<T>(owner)->exec(); };
}

} // namespace

// The default openers are bound at static initialisation. Because ligarEventos and AbrirOutra test
// each opener with bool(...), assigning an empty function disables its button and makes AbrirOutra
// do nothing.
TcadProdutos::AbrirJanela TcadProdutos::JanelaClasses = janela<TcadClasses>();
TcadProdutos::AbrirJanela TcadProdutos::JanelaGrupos = janela<TcadGrupos>();
TcadProdutos::AbrirJanela TcadProdutos::JanelaFabricantes = janela<TcadFabricantes>();
TcadProdutos::AbrirJanela TcadProdutos::JanelaReajustePrecoCompra = janela<TfrmReajustePrecoCompra>();
TcadProdutos::AbrirJanela TcadProdutos::JanelaEtiquetas = janela<TimpEtiquetasProdutos>();
// Picture choice goes through this replaceable function, which by default opens the file dialog
// below.
TcadProdutos::EscolherArquivo TcadProdutos::EscolherFoto = &TcadProdutos::EscolherFotoPadrao;

namespace {

QString texto(const ds::Dataset& d, const char* campo) {
    return d.fieldByName(QLatin1String(campo)).asString();
}

} // namespace

// Starts in pasta and uses the FiltroFotos filter; QFileDialog returns an empty string when the
// user cancels.
QString TcadProdutos::EscolherFotoPadrao(QWidget* owner, const QString& pasta) {
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Selecione a Foto"), pasta, FiltroFotos());
}

TcadProdutos::TcadProdutos(QWidget* AOwner) : TmstCadastro(AOwner) {
    // The checks happen before any widget is built, because the data sources and AbrirDatasets
    // dereference all three modules.
    if (!dtmDrevo || !dtmZorvane || !dtmKalvorin)
        throw ds::DatasetError(QStringLiteral("Os módulos de dados de produtos não foram criados."));
    setWindowTitle(QStringLiteral("Produtos"));
    TabularComoVisto();
    ListaPelaGrade();
    // Wide enough for the fourteen columns of the variable prices.
    resize(1024, 700);
    // Each data source is parented to the window, so Qt deletes it along with the window, and it
    // carries its member's name as its object name.
    const auto fonte = [this](ds::Dataset& d, const char* nome) {
        auto* f = new ds::DataSource(&d, this);
        f->setObjectName(QLatin1String(nome));
        return f;
    };
    // These sources are for the product details of the dtmDrevo module.
    dtsFotos = fonte(dtmDrevo->tblProdutosFotos, "dtsFotos");
    dtsEstoques = fonte(dtmDrevo->tblProdutosEstoques, "dtsEstoques");
    dtsLotes = fonte(dtmDrevo->tblProdutosLotes, "dtsLotes");
    dtsFornecedores = fonte(dtmDrevo->tblProdutosFornecedores, "dtsFornecedores");
    dtsComponentes = fonte(dtmDrevo->tblProdutosComponentes, "dtsComponentes");
    dtsPrecos = fonte(dtmDrevo->tblProdutosPrecos, "dtsPrecos");
    dtsAplicacoes = fonte(dtmDrevo->tblProdutosAplicacoes, "dtsAplicacoes");
    dtsFormatos = fonte(dtmDrevo->tblProdutosFormatos, "dtsFormatos");
    // These two sources are for the manufacturing details of the dtmZorvane module.
    dtsComposicao = fonte(dtmZorvane->tblProdutosComposicao, "dtsComposicao");
    dtsProcessos = fonte(dtmZorvane->tblProdutosProcessos, "dtsProcessos");

    // The builders must run before the list below, because every tab pointer stays null until its
    // builder creates it.
    montarCabecalho();
    montarCadastro();
    montarInformacoes();
    montarPrecos();
    montarFabricacao();
    montarLotes();
    montarEstoque();
    montarCompras();
    montarSelecionar();
    montarProcurar();
    montarMenu();
    // These are the pages that HabilitarEdicao enables and disables. Pages not listed here, such
    // as tbsSelecionar or tbsTamanhos, are not touched by it.
    m_paginasEdicao = {TabSheet1,
                       tbsEstoque,
                       tbsCompras,
                       tbsPrecos,
                       tbsComponentes,
                       tbsDescricao,
                       tbsLotes,
                       tbsComposicao,
                       tbsProcesso,
                       tbsFormatos,
                       tbsTributarias,
                       tbsSite,
                       tbsFabricacaoInformacoes};
    // Events are wired only after every widget they connect to exists.
    ligarEventos();
    ligarDetalhes();
    // The window starts read-only. The main source gets its dataset last, so every tab that
    // dtsDBDataChange touches already exists by then.
    HabilitarEdicao(false);
    dtsDB->setDataset(&dtmDrevo->tblProdutos);
}

// The components table belongs to the data module, not to the window. Its validator is detached
// here as well as in FormClose, so the window's rule does not remain on that table. findField
// gives null when the field is missing, and the check is skipped in that case.
TcadProdutos::~TcadProdutos() {
    if (dtmDrevo && dtmDrevo->tblProdutosComponentes.active())
        if (ds::Field* f = dtmDrevo->tblProdutosComponentes.findField(QStringLiteral("NR_QUANTIDADE")))
            f->onValidate = nullptr;
}

// This is the shared products dataset of the data module. Every product handler reads and edits it
// through this method.
ds::Dataset& TcadProdutos::Produtos() const {
    return dtmDrevo->tblProdutos;
}

void TcadProdutos::ligarEventos() {
    using wdg::connectGuarded;
    AoSair(edtEAN, [this] { edtEANExit(); });
    AoSair(edtDescricao, [this] { edtDescricaoExit(); });
    AoSair(edtCodigoFabricante, [this] { edtCodigoFabricanteExit(); });
    AoSair(edtCodigoEstoque, [this] { edtCodigoEstoqueExit(); });
    // Leaving any of the six table margins, or the single margin, recalculates the sale prices.
    for (wdg::DbNumberEdit* e : edtMargens)
        AoSair(e, [this] { edtMargemExit(); });
    AoSair(edtMargem, [this] { edtMargemExit(); });
    // Leaving a sale price goes the other way and recalculates the margins.
    for (wdg::DbNumberEdit* e : edtVendas)
        AoSair(e, [this] { edtVendaExit(); });
    AoSair(edtValorVenda, [this] { edtVendaExit(); });
    // A change in cost affects both sides, so edtCustoExit recalculates prices and then margins.
    for (wdg::DbNumberEdit* e : {edtCusto, edtValorICMSCompra, edtValorCusto})
        AoSair(e, [this] { edtCustoExit(); });

    connectGuarded(btnClasse, &QPushButton::clicked, this, &TcadProdutos::btnClasseClick);
    connectGuarded(btnGrupo, &QPushButton::clicked, this, &TcadProdutos::btnGrupoClick);
    connectGuarded(btnFabricante, &QPushButton::clicked, this, &TcadProdutos::btnFabricanteClick);
    // A button whose opener is unbound stays disabled.
    btnClasse->setEnabled(bool(JanelaClasses));
    btnGrupo->setEnabled(bool(JanelaGrupos));
    btnFabricante->setEnabled(bool(JanelaFabricantes));
    // On entering, the group list narrows to the chosen class's groups; on leaving, edtGrupoExit
    // widens it back.
    AoEntrar(edtGrupo, [this] { edtGrupoEnter(); });
    AoSair(edtGrupo, [this] { edtGrupoExit(); });
    // The return value of edtClasseNotInList reports whether the typed class was added.
    edtClasse->onNotInList = [this](const QString& t) { return edtClasseNotInList(t); };
    connectGuarded(chkConsignado, &QCheckBox::clicked, this, &TcadProdutos::chkConsignadoClick);
    // There is one button for each letter A to Z, and each captures its letter by value. For
    // example, i = 2 gives 'C' for btnLetras[2].
    for (int i = 0; i < 26; ++i) {
        const QChar letra(u'A' + i);
        connectGuarded(btnLetras[static_cast<size_t>(i)], &QPushButton::clicked, this,
                       [this, letra] { btnLetraClick(letra); });
    }

    connectGuarded(grpProcurarPor, &QButtonGroup::idClicked, this, &TcadProdutos::rgpProcurarClick);
    connectGuarded(btnProcurarSelecionar, &QPushButton::clicked, this,
                   &TcadProdutos::btnProcurarSelecionarClick);
    connectGuarded(btnProcurarTodos, &QPushButton::clicked, this, &TcadProdutos::btnProcurarTodosClick);
    connectGuarded(btnSelSelecionar, &QPushButton::clicked, this, &TcadProdutos::btnSelSelecionarClick);
    connectGuarded(btnSelTodos, &QPushButton::clicked, this, &TcadProdutos::btnSelTodosClick);
    connectGuarded(grdProcurar, &wdg::DbGrid::rowDoubleClicked, this, &TcadProdutos::grdDblClick);
    connectGuarded(grdSelecionar, &wdg::DbGrid::rowDoubleClicked, this, &TcadProdutos::grdDblClick);

    connectGuarded(mnuAtivos, &QAction::triggered, this, &TcadProdutos::mnuAtivosClick);
    connectGuarded(mnuInativos, &QAction::triggered, this, &TcadProdutos::mnuInativosClick);
    connectGuarded(mnuUsamComposicao, &QAction::triggered, this, &TcadProdutos::mnuUsamComposicaoClick);
    connectGuarded(mnuReajustarPrecos, &QAction::triggered, this, &TcadProdutos::mnuReajustarPrecosClick);
    connectGuarded(mnuAtualizarPrecosFabricacao, &QAction::triggered, this,
                   &TcadProdutos::mnuAtualizarPrecosFabricacaoClick);
    connectGuarded(mnuGerarGrade, &QAction::triggered, this, &TcadProdutos::mnuGerarGradeClick);
    connectGuarded(mnuAcoesEmLote, &QAction::triggered, this, &TcadProdutos::mnuAcoesEmLoteClick);
    mnuReajustarPrecos->setEnabled(bool(JanelaReajustePrecoCompra));

    // The panels follow what the navigator did: a refused post leaves them open.
    connect(navPrincipal, &wdg::Navigator::actionDone, this, [this](wdg::NavButton b) {
        // Post and Cancel are the only navigator results that reach this check; every other button
        // leaves the panels as they are.
        if (b == wdg::NavButton::Post || b == wdg::NavButton::Cancel) HabilitarEdicao(Produtos().isEditing());
    });
}

// ---------------------------------------------------------------------------------------------
// form

void TcadProdutos::AbrirDatasets() {
    // The datasets open in this order: the system tables, then the dtmKalvorin tables, then the
    // dtmDrevo tables, then the manufacturing tables.
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{
             &dtmSistema->tblEmpresa, &dtmSistema->tblRelatorios, &dtmSistema->tblUsuarios})
        Abrir(*d);
    TdtmKalvorin& k = *dtmKalvorin;
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{
             &k.tblConfiguracao, &k.tblPlanoContas, &k.tblContasDespesas, &k.tblFornecedores,
             &k.tblFornecedoresContatos, &k.tblFornecedoresPagamentos})
        Abrir(*d);
    TdtmDrevo& d = *dtmDrevo;
    for (ds::Dataset* q : std::initializer_list<ds::Dataset*>{
             &d.tblTipos, &d.tblProdutos, &d.tblProdutosFotos, &d.tblProdutosEstoques, &d.tblProdutosLotes,
             &d.tblProdutosSeries, &d.tblProdutosComponentes, &d.tblProdutosFornecedores,
             &d.tblProdutosFormatos, &d.tblProdutosPrecos, &d.tblProdutosAplicacoes, &d.tblListagemProdutos,
             &d.tblFabricantes, &d.tblClasses, &d.tblClassesGrupos, &d.tblGrupos, &d.tblEstoques,
             &d.tblAliquotas, &d.tblConfiguracao})
        Abrir(*q);
    Abrir(dtmZorvane->tblProdutosComposicao);
    Abrir(dtmZorvane->tblProdutosProcessos);
    Abrir(dtmZorvane->tblOperacoes);
    Abrir(dtmZorvane->tblMaquinas);
}

void TcadProdutos::FormCreate() {
    // The base form creation runs first. The datasets are opened next, because the validator and
    // the table titles below read fields from them.
    TmstCadastro::FormCreate();
    AbrirDatasets();
    // Only the quantity typed into the components grid is checked here.
    dtmDrevo->tblProdutosComponentes.fieldByName(QStringLiteral("NR_QUANTIDADE")).onValidate =
        [](ds::Field& f) {
            // Any positive quantity passes, 0.5 included. Zero or a negative number throws, which
            // rejects the value.
            if (f.asFloat() <= 0) throw ds::DatasetError(QStringLiteral("A quantidade deve ser maior que 1"));
        };
    // TitularTabelas reads tblConfiguracao, which AbrirDatasets has just opened.
    TitularTabelas();
    // Calling it with a null field makes it do a full refresh, which sets the tabs for whatever
    // row is current.
    dtsDBDataChange(nullptr);
}

// Titles the six price tables A to F from the configuration fields TX_TABELA_A to TX_TABELA_F. It
// sets the labels and the variable-price grid columns: two quantity columns plus a margin and a
// value for each table, fourteen in all.
void TcadProdutos::TitularTabelas() {
    ds::Query& cfg = dtmDrevo->tblConfiguracao;
    QStringList nomes;
    for (int i = 0; i < 6; ++i) {
        const QLatin1Char letra(static_cast<char>('A' + i));
        // While the configuration is closed or has no row, every table gets its default title.
        QString nome = cfg.active() && !cfg.isEmpty()
                           ? cfg.fieldByName(QStringLiteral("TX_TABELA_") + letra).asString().trimmed()
                           : QString();
        // A table without a name keeps its letter, so no column goes untitled.
        if (nome.isEmpty()) nome = QStringLiteral("Tabela ") + letra;
        nomes << nome;
        // Each label's text is padded with one space on either side.
        lblTabelas[static_cast<size_t>(i)]->setText(u' ' + nome + u' ');
    }
    // The quantity columns are 9 wide. Each margin column and each value column is 6 wide.
    std::vector<wdg::GridColumn> colunas{
        wdg::GridColumn::of(QStringLiteral("NR_MINIMO"), QStringLiteral("Quantidades\nMínima"), 9),
        wdg::GridColumn::of(QStringLiteral("NR_MAXIMO"), QStringLiteral("Quantidades\nMáxima"), 9)};
    for (int i = 0; i < 6; ++i) {
        const QLatin1Char letra(static_cast<char>('A' + i));
        // For example, when i = 0 and the name is blank, this adds PR_MARGEM_A titled "Tabela
        // A\nMargem", followed by VL_VENDA_A titled "Tabela A\nValor".
        colunas.push_back(wdg::GridColumn::of(QStringLiteral("PR_MARGEM_") + letra,
                                              nomes[i] + QStringLiteral("\nMargem"), 6)
                              .setFormat(QStringLiteral("#,##0.00")));
        colunas.push_back(
            wdg::GridColumn::of(QStringLiteral("VL_VENDA_") + letra, nomes[i] + QStringLiteral("\nValor"), 6)
                .setFormat(QStringLiteral("#,##0.00")));
    }
    // Two-line titles: the grid makes each column as wide as its longer line.
    grdPrecos->setColumns(colunas);
}

void TcadProdutos::FormShow() {
    TmstCadastro::FormShow();
    // When the product code is numbered automatically, the code field is read-only, takes no focus
    // and has its background painted in the window colour. Otherwise it keeps the normal base
    // colour.
    const bool automatica = dtmSistema->NumeracaoAutomatica(QStringLiteral("DVO_PRODUTOS"));
    edtCodigoEstoque->setReadOnly(automatica);
    edtCodigoEstoque->setFocusPolicy(automatica ? Qt::NoFocus : Qt::StrongFocus);
    QPalette cores = edtCodigoEstoque->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        cores.setColor(g, QPalette::Base, palette().color(g, automatica ? QPalette::Window : QPalette::Base));
    edtCodigoEstoque->setPalette(cores);
    // The Formatos tab is hidden every time the window is shown.
    MostrarAba(pcInformacoes, tbsFormatos, false);
    // The picture folder is set before MostrarFoto reads it.
    imgProduto->setFolder(dtmSistema->DiretorioProdutos);
    MostrarFoto();
    // The panels follow the state of the shared dataset, which may already be in edit when the
    // window opens.
    HabilitarEdicao(Produtos().isEditing());
}

void TcadProdutos::FormClose() {
    TmstCadastro::FormClose();
    // Leaves the shared products dataset unfiltered and detaches the components validator, as the
    // destructor also does.
    Produtos().setFiltered(false);
    if (ds::Field* f = dtmDrevo->tblProdutosComponentes.findField(QStringLiteral("NR_QUANTIDADE")))
        f->onValidate = nullptr;
}

void TcadProdutos::HabilitarEdicao(bool habilitar) {
    // The flag is what EdicaoHabilitada reports, whatever state the dataset is in.
    m_edicaoHabilitada = habilitar;
    grpCabecalho->setEnabled(habilitar);
    for (QWidget* p : m_paginasEdicao)
        p->setEnabled(habilitar);
}

void TcadProdutos::MostrarAba(QTabWidget* paginas, QWidget* aba, bool mostrar) {
    const int i = paginas->indexOf(aba);
    // Does nothing when the tab does not belong to this tab widget (indexOf gives -1) or is
    // already in the requested state.
    if (i >= 0 && paginas->isTabVisible(i) != mostrar) paginas->setTabVisible(i, mostrar);
}

void TcadProdutos::dtsDBDataChange(ds::Field* Field) {
    TmstCadastro::dtsDBDataChange(Field);
    if (!pcInformacoes) return; // still being built
    const ds::Dataset& p = Produtos();
    // A row counts as present when the dataset is active and either has rows or is inserting. A
    // new product in an empty table therefore still counts as a row.
    const bool linha = p.active() && (!p.isEmpty() || p.isEditing());
    // A flag counts as set only when there is a row and its field holds "S".
    const auto marcado = [&](const char* campo) { return linha && texto(p, campo) == QLatin1String("S"); };
    MostrarAba(pcClientes, tbsCompras, marcado("TP_COMPRAS"));
    // Access to manufacturing is checked once, on the first product flagged for it, and the result
    // is cached in m_acessoFabricacao. For example, if the check gives 1, later manufactured
    // products show the tab without asking again.
    if (marcado("TP_FABRICACAO") && m_acessoFabricacao < 0)
        m_acessoFabricacao = dtmSistema->VerificarAcesso(QStringLiteral("DVO.01.07.10")) ? 1 : 0;
    MostrarAba(pcClientes, tbsFabricacao, marcado("TP_FABRICACAO") && m_acessoFabricacao == 1);
    MostrarAba(pcInformacoes, tbsComponentes, marcado("TP_COMPONENTES"));
    MostrarAba(pcClientes, tbsLotes, marcado("TP_LOTE"));
    // The sizes tab is shown only for a product with an ID_TAMANHO.
    MostrarAba(pcClientes, tbsTamanhos, linha && !p.fieldByName(QStringLiteral("ID_TAMANHO")).isNull());
}

void TcadProdutos::AbrirOutra(const AbrirJanela& janela) {
    // An empty opener does nothing.
    if (janela) janela(this);
}

// ---------------------------------------------------------------------------------------------
// record lifecycle

void TcadProdutos::btnNovoClick() {
    TmstCadastro::btnNovoClick();
    HabilitarEdicao(true);
    // Appending puts the shared dataset into Insert, which is the state the duplicate checks on
    // leaving fields look for.
    Produtos().append();
    pcClientes->setCurrentWidget(TabSheet1);
    edtDescricao->setFocus();
    // The row is appended here: the navigator must not insert a second one.
    ds::Abort();
}

void TcadProdutos::btnModificarClick() {
    TmstCadastro::btnModificarClick();
    HabilitarEdicao(true);
}

void TcadProdutos::btnConfirmarClick() {
    TmstCadastro::btnConfirmarClick();
    ds::Dataset& p = Produtos();
    // Leaving the edit may have cancelled the new product (a duplicate the user gave up).
    if (!p.isEditing()) ds::Abort();
    // ds::Abort stops the confirmation, so the product stays in edit with the focus on the missing
    // field.
    if (texto(p, "TX_DESCRICAO").isEmpty()) {
        Dialogs::warning(QStringLiteral("Não é possível cadastrar um produto sem a DESCRIÇÃO"));
        edtDescricao->setFocus();
        ds::Abort();
    }
    ds::Query& estoques = dtmDrevo->tblProdutosEstoques;
    // The stock unit is required only when the product has stock rows; a product with no rows in
    // tblProdutosEstoques passes without one.
    if (texto(p, "TX_UNIDADE_ESTOQUE").isEmpty() && estoques.active() && !estoques.isEmpty()) {
        Dialogs::warning(QStringLiteral("Informe a UNIDADE DE ESTOQUE"));
        pcClientes->setCurrentWidget(tbsEstoque);
        edtUnidade->setFocus();
        ds::Abort();
    }
}

void TcadProdutos::btnCancelarClick() {
    TmstCadastro::btnCancelarClick();
    HabilitarEdicao(false);
}

void TcadProdutos::btnApagarClick() {
    // The delete is refused when the dataset is empty or the user does not confirm.
    RecusarPendencias();
    ds::Dataset& p = Produtos();
    if (p.isEmpty() || !Dialogs::askDestructive(QStringLiteral("Este PRODUTO será apagado. Confirma?")))
        ds::Abort();
    TdtmDrevo& d = *dtmDrevo;
    // These detail tables are emptied before the product itself.
    ds::Query* detalhes[] = {&d.tblProdutosFornecedores, &d.tblProdutosLotes, &d.tblProdutosEstoques};
    bool apagou = false;
    try {
        // The product goes with its rows or not at all.
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        for (ds::Query* q : detalhes) {
            Abrir(*q);
            // Each pass deletes the first row until none are left. For example, three lot rows
            // take three passes.
            while (!q->isEmpty()) {
                q->first();
                q->remove();
            }
        }
        p.remove();
        transacao.commit();
        apagou = true;
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
    }
    if (!apagou) {
        // After a failure the open details are requeried so they show what is really left, and a
        // warning is given.
        for (ds::Query* q : detalhes)
            if (q->active()) q->requery();
        Dialogs::warning(QStringLiteral("Não foi possível apagar completamente este PRODUTO."));
    }
    // The handler ends through ds::Abort on success as well, so the delete done here is the only
    // one.
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// checks on leaving edits

bool TcadProdutos::Consultar(const QString& sql, const QVariantMap& parametros) {
    // The shared scratch query is reused: the new SQL replaces the old one and each map entry is
    // bound by its name.
    ds::Query& q = dtmSistema->qryConsulta;
    q.setSQL(sql);
    for (auto i = parametros.begin(); i != parametros.end(); ++i)
        q.setParam(i.key(), i.value());
    q.open();
    return !q.isEmpty();
}

bool TcadProdutos::ContinuarCadastrando(const QString& pergunta) {
    // "Yes" keeps the new product in edit and returns true. "No" cancels it, locks the panels and
    // returns false. The callers here do not use the result.
    if (Dialogs::ask(pergunta)) return true;
    // Giving up ends the new product, and with it the editing.
    if (Produtos().isEditing()) Produtos().cancel();
    HabilitarEdicao(false);
    return false;
}

void TcadProdutos::edtEANExit() {
    // Nothing is checked while the EAN field is empty.
    if (edtEAN->text().isEmpty()) return;
    ds::Dataset& p = Produtos();
    const QString ean = texto(p, "CD_EAN");
    // The warning depends only on the length of the stored EAN. Only the "too short" warning
    // (AvisoEan::Curto) sends the focus back to the field.
    const AvisoEan aviso = ClassificarEan(static_cast<int>(ean.length()));
    if (aviso != AvisoEan::Nenhum) {
        Dialogs::warning(MensagemEan(aviso));
        if (aviso == AvisoEan::Curto) edtEAN->setFocus();
    }
    // The duplicate lookup runs only while inserting, so modifying an existing product never
    // queries for it.
    if (p.state() != ds::DataSetState::Insert) return;
    if (Consultar(QStringLiteral("SELECT CD_PRODUTO FROM DVO_PRODUTOS WHERE CD_EAN = :CD_EAN"),
                  {{"CD_EAN", ean}}))
        ContinuarCadastrando(QStringLiteral("Código EAN JÁ CADASTRADO para o código ") +
                             texto(dtmSistema->qryConsulta, "CD_PRODUTO") +
                             QStringLiteral(". Deseja continuar cadastrando?"));
}

void TcadProdutos::edtDescricaoExit() {
    ds::Dataset& p = Produtos();
    // Descriptions are compared by exact equality, and only for a product being inserted.
    if (p.state() != ds::DataSetState::Insert) return;
    if (Consultar(QStringLiteral("SELECT CD_PRODUTO FROM DVO_PRODUTOS WHERE TX_DESCRICAO = :TX_DESCRICAO"),
                  {{"TX_DESCRICAO", texto(p, "TX_DESCRICAO")}}))
        ContinuarCadastrando(QStringLiteral("Descrição JÁ CADASTRADA para o código ") +
                             texto(dtmSistema->qryConsulta, "CD_PRODUTO") +
                             QStringLiteral(". Deseja continuar cadastrando?"));
}

void TcadProdutos::edtCodigoFabricanteExit() {
    ds::Dataset& p = Produtos();
    // The check is skipped when the record is not being inserted or the manufacturer code is
    // empty.
    if (p.state() != ds::DataSetState::Insert || edtCodigoFabricante->text().isEmpty()) return;
    if (Consultar(QStringLiteral("SELECT CD_PRODUTO FROM DVO_PRODUTOS WHERE CD_PRODUTO_FABRICANTE = :CODIGO"),
                  {{"CODIGO", texto(p, "CD_PRODUTO_FABRICANTE")}}))
        ContinuarCadastrando(QStringLiteral("CÓDIGO DE FABRICANTE JÁ CADASTRADO para o código ") +
                             texto(dtmSistema->qryConsulta, "CD_PRODUTO") +
                             QStringLiteral(". Deseja continuar cadastrando?"));
}

void TcadProdutos::edtCodigoEstoqueExit() {
    if (edtCodigoEstoque->text().isEmpty()) return;
    ds::Dataset& p = Produtos();
    // The code check runs in any state while there is a row, not only when inserting.
    if (!p.active() || (p.isEmpty() && !p.isEditing())) return;
    // The product's own ID is excluded. For example, product 10 that keeps code "123" does not
    // find itself; only another product with "123" returns a row.
    if (!Consultar(QStringLiteral("SELECT TX_DESCRICAO, TP_SITUACAO FROM DVO_PRODUTOS WHERE ID_PRODUTO <> "
                                  ":ID_PRODUTO AND CD_PRODUTO = :CD_PRODUTO"),
                   {{"ID_PRODUTO", p.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger()},
                    {"CD_PRODUTO", texto(p, "CD_PRODUTO")}}))
        return;
    const ds::Query& q = dtmSistema->qryConsulta;
    const QString situacao = texto(q, "TP_SITUACAO");
    // "A" is shown as Ativo and "I" as Inativo. Any other value leaves the situation blank.
    const QString nomeSituacao = situacao == QLatin1String("A")   ? QStringLiteral("Ativo")
                                 : situacao == QLatin1String("I") ? QStringLiteral("Inativo")
                                                                  : QString();
    // The value is not cleared and nothing is aborted; the warning only returns the focus to the
    // field.
    Dialogs::warning(QStringLiteral("Este código já está cadastrado para o produto: \r\r") +
                     texto(q, "TX_DESCRICAO") + QStringLiteral("\r\rSituação: ") + nomeSituacao);
    edtCodigoEstoque->setFocus();
}

void TcadProdutos::edtMargemExit() {
    dtmDrevo->CalcularPrecosVenda();
}

void TcadProdutos::edtVendaExit() {
    dtmDrevo->CalcularMargens();
}

void TcadProdutos::edtCustoExit() {
    // Prices come first, then margins, so the margins are computed from the new sale prices.
    dtmDrevo->CalcularPrecosVenda();
    dtmDrevo->CalcularMargens();
}

// ---------------------------------------------------------------------------------------------
// first tab

namespace {

// The product in editing, for a value chosen outside its controls.
ds::Dataset& editar(ds::Dataset& p) {
    // An Insert state is left as it is, because edit is called only when the dataset is not
    // already editing.
    if (!p.isEditing()) p.edit();
    return p;
}

} // namespace

void TcadProdutos::btnClasseClick() {
    // After the class window closes, the product takes the class and group rows that the class
    // tables are positioned on. It is put into edit even if it was only being browsed.
    AbrirOutra(JanelaClasses);
    ds::Dataset& p = editar(Produtos());
    p.fieldByName(QStringLiteral("ID_CLASSE")).setValue(Atual(dtmDrevo->tblClasses, "ID_CLASSE"));
    p.fieldByName(QStringLiteral("ID_GRUPO")).setValue(Atual(dtmDrevo->tblClassesGrupos, "ID_GRUPO"));
}

void TcadProdutos::btnGrupoClick() {
    // After the group window closes, the product takes the ID_GRUPO of the current row of
    // tblGrupos, put into edit the same way.
    AbrirOutra(JanelaGrupos);
    editar(Produtos())
        .fieldByName(QStringLiteral("ID_GRUPO"))
        .setValue(Atual(dtmDrevo->tblGrupos, "ID_GRUPO"));
}

void TcadProdutos::btnFabricanteClick() {
    // After the manufacturer window closes, the product takes the ID_FABRICANTE of the current row
    // of tblFabricantes, put into edit the same way.
    AbrirOutra(JanelaFabricantes);
    editar(Produtos())
        .fieldByName(QStringLiteral("ID_FABRICANTE"))
        .setValue(Atual(dtmDrevo->tblFabricantes, "ID_FABRICANTE"));
}

void TcadProdutos::edtGrupoEnter() {
    // The groups of the class chosen in the class list.
    const QVariant classe = edtClasse->key();
    ds::Query& classes = dtmDrevo->tblClasses;
    // The list stays on every group when no class is chosen or the chosen class cannot be located.
    // A successful locate moves the classes table onto that class before the class groups become
    // the list.
    if (classe.isNull() || !classes.locate(QStringLiteral("ID_CLASSE"), classe)) return;
    edtGrupo->setListDataset(&dtmDrevo->tblClassesGrupos);
}

void TcadProdutos::edtGrupoExit() {
    // Back to every group, so that any product's group shows.
    edtGrupo->setListDataset(&dtmDrevo->tblGrupos);
}

bool TcadProdutos::edtClasseNotInList(const QString& texto) {
    ds::Query& classes = dtmDrevo->tblClasses;
    // A typed class that is already in the table counts as accepted and returns true.
    if (classes.locate(QStringLiteral("TX_DESCRICAO"), texto, ds::LocateOptions{true, false})) return true;
    if (!Dialogs::ask(QStringLiteral("A classe \"") + texto + QStringLiteral("\" não está cadastrada.\r") +
                      QStringLiteral("Deseja cadastrá-la automaticamente?"))) {
        // Refused without a second message; the list keeps the focus.
        ds::Abort();
    }
    CursorEspera();
    try {
        // The new class is inserted and posted, and then the product is given its ID.
        classes.append();
        classes.fieldByName(QStringLiteral("TX_DESCRICAO")).setAsString(texto);
        classes.post();
        editar(Produtos()).fieldByName(QStringLiteral("ID_CLASSE")).setValue(Atual(classes, "ID_CLASSE"));
    } catch (...) {
        // On any failure a pending class insert is cancelled and the cursor is restored before the
        // error is rethrown.
        if (classes.isEditing()) classes.cancel();
        CursorNormal();
        throw;
    }
    CursorNormal();
    return true;
}

void TcadProdutos::chkConsignadoClick() {
    ds::Dataset& p = Produtos();
    // While editing, the consignee is cleared whenever the consignment value is anything other
    // than "P".
    if (p.isEditing() && texto(p, "TP_CONSIGNADO") != QLatin1String("P"))
        p.fieldByName(QStringLiteral("ID_CONSIGNATARIO")).clear();
}

void TcadProdutos::btnLetraClick(QChar letra) {
    // Moves the products dataset by description, using the clicked letter alone as the search
    // text.
    RecusarPendencias();
    Produtos().locate(QStringLiteral("TX_DESCRICAO"), QString(letra), ds::LocateOptions{true, true});
}
