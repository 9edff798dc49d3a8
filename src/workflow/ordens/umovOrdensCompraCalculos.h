#pragma once

// The arithmetic of a purchase order, without datasets or windows: the item total, the sums of
// the items, the discount pair and the document total, the days between two dates, the delivery
// state and the instalments a payment term gives.

#include "platform/money/Currency.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace ordem_compra {

// A payment term describes at most this many instalments (NR_PRAZO_1 .. NR_PRAZO_12).
inline constexpr int MaximoParcelas = 12;

// Quantity times unit price, less the item's discount percentage; each step to four decimals,
// ties to even (3 x 10,10 less 10 % is 27,27; 1,5 x 3,3333 is 5,0000).
money::Currency TotalItem(double quantidade, money::Currency unitario, double prDesconto);

// What each item brings to the header: its total and its IPI rate.
struct ValoresItem {
    money::Currency total;
    double prIpi = 0;
};
struct SomaItens {
    money::Currency subtotal;
    money::Currency ipi;
};
// The subtotal (sum of the totals) and the IPI (sum of total / 100 x rate), each running step
// rounded to four decimals.
SomaItens SomarItens(const std::vector<ValoresItem>& itens);

// The header's money columns, in floating point as they are kept.
struct Totais {
    double subtotal = 0;
    double ipi = 0;
    double frete = 0;
    double prDesconto = 0;
    double vlDesconto = 0;
    double total = 0;
    QString tpFrete; // 'E': the supplier charges the freight on the order
};
// Which field started the recomputation: a typed percentage fixes the discount value; any other
// keeps the value and derives the percentage from it (left alone on a zero subtotal).
enum class Origem { Percentual, Outra };
void CalcularTotal(Totais& totais, Origem origem);

// Whole days from one moment to another, the fraction dropped.
int DiasEntre(const QDateTime& de, const QDateTime& ate);

// 'A' nothing delivered (or no items), 'P' part of the items, 'T' every item.
QString SituacaoEntrega(int itens, int entregues);
// "Aguardando", "Cancelada", "Entregue Parcial", "Entregue Total"; empty for any other code.
QString TextoSituacao(const QString& codigo);

// One forecast instalment.
struct Parcela {
    QString documento; // "00012-A"
    int numero = 0;
    int parcelas = 0;
    money::Currency valor;
    QDateTime vencimento; // invalid when the order has no date
    QString situacao = QStringLiteral("A");
};
// The instalments of a total over a payment term: n rows lettered A, B, C ... after the order's
// number, due `dias[i]` days after the order's date (a missing offset counts as 0). Each takes
// the total / n to four decimals and the last one the remainder, so that they add up to the
// total. n must be between 1 and MaximoParcelas. `primeiraLetra` letters are skipped, so that a
// second set of one order continues the letters of the first.
std::vector<Parcela> Parcelas(const QString& numeroOrdem, const QDateTime& emissao, money::Currency total,
                              int n, const std::vector<std::optional<int>>& dias,
                              const QString& situacao = QStringLiteral("A"), int primeiraLetra = 0);

} // namespace ordem_compra
