/*
 * Implements a window for editing a document made of a header row and item rows, on top of a
 * generic record-entry base class, together with a small condition builder used by its search tab.
 * The constructor builds the toolbar, the header panel and the search panel. It routes the
 * navigator's Post to confirmar and wraps the items dataset's beforePost with a quantity check,
 * which the destructor unhooks. An edit starts in btnNovoClick or btnModificarClick, ends through
 * confirmar (which runs btnConfirmarClick and posts the header) or btnCancelarClick, and is closed
 * by fimDaEdicao once the navigator reports the post or cancel. Before a modify, LembrarItens
 * snapshots the item rows so a cancel can write them back in one transaction, while confirmar
 * records the connection's attachment count and the typed header values so the edit can resume
 * after the connection is lost. A process-wide registry maps class names to callbacks that the
 * shortcut buttons use to open other record windows.
 */
#include "workflow/documento/umovDocumento.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/os/Messages.h"
#include "platform/report/Report.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Function-local static: the registry is created on first use, shared by every window in the
// process, and keeps its entries after any window closes.
QHash<QString, TmovDocumento::AbrirCadastro>& cadastros() {
    static QHash<QString, TmovDocumento::AbrirCadastro> registrados;
    return registrados;
}

// True when w is controle itself or lies anywhere below it in the widget tree; a null on either
// side counts as outside.
bool dentro(const QWidget* w, const QWidget* controle) {
    return w && controle && (w == controle || controle->isAncestorOf(w));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// selection

void TSelecao::Texto(const QString& campo, const QString& digitado) {
    // Blank or whitespace-only text adds no condition, so an empty search field does not narrow
    // the selection; otherwise the trimmed text must match exactly.
    const QString t = digitado.trimmed();
    if (!t.isEmpty()) m_condicao &= ds::Condition::eq(campo, t);
}

// Same blank rule as Texto, but the trimmed text may appear anywhere in the field.
void TSelecao::Contem(const QString& campo, const QString& digitado) {
    const QString t = digitado.trimmed();
    if (!t.isEmpty()) m_condicao &= ds::Condition::contains(campo, t, true);
}

// A null or invalid id, as from an empty lookup, is skipped; any other value is compared as an
// int.
void TSelecao::Inteiro(const QString& campo, const QVariant& id) {
    if (!id.isNull() && id.isValid()) m_condicao &= ds::Condition::eq(campo, id.toInt());
}

// Inclusive lower bound at midnight, so the whole first day counts.
void TSelecao::DataInicial(const QString& campo, const QDate& data) {
    if (data.isValid()) m_condicao &= ds::Condition::ge(campo, QDateTime(data, QTime(0, 0)));
}

// Exclusive upper bound at midnight of the following day: for a final day D, a timestamp at 23:59
// of D matches and 00:00 of D+1 does not.
void TSelecao::DataFinal(const QString& campo, const QDate& data) {
    if (data.isValid()) m_condicao &= ds::Condition::lt(campo, QDateTime(data.addDays(1), QTime(0, 0)));
}

// Empty conditions are ignored, so callers may pass one built from blank fields.
void TSelecao::Adicionar(const ds::Condition& condicao) {
    if (!condicao.isEmpty()) m_condicao &= condicao;
}

// Unlike the other helpers, this always adds a condition, even for an empty list.
void TSelecao::Entre(const QString& campo, const QVariantList& ids) {
    m_condicao &= ds::Condition::in(campo, ids);
}

// ---------------------------------------------------------------------------------------------
// the window

TmovDocumento::TmovDocumento(QWidget* AOwner, const TDocumento& documento)
    : TmstCadastro(AOwner), m_doc(documento) {
    resize(980, 660);
    // Feeds the items grid and owned by the window; FormCreate binds it to the items query once
    // that query is open.
    dtsProdutos = new ds::DataSource(nullptr, this);
    dtsProdutos->setObjectName(QStringLiteral("dtsProdutos"));
    montarJanela();
    montarItens();
    montarSelecao();

    // A new document goes to the end of the list, where the window shows it.
    navPrincipal->setInsertAppends(true);
    // Post goes through confirmar rather than a plain post, so btnConfirmarClick's checks and the
    // lost-connection handling apply to it.
    navPrincipal->setHandler(wdg::NavButton::Post, [this] { confirmar(); });
    // fimDaEdicao checks EmEdicao itself, so a post or cancel that did not complete leaves the
    // edit open.
    connect(navPrincipal, &wdg::Navigator::actionDone, this, [this](wdg::NavButton b) {
        if (b == wdg::NavButton::Post || b == wdg::NavButton::Cancel)
            wdg::runGuarded([this] { fimDaEdicao(); });
        // An interrupted document is confirmed with the totals its items make.
        if (b == wdg::NavButton::Edit && EmEdicao() &&
            m_doc.Cabecalho->findField(QStringLiteral("VL_TOTAL")) &&
            m_doc.Cabecalho->fieldByName(QStringLiteral("VL_TOTAL")).isNull())
            wdg::runGuarded([this] { TotalizarCabecalho(); });
    });
    // Changes in the items source update the item-dependent controls through
    // dtsProdutosDataChange.
    wdg::connectGuarded(dtsProdutos, &ds::DataSource::dataChange, this,
                        &TmovDocumento::dtsProdutosDataChange);
    // Said as it is typed; the item keeps it until put right, and is never saved with it.
    connect(dtsProdutos, &ds::DataSource::fieldChanged, this, [this](ds::Field* f) {
        // Only VL_UNITARIO of the items dataset is checked, and only when AvisarPrecoNegativo is
        // set; a null price raises no warning.
        if (m_doc.AvisarPrecoNegativo && f && &f->dataset() == m_doc.Itens &&
            f->fieldName() == QLatin1String("VL_UNITARIO") && !f->isNull() && f->asFloat() < 0)
            wdg::Dialogs::warning(QStringLiteral("O valor unitário não pode ser negativo."));
    });
    // Focus changes are heard application-wide; aoMudarFoco drops those outside this window and
    // turns the rest into the handlers registered with Vigiar.
    connect(qApp, &QApplication::focusChanged, this, &TmovDocumento::aoMudarFoco);
    // currentChanged gives only the new page, so m_abaAnterior keeps the old one to tell a real
    // entry into, or exit from, the search tab apart from a move between other tabs.
    connect(pcClientes, &QTabWidget::currentChanged, this, [this](int indice) {
        QWidget* nova = pcClientes->widget(indice);
        if (m_abaAnterior == TabSheet2 && nova != TabSheet2) wdg::runGuarded([this] { TabSheet2Exit(); });
        if (nova == TabSheet2 && m_abaAnterior != TabSheet2) wdg::runGuarded([this] { TabSheet2Enter(); });
        m_abaAnterior = nova;
    });
    // Seeded with the page shown at construction, so the first tab change is compared against it.
    m_abaAnterior = pcClientes->currentWidget();

    // No item with a product is ever written with a quantity of zero or less, whatever way it is
    // posted (the navigator, moving in the grid, leaving the grid, confirming the document).
    if (m_doc.Itens) m_doc.Itens->beforePost = ConferenciaQuantidade{this, m_doc.Itens->beforePost};
}

// Restores the items dataset's earlier beforePost only when the installed handler is still this
// window's check; one installed later by someone else is left in place. Nothing is done once the
// data module is gone.
TmovDocumento::~TmovDocumento() {
    if (!dtmDrevo || !m_doc.Itens) return;
    const auto* conferencia = m_doc.Itens->beforePost.target<ConferenciaQuantidade>();
    if (conferencia && conferencia->janela.data() == this) {
        const auto anterior = conferencia->anterior;
        m_doc.Itens->beforePost = anterior;
    }
}

// The quantity check runs first, then whatever handler was there before. With janela empty, only
// the earlier handler runs.
void TmovDocumento::ConferenciaQuantidade::operator()(ds::Dataset& d) const {
    if (janela) janela->conferirQuantidadeAoGravar(d);
    if (anterior) anterior(d);
}

// Builds the toolbar row, the Operações and Impressão menus, and the Cadastro tab: the header
// group above an inner tab widget whose first page holds the products.
void TmovDocumento::montarJanela() {
    // The print button and the shortcuts, above the tabs.
    pnlBarra = new QWidget(this);
    pnlBarra->setObjectName(QStringLiteral("pnlBarra"));
    auto* barra = new QHBoxLayout(pnlBarra);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(4);
    btnImprimir = new QToolButton(pnlBarra);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnImprimir->setText(QStringLiteral("&Imprimir"));
    btnImprimir->setToolTip(QStringLiteral("Imprimir"));
    btnImprimir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnImprimir->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    barra->addWidget(btnImprimir);
    // Created through CriarAtalho, so the button is enabled only while "TcadProdutos" is
    // registered.
    btnProdutos = CriarAtalho(QStringLiteral("btnProdutos"), QStringLiteral("&Produtos"),
                              QStringLiteral("TcadProdutos"), pnlBarra);
    barra->addWidget(btnProdutos);
    barra->addStretch(1);
    // Index 0 puts the bar above everything the base class already placed in Layout.
    Layout->insertWidget(0, pnlBarra);
    // The print button and every action added by AdicionarImpressao share one handler.
    wdg::connectGuarded(btnImprimir, &QToolButton::clicked, this, &TmovDocumento::mnuRelOrdemCompraClick);

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu1"));
    mnuOperacoes = menu->addMenu(QStringLiteral("Operações"));
    mnuOperacoes->setObjectName(QStringLiteral("mnuOperacoes"));
    mnuImpressao = menu->addMenu(QStringLiteral("Impressão"));
    mnuImpressao->setObjectName(QStringLiteral("mnuImpressao"));
    DefinirMenu(menu);

    // The "Cadastro" tab: the header panel over the items and the document's further tabs.
    GroupBox1 = new QGroupBox(TabSheet1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    LayoutCabecalho = new QGridLayout(GroupBox1);
    LayoutCabecalho->setHorizontalSpacing(8);
    LayoutCabecalho->setVerticalSpacing(5);
    pcProdutos = new QTabWidget(TabSheet1);
    pcProdutos->setObjectName(QStringLiteral("pcProdutos"));
    tshProdutos = new QWidget(pcProdutos);
    tshProdutos->setObjectName(QStringLiteral("tshProdutos"));
    pcProdutos->addTab(tshProdutos, QStringLiteral("P&rodutos"));
    // Narrow margins: the item grid's columns fit a 1024-wide screen.
    auto* pagina = new QVBoxLayout(TabSheet1);
    pagina->setContentsMargins(4, 4, 4, 4);
    pagina->addWidget(GroupBox1);
    pagina->addWidget(pcProdutos, 1);
}

void TmovDocumento::montarSelecao() {
    // The search fields take the place of the incremental search.
    edtProcurar->hide();
    // The caption tied to edtProcurar is found through its buddy and hidden as well, so no caption
    // is left without its field.
    for (QLabel* rotulo : TabSheet2->findChildren<QLabel*>())
        if (rotulo->buddy() == edtProcurar) rotulo->hide();
    pnlSelecao = new QGroupBox(TabSheet2);
    pnlSelecao->setObjectName(QStringLiteral("pnlSelecao"));
    auto* linha = new QHBoxLayout(pnlSelecao);
    LayoutSelecao = new QGridLayout;
    LayoutSelecao->setHorizontalSpacing(8);
    LayoutSelecao->setVerticalSpacing(5);
    linha->addLayout(LayoutSelecao, 1);
    btnSelecionar = new QPushButton(QStringLiteral("&Selecionar"), pnlSelecao);
    btnSelecionar->setObjectName(QStringLiteral("btnSelecionar"));
    btnSelecionar->setMinimumWidth(110);
    linha->addWidget(btnSelecionar, 0, Qt::AlignBottom);
    // The panel is inserted only when the search tab uses a vertical layout; with any other layout
    // it is created but not placed.
    if (auto* procurar = qobject_cast<QVBoxLayout*>(TabSheet2->layout()))
        procurar->insertWidget(0, pnlSelecao);
    wdg::connectGuarded(btnSelecionar, &QPushButton::clicked, this, &TmovDocumento::btnSelecionarClick);
    // A result chosen with a double click is shown on the first tab.
    connect(grdProcurar, &wdg::DbGrid::rowDoubleClicked, this,
            [this] { pcClientes->setCurrentWidget(TabSheet1); });
}

// m_camposSelecao counts slots, not widgets. Each slot takes two grid columns (caption, field),
// and a field of n colunas spans 2n-1 columns. Example: with 2 slots used, a 2-column field gets
// row 0, position 2, its caption in column 4 and the field from column 5 spanning 3 columns; the
// count becomes 4, so the next field starts at row 1, position 1.
void TmovDocumento::AdicionarCampoSelecao(const QString& rotulo, QWidget* campo, int colunas) {
    // Three captioned fields a row.
    const int linha = m_camposSelecao / 3;
    const int posicao = m_camposSelecao % 3;
    auto* texto = new QLabel(rotulo, pnlSelecao);
    texto->setBuddy(campo);
    texto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LayoutSelecao->addWidget(texto, linha, posicao * 2);
    LayoutSelecao->addWidget(campo, linha, posicao * 2 + 1, 1, colunas * 2 - 1);
    LayoutSelecao->setColumnStretch(posicao * 2 + 1, 1);
    m_camposSelecao += colunas;
}

// Both editors are stored in members that SelecionarPeriodo reads, so this must run before any
// selection uses the period.
QWidget* TmovDocumento::CampoPeriodo(QWidget* pai) {
    auto* datas = new QWidget(pai);
    edtProcurarDataInicial = new wdg::DateLineEdit(datas);
    edtProcurarDataInicial->setObjectName(QStringLiteral("edtProcurarDataInicial"));
    edtProcurarDataFinal = new wdg::DateLineEdit(datas);
    edtProcurarDataFinal->setObjectName(QStringLiteral("edtProcurarDataFinal"));
    auto* linha = new QHBoxLayout(datas);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(edtProcurarDataInicial, 1);
    linha->addWidget(new QLabel(QStringLiteral("a"), datas));
    linha->addWidget(edtProcurarDataFinal, 1);
    return datas;
}

// Either end may be left empty: an invalid date adds no bound, which gives an open-ended period.
void TmovDocumento::SelecionarPeriodo(TSelecao& selecao) const {
    selecao.DataInicial(m_doc.CampoData, edtProcurarDataInicial->date());
    selecao.DataFinal(m_doc.CampoData, edtProcurarDataFinal->date());
}

// Switching off only clears the filtered flag; the last filter stays set on the query.
void TmovDocumento::SomenteAtivos(ds::Query& lista, bool somente) {
    if (somente) lista.setFilter(ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
    lista.setFiltered(somente);
}

// A read-only query on the system database, owned by the caller.
std::unique_ptr<ds::Query> TmovDocumento::ConsultaLeitura(const QString& nome, const QString& sql) {
    auto q = std::make_unique<ds::Query>(dtmSistema->IBODatabase, nome);
    q->setSQL(sql);
    q->setReadOnly(true);
    return q;
}

std::unique_ptr<ds::Query> TmovDocumento::ListaFornecedores(const QString& nome) {
    return ConsultaLeitura(
        nome, QStringLiteral("SELECT ID_FORNECEDOR, TX_NOME\nFROM KLV_FORNECEDORES\nORDER BY TX_NOME"));
}

std::unique_ptr<ds::Query> TmovDocumento::ListaCentrosCusto(const QString& nome) {
    return ConsultaLeitura(
        nome, QStringLiteral("SELECT ID_CENTROCUSTO, TX_TITULO\nFROM KLV_CENTROSCUSTO\nORDER BY TX_TITULO"));
}

// The object name and field lists come in as Latin-1 C strings.
wdg::LookupBox* TmovDocumento::CaixaProcura(QWidget* pai, const char* nome, ds::Dataset* lista,
                                            const char* chave, const char* exibir) {
    auto* caixa = new wdg::LookupBox(pai);
    caixa->setObjectName(QLatin1String(nome));
    caixa->setListDataset(lista);
    caixa->setKeyFields(QLatin1String(chave));
    caixa->setDisplayFields(QLatin1String(exibir));
    return caixa;
}

// Right-aligned caption whose buddy makes its mnemonic move focus to the field.
QLabel* rotulo(const QString& texto, QWidget* campo, QWidget* pai) {
    auto* r = new QLabel(texto, pai);
    r->setBuddy(campo);
    r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return r;
}

// The field takes any spare width, while the shortcut button keeps its natural size.
QHBoxLayout* comAtalho(QWidget* campo, QWidget* atalho) {
    auto* linha = new QHBoxLayout;
    linha->setSpacing(2);
    linha->addWidget(campo, 1);
    linha->addWidget(atalho);
    return linha;
}

// Display-only combo bound to the header's TP_SITUACAO. It is stored in edtSituacao so that
// PintarSituacao can colour it.
wdg::DbComboBox* TmovDocumento::CriarSituacao(QWidget* pai, const QList<QPair<QString, QString>>& nomes) {
    auto* c = new wdg::DbComboBox(pai);
    c->setObjectName(QStringLiteral("edtSituacao"));
    c->setPairs(nomes);
    c->setDataSource(dtsDB);
    c->setDataField(QStringLiteral("TP_SITUACAO"));
    c->setReadOnly(true);
    c->setFocusPolicy(Qt::NoFocus);
    c->setMinimumWidth(130);
    edtSituacao = c;
    return c;
}

// Every button is tracked in m_atalhos with its classe and enabled from the registry, even one
// given its own aoClicar, so such a button is still disabled while classe is unregistered.
QToolButton* TmovDocumento::CriarAtalho(const QString& nome, const QString& texto, const QString& classe,
                                        QWidget* pai, std::function<void()> aoClicar) {
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(texto);
    // The tooltip drops the mnemonic ampersand: "&Produtos" becomes "Produtos".
    botao->setToolTip(QString(texto).remove(QLatin1Char('&')));
    botao->setAutoRaise(false);
    if (!aoClicar) aoClicar = [this, classe] { AbrirCadastroRegistrado(classe); };
    // The action runs through wdg::runGuarded, like the window's other handlers.
    connect(botao, &QToolButton::clicked, this, [aoClicar] { wdg::runGuarded(aoClicar); });
    m_atalhos.push_back({botao, classe});
    atualizarAtalhos();
    return botao;
}

// Null entries in m_atalhos are skipped.
void TmovDocumento::atualizarAtalhos() {
    for (const Atalho& a : m_atalhos)
        if (a.botao) a.botao->setEnabled(CadastroRegistrado(a.classe));
}

bool TmovDocumento::AbrirCadastroRegistrado(const QString& classe) {
    // An empty function counts as not registered: the method returns false and opens nothing.
    const AbrirCadastro abrir = cadastros().value(classe);
    if (!abrir) return false;
    abrir(this);
    return true;
}

// Registering a class again replaces its callback. An open window re-reads the registry only in
// atualizarAtalhos.
void TmovDocumento::RegistrarCadastro(const QString& classe, AbrirCadastro abrir) {
    cadastros().insert(classe, std::move(abrir));
}

void TmovDocumento::RemoverCadastro(const QString& classe) {
    cadastros().remove(classe);
}

bool TmovDocumento::CadastroRegistrado(const QString& classe) {
    return bool(cadastros().value(classe));
}

// Sorted because QHash keys come out in no set order.
QStringList TmovDocumento::CadastrosRegistrados() {
    QStringList classes = cadastros().keys();
    classes.sort();
    return classes;
}

TmovDocumento::AbrirCadastro TmovDocumento::Cadastro(const QString& classe) {
    return cadastros().value(classe);
}

// Every cancellation action runs Cancelada1Click; nome only becomes the action's object name.
QAction* TmovDocumento::AdicionarCancelamento(const QString& nome, const QString& texto) {
    QAction* a = mnuOperacoes->addAction(texto);
    a->setObjectName(nome);
    wdg::connectGuarded(a, &QAction::triggered, this, &TmovDocumento::Cancelada1Click);
    return a;
}

QAction* TmovDocumento::AdicionarImpressao(const QString& nome, const QString& texto) {
    QAction* a = mnuImpressao->addAction(texto);
    a->setObjectName(nome);
    wdg::connectGuarded(a, &QAction::triggered, this, &TmovDocumento::mnuRelOrdemCompraClick);
    return a;
}

// ---------------------------------------------------------------------------------------------
// entering and leaving controls

void TmovDocumento::Vigiar(QWidget* controle, std::function<void()> entrar, std::function<void()> sair) {
    // entrar runs when focus moves from outside into controle or anything inside it, sair when it
    // moves from inside to outside.
    m_vigias.push_back({controle, std::move(entrar), std::move(sair)});
}

void TmovDocumento::aoMudarFoco(QWidget*, QWidget* novo) {
    // Only moves between this window's own controls count.
    if (!novo || novo->window() != this) return;
    QWidget* anterior = m_focoAtual;
    m_focoAtual = novo;
    // m_focoAtual is updated before this return, so repeated reports for the same widget fire
    // nothing.
    if (anterior == novo) return;
    // A control is left before what holds it (the quantity before the grid), and what holds a
    // control is entered before it.
    const auto profundidade = [](const QWidget* w) {
        int n = 0;
        for (; w; w = w->parentWidget())
            ++n;
        return n;
    };
    // Depth is the number of widgets up to the top. Example: a grid at depth 5 holding an editor
    // at depth 6. Leaving both gives keys -6 and -5, so the editor's sair runs first; entering
    // both gives 5 and 6, so the grid's entrar runs first. stable_sort keeps registration order
    // among equal depths.
    std::vector<std::pair<int, std::function<void()>>> saidas, entradas;
    for (const Vigia& v : m_vigias) {
        if (!v.controle) continue;
        const bool estava = dentro(anterior, v.controle), esta = dentro(novo, v.controle);
        if (estava && !esta && v.sair) saidas.emplace_back(-profundidade(v.controle), v.sair);
        if (!estava && esta && v.entrar) entradas.emplace_back(profundidade(v.controle), v.entrar);
    }
    const auto pelaProfundidade = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(saidas.begin(), saidas.end(), pelaProfundidade);
    std::stable_sort(entradas.begin(), entradas.end(), pelaProfundidade);
    for (const auto& [ordem, sair] : saidas) {
        wdg::runGuarded(sair);
        // A handler that took the focus elsewhere (back to the control) has ended this move.
        if (QApplication::focusWidget() != novo) return;
    }
    for (const auto& [ordem, entrar] : entradas) {
        wdg::runGuarded(entrar);
        if (QApplication::focusWidget() != novo) return;
    }
}

// ---------------------------------------------------------------------------------------------
// creation, showing, closing

void TmovDocumento::Abrir(ds::Dataset& dataset) {
    // Opens only when closed, so an open query keeps its rows and position.
    if (!dataset.active()) dataset.open();
}

// In Sql mode the header starts from SqlInicial with no parameters; in Filtro mode it opens with
// the statement it already has. Both datasets are opened and bound before editing is disabled.
void TmovDocumento::FormCreate() {
    TmstCadastro::FormCreate();
    ds::Query& cabecalho = *m_doc.Cabecalho;
    if (m_doc.ModoSelecao == TDocumento::Selecao::Sql) {
        cabecalho.setSQL(m_doc.SqlInicial);
        cabecalho.clearParams();
    }
    Abrir(cabecalho);
    dtsDB->setDataset(&cabecalho);
    Abrir(*m_doc.Itens);
    dtsProdutos->setDataset(m_doc.Itens);
    HabilitarEdicao(false);
    FiltrarListas(false);
    atualizarAtalhos();
    // A null field stands for "the whole record changed", which syncs the item-dependent controls
    // once after binding.
    dtsProdutosDataChange(nullptr);
    PintarSituacao();
}

void TmovDocumento::FormShow() {
    TmstCadastro::FormShow();
    // The window is read header first, then its items, then the buttons: Tab goes the same way.
    const std::vector<QWidget*> cabecalho = OrdenarTabulacao(GroupBox1);
    const std::vector<QWidget*> itens = OrdenarTabulacao(pnlItens);
    QWidget* anterior = cabecalho.empty() ? nullptr : cabecalho.back();
    for (QWidget* w : itens) {
        if (anterior) setTabOrder(anterior, w);
        anterior = w;
    }
    // Moves to the last header row only when the header is open and the document asks for it.
    if (m_doc.UltimaLinhaAoMostrar && m_doc.Cabecalho->active()) m_doc.Cabecalho->last();
}

void TmovDocumento::FormClose() {
    TmstCadastro::FormClose();
    // An item left half-typed is dropped, not posted, when the window closes.
    if (ItemEmEdicao()) m_doc.Itens->cancel();
    // The shared products list is unfiltered again, since the data module outlives this window.
    FiltrarListas(false);
}

// ---------------------------------------------------------------------------------------------
// selection

void TmovDocumento::btnSelecionarClick() {
    // Filtro mode narrows the header rows already loaded; Sql mode rebuilds the statement and
    // reopens both queries.
    RecusarPendencias();
    TSelecao selecao;
    MontarSelecao(selecao);
    ds::Query& cabecalho = *m_doc.Cabecalho;
    // The filter is switched off before its condition is replaced and switched on afterwards, so
    // the new condition takes effect.
    if (m_doc.ModoSelecao == TDocumento::Selecao::Filtro) {
        cabecalho.setFiltered(false);
        cabecalho.setFilter(selecao.Condicao());
        cabecalho.setFiltered(true);
        if (cabecalho.isEmpty()) {
            wdg::Dialogs::information(m_doc.Mensagens.SemRegistros);
            // The whole list again rather than none.
            cabecalho.setFiltered(false);
        }
        return;
    }
    QVariantMap parametros;
    QString sql = m_doc.SqlSelecao;
    // Conditions are joined with " AND ", so SqlSelecao must already contain a WHERE clause; toSql
    // fills parametros with the values its placeholders refer to. An empty selection runs
    // SqlSelecao plus OrdemSelecao unchanged.
    if (!selecao.Vazia()) sql += QStringLiteral(" AND ") + selecao.Condicao().toSql(parametros);
    sql += m_doc.OrdemSelecao;
    cabecalho.setSQL(sql);
    // Cleared so that parameters from an earlier selection cannot bind.
    cabecalho.clearParams();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        cabecalho.setParam(it.key(), it.value());
    cabecalho.open();
    // The items closed with the statement they follow.
    Abrir(*m_doc.Itens);
    if (cabecalho.isEmpty()) wdg::Dialogs::information(m_doc.Mensagens.SemRegistros);
}

// Turns a typed code into the ids linked to it. Example: code "A1" found in vinculados with key 7
// runs SELECT DISTINCT colunaId FROM tabela WHERE colunaVinculo = :ID with ID 7; rows 3 and 9 add
// an IN (3, 9) condition on colunaId. A blank or unknown code adds nothing, while a known code
// with no links adds an IN over an empty list.
void TmovDocumento::SelecionarVinculado(TSelecao& selecao, ds::Dataset& vinculados,
                                        const QString& campoCodigo, const QString& chaveVinculados,
                                        const QString& codigo, const QString& tabela, const QString& colunaId,
                                        const QString& colunaVinculo) {
    const QString digitado = codigo.trimmed();
    if (digitado.isEmpty()) return;
    const QVariant id = vinculados.lookup(campoCodigo, digitado, chaveVinculados);
    if (id.isNull()) return;
    // The shared qryConsulta is reused, so its statement and parameters are replaced and it is
    // closed before returning.
    ds::Query& consulta = dtmSistema->qryConsulta;
    consulta.setSQL(
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %3 = :ID").arg(colunaId, tabela, colunaVinculo));
    consulta.clearParams();
    consulta.setParam(QStringLiteral("ID"), id);
    consulta.open();
    QVariantList ids;
    for (consulta.first(); !consulta.eof(); consulta.next())
        ids << consulta.fieldByName(colunaId).value();
    consulta.close();
    selecao.Entre(colunaId, ids);
}

// Empty hooks for derived windows, called on entering and leaving the search tab.
void TmovDocumento::TabSheet2Enter() {}
void TmovDocumento::TabSheet2Exit() {}

// ---------------------------------------------------------------------------------------------
// the editing lifecycle

void TmovDocumento::HabilitarEdicao(bool habilitar) {
    // The header and the products page are enabled and disabled together.
    GroupBox1->setEnabled(habilitar);
    tshProdutos->setEnabled(habilitar);
}

// Acts only when the document asks for it and the data module exists. While editing, the shared
// products list shows only products with TP_COMPRAS "S" and TP_SITUACAO "A".
void TmovDocumento::FiltrarListas(bool filtrar) {
    if (!m_doc.FiltrarProdutos || !dtmDrevo) return;
    ds::Query& produtos = dtmDrevo->tblProdutos;
    if (filtrar) {
        produtos.setFilter(ds::Condition::eq(QStringLiteral("TP_COMPRAS"), QStringLiteral("S")) &&
                           ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")));
        produtos.setFiltered(true);
    } else {
        produtos.setFiltered(false);
    }
}

void TmovDocumento::btnNovoClick() {
    TmstCadastro::btnNovoClick();
    // m_novo decides which branch btnCancelarClick takes; no snapshot is kept, since a cancelled
    // new document is deleted outright.
    m_novo = true;
    m_itensAoModificar.reset();
    HabilitarEdicao(true);
    FiltrarListas(true);
    if (edtData) edtData->setFocus(Qt::OtherFocusReason);
}

void TmovDocumento::btnModificarClick() {
    TmstCadastro::btnModificarClick();
    m_novo = false;
    // The snapshot is taken after the base class starts the edit and before anything is changed.
    LembrarItens();
    HabilitarEdicao(true);
    FiltrarListas(true);
    if (m_doc.FocarDataAoModificar && edtData) edtData->setFocus(Qt::OtherFocusReason);
}

// Stores every column of every saved item, keyed by ID_ITEM. An unopened or empty header, or a
// null key, leaves no snapshot (nullopt), so a cancel restores nothing; an empty hash means the
// document had no items, so a cancel deletes any added during the edit.
void TmovDocumento::LembrarItens() {
    m_itensAoModificar.reset();
    const ds::Query& cabecalho = *m_doc.Cabecalho;
    if (!cabecalho.active() || cabecalho.isEmpty()) return;
    const QVariant id = cabecalho.fieldByName(m_doc.Chave).value();
    if (id.isNull()) return;
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(m_doc.TabelaItens, m_doc.Chave));
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    QHash<qint64, QVariantMap> linhas;
    for (; !q.eof(); q.next()) {
        QVariantMap linha;
        for (int i = 0; i < q.fieldCount(); ++i)
            linha.insert(q.field(i).fieldName(), q.field(i).value());
        // A row whose ID_ITEM is null is keyed as 0.
        linhas.insert(linha.value(QStringLiteral("ID_ITEM")).toLongLong(), linha);
    }
    m_itensAoModificar = std::move(linhas);
}

void TmovDocumento::restaurarItens() {
    // The snapshot is taken out first, so a second call never restores again, whatever the
    // outcome.
    const std::optional<QHash<qint64, QVariantMap>> antes = std::exchange(m_itensAoModificar, std::nullopt);
    if (!antes) return;
    const QVariant id = m_doc.Cabecalho->fieldByName(m_doc.Chave).value();
    if (id.isNull()) return;
    const QString item = QStringLiteral("ID_ITEM");
    ds::Database& banco = dtmSistema->IBODatabase;
    // Columns listed by ColunasDeOutros are never written back by an update, though an item put
    // back by insert carries them.
    const QStringList deOutros = ColunasDeOutros();
    // Null equals only null; non-null values compare by value.
    const auto igual = [](const QVariant& a, const QVariant& b) {
        return a.isNull() == b.isNull() && (a.isNull() || a == b);
    };
    bool restaurado = false;
    {
        // Deletes, inserts, updates and AoRestaurarItens share one transaction, committed only
        // after all of them succeed.
        fb::TransactionGuard transacao(banco.connection());
        try {
            ds::Query q(banco);
            q.setSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(m_doc.TabelaItens, m_doc.Chave));
            q.setParam(QStringLiteral("ID"), id);
            q.open();
            QHash<qint64, QVariantMap> agora;
            for (; !q.eof(); q.next()) {
                QVariantMap linha;
                for (int i = 0; i < q.fieldCount(); ++i)
                    linha.insert(q.field(i).fieldName(), q.field(i).value());
                agora.insert(linha.value(item).toLongLong(), linha);
            }
            q.close();
            QList<QVariantMap> removidos, devolvidos;
            // Rows present now but absent from the snapshot were added during the edit: they are
            // deleted and passed to AoRestaurarItens as removidos.
            for (auto it = agora.cbegin(); it != agora.cend(); ++it) {
                if (antes->contains(it.key())) continue;
                ds::executeSql(banco,
                               QStringLiteral("DELETE FROM %1 WHERE ID_ITEM = :I").arg(m_doc.TabelaItens),
                               {{QStringLiteral("I"), it.key()}});
                removidos << it.value();
            }
            for (auto it = antes->cbegin(); it != antes->cend(); ++it) {
                const QVariantMap& era = it.value();
                const auto atual = agora.constFind(it.key());
                // Rows in the snapshot but gone now were deleted during the edit and are inserted
                // again with their old ID_ITEM. Null columns are left out: {ID_ITEM 5, OBS null,
                // QT 2} gives INSERT INTO T (ID_ITEM, QT) VALUES (:ID_ITEM, :QT), in key order.
                if (atual == agora.cend()) {
                    QStringList colunas;
                    QVariantMap valores;
                    for (auto c = era.cbegin(); c != era.cend(); ++c) {
                        if (c.value().isNull()) continue;
                        colunas << c.key();
                        valores.insert(c.key(), c.value());
                    }
                    ds::executeSql(banco,
                                   QStringLiteral("INSERT INTO %1 (%2) VALUES (:%3)")
                                       .arg(m_doc.TabelaItens, colunas.join(QStringLiteral(", ")),
                                            colunas.join(QStringLiteral(", :"))),
                                   valores);
                    devolvidos << era;
                    continue;
                }
                // For a surviving row, only columns whose values differ are set back; a row with
                // no differences gets no statement.
                QStringList atribuicoes;
                QVariantMap valores{{item, it.key()}};
                for (auto c = era.cbegin(); c != era.cend(); ++c) {
                    if (c.key() == item || deOutros.contains(c.key()) ||
                        igual(c.value(), atual->value(c.key())))
                        continue;
                    atribuicoes << QStringLiteral("%1 = :%1").arg(c.key());
                    valores.insert(c.key(), c.value());
                }
                if (atribuicoes.isEmpty()) continue;
                ds::executeSql(banco,
                               QStringLiteral("UPDATE %1 SET %2 WHERE ID_ITEM = :ID_ITEM")
                                   .arg(m_doc.TabelaItens, atribuicoes.join(QStringLiteral(", "))),
                               valores);
            }
            AoRestaurarItens(removidos, devolvidos);
            transacao.commit();
            restaurado = true;
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            // rolled back when the guard goes: the items stay as the edit left them
        }
    }
    // The grid is reloaded whether or not the restore worked, after dropping any item edit so the
    // refresh can run.
    ds::Query& itens = *m_doc.Itens;
    if (itens.active()) {
        if (itens.isEditing()) itens.cancel();
        itens.refresh();
    }
    if (!restaurado)
        wdg::Dialogs::warning(QStringLiteral(
            "Não foi possível desfazer as alterações dos produtos: eles ficaram como foram gravados."));
}

void TmovDocumento::btnConfirmarClick() {
    TmstCadastro::btnConfirmarClick();
    // The item being typed is part of what is confirmed.
    if (!GravarItemPendente()) ds::Abort();
    LembrarDigitado();
    // A document without products is nothing to confirm; the database says what was saved (an
    // action interrupted halfway may have left the header alone).
    ds::Query& cabecalho = *m_doc.Cabecalho;
    const QVariant id = cabecalho.active() ? cabecalho.fieldByName(m_doc.Chave).value() : QVariant();
    // Counted on the server, not in the items dataset. A header with a null key counts as zero
    // products.
    const QVariant produtos = id.isNull() ? QVariant(0) : dtmSistema->IBODatabase.run([&] {
        return fb::selectValue(
            dtmSistema->IBODatabase.connection(),
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :ID AND ID_PRODUTO IS NOT NULL")
                .arg(m_doc.TabelaItens, m_doc.Chave),
            {{QStringLiteral("ID"), id}});
    });
    // Only rows with ID_PRODUTO count, so a document holding only lines without a product is
    // refused as well. Focus moves to the product code only when that field can take it.
    if (produtos.toInt() == 0) {
        const QString& nome = m_doc.Mensagens.Nome;
        wdg::Dialogs::warning(
            nome.isEmpty() ? QStringLiteral("Lance ao menos um produto antes de confirmar.")
                           : QStringLiteral("Lance ao menos um produto antes de confirmar a %1.").arg(nome));
        if (pnlItens->isEnabled() && edtProdutoCodigo->isVisible())
            edtProdutoCodigo->setFocus(Qt::OtherFocusReason);
        ds::Abort();
    }
}

// For an existing document, the tools are undone and the items restored from the snapshot. For a
// new one, the header edit is cancelled and the rows already saved are deleted.
void TmovDocumento::btnCancelarClick() {
    TmstCadastro::btnCancelarClick();
    if (ItemEmEdicao()) m_doc.Itens->cancel();
    ds::Query& cabecalho = *m_doc.Cabecalho;
    // exchange clears m_novo in both branches.
    if (!std::exchange(m_novo, false)) {
        DesfazerFerramentas();
        // Each item was saved as it was left: the document goes back to what it was as a whole,
        // or its header's totals would no longer be its items'.
        restaurarItens();
        return;
    }
    // Items, copies and tools saved the new document row by row: the buyer who cancels it
    // expects none of it kept. A header never saved leaves the list with the cancel.
    const QVariant id = cabecalho.active() ? cabecalho.fieldByName(m_doc.Chave).value() : QVariant();
    if (cabecalho.isEditing()) cabecalho.cancel();
    // Nothing saved, or an empty list, leaves nothing to delete.
    if (id.isNull() || cabecalho.isEmpty()) return;
    // After the cancel the cursor may rest on another row; it is moved back to id, and if id is
    // not found nothing is deleted.
    if (cabecalho.fieldByName(m_doc.Chave).value() != id && !cabecalho.locate(m_doc.Chave, id)) return;
    // Another workstation may have taken it meanwhile: only the edit is cancelled then, and the
    // number stays the document's.
    if (const std::optional<QString> recusa = RecusaApagar()) {
        const QString& nome = m_doc.Mensagens.Nome;
        const QString mantido = ManterNovo();
        wdg::Dialogs::warning(
            *recusa + QStringLiteral("\r\r") +
            (nome.isEmpty()
                 ? QStringLiteral("As alterações foram canceladas, mas o documento foi mantido.")
                 : QStringLiteral("As alterações foram canceladas, mas a %1 foi mantida.").arg(nome)) +
            (mantido.isEmpty() ? QString() : QStringLiteral(" ") + mantido));
        return;
    }
    // false means the numbering has not been checked yet, so ApagarDocumento checks it before
    // handing the number back.
    ApagarDocumento(false);
}

void TmovDocumento::fimDaEdicao() {
    // Runs after the navigator's Post or Cancel and after confirmar's saved-then-lost case.
    if (EmEdicao()) return; // the post or cancel did not happen
    m_novo = false;
    // Clearing the snapshot here means a later cancel cannot roll back a confirmed document.
    m_itensAoModificar.reset();
    // The document is saved: a clean-up of its items that fails still ends the edit.
    try {
        // SairDosItens is called only when focus is inside the items panel.
        if (dentro(QApplication::focusWidget(), pnlItens)) SairDosItens();
    } catch (...) {
        HabilitarEdicao(false);
        FiltrarListas(false);
        throw;
    }
    HabilitarEdicao(false);
    FiltrarListas(false);
}

// ---------------------------------------------------------------------------------------------
// delete, cancel, print

void TmovDocumento::btnApagarClick() {
    // Each refusal stops with ds::Abort: no row, a cancelled document ("X"), a reason from
    // RecusaApagar, a failed numbering check when a series is set, or the user declining.
    RecusarPendencias();
    ds::Query& cabecalho = *m_doc.Cabecalho;
    const TDocumento::Textos& textos = m_doc.Mensagens;
    if (!cabecalho.active() || cabecalho.isEmpty()) ds::Abort();
    if (cabecalho.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X")) {
        wdg::Dialogs::warning(textos.Cancelado);
        ds::Abort();
    }
    if (const std::optional<QString> recusa = RecusaApagar()) {
        wdg::Dialogs::warning(*recusa);
        ds::Abort();
    }
    const QString numero = cabecalho.fieldByName(m_doc.CampoNumero).asString();
    // A number the series cannot take back leads to the message suggesting cancellation instead.
    if (!m_doc.Serie.isEmpty() && !dtmSistema->ConferirNumeracao(m_doc.Serie, numero)) {
        wdg::Dialogs::warning(textos.SomenteCancelar);
        ds::Abort();
    }
    if (!wdg::Dialogs::askDestructive(textos.ConfirmarApagar)) ds::Abort();
    // true tells ApagarDocumento the numbering was already checked here.
    ApagarDocumento(true);
    // The deletion was this handler's: the navigator's own never runs.
    ds::Abort();
}

// Deletes the items, then the dependants, then the header, with the item controls paused for the
// duration. On failure it reloads header and items, puts the cursor back on the document, warns
// and returns false.
bool TmovDocumento::ApagarDocumento(bool numeracaoConferida) {
    ds::Query& cabecalho = *m_doc.Cabecalho;
    ds::Query& itens = *m_doc.Itens;
    const TDocumento::Textos& textos = m_doc.Mensagens;
    const QString numero = cabecalho.fieldByName(m_doc.CampoNumero).asString();
    const QVariant id = cabecalho.fieldByName(m_doc.Chave).value();

    // Items, dependants and header go together or not at all: a failure leaves the document
    // whole, with its number.
    bool apagado = false;
    {
        TPausaControles pausa(itens);
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            if (itens.isEditing()) itens.cancel();
            ApagarItens();
            ApagarDependentes();
            cabecalho.remove();
            transacao.commit();
            apagado = true;
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            // rolled back when the guard goes
        }
    }
    if (!apagado) {
        // The header may be gone from the list while the database kept it.
        cabecalho.refresh();
        cabecalho.locate(m_doc.Chave, id);
        itens.refresh();
        wdg::Dialogs::warning(textos.FalhaApagar);
        return false;
    }
    // A number drawn after this one stays: the series cannot step back over it.
    if (!m_doc.Serie.isEmpty() &&
        (numeracaoConferida || dtmSistema->ConferirNumeracao(m_doc.Serie, numero)) &&
        !dtmSistema->EstornarNumeracao(m_doc.Serie, numero))
        wdg::Dialogs::warning(textos.FalhaNumeracao);
    // A number that cannot be handed back only raises a warning; the document still counts as
    // deleted.
    return true;
}

// Removes the first row repeatedly until the dataset reports empty.
void TmovDocumento::ApagarItens() {
    ds::Query& itens = *m_doc.Itens;
    while (!itens.isEmpty()) {
        itens.first();
        itens.remove();
    }
}

// Cancelling marks the header with TP_SITUACAO "X" through its own edit and post instead of
// deleting it, and is refused while a document is being edited. AposCancelar runs after the post.
void TmovDocumento::Cancelada1Click() {
    if (EmEdicao()) {
        wdg::Dialogs::warning(m_doc.Mensagens.CancelarEmEdicao);
        ds::Abort();
    }
    ds::Query& cabecalho = *m_doc.Cabecalho;
    if (!cabecalho.active() || cabecalho.isEmpty()) return;
    cabecalho.edit();
    cabecalho.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("X"));
    cabecalho.post();
    AposCancelar();
}

// Refused while editing; does nothing with no header row or when CriarRelatorio gives no report.
// The item controls stay paused while the report is shown.
void TmovDocumento::mnuRelOrdemCompraClick() {
    if (EmEdicao()) {
        wdg::Dialogs::warning(m_doc.Mensagens.ImprimirEmEdicao);
        ds::Abort();
    }
    if (!m_doc.Cabecalho->active() || m_doc.Cabecalho->isEmpty()) return;
    std::unique_ptr<report::Report> relatorio = CriarRelatorio();
    if (!relatorio) return;
    TPausaControles pausa(*m_doc.Itens);
    dtmSistema->VisualizarRelatorio(*relatorio);
}

// ---------------------------------------------------------------------------------------------
// data changes

void TmovDocumento::dtsDBDataChange(ds::Field* Field) {
    TmstCadastro::dtsDBDataChange(Field);
    PintarSituacao();
    // Only on a record change (null Field), not on each field edit.
    if (!Field) mostrarTotaisCalculados();
}

// A saved header, not under edit, whose VL_TOTAL is null. A header without a VL_TOTAL field never
// counts.
bool TmovDocumento::Interrompido() const {
    const ds::Query& cabecalho = *m_doc.Cabecalho;
    if (!cabecalho.active() || cabecalho.isEmpty() || cabecalho.isEditing()) return false;
    const ds::Field* total = cabecalho.findField(QStringLiteral("VL_TOTAL"));
    return total && total->isNull();
}

void TmovDocumento::mostrarTotaisCalculados() {
    // Guards against re-entry, since the edit and cancel below can raise data changes again.
    if (m_calculandoTotais) return;
    const QList<wdg::DbNumberEdit*> campos = findChildren<wdg::DbNumberEdit*>();
    QHash<QString, double> calculados;
    // For an interrupted document, the totals are worked out and kept per field name. For any
    // other document the map stays empty, which clears every shown value.
    if (Interrompido()) {
        m_calculandoTotais = true;
        const auto fim = qScopeGuard([this] { m_calculandoTotais = false; });
        ds::Query& cabecalho = *m_doc.Cabecalho;
        // Worked out in the header's buffer by the window's own rules, then dropped; the window's
        // controls never see that edit.
        const QSignalBlocker silencio(dtsDB);
        // The header is always cancelled afterwards, on the error path too, so the computed totals
        // are never saved from here.
        cabecalho.edit();
        try {
            TotalizarCabecalho();
            for (const wdg::DbNumberEdit* c : campos) {
                if (c->dataSource() != dtsDB) continue;
                const ds::Field* f = cabecalho.findField(c->dataField());
                if (f && !f->isNull()) calculados.insert(c->dataField(), f->asFloat());
            }
        } catch (...) {
            cabecalho.cancel();
            throw;
        }
        cabecalho.cancel();
    }
    // Only number fields bound to the header source are set: the computed value, or nullopt when
    // none was computed.
    for (wdg::DbNumberEdit* c : campos) {
        if (c->dataSource() != dtsDB) continue;
        const auto valor = calculados.constFind(c->dataField());
        c->setValueWhenNull(valor == calculados.constEnd() ? std::nullopt : std::optional<double>(*valor));
    }
}

// Paints the situation box red when the header's TP_SITUACAO is "X", and restores the default
// palette otherwise.
void TmovDocumento::PintarSituacao() {
    if (!edtSituacao) return;
    const ds::Dataset* d = dtsDB->dataset();
    const bool cancelado = d && d->active() && !d->isEmpty() &&
                           d->fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X");
    if (!cancelado) {
        edtSituacao->setPalette(QPalette());
        return;
    }
    QPalette vermelha = edtSituacao->palette();
    // All three colour groups are set, so the read-only, unfocusable box stays red whether the
    // window is active, inactive or disabled.
    for (const QPalette::ColorGroup grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const QPalette::ColorRole papel : {QPalette::Base, QPalette::Button, QPalette::Window})
            vermelha.setColor(grupo, papel, QColor(220, 40, 40));
        for (const QPalette::ColorRole papel : {QPalette::Text, QPalette::WindowText})
            vermelha.setColor(grupo, papel, Qt::white);
        // A box is drawn in a paler red than its colour: dark text reads on it.
        vermelha.setColor(grupo, QPalette::ButtonText, Qt::black);
    }
    edtSituacao->setPalette(vermelha);
}

// ---------------------------------------------------------------------------------------------
// a Confirmar that meets a lost server

void TmovDocumento::confirmar() {
    // On failure: if the attachment count has not changed, the error is rethrown as is. If it
    // changed and the save had already been recorded, the edit is ended and the error rethrown.
    // Otherwise the typed header is reopened, the user is told to confirm again, and the action
    // aborts.
    ds::Query& cabecalho = *m_doc.Cabecalho;
    m_confirmacao = {};
    // Any change in this value between here and a failure counts as the connection having been
    // re-established (ConexaoRetomada).
    m_confirmacao.conexao = dtmSistema->IBODatabase.connection().attachments();
    // Captured before btnConfirmarClick, which captures again once the pending item is posted;
    // either way the last capture wins.
    LembrarDigitado();
    try {
        btnConfirmarClick();
        cabecalho.post();
        ConfirmacaoGravada();
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        // Without a reconnection the failure is an ordinary one and propagates unchanged.
        if (!ConexaoRetomada()) throw;
        // m_confirmacao.gravada is the flag that decides this case; m_confirmacao is reset at the
        // start of each confirmar.
        if (m_confirmacao.gravada) {
            // Saved before the loss: the edit is over, as after any Confirmar.
            fimDaEdicao();
            throw;
        }
        // None of it was kept, or all of it with its answer lost: either way the document stays
        // as typed, and Confirmar again stores it once.
        retomarEdicao();
        const QString& nome = m_doc.Mensagens.Nome;
        wdg::Dialogs::warning(
            nome.isEmpty()
                ? QStringLiteral(
                      "A conexão com o banco de dados foi perdida ao confirmar o documento: nada foi "
                      "gravado.\r\rO documento continua em edição como foi digitado; clique em "
                      "Confirmar novamente.")
                : QStringLiteral("A conexão com o banco de dados foi perdida ao confirmar a %1: nada foi "
                                 "gravado.\r\rA %1 continua em edição como foi digitada; clique em Confirmar "
                                 "novamente.")
                      .arg(nome.toLower()));
        // Aborts so the navigator does not treat the Post as done.
        ds::Abort();
    }
}

// Only a different count counts as a reconnection; the same count, even after a failure, does not.
bool TmovDocumento::ConexaoRetomada() const {
    return dtmSistema->IBODatabase.connection().attachments() != m_confirmacao.conexao;
}

// Keeps the key, to find the row again, and the values of data fields that have an origin; fields
// without an origin are skipped. Nothing is captured unless the header is being edited.
void TmovDocumento::LembrarDigitado() {
    const ds::Query& cabecalho = *m_doc.Cabecalho;
    if (!cabecalho.active() || !cabecalho.isEditing()) return;
    m_confirmacao.id = cabecalho.fieldByName(m_doc.Chave).value();
    m_confirmacao.digitado.clear();
    for (int i = 0; i < cabecalho.fieldCount(); ++i) {
        const ds::Field& f = cabecalho.field(i);
        if (f.kind() == ds::FieldKind::Data && !f.origin.isEmpty())
            m_confirmacao.digitado.append({f.fieldName(), f.value()});
    }
}

void TmovDocumento::retomarEdicao() {
    ds::Query& cabecalho = *m_doc.Cabecalho;
    // A post that met the loss left the header in edit, as typed.
    if (cabecalho.isEditing() || m_confirmacao.digitado.isEmpty()) return;
    // Reloaded first, since the rows may be stale after the reconnection.
    cabecalho.refresh();
    // The row is edited again when its key is still found; otherwise a new row is appended for the
    // typed values.
    if (!m_confirmacao.id.isNull() && cabecalho.locate(m_doc.Chave, m_confirmacao.id))
        cabecalho.edit();
    else
        cabecalho.append();
    // Only values that differ from what the row now holds are set.
    for (const auto& [campo, valor] : std::as_const(m_confirmacao.digitado))
        if (cabecalho.fieldByName(campo).value() != valor) cabecalho.fieldByName(campo).setValue(valor);
}
