#include "workflow/compras/CalculoCompras.h"

#include "data/uFuncoes.h"
#include "platform/money/Formats.h"
#include "platform/money/Rounding.h"

#include <cmath>

namespace compras {

namespace {

bool mesmaUnidade(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A ratio of money computed in floating point and rounded to money once; zero when it cannot be.
Currency dinheiro(double valor) {
    return std::isfinite(valor) ? Currency(valor) : Currency();
}

} // namespace

Currency Percentual(Currency valor, double percentual) {
    return valor * (percentual / 100.0);
}

Currency Descontar(Currency valor, double percentual) {
    // One rounding of the whole expression, not of the discount and then of the difference.
    return valor * (1.0 - percentual / 100.0);
}

Currency TotalItem(double quantidade, Currency unitario, double percentualDesconto) {
    return Descontar(unitario * quantidade, percentualDesconto);
}

// ---------------------------------------------------------------------------------------------

std::vector<Currency> RateioFrete(const std::vector<ItemNota>& itens, const QString& rateio, Currency frete) {
    std::vector<Currency> partes(itens.size());
    const QString tipo = rateio.trimmed();
    double pesoTotal = 0, quantidadeTotal = 0;
    Currency valorItens;
    for (const ItemNota& i : itens) {
        pesoTotal += i.quantidade * i.peso;
        quantidadeTotal += i.quantidade;
        valorItens += i.total;
    }
    const double f = frete.toDouble();
    for (size_t n = 0; n < itens.size(); ++n) {
        const ItemNota& i = itens[n];
        if (tipo == QLatin1String("P") && pesoTotal > 0)
            partes[n] = dinheiro(f * i.quantidade * i.peso / pesoTotal);
        else if (tipo == QLatin1String("V") && valorItens > 0)
            partes[n] = dinheiro(f * i.total.toDouble() / valorItens.toDouble());
        else if (tipo == QLatin1String("Q") && quantidadeTotal > 0)
            partes[n] = dinheiro(f * i.quantidade / quantidadeTotal);
    }
    return partes;
}

TotaisNota TotalizarNota(const std::vector<ItemNota>& itens, const CabecalhoNota& c,
                         DescontoInformado informado) {
    const std::vector<Currency> partes = RateioFrete(itens, c.rateio, c.valorFrete);
    const bool ipiComFrete = c.baseIpi.trimmed() == QLatin1String("F");

    TotaisNota t;
    Currency freteRateado, base, icms, ipi;
    for (size_t n = 0; n < itens.size(); ++n) {
        const ItemNota& i = itens[n];
        t.subtotal += i.total;
        freteRateado += partes[n];
        if (i.icms > 0) base += i.total;
        icms += Percentual(i.total, i.icms);
        ipi += ipiComFrete ? Percentual(i.total + partes[n], i.ipi) : Percentual(i.total, i.ipi);
    }

    Currency total = t.subtotal;
    if (c.frete.trimmed() == QLatin1String("E")) total = t.subtotal + c.valorFrete + c.valorSeguro;
    total += c.outros;
    t.freteRateado = freteRateado.truncated(2);
    t.icms = icms;
    t.ipi = ipi;
    if (c.impostosDaNota) {
        t.icms = c.impostosDaNota->icms;
        t.ipi = c.impostosDaNota->ipi;
        total += c.impostosDaNota->icmsSubstituicao;
    }

    t.percentualDesconto = c.percentualDesconto;
    t.valorDesconto = c.valorDesconto;
    // A note's discount is an amount: its percentage, kept to two decimals, only shows it, and
    // leaving it unchanged does not turn the amount into the percentage's rounding.
    const bool percentualDoValor =
        c.impostosDaNota && t.subtotal > 0 &&
        money::roundHalfEven(c.valorDesconto.toDouble() / t.subtotal.toDouble() * 100, 2) ==
            money::roundHalfEven(c.percentualDesconto, 2);
    if (informado == DescontoInformado::Percentual && !percentualDoValor)
        t.valorDesconto = Percentual(t.subtotal, c.percentualDesconto);
    else if (t.subtotal > 0)
        t.percentualDesconto = c.valorDesconto.toDouble() / t.subtotal.toDouble() * 100;
    // The base takes the discount as it now stands, whichever half of the pair was typed.
    t.baseCalculo =
        c.impostosDaNota ? c.impostosDaNota->baseCalculo : base + t.freteRateado - t.valorDesconto;
    t.total = total + t.ipi - t.valorDesconto;
    return t;
}

// ---------------------------------------------------------------------------------------------

Currency ParaUnidadeEstoque(Currency valor, const ProdutoCusto& produto, const QString& unidade) {
    if (produto.fatorCompra > 0 && mesmaUnidade(produto.unidadeCompra, unidade))
        valor = produto.tipoFator.trimmed() == QLatin1String("X") ? valor / produto.fatorCompra
                                                                  : valor * produto.fatorCompra;
    if (produto.quantidadeEmbalagem > 0 && mesmaUnidade(produto.unidadeEmbalagem, unidade))
        valor = valor / produto.quantidadeEmbalagem;
    return valor;
}

Currency CustoProduto(const ItemCusto& item, const ProdutoCusto& produto, double percentualDesconto) {
    // IPI on the discounted price, as the item's total takes it.
    Currency custo = Descontar(item.unitario, item.desconto);
    custo = custo + Percentual(custo, item.ipi);
    custo = Descontar(custo, percentualDesconto);
    return ParaUnidadeEstoque(custo, produto, item.unidade);
}

Currency FreteUnitario(const ItemCusto& item, const ProdutoCusto& produto) {
    const Currency encargos = item.frete + item.outros;
    if (item.quantidade <= 0 || encargos == 0) return {};
    return ParaUnidadeEstoque(dinheiro(encargos.toDouble() / item.quantidade), produto, item.unidade);
}

Currency CustoCompra(const ItemCusto& item, const ProdutoCusto& produto, double percentualDesconto) {
    return CustoProduto(item, produto, percentualDesconto) + FreteUnitario(item, produto);
}

// ---------------------------------------------------------------------------------------------

QString LetraParcela(int numero) {
    return QString(QChar(64 + numero));
}

QString CodigoParcela(const QString& documento, int numero, int parcelas) {
    if (parcelas < 2) return documento;
    return documento + QLatin1Char('-') + LetraParcela(numero);
}

std::vector<Parcela> ParcelasPrazo(Currency total, const QString& documento, const QDate& emissao,
                                   const QList<int>& prazos) {
    std::vector<Parcela> parcelas;
    const int n = static_cast<int>(prazos.size());
    if (n <= 0) return parcelas;
    const Currency valor = ArredondarValor(total / n);
    Currency soma;
    for (int i = 1; i <= n; ++i) {
        Parcela p;
        p.documento = CodigoParcela(documento, i, n);
        p.numero = i;
        p.parcelas = n;
        p.valor = valor;
        p.vencimento = emissao.isValid() ? emissao.addDays(prazos[i - 1]) : QDate();
        soma += valor;
        parcelas.push_back(p);
    }
    if (total - soma != 0) parcelas.back().valor = ArredondarValor(parcelas.back().valor + total - soma);
    return parcelas;
}

std::optional<QDate> VencimentoDiaFixo(const QDate& emissao, int dia, int meses) {
    if (!emissao.isValid()) return std::nullopt;
    const QDate mes = QDate(emissao.year(), emissao.month(), 1).addMonths(meses);
    const QDate data(mes.year(), mes.month(), dia);
    if (!data.isValid()) return std::nullopt;
    return data;
}

// ---------------------------------------------------------------------------------------------

std::vector<Currency> RateioInicial(Currency valor, int n) {
    if (n <= 0) return {};
    return std::vector<Currency>(static_cast<size_t>(n), ArredondarValor(valor / n));
}

std::optional<Currency> UltimoRateioAjustado(const std::vector<Currency>& valores, Currency valor) {
    if (valores.empty()) return std::nullopt;
    Currency soma;
    for (const Currency& v : valores)
        soma += v;
    if (soma == valor) return std::nullopt;
    return valor - soma + valores.back();
}

int NumeroLancamentos(const QString& texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// ---------------------------------------------------------------------------------------------

QString ReferenciaOrdens(const QStringList& ordens) {
    return ordens.join(QLatin1Char('/'));
}

QString ListaImpressao(const QStringList& itens) {
    return itens.join(QStringLiteral(" | "));
}

QString VencimentosImpressao(const QList<QDate>& vencimentos) {
    QStringList datas;
    for (const QDate& d : vencimentos)
        datas << money::FormatDateTime(QStringLiteral("dd/mm/yy"), d);
    return ListaImpressao(datas);
}

QString TextoDisponivel(double atual, double reservado) {
    const qint64 disponivel = money::roundToInt64(atual) - money::roundToInt64(reservado);
    return QStringLiteral("Disponível: ") + QString::number(disponivel);
}

} // namespace compras
