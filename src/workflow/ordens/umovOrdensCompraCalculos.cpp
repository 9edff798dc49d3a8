/*
 * Computes a purchase order's figures from plain values: item totals, the header's sums and
 * discount pair, day counts, delivery codes and instalment rows. Nothing here reads or writes a
 * dataset; the data layer passes columns in and writes back what these functions return.
 */
#include "workflow/ordens/umovOrdensCompraCalculos.h"

#include <QChar>
#include <cmath>
#include <stdexcept>

namespace ordem_compra {

using money::Currency;

Currency TotalItem(double quantidade, Currency unitario, double prDesconto) {
    const Currency bruto = unitario * quantidade;
    // The percentage comes off the gross amount: 2 x 5,00 at 20 % is 10,00 less 2,00, which is
    // 8,00.
    return bruto - bruto * (prDesconto / 100.0);
}

SomaItens SomarItens(const std::vector<ValoresItem>& itens) {
    SomaItens soma;
    for (const ValoresItem& i : itens) {
        soma.subtotal += i.total;
        // The rate's share is not rounded on its own: only each step of the running sum is.
        soma.ipi = Currency(soma.ipi.toDouble() + i.total.toDouble() / 100.0 * i.prIpi);
    }
    return soma;
}

void CalcularTotal(Totais& t, Origem origem) {
    // With Percentual and 5 % on a subtotal of 200 the value becomes 10; with any other origin, a
    // value of 10 on 200 gives 5 %.
    if (origem == Origem::Percentual)
        t.vlDesconto = t.prDesconto / 100.0 * t.subtotal;
    else if (t.subtotal > 0)
        t.prDesconto = t.vlDesconto / t.subtotal * 100.0;
    t.total = t.subtotal + t.ipi - t.vlDesconto;
    // Freight joins the total only for 'E', added as two Currency values so that the sum takes
    // Currency's rounding.
    if (t.tpFrete == QLatin1String("E")) t.total = (Currency(t.total) + Currency(t.frete)).toDouble();
}

int DiasEntre(const QDateTime& de, const QDateTime& ate) {
    if (!de.isValid() || !ate.isValid()) return 0;
    // By calendar days and times of day, so that a change of daylight saving time in between
    // does not take a day away.
    qint64 dias = de.date().daysTo(ate.date());
    // From the 10th at 15:00 to the 12th at 09:00 the dates give 2 days and the earlier time of
    // day takes one off, leaving 1; the negative branch mirrors this.
    if (dias > 0 && ate.time() < de.time()) --dias;
    if (dias < 0 && ate.time() > de.time()) ++dias;
    return static_cast<int>(dias);
}

QString SituacaoEntrega(int itens, int entregues) {
    if (entregues <= 0) return QStringLiteral("A");
    return entregues < itens ? QStringLiteral("P") : QStringLiteral("T");
}

QString TextoSituacao(const QString& codigo) {
    if (codigo == QLatin1String("A")) return QStringLiteral("Aguardando");
    if (codigo == QLatin1String("X")) return QStringLiteral("Cancelada");
    if (codigo == QLatin1String("P")) return QStringLiteral("Entregue Parcial");
    if (codigo == QLatin1String("T")) return QStringLiteral("Entregue Total");
    return {};
}

std::vector<Parcela> Parcelas(const QString& numeroOrdem, const QDateTime& emissao, Currency total, int n,
                              const std::vector<std::optional<int>>& dias, const QString& situacao,
                              int primeiraLetra) {
    if (n < 1 || n > MaximoParcelas) throw std::invalid_argument("numero de parcelas fora de 1..12");
    const Currency parcela = total / n;
    std::vector<Parcela> parcelas;
    parcelas.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
        Parcela p;
        // With primeiraLetra 2, the first row gets the letter C.
        p.documento = numeroOrdem + QLatin1Char('-') + QChar(u'A' + (primeiraLetra + i - 1));
        p.numero = i;
        p.parcelas = n;
        // A total of 100 over 3 gives two rows of 33,3333 and a last row of 33,3334.
        p.valor = i < n ? parcela : total - parcela * (n - 1);
        const size_t indice = static_cast<size_t>(i - 1);
        const int prazo = indice < dias.size() ? dias[indice].value_or(0) : 0;
        if (emissao.isValid()) p.vencimento = emissao.addDays(prazo);
        p.situacao = situacao;
        parcelas.push_back(p);
    }
    return parcelas;
}

} // namespace ordem_compra
