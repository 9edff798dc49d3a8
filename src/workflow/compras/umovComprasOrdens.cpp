/*
 * Keeps the two-way link between purchase invoice items and purchase order items, and provides the
 * dialog that bills an order into the current invoice. The helpers in compras locate an order and
 * its item over the whole order list, clear or split the link, and recompute the order's state.
 * EmTransacao wraps each write so that a failure rereads the touched datasets. OrdensParaFaturar
 * swaps the order list's statement for the offered orders and puts it back on destruction.
 * TmovComprasOrdens shows the shared tblOrdensCompra, copies an order's header and open items into
 * tblCompras and tblComprasProdutos, or removes them again. Everything works on the shared
 * datasets' current records, so each step relies on where the cursors stand.
 */
#include "workflow/compras/umovComprasOrdens.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/os/Messages.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/StatusBar.h"
#include "workflow/compras/CalculoCompras.h"
#include "workflow/documento/umovDocumento.h"
#include "workflow/ordens/umovOrdensCompraDados.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using money::Currency;

namespace compras {

namespace {

const QString kIdOrdem = QStringLiteral("ID_ORDEMCOMPRA");
const QString kIdCompra = QStringLiteral("ID_COMPRA");

// A null, invalid or zero value counts as no id; a text that does not convert to an integer also
// gives 0 and so counts as empty.
bool vazio(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toInt() == 0;
}

// Opens only a closed dataset, so an open one keeps its rows and current record.
void abrir(ds::Dataset& d) {
    if (!d.active()) d.open();
}

// The whole order list while an order is looked up and written; the list's filter (the
// invoice dialog's) comes back afterwards, on the same order when it still shows.
class ListaCompleta {
public:
    // Records whether the list was filtered, and only then lifts the filter, so that locate also
    // reaches orders the dialog's filter hides.
    explicit ListaCompleta(ds::Query& ordens) : m_ordens(ordens), m_filtrada(ordens.filtered()) {
        if (m_filtrada) m_ordens.setFiltered(false);
    }
    // The current order id is read before refiltering because refiltering may move the cursor; if
    // that order no longer passes the filter, locate fails and the cursor stays where the filter
    // leaves it.
    ~ListaCompleta() {
        if (!m_filtrada || !m_ordens.active()) return;
        const QVariant atual = m_ordens.isEmpty() ? QVariant() : m_ordens.fieldByName(kIdOrdem).value();
        m_ordens.setFiltered(true);
        if (!atual.isNull()) m_ordens.locate(kIdOrdem, atual);
    }
    ListaCompleta(const ListaCompleta&) = delete;
    ListaCompleta& operator=(const ListaCompleta&) = delete;

private:
    ds::Query& m_ordens;
    bool m_filtrada;
};

// Makes the order current in tblOrdensCompra, rereading the list at most once; false when it is
// absent even after the reread.
bool localizarOrdem(const QVariant& ordemId) {
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    abrir(ordens);
    if (ordens.locate(kIdOrdem, ordemId)) return true;
    // Written since the list was read (another window, another workstation).
    ordens.refresh();
    return ordens.locate(kIdOrdem, ordemId);
}

// The order item located among the current order's items: by its id, or by the invoice and
// product it was delivered with when the invoice item does not name it.
bool localizarItemOrdem(ds::Query& itens, const QVariant& itemId, const QVariant& compraId,
                        const QVariant& produto) {
    abrir(itens);
    // An item id wins; without one, locate stops at the first item delivered with that invoice and
    // product, so two items of the same product on one invoice are told apart only by their ids.
    if (!vazio(itemId)) return itens.locate(QStringLiteral("ID_ITEM"), itemId);
    return itens.locate(QStringLiteral("ID_COMPRA;ID_PRODUTO"), QVariantList{compraId, produto});
}

// Clears only the order item's ID_COMPRA and leaves the order's state to the caller. It returns
// false at once when the invoice item came from no order. The ListaCompleta lives until return, so
// the filter comes back after the post.
bool liberar(const QVariant& ordemId, const QVariant& itemId, const QVariant& compraId = {},
             const QVariant& produto = {}) {
    if (vazio(ordemId)) return false;
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ListaCompleta lista(ordens);
    if (!localizarOrdem(ordemId)) return false;
    ds::Query& itens = dtmDrevo->tblOrdensCompraProdutos;
    if (!localizarItemOrdem(itens, itemId, compraId, produto)) return false;
    itens.edit();
    itens.fieldByName(kIdCompra).clear();
    itens.post();
    return true;
}

} // namespace

// HaltRequested passes through untouched, without rereading. Any other failure is captured so that
// the rereading happens only after the guard's scope has closed.
void EmTransacao(std::initializer_list<ds::Dataset*> reler, const std::function<void()>& escrever) {
    const std::vector<ds::Dataset*> lista(reler);
    std::exception_ptr falha;
    {
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            escrever();
            dtmSistema->IBODatabase.commit(transacao);
            return;
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            falha = std::current_exception();
        }
    }
    // Rolled back: the rows in memory no longer say what the database holds.
    for (ds::Dataset* d : lista) {
        // Null or closed datasets are skipped, and a failure while rereading one is swallowed so
        // that the original failure is the one the caller receives.
        if (!d || !d->active()) continue;
        try {
            d->cancel();
            d->refresh();
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
        }
    }
    std::rethrow_exception(falha);
}

// Without an order id nothing happens. The delivery state is recomputed before the forecast is
// rebuilt, and the order items are reread only when already open, so a closed dataset is not
// opened here.
void AtualizarSituacaoOrdem(const QVariant& ordemId) {
    if (vazio(ordemId)) return;
    // The order window's own rules for what invoices leave an order with.
    ordem_compra::RecalcularEntregaOrdem(ordemId.toInt());
    ordem_compra::GerarPrevisaoOrdem(ordemId.toInt());
    if (dtmDrevo->tblOrdensCompraProdutos.active()) dtmDrevo->tblOrdensCompraProdutos.refresh();
}

// Passes the invoice item's order, order item, invoice and product; with no ID_ORDEMCOMPRA_ITEM
// the order item is found by invoice and product.
bool LiberarItemDaCompra(const ds::Dataset& itemCompra) {
    const auto valor = [&](const char* c) { return itemCompra.fieldByName(QLatin1String(c)).value(); };
    return liberar(valor("ID_ORDEMCOMPRA"), valor("ID_ORDEMCOMPRA_ITEM"), valor("ID_COMPRA"),
                   valor("ID_PRODUTO"));
}

// The order's state is recomputed only when an item was actually released.
bool LiberarItemOrdem(const QVariant& ordemId, const QVariant& itemId) {
    if (!liberar(ordemId, itemId)) return false;
    AtualizarSituacaoOrdem(ordemId);
    return true;
}

// Example: ordered 10, entregue 4: the item becomes 4 with total TotalItem(4, price, discount), a
// new open row holds 6, and 4 is returned. When entregue is 12, nothing is split and 10 is
// returned.
std::optional<double> DividirItemOrdem(const QVariant& ordemId, const QVariant& itemId, double entregue) {
    if (vazio(ordemId)) return std::nullopt;
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ds::Query& itens = dtmDrevo->tblOrdensCompraProdutos;
    ListaCompleta lista(ordens);
    if (!localizarOrdem(ordemId)) return std::nullopt;
    abrir(itens);
    // Unlike localizarItemOrdem there is no fallback by invoice and product: the item id is
    // required.
    if (vazio(itemId) || !itens.locate(QStringLiteral("ID_ITEM"), itemId)) return std::nullopt;
    const double pedido = itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
    if (pedido <= entregue) return pedido;

    // The open remainder is the same order item for the rest of its quantity: every column of it
    // kept, both rows' totals less its discount.
    static const char* const colunas[] = {"ID_PRODUTO",  "TX_UNIDADE",   "VL_UNITARIO",
                                          "PR_DESCONTO", "PR_IPI",       "NR_PESO",
                                          "TP_ESTOQUE",  "ID_APLICACAO", "TX_OBSERVACAO"};
    // The columns are copied while the original row is current, because after append the current
    // row is the new one.
    QVariantMap pedidoItem;
    for (const char* c : colunas)
        pedidoItem.insert(QLatin1String(c), itens.fieldByName(QLatin1String(c)).value());
    // Price and discount are read once so that both rows' totals use the same values.
    const Currency precoPedido = itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency();
    const double descontoPedido = itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
    itens.edit();
    itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(entregue);
    itens.fieldByName(QStringLiteral("VL_TOTAL"))
        .setAsCurrency(TotalItem(entregue, precoPedido, descontoPedido));
    itens.post();

    const double resto = pedido - entregue;
    itens.append();
    // The new row names the order but not ID_COMPRA, which is what leaves it open; ID_ITEM is not
    // copied.
    itens.fieldByName(kIdOrdem).setValue(ordemId);
    for (auto it = pedidoItem.cbegin(); it != pedidoItem.cend(); ++it)
        itens.fieldByName(it.key()).setValue(it.value());
    itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(resto);
    itens.fieldByName(QStringLiteral("VL_TOTAL"))
        .setAsCurrency(TotalItem(resto, precoPedido, descontoPedido));
    itens.post();

    AtualizarSituacaoOrdem(ordemId);
    return entregue;
}

// Example: supplier 7, invoice 12 serving order 30, which is now 'T': order 30 is still offered
// because it is among the orders already served, so it can be removed from the invoice.
ds::Condition FiltroOrdens(const QVariant& fornecedor, const QVariant& compraId) {
    QVariantList servidas;
    if (!vazio(compraId)) {
        // qryConsulta is shared, so its parameters are cleared before use and it is closed once
        // read.
        ds::Query& consulta = dtmSistema->qryConsulta;
        consulta.setSQL(QStringLiteral("SELECT DISTINCT ID_ORDEMCOMPRA FROM DVO_COMPRAS_PRODUTOS\n"
                                       "WHERE ID_COMPRA = :ID_COMPRA AND ID_ORDEMCOMPRA IS NOT NULL"));
        consulta.clearParams();
        consulta.setParam(kIdCompra, compraId);
        consulta.open();
        for (consulta.first(); !consulta.eof(); consulta.next())
            servidas << consulta.fieldByName(kIdOrdem).value();
        consulta.close();
    }
    const QString situacao = QStringLiteral("TP_SITUACAO");
    // The supplier condition applies to all three alternatives, including the orders already
    // served.
    return (ds::Condition::eq(situacao, QStringLiteral("A")) ||
            ds::Condition::eq(situacao, QStringLiteral("P")) || ds::Condition::in(kIdOrdem, servidas)) &&
           ds::Condition::eq(QStringLiteral("ID_FORNECEDOR"), fornecedor);
}

// The statement, parameters, filter, filter flag and active state are saved before anything
// changes. If building or opening the new statement fails, restaurar(false) puts them back without
// reopening, and the failure continues.
OrdensParaFaturar::OrdensParaFaturar(const QVariant& fornecedor, const QVariant& compraId)
    : m_ordens(dtmDrevo->tblOrdensCompra), m_sql(m_ordens.sql()), m_filtro(m_ordens.filter()),
      m_filtrada(m_ordens.filtered()), m_ativa(m_ordens.active()) {
    for (const QString& nome : m_ordens.paramNames())
        m_parametros.insert(nome, m_ordens.param(nome));
    try {
        const ds::Condition oferecidas = FiltroOrdens(fornecedor, compraId);
        QVariantMap parametros;
        // The condition becomes SQL text plus named parameters under the prefix given, which are
        // then set on the list after its own parameters are cleared.
        const QString condicao = oferecidas.toSql(parametros, QStringLiteral("QD_F"));
        // The filter is lifted before the statement changes and set again only once the new
        // condition is in place.
        m_ordens.setFiltered(false);
        m_ordens.setSQL(QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA\nWHERE %1\nORDER BY CD_ORDEMCOMPRA")
                            .arg(condicao));
        m_ordens.clearParams();
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            m_ordens.setParam(it.key(), it.value());
        // The same condition on the rows: an order the dialog bills or removes leaves or joins it.
        m_ordens.setFilter(oferecidas);
        m_ordens.setFiltered(true);
        m_ordens.open();
    } catch (...) {
        restaurar(false);
        throw;
    }
}

OrdensParaFaturar::~OrdensParaFaturar() {
    try {
        // The list is reopened only when it was open before and a window still shows or observes
        // it; a destructor must not throw, so failures are swallowed.
        restaurar(m_ativa && (m_ordens.shown() || m_ordens.observed()));
    } catch (...) {
        // Left closed, it is opened (and a lost connection asked about) at its next use.
    }
}

// The statement and parameters come back before the filter and its flag, and the list is reopened
// last, so it opens with everything restored.
void OrdensParaFaturar::restaurar(bool reabrir) {
    m_ordens.setFiltered(false);
    m_ordens.setSQL(m_sql);
    m_ordens.clearParams();
    for (auto it = m_parametros.cbegin(); it != m_parametros.cend(); ++it)
        m_ordens.setParam(it.key(), it.value());
    m_ordens.setFilter(m_filtro);
    m_ordens.setFiltered(m_filtrada);
    if (reabrir) m_ordens.open();
}

} // namespace compras

// ---------------------------------------------------------------------------------------------
// the dialog

namespace {

const QString kNaoEncontrada = QStringLiteral("Ordem de Compra não encontrada.");

// The dialog's own copy of the empty-id rule, the same rule as inside compras.
bool vazio(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toInt() == 0;
}

} // namespace

TmovComprasOrdens::TmovComprasOrdens(QWidget* AOwner) : TmstMaster(AOwner) {
    setObjectName(QStringLiteral("TmovComprasOrdens"));
    setWindowTitle(QStringLiteral("Notas de Compra - Ordens de Compra"));
    resize(620, 420);
    // The grid shows the shared tblOrdensCompra with whatever statement and filter it currently
    // holds, such as those of OrdensParaFaturar.
    m_dtsOrdens = new ds::DataSource(&dtmDrevo->tblOrdensCompra, this);

    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Ordem de Compra"), this);
    edtOrdemCompra = new QLineEdit(this);
    edtOrdemCompra->setObjectName(QStringLiteral("edtOrdemCompra"));
    edtOrdemCompra->setMaxLength(10);
    edtOrdemCompra->setMaximumWidth(120);
    rotulo->setBuddy(edtOrdemCompra);
    btnFaturarOrdem = new QPushButton(QStringLiteral("Faturar Ordem"), this);
    btnFaturarOrdem->setObjectName(QStringLiteral("btnFaturarOrdem"));
    RxSpeedButton1 = new QPushButton(QStringLiteral("Remover Ordem"), this);
    RxSpeedButton1->setObjectName(QStringLiteral("RxSpeedButton1"));
    linha->addWidget(rotulo);
    linha->addWidget(edtOrdemCompra);
    linha->addStretch(1);
    linha->addWidget(btnFaturarOrdem);
    linha->addWidget(RxSpeedButton1);

    grdOrdensCompra = new wdg::DbGrid(this);
    grdOrdensCompra->setObjectName(QStringLiteral("grdOrdensCompra"));
    grdOrdensCompra->setRowSelect(true);
    grdOrdensCompra->setDataSource(m_dtsOrdens);
    grdOrdensCompra->setColumns({
        wdg::GridColumn::of(QStringLiteral("DT_ORDEMCOMPRA"), QStringLiteral("Data"), 11)
            .setFormat(QStringLiteral("dd/mm/yyyy")),
        wdg::GridColumn::of(QStringLiteral("CD_ORDEMCOMPRA"), QStringLiteral("Ordem de Compra"), 15),
        wdg::GridColumn::of(QStringLiteral("VL_TOTAL"), QStringLiteral("Valor Total"), 14)
            .setFormat(QStringLiteral("#,##0.00")),
        wdg::GridColumn::of(QStringLiteral("TX_SITUACAO"), QStringLiteral("Situação"), 18),
    });

    auto* corpo = new QWidget(this);
    auto* coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addLayout(linha);
    coluna->addWidget(grdOrdensCompra, 1);
    InserirConteudo(corpo, 1);

    wdg::connectGuarded(btnFaturarOrdem, &QPushButton::clicked, this,
                        &TmovComprasOrdens::btnFaturarOrdemClick);
    wdg::connectGuarded(RxSpeedButton1, &QPushButton::clicked, this, &TmovComprasOrdens::RxSpeedButton1Click);
    // Leaving the edit for another control of the dialog (Enter moves on too); a box taking the
    // focus for a moment is not leaving it.
    m_focoMudou = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antigo, QWidget* novo) {
        if (antigo == edtOrdemCompra && novo && novo->window() == this)
            wdg::runGuarded([this] { edtOrdemCompraExit(); });
    });
}

// The focus leaving the edit while the children are deleted is no exit of the buyer's, and the
// window is no longer whole then.
TmovComprasOrdens::~TmovComprasOrdens() {
    disconnect(m_focoMudou);
}

void TmovComprasOrdens::FormShow() {
    TmstMaster::FormShow();
    // The code edit takes the focus first, so the buyer can type an order's code at once.
    edtOrdemCompra->setFocus(Qt::OtherFocusReason);
}

// Uses the current invoice's supplier and id, so after a removal the removed order, open again,
// stays in the list.
void TmovComprasOrdens::filtrar() {
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ds::Query& compras = dtmDrevo->tblCompras;
    ordens.setFilter(compras::FiltroOrdens(compras.fieldByName(QStringLiteral("ID_FORNECEDOR")).value(),
                                           compras.fieldByName(QStringLiteral("ID_COMPRA")).value()));
    ordens.setFiltered(true);
}

void TmovComprasOrdens::btnFaturarOrdemClick() {
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ds::Query& itensOrdem = dtmDrevo->tblOrdensCompraProdutos;
    ds::Query& compra = dtmDrevo->tblCompras;
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    // Without a current order there is nothing to bill.
    if (!ordens.active() || ordens.isEmpty()) return;
    const QVariant ordemId = ordens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
    // Each header column has the same name in the order and in the invoice.
    static const char* const cabecalho[] = {
        "ID_CENTROCUSTO", "ID_ESTOQUE",     "ID_CONTA_DESPESA",  "ID_TIPODOCUMENTO",  "PR_DESCONTO",
        "VL_DESCONTO",    "TL_OBSERVACOES", "ID_FORMAPAGAMENTO", "ID_PRAZOPAGAMENTO", "ID_TRANSPORTADORA",
        "VL_FRETE",       "TP_FRETE",       "TP_TRANSPORTE",     "TX_CONTATO"};
    // What the header held before the order's data: a billing that did not happen leaves it so.
    QList<QPair<QString, QVariant>> antes;
    for (const char* c : cabecalho)
        antes.append({QLatin1String(c), compra.fieldByName(QLatin1String(c)).value()});
    ds::Database& banco = dtmSistema->IBODatabase;
    // A count that has changed after a failure is what the handler takes as a lost connection.
    const unsigned conexao = banco.connection().attachments();
    // The first order item linked in this billing, read back after a lost connection to learn
    // whether the commit went through.
    QVariant primeiroLigado;
    bool escrito = false;
    try {
        // The invoice exists before the items that will name it.
        if (compra.state() == ds::DataSetState::Insert) {
            compra.post();
            compra.edit();
        }
        // An invoice already in edit is not re-edited.
        if (!compra.isEditing()) compra.edit();

        // tblCompras is not among the reread datasets; its header is restored by hand from antes.
        compras::EmTransacao({&itens, &ordens, &itensOrdem, &dtmDrevo->tblOrdensCompraPagamentos}, [&] {
            for (const char* c : cabecalho)
                compra.fieldByName(QLatin1String(c)).setValue(ordens.fieldByName(QLatin1String(c)).value());

            const QVariant compraId = compra.fieldByName(QStringLiteral("ID_COMPRA")).value();
            if (!itensOrdem.active()) itensOrdem.open();
            // Reread so that items billed by another workstation since the list was read count as
            // linked.
            itensOrdem.refresh();
            int abertos = 0;
            for (itensOrdem.first(); !itensOrdem.eof(); itensOrdem.next())
                if (vazio(itensOrdem.fieldByName(QStringLiteral("ID_COMPRA")).value())) ++abertos;
            // The reservation is sized by the open items counted in the first pass.
            const ReservaCodigos reserva(QStringLiteral("DVO_COMPRAS_PRODUTOS"), abertos);
            for (itensOrdem.first(); !itensOrdem.eof(); itensOrdem.next()) {
                // Items already naming an invoice are skipped: of 5 items with 2 billed, 3 invoice
                // items are appended.
                if (!vazio(itensOrdem.fieldByName(QStringLiteral("ID_COMPRA")).value())) continue;
                const auto de = [&](const char* c) {
                    return itensOrdem.fieldByName(QLatin1String(c)).value();
                };
                itens.append();
                for (const char* c : {"ID_PRODUTO", "TX_UNIDADE", "NR_QUANTIDADE", "VL_UNITARIO",
                                      "PR_DESCONTO", "PR_IPI", "TX_OBSERVACAO", "ID_APLICACAO"})
                    itens.fieldByName(QLatin1String(c)).setValue(de(c));
                itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).setValue(ordemId);
                itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA_ITEM")).setValue(de("ID_ITEM"));
                itens.fieldByName(QStringLiteral("VL_TOTAL"))
                    .setAsCurrency(
                        compras::TotalItem(itensOrdem.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat(),
                                           itensOrdem.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency(),
                                           itensOrdem.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat()));
                itens.post();
                if (primeiroLigado.isNull()) primeiroLigado = de("ID_ITEM");
                // The link back is written only after the invoice item has been posted.
                itensOrdem.edit();
                itensOrdem.fieldByName(QStringLiteral("ID_COMPRA")).setValue(compraId);
                itensOrdem.post();
            }
            compras::AtualizarSituacaoOrdem(ordemId);
            // Set only after every write has run; the commit can still fail afterwards, which is
            // the case the recovery checks.
            escrito = true;
        });
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        const bool perdida = banco.connection().attachments() != conexao;
        // A billing whose commit reached the server while its answer was lost is whole there:
        // read back, it is done.
        if (perdida && escrito && !primeiroLigado.isNull() &&
            banco.run([&] {
                     return fb::selectValue(banco.connection(),
                                            QStringLiteral("SELECT ID_COMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS "
                                                           "WHERE ID_ITEM = :ID"),
                                            {{QStringLiteral("ID"), primeiroLigado}});
                 }).toLongLong() == compra.fieldByName(QStringLiteral("ID_COMPRA")).value().toLongLong()) {
            close();
            return;
        }
        // Only fields that differ are set back, and only while the invoice is still in edit.
        if (compra.isEditing())
            for (const auto& [campo, valor] : std::as_const(antes))
                if (compra.fieldByName(campo).value() != valor) compra.fieldByName(campo).setValue(valor);
        // A lost connection is reported in words and ends with ds::Abort; any other failure goes
        // on through the throw.
        if (perdida) {
            wdg::Dialogs::warning(QStringLiteral(
                "A conexão com o banco de dados foi perdida ao faturar a ordem de compra: nada "
                "foi gravado.\r\rFature a ordem novamente."));
            ds::Abort();
        }
        throw;
    }
    // The dialog closes only after the billing has committed, or after it has been found committed
    // on the server.
    close();
}

void TmovComprasOrdens::RxSpeedButton1Click() {
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    // Nothing is removed without a current order and an open item list.
    if (!ordens.active() || ordens.isEmpty() || !itens.active()) return;
    const QVariant ordemId = ordens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
    itens.checkBrowseMode();
    compras::EmTransacao(
        {&itens, &ordens, &dtmDrevo->tblOrdensCompraProdutos, &dtmDrevo->tblOrdensCompraPagamentos}, [&] {
            TPausaControles pausa(itens);
            bool achou = true;
            // The scan restarts from the first item after each removal, because remove moves the
            // cursor; it ends when a full pass finds no item of the order.
            while (achou) {
                achou = false;
                for (itens.first(); !itens.eof(); itens.next()) {
                    if (itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value() != ordemId) continue;
                    // Each item's order item is released before the item itself is deleted; the
                    // order's state is recomputed once, after all of them.
                    compras::LiberarItemDaCompra(itens);
                    itens.remove();
                    achou = true;
                    break;
                }
            }
            compras::AtualizarSituacaoOrdem(ordemId);
        });
    // After the commit the invoice items and the invoice's orders are reread, the list is filtered
    // again, and the cursor goes back to the same order.
    itens.refresh();
    dtmDrevo->tblComprasOrdens.refresh();
    filtrar();
    ordens.locate(QStringLiteral("ID_ORDEMCOMPRA"), ordemId);
}

void TmovComprasOrdens::edtOrdemCompraExit() {
    // Guards against re-entry: the warning or the billing can move the focus and fire the exit
    // again.
    if (m_saindo) return;
    const QString codigo = edtOrdemCompra->text().trimmed();
    if (codigo.isEmpty()) return;
    m_saindo = true;
    // Runs on every way out, exceptions included: it clears the guard and, only while the dialog
    // is still visible (billing closes it), empties the edit and gives it back the focus.
    struct Fim {
        TmovComprasOrdens* d;
        ~Fim() {
            d->m_saindo = false;
            if (d->isVisible()) {
                d->edtOrdemCompra->clear();
                d->edtOrdemCompra->setFocus(Qt::OtherFocusReason);
            }
        }
    } fim{this};
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    // The code is sought in the list as filtered, and only orders in situation 'A' or 'P' are
    // accepted, so a fully delivered order shown only for removal cannot be billed by its code.
    const bool aberta = ordens.locate(QStringLiteral("CD_ORDEMCOMPRA"), codigo) && [&] {
        const QString s = ordens.fieldByName(QStringLiteral("TP_SITUACAO")).asString();
        return s == QLatin1String("A") || s == QLatin1String("P");
    }();
    if (!aberta) {
        wdg::Dialogs::warning(kNaoEncontrada);
        return;
    }
    // Bills the order just made current, through the same path as the button.
    btnFaturarOrdemClick();
}
