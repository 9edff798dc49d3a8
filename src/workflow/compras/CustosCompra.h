#pragma once

// Which purchase a product's cost comes from. A product's VL_CUSTO, its DT_COMPRA and its automatic
// sale prices, and each supplier's last price of it, are those its latest confirmed invoice gives:
// the latest invoice date, and among invoices of one date the one confirmed last for the first
// time (DT_CONFIRMACAO). Confirming an invoice, confirming it again with another date or other
// items, and deleting it all end with the products it touches following that rule, so a date
// typed wrong and then corrected leaves nothing behind. The cost alone stays when an order's
// price update newer than that invoice gave it ("Atualizar Preços" dates the cost, DT_CUSTO, by
// its order and leaves DT_COMPRA): the latest invoice then gives the purchase date only.
//
// Everything here runs on the shared connection inside the caller's transaction, which holds the
// rows of the products it follows until it ends: a second workstation following the same products
// waits for it, then decides on what it committed.

#include "platform/money/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <optional>

namespace compras {

// An invoice as the cost rule reads it; the one being confirmed is given as typed, before its
// header is saved.
struct CompraCusto {
    int id = 0;
    QDateTime data; // DT_COMPRA
    QDateTime confirmacao;
    int fornecedor = 0;
    double desconto = 0; // the header's PR_DESCONTO
    QString rateio;      // TP_RATEIO
    money::Currency frete;
};

// The products, and the (product, supplier) pairs, whose cost or supplier price an invoice gives.
struct Titulares {
    QSet<int> produtos;
    QSet<QPair<int, int>> fornecedores;
    void unir(const Titulares& outros) {
        produtos.unite(outros.produtos);
        fornecedores.unite(outros.fornecedores);
    }
};

// The server's clock: the moment of a first confirmation, whichever workstation confirms.
QDateTime MomentoServidor();

// What a saved invoice gives now (nothing when it was never confirmed).
Titulares DefinidosPor(int idCompra);

// After the invoice `compra` (as typed) is confirmed: each product of its items, and each product
// and pair it gave before (`antes`), takes what its latest confirmed purchase gives. Returns how
// many products of the invoice kept a newer purchase's cost.
int SeguirConfirmacao(const CompraCusto& compra, const Titulares& antes);

// The invoice as the cost rule reads it, as saved; none when it is not there.
std::optional<CompraCusto> LerCompra(int idCompra);

// After invoices were deleted: the products and pairs they gave take what the latest remaining
// confirmed purchase gives; with none left the date goes and the cost stays.
void SeguirUltimasCompras(const Titulares& antes);

} // namespace compras
