// The order's items and totals: the item total, the header's sums and total, the product list of
// the item grid, the defaults a chosen product gives, the stock shown while the quantity is typed,
// the merge of rows of one product, and the copies from a quotation or a requisition that the
// header's lookups start; also the delivery date and term, and the spending of a cost centre.

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/StatusBar.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"
#include "workflow/ordens/umovOrdensCompraDados.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <algorithm>

using money::Currency;

namespace {

ds::Query& ordem() {
    return dtmDrevo->tblOrdensCompra;
}
ds::Query& itens() {
    return dtmDrevo->tblOrdensCompraProdutos;
}

// Reads the value of the named field on the dataset's current row.
QVariant campo(const ds::Dataset& d, const char* nome) {
    return d.fieldByName(QLatin1String(nome)).value();
}

// Switches a data source off for the life of a block.
class FontePausada {
public:
    // The constructor disables the source and the destructor enables it again, so an early return
    // or an exception inside the block still switches it back on.
    explicit FontePausada(ds::DataSource* fonte) : m_fonte(fonte) { m_fonte->setEnabled(false); }
    ~FontePausada() { m_fonte->setEnabled(true); }
    FontePausada(const FontePausada&) = delete;
    FontePausada& operator=(const FontePausada&) = delete;

private:
    ds::DataSource* m_fonte;
};

// Sets a flag for the life of a block.
class Marcado {
public:
    // Sets the flag on construction and sets it to false on destruction, whatever it held before
    // the block.
    explicit Marcado(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Marcado() { m_flag = false; }
    Marcado(const Marcado&) = delete;
    Marcado& operator=(const Marcado&) = delete;

private:
    bool& m_flag;
};

// %1 is the count of source rows that had no quantity.
const QString kSemQuantidade =
    QStringLiteral("%1 produto(s) sem quantidade não foram copiados na ORDEM DE COMPRA.");

// The ORDER BY of the product list's statement, kept when the statement changes.
QString ordemDaLista(const QString& sql) {
    // Captures the column list of an ORDER BY at the very end of the trimmed statement. Only
    // letters, digits, _, $, dots, commas and spaces are allowed in it. For example, "SELECT *
    // FROM T ORDER BY CD, TX" gives "CD, TX". A clause with quotes or parentheses matches nothing
    // and gives an empty string.
    static const QRegularExpression ordem(QStringLiteral(R"(\bORDER\s+BY\s+([A-Za-z0-9_$.,\s]+)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto achado = ordem.match(sql.trimmed());
    return achado.hasMatch() ? achado.captured(1).trimmed() : QString();
}

void trocarListaProdutos(const QString& sql, const QVariantMap& parametros) {
    ds::Query& produtos = dtmDrevo->tblProdutos;
    // The sort is read before setSQL replaces the text. The statements built in this file carry no
    // ORDER BY, so the list keeps its previous sort only through setOrderBy.
    const QString ordem = ordemDaLista(produtos.sql());
    produtos.setSQL(sql);
    // Parameters of the previous statement are dropped first. An empty map leaves the new
    // statement with none.
    produtos.clearParams();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        produtos.setParam(it.key(), it.value());
    if (!ordem.isEmpty()) produtos.setOrderBy(ordem);
    produtos.open();
}

// The quotations an order may come from: waiting or approved on the price map, of the order's
// supplier when it has one.
ds::Condition cotacoesOferecidas(const QVariant& fornecedor) {
    // The condition is met by either situation, A or P. The supplier test is joined with && so
    // that it applies to both.
    const ds::Condition situacao = ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("A")) ||
                                   ds::Condition::eq(QStringLiteral("TP_SITUACAO"), QStringLiteral("P"));
    if (fornecedor.isNull()) return situacao;
    return situacao && ds::Condition::eq(QStringLiteral("ID_FORNECEDOR"), fornecedor);
}

// One value read from the database through the program's error handling (null when none).
QVariant valorSql(const QString& sql, const QVariantMap& parametros) {
    // Runs the query through the database's run wrapper rather than straight on the connection.
    ds::Database& db = dtmSistema->IBODatabase;
    return db.run([&] { return fb::selectValue(db.connection(), sql, parametros); });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// item total and header totals

void TmovOrdensCompra::CalcularItemOrdemCompra() {
    ds::Query& i = itens();
    // The total is computed only for an item being typed. A row at rest is left as stored.
    if (!i.active() || !i.isEditing()) return;
    const double quantidade = i.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
    const Currency unitario = i.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency();
    const double desconto = i.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
    // overflowNamed receives a plain double estimate and the exact TotalItem. The label names the
    // row by recNo, taken as at least 1. Example: quantity 3, unit 10.00, discount 10 gives gross
    // 30, minus 3, so 27.
    const Currency total = money::overflowNamed(
        QStringLiteral("O valor total do item %1").arg(std::max(i.recNo(), 1)),
        [&] {
            const double bruto = quantidade * unitario.toDouble();
            return bruto - bruto * desconto / 100.0;
        },
        [&] { return ordem_compra::TotalItem(quantidade, unitario, desconto); });
    ds::Field& campoTotal = i.fieldByName(QStringLiteral("VL_TOTAL"));
    // The field is written only when it is null or differs, so an unchanged total does not touch
    // the row.
    if (campoTotal.isNull() || campoTotal.asCurrency() != total) campoTotal.setAsCurrency(total);
    // The header follows every item, also one whose total went down to nothing.
    if (!m_recalculando) TotalizarOrdemCompra();
}

void TmovOrdensCompra::TotalizarOrdemCompra() {
    ds::Query& o = ordem();
    ds::Query& i = itens();
    // Needs an order row, or one being inserted, and an open item table.
    if (!o.active() || (o.isEmpty() && !o.isEditing()) || !i.active()) return;
    std::vector<ordem_compra::ValoresItem> valores;
    const ds::Field& total = i.fieldByName(QStringLiteral("VL_TOTAL"));
    const ds::Field& ipi = i.fieldByName(QStringLiteral("PR_IPI"));
    // valueAt reads every row without moving the item cursor, so the row being typed stays
    // current.
    for (int linha = 0; linha < i.recordCount(); ++linha)
        valores.push_back({Currency(i.valueAt(linha, total).toDouble()), i.valueAt(linha, ipi).toDouble()});
    // The estimate for the overflow check is the plain sum of the item totals. The exact subtotal
    // and IPI come from SomarItens.
    const ordem_compra::SomaItens soma = money::overflowNamed(
        QStringLiteral("O subtotal da ordem de compra"),
        [&] {
            double aproximado = 0;
            for (const ordem_compra::ValoresItem& v : valores)
                aproximado += v.total.toDouble();
            return aproximado;
        },
        [&] { return ordem_compra::SomarItens(valores); });

    // When the order is not being edited, this method opens the edit and posts it itself. An order
    // already in edit only gets the fields set, and whatever posts the order later saves them.
    const bool gravar = !o.isEditing();
    if (gravar) {
        // A saved order is written only when its sums really moved.
        if (o.fieldByName(QStringLiteral("VL_SUBTOTAL")).asCurrency() == soma.subtotal &&
            o.fieldByName(QStringLiteral("VL_IPI")).asCurrency() == soma.ipi)
            return;
        o.edit();
    }
    o.fieldByName(QStringLiteral("VL_IPI")).setAsCurrency(soma.ipi);
    o.fieldByName(QStringLiteral("VL_SUBTOTAL")).setAsCurrency(soma.subtotal);
    // Passing this as Sender never matches edtPrDesconto, so the percentage is derived again from
    // the discount value.
    CalcularTotal(this);
    if (gravar) o.post();
}

void TmovOrdensCompra::CalcularTotal(QObject* Sender) {
    ds::Query& o = ordem();
    // Works only on an order in edit. Callers outside editing open it first, as
    // TotalizarOrdemCompra does.
    if (!o.active() || !o.isEditing()) return;
    const auto numero = [&o](const char* nome) { return o.fieldByName(QLatin1String(nome)).asFloat(); };
    ordem_compra::Totais t;
    t.subtotal = numero("VL_SUBTOTAL");
    t.ipi = numero("VL_IPI");
    t.frete = numero("VL_FRETE");
    t.prDesconto = numero("PR_DESCONTO");
    t.vlDesconto = numero("VL_DESCONTO");
    t.tpFrete = o.fieldByName(QStringLiteral("TP_FRETE")).asString();
    // Only the percentage edit makes the percentage the source. Any other sender keeps the
    // discount value and derives the percentage from it.
    const bool percentual = Sender == edtPrDesconto;
    ordem_compra::CalcularTotal(t,
                                percentual ? ordem_compra::Origem::Percentual : ordem_compra::Origem::Outra);
    // With a zero subtotal the percentage keeps what it held. The total is written in every case.
    if (percentual)
        o.fieldByName(QStringLiteral("VL_DESCONTO")).setAsFloat(t.vlDesconto);
    else if (t.subtotal > 0)
        o.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(t.prDesconto);
    o.fieldByName(QStringLiteral("VL_TOTAL")).setAsFloat(t.total);
}

void TmovOrdensCompra::grdProdutosColExit() {
    // Only an item in edit is recomputed when a grid column is left.
    if (ItemEmEdicao()) CalcularItemOrdemCompra();
}

void TmovOrdensCompra::dtsProdutosUpdateData() {
    // Copied items keep the totals their document gave them.
    if (m_copiando) return;
    CalcularItemOrdemCompra();
}

// ---------------------------------------------------------------------------------------------
// the item grid

void TmovOrdensCompra::listarProdutosCompra() {
    // The base list holds active products marked for purchases.
    QString sql = QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_COMPRAS = 'S' AND TP_SITUACAO = 'A'");
    QVariantMap parametros;
    const QVariant fornecedor = campo(ordem(), "ID_FORNECEDOR");
    // The supplier narrowing applies only when the box is checked and the order has a supplier.
    // The supplier is bound as :ID_FORNECEDOR, not written into the text.
    if (chkProdutosFornecedor->isChecked() && !fornecedor.isNull()) {
        sql += QStringLiteral(" AND ID_PRODUTO IN (SELECT ID_PRODUTO FROM DVO_PRODUTOS_FORNECEDORES "
                              "WHERE ID_FORNECEDOR = :ID_FORNECEDOR)");
        parametros.insert(QStringLiteral("ID_FORNECEDOR"), fornecedor);
    }
    trocarListaProdutos(sql, parametros);
}

void TmovOrdensCompra::listarProdutosAtivos() {
    // Outside the grid the list returns to every active product, whether or not it is marked for
    // purchases.
    trocarListaProdutos(QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A'"), {});
}

void TmovOrdensCompra::grdProdutosEnter() {
    // The purchase list is used only while the order header is being edited.
    if (!ordem().active() || !ordem().isEditing()) return;
    listarProdutosCompra();
}

void TmovOrdensCompra::grdProdutosExit() {
    if (!GravarItemPendente()) return; // refused: the row stays in edit, the focus on it
    // Reached only when the pending item was saved or none was pending.
    listarProdutosAtivos();
    TmovDocumento::grdProdutosExit();
}

void TmovOrdensCompra::RecalcularItens() {
    ds::Query& i = itens();
    if (!i.active()) return;
    {
        TPausaControles pausa(i);
        // Every later pending row of a product is folded into its first pending row; rows an
        // invoice received keep their own quantity and link.
        bool mesclou = true;
        // A merge deletes a row and shifts record numbers, so the scan starts again from the first
        // row after each merge and stops after a pass with none. Example: rows A 2, B 1, A 5
        // become A 7, B 1 after one merge, and the next pass finds nothing.
        while (mesclou) {
            mesclou = false;
            // Maps a product id, as a string, to the record number of its first pending row in
            // this pass.
            QHash<QString, int> primeiras;
            for (i.first(); !i.eof(); i.next()) {
                const QVariant produto = campo(i, "ID_PRODUTO");
                // Rows with no product, and rows an invoice received, are neither merged into nor
                // counted as a first row.
                if (produto.isNull() || ordem_compra::ItemEntregue(campo(i, "ID_COMPRA"))) continue;
                const auto primeira = primeiras.constFind(produto.toString());
                if (primeira == primeiras.constEnd()) {
                    primeiras.insert(produto.toString(), i.recNo());
                    continue;
                }
                const double somar = i.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
                const int dobrada = i.recNo();
                i.setRecNo(primeira.value());
                i.edit();
                ds::Field& quantidade = i.fieldByName(QStringLiteral("NR_QUANTIDADE"));
                quantidade.setAsFloat(quantidade.asFloat() + somar);
                // A refused post is cancelled so the first row is not left in edit, and the error
                // goes on to the caller with the later row still in place.
                try {
                    i.post();
                } catch (...) {
                    i.cancel();
                    throw;
                }
                // Returns to the later row by its number and deletes it, its quantity now held by
                // the first row.
                i.setRecNo(dobrada);
                i.remove();
                mesclou = true;
                break;
            }
        }

        // While the flag is set, CalcularItemOrdemCompra leaves the header alone. The header is
        // totalled once, at the end, after the controls resume.
        Marcado recalculando(m_recalculando);
        for (i.first(); !i.eof(); i.next()) {
            const Currency total =
                ordem_compra::TotalItem(i.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat(),
                                        i.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency(),
                                        i.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat());
            const ds::Field& atual = i.fieldByName(QStringLiteral("VL_TOTAL"));
            // Rows whose stored total already matches are skipped without opening an edit.
            if (!atual.isNull() && atual.asCurrency() == total) continue;
            // The edit is needed because CalcularItemOrdemCompra does nothing on a row that is not
            // being edited.
            i.edit();
            CalcularItemOrdemCompra();
            i.post();
        }
        // The cursor is put back on the first row before the controls resume.
        i.first();
    }
    TotalizarOrdemCompra();
}

void TmovOrdensCompra::edtProdutoCodigoFabricanteEnter() {
    // The product list is sorted by the manufacturer's code while that field has the focus.
    OrdenarProdutos(QStringLiteral("CD_PRODUTO_FABRICANTE"));
    LembrarProduto();
}

void TmovOrdensCompra::PadroesProduto() {
    // The base defaults are applied first. A unit price that is still null or zero is then filled
    // here.
    TmovDocumento::PadroesProduto();
    ds::Query& i = itens();
    const QVariant produto = campo(i, "ID_PRODUTO");
    if (produto.isNull()) return;
    ds::Field& unitario = i.fieldByName(QStringLiteral("VL_UNITARIO"));
    if (unitario.isNull() || unitario.asCurrency() == 0) {
        const std::optional<Currency> preco =
            ordem_compra::PrecoFornecedor(produto, campo(ordem(), "ID_FORNECEDOR"));
        // The supplier's price for the product is preferred. Without one, the product's VL_COMPRA
        // is used.
        unitario.setAsCurrency(
            preco ? *preco : Currency(CampoProduto(produto, QStringLiteral("VL_COMPRA")).toDouble()));
    }
    // The item total follows the new price at once.
    CalcularItemOrdemCompra();
}

void TmovOrdensCompra::edtQuantidadeEnter() {
    TmovDocumento::edtQuantidadeEnter();
    ds::Query& i = itens();
    if (!i.active() || (i.isEmpty() && !i.isEditing())) return;
    const QVariant produto = campo(i, "ID_PRODUTO");
    const QVariant estoque = campo(ordem(), "ID_ESTOQUE");
    // With no product chosen, the stock panel is cleared.
    if (produto.isNull()) {
        stbStatus->setPanelText(3, QString());
        return;
    }
    // The test fails when the order has no warehouse, or when the product has no row in that
    // warehouse. Either way "Sem Estoque" is shown.
    const bool temLinha =
        !estoque.isNull() &&
        !valorSql(
             QStringLiteral("SELECT 1 FROM DVO_PRODUTOS_ESTOQUES WHERE ID_PRODUTO = :P AND ID_ESTOQUE = :E"),
             {{QStringLiteral("P"), produto}, {QStringLiteral("E"), estoque}})
             .isNull();
    if (!temLinha) {
        stbStatus->setPanelText(3, QStringLiteral("Sem Estoque"));
        return;
    }
    // The warehouse row keeps no balance of its own: it is the movements' up to now. Nothing
    // keeps a reserved quantity yet.
    const double atual = dtmDrevo->CalcularSaldoEstoque(produto.toInt(), estoque.toInt(), QString(),
                                                        QDateTime::currentDateTime());
    // The balance is shown as a whole number.
    stbStatus->setPanelText(3, QStringLiteral("Disponível: ") + QString::number(money::roundToInt64(atual)));
}

void TmovOrdensCompra::edtQuantidadeExit() {
    TmovDocumento::edtQuantidadeExit();
    // Clears the stock panel and recomputes the item for the quantity just typed.
    stbStatus->setPanelText(3, QString());
    grdProdutosColExit();
}

// ---------------------------------------------------------------------------------------------
// the header's lookups

void TmovOrdensCompra::edtFornecedorEnter() {
    SomenteAtivos(dtmKalvorin->tblFornecedores, true);
}

void TmovOrdensCompra::edtFornecedorExit() {
    SomenteAtivos(dtmKalvorin->tblFornecedores, false);
}

void TmovOrdensCompra::wwDBLookupCombo1Enter() {
    SomenteAtivos(dtmKalvorin->tblCentrosCusto, true);
}

void TmovOrdensCompra::wwDBLookupCombo1Exit() {
    ds::Query& centros = dtmKalvorin->tblCentrosCusto;
    const QVariant centro = campo(ordem(), "ID_CENTROCUSTO");
    // The spending is shown only for a cost centre with a positive VL_TOTAL of its own.
    if (!centro.isNull() && centros.locate(QStringLiteral("ID_CENTROCUSTO"), centro) &&
        centros.fieldByName(QStringLiteral("VL_TOTAL")).asFloat() > 0) {
        const QVariant gasto =
            // A cancelled order spends nothing.
            valorSql(QStringLiteral("select sum(vl_total) as vl_total from dvo_ordenscompra "
                                    "where id_centrocusto = :ID_CENTROCUSTO "
                                    "and coalesce(tp_situacao, '') <> 'X'"),
                     {{QStringLiteral("ID_CENTROCUSTO"), centro}});
        wdg::Dialogs::showMessage(money::FloatToStr(gasto.isNull() ? 0.0 : gasto.toDouble()));
    }
    // The filter is lifted whatever was chosen.
    centros.setFiltered(false);
}

void TmovOrdensCompra::edtCotacaoEnter() {
    ds::Query& cotacoes = dtmDrevo->tblCotacoes;
    // The filter is switched off before the condition is replaced, then switched back on with the
    // order's supplier.
    cotacoes.setFiltered(false);
    cotacoes.setFilter(cotacoesOferecidas(campo(ordem(), "ID_FORNECEDOR")));
    cotacoes.setFiltered(true);
}

void TmovOrdensCompra::edtCotacaoExit() {
    // The product source stays disabled for the whole handler, returns included.
    FontePausada pausa(dtsProdutos);
    ds::Query& o = ordem();
    ds::Query& cotacoes = dtmDrevo->tblCotacoes;
    cotacoes.setFiltered(false);
    const QVariant cotacao = campo(o, "ID_COTACAO");
    bool copiou = false;
    // Only an order without items is made from a quotation.
    if (o.isEditing() && !cotacao.isNull() && itens().isEmpty() && !ItemEmEdicao()) {
        // A null previous value is passed, so a refused copy always clears the quotation.
        if (!copiarDeNovo(QStringLiteral("ID_COTACAO"), QStringLiteral("COTAÇÃO"), QVariant())) {
            TotalizarOrdemCompra();
            return;
        }
        // Posting before the copy gives the copied items a saved order to belong to. The edit is
        // then reopened for the rest of the typing.
        o.post(); // a new order takes its number here
        o.edit();
        // Nothing is copied when the quotation is not found in the list, even though the order has
        // been posted.
        if (cotacoes.locate(QStringLiteral("ID_COTACAO"), cotacao)) {
            ordem_compra::ResultadoCopia copia;
            {
                // While the flag is set, the copied rows keep their totals, because
                // dtsProdutosUpdateData returns early.
                Marcado copiando(m_copiando);
                copia = ordem_compra::CopiarCotacao();
            }
            copiou = true;
            // The requisition the quotation brought is the order's own, not one chosen after: its
            // field asks nothing of it, whether or not the focus went through it on the way.
            m_requisicaoAoEntrar = campo(o, "ID_REQUISICAO");
            if (copia.semQuantidade > 0) wdg::Dialogs::information(kSemQuantidade.arg(copia.semQuantidade));
            if (copia.rateado) {
                const auto reais = [](const Currency& v) {
                    return money::FormatFloat(QStringLiteral("#,##0.00"), v.toDouble());
                };
                wdg::Dialogs::information(
                    QStringLiteral("Nem todos os produtos da COTAÇÃO foram aprovados: o frete (%1 de %2) e o "
                                   "desconto (%3 de %4) foram rateados pelo valor dos produtos aprovados.")
                        .arg(reais(copia.frete), reais(copia.freteCotacao), reais(copia.desconto),
                             reais(copia.descontoCotacao)));
            }
        }
    }
    TotalizarOrdemCompra();
    // gravarCopia runs only after an actual copy.
    if (copiou) gravarCopia();
}

bool TmovOrdensCompra::copiarDeNovo(const QString& coluna, const QString& documento,
                                    const QVariant& anterior) {
    ds::Query& o = ordem();
    // Looks for another order made from the same source. The order's own id is passed along with
    // the source's value.
    const std::optional<QString> feita = ordem_compra::OrdemDaOrigem(
        coluna, campo(o, coluna.toLatin1().constData()), campo(o, "ID_ORDEMCOMPRA"));
    // No earlier order was made from this source, so the copy goes ahead without asking.
    if (!feita) return true;
    if (wdg::Dialogs::ask(
            QStringLiteral("Esta %1 já foi comprada na ORDEM DE COMPRA %2. Deseja copiá-la novamente?")
                .arg(documento, *feita)))
        return true;
    // Not bought twice: the order keeps the source it had.
    ds::Field& f = o.fieldByName(coluna);
    // On refusal, the source field goes back to the previous value, or is emptied when there was
    // none.
    if (anterior.isNull())
        f.clear();
    else
        f.setValue(anterior);
    return false;
}

void TmovOrdensCompra::gravarCopia() {
    // The copied items are already saved: the supplier, terms and totals they came with are
    // saved with them, so that Cancelar cannot leave items on an order that lost its source.
    ds::Query& o = ordem();
    // Posts and reopens only an order still in edit.
    if (!o.isEditing()) return;
    o.post();
    o.edit();
}

void TmovOrdensCompra::wwDBLookupCombo6Enter() {
    ds::Query& cotacoes = dtmDrevo->tblCotacoes;
    cotacoes.setFiltered(false);
    // Here the quotations are not narrowed to the order's supplier.
    cotacoes.setFilter(cotacoesOferecidas(QVariant()));
    cotacoes.setFiltered(true);
    // Remembers the requisition held on entry, which the exit handler compares against.
    m_requisicaoAoEntrar = ordem().active() ? campo(ordem(), "ID_REQUISICAO") : QVariant();
}

void TmovOrdensCompra::wwDBLookupCombo6Exit() {
    FontePausada pausa(dtsProdutos);
    ds::Query& o = ordem();
    dtmDrevo->tblRequisicoes.setFiltered(false);
    dtmDrevo->tblCotacoes.setFiltered(false);
    const QVariant requisicao = campo(o, "ID_REQUISICAO");
    // Only a requisition chosen now brings its items (or any, into an order without items): the
    // one a quotation brought, or passing through the field again, copies nothing twice.
    const bool escolhida =
        m_requisicaoAoEntrar.isNull() || m_requisicaoAoEntrar.toInt() != requisicao.toInt();
    const QVariant anterior = m_requisicaoAoEntrar;
    // Saved before the decision, so the next pass through the field sees this requisition as
    // already present.
    m_requisicaoAoEntrar = requisicao;
    bool copiou = false;
    if (o.isEditing() && !requisicao.isNull() && (escolhida || (itens().isEmpty() && !ItemEmEdicao()))) {
        // The previous requisition is passed, so a refusal restores it in the field and in the
        // remembered value.
        if (!copiarDeNovo(QStringLiteral("ID_REQUISICAO"), QStringLiteral("REQUISIÇÃO"), anterior)) {
            m_requisicaoAoEntrar = anterior;
            TotalizarOrdemCompra();
            return;
        }
        // A refused pending item ends the handler before the post, with the new requisition left
        // in the field.
        if (!GravarItemPendente()) return;
        o.post();
        o.edit();
        if (dtmDrevo->tblRequisicoes.locate(QStringLiteral("ID_REQUISICAO"), requisicao)) {
            ordem_compra::ResultadoCopia copia;
            {
                Marcado copiando(m_copiando);
                copia = ordem_compra::CopiarRequisicao();
            }
            copiou = true;
            if (copia.semQuantidade > 0) wdg::Dialogs::information(kSemQuantidade.arg(copia.semQuantidade));
        }
    }
    TotalizarOrdemCompra();
    if (copiou) gravarCopia();
}

// ---------------------------------------------------------------------------------------------
// delivery date and term

void TmovOrdensCompra::edtPrazoExit() {
    ds::Query& o = ordem();
    if (!o.isEditing()) return;
    const int prazo = o.fieldByName(QStringLiteral("NR_PRAZO")).asInteger();
    const QDateTime emissao = o.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime();
    // Only a positive term with a valid emission date sets the delivery. Example: emission on day
    // 10 and a term of 15 give day 25.
    if (prazo <= 0 || !emissao.isValid()) return;
    o.fieldByName(QStringLiteral("DT_ENTREGA")).setAsDateTime(emissao.addDays(prazo));
}

void TmovOrdensCompra::edtDataEntregaExit() {
    ds::Query& o = ordem();
    if (!o.isEditing()) return;
    const QDateTime entrega = o.fieldByName(QStringLiteral("DT_ENTREGA")).asDateTime();
    const QDateTime emissao = o.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime();
    if (!entrega.isValid() || !emissao.isValid()) return;
    // An earlier delivery is refused and the focus goes back to the field. The term keeps its old
    // value.
    if (entrega < emissao) {
        wdg::Dialogs::warning(QStringLiteral("A DATA DE ENTREGA não pode ser anterior a DATA DE EMISSÃO"));
        edtDataEntrega->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The term follows the typed delivery date, as the count of days from emission to delivery.
    o.fieldByName(QStringLiteral("NR_PRAZO")).setAsInteger(ordem_compra::DiasEntre(emissao, entrega));
}
