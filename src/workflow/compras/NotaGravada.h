#pragma once

// An invoice finished as the database holds it, where no Confirmar of the window finishes it: a
// new invoice that Cancelar may not take back (finance settled one of its instalments meanwhile),
// and a saved invoice whose items a linked NF-e replaced at once. Either way the invoice stays as
// saved, and what a confirmed invoice is must hold for it: its header's totals are its items',
// and its products' costs follow it.
//
// Everything here runs on the shared connection inside the caller's transaction.

#include "platform/money/Currency.h"
#include "workflow/compras/CustosCompra.h"

namespace compras {

// The invoice confirmed as it was saved: its header's totals worked out again from its saved
// items and charges by the invoice's own arithmetic (the discount amount kept, its percentage
// following, as when an item changes), its first confirmation moment given when it has none,
// and its products and their suppliers' prices following it. Returns the total.
money::Currency ConfirmarComoGravada(int idCompra);

// After a saved invoice's items were replaced: when the invoice is confirmed, the products of
// its items now, and the products and prices it gave before (`antes`, read before the items
// went), take what their latest confirmed purchase gives.
void SeguirItensTrocados(int idCompra, const Titulares& antes);

} // namespace compras
