/*
 * Does the database side of purchase orders. Single values are read with primeiraLinha on the
 * system database. Writes go through dtmDrevo's shared order, item, payment and product datasets
 * inside EmTransacao, which reads those datasets again when its own transaction fails. Quotations
 * and requisitions are copied into the current order, the delivery state and totals are rebuilt
 * from the items, and the forecast instalments are rebuilt around the settled ones. The listed
 * orders' prices are carried into the products. NaOrdem moves the shared order list onto one order
 * and puts it back, so these calls need that list not to be in edit mode.
 */
#include "workflow/ordens/umovOrdensCompraDados.h"

#include "data/DatasetRules.h"
#include "data/uFuncoes.h"
#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "platform/os/Messages.h"
#include "workflow/compras/CalculoCompras.h"

#include <QSet>
#include <array>
#include <exception>
#include <initializer_list>

namespace ordem_compra {

using money::Currency;

namespace {

// Every statement in this file runs on the system database's connection.
ds::Database& banco() {
    return dtmSistema->IBODatabase;
}

// The first row of a statement, or nullopt when it gives none.
std::optional<std::vector<QVariant>> primeiraLinha(const QString& sql, const QVariantMap& params) {
    ds::Database& db = banco();
    return db.run([&]() -> std::optional<std::vector<QVariant>> {
        db.connection().autoCommit();
        fb::Statement s(db.connection());
        s.prepare(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        std::optional<std::vector<QVariant>> linha;
        // Only the first row is fetched, and the cursor is closed whether or not a row came.
        if (s.fetch()) linha = s.takeRow();
        s.closeCursor();
        return linha;
    });
}

// Opens only a closed dataset; an open one keeps its rows and position.
void abrir(ds::Dataset& d) {
    if (!d.active()) d.open();
}

QVariant valor(const ds::Dataset& d, const char* campo) {
    return d.fieldByName(QLatin1String(campo)).value();
}

// Copies a column between two datasets that use the same name for it.
void copiar(ds::Dataset& destino, const ds::Dataset& origem, const char* campo) {
    destino.fieldByName(QLatin1String(campo)).setValue(valor(origem, campo));
}

} // namespace

void EmTransacao(const std::function<void()>& acao, std::initializer_list<ds::Dataset*> reler) {
    // Inside someone else's transaction the rollback is theirs, and so is reading again after it.
    const bool propria = !banco().connection().inGuard();
    // The failure is kept so that the guard's block ends before any dataset is read again.
    std::exception_ptr falha;
    {
        fb::TransactionGuard transacao(banco().connection());
        try {
            acao();
            banco().commit(transacao);
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            falha = std::current_exception();
        }
    }
    if (!falha) return;
    if (propria) {
        // Inactive datasets are skipped, and a pending edit is cancelled first so that refresh
        // starts from a clean row.
        for (ds::Dataset* d : reler) {
            if (!d->active()) continue;
            if (d->isEditing()) d->cancel();
            d->refresh();
        }
    }
    std::rethrow_exception(falha);
}

namespace {

// The item an order is copied into, filled from a source's columns.
ResultadoCopia
copiarItens(ds::Dataset& origem, const std::function<bool(const ds::Dataset&)>& copiarEste,
            const std::function<void(ds::Dataset& item, const ds::Dataset& origem)>& preencher) {
    // Works in two passes over the source. The first pass counts the rows that will really be
    // appended, so that codes are reserved for exactly that many. The second pass appends them in
    // one transaction and counts the rows refused for lacking a quantity. A row with no product is
    // neither copied nor reported.
    ds::Query& itens = dtmDrevo->tblOrdensCompraProdutos;
    abrir(itens);
    ResultadoCopia resultado;
    const auto copiavel = [&] { return copiarEste(origem) && !valor(origem, "ID_PRODUTO").isNull(); };
    int aCopiar = 0;
    for (origem.first(); !origem.eof(); origem.next())
        if (copiavel() && origem.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat() > 0) ++aCopiar;
    // The reservation is a local that lives until the function returns, so it covers the whole
    // transaction below.
    const ReservaCodigos reserva(QStringLiteral("DVO_ORDENSCOMPRA_PRODUTOS"), aCopiar);
    EmTransacao(
        [&] {
            for (origem.first(); !origem.eof(); origem.next()) {
                if (!copiavel()) continue;
                // An item with no quantity cannot be written; it stays in its document.
                if (origem.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat() <= 0) {
                    ++resultado.semQuantidade;
                    continue;
                }
                itens.append();
                preencher(itens, origem);
                itens.post();
                ++resultado.copiados;
            }
        },
        {&itens});
    return resultado;
}

// Stands the order list on one order, its filter off, for the life of a block; puts the filter
// and the row back afterwards.
class NaOrdem {
public:
    explicit NaOrdem(int idOrdem) : m_ordens(dtmDrevo->tblOrdensCompra) {
        // On a closed list, or one being edited, nothing moves: m_mexeu stays false, achou()
        // answers false and the destructor restores nothing.
        if (!m_ordens.active() || m_ordens.isEditing()) return;
        m_filtrada = m_ordens.filtered();
        m_antes = m_ordens.isEmpty() ? QVariant() : valor(m_ordens, "ID_ORDEMCOMPRA");
        // The filter goes off so that an order hidden by it can still be located.
        if (m_filtrada) m_ordens.setFiltered(false);
        m_achou = m_ordens.locate(QStringLiteral("ID_ORDEMCOMPRA"), idOrdem);
        m_mexeu = true;
    }
    ~NaOrdem() {
        if (!m_mexeu) return;
        // Errors are swallowed because they come from a destructor. The filter is put back before
        // the previous row is located, so that row is looked for in the list as the user sees it.
        try {
            if (m_filtrada) m_ordens.setFiltered(true);
            if (!m_antes.isNull()) m_ordens.locate(QStringLiteral("ID_ORDEMCOMPRA"), m_antes);
        } catch (...) {
            // the list stays where the work left it
        }
    }
    NaOrdem(const NaOrdem&) = delete;
    NaOrdem& operator=(const NaOrdem&) = delete;
    bool achou() const { return m_achou; }

private:
    ds::Query& m_ordens;
    QVariant m_antes;
    bool m_filtrada = false;
    bool m_achou = false;
    bool m_mexeu = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// reading

std::optional<PrazoPagamento> LerPrazo(const QVariant& idPrazo) {
    // A null id, or a term with no row, gives nullopt.
    if (idPrazo.isNull()) return std::nullopt;
    QString colunas = QStringLiteral("NR_PARCELAS");
    // Builds "NR_PARCELAS, NR_PRAZO_1, ..., NR_PRAZO_12", so the row has 13 columns and dias gets
    // twelve entries.
    for (int i = 1; i <= MaximoParcelas; ++i)
        colunas += QStringLiteral(", NR_PRAZO_%1").arg(i);
    const auto linha = primeiraLinha(
        QStringLiteral("SELECT %1 FROM KLV_PRAZOSPAGAMENTO WHERE ID_PRAZOPAGAMENTO = :ID").arg(colunas),
        {{QStringLiteral("ID"), idPrazo}});
    if (!linha) return std::nullopt;
    PrazoPagamento prazo;
    prazo.parcelas = linha->at(0).isNull() ? 0 : linha->at(0).toInt();
    for (size_t i = 1; i < linha->size(); ++i)
        prazo.dias.push_back(linha->at(i).isNull() ? std::nullopt : std::optional<int>(linha->at(i).toInt()));
    return prazo;
}

std::optional<Currency> PrecoFornecedor(const QVariant& produto, const QVariant& fornecedor) {
    // Gives nullopt when either id is null or the product has no row for that supplier; a null
    // VL_COMPRA reads as 0.
    if (produto.isNull() || fornecedor.isNull()) return std::nullopt;
    const auto linha = primeiraLinha(QStringLiteral("SELECT VL_COMPRA FROM DVO_PRODUTOS_FORNECEDORES "
                                                    "WHERE ID_PRODUTO = :P AND ID_FORNECEDOR = :F"),
                                     {{QStringLiteral("P"), produto}, {QStringLiteral("F"), fornecedor}});
    if (!linha) return std::nullopt;
    return Currency(linha->at(0).toDouble());
}

std::optional<QString> NotaVinculada(const QVariant& idOrdem) {
    if (idOrdem.isNull()) return std::nullopt;
    // An invoice counts as linked through its header, through its own items, or through order
    // items it received. When several match, the one with the lowest ID_COMPRA is returned.
    const auto linha =
        primeiraLinha(QStringLiteral("SELECT FIRST 1 C.CD_DOCUMENTO FROM DVO_COMPRAS C\n"
                                     "WHERE C.ID_ORDEMCOMPRA = :ID\n"
                                     "OR EXISTS (SELECT 1 FROM DVO_COMPRAS_PRODUTOS I\n"
                                     "  WHERE I.ID_COMPRA = C.ID_COMPRA AND I.ID_ORDEMCOMPRA = :ID)\n"
                                     "OR EXISTS (SELECT 1 FROM DVO_ORDENSCOMPRA_PRODUTOS O\n"
                                     "  WHERE O.ID_COMPRA = C.ID_COMPRA AND O.ID_ORDEMCOMPRA = :ID)\n"
                                     "ORDER BY C.ID_COMPRA"),
                      {{QStringLiteral("ID"), idOrdem}});
    if (!linha) return std::nullopt;
    return linha->at(0).toString();
}

std::optional<QString> OrdemDaOrigem(const QString& coluna, const QVariant& origem, const QVariant& idOrdem) {
    if (origem.isNull()) return std::nullopt;
    // `coluna` is pasted into the statement text as a column name. Cancelled orders and the order
    // itself are left out. A new order's null id is compared as 0, so every other order counts.
    const auto linha = primeiraLinha(
        QStringLiteral("SELECT FIRST 1 CD_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA\n"
                       "WHERE %1 = :ORIGEM AND COALESCE(TP_SITUACAO, '') <> 'X' AND ID_ORDEMCOMPRA <> :ID\n"
                       "ORDER BY CD_ORDEMCOMPRA")
            .arg(coluna),
        {{QStringLiteral("ORIGEM"), origem},
         {QStringLiteral("ID"), idOrdem.isNull() ? QVariant(0) : idOrdem}});
    if (!linha) return std::nullopt;
    return linha->at(0).toString();
}

bool ItemEntregue(const QVariant& idCompra) {
    // A null or zero ID_COMPRA means the item has not been received yet.
    return !idCompra.isNull() && idCompra.toInt() != 0;
}

// ---------------------------------------------------------------------------------------------
// forecast payments

PagamentosBaixados Baixados(const QVariant& idOrdem) {
    PagamentosBaixados baixados;
    if (idOrdem.isNull()) return baixados;
    ds::Database& db = banco();
    // Only settled rows ('B') of this order's forecast are read, in code order. They give the
    // amount already paid, their count, the first code, and the highest letter used.
    db.run([&] {
        fb::Statement s(db.connection());
        s.prepare(
            QStringLiteral("SELECT CD_CREDITO, VL_DOCUMENTO FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = :ID "
                           "AND TP_LANCAMENTO = 'SOC' AND TP_PAGAMENTO = 'P' AND TP_SITUACAO = 'B' ORDER BY "
                           "CD_CREDITO"));
        s.setParam(QStringLiteral("ID"), idOrdem);
        s.execute();
        while (s.fetch()) {
            const std::vector<QVariant> linha = s.takeRow();
            baixados.valor += Currency(linha.at(1).isNull() ? 0.0 : linha.at(1).toDouble());
            ++baixados.linhas;
            // "00012-C" uses the letters up to C: a new set goes on after it.
            const QString codigo = linha.at(0).toString().trimmed();
            if (baixados.linhas == 1)
                baixados.primeiro = codigo.isEmpty() ? QStringLiteral("sem número") : codigo;
            const qsizetype traco = codigo.lastIndexOf(QLatin1Char('-'));
            // The dash must be the second-to-last character, so only a single trailing letter
            // counts. Codes ending in anything outside A..Z leave letras unchanged.
            if (traco >= 0 && traco == codigo.size() - 2) {
                const int letra = codigo.back().unicode() - u'A' + 1;
                if (letra > 0 && letra <= 26) baixados.letras = std::max(baixados.letras, letra);
            }
        }
        s.closeCursor();
    });
    return baixados;
}

void ApagarPagamentos() {
    ds::Query& pagamentos = dtmDrevo->tblOrdensCompraPagamentos;
    abrir(pagamentos);
    // What another workstation settled meanwhile is seen before anything goes.
    pagamentos.refresh();
    const ds::Field& situacao = pagamentos.fieldByName(QStringLiteral("TP_SITUACAO"));
    for (pagamentos.first(); !pagamentos.eof();) {
        if (situacao.asString() == QLatin1String("B"))
            pagamentos.next();
        else
            pagamentos.remove();
    }
}

void GravarParcelas(const std::vector<Parcela>& parcelas) {
    ds::Query& pagamentos = dtmDrevo->tblOrdensCompraPagamentos;
    abrir(pagamentos);
    // Codes are reserved for one row per instalment. An empty vector only clears the unsettled
    // rows, because the deletion and the appends share one transaction.
    const ReservaCodigos reserva(QStringLiteral("KLV_PAGAMENTOS"), static_cast<int>(parcelas.size()));
    EmTransacao(
        [&] {
            ApagarPagamentos();
            for (const Parcela& p : parcelas) {
                pagamentos.append();
                pagamentos.fieldByName(QStringLiteral("CD_CREDITO")).setAsString(p.documento);
                pagamentos.fieldByName(QStringLiteral("NR_PARCELA")).setAsInteger(p.numero);
                pagamentos.fieldByName(QStringLiteral("NR_PARCELAS")).setAsInteger(p.parcelas);
                pagamentos.fieldByName(QStringLiteral("VL_DOCUMENTO")).setAsCurrency(p.valor);
                ds::Field& vencimento = pagamentos.fieldByName(QStringLiteral("DT_VENCIMENTO"));
                if (p.vencimento.isValid())
                    vencimento.setAsDateTime(p.vencimento);
                else
                    vencimento.clear();
                pagamentos.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(p.situacao);
                pagamentos.post();
            }
        },
        {&pagamentos});
    // The payment list is left on its first row.
    pagamentos.first();
}

// ---------------------------------------------------------------------------------------------
// copies

Currency RateioAprovados(const std::vector<std::pair<Currency, bool>>& itens, Currency valor) {
    // Splits `valor` over the items by cumulative share and rounds each cumulative point. The
    // pieces therefore add up to exactly `valor`, and only the approved items' pieces are summed.
    // For example, totals 100 (approved) and 200 (not) with a value of 30: the first point is 30 x
    // 100/300 = 10, and the last point is the full 30. The result is 10. A zero or negative sum
    // returns the whole value.
    Currency soma;
    for (const auto& [total, aprovado] : itens)
        soma += total;
    if (soma <= Currency(0)) return valor;
    Currency acumulado, anterior, parte;
    for (const auto& [total, aprovado] : itens) {
        acumulado += total;
        const Currency ate =
            acumulado == soma ? valor : ArredondarValor(valor * (acumulado.toDouble() / soma.toDouble()));
        if (aprovado) parte += ate - anterior;
        anterior = ate;
    }
    return parte;
}

ResultadoCopia CopiarCotacao() {
    ds::Query& ordem = dtmDrevo->tblOrdensCompra;
    ds::Query& cotacao = dtmDrevo->tblCotacoes;
    ds::Query& itensCotacao = dtmDrevo->tblCotacoesProdutos;
    for (const char* c : {"ID_FORNECEDOR", "ID_REQUISICAO", "ID_CENTROCUSTO", "ID_ESTOQUE",
                          "ID_TRANSPORTADORA", "VL_FRETE", "ID_FORMAPAGAMENTO", "ID_PRAZOPAGAMENTO",
                          "PR_DESCONTO", "VL_DESCONTO", "DT_ENTREGA", "TL_OBSERVACOES", "TP_FRETE"})
        copiar(ordem, cotacao, c);
    ds::Field& prazo = ordem.fieldByName(QStringLiteral("NR_PRAZO"));
    // NR_PRAZO is the number of days from the order's date to the quotation's delivery date; with
    // no delivery date it is cleared.
    const QDateTime entrega = cotacao.fieldByName(QStringLiteral("DT_ENTREGA")).asDateTime();
    if (entrega.isValid())
        prazo.setAsInteger(
            DiasEntre(ordem.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime(), entrega));
    else
        prazo.clear();

    abrir(itensCotacao);
    // A split award: the order carries the freight and the value discount of its items only.
    std::vector<std::pair<Currency, bool>> partes;
    // Starts true, so a quotation with no items counts as fully approved and nothing is split.
    bool todos = true;
    {
        const ds::Field& total = itensCotacao.fieldByName(QStringLiteral("VL_TOTAL"));
        const ds::Field& aprovado = itensCotacao.fieldByName(QStringLiteral("TP_APROVADO"));
        // The items are read by index with valueAt, apart from the first/next walk that
        // copiarItens makes later.
        for (int n = 0; n < itensCotacao.recordCount(); ++n) {
            const bool sim = itensCotacao.valueAt(n, aprovado).toString() == QLatin1String("S");
            todos = todos && sim;
            partes.emplace_back(Currency(itensCotacao.valueAt(n, total).toDouble()), sim);
        }
    }
    ResultadoCopia r = copiarItens(
        itensCotacao,
        [](const ds::Dataset& i) {
            return i.fieldByName(QStringLiteral("TP_APROVADO")).asString() == QLatin1String("S");
        },
        [](ds::Dataset& item, const ds::Dataset& i) {
            for (const char* c : {"ID_PRODUTO", "TX_UNIDADE", "NR_QUANTIDADE", "PR_DESCONTO", "PR_IPI"})
                copiar(item, i, c);
            // The money columns go through Currency, so the copied unit price and total take
            // Currency's rounding.
            for (const char* c : {"VL_UNITARIO", "VL_TOTAL"})
                item.fieldByName(QLatin1String(c))
                    .setAsCurrency(i.fieldByName(QLatin1String(c)).asCurrency());
        });
    r.freteCotacao = cotacao.fieldByName(QStringLiteral("VL_FRETE")).asCurrency();
    r.descontoCotacao = cotacao.fieldByName(QStringLiteral("VL_DESCONTO")).asCurrency();
    // The split is written only when some item was not approved and the quotation has freight or a
    // value discount. The quotation's own figures go into the result next to the split ones.
    if (!todos && (r.freteCotacao != Currency(0) || r.descontoCotacao != Currency(0))) {
        r.rateado = true;
        r.frete = RateioAprovados(partes, r.freteCotacao);
        r.desconto = RateioAprovados(partes, r.descontoCotacao);
        ordem.fieldByName(QStringLiteral("VL_FRETE")).setAsCurrency(r.frete);
        ordem.fieldByName(QStringLiteral("VL_DESCONTO")).setAsCurrency(r.desconto);
    }
    return r;
}

ResultadoCopia CopiarRequisicao() {
    ds::Query& ordem = dtmDrevo->tblOrdensCompra;
    ds::Query& requisicao = dtmDrevo->tblRequisicoes;
    ds::Query& itensRequisicao = dtmDrevo->tblRequisicoesProdutos;
    // The supplier is not among these columns: the order keeps the one it already has, and that
    // supplier drives the prices below.
    for (const char* c : {"ID_REQUISICAO", "ID_CENTROCUSTO", "ID_ESTOQUE", "DT_ENTREGA"})
        copiar(ordem, requisicao, c);
    ds::Field& prazo = ordem.fieldByName(QStringLiteral("NR_PRAZO"));
    const QDateTime entrega = requisicao.fieldByName(QStringLiteral("DT_ENTREGA")).asDateTime();
    if (entrega.isValid())
        prazo.setAsInteger(
            DiasEntre(ordem.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime(), entrega));
    else
        prazo.clear();

    // The order's own rows as the database holds them: the new ones follow them.
    ds::Query& itens = dtmDrevo->tblOrdensCompraProdutos;
    abrir(itens);
    itens.refresh();
    abrir(itensRequisicao);
    const QVariant fornecedor = valor(ordem, "ID_FORNECEDOR");
    // The column size is read once, outside the per-item callback.
    const int tamanhoObservacao = itens.fieldByName(QStringLiteral("TX_OBSERVACAO")).size();
    return copiarItens(
        itensRequisicao, [](const ds::Dataset&) { return true; },
        [&](ds::Dataset& item, const ds::Dataset& i) {
            const QVariant produto = valor(i, "ID_PRODUTO");
            const double quantidade = i.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
            // The supplier's registered purchase price wins; without one, the requisition's unit
            // price is used.
            const Currency unitario =
                PrecoFornecedor(produto, fornecedor)
                    .value_or(i.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency());
            item.fieldByName(QStringLiteral("ID_PRODUTO")).setValue(produto);
            copiar(item, i, "TX_UNIDADE");
            item.fieldByName(QStringLiteral("NR_QUANTIDADE")).setAsFloat(quantidade);
            item.fieldByName(QStringLiteral("VL_UNITARIO")).setAsCurrency(unitario);
            // The total is unit price times quantity, with no discount applied.
            item.fieldByName(QStringLiteral("VL_TOTAL")).setAsCurrency(unitario * quantidade);
            // The requisition's observation may be longer than the order item keeps.
            QString observacao = i.fieldByName(QStringLiteral("TX_OBSERVACAO")).asString();
            // A size of 0 leaves the text uncut.
            if (tamanhoObservacao > 0) observacao.truncate(tamanhoObservacao);
            ds::Field& campoObservacao = item.fieldByName(QStringLiteral("TX_OBSERVACAO"));
            if (observacao.isEmpty())
                campoObservacao.clear();
            else
                campoObservacao.setAsString(observacao);
            copiar(item, i, "ID_APLICACAO");
        });
}

// ---------------------------------------------------------------------------------------------
// delivery state and forecast, for the invoice side

bool RecalcularEntregaOrdem(int idOrdem) {
    ds::Query& lista = dtmDrevo->tblOrdensCompra;
    // Returns false while the list is being edited, or when the order exists neither in the list
    // nor in the database. Returns true for a cancelled order, which is left as it is, and after
    // any update.
    if (lista.active() && lista.isEditing()) return false;
    NaOrdem naOrdem(idOrdem);
    // An order the list shows only because it was added to it (the list's own reading would not
    // bring it back) still takes the state its items give, on a row of its own.
    ds::Query propria(dtmSistema->IBODatabase);
    ds::Query* alvo = &lista;
    if (naOrdem.achou()) lista.refresh();
    // Refreshing can drop the row from the list, so it is located again. When the row is gone, the
    // order is opened on a query of its own.
    if (!naOrdem.achou() || !lista.locate(QStringLiteral("ID_ORDEMCOMPRA"), idOrdem)) {
        propria.setSQL(QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :ID"));
        propria.setKeyFields(QStringLiteral("ID_ORDEMCOMPRA"));
        rules::aoGravarCarimbo(propria);
        propria.setParam(QStringLiteral("ID"), idOrdem);
        propria.open();
        if (propria.isEmpty()) return false;
        alvo = &propria;
    }
    ds::Query& ordem = *alvo;
    const QString atual = ordem.fieldByName(QStringLiteral("TP_SITUACAO")).asString();
    if (atual == QLatin1String("X")) return true;
    const auto contagem = primeiraLinha(
        QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN COALESCE(ID_COMPRA, 0) <> 0 THEN 1 ELSE 0 END)\n"
                       "FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ORDEMCOMPRA = :ID"),
        {{QStringLiteral("ID"), idOrdem}});
    const int itens = contagem ? contagem->at(0).toInt() : 0;
    // SUM over no rows is null and reads as 0. For example, 4 items with 2 received gives 'P'.
    const int entregues = contagem ? contagem->at(1).toInt() : 0;
    const QString situacao = SituacaoEntrega(itens, entregues);
    // The row is edited only when the state changes, so an unchanged order is never posted.
    if (situacao != atual) {
        ordem.edit();
        ordem.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(situacao);
        ordem.post();
    }
    return true;
}

namespace {

struct Entrega {
    Currency valor; // the total of the items received
    bool tudo = false;
};

Entrega LerEntrega(const QVariant& idOrdem) {
    const auto entregue =
        primeiraLinha(QStringLiteral("SELECT SUM(VL_TOTAL) FROM DVO_ORDENSCOMPRA_PRODUTOS\n"
                                     "WHERE ID_ORDEMCOMPRA = :ID AND COALESCE(ID_COMPRA, 0) <> 0"),
                      {{QStringLiteral("ID"), idOrdem}});
    Entrega entrega;
    // A null SUM, meaning no item has been received, gives 0.
    entrega.valor = Currency(entregue ? entregue->at(0).toDouble() : 0.0);
    const auto abertos =
        primeiraLinha(QStringLiteral("SELECT COUNT(*) FROM DVO_ORDENSCOMPRA_PRODUTOS\n"
                                     "WHERE ID_ORDEMCOMPRA = :ID AND COALESCE(ID_COMPRA, 0) = 0"),
                      {{QStringLiteral("ID"), idOrdem}});
    // Every item delivered: nothing of the order is still to come, whatever its total says.
    entrega.tudo = entrega.valor > 0 && abertos && abertos->at(0).toInt() == 0;
    return entrega;
}

} // namespace

std::optional<ConferenciaPrevisao> ConferirPrevisao(const QVariant& idOrdem, Currency total) {
    if (idOrdem.isNull()) return std::nullopt;
    const auto linhas = primeiraLinha(
        QStringLiteral("SELECT COUNT(*), SUM(VL_DOCUMENTO) FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = "
                       ":ID AND TP_LANCAMENTO = 'SOC' AND TP_PAGAMENTO = 'P'"),
        {{QStringLiteral("ID"), idOrdem}});
    // Gives nullopt for a null id or when the order has no forecast rows at all. The sum then
    // covers every row, settled ones included.
    if (!linhas || linhas->at(0).toInt() == 0) return std::nullopt;
    const Entrega entrega = LerEntrega(idOrdem);
    ConferenciaPrevisao c;
    c.soma = ArredondarValor(Currency(linhas->at(1).toDouble()));
    // Once every item has arrived, the amount due is what was delivered; otherwise it is the
    // order's total. Both amounts are rounded the same way before they are compared.
    c.devida = ArredondarValor(entrega.tudo ? entrega.valor : total);
    return c;
}

bool RecomporOrdem(int idOrdem) {
    ds::Query& lista = dtmDrevo->tblOrdensCompra;
    // Returns false while the list is being edited, or when the order is not found. In that second
    // case the lambda returns early and feito stays false.
    if (lista.active() && lista.isEditing()) return false;
    bool feito = false;
    EmTransacao(
        [&] {
            // Another workstation may have written the order since it was listed (its delivery):
            // its row is read again, and the list keeps it, though its statement may not bring it.
            ds::Query propria(dtmSistema->IBODatabase);
            ds::Query* alvo = &lista;
            const NaOrdem naOrdem(idOrdem);
            // NaOrdem lives until the lambda ends, so the list's filter and row come back only
            // after the post and the forecast.
            if (naOrdem.achou()) lista.refreshRecord();
            if (!naOrdem.achou()) {
                propria.setSQL(QStringLiteral("SELECT * FROM DVO_ORDENSCOMPRA WHERE ID_ORDEMCOMPRA = :ID"));
                propria.setKeyFields(QStringLiteral("ID_ORDEMCOMPRA"));
                rules::aoGravarCarimbo(propria);
                propria.setParam(QStringLiteral("ID"), idOrdem);
                propria.open();
                if (propria.isEmpty()) return;
                alvo = &propria;
            }
            ds::Query& ordem = *alvo;
            std::vector<ValoresItem> valores;
            std::vector<bool> recebidos;
            {
                ds::Database& db = banco();
                db.run([&] {
                    fb::Statement s(db.connection());
                    s.prepare(
                        QStringLiteral("SELECT VL_TOTAL, PR_IPI, ID_COMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS "
                                       "WHERE ID_ORDEMCOMPRA = :ID ORDER BY ID_ITEM"));
                    s.setParam(QStringLiteral("ID"), idOrdem);
                    s.execute();
                    while (s.fetch()) {
                        valores.push_back({Currency(s.value(0).toDouble()), s.value(1).toDouble()});
                        recebidos.push_back(ItemEntregue(s.value(2)));
                    }
                    s.closeCursor();
                });
            }
            const SomaItens soma = SomarItens(valores);
            Totais t;
            t.subtotal = soma.subtotal.toDouble();
            t.ipi = soma.ipi.toDouble();
            t.frete = ordem.fieldByName(QStringLiteral("VL_FRETE")).asFloat();
            t.prDesconto = ordem.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
            t.vlDesconto = ordem.fieldByName(QStringLiteral("VL_DESCONTO")).asFloat();
            t.tpFrete = ordem.fieldByName(QStringLiteral("TP_FRETE")).asString();
            // Uses Origem::Outra, so the stored value discount is kept and the percentage is
            // derived from it.
            CalcularTotal(t, Origem::Outra);
            ordem.edit();
            ordem.fieldByName(QStringLiteral("VL_SUBTOTAL")).setAsCurrency(soma.subtotal);
            ordem.fieldByName(QStringLiteral("VL_IPI")).setAsCurrency(soma.ipi);
            // On a zero subtotal the stored percentage is left untouched, matching CalcularTotal.
            if (t.subtotal > 0) ordem.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(t.prDesconto);
            ordem.fieldByName(QStringLiteral("VL_TOTAL")).setAsFloat(t.total);
            // As the data module saves it from the list; a row of its own is saved without it.
            ds::Field& situacao = ordem.fieldByName(QStringLiteral("TP_SITUACAO"));
            if (situacao.asString() != QLatin1String("X")) {
                int entregues = 0;
                for (const bool recebido : recebidos)
                    entregues += recebido ? 1 : 0;
                situacao.setAsString(SituacaoEntrega(static_cast<int>(recebidos.size()), entregues));
            }
            ordem.post();
            // A forecast the buyer launched follows the total it was launched for.
            if (alvo == &lista && ConferirPrevisao(idOrdem, Currency(t.total))) GerarPrevisaoOrdem(idOrdem);
            feito = true;
        },
        {&lista, &dtmDrevo->tblOrdensCompraPagamentos});
    return feito;
}

bool GerarPrevisaoOrdem(int idOrdem) {
    NaOrdem naOrdem(idOrdem);
    // Works only on an order the list can locate; otherwise it returns false and writes nothing.
    if (!naOrdem.achou()) return false;
    ds::Query& ordem = dtmDrevo->tblOrdensCompra;
    // The order as the database holds it; the list keeps it, though its statement may not bring it.
    ordem.refreshRecord();
    // A cancelled order owes nothing more: it is never given a new forecast.
    if (ordem.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X")) return false;
    const QVariant idPrazo = valor(ordem, "ID_PRAZOPAGAMENTO");
    // A missing or zero payment term gives no forecast, and a term with more than MaximoParcelas
    // instalments is refused.
    if (idPrazo.isNull() || idPrazo.toInt() == 0) return false;
    const std::optional<PrazoPagamento> prazo = LerPrazo(idPrazo);
    if (!prazo || prazo->parcelas > MaximoParcelas) return false;

    const Entrega entrega = LerEntrega(idOrdem);
    const Currency entregueTotal = entrega.valor;
    const Currency restante =
        entrega.tudo ? Currency()
                     : ordem.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency() - entregueTotal;
    const QString numero = ordem.fieldByName(QStringLiteral("CD_ORDEMCOMPRA")).asString();
    const QDateTime emissao = ordem.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime();
    // Settled rows stay: what they paid comes off what is still to come, then off the delivered part.
    const PagamentosBaixados baixados = Baixados(idOrdem);
    // Settled money first covers what is still to come, clamped at zero, and any excess comes off
    // the delivered part. For example, a total of 1000 with 400 delivered and 700 settled:
    // restante is 600, doResto 600, aPrever 0, and entregueAPrever is 400 - 100 = 300.
    const Currency doResto = std::min(std::max(restante, Currency()), baixados.valor);
    const Currency aPrever = restante - doResto;
    const Currency entregueAPrever = std::max(Currency(), entregueTotal - (baixados.valor - doResto));

    std::vector<Parcela> parcelas;
    // A term with zero instalments leaves the vector empty, so GravarParcelas only clears the
    // unsettled rows. The function still returns true.
    if (prazo->parcelas > 0) {
        // What was delivered is the invoice's to pay ('X'); the rest still comes ('A').
        if (entregueAPrever > 0)
            for (const Parcela& p : Parcelas(numero, emissao, entregueAPrever, prazo->parcelas, prazo->dias,
                                             QStringLiteral("X"), baixados.letras))
                parcelas.push_back(p);
        // The letters go on after the delivered part's, so every code of the order is its own.
        if (aPrever > 0)
            for (const Parcela& p :
                 Parcelas(numero, emissao, aPrever, prazo->parcelas, prazo->dias, QStringLiteral("A"),
                          baixados.letras + static_cast<int>(parcelas.size())))
                parcelas.push_back(p);
    }
    GravarParcelas(parcelas);
    return true;
}

// ---------------------------------------------------------------------------------------------
// price update

namespace {

// Whether an order of `dataOrdem` may set the cost of a product last bought on `ultimaCompra`: an
// older order never replaces the cost a newer invoice gave.
bool OrdemAtual(const QDateTime& dataOrdem, const QDateTime& ultimaCompra) {
    // Only calendar dates are compared, so an order made on the same day as the last purchase may
    // still set the cost. A missing date on either side allows it.
    return !ultimaCompra.isValid() || !dataOrdem.isValid() || dataOrdem.date() >= ultimaCompra.date();
}

QDateTime UltimaCompraProduto(const QVariant& idProduto) {
    const auto linha =
        primeiraLinha(QStringLiteral("SELECT DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = :ID"),
                      {{QStringLiteral("ID"), idProduto}});
    // No product row, or a null date, gives an invalid date, which OrdemAtual accepts.
    return linha ? linha->at(0).toDateTime() : QDateTime();
}

} // namespace

// Counts the distinct products that the listed orders could set, skipping cancelled orders and
// items without a product. It reads the item dataset again at each order of the list. Each
// product's last purchase date is queried once and cached in `ultimas`.
int ProdutosAAtualizar() {
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ds::Query& itens = dtmDrevo->tblOrdensCompraProdutos;
    if (!ordens.active() || ordens.isEmpty()) return 0;
    abrir(itens);
    QSet<int> produtos;
    QHash<int, QDateTime> ultimas;
    for (ordens.first(); !ordens.eof(); ordens.next()) {
        if (ordens.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X")) continue;
        const QDateTime data = ordens.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime();
        const ds::Field& produto = itens.fieldByName(QStringLiteral("ID_PRODUTO"));
        for (int n = 0; n < itens.recordCount(); ++n) {
            const QVariant p = itens.valueAt(n, produto);
            if (p.isNull()) continue;
            if (!ultimas.contains(p.toInt())) ultimas.insert(p.toInt(), UltimaCompraProduto(p));
            if (OrdemAtual(data, ultimas.value(p.toInt()))) produtos.insert(p.toInt());
        }
    }
    return static_cast<int>(produtos.size());
}

// Walks every listed order that is not cancelled, and each of its items, in one transaction. For
// each item it writes the product's cost, purchase price and automatic sale prices, plus the
// supplier's price. Products with a newer purchase than the order are skipped. It returns how many
// products no order updated. aCadaItem runs only after an item is written, not for skipped ones.
int AtualizarPrecos(const std::function<void()>& aCadaItem) {
    ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    ds::Query& itens = dtmDrevo->tblOrdensCompraProdutos;
    if (!ordens.active() || ordens.isEmpty()) return 0;
    QSet<int> mantidos, atualizados;
    abrir(itens);
    ds::Query& lista = dtmDrevo->tblProdutos;
    ds::Query& fornecedores = dtmDrevo->tblProdutosFornecedores;
    ds::Database& db = banco();
    static const char tabelas[] = {'A', 'B', 'C', 'D', 'E', 'F'};
    EmTransacao(
        [&] {
            // Each product by its id, whatever statement or filter another window left on the
            // shared product list; only the columns the update reads and writes, each statement
            // prepared once. A product priced by hand keeps its sale prices (a null leaves them).
            fb::Statement ler(db.connection()), produto(db.connection()), fornecedor(db.connection());
            QString vendas;
            for (const char t : tabelas)
                vendas += QStringLiteral("VL_VENDA_%1 = COALESCE(:%1, VL_VENDA_%1), ").arg(QLatin1Char(t));
            db.run([&] {
                ler.prepare(QStringLiteral(
                    "SELECT NR_FATOR_COMPRA, TP_FATOR_COMPRA, TX_UNIDADE_COMPRA, NR_QUANTIDADE_EMBALAGEM, "
                    "TX_UNIDADE_EMBALAGEM, TP_CALCULO, PR_MARGEM_A, PR_MARGEM_B, PR_MARGEM_C, PR_MARGEM_D, "
                    "PR_MARGEM_E, PR_MARGEM_F, DT_COMPRA FROM DVO_PRODUTOS WHERE ID_PRODUTO = :ID"));
                // The cost's date is the order's, so that an invoice older than the order does not
                // take it back (a date after today counts as today: a year typed wrong freezes
                // nothing); the purchase date stays the invoices'.
                produto.prepare(
                    QStringLiteral("UPDATE DVO_PRODUTOS SET VL_CUSTO = :CUSTO, VL_COMPRA = :COMPRA, "
                                   "DT_CUSTO = :DIA_CUSTO, ") +
                    vendas +
                    QStringLiteral("ID_USUARIO = :USUARIO, DT_ATUALIZACAO = :MOMENTO "
                                   "WHERE ID_PRODUTO = :ID"));
                // Nor the supplier's price of a newer invoice.
                fornecedor.prepare(
                    QStringLiteral("UPDATE DVO_PRODUTOS_FORNECEDORES SET VL_COMPRA = :COMPRA, "
                                   "ID_USUARIO = :USUARIO, DT_ATUALIZACAO = :MOMENTO "
                                   "WHERE ID_PRODUTO = :ID AND ID_FORNECEDOR = :FORNECEDOR AND "
                                   "(DT_COMPRA IS NULL OR DT_COMPRA < :DIA_SEGUINTE)"));
            });
            // Parameter positions are looked up once, outside the loops; the sale prices are found
            // by their one-letter names.
            const int pCusto = produto.paramIndex(QStringLiteral("CUSTO"));
            const int pCompra = produto.paramIndex(QStringLiteral("COMPRA"));
            const int pId = produto.paramIndex(QStringLiteral("ID"));
            const int pDiaCusto = produto.paramIndex(QStringLiteral("DIA_CUSTO"));
            std::array<int, 6> pVendas{};
            for (size_t t = 0; t < pVendas.size(); ++t)
                pVendas[t] = produto.paramIndex(QString(QLatin1Char(tabelas[t])));
            // The stamp is taken once, so every row of this run gets the same user and moment.
            const rules::Carimbo carimbo = rules::carimbo();
            for (fb::Statement* s : {&produto, &fornecedor}) {
                s->setParam(QStringLiteral("USUARIO"), carimbo.usuario);
                s->setParam(QStringLiteral("MOMENTO"), carimbo.momento);
            }
            for (ordens.first(); !ordens.eof(); ordens.next()) {
                // A cancelled order bought nothing.
                if (ordens.fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X"))
                    continue;
                const QVariant idFornecedor = valor(ordens, "ID_FORNECEDOR");
                const QDateTime dataOrdem = ordens.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime();
                const double descontoOrdem = ordens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
                for (itens.first(); !itens.eof(); itens.next()) {
                    const QVariant idProduto = valor(itens, "ID_PRODUTO");
                    if (idProduto.isNull()) continue;
                    // The cost is of one stock unit, converted as the invoice converts it; the
                    // automatic sale prices follow it as they follow an invoice's.
                    compras::ProdutoCusto cadastro;
                    bool automatico = false;
                    std::array<double, 6> margens{};
                    QDateTime ultimaCompra;
                    const bool achou = db.run([&] {
                        // Parameter 0 is the product id. Margins come from columns 6 to 11, and
                        // the last purchase date from column 12.
                        ler.setParam(0, idProduto);
                        ler.execute();
                        const bool linha = ler.fetch();
                        if (linha) {
                            cadastro.fatorCompra = ler.value(0).toDouble();
                            cadastro.tipoFator = ler.value(1).toString();
                            cadastro.unidadeCompra = ler.value(2).toString();
                            cadastro.quantidadeEmbalagem = ler.value(3).toDouble();
                            cadastro.unidadeEmbalagem = ler.value(4).toString();
                            automatico = ler.value(5).toString() == QLatin1String("S");
                            for (size_t t = 0; t < margens.size(); ++t)
                                margens[t] = ler.value(6 + static_cast<int>(t)).toDouble();
                            ultimaCompra = ler.value(12).toDateTime();
                        }
                        ler.closeCursor();
                        return linha;
                    });
                    if (!achou) continue;
                    if (!OrdemAtual(dataOrdem, ultimaCompra)) {
                        mantidos.insert(idProduto.toInt());
                        continue;
                    }
                    atualizados.insert(idProduto.toInt());
                    // The cost as an invoice of these items would give it: the item's discount, the
                    // IPI on what is left, the order's discount, in the stock unit.
                    const Currency preco = itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency();
                    compras::ItemCusto item;
                    item.unitario = preco;
                    item.quantidade = itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
                    item.desconto = itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
                    item.ipi = itens.fieldByName(QStringLiteral("PR_IPI")).asFloat();
                    item.unidade = itens.fieldByName(QStringLiteral("TX_UNIDADE")).asString();
                    const Currency custo = compras::CustoProduto(item, cadastro, descontoOrdem);
                    produto.setParam(pCusto, custo.toDouble());
                    produto.setParam(pCompra, preco.toDouble());
                    std::array<Currency, 6> precos{};
                    // Only products whose TP_CALCULO is 'S' get new sale prices. The others
                    // receive nulls, which COALESCE turns into their current prices.
                    if (automatico) precos = dtmDrevo->PrecosVenda(custo.toDouble(), margens);
                    for (size_t t = 0; t < precos.size(); ++t)
                        produto.setParam(pVendas[t],
                                         automatico ? QVariant(precos[t].toDouble()) : QVariant());
                    produto.setParam(pId, idProduto);
                    const QDate hoje = QDate::currentDate();
                    produto.setParam(
                        pDiaCusto,
                        QDateTime(dataOrdem.isValid() && dataOrdem.date() < hoje ? dataOrdem.date() : hoje,
                                  QTime(0, 0)));
                    db.run([&] { produto.execute(); });
                    if (!idFornecedor.isNull()) {
                        fornecedor.setParam(QStringLiteral("COMPRA"), preco.toDouble());
                        fornecedor.setParam(QStringLiteral("ID"), idProduto);
                        fornecedor.setParam(QStringLiteral("FORNECEDOR"), idFornecedor);
                        fornecedor.setParam(
                            QStringLiteral("DIA_SEGUINTE"),
                            dataOrdem.isValid()
                                ? QVariant(QDateTime(dataOrdem.date().addDays(1), QTime(0, 0)))
                                : QVariant(QDateTime(QDate(9999, 12, 31), QTime(0, 0))));
                        db.run([&] { fornecedor.execute(); });
                    }
                    if (aCadaItem) aCadaItem();
                }
            }
        },
        {&lista, &fornecedores});
    // The shared lists show the new prices, unless someone is editing them.
    for (ds::Query* q : {&lista, &fornecedores})
        if (q->active() && !q->isEditing()) q->refresh();
    // The order list is left on its last row, since the loop ended past it.
    ordens.last();
    // A product a newer order updated did not keep anything.
    return static_cast<int>((mantidos - atualizados).size());
}

} // namespace ordem_compra
