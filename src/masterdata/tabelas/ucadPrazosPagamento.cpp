/*
 * Edits payment terms on two tabs: instalment terms in the inherited grid and fixed-day terms in a
 * second grid. Each grid reads its own data source from dtmKalvorin. dtsDB, the base's data
 * source, is switched to the table of the tab in view. A tab change first brings a row in edit to
 * browse mode and keeps the old tab when that fails. Closing the window, whether allowed or not,
 * refreshes the payment-terms table.
 */
#include "masterdata/tabelas/ucadPrazosPagamento.h"

#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Navigator.h"

#include <QTabWidget>
#include <QVBoxLayout>

TcadPrazosPagamento::TcadPrazosPagamento(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Prazos de Pagamento"));
    resize(1000, 480);

    pgcPrazos = new QTabWidget(this);
    pgcPrazos->setObjectName(QStringLiteral("pgcPrazos"));
    tbsParcelados = new QWidget(pgcPrazos);
    tbsParcelados->setObjectName(QStringLiteral("tbsParcelados"));
    tbsFixos = new QWidget(pgcPrazos);
    tbsFixos->setObjectName(QStringLiteral("tbsFixos"));
    pgcPrazos->addTab(tbsParcelados, QStringLiteral("Parcelados"));
    pgcPrazos->addTab(tbsFixos, QStringLiteral("Dias Fixos"));

    // The inherited grid leaves the base layout and moves to the first tab.
    Layout->removeWidget(grdLista);
    auto* parcelados = new QVBoxLayout(tbsParcelados);
    grdLista->setParent(tbsParcelados);
    parcelados->addWidget(grdLista);
    grdFixos = new wdg::DbGrid(tbsFixos);
    grdFixos->setObjectName(QStringLiteral("grdFixos"));
    grdFixos->setEnterAsTab(true);
    grdFixos->setAlternatingRowColors(true);
    auto* fixos = new QVBoxLayout(tbsFixos);
    fixos->addWidget(grdFixos);
    InserirConteudo(pgcPrazos, 1);

    // This is a function rather than a single column, so each grid gets its own situation column
    // with the A/I pairs.
    const auto situacao = [] {
        return wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 9)
            .setPairs(cadastros::ParesSituacao());
    };
    std::vector<wdg::GridColumn> colunas{
        wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 26),
        wdg::GridColumn::of(QStringLiteral("NR_PARCELAS"), QStringLiteral("Parcelas"), 7)};
    // Twelve term columns follow, from NR_PRAZO_1 captioned "Pr 1" through NR_PRAZO_12 captioned
    // "Pr 12".
    for (int i = 1; i <= 12; ++i)
        colunas.push_back(
            wdg::GridColumn::of(QStringLiteral("NR_PRAZO_%1").arg(i), QStringLiteral("Pr %1").arg(i), 4));
    colunas.push_back(situacao());
    grdLista->setColumns(colunas);
    grdFixos->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 30),
         wdg::GridColumn::of(QStringLiteral("NR_DIA"), QStringLiteral("Dia"), 5), situacao()});

    connect(pgcPrazos, &QTabWidget::currentChanged, this, [this](int indice) { trocarAba(indice); });
}

void TcadPrazosPagamento::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmKalvorin->tblPrazosPagamento.open();
    dtmKalvorin->tblPrazosPagamentoParc.open();
    dtmKalvorin->tblPrazosPagamentoFixo.open();
    grdLista->setDataSource(&dtmKalvorin->dtsPrazosPagamentoParc);
    grdFixos->setDataSource(&dtmKalvorin->dtsPrazosPagamentoFixo);
    // Starts with dtsDB on the instalment table, which belongs to the first tab.
    tbsParceladosEnter();
}

void TcadPrazosPagamento::tbsParceladosEnter() {
    dtsDB->setDataset(&dtmKalvorin->tblPrazosPagamentoParc);
}

void TcadPrazosPagamento::tbsFixosEnter() {
    dtsDB->setDataset(&dtmKalvorin->tblPrazosPagamentoFixo);
}

// Leaving a tab saves what was typed on it, as leaving a row does; a refused row keeps the tab.
void TcadPrazosPagamento::trocarAba(int indice) {
    // A change to the tab already recorded in m_aba does nothing.
    if (indice == m_aba) return;
    ds::Dataset* anterior = dtsDB->dataset();
    // checkBrowseMode runs under runGuarded. When it reports failure, the old tab is set back with
    // the tab widget's signals blocked, so this handler does not run again and dtsDB stays on the
    // old table.
    if (anterior && anterior->isEditing() && !wdg::runGuarded([anterior] { anterior->checkBrowseMode(); })) {
        const QSignalBlocker bloqueio(pgcPrazos);
        pgcPrazos->setCurrentIndex(m_aba);
        return;
    }
    m_aba = indice;
    if (pgcPrazos->widget(indice) == tbsFixos)
        tbsFixosEnter();
    else
        tbsParceladosEnter();
}

void TcadPrazosPagamento::FormCloseQuery(bool& CanClose) {
    // Whether the window closes or not, the documents see the terms as they now are.
    const struct Atualizar {
        // The destructor runs when FormCloseQuery leaves, after the base has set CanClose or
        // thrown. It refreshes only when the data module exists and the table is open, and the
        // refresh itself is guarded.
        ~Atualizar() {
            if (dtmKalvorin && dtmKalvorin->tblPrazosPagamento.active())
                wdg::runGuarded([] { dtmKalvorin->tblPrazosPagamento.refresh(); });
        }
    } atualizar;
    TmstLista::FormCloseQuery(CanClose);
}
