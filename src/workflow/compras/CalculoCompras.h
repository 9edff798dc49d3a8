#pragma once

// The arithmetic of purchase invoices and of the orders they deliver: item and invoice totals,
// the cost a purchase gives each product, the instalments of an invoice, the apportionment of an
// instalment over cost centres and the forecast of an order. No datasets and no widgets here: the
// windows read their rows into these structures and write the answers back.
//
// Money is money::Currency (four decimals); every product or quotient that becomes money is
// rounded to four decimals, ties to even, where it is computed.

#include "platform/money/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace compras {

using money::Currency;

// `percentual` per cent of `valor`, rounded.
Currency Percentual(Currency valor, double percentual);
// `valor` less `percentual` per cent of itself, rounded once.
Currency Descontar(Currency valor, double percentual);

// An item's total: quantity times unit price, rounded, less the item's discount percentage.
Currency TotalItem(double quantidade, Currency unitario, double percentualDesconto);

// ---- invoice totals

struct ItemNota {
    double quantidade = 0;
    Currency total;  // the item's VL_TOTAL
    double peso = 0; // of one unit
    double icms = 0; // per cent
    double ipi = 0;  // per cent
};

// The taxes an NF-e states, kept as the note has them.
struct ImpostosNota {
    Currency baseCalculo;      // VL_BASE_CALCULO
    Currency icms;             // VL_ICMS
    Currency ipi;              // VL_IPI
    Currency icmsSubstituicao; // VL_ICMS_SUBSTITUICAO, part of the note's total
};

struct CabecalhoNota {
    QString rateio;  // TP_RATEIO: 'V' by value, 'P' by weight, 'Q' by quantity, else none
    QString baseIpi; // TP_IPI: 'F' the item's freight share is part of its IPI base
    QString frete;   // TP_FRETE: 'E' the issuer charges freight and insurance on the invoice
    Currency valorFrete;
    Currency valorSeguro;
    double percentualDesconto = 0;
    Currency valorDesconto;
    // What an NF-e's total holds beyond its products, freight, insurance, discount, ST and IPI:
    // other charges, import duty, IPI returned, the exempted ICMS it takes off (VL_OUTROS).
    Currency outros;
    // An invoice read from an NF-e: its taxes are the note's, not worked out again from the
    // items' percentages (which the note rounds its own way).
    std::optional<ImpostosNota> impostosDaNota;
};

// Which half of the discount pair the user typed: the other one follows from the subtotal.
enum class DescontoInformado { Percentual, Valor };

struct TotaisNota {
    Currency subtotal;
    Currency freteRateado; // the items' freight shares, cut to cents
    Currency baseCalculo;
    Currency icms;
    Currency ipi;
    double percentualDesconto = 0;
    Currency valorDesconto;
    Currency total;
};

// The header totals of an invoice from its items. The discount's percentage stays as it was when
// the amount was typed and the subtotal is zero.
TotaisNota TotalizarNota(const std::vector<ItemNota>& itens, const CabecalhoNota& cabecalho,
                         DescontoInformado informado);

// Each item's share of the invoice's freight by the apportionment kind, rounded, in the items'
// order: by value over the items' sum, by weight over the items' weight, by quantity over their
// quantity. All nothing when the invoice apportions no freight or its items give no base.
std::vector<Currency> RateioFrete(const std::vector<ItemNota>& itens, const QString& rateio, Currency frete);

// ---- cost of the products of an invoice

struct ProdutoCusto {
    double fatorCompra = 0; // NR_FATOR_COMPRA
    QString tipoFator;      // TP_FATOR_COMPRA: 'X' one purchase unit holds fatorCompra stock units
    QString unidadeCompra;  // TX_UNIDADE_COMPRA
    double quantidadeEmbalagem = 0;
    QString unidadeEmbalagem;
};

struct ItemCusto {
    Currency unitario; // VL_UNITARIO, as invoiced
    double quantidade = 0;
    double desconto = 0; // the item's own PR_DESCONTO
    double ipi = 0;
    QString unidade; // the unit it was bought in
    Currency frete;  // the item's share of the invoice's freight (RateioFrete)
    Currency outros; // the other charges its NF-e puts on it (VL_OUTROS)
};

// A value of one purchased unit in the product's stock unit: by the purchase factor when bought in
// the purchase unit, by the packaging when bought in the packaging unit.
Currency ParaUnidadeEstoque(Currency valor, const ProdutoCusto& produto, const QString& unidade);
// The unit price less the item's discount, plus IPI on what is left, less the invoice's discount
// percentage, in the product's stock unit.
Currency CustoProduto(const ItemCusto& item, const ProdutoCusto& produto, double percentualDesconto);
// The freight and other charges one stock unit of the item carries: its share over its quantity,
// converted like the price.
Currency FreteUnitario(const ItemCusto& item, const ProdutoCusto& produto);
// The product's new VL_CUSTO.
Currency CustoCompra(const ItemCusto& item, const ProdutoCusto& produto, double percentualDesconto);

// ---- instalments of an invoice

struct Parcela {
    QString documento; // CD_CREDITO
    int numero = 0;
    int parcelas = 0;
    Currency valor;
    QDate vencimento;
};

// "A", "B", "C"... for the instalments 1, 2, 3...
QString LetraParcela(int numero);
// The invoice's number alone for a single instalment, else the number, "-" and the letter.
QString CodigoParcela(const QString& documento, int numero, int parcelas);

// One instalment per day offset of the term: the total split in cents (half up), the last one
// taking what the rounding left over, so that they add up to the total.
std::vector<Parcela> ParcelasPrazo(Currency total, const QString& documento, const QDate& emissao,
                                   const QList<int>& prazos);

// The due date of a fixed-day term: that day of the month `meses` months after the emission.
// Nothing when the month has no such day (the 31st of April).
std::optional<QDate> VencimentoDiaFixo(const QDate& emissao, int dia, int meses);

// ---- apportionment of an instalment over cost centres

// `n` equal shares of the value in cents (half up); none for n of 0 or less.
std::vector<Currency> RateioInicial(Currency valor, int n);
// What the last share must become for the shares to add up to the value; nothing when they
// already do (or there is no share).
std::optional<Currency> UltimoRateioAjustado(const std::vector<Currency>& valores, Currency valor);
// The number typed for "Nº de Lançamentos:", 1 when it is not a whole number.
int NumeroLancamentos(const QString& texto);

// ---- texts

// The orders an invoice serves, as its instalments' reference: "00012/00015".
QString ReferenciaOrdens(const QStringList& ordens);
// A list for the printed forms: "00012 | 00015".
QString ListaImpressao(const QStringList& itens);
// The due dates for the printed forms: "10/04/24 | 10/05/24".
QString VencimentosImpressao(const QList<QDate>& vencimentos);
// "Disponível: " and the stock less the reserved, each rounded to a whole number.
QString TextoDisponivel(double atual, double reservado);

} // namespace compras
