// The items of a purchase invoice: the product list narrowed while the grid is used, the
// defaults a chosen product gives, the stock shown while a quantity is typed, a delivered order
// item following its quantity, deleting an item, the totals, the cost update of Confirmar and
// the dialogs of the products tab.

#include "data/DatasetRules.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/StatusBar.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasDetalhes.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/compras/umovComprasPrecos.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

using money::Currency;

namespace {

// Name of the product key field, used both as a field name and as a query parameter name.
const QString kProduto = QStringLiteral("ID_PRODUTO");

// Null, invalid and integer zero all count as empty, so a key of 0 is treated as no reference at
// all; for example QVariant("0") converts to 0 and is empty.
bool vazio(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toInt() == 0;
}

// The ORDER BY a product lookup chose, to keep it when the statement changes.
QString ordemAtual(const QString& sql) {
    // Captures the ORDER BY list at the very end of the statement; for "SELECT * FROM DVO_PRODUTOS
    // ORDER BY TX_DESCRICAO" it gives "TX_DESCRICAO". A list holding characters outside names,
    // digits, $, dots, commas and spaces (parentheses, for instance) does not match, and the
    // result is empty.
    static const QRegularExpression ordem(QStringLiteral(R"(\bORDER\s+BY\s+([A-Za-z0-9_$.,\s]+)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto achado = ordem.match(sql.trimmed());
    return achado.hasMatch() ? achado.captured(1).trimmed() : QString();
}

// Swaps the shared product list's statement while keeping the order it had: the order is read
// before setSQL replaces the text, and applied again afterwards.
void trocarSqlProdutos(const QString& sql, const QVariantMap& parametros = {}) {
    ds::Query& produtos = dtmDrevo->tblProdutos;
    const QString ordem = ordemAtual(produtos.sql());
    produtos.setSQL(sql);
    // Parameters of the previous statement are dropped so none of them is carried over to the new
    // one.
    produtos.clearParams();
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        produtos.setParam(it.key(), it.value());
    // The new statement carries no ORDER BY of its own; an empty order leaves the list in the
    // statement's natural order.
    if (!ordem.isEmpty()) produtos.setOrderBy(ordem);
    produtos.open();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// the item grid

void TmovCompras::listarTodosProdutos() {
    ds::Query& produtos = dtmDrevo->tblProdutos;
    // Nothing is reopened when the list is already the whole table: active, a statement starting
    // with the plain select, and no WHERE anywhere in it.
    if (produtos.active() &&
        produtos.sql().trimmed().startsWith(QStringLiteral("SELECT * FROM DVO_PRODUTOS")) &&
        !produtos.sql().contains(QStringLiteral("WHERE"), Qt::CaseInsensitive))
        return;
    trocarSqlProdutos(QStringLiteral("SELECT * FROM DVO_PRODUTOS"));
}

void TmovCompras::grdProdutosEnter() {
    // Only products bought and active, of this supplier when asked.
    QString sql = QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_COMPRAS = 'S' AND TP_SITUACAO = 'A'");
    QVariantMap parametros;
    // With the checkbox ticked the parameter is the invoice's current supplier; with no supplier
    // chosen it is null, and the equality in the subquery then matches no row.
    if (chkProdutosFornecedor->isChecked()) {
        sql += QStringLiteral(" AND ID_PRODUTO IN (SELECT ID_PRODUTO FROM DVO_PRODUTOS_FORNECEDORES "
                              "WHERE ID_FORNECEDOR = :ID_FORNECEDOR)");
        parametros.insert(QStringLiteral("ID_FORNECEDOR"),
                          dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_FORNECEDOR")).value());
    }
    trocarSqlProdutos(sql, parametros);
}

void TmovCompras::grdProdutosExit() {
    // A refused pending row leaves the list narrowed as well, because the steps below do not run.
    if (!GravarItemPendente()) return; // refused: the row stays, the focus on it
    // The list is widened before the base class leaves the grid, and its filter is lifted only
    // after that.
    listarTodosProdutos();
    TmovDocumento::grdProdutosExit();
    dtmDrevo->tblProdutos.setFiltered(false);
}

void TmovCompras::grdProdutosColExit() {
    // Recalculated only while a row is being typed, so a row that is merely browsed is never put
    // into edit.
    if (ItemEmEdicao()) CalcularItemCompra();
}

bool TmovCompras::DaNotaEletronica() const {
    const ds::Query& compra = dtmDrevo->tblCompras;
    // A key made only of spaces counts as absent.
    return compra.active() &&
           !compra.fieldByName(QStringLiteral("CD_NFE_CHAVE")).asString().trimmed().isEmpty();
}

void TmovCompras::RecalcularItens() {
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active()) return;
    // The items of a note hold the values the note states; a row typed over is worked out as it
    // is left.
    if (!DaNotaEletronica()) {
        TPausaControles pausa(itens);
        // The flag is set for the loop and cleared by the Fim guard on every way out, including an
        // exception thrown by edit or post.
        m_calculando = true;
        struct Fim {
            bool& b;
            ~Fim() { b = false; }
        } fim{m_calculando};
        // A position of zero or below is not restored.
        const int posicao = itens.recNo();
        for (itens.first(); !itens.eof(); itens.next()) {
            const Currency total =
                compras::TotalItem(itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat(),
                                   itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency(),
                                   itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat());
            // A row whose stored total is not null and already equals the computed one is skipped,
            // so unchanged rows are never edited and posted again.
            if (itens.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency() == total &&
                !itens.fieldByName(QStringLiteral("VL_TOTAL")).isNull())
                continue;
            itens.edit();
            itens.fieldByName(QStringLiteral("VL_TOTAL")).setAsCurrency(total);
            itens.post();
        }
        if (posicao > 0) itens.setRecNo(posicao);
    }
    // Once, after every item: also when the last ones came to zero.
    if (EmEdicao()) TotalizarCompra();
}

// ---------------------------------------------------------------------------------------------
// products of the items

void TmovCompras::edtProdutoCodigoEnter() {
    TmovDocumento::edtProdutoCodigoEnter();
}

void TmovCompras::edtProdutoDescricaoEnter() {
    TmovDocumento::edtProdutoDescricaoEnter();
}

void TmovCompras::edtProdutoCodigoFabricanteEnter() {
    // The list is ordered by the manufacturer's code while this editor is in use.
    OrdenarProdutos(QStringLiteral("CD_PRODUTO_FABRICANTE"));
    LembrarProduto();
}

void TmovCompras::PadroesProduto() {
    TmovDocumento::PadroesProduto();
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    const QVariant produto = itens.fieldByName(kProduto).value();
    // Only a chosen product with a zero unit price gets a default, so a price already typed is
    // never overwritten.
    if (produto.isNull() || itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency() != 0) return;
    // The last price of this supplier, else the product's cost.
    ds::Query& consulta = dtmSistema->qryConsulta;
    consulta.setSQL(QStringLiteral("SELECT VL_COMPRA FROM DVO_PRODUTOS_FORNECEDORES\n"
                                   "WHERE ID_PRODUTO = :ID_PRODUTO AND ID_FORNECEDOR = :ID_FORNECEDOR"));
    consulta.clearParams();
    consulta.setParam(kProduto, produto);
    consulta.setParam(QStringLiteral("ID_FORNECEDOR"),
                      dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_FORNECEDOR")).value());
    consulta.open();
    // A supplier row counts even when its VL_COMPRA is null; the price written is then 0, because
    // a null converts to 0.0.
    const bool doFornecedor = !consulta.isEmpty();
    const QVariant preco = doFornecedor ? consulta.fieldByName(QStringLiteral("VL_COMPRA")).value()
                                        : CampoProduto(produto, QStringLiteral("VL_CUSTO"));
    consulta.close();
    itens.fieldByName(QStringLiteral("VL_UNITARIO")).setAsCurrency(Currency(preco.toDouble()));
}

void TmovCompras::edtUnidadeEnter() {
    TmovDocumento::edtUnidadeEnter();
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) return;
    const QString embalagem =
        CampoProduto(itens.fieldByName(kProduto).value(), QStringLiteral("TX_UNIDADE_EMBALAGEM")).toString();
    // The product's packaging unit is added as one more choice, and only when it is not blank.
    if (!embalagem.isEmpty()) edtUnidade->addChoice(embalagem);
}

// ---------------------------------------------------------------------------------------------
// quantity

void TmovCompras::edtQuantidadeEnter() {
    TmovDocumento::edtQuantidadeEnter();
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) return;
    // Kept so that leaving the editor can tell whether the quantity changed.
    m_quantidadeAoEntrar = itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
    const QVariant produto = itens.fieldByName(kProduto).value();
    const QVariant estoque = dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_ESTOQUE")).value();
    ds::Query& produtos = dtmDrevo->tblProdutos;
    ds::Query& estoques = dtmDrevo->tblProdutosEstoques;
    // The comma operator opens and refreshes the warehouse rows only once the product has been
    // found, and the warehouse is looked up only after that refresh.
    const bool achou =
        !produto.isNull() && !estoque.isNull() && produtos.locate(kProduto, produto) &&
        (Abrir(estoques), estoques.refresh(), estoques.locate(QStringLiteral("ID_ESTOQUE"), estoque));
    if (!achou) {
        // Shown when the product or the warehouse is empty, or no stock row exists for them.
        stbStatus->setPanelText(3, QStringLiteral("Sem Estoque"));
        return;
    }
    const double reservado = estoques.fieldByName(QStringLiteral("NR_ESTOQUE_RESERVADO")).asFloat();
    // The warehouse row keeps no balance of its own: it is the movements' up to now.
    const double atual = dtmDrevo->CalcularSaldoEstoque(produto.toInt(), estoque.toInt(), QString(),
                                                        QDateTime::currentDateTime());
    stbStatus->setPanelText(3, compras::TextoDisponivel(atual, reservado));
}

void TmovCompras::edtQuantidadeExit() {
    // The order is checked before the base class handles the exit, and the stock panel is cleared
    // last.
    ConferirPedidoAoMudarQuantidade();
    TmovDocumento::edtQuantidadeExit();
    stbStatus->setPanelText(3, QString());
}

// Follows a changed quantity into the order item it delivers. The order item's quantity and total
// are read first, so Cancelar can give them back; DividirItemOrdem then answers the quantity it
// allows. When that equals the typed quantity and the order item held more, the order's newest
// item is taken as the open rest and recorded in m_divisoes. When it answers less, the user is
// warned and sent back to the editor.
void TmovCompras::ConferirPedidoAoMudarQuantidade() {
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) return;
    const double quantidade = itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
    // An exact comparison: the split runs only when the quantity differs from the one held on
    // entering.
    if (quantidade == m_quantidadeAoEntrar) return;
    const QVariant ordem = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
    if (vazio(ordem)) return;
    TdtmDrevo& d = *dtmDrevo;
    std::optional<double> pedida;
    // The order item and the invoice item change together: a delivered part never goes without
    // the quantity that delivers it.
    const QVariant itemOrdem = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA_ITEM")).value();
    // The reads, the split and the post of the invoice row all run in one transaction over the
    // three order tables.
    compras::EmTransacao({&d.tblOrdensCompra, &d.tblOrdensCompraProdutos, &d.tblOrdensCompraPagamentos}, [&] {
        std::optional<Divisao> divisao;
        if (!vazio(itemOrdem)) {
            // As the order item stood: a Cancelar of this edit gives it back whole.
            ds::Query antes(dtmSistema->IBODatabase);
            antes.setSQL(QStringLiteral("SELECT NR_QUANTIDADE, VL_TOTAL FROM DVO_ORDENSCOMPRA_PRODUTOS "
                                        "WHERE ID_ITEM = :ID"));
            antes.setParam(QStringLiteral("ID"), itemOrdem);
            antes.open();
            if (!antes.isEmpty())
                divisao = Divisao{itemOrdem,
                                  {},
                                  antes.fieldByName(QStringLiteral("NR_QUANTIDADE")).value(),
                                  antes.fieldByName(QStringLiteral("VL_TOTAL")).value()};
        }
        pedida = compras::DividirItemOrdem(ordem, itemOrdem, quantidade);
        // The invoice row is posted only when the whole typed quantity was accepted, inside the
        // same transaction as the split.
        if (pedida && *pedida == quantidade && itens.isEditing()) itens.post();
        // Example: the order item held 10 and 6 are typed; if 6 is answered, 10 > 6, so the newest
        // item of the order is the rest of 4 left open.
        if (divisao && pedida && *pedida == quantidade && divisao->quantidade.toDouble() > quantidade) {
            // The open rest is the order's newest item.
            ds::Query resto(dtmSistema->IBODatabase);
            resto.setSQL(QStringLiteral("SELECT MAX(ID_ITEM) AS ID_ITEM FROM DVO_ORDENSCOMPRA_PRODUTOS "
                                        "WHERE ID_ORDEMCOMPRA = :O"));
            resto.setParam(QStringLiteral("O"), ordem);
            resto.open();
            divisao->resto = resto.fieldByName(QStringLiteral("ID_ITEM")).value();
            // No record is kept when the newest item is the order item itself, so a split that
            // made no new row is never undone.
            if (!vazio(divisao->resto) && divisao->resto != itemOrdem) m_divisoes.push_back(*divisao);
        }
    });
    if (!pedida) return;
    // Later exits compare against the allowed quantity, so leaving again without a change does not
    // split a second time.
    m_quantidadeAoEntrar = *pedida;
    if (*pedida == quantidade) d.tblComprasOrdens.refresh();
    // Example: 12 typed against an answer of 10; the warning shows 10 and the focus returns to the
    // quantity.
    if (*pedida < quantidade) {
        wdg::Dialogs::warning(
            QStringLiteral(
                "A QUANTIDADE DESTE ÍTEM NÃO PODE SER MAIOR QUE A QUANTIDADE DA ORDEM DE COMPRA: ") +
            money::FloatToStr(*pedida) + QStringLiteral("\r\r") +
            QStringLiteral("VOCÊ DEVE CRIAR UM ITEM ADICIONAL"));
        edtQuantidade->selectAll();
        edtQuantidade->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------------------------------------
// deleting an item

void TmovCompras::btnProdApagarClick() {
    // Every path below ends in ds::Abort, the one that deletes included.
    TmovDocumento::btnProdApagarClick();
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active()) ds::Abort();
    // A row never saved has nothing to release.
    if (itens.state() == ds::DataSetState::Insert) {
        itens.cancel();
        ds::Abort();
    }
    // Pending edits are cancelled first, so the order key read next is the saved one.
    itens.cancel();
    if (itens.isEmpty()) ds::Abort();
    TdtmDrevo& d = *dtmDrevo;
    const QVariant ordem = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
    compras::EmTransacao(
        {&itens, &d.tblOrdensCompra, &d.tblOrdensCompraProdutos, &d.tblOrdensCompraPagamentos}, [&] {
            // The order's situation is updated only when LiberarItemDaCompra reports that it
            // released the item; the removal shares the same transaction.
            if (!vazio(ordem) && compras::LiberarItemDaCompra(itens)) compras::AtualizarSituacaoOrdem(ordem);
            itens.remove();
        });
    d.tblComprasOrdens.refresh();
    // Totals are worked out again only while the invoice is being edited.
    if (EmEdicao()) TotalizarCompra();
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// totals

void TmovCompras::CalcularItemCompra() {
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active() || (itens.isEmpty() && !itens.isEditing())) return;
    if (!itens.isEditing()) itens.edit();
    const double quantidade = itens.fieldByName(QStringLiteral("NR_QUANTIDADE")).asFloat();
    const Currency unitario = itens.fieldByName(QStringLiteral("VL_UNITARIO")).asCurrency();
    const double desconto = itens.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
    // The error names the row by recNo, never below 1. Example: 3 × 10.00 with a 5% discount gives
    // a gross of 30.00 and a total of 30.00 − 1.50 = 28.50.
    const Currency total = money::overflowNamed(
        QStringLiteral("O valor total do item %1").arg(std::max(itens.recNo(), 1)),
        [&] {
            const double bruto = quantidade * unitario.toDouble();
            return bruto - bruto * desconto / 100.0;
        },
        [&] { return compras::TotalItem(quantidade, unitario, desconto); });
    itens.fieldByName(QStringLiteral("VL_TOTAL")).setAsCurrency(total);
    // A total of zero or below does not retotal the invoice here.
    if (total > 0) TotalizarCompra();
}

void TmovCompras::TotalizarCompra() {
    // With the window as sender, the discount amount counts as the typed half and the percentage
    // follows it.
    CalcularTotal(this);
}

void TmovCompras::EscreverPendentes() {
    ds::Query& compra = dtmDrevo->tblCompras;
    // Only a header in edit can have pending text.
    if (!compra.isEditing()) return;
    static const QStringList totais{QStringLiteral("PR_DESCONTO"), QStringLiteral("VL_DESCONTO"),
                                    QStringLiteral("VL_FRETE"),    QStringLiteral("VL_SEGURO"),
                                    QStringLiteral("TP_FRETE"),    QStringLiteral("TP_RATEIO"),
                                    QStringLiteral("TP_IPI")};
    QVariantList antes;
    for (const QString& c : totais)
        antes << compra.fieldByName(c).value();
    // The controls write their pending text into the fields; the values before and after this call
    // are compared.
    compra.notify(ds::DataEvent::UpdateRecord);
    bool mudou = false;
    for (int i = 0; i < totais.size(); ++i)
        mudou = mudou || compra.fieldByName(totais[i]).value() != antes[i];
    if (!mudou) return;
    // Example: the percentage going from 0 to 10 makes the "Desconto (%)" editor the sender, so
    // VL_DESCONTO is worked out from it; any other change keeps the amount.
    const bool percentual = compra.fieldByName(totais.front()).value() != antes.front();
    CalcularTotal(percentual ? static_cast<QObject*>(edtPercentualDesconto) : this);
}

std::vector<compras::ItemNota> TmovCompras::ItensNota() const {
    const ds::Query& itens = dtmDrevo->tblComprasProdutos;
    std::vector<compras::ItemNota> lista;
    if (!itens.active()) return lista;
    const auto campo = [&](const char* nome) -> const ds::Field& {
        return itens.fieldByName(QLatin1String(nome));
    };
    const ds::Field &quantidade = campo("NR_QUANTIDADE"), &total = campo("VL_TOTAL"),
                    &peso = campo("NR_PESO"), &icms = campo("PR_ICMS"), &ipi = campo("PR_IPI");
    // Read in place, the row being typed included: the cursor does not move.
    for (int i = 0; i < itens.recordCount(); ++i) {
        compras::ItemNota item;
        item.quantidade = itens.valueAt(i, quantidade).toDouble();
        item.total = Currency(itens.valueAt(i, total).toDouble());
        item.peso = itens.valueAt(i, peso).toDouble();
        item.icms = itens.valueAt(i, icms).toDouble();
        item.ipi = itens.valueAt(i, ipi).toDouble();
        lista.push_back(item);
    }
    return lista;
}

void TmovCompras::CalcularTotal(QObject* Sender) {
    ds::Query& compra = dtmDrevo->tblCompras;
    // An invoice not being written is only looked at: leaving its totals' fields (the focus back in
    // the window) writes nothing and starts no edit that Modificar did not.
    if (!compra.active() || !compra.isEditing()) return;
    const auto texto = [&](const char* c) { return compra.fieldByName(QLatin1String(c)).asString(); };
    const auto dinheiro = [&](const char* c) { return compra.fieldByName(QLatin1String(c)).asCurrency(); };
    compras::CabecalhoNota cabecalho;
    cabecalho.rateio = texto("TP_RATEIO");
    cabecalho.baseIpi = texto("TP_IPI");
    cabecalho.frete = texto("TP_FRETE");
    cabecalho.valorFrete = dinheiro("VL_FRETE");
    cabecalho.valorSeguro = dinheiro("VL_SEGURO");
    cabecalho.percentualDesconto = compra.fieldByName(QStringLiteral("PR_DESCONTO")).asFloat();
    cabecalho.valorDesconto = dinheiro("VL_DESCONTO");
    cabecalho.outros = dinheiro("VL_OUTROS");
    // For an invoice read from an NF-e, the note's base and taxes are passed in to be used as they
    // stand.
    if (DaNotaEletronica())
        cabecalho.impostosDaNota =
            compras::ImpostosNota{dinheiro("VL_BASE_CALCULO"), dinheiro("VL_ICMS"), dinheiro("VL_IPI"),
                                  dinheiro("VL_ICMS_SUBSTITUICAO")};
    const auto informado = Sender && Sender == edtPercentualDesconto ? compras::DescontoInformado::Percentual
                                                                     : compras::DescontoInformado::Valor;
    const std::vector<compras::ItemNota> itens = ItensNota();
    const compras::TotaisNota t = money::overflowNamed(
        QStringLiteral("O valor total da nota"),
        [&] {
            // A double estimate of the total: outros minus the discount, freight and insurance
            // only when TP_FRETE is "E", plus each item with its IPI. Example: one item of 100.00
            // at 10% IPI with a 5.00 discount gives 105.00.
            double soma = cabecalho.outros.toDouble() - cabecalho.valorDesconto.toDouble();
            if (cabecalho.frete.trimmed() == QLatin1String("E"))
                soma += cabecalho.valorFrete.toDouble() + cabecalho.valorSeguro.toDouble();
            for (const compras::ItemNota& i : itens)
                soma += i.total.toDouble() + i.total.toDouble() * i.ipi / 100.0;
            return soma;
        },
        [&] { return compras::TotalizarNota(itens, cabecalho, informado); });

    const auto gravar = [&](const char* c, Currency v) {
        compra.fieldByName(QLatin1String(c)).setAsCurrency(v);
    };
    gravar("VL_SUBTOTAL", t.subtotal);
    gravar("VL_BASE_CALCULO", t.baseCalculo);
    gravar("VL_ICMS", t.icms);
    gravar("VL_IPI", t.ipi);
    // Only the half of the discount that was not typed is written: a typed percentage sets
    // VL_DESCONTO, and a typed amount sets PR_DESCONTO, but only while the subtotal is above zero,
    // so an empty invoice keeps its percentage.
    if (informado == compras::DescontoInformado::Percentual)
        gravar("VL_DESCONTO", t.valorDesconto);
    else if (t.subtotal > 0)
        compra.fieldByName(QStringLiteral("PR_DESCONTO")).setAsFloat(t.percentualDesconto);
    gravar("VL_TOTAL", t.total);
}

// ---------------------------------------------------------------------------------------------
// cost update

QHash<int, QString> TmovCompras::PerguntarSeries() {
    // Asked only for items whose product has TP_SERIE "S" and whose serial is still blank. Blank
    // answers are dropped, and the answers are keyed by ID_ITEM so they can be written after the
    // cost transaction.
    QHash<int, QString> series;
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!itens.active()) return series;
    const ds::Field& id = itens.fieldByName(QStringLiteral("ID_ITEM"));
    const ds::Field& produto = itens.fieldByName(kProduto);
    const ds::Field& serie = itens.fieldByName(QStringLiteral("CD_SERIE"));
    for (int i = 0; i < itens.recordCount(); ++i) {
        const QVariant p = itens.valueAt(i, produto);
        if (p.isNull() || !itens.valueAt(i, serie).toString().trimmed().isEmpty()) continue;
        if (CampoProduto(p, QStringLiteral("TP_SERIE")).toString() != QLatin1String("S")) continue;
        const QString descricao = CampoProduto(p, QStringLiteral("TX_DESCRICAO")).toString();
        // Asked before anything is written: nothing waits on a person while a transaction is open.
        const QString resposta = CaixaEntrada(
            this, QStringLiteral("Número de Série"),
            QStringLiteral("Informe o Nº de Série de ") + QLatin1Char('\n') + descricao, QString());
        if (!resposta.trimmed().isEmpty()) series.insert(itens.valueAt(i, id).toInt(), resposta.trimmed());
    }
    return series;
}

int TmovCompras::GravarCustos(const QHash<int, QString>& series) {
    TdtmDrevo& d = *dtmDrevo;
    ds::Query& compra = d.tblCompras;
    ds::Query& itens = d.tblComprasProdutos;
    // Every product can be reached, whatever the lookups left of the list.
    listarTodosProdutos();
    d.tblProdutos.setFiltered(false);

    // The invoice as typed (its header is saved after this); its items are saved already.
    const auto campo = [&](const char* nome) -> const ds::Field& {
        return compra.fieldByName(QLatin1String(nome));
    };
    compras::CompraCusto esta;
    esta.id = campo("ID_COMPRA").asInteger();
    esta.data = campo("DT_COMPRA").asDateTime();
    esta.confirmacao = campo("DT_CONFIRMACAO").asDateTime();
    esta.fornecedor = vazio(campo("ID_FORNECEDOR").value()) ? 0 : campo("ID_FORNECEDOR").asInteger();
    esta.desconto = campo("PR_DESCONTO").asFloat();
    esta.rateio = campo("TP_RATEIO").asString();
    esta.frete = campo("VL_FRETE").asCurrency();
    // The holders recorded for this purchase are joined with those taken when the edit began, so a
    // product whose item was removed during the edit is still handed on.
    compras::Titulares antes = compras::DefinidosPor(esta.id);
    if (m_custosAntes) antes.unir(*m_custosAntes);
    const int mantidos = compras::SeguirConfirmacao(esta, antes);

    // The serials are written one row at a time, only for the items that got an answer.
    if (itens.active() && !series.isEmpty()) {
        TPausaControles pausa(itens);
        for (itens.first(); !itens.eof(); itens.next()) {
            const auto serie = series.constFind(itens.fieldByName(QStringLiteral("ID_ITEM")).asInteger());
            if (serie == series.constEnd()) continue;
            itens.edit();
            itens.fieldByName(QStringLiteral("CD_SERIE")).setAsString(serie.value());
            itens.post();
        }
    }
    return mantidos;
}

void TmovCompras::ReleituraCustos() {
    // A query still in edit is not refreshed, so a row being typed is not lost.
    for (ds::Query* q : {&dtmDrevo->tblProdutos, &dtmDrevo->tblProdutosFornecedores})
        if (q->active() && !q->isEditing()) q->refresh();
}

void TmovCompras::AvisarCustosMantidos(int mantidos) {
    // A count of zero or below shows nothing.
    if (mantidos <= 0) return;
    wdg::Dialogs::information(
        mantidos == 1
            ? QStringLiteral("1 produto desta NOTA DE COMPRA manteve o custo de uma compra mais recente.")
            : QStringLiteral(
                  "%1 produtos desta NOTA DE COMPRA mantiveram o custo de uma compra mais recente.")
                  .arg(mantidos));
}

void TmovCompras::AtualizarCustosCompra() {
    // Serials are asked first, the costs are written, the user is told how many were kept, and the
    // lists are read again.
    AvisarCustosMantidos(GravarCustos(PerguntarSeries()));
    ReleituraCustos();
}

void TmovCompras::SituacaoOrdemCompra() {
    const ds::Query& ordens = dtmDrevo->tblOrdensCompra;
    // Nothing is done when the order list is closed or empty.
    if (!ordens.active() || ordens.isEmpty()) return;
    compras::AtualizarSituacaoOrdem(ordens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value());
}

// ---------------------------------------------------------------------------------------------
// buttons of the products tab

void TmovCompras::RxSpeedButton1Click() {
    // Nothing happens unless the registry opened; after it, the list holds every active product,
    // not only purchasable ones.
    if (!AbrirCadastroRegistrado(QStringLiteral("TcadProdutos"))) return;
    trocarSqlProdutos(QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = 'A'"));
}

void TmovCompras::RxSpeedButton3Click() {
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    // A pending row that cannot be saved keeps the dialog closed.
    if (!GravarItemPendente()) return;
    if (!itens.active()) return;
    TJanela::Nova<TmovComprasDetalhes>(this)->exec();
}

void TmovCompras::RxSpeedButton2Click() {
    TdtmDrevo& d = *dtmDrevo;
    ds::Query& compra = d.tblCompras;
    // A null or zero supplier stops the invoicing, and the focus goes to the supplier editor.
    if (vazio(compra.fieldByName(QStringLiteral("ID_FORNECEDOR")).value())) {
        wdg::Dialogs::warning(
            QStringLiteral("Antes de FATURAR as Ordens de Compra você deve SELECIONAR UM FORNECEDOR"));
        edtFornecedor->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!GravarItemPendente()) return;
    {
        // The object lives only in this block, so it is gone before the invoice's order list is
        // refreshed below.
        const compras::OrdensParaFaturar ordens(compra.fieldByName(QStringLiteral("ID_FORNECEDOR")).value(),
                                                compra.fieldByName(QStringLiteral("ID_COMPRA")).value());
        // Checked after the object is built, so the list tested is the one prepared for this
        // supplier and invoice.
        if (d.tblOrdensCompra.isEmpty()) {
            wdg::Dialogs::information(
                QStringLiteral("Não existem Ordens de Compra abertas para esse fornecedor."));
            return;
        }
        d.tblOrdensCompra.first();
        // Deleted as it returns (it deletes itself on closing): its grid shows the list no more
        // when the list takes its statement back.
        TJanela::Nova<TmovComprasOrdens>(this)->exec();
    }
    d.tblComprasOrdens.refresh();
    // The window as sender: totals follow the invoiced items, with the discount amount kept.
    CalcularTotal(this);
}

void TmovCompras::AtualizarPreosdeVenda1Click() {
    const ds::Query& itens = dtmDrevo->tblComprasProdutos;
    QVariantList produtos;
    if (itens.active()) {
        const ds::Field& produto = itens.fieldByName(kProduto);
        for (int i = 0; i < itens.recordCount(); ++i)
            if (!itens.valueAt(i, produto).isNull()) produtos << itens.valueAt(i, produto);
    }
    // Without items there is nothing of this invoice to price.
    if (produtos.isEmpty()) {
        wdg::Dialogs::information(QStringLiteral("Esta NOTA DE COMPRA não possui produtos."));
        return;
    }
    ds::Query& lista = dtmDrevo->tblProdutos;
    listarTodosProdutos();
    // The list is widened to the whole table and then filtered down to exactly the invoice's
    // products for the dialog.
    lista.setFilter(ds::Condition::in(kProduto, produtos));
    lista.setFiltered(true);
    lista.first();
    // On every way out, the dialog's pending edit is posted, or cancelled if posting throws, and
    // then the filter is lifted.
    struct SemFiltro {
        ds::Query& l;
        ~SemFiltro() {
            try {
                l.checkBrowseMode();
            } catch (...) {
                l.cancel();
            }
            l.setFiltered(false);
        }
    } semFiltro{lista};
    TmovComprasPrecos dialogo(this);
    dialogo.exec();
}
