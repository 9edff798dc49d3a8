#pragma once

// The purchasing data module: products with their detail tables, the purchasing configuration,
// the master tables (classes, groups, units, warehouses, CFOP, manufacturers, carriers, ...), the
// creation handler that seeds and repairs at start-up, and the price and stock routines.

#include "data/udtmKalvorin.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Currency.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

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
    // The six sale prices (tables A to F) of a cost and its six margins, as CalcularPrecosVenda
    // gives them, rounded by the configuration's mode.
    std::array<money::Currency, 6> PrecosVenda(double custo, const std::array<double, 6>& margens);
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

public:
    // ---- purchasing documents: headers, items, payments (udtmDrevoDocumentos.cpp)
    ds::Query tblRequisicoes{bancoDoModulo()}, tblRequisicoesProdutos{bancoDoModulo()};
    ds::Query tblConsultas{bancoDoModulo()}, tblConsultasProdutos{bancoDoModulo()};
    ds::Query tblCotacoes{bancoDoModulo()}, tblCotacoesProdutos{bancoDoModulo()};
    ds::Query tblOrdensCompra{bancoDoModulo()}, tblOrdensCompraProdutos{bancoDoModulo()},
        tblOrdensCompraPagamentos{bancoDoModulo()};
    ds::Query tblCompras{bancoDoModulo()}, tblComprasProdutos{bancoDoModulo()},
        tblComprasPagamentos{bancoDoModulo()}, tblComprasOrdens{bancoDoModulo()};
    ds::Query tblRetorno{bancoDoModulo()}, tblRetornoProdutos{bancoDoModulo()};
    ds::DataSource dtsRequisicoes{&tblRequisicoes}, dtsRequisicoesProdutos{&tblRequisicoesProdutos},
        dtsConsultas{&tblConsultas}, dtsConsultasProdutos{&tblConsultasProdutos}, dtsCotacoes{&tblCotacoes},
        dtsCotacoesProdutos{&tblCotacoesProdutos}, dtsOrdensCompra{&tblOrdensCompra},
        dtsOrdensCompraProdutos{&tblOrdensCompraProdutos},
        dtsOrdensCompraPagamentos{&tblOrdensCompraPagamentos}, dtsCompras{&tblCompras},
        dtsComprasProdutos{&tblComprasProdutos}, dtsComprasPagamentos{&tblComprasPagamentos},
        dtsComprasOrdens{&tblComprasOrdens}, dtsRetorno{&tblRetorno}, dtsRetornoProdutos{&tblRetornoProdutos};

    // ---- sales and stock movements of the family's sales module (udtmDrevoMovimentos.cpp)
    // A sale turned consigned loses its receivables in the same transaction as its own write.
    TQueryTransacional tblVendas{bancoDoModulo()};
    ds::Query tblVendasProdutos{bancoDoModulo()}, tblVendasRecebimentos{bancoDoModulo()},
        tblVendasComponentes{bancoDoModulo()}, tblVendasPedidos{bancoDoModulo()},
        tblVendasOrdens{bancoDoModulo()}, tblVendasFabricacao{bancoDoModulo()};
    ds::Query tblPedidos{bancoDoModulo()}, tblPedidosProdutos{bancoDoModulo()},
        tblPedidosRecebimentos{bancoDoModulo()}, tblPedidosComponentes{bancoDoModulo()},
        tblPedidosVendas{bancoDoModulo()}, tblPedidosHistorico{bancoDoModulo()};
    ds::Query tblOrcamentos{bancoDoModulo()}, tblOrcamentosProdutos{bancoDoModulo()},
        tblOrcamentosComponentes{bancoDoModulo()};
    ds::Query tblTransferencias{bancoDoModulo()}, tblTransferenciasProdutos{bancoDoModulo()};
    ds::Query tblEntradas{bancoDoModulo()}, tblEntradasProdutos{bancoDoModulo()};
    ds::Query tblSaidas{bancoDoModulo()}, tblSaidasProdutos{bancoDoModulo()};
    ds::Query tblDevolucoes{bancoDoModulo()}, tblDevolucoesProdutos{bancoDoModulo()};
    ds::Query tblInventario{bancoDoModulo()}, tblInventarioProdutos{bancoDoModulo()};
    ds::Query tblVendedores{bancoDoModulo()}, tblVendedoresPdv{bancoDoModulo()},
        tblVendedoresFabricantes{bancoDoModulo()}, tblPontosVenda{bancoDoModulo()};
    ds::Query tblClientesMovimento{bancoDoModulo()}, tblClientesProdutos{bancoDoModulo()};
    ds::Query tblAliquotasCfop{bancoDoModulo()}, tblAcabamentos{bancoDoModulo()}, tblRotas{bancoDoModulo()},
        tblIndicacoes{bancoDoModulo()}, tblIcms{bancoDoModulo()}, tblMotoristas{bancoDoModulo()};
    ds::DataSource dtsVendas{&tblVendas}, dtsVendasProdutos{&tblVendasProdutos}, dtsPedidos{&tblPedidos},
        dtsPedidosProdutos{&tblPedidosProdutos}, dtsOrcamentos{&tblOrcamentos},
        dtsOrcamentosProdutos{&tblOrcamentosProdutos}, dtsTransferencias{&tblTransferencias},
        dtsEntradas{&tblEntradas}, dtsSaidas{&tblSaidas}, dtsDevolucoes{&tblDevolucoes},
        dtsInventario{&tblInventario}, dtsVendedores{&tblVendedores}, dtsAliquotas{&tblAliquotas};

    // ---- document handlers with rules of their own (the shared families are bound at creation)
    void tblOrdensCompraAfterInsert(ds::Dataset& DataSet);
    void tblComprasAfterInsert(ds::Dataset& DataSet);
    void tblRetornoAfterInsert(ds::Dataset& DataSet);
    void tblConsultasCalcFields(ds::Dataset& DataSet);
    void tblCotacoesCalcFields(ds::Dataset& DataSet);
    // Also bound to tblComprasOrdens, which shows the same situations.
    void tblOrdensCompraCalcFields(ds::Dataset& DataSet);
    // The delivery state follows the items received; a cancelled order keeps its 'X'.
    void tblOrdensCompraBeforePost(ds::Dataset& DataSet);
    // Credits the order's own supplier, whatever supplier row a window left current.
    void tblOrdensCompraPagamentosAfterInsert(ds::Dataset& DataSet);
    void tblComprasPagamentosAfterInsert(ds::Dataset& DataSet);
    // The invoice's supplier account, expense account, document type and form follow the invoice;
    // the cost centre is the invoice's when the row is made and the user's afterwards.
    void tblComprasPagamentosBeforePost(ds::Dataset& DataSet);
    // A document's item is never saved with a negative quantity or price, whatever writes it: its
    // total would go against its header's and into the product's cost.
    static void ItemDocumentoBeforePost(ds::Dataset& DataSet);

    // ---- sales-side handlers
    void tblVendasAfterInsert(ds::Dataset& DataSet);
    void tblVendasBeforePost(ds::Dataset& DataSet);
    void tblVendasProdutosAfterInsert(ds::Dataset& DataSet);
    void tblVendasProdutosBeforePost(ds::Dataset& DataSet);
    void tblVendasRecebimentosAfterInsert(ds::Dataset& DataSet);
    void tblVendasRecebimentosBeforePost(ds::Dataset& DataSet);
    void tblPedidosAfterInsert(ds::Dataset& DataSet);
    void tblPedidosProdutosCalcFields(ds::Dataset& DataSet);
    void tblPedidosRecebimentosAfterInsert(ds::Dataset& DataSet);
    void tblPedidosRecebimentosBeforePost(ds::Dataset& DataSet);
    // Sales orders, and the orders, work orders and production orders of a sale.
    void tblPedidosCalcFields(ds::Dataset& DataSet);
    void tblOrcamentosCalcFields(ds::Dataset& DataSet);
    // The sales of a sales order (tblPedidosVendas, tblPedidosHistorico).
    void tblPedidosVendasCalcFields(ds::Dataset& DataSet);

private:
    static ds::Database& bancoDoModulo();
    // The workstation's date, without time.
    static QDateTime Hoje();
    // A column of the configuration's current row (opened when closed); null without a row.
    QVariant ValorConfiguracao(const QString& campo);

    // How one dataset of the documents and movements is made: its statement, key and counter,
    // the master it follows, and which of the shared rules it takes.
    struct Tabela {
        ds::Query& dataset;
        const char* nome;
        QString sql;
        const char* chave = ""; // key column, drawn from `contador` after an insert
        const char* contador = "";
        ds::DataSource* mestre = nullptr; // new rows take `heranca` from it; it is posted first
        QStringList heranca = {};
        const char* serie = ""; // numbered at the first post into `codigo`
        const char* codigo = "";
        ds::Dataset::Handler padroes = {};       // after the id
        ds::Dataset::Handler antesDeGravar = {}; // before the number and the stamp
        bool carimbo = true;
        bool postarMestre = true;
        const char* tabela = ""; // the table written, for statements that join the product
    };
    void montar(const Tabela& t);
    // "SELECT * FROM" a table with the condition of a detail and the order, a line each.
    static QString sqlTabela(const QString& tabela, const QString& ordem, const QString& condicao = {});
    // A detail's rows with the product's code and description joined, by the description.
    static QString sqlItens(const QString& itens, const QString& ligacao, const QString& colunasProduto,
                            const QString& ordem = QStringLiteral("DVO_PRODUTOS.TX_DESCRICAO"));

    // TX_SITUACAO := the text of the row's TP_SITUACAO; empty for a code not in the list.
    using Situacoes = std::initializer_list<std::pair<const char*, const char*>>;
    static void TextoSituacao(ds::Dataset& d, Situacoes situacoes);

    void criarDocumentos();
    void criarMovimentos();
    // A column of the row of `tabela` whose `chave` is `id`, read from the database whatever row
    // a window left current (the column may be empty); std::nullopt when there is no such row.
    static std::optional<QVariant> ValorDoCadastro(const char* tabela, const char* chave, const char* coluna,
                                                   const QVariant& id);

    bool m_apagarRecebimentos = false;
};

extern TdtmDrevo* dtmDrevo;
