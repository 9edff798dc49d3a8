/*
 * Brings a saved invoice to the state a confirmation leaves. ConfirmarComoGravada reads the
 * header's charges from DVO_COMPRAS and the items from DVO_COMPRAS_PRODUTOS, totals them with
 * TotalizarNota, and writes the totals and the first confirmation moment back. It then hands the
 * re-read invoice to SeguirConfirmacao. SeguirItensTrocados picks SeguirConfirmacao or
 * SeguirUltimasCompras by whether the saved invoice has a confirmation moment. Every query goes
 * through linhas or db.run on the shared connection, so all of it lands in the caller's
 * transaction.
 */
#include "workflow/compras/NotaGravada.h"

#include "data/DatasetRules.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Database.h"
#include "platform/firebird/Statement.h"
#include "workflow/compras/CalculoCompras.h"

#include <optional>
#include <vector>

using money::Currency;

namespace compras {

namespace {

ds::Database& banco() {
    return dtmSistema->IBODatabase;
}

// Runs `sql` with its :ID parameter bound to idCompra and returns every row in fetch order, each
// as its column values in SELECT order. No rows gives an empty vector. The cursor is closed before
// the rows are returned.
std::vector<std::vector<QVariant>> linhas(const QString& sql, int idCompra) {
    ds::Database& db = banco();
    return db.run([&] {
        fb::Statement s(db.connection());
        s.prepare(sql);
        s.setParam(QStringLiteral("ID"), idCompra);
        s.execute();
        std::vector<std::vector<QVariant>> todas;
        while (s.fetch())
            todas.push_back(s.takeRow());
        s.closeCursor();
        return todas;
    });
}

} // namespace

Currency ConfirmarComoGravada(int idCompra) {
    // What it gave before, when it had been confirmed already.
    const Titulares antes = DefinidosPor(idCompra);
    const auto cabecalhos = linhas(
        QStringLiteral("SELECT TP_RATEIO, TP_IPI, TP_FRETE, VL_FRETE, VL_SEGURO, PR_DESCONTO, VL_DESCONTO, "
                       "VL_OUTROS, CD_NFE_CHAVE, VL_BASE_CALCULO, VL_ICMS, VL_IPI, VL_ICMS_SUBSTITUICAO FROM "
                       "DVO_COMPRAS WHERE ID_COMPRA = :ID"),
        idCompra);
    // With no header row nothing is written or followed, and a default-constructed Currency comes
    // back.
    if (cabecalhos.empty()) return {};
    // The indices follow the SELECT's column order: 0 TP_RATEIO through 7 VL_OUTROS, then 8 the
    // NF-e key and 9 to 12 the saved base and tax amounts.
    const std::vector<QVariant>& h = cabecalhos.front();
    CabecalhoNota cabecalho;
    cabecalho.rateio = h[0].toString();
    cabecalho.baseIpi = h[1].toString();
    cabecalho.frete = h[2].toString();
    cabecalho.valorFrete = Currency(h[3].toDouble());
    cabecalho.valorSeguro = Currency(h[4].toDouble());
    cabecalho.percentualDesconto = h[5].toDouble();
    cabecalho.valorDesconto = Currency(h[6].toDouble());
    cabecalho.outros = Currency(h[7].toDouble());
    // A note's taxes are the note's own.
    if (!h[8].toString().trimmed().isEmpty())
        cabecalho.impostosDaNota = ImpostosNota{Currency(h[9].toDouble()), Currency(h[10].toDouble()),
                                                Currency(h[11].toDouble()), Currency(h[12].toDouble())};
    std::vector<ItemNota> itens;
    for (const auto& r :
         linhas(QStringLiteral("SELECT NR_QUANTIDADE, VL_TOTAL, NR_PESO, PR_ICMS, PR_IPI FROM "
                               "DVO_COMPRAS_PRODUTOS WHERE ID_COMPRA = :ID ORDER BY ID_ITEM"),
                idCompra))
        itens.push_back(
            {r[0].toDouble(), Currency(r[1].toDouble()), r[2].toDouble(), r[3].toDouble(), r[4].toDouble()});
    // Valor keeps the saved discount amount and lets the percentage follow from it.
    const TotaisNota t = TotalizarNota(itens, cabecalho, DescontoInformado::Valor);

    const rules::Carimbo carimbo = rules::carimbo();
    const QVariantMap p{
        {QStringLiteral("ID"), idCompra},
        {QStringLiteral("S"), t.subtotal.toDouble()},
        {QStringLiteral("B"), t.baseCalculo.toDouble()},
        {QStringLiteral("ICMS"), t.icms.toDouble()},
        {QStringLiteral("IPI"), t.ipi.toDouble()},
        // With no subtotal the percentage stays as it was.
        {QStringLiteral("PR"), t.subtotal > 0 ? QVariant(t.percentualDesconto) : QVariant()},
        {QStringLiteral("T"), t.total.toDouble()},
        {QStringLiteral("AGORA"), MomentoServidor()},
        {QStringLiteral("U"), carimbo.usuario},
        {QStringLiteral("M"), carimbo.momento},
    };
    ds::Database& db = banco();
    db.run([&] {
        // COALESCE keeps DT_CONFIRMACAO once it is set, so confirming again leaves the first
        // moment, which is what orders invoices of one date. A null PR leaves PR_DESCONTO as
        // saved.
        fb::execute(
            db.connection(),
            QStringLiteral("UPDATE DVO_COMPRAS SET VL_SUBTOTAL = :S, VL_BASE_CALCULO = :B, VL_ICMS = "
                           ":ICMS, VL_IPI = :IPI, PR_DESCONTO = COALESCE(:PR, PR_DESCONTO), VL_TOTAL = "
                           ":T, DT_CONFIRMACAO = COALESCE(DT_CONFIRMACAO, :AGORA), ID_USUARIO = :U, "
                           "DT_ATUALIZACAO = :M WHERE ID_COMPRA = :ID"),
            p);
        db.connection().autoCommit(); // held back inside the caller's transaction
    });
    // The invoice is re-read after the UPDATE, so the cost rule orders by the confirmation moment
    // just written. The count of products that kept a newer cost is dropped here.
    if (const std::optional<CompraCusto> c = LerCompra(idCompra)) SeguirConfirmacao(*c, antes);
    return t.total;
}

void SeguirItensTrocados(int idCompra, const Titulares& antes) {
    // When there is no invoice row, or the invoice was never confirmed, the call falls to
    // SeguirUltimasCompras. That moves only the products and pairs in `antes` to their latest
    // remaining confirmed purchase.
    const std::optional<CompraCusto> c = LerCompra(idCompra);
    // An invoice never confirmed gives no costs until it is.
    if (c && !c->confirmacao.isNull())
        SeguirConfirmacao(*c, antes);
    else
        SeguirUltimasCompras(antes);
}

} // namespace compras
