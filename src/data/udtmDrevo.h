#pragma once

// The purchasing data module: products with their detail tables, the purchasing configuration,
// the master tables (classes, groups, units, warehouses, CFOP, manufacturers, carriers, ...), the
// creation handler that seeds and repairs at start-up, and the price and stock routines.

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Currency.h"

#include <QDateTime>
#include <QString>

// The price and stock arithmetic, without datasets (the module's routines call these).
namespace drevo {

// A price rounded by a rounding mode ('0' to '4', any other text: none), then to cents with
// ArredondarValor. w is the whole part, f the fraction, d its tenths digit:
// '1' w + d/10 + 0,05 (12,37 -> 12,35); '2' up to the next tenth when f has hundredths or beyond
// (12,31 -> 12,40; 12,30 stays); '3' w + 0,50 when f < 0,50, else w + 1; '4' w + 1 unless p is
// whole.
money::Currency arredondarPreco(money::Currency preco, const QString& modo);

// Sale price from cost and margin (percent): custo x margem / 100 + custo in floating point, to
// four decimals (ties to even), then arredondarPreco.
money::Currency precoVenda(double custo, double margem, const QString& modo);

// Margin (percent) from sale price and cost: (venda - custo) / (custo / 100) in floating point, to
// four decimals, then arredondarPreco. False, with *margem untouched, when the cost is zero.
bool margemVenda(double venda, double custo, const QString& modo, money::Currency* margem);

} // namespace drevo

class TdtmDrevo {
public:
    // Builds the datasets, binds their rules and runs DataModuleCreate. dtmSistema must exist.
    TdtmDrevo();
    ~TdtmDrevo();
    TdtmDrevo(const TdtmDrevo&) = delete;
    TdtmDrevo& operator=(const TdtmDrevo&) = delete;

    // ---- products
    ds::Query tblProdutos;
    ds::Query tblProdutosEstoques, tblProdutosFornecedores, tblProdutosFotos, tblProdutosLotes,
        tblProdutosSeries, tblProdutosComponentes, tblProdutosPrecos, tblProdutosFormatos,
        tblProdutosAplicacoes, tblProdutosEan;
    ds::Query tblListagemProdutos;
    ds::DataSource dtsProdutos, dtsProdutosLotes;

    // ---- configuration (one row)
    ds::Query tblConfiguracao;
    ds::DataSource dtsConfiguracao;

    // ---- master tables
    ds::Query tblClasses, tblGrupos, tblClassesGrupos, tblUnidades, tblEstoques, tblCFOP, tblFabricantes,
        tblTransportadoras, tblTransportadorasContatos, tblAplicacoes, tblTipos, tblTamanhos, tblAliquotas,
        tblComissoes, tblHistorico;
    ds::DataSource dtsClasses, dtsTransportadoras;

    // ---- fiscal series of sales notes (seeded at start-up)
    ds::Query tblSeries;

    // The last number drawn by a numbering before-post.
    QString CodigoGerado;

    // ---- handlers with rules of their own (the shared families are bound in the constructor)
    void DataModuleCreate();
    void tblProdutosAfterInsert(ds::Dataset& DataSet);
    void tblProdutosEstoquesBeforePost(ds::Dataset& DataSet);
    void tblProdutosFormatosCalcFields(ds::Dataset& DataSet);

    // ---- price and stock routines
    // Rounds by the configuration's TP_ARREDONDAMENTO (current row of tblConfiguracao).
    money::Currency ArredondarPreco(money::Currency Valor);
    // VL_VENDA_A..F of the product being edited, from VL_CUSTO and PR_MARGEM_A..F, when its
    // TP_CALCULO is 'S'. Does not post.
    void CalcularPrecosVenda();
    // PR_MARGEM_A..F from VL_CUSTO and VL_VENDA_A..F, same condition; a zero cost changes nothing.
    void CalcularMargens();
    // Stock of a product in a warehouse up to the day of Data (the whole day), optionally of one
    // lot (empty or "000000": all lots): the last processed inventory up to then plus every
    // movement since. Runs through dtmSistema->qryConsulta (left open) and moves tblProdutos to
    // the product.
    double CalcularSaldoEstoque(int ProdutoId, int EstoqueId, const QString& Lote, const QDateTime& Data);

    // The lookups onto the finance module (suppliers of tblProdutosFornecedores, cost centres of
    // tblEstoques). Called once both modules exist; calling it again does nothing.
    void ligarFornecedores();

private:
    void criarProdutos();
    void criarConfiguracao();
    void criarCadastros();
    void criarSeries();
    void semearSeries();
    void semearTipos();
    void repararDados();
    QString modoArredondamento();
    bool calculoAutomatico() const;
    // A detail's new row takes its master's link fields (the key the detail's SQL filters by).
    static void herdarDoMestre(ds::Dataset& detalhe, ds::DataSource& mestre, const QStringList& campos);
    bool m_fornecedoresLigados = false;
};

extern TdtmDrevo* dtmDrevo;
