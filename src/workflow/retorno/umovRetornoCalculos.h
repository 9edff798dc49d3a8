#pragma once

// The arithmetic of a return to a supplier, without datasets or widgets: the item total, the
// subtotal, the discount given as value or as percentage, the total, and the checks of what the
// user types into them. Amounts are currency values of four decimals; the discount pair is worked
// out in floating point.

#include "platform/money/Currency.h"

#include <QString>
#include <vector>

namespace retorno {

// Quantity x unit price to four decimals (nearest, ties to even), less the item's discount
// percentage of it, again to four decimals: the discount is taken off the exact product of the
// first step and the result rounded once.
money::Currency TotalItem(double quantidade, money::Currency unitario, double percentualDesconto);

// The items' totals added up.
money::Currency Subtotal(const std::vector<money::Currency>& totais);

struct Totais {
    money::Currency subtotal;
    money::Currency desconto;
    double percentual = 0; // the header's column keeps two decimals
    money::Currency total;
};

// The percentage was typed: the value follows it.
Totais PeloPercentual(money::Currency subtotal, double percentual);

// The value was typed, or the items changed: the value stays and the percentage follows it (it
// keeps `percentualAtual` while there is no subtotal to relate it to). A value beyond the
// subtotal is cut down to it, so the total never goes below zero.
Totais PeloValor(money::Currency subtotal, money::Currency desconto, double percentualAtual);

// What is wrong with a typed value, in the message the user reads; empty when it is fine.
QString ConferirDescontoValor(money::Currency subtotal, money::Currency desconto);
QString ConferirDescontoPercentual(double percentual);
QString ConferirValorUnitario(money::Currency unitario);
QString ConferirDescontoItem(double percentual);

} // namespace retorno
