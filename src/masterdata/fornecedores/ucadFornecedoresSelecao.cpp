// The supplier window's ways of narrowing the list: the "Selecionar" menu, the search tab, the
// letter buttons and the "Selecionar" tab with its marks; and what works on the marked suppliers
// (the mailing labels) or looks back at purchases.

#include "data/DatasetRules.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/fornecedores/ucadFornecedores.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "masterdata/fornecedores/ucadFornecedoresProdutos.h"
#include "platform/fiscal/DocumentValidator.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/StatusBar.h"

#include <QAction>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Base query of the active suppliers; btnSelecionarClick appends " AND " plus its conditions to
// it, so it must end inside its WHERE clause. The order is set apart through setOrderBy.
const QString kAtivos = QStringLiteral("SELECT * FROM KLV_FORNECEDORES WHERE TP_SITUACAO = 'A'");
// Mark value of a selected supplier in TP_SELECIONADO; "N" is the unmarked value used beside it.
const QString S = QStringLiteral("S");

// The grid title of the column the list is ordered by is drawn bold.
class CabecalhoOrdem : public QHeaderView {
    Q_OBJECT
    Q_PROPERTY(int secaoNegrito READ secaoNegrito)
public:
    explicit CabecalhoOrdem(QWidget* pai) : QHeaderView(Qt::Horizontal, pai) {}
    // Index of the section drawn bold, read through the Qt property of the same name.
    int secaoNegrito() const { return m_negrito; }
    // The viewport is repainted at once, so the bold title moves as soon as Ordenar picks another
    // column.
    void setSecaoNegrito(int secao) {
        m_negrito = secao;
        viewport()->update();
    }

protected:
    // Only the section equal to m_negrito gets a bold font; every other section is drawn by the
    // base class with the painter's font as it comes.
    void paintSection(QPainter* painter, const QRect& rect, int secao) const override {
        if (secao == m_negrito) {
            QFont fonte = painter->font();
            fonte.setBold(true);
            painter->setFont(fonte);
        }
        QHeaderView::paintSection(painter, rect, secao);
    }

private:
    // Starts on section 0, the name column, which is what Ordenar picks for any field other than
    // TX_FANTASIA or CD_FORNECEDOR.
    int m_negrito = 0;
};

// Wait cursor for as long as a block lives. The destructor brings back the normal cursor even when
// the block is left by an exception, such as the ds::Abort a walk may raise.
struct Cursor {
    Cursor() { CursorEspera(); }
    ~Cursor() { CursorNormal(); }
};

// Builds a titled box with one radio button per item, given ids 0, 1, 2… in list order, so
// checkedId() is the item's index. The button group, owned by the box, is handed back through
// grupo. The first button is checked so a reading never starts at -1; itens must not be empty,
// since button(0) is used unchecked.
QGroupBox* grupoRadio(QWidget* pai, const char* nome, const QString& titulo, QButtonGroup*& grupo,
                      const QList<QPair<QString, const char*>>& itens) {
    auto* caixa = Nomear(new QGroupBox(titulo, pai), nome);
    auto* l = new QVBoxLayout(caixa);
    l->setSpacing(2);
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < itens.size(); ++i) {
        auto* r = Nomear(new QRadioButton(itens[i].first, caixa), itens[i].second);
        grupo->addButton(r, i);
        l->addWidget(r);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

// The search box on a field; on the CNPJ, typing is laid on its mask in capitals, as the CNPJs
// are kept.
void procurarEm(wdg::IncrementalSearch* caixa, const QString& campo) {
    caixa->setSearchField(campo);
    // Any other field, the empty one included, drops the CNPJ typing rule, so text goes to the
    // search as typed.
    if (campo == QLatin1String("TX_CNPJ"))
        caixa->setTypingRule([](const QString& t) { return fiscal::formatCnpjPrefix(t); });
    else
        caixa->setTypingRule({});
}

} // namespace

// ---------------------------------------------------------------------------------------------
// building

void TcadFornecedores::montarSelecionar() {
    // Builds the "Selecionar" tab: filters on the left, the grid of marks on the right, and the
    // buttons that query, restore and mark.
    tabSelecionar = Nomear(new QWidget(pcClientes), "tabSelecionar");
    QWidget* p = tabSelecionar;
    edtSelNome = Nomear(new QLineEdit(p), "edtSelNome");
    cbxSelBairro = Nomear(new TComboFiltro(p), "cbxSelBairro");
    cbxSelCidade = Nomear(new TComboFiltro(p), "cbxSelCidade");
    cbxSelEstado = Nomear(new TComboFiltro(p), "cbxSelEstado");
    edtSelDescricao = Nomear(new QLineEdit(p), "edtSelDescricao");
    cbxSelCentroCusto = Nomear(new wdg::LookupBox(p), "cbxSelCentroCusto");
    cbxSelSegmento = Nomear(new wdg::LookupBox(p), "cbxSelSegmento");
    cbxSelAtividade = Nomear(new wdg::LookupBox(p), "cbxSelAtividade");
    rgpTipoFornecedor =
        grupoRadio(p, "rgpTipoFornecedor", QStringLiteral(" Tipo Fornecedor "), m_tipoFornecedor,
                   {{QStringLiteral("Todos "), "rbtTipoTodos"},
                    {QStringLiteral("Jurídica "), "rbtTipoJuridica"},
                    {QStringLiteral("Física "), "rbtTipoFisica"},
                    {QStringLiteral("Sem Classif."), "rbtTipoSemClassif"}});
    btnSelecionar = Nomear(new QPushButton(QStringLiteral("&Selecionar"), p), "btnSelecionar");
    btnSelecionarAtivos =
        Nomear(new QPushButton(QStringLiteral("Selecionar &Ativos"), p), "btnSelecionarAtivos");
    btnMarcarTodos = Nomear(new QPushButton(QStringLiteral("Marcar Todos"), p), "btnMarcarTodos");
    btnDesmarcarTodos = Nomear(new QPushButton(QStringLiteral("Desmarcar Todos"), p), "btnDesmarcarTodos");

    grdSelecionar = Nomear(new wdg::DbGrid(p), "grdSelecionar");
    // Same data source as the main list, so the marks shown here belong to the rows of the current
    // query and filter.
    grdSelecionar->setDataSource(dtsDB);
    grdSelecionar->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 36),
         wdg::GridColumn::of(QStringLiteral("TX_FANTASIA"), QStringLiteral("Nome Fantasia"), 24),
         wdg::GridColumn::of(QStringLiteral("TP_SELECIONADO"), QStringLiteral("Sel."), 4).setCheck()});
    // Read-only: a mark only changes through the double click and the two mark buttons, which edit
    // and post the row themselves.
    grdSelecionar->setReadOnly(true);
    grdSelecionar->setRowSelect(true);

    auto* filtros = new QGroupBox(QStringLiteral(" Filtros "), p);
    auto* f = new QVBoxLayout(filtros);
    // Close together: the tab fits a 700-pixel-high work area.
    f->setSpacing(2);
    f->addWidget(Rotular(QStringLiteral("Nome"), edtSelNome));
    auto* lugar = new QHBoxLayout;
    lugar->addWidget(Rotular(QStringLiteral("Bairro"), cbxSelBairro), 3);
    lugar->addWidget(Rotular(QStringLiteral("Cidade"), cbxSelCidade), 3);
    cbxSelEstado->setMinimumWidth(60);
    lugar->addWidget(Rotular(QStringLiteral("Estado"), cbxSelEstado), 1);
    f->addLayout(lugar);
    f->addWidget(Rotular(QStringLiteral("Descrição de Produtos e Serviços"), edtSelDescricao));
    f->addWidget(Rotular(QStringLiteral("Centro de Custo"), cbxSelCentroCusto));
    f->addWidget(Rotular(QStringLiteral("Segmento"), cbxSelSegmento));
    f->addWidget(Rotular(QStringLiteral("Atividade"), cbxSelAtividade));
    auto* baixo = new QHBoxLayout;
    baixo->addWidget(rgpTipoFornecedor);
    auto* botoes = new QVBoxLayout;
    for (QPushButton* b : {btnSelecionar, btnSelecionarAtivos, btnMarcarTodos, btnDesmarcarTodos})
        botoes->addWidget(b);
    botoes->addStretch(1);
    baixo->addLayout(botoes);
    f->addLayout(baixo);
    f->addStretch(1);

    auto* h = new QHBoxLayout(p);
    h->addWidget(filtros, 2);
    h->addWidget(grdSelecionar, 3);
    // Placed just before TabSheet2, the search tab.
    pcClientes->insertTab(pcClientes->indexOf(TabSheet2), p, QStringLiteral("Selecionar"));

    wdg::connectGuarded(btnSelecionar, &QPushButton::clicked, this, &TcadFornecedores::btnSelecionarClick);
    wdg::connectGuarded(btnSelecionarAtivos, &QPushButton::clicked, this,
                        &TcadFornecedores::btnSelecionarAtivosClick);
    wdg::connectGuarded(btnMarcarTodos, &QPushButton::clicked, this, &TcadFornecedores::btnMarcarTodosClick);
    wdg::connectGuarded(btnDesmarcarTodos, &QPushButton::clicked, this,
                        &TcadFornecedores::btnDesmarcarTodosClick);
    wdg::connectGuarded(grdSelecionar, &wdg::DbGrid::rowDoubleClicked, this,
                        &TcadFornecedores::grdSelecionarDblClick);
}

// Swaps in a CabecalhoOrdem header; this must run before any Ordenar call, which casts the header
// to that class without checking.
void TcadFornecedores::montarProcurar() {
    auto* cabecalho = new CabecalhoOrdem(grdProcurar);
    cabecalho->setObjectName(QStringLiteral("hdrProcurar"));
    cabecalho->setHighlightSections(false);
    cabecalho->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cabecalho->setSectionsClickable(true);
    grdProcurar->setHorizontalHeader(cabecalho);
    // Column order is relied on elsewhere: Ordenar bolds 1 for TX_FANTASIA and 2 for
    // CD_FORNECEDOR, and grdProcurarTitleButtonClick indexes its field list by column.
    grdProcurar->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 50),
         wdg::GridColumn::of(QStringLiteral("TX_FANTASIA"), QStringLiteral("Fantasia"), 30),
         wdg::GridColumn::of(QStringLiteral("CD_FORNECEDOR"), QStringLiteral("Código"), 10)});
    wdg::connectGuarded(cabecalho, &QHeaderView::sectionClicked, this,
                        &TcadFornecedores::grdProcurarTitleButtonClick);

    // Ids 0 Nome, 1 Fantasia, 2 Código, 3 CPF, 4 CNPJ; these index the ordens and campos arrays in
    // rgpProcurarClick.
    rgpProcurar = grupoRadio(TabSheet2, "rgpProcurar", QStringLiteral(" Procurar por: "), m_procurarPor,
                             {{QStringLiteral("Nome"), "rbtProcurarNome"},
                              {QStringLiteral("Fantasia"), "rbtProcurarFantasia"},
                              {QStringLiteral("Código"), "rbtProcurarCodigo"},
                              {QStringLiteral("CPF"), "rbtProcurarCPF"},
                              {QStringLiteral("CNPJ"), "rbtProcurarCNPJ"}});
    // Ids 0 Exata and 1 Aproximada, read through TipoProcura.
    rgpTipo =
        grupoRadio(TabSheet2, "rgpTipo", QStringLiteral(" Tipo "), m_tipoProcura,
                   {{QStringLiteral("Exata"), "rbtExata"}, {QStringLiteral("Aproximada"), "rbtAproximada"}});
    // The radio groups stand beside the result grid.
    auto* procurar = static_cast<QVBoxLayout*>(TabSheet2->layout());
    // Assumes TabSheet2's layout is a QVBoxLayout; the grid is taken out of it and added back
    // inside a row beside the radio groups.
    procurar->removeWidget(grdProcurar);
    auto* h = new QHBoxLayout;
    h->addWidget(grdProcurar, 1);
    auto* lado = new QVBoxLayout;
    lado->addWidget(rgpProcurar);
    lado->addWidget(rgpTipo);
    lado->addStretch(1);
    h->addLayout(lado);
    procurar->addLayout(h, 1);

    // idClicked is only emitted on a click, so checking a button in code does not run these
    // handlers.
    connect(m_procurarPor, &QButtonGroup::idClicked, this,
            [this] { wdg::runGuarded([this] { rgpProcurarClick(); }); });
    connect(m_tipoProcura, &QButtonGroup::idClicked, this,
            [this] { wdg::runGuarded([this] { rgpTipoClick(); }); });
    // Connected after the box's own search: the filter follows what it found.
    wdg::connectGuarded(edtProcurar, &QLineEdit::textEdited, this, &TcadFornecedores::edtProcurarKeyUp);
}

// The checked button's index, in the order given to grupoRadio.
int TcadFornecedores::ProcurarPor() const {
    return m_procurarPor->checkedId();
}

int TcadFornecedores::TipoProcura() const {
    return m_tipoProcura->checkedId();
}

int TcadFornecedores::TipoFornecedor() const {
    return m_tipoFornecedor->checkedId();
}

// ---------------------------------------------------------------------------------------------
// the "Selecionar" menu

void TcadFornecedores::AplicarSelecao(QAction* item, const ds::Condition& filtro, bool filtrar,
                                      const QString& painel) {
    // Narrows the current rows through the dataset's filter. It checks the menu item and sets
    // status panel 5, but leaves the query's SQL untouched, unlike btnSelecionarClick.
    RecusarPendencias();
    ds::Dataset& d = *dtsDB->dataset();
    item->setChecked(true);
    d.setFilter(filtro);
    d.setFiltered(filtrar);
    stbStatus->setPanelText(5, painel);
}

void TcadFornecedores::mnuAtivosClick() {
    AplicarSelecao(mnuAtivos, ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")), true,
                   QStringLiteral("Ativos"));
}

void TcadFornecedores::mnuInativosClick() {
    AplicarSelecao(mnuInativos, ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("I")), true,
                   QStringLiteral("Inativos"));
}

void TcadFornecedores::mnuTodosClick() {
    // An empty condition with filtering off shows every row the query returned; after a selection
    // from the "Selecionar" tab those are still only that selection's suppliers.
    AplicarSelecao(mnuTodos, {}, false, QStringLiteral("Todos"));
}

void TcadFornecedores::mnuSemEmailClick() {
    // A missing e-mail is either an empty string or NULL, so both are matched.
    AplicarSelecao(mnuSemEmail,
                   ds::Condition::eq(QStringLiteral("TX_EMAIL"), QString()) ||
                       ds::Condition::isNull(QStringLiteral("TX_EMAIL")),
                   true, QStringLiteral("Sem E-Mail"));
}

// ---------------------------------------------------------------------------------------------
// the search tab and the letters

void TcadFornecedores::Ordenar(const QString& campo) {
    // Bold goes on column 1 for TX_FANTASIA, 2 for CD_FORNECEDOR and 0 for anything else.
    auto* cabecalho = static_cast<CabecalhoOrdem*>(grdProcurar->horizontalHeader());
    cabecalho->setSecaoNegrito(campo == QLatin1String("TX_FANTASIA")     ? 1
                               : campo == QLatin1String("CD_FORNECEDOR") ? 2
                                                                         : 0);
    ds::Query& d = dtmKalvorin->tblFornecedores;
    // The query is left alone only when the field is unchanged and the SQL already holds its ORDER
    // BY. After setSQL replaces the text, the same field is applied again, e.g. m_ordem "TX_NOME"
    // with no "ORDER BY TX_NOME" in the SQL still reorders.
    if (campo == m_ordem && d.sql().contains(QStringLiteral("ORDER BY ") + campo)) return;
    RecusarPendencias();
    m_ordem = campo;
    d.setOrderBy(campo);
}

// After the base show, the current "Procurar por" choice sets the order and search field, so the
// tab opens consistent with its radios.
void TcadFornecedores::TabSheet2Show() {
    TmstCadastro::TabSheet2Show();
    rgpProcurarClick();
}

// In exact mode the choice picks both the order and the field searched. CPF and CNPJ are searched
// on their own column but ordered by name; e.g. CNPJ (4) orders by TX_NOME and searches TX_CNPJ
// with its mask rule. The clamp keeps an unchecked -1 inside the arrays. In approximate mode the
// box searches nothing, and edtProcurarKeyUp filters instead.
void TcadFornecedores::rgpProcurarClick() {
    if (TipoProcura() == 0) {
        static const char* const ordens[] = {"TX_NOME", "TX_FANTASIA", "CD_FORNECEDOR", "TX_NOME", "TX_NOME"};
        static const char* const campos[] = {"TX_NOME", "TX_FANTASIA", "CD_FORNECEDOR", "TX_CPF", "TX_CNPJ"};
        const int i = std::clamp(ProcurarPor(), 0, 4);
        Ordenar(QLatin1String(ordens[i]));
        procurarEm(edtProcurar, QLatin1String(campos[i]));
        ds::Dataset* d = dtsDB->dataset();
        // The move to the first row is skipped while a record is being edited, or when there are
        // no data.
        if (d && d->active() && !d->isEditing()) d->first();
    } else {
        procurarEm(edtProcurar, {});
    }
    edtProcurar->setFocus();
}

void TcadFornecedores::rgpTipoClick() {
    if (TipoProcura() == 0) mnuTodosClick();
    edtProcurar->clear();
    rgpProcurarClick();
}

void TcadFornecedores::edtProcurarKeyUp() {
    if (TipoProcura() != 1) return;
    RecusarPendencias();
    ds::Dataset& d = *dtsDB->dataset();
    // Always on the name, in any case and anywhere in it; what is typed is text, never a pattern.
    d.setFilter(ds::Condition::contains(QStringLiteral("TX_NOME"), edtProcurar->text(), true));
    d.setFiltered(true);
    mnuTodos->setChecked(true);
    stbStatus->setPanelText(5, QStringLiteral("Todos"));
}

// Columns outside 0–2 are ignored. Nome and Fantasia reorder and search their field; Código only
// changes the field searched and leaves the order as it is.
void TcadFornecedores::grdProcurarTitleButtonClick(int coluna) {
    static const char* const campos[] = {"TX_NOME", "TX_FANTASIA", "CD_FORNECEDOR"};
    if (coluna < 0 || coluna > 2) return;
    if (coluna < 2) Ordenar(QLatin1String(campos[coluna]));
    procurarEm(edtProcurar, QLatin1String(campos[coluna]));
}

// Moves the current row to the first name matching the letter; nothing is filtered.
void TcadFornecedores::btnLetraClick(const QString& letra) {
    RecusarPendencias();
    dtsDB->dataset()->locate(QStringLiteral("TX_NOME"), letra, ds::LocateOptions{true, true});
}

// ---------------------------------------------------------------------------------------------
// the "Selecionar" tab

void TcadFornecedores::btnSelecionarClick() {
    // Builds a new query of active suppliers from the filters. Its values go as bound parameters,
    // kept from the SQL text.
    RecusarPendencias();
    // A cost centre, segment or activity is one of its list's rows: text that matches none stops
    // the selection instead of being left out of it.
    const auto chave = [](wdg::LookupBox* combo, const QString& nome) {
        QVariant k;
        if (combo->currentText().trimmed().isEmpty()) return k;
        k = combo->key();
        if (k.isNull()) {
            wdg::Dialogs::showMessage(QStringLiteral("Escolha %1 na lista.").arg(nome));
            combo->setFocus();
            ds::Abort();
        }
        return k;
    };
    // The three keys are read before anything is changed, so an Abort from a mismatched lookup
    // leaves the list, filter and menu exactly as they were.
    const QVariant centro = chave(cbxSelCentroCusto, QStringLiteral("o Centro de Custo"));
    const QVariant segmento = chave(cbxSelSegmento, QStringLiteral("o Segmento"));
    const QVariant atividade = chave(cbxSelAtividade, QStringLiteral("a Atividade"));

    // Checks the "Ativos" item and sets its filter, which agrees with the active-only query built
    // below.
    mnuAtivosClick();
    // Starts empty; each &= adds an AND term, and with no filter at all the SQL stays kAtivos
    // alone.
    ds::Condition filtro;
    // Text is matched in any case and accent by the database, and anywhere in the column.
    const auto contem = [&](const char* coluna, const QString& texto) {
        if (!texto.trimmed().isEmpty())
            filtro &= ds::Condition::contains(QLatin1String(coluna), texto.trimmed(), true);
    };
    contem("TX_NOME", edtSelNome->text());
    contem("TX_BAIRRO", cbxSelBairro->texto());
    contem("TX_CIDADE", cbxSelCidade->texto());
    if (const QString estado = cbxSelEstado->texto(); !estado.isEmpty())
        filtro &=
            ds::Condition::like(QStringLiteral("TX_ESTADO"), ds::escapeLike(estado), true); // whole, any case
    contem("TL_DESCRICAO", edtSelDescricao->text());
    if (!centro.isNull()) filtro &= ds::Condition::eq(QStringLiteral("ID_CENTROCUSTO"), centro);
    if (!segmento.isNull()) filtro &= ds::Condition::eq(QStringLiteral("ID_SEGMENTO"), segmento);
    if (!atividade.isNull()) filtro &= ds::Condition::eq(QStringLiteral("ID_ATIVIDADE"), atividade);
    switch (TipoFornecedor()) {
    case 1:
        filtro &= ds::Condition::notNull(QStringLiteral("TX_CNPJ"));
        break;
    case 2:
        filtro &= ds::Condition::notNull(QStringLiteral("TX_CPF"));
        break;
    case 3:
        filtro &= ds::Condition::isNull(QStringLiteral("TX_CPF")) &&
                  ds::Condition::isNull(QStringLiteral("TX_CNPJ"));
        break;
    default:
        break;
    }

    QVariantMap parametros;
    QString sql = kAtivos;
    // toSql fills parametros with the values its SQL refers to, and they are bound below.
    if (!filtro.isEmpty()) sql += QStringLiteral(" AND ") + filtro.toSql(parametros);
    ds::Query& d = dtmKalvorin->tblFornecedores;
    d.setSQL(sql);
    // Cleared before binding, so parameters of an earlier selection do not linger.
    d.clearParams();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        d.setParam(it.key(), it.value());
    // The order chosen on the search tab survives the new SQL.
    d.setOrderBy(m_ordem);
    // Tells RestaurarSQL the shared query no longer has its own SQL.
    m_sqlTrocado = true;
    d.open();
    // On no result the message is shown, the cost centre lookup is emptied, and the list falls
    // back to every active supplier.
    if (d.isEmpty()) {
        wdg::Dialogs::showMessage(QStringLiteral("NÃO EXISTEM REGISTROS PARA ESTA SELEÇÃO"));
        cbxSelCentroCusto->setKey({});
        btnSelecionarAtivosClick();
    }
    stbStatus->setPanelText(5, QStringLiteral("Selecionados"));
}

// Goes back to the plain active query with no parameters, in the current order, then applies the
// "Ativos" menu filter.
void TcadFornecedores::btnSelecionarAtivosClick() {
    RecusarPendencias();
    ds::Query& d = dtmKalvorin->tblFornecedores;
    d.setSQL(kAtivos);
    d.clearParams();
    d.setOrderBy(m_ordem);
    m_sqlTrocado = true;
    d.open();
    mnuAtivosClick();
}

// Does nothing unless one of the selection buttons replaced the SQL. The flag is cleared first,
// and the query is reopened only if it was open, with m_sqlOriginal and the current order.
void TcadFornecedores::RestaurarSQL() {
    if (!m_sqlTrocado) return;
    // Other windows read this list too: they get every supplier back, in the order chosen here.
    m_sqlTrocado = false;
    ds::Query& d = dtmKalvorin->tblFornecedores;
    const bool aberto = d.active();
    d.setSQL(m_sqlOriginal);
    d.clearParams();
    d.setOrderBy(m_ordem);
    if (aberto) d.open();
}

namespace {

// Gives TP_SELECIONADO the value on each row the walk visits, editing and posting row by row,
// under a wait cursor.
void marcar(ds::Dataset& d, const QString& valor) {
    Cursor espera;
    rules::percorrer(d, [&](ds::Dataset& linha) {
        linha.edit();
        linha.fieldByName(QStringLiteral("TP_SELECIONADO")).setAsString(valor);
        linha.post();
    });
}

} // namespace

void TcadFornecedores::btnMarcarTodosClick() {
    RecusarPendencias();
    marcar(*dtsDB->dataset(), S);
}

void TcadFornecedores::btnDesmarcarTodosClick() {
    RecusarPendencias();
    marcar(*dtsDB->dataset(), QStringLiteral("N"));
}

// Flips the current row's mark: "S" becomes "N", and any other value, NULL included, becomes "S".
// An inactive or empty list is left as is.
void TcadFornecedores::grdSelecionarDblClick() {
    RecusarPendencias();
    ds::Dataset& d = *dtsDB->dataset();
    if (!d.active() || d.isEmpty()) return;
    ds::Field& marca = d.fieldByName(QStringLiteral("TP_SELECIONADO"));
    d.edit();
    marca.setAsString(marca.asString() == S ? QStringLiteral("N") : S);
    d.post();
}

// ---------------------------------------------------------------------------------------------
// mailing labels

void TcadFornecedores::mnuEtiquetasClick(QAction* item) {
    RecusarPendencias();
    const int maximo = EtiquetasPorFolha();
    bool numero = false;
    const int posicao = CaixaEntrada(this, QStringLiteral("Impressão de Etiquetas"),
                                     QStringLiteral("Posição de Impressão"), QStringLiteral("1"))
                            .trimmed()
                            .toInt(&numero);
    if (!numero || posicao < 1 || posicao > maximo) {
        wdg::Dialogs::showMessage(
            QStringLiteral("Posição de Impressão inválida: informe um número de 1 a %1.").arg(maximo));
        return;
    }

    {
        Cursor espera;
        ds::Dataset& fornecedores = *dtsDB->dataset();
        // The contacts follow the supplier as the walk moves it; the user's row comes back after.
        const ds::Bookmark onde = fornecedores.bookmark();
        // The list is left filtered to the marked suppliers after printing, and the status panel
        // says so.
        fornecedores.setFilter(ds::Condition::eq(QStringLiteral("TP_SELECIONADO"), S));
        fornecedores.setFiltered(true);
        stbStatus->setPanelText(5, QStringLiteral("Selecionados"));

        tblEtiquetas.close();
        tblEtiquetas.open();
        // Blank labels fill the places before the chosen one; e.g. position 3 appends two empty
        // rows, so the first real label prints third.
        for (int i = 1; i < posicao; ++i) {
            tblEtiquetas.append();
            tblEtiquetas.post();
        }

        static const char* const campos[] = {"CD_FORNECEDOR", "TX_NOME",   "TX_FANTASIA", "TX_ENDERECO",
                                             "TX_BAIRRO",     "TX_CIDADE", "TX_ESTADO",   "TX_CEP"};
        const auto etiqueta = [&](const QString& contato) {
            tblEtiquetas.append();
            for (const char* c : campos)
                tblEtiquetas.fieldByName(QLatin1String(c))
                    .setValue(fornecedores.fieldByName(QLatin1String(c)).value());
            tblEtiquetas.fieldByName(QStringLiteral("TX_CONTATO")).setAsString(contato);
            tblEtiquetas.post();
        };
        // By contacts, each supplier gives one label per contact marked "S" in TP_IMPRESSAO, and
        // none if it has no such contact. Otherwise each gives one label with its own TX_CONTATO.
        const bool porContato = item == mnuEtiquetasContatos;
        ds::Dataset& contatos = dtmKalvorin->tblFornecedoresContatos;
        for (fornecedores.first(); !fornecedores.eof(); fornecedores.next()) {
            if (!porContato) {
                etiqueta(fornecedores.fieldByName(QStringLiteral("TX_CONTATO")).asString());
                continue;
            }
            for (contatos.first(); !contatos.eof(); contatos.next())
                if (contatos.fieldByName(QStringLiteral("TP_IMPRESSAO")).asString() == S)
                    etiqueta(contatos.fieldByName(QStringLiteral("TX_NOME")).asString());
        }
        // The user's row may have been filtered out for not being marked, so it is only returned
        // to while its bookmark is still valid.
        if (fornecedores.bookmarkValid(onde)) fornecedores.gotoBookmark(onde);
    }
    // The preview opens after the block ends, so the wait cursor is already gone.
    dtmSistema->VisualizarRelatorio(repEtiquetas);
}

// ---------------------------------------------------------------------------------------------
// purchased products

void TcadFornecedores::mnuProdutosCompradosClick() {
    // Opens the purchased-products window as a modal dialog with this window as owner.
    TJanela::Nova<TcadFornecedoresProdutos>(this)->exec();
}

#include "ucadFornecedoresSelecao.moc"
