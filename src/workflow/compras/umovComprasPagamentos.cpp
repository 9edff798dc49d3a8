// The instalments of a purchase invoice (raised from the payment term, deleted one by one with
// their apportionment, apportioned over cost centres) and the delete of a whole invoice.

#include "data/PagamentosBaixados.h"
#include "data/uFuncoes.h"
#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"
#include "platform/widgets/Dialogs.h"
#include "workflow/compras/umovCompras.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/pagamentos/umovPagamentosCustos.h"

using money::Currency;

namespace {

const QString kIdPagamento = QStringLiteral("ID_PAGAMENTO");

// A key counts as absent when it is null, invalid or reads as integer 0, so a row not yet saved
// (key 0) counts as absent, and so does a text that does not read as a number.
bool vazio(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toInt() == 0;
}

// The apportionment rows of a payable go before it; a settled one keeps them.
void apagarRateio(const QVariant& pagamento) {
    // The check runs before the DELETE. The DELETE goes straight to the database and not through a
    // dataset, so an open apportionment view only shows it after the callers refresh it.
    pagamentos::RecusarBaixado(pagamento);
    ds::executeSql(dtmSistema->IBODatabase,
                   QStringLiteral("DELETE FROM KLV_PAGAMENTOS_CUSTOS WHERE ID_PAGAMENTO = :ID"),
                   {{QStringLiteral("ID"), pagamento}});
}

// Each pass takes the first row because remove() moves the cursor, and each row's apportionment
// goes before the row itself. The loop ends only when the dataset is empty, and an empty dataset
// does nothing.
void apagarParcelas(ds::Query& parcelas) {
    while (!parcelas.isEmpty()) {
        parcelas.first();
        apagarRateio(parcelas.fieldByName(kIdPagamento).value());
        parcelas.remove();
    }
}

// The code of the invoice's first settled instalment; empty when none is settled.
QString parcelaQuitada(const QVariant& compra) {
    // Without a saved invoice key there is nothing stored to look for.
    if (vazio(compra)) return {};
    ds::Query q(dtmSistema->IBODatabase);
    // Only payables raised from an invoice ('SCP', 'R') that are settled ('B') are read. Ordering
    // by due date and then code makes the first row the earliest one due.
    q.setSQL(
        QStringLiteral("SELECT CD_CREDITO FROM KLV_PAGAMENTOS WHERE ID_LANCAMENTO = :C AND TP_LANCAMENTO = "
                       "'SCP' AND TP_PAGAMENTO = 'R' AND TP_SITUACAO = 'B' ORDER BY DT_VENCIMENTO, "
                       "CD_CREDITO"));
    q.setParam(QStringLiteral("C"), compra);
    q.open();
    if (q.isEmpty()) return {};
    const QString codigo = q.fieldByName(QStringLiteral("CD_CREDITO")).asString().trimmed();
    // A settled instalment with a blank code still gives a non-empty text, so callers that test
    // isEmpty() still refuse.
    return codigo.isEmpty() ? QStringLiteral("sem número") : codigo;
}

// The code of an instalment when it is settled; empty when it is open (or not saved yet).
QString parcelaBaixada(const QVariant& pagamento) {
    // An unsaved row has no key, so it is reported as open without a query.
    if (vazio(pagamento)) return {};
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(QStringLiteral(
        "SELECT CD_CREDITO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :P AND TP_SITUACAO = 'B'"));
    q.setParam(QStringLiteral("P"), pagamento);
    q.open();
    if (q.isEmpty()) return {};
    const QString codigo = q.fieldByName(QStringLiteral("CD_CREDITO")).asString().trimmed();
    return codigo.isEmpty() ? QStringLiteral("sem número") : codigo;
}

// What raising the instalments again deletes, said before the buyer answers: the rows as they
// stand (dates and amounts typed by hand, a note's own duplicates) and their apportionment.
QString OQueSeLancaDeNovo(const QVariant& compra) {
    // Counts the invoice's instalments and how many of them have any apportionment. The EXISTS
    // counts each payable once however many cost rows it has: 3 instalments, two apportioned, one
    // of those with 4 cost rows, gives NR_PARCELAS 3 and NR_RATEADAS 2.
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(QStringLiteral(
        "SELECT COUNT(*) AS NR_PARCELAS, SUM(CASE WHEN EXISTS (SELECT 1 FROM KLV_PAGAMENTOS_CUSTOS C WHERE "
        "C.ID_PAGAMENTO = P.ID_PAGAMENTO) THEN 1 ELSE 0 END) AS NR_RATEADAS FROM KLV_PAGAMENTOS P WHERE "
        "P.ID_LANCAMENTO = :C AND P.TP_LANCAMENTO = 'SCP' AND P.TP_PAGAMENTO = 'R'"));
    q.setParam(QStringLiteral("C"), compra);
    q.open();
    const int parcelas = q.fieldByName(QStringLiteral("NR_PARCELAS")).asInteger();
    const int rateadas = q.fieldByName(QStringLiteral("NR_RATEADAS")).asInteger();
    // The text starts with a space because it is appended to the difference sentence. Its only
    // caller, ConferirParcelas, returns earlier when there are no instalments, so the plural form
    // never reads "Os 0".
    QString texto =
        parcelas == 1
            ? QStringLiteral(" O pagamento lançado será apagado, com o vencimento e o valor que tem")
            : QStringLiteral(" Os %1 pagamentos lançados serão apagados, com os vencimentos e os "
                             "valores que têm")
                  .arg(parcelas);
    // 1 of 1 apportioned gives "a sua"; 1 of 3 gives "de 1 deles"; 2 of 3 gives "de 2 deles"; none
    // adds nothing.
    if (rateadas == 1 && parcelas == 1)
        texto += QStringLiteral(" e a sua apropriação de custos");
    else if (rateadas == 1)
        texto += QStringLiteral(" e a apropriação de custos de 1 deles");
    else if (rateadas > 1)
        texto += QStringLiteral(" e a apropriação de custos de %1 deles").arg(rateadas);
    return texto + (parcelas == 1 ? QStringLiteral(", e lançado de novo pelo Prazo de Pagamento.")
                                  : QStringLiteral(", e lançados de novo pelo Prazo de Pagamento."));
}

QString mensagemBaixada(const QString& codigo) {
    return QStringLiteral("Esta NOTA DE COMPRA não pode ser apagada: o pagamento %1 já foi baixado.")
        .arg(codigo);
}

// A text cut to what its column holds.
QString caber(const ds::Field& campo, const QString& texto) {
    // A size of 0 means no known limit, so the text is kept whole. With size 60, a 75-character
    // reference keeps its first 60.
    return campo.size() > 0 ? texto.left(campo.size()) : texto;
}

} // namespace

// The orders list is refreshed first so that orders linked during this edit are included. Codes
// are passed in record order; a closed list gives an empty list.
QString TmovCompras::ReferenciaParcelas() {
    ds::Query& ordens = dtmDrevo->tblComprasOrdens;
    QStringList codigos;
    if (ordens.active()) {
        ordens.refresh();
        const ds::Field& codigo = ordens.fieldByName(QStringLiteral("CD_ORDEMCOMPRA"));
        for (int i = 0; i < ordens.recordCount(); ++i)
            codigos << ordens.valueAt(i, codigo).toString();
    }
    return compras::ReferenciaOrdens(codigos);
}

// Runs the checks in order and stops at the first failure with a warning and ds::Abort(): an
// invoice row, then pending edits written, then form of payment, term of payment found in its
// table, and no settled instalment. Only then is an inserted invoice saved and the raise handed on
// by the term's type.
void TmovCompras::btnLancarPagamentosClick() {
    TdtmDrevo& d = *dtmDrevo;
    TdtmKalvorin& k = *dtmKalvorin;
    ds::Query& compra = d.tblCompras;
    // Nothing to raise on when the invoice table is closed, or when it is empty and not inserting.
    if (!compra.active() || (compra.isEmpty() && !compra.isEditing())) ds::Abort();
    // The instalments take the total of everything typed.
    EscreverPendentes();
    const QVariant forma = compra.fieldByName(QStringLiteral("ID_FORMAPAGAMENTO")).value();
    const QVariant prazo = compra.fieldByName(QStringLiteral("ID_PRAZOPAGAMENTO")).value();
    if (vazio(forma)) {
        wdg::Dialogs::warning(QStringLiteral("Selecione a Forma de Pagamento"));
        ds::Abort();
    }
    // The term must be located, not just set, because TP_PRAZO and the term's columns are read
    // from the current row of that table.
    Abrir(k.tblPrazosPagamento);
    if (vazio(prazo) || !k.tblPrazosPagamento.locate(QStringLiteral("ID_PRAZOPAGAMENTO"), prazo)) {
        wdg::Dialogs::warning(QStringLiteral("Selecione o Prazo de Pagamento"));
        ds::Abort();
    }
    Abrir(k.tblFormasPagamento);
    k.tblFormasPagamento.locate(QStringLiteral("ID_FORMAPAGAMENTO"), forma);
    // A settled instalment is a payment made: it is never replaced.
    const QString quitada = parcelaQuitada(compra.fieldByName(QStringLiteral("ID_COMPRA")).value());
    if (!quitada.isEmpty()) {
        wdg::Dialogs::warning(
            QStringLiteral("O pagamento %1 desta NOTA DE COMPRA já foi baixado: os pagamentos "
                           "não podem ser lançados novamente.")
                .arg(quitada));
        ds::Abort();
    }
    // The instalments belong to a saved invoice.
    if (compra.state() == ds::DataSetState::Insert) {
        // edit() after post() keeps the form in editing, as it was before the raise.
        compra.post();
        compra.edit();
    }
    // A term type other than 'P' or 'F' raises nothing and shows no message.
    const QString tipo = k.tblPrazosPagamento.fieldByName(QStringLiteral("TP_PRAZO")).asString();
    if (tipo == QLatin1String("P"))
        LancarParcelas(k.tblPrazosPagamento);
    else if (tipo == QLatin1String("F"))
        LancarDiaFixo(k.tblPrazosPagamento);
}

// The day offsets are read from NR_PRAZO_1 to NR_PRAZO_n, and a missing column counts as 0. For
// example, n = 3 with 30, 60 and 90 gives {30, 60, 90}; n = 5 on a table that stops at NR_PRAZO_4
// makes the fifth offset 0.
void TmovCompras::LancarParcelas(ds::Dataset& prazo) {
    TdtmDrevo& d = *dtmDrevo;
    TdtmKalvorin& k = *dtmKalvorin;
    ds::Query& compra = d.tblCompras;
    ds::Query& parcelas = d.tblComprasPagamentos;
    const int n = prazo.fieldByName(QStringLiteral("NR_PARCELAS")).asInteger();
    // A zero or negative count is refused before anything is deleted.
    if (n <= 0) {
        wdg::Dialogs::warning(QStringLiteral("Prazo de Pagamento sem o NÚMERO DE PARCELAS"));
        ds::Abort();
    }
    QList<int> dias;
    for (int i = 1; i <= n; ++i) {
        const ds::Field* f = prazo.findField(QStringLiteral("NR_PRAZO_%1").arg(i));
        dias << (f ? f->asInteger() : 0);
    }
    const QDateTime emissao = compra.fieldByName(QStringLiteral("DT_COMPRA")).asDateTime();
    const std::vector<compras::Parcela> lista = compras::ParcelasPrazo(
        compra.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency(),
        compra.fieldByName(QStringLiteral("CD_DOCUMENTO")).asString(), emissao.date(), dias);
    const QString referencia = ReferenciaParcelas();
    // The cost flags of the invoice's centre, when it has one.
    QVariant contabilizar, custo;
    const QVariant centro = compra.fieldByName(QStringLiteral("ID_CENTROCUSTO")).value();
    // The centre's flags are copied only when the centres table is open and the centre is found in
    // it; otherwise the new rows leave TP_CONTABILIZAR and TP_CUSTO unset.
    const bool comCentro = !vazio(centro) && k.tblCentrosCusto.active() &&
                           k.tblCentrosCusto.locate(QStringLiteral("ID_CENTROCUSTO"), centro);
    if (comCentro) {
        contabilizar = k.tblCentrosCusto.fieldByName(QStringLiteral("TP_CONTABILIZAR")).value();
        custo = k.tblCentrosCusto.fieldByName(QStringLiteral("TP_CUSTO")).value();
    }
    Abrir(parcelas);
    // The reservation is sized by the number of instalments to be written.
    const ReservaCodigos reserva(QStringLiteral("KLV_PAGAMENTOS"), static_cast<int>(lista.size()));
    // The new set replaces the old one whole, or the old one stays.
    compras::EmTransacao({&parcelas, &k.tblPagamentosCustos}, [&] {
        // The old rows and their apportionment are deleted inside the same transaction as the
        // inserts, so a failure on any new row brings back the old rows and their cost rows.
        apagarParcelas(parcelas);
        for (const compras::Parcela& p : lista) {
            parcelas.append();
            parcelas.fieldByName(QStringLiteral("CD_CREDITO")).setAsString(p.documento);
            parcelas.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("A"));
            parcelas.fieldByName(QStringLiteral("NR_PARCELA")).setAsInteger(p.numero);
            parcelas.fieldByName(QStringLiteral("NR_PARCELAS")).setAsInteger(p.parcelas);
            parcelas.fieldByName(QStringLiteral("VL_DOCUMENTO")).setAsCurrency(p.valor);
            // A due date that is not valid leaves DT_VENCIMENTO as the appended row has it.
            if (p.vencimento.isValid())
                parcelas.fieldByName(QStringLiteral("DT_VENCIMENTO"))
                    .setAsDateTime(p.vencimento.startOfDay());
            parcelas.fieldByName(QStringLiteral("DT_EMISSAO"))
                .setValue(compra.fieldByName(QStringLiteral("DT_COMPRA")).value());
            parcelas.fieldByName(QStringLiteral("DT_LANCAMENTO"))
                .setValue(compra.fieldByName(QStringLiteral("DT_LANCAMENTO")).value());
            // The reference is cut to the column's size so that post() does not receive a text
            // longer than the column.
            ds::Field& ref = parcelas.fieldByName(QStringLiteral("TX_REFERENCIA"));
            ref.setAsString(caber(ref, referencia));
            if (comCentro) {
                parcelas.fieldByName(QStringLiteral("TP_CONTABILIZAR")).setValue(contabilizar);
                parcelas.fieldByName(QStringLiteral("TP_CUSTO")).setValue(custo);
            }
            parcelas.post();
        }
    });
    // The apportionment was deleted by SQL, so an open view of it is read again.
    if (k.tblPagamentosCustos.active()) k.tblPagamentosCustos.refresh();
}

// Raises one instalment of the whole total. Its due date comes from the emission date, the day
// NR_DIA and NR_PRAZO_1 taken as a number of months.
void TmovCompras::LancarDiaFixo(ds::Dataset& prazo) {
    TdtmDrevo& d = *dtmDrevo;
    ds::Query& compra = d.tblCompras;
    ds::Query& parcelas = d.tblComprasPagamentos;
    const int dia = prazo.fieldByName(QStringLiteral("NR_DIA")).asInteger();
    const int meses = prazo.fieldByName(QStringLiteral("NR_PRAZO_1")).asInteger();
    const QDate emissao = compra.fieldByName(QStringLiteral("DT_COMPRA")).asDateTime().date();
    const std::optional<QDate> vencimento = compras::VencimentoDiaFixo(emissao, dia, meses);
    if (!vencimento) {
        // The month shown is the first day of the emission month moved forward by the term's
        // months, so a day 31 with one month from a 31-day month names the next month, which may
        // not have a 31st. Without a valid emission date, the message asks for that date instead.
        const QDate mes =
            emissao.isValid() ? QDate(emissao.year(), emissao.month(), 1).addMonths(meses) : QDate();
        wdg::Dialogs::warning(
            mes.isValid()
                ? QStringLiteral(
                      "O dia %1 do Prazo de Pagamento não existe em %2/%3. O pagamento não foi lançado.")
                      .arg(dia)
                      .arg(mes.month(), 2, 10, QLatin1Char('0'))
                      .arg(mes.year())
                : QStringLiteral("Informe a Data Emissão antes de lançar os pagamentos."));
        ds::Abort();
    }
    const QString referencia = ReferenciaParcelas();
    Abrir(parcelas);
    // Pressed again, the fixed day replaces the instalments instead of adding one.
    compras::EmTransacao({&parcelas, &dtmKalvorin->tblPagamentosCustos}, [&] {
        apagarParcelas(parcelas);
        parcelas.append();
        parcelas.fieldByName(QStringLiteral("TP_SITUACAO")).setAsString(QStringLiteral("A"));
        parcelas.fieldByName(QStringLiteral("CD_CREDITO"))
            .setAsString(compra.fieldByName(QStringLiteral("CD_DOCUMENTO")).asString());
        parcelas.fieldByName(QStringLiteral("VL_DOCUMENTO"))
            .setAsCurrency(compra.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency());
        parcelas.fieldByName(QStringLiteral("DT_VENCIMENTO")).setAsDateTime(vencimento->startOfDay());
        // DT_LANCAMENTO is today's date here, while LancarParcelas copies the invoice's
        // DT_LANCAMENTO.
        parcelas.fieldByName(QStringLiteral("DT_LANCAMENTO"))
            .setAsDateTime(QDate::currentDate().startOfDay());
        parcelas.fieldByName(QStringLiteral("DT_EMISSAO"))
            .setValue(compra.fieldByName(QStringLiteral("DT_COMPRA")).value());
        ds::Field& ref = parcelas.fieldByName(QStringLiteral("TX_REFERENCIA"));
        ref.setAsString(caber(ref, referencia));
        parcelas.post();
    });
    if (dtmKalvorin->tblPagamentosCustos.active()) dtmKalvorin->tblPagamentosCustos.refresh();
}

// Compares the instalments stored in the database with the invoice total, and offers to raise them
// again when they differ. The row being edited is posted first so that the database sum includes
// it. Both values go through ArredondarValor before the comparison, so only differences that
// survive rounding count.
void TmovCompras::ConferirParcelas() {
    ds::Query& compra = dtmDrevo->tblCompras;
    ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
    const QVariant id = compra.fieldByName(QStringLiteral("ID_COMPRA")).value();
    if (vazio(id) || !parcelas.active()) return;
    if (parcelas.isEditing()) parcelas.post();
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(QStringLiteral("SELECT COUNT(*) AS NR_PARCELAS, SUM(VL_DOCUMENTO) AS VL_PARCELAS FROM "
                            "KLV_PAGAMENTOS WHERE ID_LANCAMENTO = :C AND TP_LANCAMENTO = 'SCP' AND "
                            "TP_PAGAMENTO = 'R'"));
    q.setParam(QStringLiteral("C"), id);
    q.open();
    // An invoice without instalments has none to follow it.
    if (q.fieldByName(QStringLiteral("NR_PARCELAS")).asInteger() == 0) return;
    const Currency soma = ArredondarValor(Currency(q.fieldByName(QStringLiteral("VL_PARCELAS")).asFloat()));
    const Currency total = ArredondarValor(compra.fieldByName(QStringLiteral("VL_TOTAL")).asCurrency());
    // Equal amounts end the check silently.
    if (soma == total) return;
    const QString diferenca =
        QStringLiteral("Os pagamentos desta NOTA DE COMPRA somam %1 e o valor total da nota é %2.")
            .arg(money::FormatFloat(QStringLiteral("#,##0.00"), soma.toDouble()),
                 money::FormatFloat(QStringLiteral("#,##0.00"), total.toDouble()));
    // With a settled instalment, the difference is only reported; raising again is not offered.
    const QString quitada = parcelaQuitada(id);
    if (!quitada.isEmpty()) {
        wdg::Dialogs::warning(
            diferenca +
            QStringLiteral(" O pagamento %1 já foi baixado: os pagamentos não podem ser lançados novamente.")
                .arg(quitada));
        return;
    }
    // If the buyer declines, the instalments stay as they are.
    if (!wdg::Dialogs::askDestructive(diferenca + OQueSeLancaDeNovo(id) +
                                      QStringLiteral(" Deseja lançar os pagamentos novamente?")))
        return;
    // A refusal of the raise (no form or term) leaves the invoice in editing to be completed.
    btnLancarPagamentosClick();
}

// Saves each instalment that is still open again, without changes, so that its save rule
// reapplies. The row's cached TP_SITUACAO is tested first as a cheap filter. The database is then
// asked about rows settled since they were loaded, and those are left untouched.
void TmovCompras::ParcelasSeguemCompra() {
    ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
    if (!parcelas.active() || parcelas.isEmpty()) return;
    const ds::Field& situacao = parcelas.fieldByName(QStringLiteral("TP_SITUACAO"));
    TPausaControles pausa(parcelas);
    for (int i = 0; i < parcelas.recordCount(); ++i) {
        if (parcelas.valueAt(i, situacao).toString() == QLatin1String("B")) continue;
        // setRecNo counts from 1 while i counts from 0.
        parcelas.setRecNo(i + 1);
        if (!parcelaBaixada(parcelas.fieldByName(kIdPagamento).value()).isEmpty()) continue;
        // Saved again, the row takes the invoice's centre and account by its own rule.
        parcelas.edit();
        parcelas.post();
    }
}

// Leaving the term field raises instalments only when none are shown; existing rows are never
// replaced from here.
void TmovCompras::lcbPrazoPgtoExit() {
    ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
    if (parcelas.active() && !parcelas.isEmpty()) return;
    btnLancarPagamentosClick();
}

// Opens the apportionment window for the current instalment. The row is saved first
// (checkBrowseMode). The payables table is then refreshed and positioned on the same key before
// the window opens. An inserted row, or a key not found, opens nothing.
void TmovCompras::SpeedButton5Click() {
    ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
    if (!parcelas.active() || parcelas.isEmpty() || parcelas.state() == ds::DataSetState::Insert) return;
    parcelas.checkBrowseMode();
    const QVariant id = parcelas.fieldByName(kIdPagamento).value();
    ds::Query& pagamentos = dtmKalvorin->tblPagamentos;
    Abrir(pagamentos);
    pagamentos.refresh();
    if (!pagamentos.locate(kIdPagamento, id)) return;
    TJanela::Nova<TmovPagamentosCustos>(this)->exec();
    // The instalment's own centre and account went to its apportionment.
    parcelas.refresh();
}

void TmovCompras::RecusarParcelaBaixada(ds::Dataset& parcela) {
    // Settlement is read from the database, not from the row's cached TP_SITUACAO.
    const QString baixada = parcelaBaixada(parcela.fieldByName(kIdPagamento).value());
    if (baixada.isEmpty()) return;
    wdg::Dialogs::warning(mensagemBaixada(baixada));
    ds::Abort();
}

// Handles the navigator's delete. The order is: refusal of a settled instalment, confirmation, a
// new row simply cancelled, otherwise pending edits cancelled and the apportionment and row
// deleted in one transaction. Every path ends in ds::Abort(), so the navigator's own delete never
// runs.
void TmovCompras::wwNavButton2Click() {
    ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
    // A settled instalment is a payment made: it stays, with its apportionment.
    if (parcelas.active() && !parcelas.isEmpty() && parcelas.state() != ds::DataSetState::Insert)
        RecusarParcelaBaixada(parcelas);
    if (!wdg::Dialogs::askDestructive(QStringLiteral("Deseja apagar este pagamento?"))) ds::Abort();
    if (parcelas.state() == ds::DataSetState::Insert) {
        parcelas.cancel();
        ds::Abort();
    }
    // Cancelling drops unsaved edits, so the key read next is the stored row's.
    parcelas.cancel();
    if (!parcelas.active() || parcelas.isEmpty()) ds::Abort();
    const QVariant id = parcelas.fieldByName(kIdPagamento).value();
    compras::EmTransacao({&parcelas}, [&] {
        apagarRateio(id);
        parcelas.remove();
    });
    // Views in editing are not refreshed, so their pending edits are kept.
    for (ds::Query* q :
         std::initializer_list<ds::Query*>{&dtmKalvorin->tblPagamentos, &dtmKalvorin->tblPagamentosCustos})
        if (q->active() && !q->isEditing()) q->refresh();
    ds::Abort();
}

// ---------------------------------------------------------------------------------------------
// deleting the invoice

void TmovCompras::btnApagarClick() {
    // Refuses, in order: no invoice row, no permission to change it, a reason from RecusaApagar,
    // and no confirmation. Only then does it delete.
    TdtmDrevo& d = *dtmDrevo;
    ds::Query& compra = d.tblCompras;
    ds::Query& itens = d.tblComprasProdutos;
    ds::Query& parcelas = d.tblComprasPagamentos;
    if (!compra.active() || (compra.isEmpty() && !compra.isEditing())) ds::Abort();
    if (!PodeAlterar()) ds::Abort();
    if (const std::optional<QString> recusa = RecusaApagar()) {
        wdg::Dialogs::warning(*recusa);
        ds::Abort();
    }
    if (!wdg::Dialogs::askDestructive(Documento().Mensagens.ConfirmarApagar)) ds::Abort();

    // Order items released, items, instalments with their apportionment and the header go
    // together: a failure leaves the invoice whole and its orders as they were.
    bool apagado = false;
    // An abort request (HaltRequested) passes through. Any other failure leaves apagado false; the
    // lists are still read again and a warning follows.
    try {
        compras::EmTransacao({&itens, &parcelas, &compra, &d.tblOrdensCompra, &d.tblOrdensCompraProdutos,
                              &d.tblOrdensCompraPagamentos},
                             [&] {
                                 // Pending edits on items and instalments are dropped so that the
                                 // delete loops see stored rows only.
                                 if (itens.isEditing()) itens.cancel();
                                 if (parcelas.isEditing()) parcelas.cancel();
                                 // The products it gave take their latest remaining purchase.
                                 const compras::Titulares dados = compras::DefinidosPor(
                                     compra.fieldByName(QStringLiteral("ID_COMPRA")).asInteger());
                                 ApagarItens();
                                 ApagarDependentes();
                                 compra.remove();
                                 compras::SeguirUltimasCompras(dados);
                             });
        apagado = true;
        // The cost views are read again only after a successful delete.
        ReleituraCustos();
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        // rolled back; the lists were read again
    }
    ReleituraAposApagar();
    if (!apagado) wdg::Dialogs::warning(Documento().Mensagens.FalhaApagar);
    if (!EmEdicao()) HabilitarEdicao(false);
    // The deletion was this handler's: the navigator's own never runs.
    ds::Abort();
}

// std::nullopt means the invoice may be deleted. The settled check comes first, so it wins over a
// return. parcelaQuitada already answers empty for an absent key; the vazio check spares the
// second query.
std::optional<QString> TmovCompras::RecusaApagar() {
    // A settled instalment is a payment made: its invoice stays.
    const ds::Query& compra = dtmDrevo->tblCompras;
    if (!compra.active() || compra.isEmpty()) return std::nullopt;
    const QVariant id = compra.fieldByName(QStringLiteral("ID_COMPRA")).value();
    const QString quitada = parcelaQuitada(id);
    if (!quitada.isEmpty()) return mensagemBaixada(quitada);
    // A return of its goods names it: deleting it would leave the return naming nothing.
    if (vazio(id)) return std::nullopt;
    ds::Query q(dtmSistema->IBODatabase);
    q.setSQL(QStringLiteral(
        "SELECT FIRST 1 CD_RETORNO FROM DVO_RETORNO WHERE ID_COMPRA = :C ORDER BY CD_RETORNO"));
    q.setParam(QStringLiteral("C"), id);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return QStringLiteral("Esta NOTA DE COMPRA não pode ser apagada: a DEVOLUÇÃO %1 foi feita a partir dela.")
        .arg(q.fieldByName(QStringLiteral("CD_RETORNO")).asString().trimmed());
}

// Each item is removed from the first row on. When an item is linked to an order and
// LiberarItemDaCompra reports true, that order's status is updated. A second pass then frees any
// order item still marked with this invoice.
void TmovCompras::ApagarItens() {
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    TPausaControles pausa(itens);
    while (!itens.isEmpty()) {
        itens.first();
        const QVariant ordem = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
        if (!vazio(ordem) && compras::LiberarItemDaCompra(itens)) compras::AtualizarSituacaoOrdem(ordem);
        itens.remove();
    }
    // An order item the invoice still holds with no item of its own naming it (a linked note
    // replaced the item that received it by none of its product) is open again too: no order item
    // is left received by an invoice that is gone.
    const QVariant compra = dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_COMPRA")).value();
    if (vazio(compra)) return;
    // The orders are collected before the UPDATE, because afterwards ID_COMPRA no longer finds
    // them.
    ds::Query ordens(dtmSistema->IBODatabase);
    ordens.setSQL(
        QStringLiteral("SELECT DISTINCT ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_COMPRA = :C"));
    ordens.setParam(QStringLiteral("C"), compra);
    ordens.open();
    QVariantList abertas;
    for (; !ordens.eof(); ordens.next())
        abertas << ordens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
    ordens.close();
    if (abertas.isEmpty()) return;
    ds::executeSql(
        dtmSistema->IBODatabase,
        QStringLiteral("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = NULL WHERE ID_COMPRA = :C"),
        {{QStringLiteral("C"), compra}});
    for (const QVariant& o : abertas)
        compras::AtualizarSituacaoOrdem(o);
}

// A pending instalment edit is cancelled first so that apagarParcelas deletes stored rows only.
// JuntarDivisoes then undoes the splits this edit made.
void TmovCompras::ApagarDependentes() {
    ds::Query& parcelas = dtmDrevo->tblComprasPagamentos;
    if (parcelas.isEditing()) parcelas.cancel();
    apagarParcelas(parcelas);
    JuntarDivisoes();
}

// m_divisoes is emptied before the loop, so a second call finds nothing to join. A split is undone
// only while its rest row is still free (ID_COMPRA null or 0): the rest row is deleted and the
// item gets back its quantity and total. For example, 10 split to 6 plus a rest of 4, then 6 split
// to 5 plus a rest of 1: reversed, the item goes back to 6 and then to 10.
void TmovCompras::JuntarDivisoes() {
    // Latest first, so that an item split twice comes back to what it was before the first. A rest
    // another invoice took meanwhile stays where it is.
    const std::vector<Divisao> divisoes = std::exchange(m_divisoes, {});
    QVariantList ordens;
    for (auto d = divisoes.rbegin(); d != divisoes.rend(); ++d) {
        ds::Query ordem(dtmSistema->IBODatabase);
        ordem.setSQL(QStringLiteral("SELECT ID_ORDEMCOMPRA FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = :R "
                                    "AND COALESCE(ID_COMPRA, 0) = 0"));
        ordem.setParam(QStringLiteral("R"), d->resto);
        ordem.open();
        if (ordem.isEmpty()) continue;
        ordens << ordem.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
        ordem.close();
        ds::executeSql(dtmSistema->IBODatabase,
                       QStringLiteral("DELETE FROM DVO_ORDENSCOMPRA_PRODUTOS WHERE ID_ITEM = :R"),
                       {{QStringLiteral("R"), d->resto}});
        ds::executeSql(
            dtmSistema->IBODatabase,
            QStringLiteral("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET NR_QUANTIDADE = :Q, VL_TOTAL = :T "
                           "WHERE ID_ITEM = :I"),
            {{QStringLiteral("Q"), d->quantidade},
             {QStringLiteral("T"), d->total},
             {QStringLiteral("I"), d->item}});
    }
    // Order statuses are updated after all rows have changed; an order with several splits is
    // updated once per split.
    for (const QVariant& o : ordens)
        compras::AtualizarSituacaoOrdem(o);
}

// For items in removidos, the order item is freed only where it still names this invoice. For
// items in devolvidos, the order item is taken again when it is free or already this invoice's.
// Each order touched is listed once and has its status updated at the end.
void TmovCompras::AoRestaurarItens(const QList<QVariantMap>& removidos,
                                   const QList<QVariantMap>& devolvidos) {
    ds::Database& banco = dtmSistema->IBODatabase;
    const QVariant compra = dtmDrevo->tblCompras.fieldByName(QStringLiteral("ID_COMPRA")).value();
    const auto coluna = [](const QVariantMap& linha, const char* nome) {
        return linha.value(QLatin1String(nome));
    };
    QVariantList ordens;
    for (const QVariantMap& r : removidos) {
        const QVariant ordem = coluna(r, "ID_ORDEMCOMPRA"), itemOrdem = coluna(r, "ID_ORDEMCOMPRA_ITEM");
        if (vazio(ordem) || vazio(itemOrdem)) continue;
        ds::executeSql(banco,
                       QStringLiteral("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = NULL "
                                      "WHERE ID_ITEM = :OI AND ID_COMPRA = :C"),
                       {{QStringLiteral("OI"), itemOrdem}, {QStringLiteral("C"), compra}});
        if (!ordens.contains(ordem)) ordens << ordem;
    }
    // An item put back delivers its order item again, unless another invoice took it meanwhile:
    // then it is this invoice's own item, delivering nothing.
    for (const QVariantMap& d : devolvidos) {
        const QVariant ordem = coluna(d, "ID_ORDEMCOMPRA"), itemOrdem = coluna(d, "ID_ORDEMCOMPRA_ITEM");
        if (vazio(ordem) || vazio(itemOrdem)) continue;
        // executeSql returns the number of rows changed; 0 means another invoice holds the order
        // item, or the item no longer exists. In both cases the invoice's own item loses its order
        // link.
        const qint64 tomados = ds::executeSql(
            banco,
            QStringLiteral("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET ID_COMPRA = :C WHERE ID_ITEM = :OI "
                           "AND (COALESCE(ID_COMPRA, 0) = 0 OR ID_COMPRA = :C)"),
            {{QStringLiteral("OI"), itemOrdem}, {QStringLiteral("C"), compra}});
        if (tomados == 0)
            ds::executeSql(banco,
                           QStringLiteral("UPDATE DVO_COMPRAS_PRODUTOS SET ID_ORDEMCOMPRA = NULL, "
                                          "ID_ORDEMCOMPRA_ITEM = NULL WHERE ID_ITEM = :I"),
                           {{QStringLiteral("I"), coluna(d, "ID_ITEM")}});
        if (!ordens.contains(ordem)) ordens << ordem;
    }
    // A quantity lowered in this edit split its order item: whole again.
    JuntarDivisoes();
    for (const QVariant& o : ordens)
        compras::AtualizarSituacaoOrdem(o);
}

// The orders filter is cleared and the linked lists are read again. Payables views in editing are
// skipped so their edits are kept.
void TmovCompras::ReleituraAposApagar() {
    TdtmDrevo& d = *dtmDrevo;
    d.tblOrdensCompra.setFiltered(false);
    if (d.tblComprasOrdens.active()) d.tblComprasOrdens.refresh();
    for (ds::Query* q :
         std::initializer_list<ds::Query*>{&dtmKalvorin->tblPagamentos, &dtmKalvorin->tblPagamentosCustos})
        if (q->active() && !q->isEditing()) q->refresh();
}

// m_itensAntes holds the item keys from before the edit, and is taken and reset here. Items now
// present that have an order and a key not in that set are released and removed in one
// transaction. For example, before {1, 2} and now {1, 2, 7, 8} with only 7 linked to an order: 7
// goes, and 8 stays.
void TmovCompras::DesfazerFerramentas() {
    // The edit is cancelled, but an order billed into the invoice during it had already taken
    // its items: they are open again, and the invoice keeps the items it had.
    const std::optional<QSet<int>> antes = std::exchange(m_itensAntes, std::nullopt);
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (!antes || !itens.active()) return;
    QVariantList novos;
    const ds::Field& chave = itens.fieldByName(QStringLiteral("ID_ITEM"));
    const ds::Field& ordem = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA"));
    for (int i = 0; i < itens.recordCount(); ++i)
        if (!vazio(itens.valueAt(i, ordem)) && !antes->contains(itens.valueAt(i, chave).toInt()))
            novos << itens.valueAt(i, chave);
    if (novos.isEmpty()) return;
    TdtmDrevo& d = *dtmDrevo;
    try {
        compras::EmTransacao(
            {&itens, &d.tblOrdensCompra, &d.tblOrdensCompraProdutos, &d.tblOrdensCompraPagamentos}, [&] {
                TPausaControles pausa(itens);
                for (const QVariant& id : novos) {
                    // A key no longer in the dataset is skipped.
                    if (!itens.locate(QStringLiteral("ID_ITEM"), id)) continue;
                    const QVariant o = itens.fieldByName(QStringLiteral("ID_ORDEMCOMPRA")).value();
                    if (compras::LiberarItemDaCompra(itens)) compras::AtualizarSituacaoOrdem(o);
                    itens.remove();
                }
            });
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        // A failure is reported, and the lists are read again all the same.
        wdg::Dialogs::warning(Documento().Mensagens.FalhaApagar);
    }
    ReleituraAposApagar();
}
