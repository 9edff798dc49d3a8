#pragma once

// What a purchase order does to the database, without windows or messages: reading a payment
// term, the supplier's price of a product, the invoice an order is tied to, copying a quotation
// or a requisition into the current order, writing the forecast instalments, the delivery state
// and the forecast rebuilt from what was delivered, and the price update of the listed orders.
// Everything works on the purchasing data module's datasets (tblOrdensCompra and its details);
// writes of several rows go in one transaction and leave nothing behind when they fail.

#include "platform/money/Currency.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace ds {
class Dataset;
}

namespace ordem_compra {

// Runs several writes as one: on any failure every one of them is rolled back, the datasets
// named read the database again (an edit left open is cancelled first) and the failure goes on.
// Inside a caller's transaction it joins it, and the rollback and the reading are the caller's.
void EmTransacao(const std::function<void()>& acao, std::initializer_list<ds::Dataset*> reler);

// A payment term as the forecast reads it: the instalment count and the day offsets.
struct PrazoPagamento {
    int parcelas = 0;
    std::vector<std::optional<int>> dias; // NR_PRAZO_1 .. NR_PRAZO_12, empty ones as nullopt
};
// Read from the database; nullopt when there is no such term.
std::optional<PrazoPagamento> LerPrazo(const QVariant& idPrazo);

// VL_COMPRA of the product's row for the supplier; nullopt when the supplier has none.
std::optional<money::Currency> PrecoFornecedor(const QVariant& produto, const QVariant& fornecedor);

// The purchase invoice tied to an order, by its header's ID_ORDEMCOMPRA or through the items
// either side keeps (an invoice item naming the order, an order item naming its invoice): that
// invoice's CD_DOCUMENTO, or nullopt when none is.
std::optional<QString> NotaVinculada(const QVariant& idOrdem);

// The number of another order (not `idOrdem`, not cancelled) made from the same source: the
// quotation or requisition `origem` in the header column `coluna` ("ID_COTACAO", "ID_REQUISICAO");
// nullopt when none is.
std::optional<QString> OrdemDaOrigem(const QString& coluna, const QVariant& origem, const QVariant& idOrdem);

// Whether an order item has been received by an invoice (ID_COMPRA neither null nor 0).
bool ItemEntregue(const QVariant& idCompra);

// The settled forecast rows of an order ('B', paid by the finance side): what they add up to,
// how many there are and how many letters of the order's codes they use ("00012-C": three).
struct PagamentosBaixados {
    money::Currency valor;
    int linhas = 0;
    int letras = 0;
    QString primeiro; // the code of the first, "sem número" when it has none
};
PagamentosBaixados Baixados(const QVariant& idOrdem);

// The current order's open forecast payments replaced by `parcelas`, in one transaction; settled
// rows stay.
void GravarParcelas(const std::vector<Parcela>& parcelas);
// Deletes the current order's forecast payments but the settled ones (inside the caller's
// transaction, if any).
void ApagarPagamentos();

// Copies into the current order of tblOrdensCompra, which the caller has posted and put into
// editing again. From the current quotation of tblCotacoes: its header columns and the items it
// approved ('S'), prices and totals as they are. From the current requisition of tblRequisicoes:
// its cost centre, warehouse and delivery date, and its items priced at the order's supplier's
// price of each product (the requisition's own price without one). The items go in one
// transaction. Items without a product are passed over; those without a quantity are counted
// and passed over (no item is written without one).
struct ResultadoCopia {
    int copiados = 0;
    int semQuantidade = 0;
    // A quotation not approved whole: its freight and value discount and the order's shares.
    bool rateado = false;
    money::Currency freteCotacao, frete, descontoCotacao, desconto;
};
// The share of `valor` that the approved items of a quotation carry, by their part of the items'
// sum. Each item's share is cut to cents on the running sum, so the shares of any split of the
// items add up to `valor` exactly.
money::Currency RateioAprovados(const std::vector<std::pair<money::Currency, bool>>& itens,
                                money::Currency valor);
ResultadoCopia CopiarCotacao();
// How many products the price update of the listed orders writes (cancelled orders left out, and
// products last bought after the order).
int ProdutosAAtualizar();
ResultadoCopia CopiarRequisicao();

// What invoices leave an order with, for the invoice side: the order (found in tblOrdensCompra
// whatever its filter) gets 'A', 'P' or 'T' from how many of its items an invoice received; a
// cancelled order stays cancelled. Its forecast is rebuilt when it has a payment term: instalments
// of the delivered total marked 'X' and of the rest marked 'A', each set lettered from A. Both are
// false, touching nothing, when the list is being edited; the state also when the order does not
// exist, and the forecast when the order is not in the list, has no term or the term has more
// instalments than a term can describe.
bool RecalcularEntregaOrdem(int idOrdem);
bool GerarPrevisaoOrdem(int idOrdem);

// An order as it was saved, made whole from the items it holds: its sums and total by its own
// arithmetic, its delivery state (the data module's, as it is saved) and, when it has forecast
// rows, its forecast rebuilt as the invoice side rebuilds it. For an order that stays although
// its editing was cancelled (another workstation billed it meanwhile), whose header was last
// saved before its items were. One transaction; false, touching nothing, when the list is being
// edited or the order does not exist.
bool RecomporOrdem(int idOrdem);

// An order's forecast held against its total: what its rows add up to and what they should (the
// order's `total`, or what was delivered once every item was), both to the cent. Nothing when
// the order has no forecast rows.
struct ConferenciaPrevisao {
    money::Currency soma, devida;
};
std::optional<ConferenciaPrevisao> ConferirPrevisao(const QVariant& idOrdem, money::Currency total);

// The unit price of every item of the listed orders (tblOrdensCompra, first to last, cancelled ones
// left out) becomes its product's purchase price and its supplier's price of the product, when the
// supplier has a row, and the cost an invoice of it would give (discounts, IPI, stock unit) its
// product's cost; each product is found by its id, whatever the shared product list holds. An order
// dated before the product's last purchase (or the supplier's) leaves that purchase's prices.
// aCadaItem runs after each item. One transaction. The list ends on its last order. Returns how
// many products kept a newer purchase's cost.
int AtualizarPrecos(const std::function<void()>& aCadaItem = {});

} // namespace ordem_compra
