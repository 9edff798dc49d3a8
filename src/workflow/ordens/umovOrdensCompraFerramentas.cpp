// What the order window does to a whole order: deleting and cancelling it (refused once an
// invoice receives it), deleting an item, the forecast instalments of the "Pagamentos" tab, and the
// tools: dropping the items not received, unlinking the quotation or requisition, the price update.

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/firebird/Connection.h"
#include "platform/os/Messages.h"
#include "platform/widgets/Dialogs.h"
#include "workflow/ordens/umovOrdensCompra.h"
#include "workflow/ordens/umovOrdensCompraCalculos.h"
#include "workflow/ordens/umovOrdensCompraDados.h"
#include "workflow/ordens/umovOrdensCompraDetalhes.h"

#include <QCoreApplication>
#include <exception>

using money::Currency;

namespace {

ds::Query& ordem() {
    return dtmDrevo->tblOrdensCompra;
}
ds::Query& itens() {
    return dtmDrevo->tblOrdensCompraProdutos;
}
ds::Query& pagamentos() {
    return dtmDrevo->tblOrdensCompraPagamentos;
}

bool vazia() {
    return !ordem().active() || ordem().isEmpty();
}

bool cancelada() {
    return !vazia() && ordem().fieldByName(QStringLiteral("TP_SITUACAO")).asString() == QLatin1String("X");
}

QVariant idOrdem() {
    return ordem().fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
}

// The invoice that keeps the order: its message, ending with what it cannot be.
std::optional<QString> vinculada(const QString& acao) {
    if (const std::optional<QString> nota = ordem_compra::NotaVinculada(idOrdem()))
        return QStringLiteral("Esta ORDEM DE COMPRA foi vinculada à NOTA DE COMPRA ") + *nota +
               QStringLiteral(" e não pode ser ") + acao;
    return std::nullopt;
}

void recusarSeVinculada(const QString& acao) {
    if (const std::optional<QString> recusa = vinculada(acao)) {
        wdg::Dialogs::warning(*recusa);
        ds::Abort();
    }
}

// A forecast row the finance side settled is a payment made: the order stays with it.
std::optional<QString> baixada() {
    const ordem_compra::PagamentosBaixados baixados = ordem_compra::Baixados(idOrdem());
    if (baixados.linhas == 0) return std::nullopt;
    return QStringLiteral("Esta ORDEM DE COMPRA não pode ser apagada: o pagamento %1 já foi baixado.")
        .arg(baixados.primeiro);
}

void recusarSeBaixada() {
    if (const std::optional<QString> recusa = baixada()) {
        wdg::Dialogs::warning(*recusa);
        ds::Abort();
    }
}

const QString kCanceladaAlterar =
    QStringLiteral("Esta ORDEM DE COMPRA foi CANCELADA e não pode ser ALTERADA.");

} // namespace

// ---------------------------------------------------------------------------------------------
// delete and cancel

void TmovOrdensCompra::btnApagarClick() {
    RecusarPendencias();
    if (vazia()) ds::Abort();
    try {
        TmovDocumento::btnApagarClick();
    } catch (const ds::AbortException&) {
        // A delete rolled back leaves the payments where they were.
        if (pagamentos().active()) pagamentos().refresh();
        throw;
    }
}

std::optional<QString> TmovOrdensCompra::RecusaApagar() {
    if (std::optional<QString> recusa = vinculada(QStringLiteral("APAGADA"))) return recusa;
    return baixada();
}

QString TmovOrdensCompra::ManterNovo() {
    // Its header was saved with the first item, before the rest: its totals, delivery and
    // forecast follow the items it keeps.
    if (!vazia()) ordem_compra::RecomporOrdem(idOrdem().toInt());
    return {};
}

void TmovOrdensCompra::ApagarDependentes() {
    // Whatever deletes the order: a settled row would be left pointing at nothing.
    recusarSeBaixada();
    ordem_compra::ApagarPagamentos();
}

void TmovOrdensCompra::Cancelada1Click() {
    if (EmEdicao()) {
        wdg::Dialogs::warning(Documento().Mensagens.CancelarEmEdicao);
        ds::Abort();
    }
    if (vazia()) return;
    recusarSeVinculada(QStringLiteral("CANCELADA"));
    // The payments go and the header is cancelled together, or neither.
    ds::Query& o = ordem();
    ordem_compra::EmTransacao(
        [&o] {
            ordem_compra::ApagarPagamentos();
            o.edit();
            // The quotation is free again for another order.
            o.fieldByName(QStringLiteral("ID_COTACAO")).clear();
            o.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("X"));
            o.post();
        },
        {&o, &pagamentos()});
}

void TmovOrdensCompra::exigirOrdemGravada(const QString& recusa) {
    RecusarPendencias();
    if (vazia()) ds::Abort();
    if (cancelada()) {
        wdg::Dialogs::warning(recusa);
        ds::Abort();
    }
}

// ---------------------------------------------------------------------------------------------
// items

void TmovOrdensCompra::btnProdApagarClick() {
    ds::Query& i = itens();
    if (!i.active() || (i.isEmpty() && !i.isEditing())) ds::Abort();
    if (ordem_compra::ItemEntregue(i.fieldByName(QStringLiteral("ID_COMPRA")).value())) {
        wdg::Dialogs::warning(QStringLiteral("Este produto foi ENTREGUE e não pode ser apagado"));
        ds::Abort();
    }
    if (wdg::Dialogs::askDestructive(QStringLiteral("Deseja apagar este registro?"))) {
        // A row still being typed has nothing saved to delete.
        if (i.state() == ds::DataSetState::Insert)
            i.cancel();
        else
            i.remove();
        TotalizarOrdemCompra();
    }
    // The deletion was this handler's: the navigator's own never runs.
    ds::Abort();
}

void TmovOrdensCompra::RxSpeedButton3Click() {
    if (!GravarItemPendente()) return;
    TJanela::Nova<TmovOrdensCompraDetalhes>(this)->exec();
}

// ---------------------------------------------------------------------------------------------
// "Lançar Pagamentos"

void TmovOrdensCompra::btnPagamentoClick() {
    ds::Query& o = ordem();
    if (!o.active() || (o.isEmpty() && !o.isEditing())) ds::Abort();
    if (o.fieldByName(QStringLiteral("ID_FORMAPAGAMENTO")).isNull()) {
        wdg::Dialogs::warning(QStringLiteral("Selecione a Forma de Pagamento"));
        ds::Abort();
    }
    const QVariant idPrazo = o.fieldByName(QStringLiteral("ID_PRAZOPAGAMENTO")).value();
    if (idPrazo.isNull()) {
        wdg::Dialogs::warning(QStringLiteral("Selecione o Prazo de Pagamento"));
        ds::Abort();
    }
    const std::optional<ordem_compra::PrazoPagamento> prazo = ordem_compra::LerPrazo(idPrazo);
    if (!prazo || prazo->parcelas <= 0) {
        wdg::Dialogs::warning(QStringLiteral("Prazo de Pagamento sem o NÚMERO DE PARCELAS"));
        ds::Abort();
    }
    // A term has day offsets for twelve instalments only.
    if (prazo->parcelas > ordem_compra::MaximoParcelas) {
        wdg::Dialogs::warning(
            QStringLiteral("O Prazo de Pagamento tem mais de %1 PARCELAS e não pode ser lançado.")
                .arg(ordem_compra::MaximoParcelas));
        ds::Abort();
    }

    // The item being typed counts in the total.
    if (!GravarItemPendente()) ds::Abort();
    const bool editando = o.isEditing();
    // The header as typed, for a save the database undid.
    QList<QPair<QString, QVariant>> digitado;
    for (int i = 0; editando && i < o.fieldCount(); ++i) {
        const ds::Field& f = o.field(i);
        if (f.kind() == ds::FieldKind::Data && !f.origin.isEmpty())
            digitado.append({f.fieldName(), f.value()});
    }
    const QVariant id = idOrdem();

    // The order (numbered when new) and its forecast are saved together or not at all: a forecast
    // of a total the order never kept, or a total without its forecast, is what a connection lost
    // between two saves would leave.
    std::exception_ptr falha;
    {
        fb::TransactionGuard transacao(dtmSistema->IBODatabase.connection());
        try {
            if (!o.isEditing()) o.edit();
            o.post();
            // A settled row is a payment made: it stays, and the new rows forecast what it leaves.
            const ordem_compra::PagamentosBaixados baixados = ordem_compra::Baixados(idOrdem());
            const Currency resto = o.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency() - baixados.valor;
            std::vector<ordem_compra::Parcela> parcelas;
            if (resto > 0)
                parcelas = ordem_compra::Parcelas(
                    o.fieldByName(QStringLiteral("CD_ORDEMCOMPRA")).asString(),
                    o.fieldByName(QStringLiteral("DT_ORDEMCOMPRA")).asDateTime(), resto, prazo->parcelas,
                    prazo->dias, QStringLiteral("A"), baixados.letras);
            ordem_compra::GravarParcelas(parcelas);
            transacao.commit();
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            falha = std::current_exception();
        }
    }
    if (!falha) {
        if (editando) o.edit();
        return;
    }
    // Rolled back: the lists show what the database kept, and the order goes on being edited as
    // typed (a refused post left it so already).
    ds::Query& p = pagamentos();
    if (p.active()) {
        if (p.isEditing()) p.cancel();
        p.refresh();
    }
    if (!o.isEditing()) {
        // Its row alone: the list keeps a new order its statement would not bring.
        o.refreshRecord();
        if (!id.isNull() && o.locate(QStringLiteral("ID_ORDEMCOMPRA"), id) && editando) {
            o.edit();
            for (const auto& [campo, valor] : std::as_const(digitado))
                if (o.fieldByName(campo).value() != valor) o.fieldByName(campo).setValue(valor);
        }
    }
    std::rethrow_exception(falha);
}

void TmovOrdensCompra::wwNavButton2Click() {
    ds::Query& p = pagamentos();
    if (p.active() && (!p.isEmpty() || p.isEditing()) &&
        wdg::Dialogs::askDestructive(QStringLiteral("Deseja apagar este pagamento?"))) {
        if (p.state() == ds::DataSetState::Insert)
            p.cancel();
        else
            p.remove();
    }
    // The navigator's own delete never runs.
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// tools

void TmovOrdensCompra::CancelarProdutosNOEntregues1Click() {
    exigirOrdemGravada(kCanceladaAlterar);
    // With nothing received there is no delivery to close: giving up the whole order is a cancel.
    {
        const ds::Query& i = itens();
        const ds::Field& compra = i.fieldByName(QStringLiteral("ID_COMPRA"));
        bool recebido = false;
        for (int n = 0; n < i.recordCount() && !recebido; ++n)
            recebido = ordem_compra::ItemEntregue(i.valueAt(n, compra));
        if (!recebido) {
            wdg::Dialogs::warning(QStringLiteral("Nenhum produto desta ORDEM DE COMPRA foi recebido. Para "
                                                 "desistir dela use \"Cancelar Ordem de Compra\"."));
            ds::Abort();
        }
    }
    if (!wdg::Dialogs::askDestructive(
            QStringLiteral("Os produtos NÃO recebidos desta ORDEM DE COMPRA serão apagados. "
                           "Confirma?")))
        ds::Abort();
    ds::Query& o = ordem();
    ds::Query& i = itens();
    const int id = idOrdem().toInt();
    {
        TPausaControles pausa(i);
        // The order's figures and forecast follow the items that stay, in the same transaction.
        ordem_compra::EmTransacao(
            [&] {
                for (i.first(); !i.eof();) {
                    if (ordem_compra::ItemEntregue(i.fieldByName(QStringLiteral("ID_COMPRA")).value()))
                        i.next();
                    else
                        i.remove();
                }
                o.edit();
                o.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("T"));
                TotalizarOrdemCompra();
                o.post();
                ordem_compra::GerarPrevisaoOrdem(id);
            },
            {&o, &i, &pagamentos()});
    }
    i.first();
}

void TmovOrdensCompra::DesvincuarRequisiodeCompras1Click() {
    ds::Query& o = ordem();
    if (!o.active() || (o.isEmpty() && !o.isEditing())) ds::Abort();
    if (cancelada()) {
        wdg::Dialogs::warning(kCanceladaAlterar);
        ds::Abort();
    }
    // Received items belong to their invoice as much as to the order.
    if (o.state() != ds::DataSetState::Insert) recusarSeVinculada(QStringLiteral("DESVINCULADA"));
    if (!wdg::Dialogs::askDestructive(
            QStringLiteral("Todos os produtos e pagamentos desta ORDEM DE COMPRA serão apagados "
                           "e a Requisição/Cotação será desvinculada. Confirma?")))
        ds::Abort();
    if (!GravarItemPendente()) ds::Abort();

    // Outside editing the order is saved at once; while it is edited it is saved too, so that a
    // later Cancelar cannot bring back links to items that are gone, and the editing goes on.
    const bool editando = o.isEditing();
    ds::Query& i = itens();
    {
        TPausaControles pausa(i);
        ordem_compra::EmTransacao(
            [&] {
                while (!i.isEmpty()) {
                    i.first();
                    i.remove();
                }
                ordem_compra::ApagarPagamentos();
                if (!o.isEditing()) o.edit();
                for (const char* c :
                     {"ID_REQUISICAO", "ID_COTACAO", "ID_ESTOQUE", "ID_CONTA_DESPESA", "ID_TIPODOCUMENTO",
                      "ID_TRANSPORTADORA", "ID_FORMAPAGAMENTO", "ID_PRAZOPAGAMENTO"})
                    o.fieldByName(QLatin1String(c)).clear();
                TotalizarOrdemCompra();
                o.post();
            },
            {&o, &i, &pagamentos()});
    }
    if (editando) o.edit();
}

void TmovOrdensCompra::AtualizarPreos1Click() {
    RecusarPendencias();
    if (vazia()) return;
    const int produtos = ordem_compra::ProdutosAAtualizar();
    if (!wdg::Dialogs::askDestructive(
            QStringLiteral("O custo e o preço de compra de %1 produto(s) serão atualizados pelas ORDENS DE "
                           "COMPRA listadas. Confirma?")
                .arg(produtos)))
        return;
    const int mantidos = ordem_compra::AtualizarPrecos(
        [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    QString fim = QStringLiteral("FIM DA ATUALIZAÇÃO!");
    if (mantidos > 0)
        fim +=
            QStringLiteral("\r\r%1 produto(s) mantiveram o custo de uma compra mais recente.").arg(mantidos);
    wdg::Dialogs::information(fim);
}
