/*
 * Computes a supplier return's money figures and checks the values the user types into them.
 * TotalItem gives each item's total, Subtotal adds those up, and PeloPercentual or PeloValor turns
 * the subtotal and one side of the discount into a full Totais. Each Conferir function returns an
 * empty string when its value passes, or else the message to show.
 */
#include "workflow/retorno/umovRetornoCalculos.h"

#include "platform/money/Formats.h"
#include "platform/money/Rounding.h"

#include <algorithm>

namespace retorno {

using money::Currency;

Currency TotalItem(double quantidade, Currency unitario, double percentualDesconto) {
    const Currency bruto = unitario * quantidade;
    // (100 - p) / 100 is read as its decimal value, so the product below is the exact
    // bruto - p x bruto / 100, rounded once.
    return bruto * ((100.0 - percentualDesconto) / 100.0);
}

Currency Subtotal(const std::vector<Currency>& totais) {
    Currency soma;
    for (const Currency& t : totais)
        soma += t;
    return soma;
}

Totais PeloPercentual(Currency subtotal, double percentual) {
    Totais t;
    t.subtotal = subtotal;
    t.percentual = percentual;
    // The value follows the typed percentage: a subtotal of 200 at 10% gives a discount of 20 and
    // a total of 180.
    t.desconto = Currency(percentual / 100.0 * subtotal.toDouble());
    t.total = subtotal - t.desconto;
    return t;
}

Totais PeloValor(Currency subtotal, Currency desconto, double percentualAtual) {
    Totais t;
    t.subtotal = subtotal;
    // The upper bound is max(subtotal, 0), so clamp's low bound never exceeds its high one. A
    // discount of 200 on 150 becomes 150, and the total becomes 0.
    t.desconto = std::clamp(desconto, Currency(), std::max(subtotal, Currency()));
    t.percentual = percentualAtual;
    // With no positive subtotal, the percentage keeps the current value instead of dividing by
    // zero. A discount of 30 on 120 gives 25.00%.
    if (subtotal > 0)
        t.percentual = money::roundHalfEven(t.desconto.toDouble() / subtotal.toDouble() * 100.0, 2);
    t.total = subtotal - t.desconto;
    return t;
}

QString ConferirDescontoValor(Currency subtotal, Currency desconto) {
    // A negative value is reported before an excessive one.
    if (desconto < 0) return QStringLiteral("O valor do desconto não pode ser negativo.");
    if (desconto > subtotal)
        return QStringLiteral("O valor do desconto (%1) não pode ser maior que o valor subtotal (%2).")
            .arg(money::FormatFloat(QStringLiteral("#,##0.00"), desconto.toDouble()),
                 money::FormatFloat(QStringLiteral("#,##0.00"), subtotal.toDouble()));
    return {};
}

QString ConferirDescontoPercentual(double percentual) {
    if (percentual < 0 || percentual > 100) return QStringLiteral("O desconto deve estar entre 0 e 100%.");
    return {};
}

QString ConferirValorUnitario(Currency unitario) {
    if (unitario < 0) return QStringLiteral("O valor unitário não pode ser negativo.");
    return {};
}

QString ConferirDescontoItem(double percentual) {
    if (percentual < 0 || percentual > 100)
        return QStringLiteral("O desconto do produto deve estar entre 0 e 100%.");
    return {};
}

} // namespace retorno
