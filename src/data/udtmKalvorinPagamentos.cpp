// Payables with their apportionment and the split of a partly paid bill, payment terms, payment
// forms, document types and the pickers of the family's finance module.

#include "data/DatasetRules.h"
#include "data/PagamentosBaixados.h"
#include "data/udtmKalvorin.h"
#include "data/udtmKalvorinApoio.h"
#include "data/udtmSistema.h"
#include "platform/dataset/Errors.h"
#include "platform/firebird/Statement.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"

using namespace kalvorin;

namespace {

const QString B = QStringLiteral("B");

void situacaoAtiva(ds::Dataset& d) {
    definir(d, QStringLiteral("TP_SITUACAO"), A);
}

// Whether this write of a payable may record a payment (a new row, or another amount paid or
// payment day than the ones saved): only then does the amount settle it or split it.
bool PagoMudou(ds::Dataset& pagamento) {
    const money::Currency pago = pagamento.fieldByName(QStringLiteral("VL_PAGAMENTO")).asCurrency();
    // A new row is written whole.
    if (pagamento.state() != ds::DataSetState::Edit) return true;
    const QVariant id = pagamento.fieldByName(QStringLiteral("ID_PAGAMENTO")).value();
    const QDateTime data = pagamento.fieldByName(QStringLiteral("DT_PAGAMENTO")).asDateTime();
    ds::Database& db = dtmSistema->IBODatabase;
    const std::optional<std::vector<QVariant>> salvo = db.run([&]() -> std::optional<std::vector<QVariant>> {
        fb::Statement s(db.connection());
        s.prepare(
            QStringLiteral("SELECT VL_PAGAMENTO, DT_PAGAMENTO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :ID"));
        s.setParam(QStringLiteral("ID"), id);
        s.execute();
        std::optional<std::vector<QVariant>> v;
        if (s.fetch()) v = s.takeRow();
        s.closeCursor();
        return v;
    });
    if (!salvo) return pago != 0;
    const QVariant& valor = salvo->at(0);
    const QVariant& dia = salvo->at(1);
    return money::Currency(valor.isNull() ? 0.0 : valor.toDouble()) != pago ||
           (dia.isNull() ? QDateTime() : dia.toDateTime()) != data;
}

} // namespace

namespace pagamentos {

QString Baixado(const QVariant& idPagamento) {
    if (idPagamento.isNull() || idPagamento.toInt() == 0) return {};
    ds::Database& db = dtmSistema->IBODatabase;
    return db.run([&]() -> QString {
        fb::Statement s(db.connection());
        s.prepare(QStringLiteral(
            "SELECT CD_CREDITO FROM KLV_PAGAMENTOS WHERE ID_PAGAMENTO = :ID AND TP_SITUACAO = 'B'"));
        s.setParam(QStringLiteral("ID"), idPagamento);
        s.execute();
        QString codigo;
        if (s.fetch()) {
            codigo = s.value(0).toString().trimmed();
            if (codigo.isEmpty()) codigo = QStringLiteral("sem número");
        }
        s.closeCursor();
        return codigo;
    });
}

void RecusarBaixado(const QVariant& idPagamento) {
    const QString codigo = Baixado(idPagamento);
    if (codigo.isEmpty()) return;
    os::warning(
        QStringLiteral("O pagamento %1 já foi baixado e não pode ser alterado nem apagado.").arg(codigo));
    ds::Abort();
}

} // namespace pagamentos

void TdtmKalvorin::criarPagamentos() {
    tblPagamentos.setSQL(
        QStringLiteral("SELECT * FROM KLV_PAGAMENTOS\nWHERE TP_PAGAMENTO = 'R'\nORDER BY DT_VENCIMENTO"));
    struct Pesquisa {
        const char* nome;
        int tamanho;
        const char* chave;
        ds::Dataset& origem;
        const char* chaveOrigem;
        const char* resultado;
    };
    const Pesquisa pesquisas[] = {
        {"TX_FAVORECIDO", 60, "ID_CONTA_CREDITO", tblContasCredito, "ID_PLANOCONTA", "TX_TITULO"},
        {"TX_CONTACORRENTE", 40, "ID_CONTA_DEBITO", tblContasDebito, "ID_PLANOCONTA", "TX_TITULO"},
        {"TX_CENTROCUSTO", 40, "ID_CENTROCUSTO", tblCentrosCusto, "ID_CENTROCUSTO", "TX_TITULO"},
        {"TX_FORMA_CREDITO", 40, "ID_FORMA_CREDITO", tblFormasPagamento, "ID_FORMAPAGAMENTO", "TX_DESCRICAO"},
        {"TX_FORMA_DEBITO", 40, "ID_FORMA_DEBITO", tblFormasPagamento, "ID_FORMAPAGAMENTO", "TX_DESCRICAO"},
        {"TX_TIPODOCUMENTO", 40, "ID_TIPODOCUMENTO", tblTiposDocumentos, "ID_TIPODOCUMENTO", "TX_DESCRICAO"},
        {"TX_FAVORECIDO_CNPJ", 20, "ID_CONTA_CREDITO", tblFornecedores, "ID_PLANOCONTA", "TX_CNPJ"},
        {"TX_TIPOPAGAMENTO", 40, "ID_TIPOPAGAMENTO", tblTiposPagamento, "ID_TIPOPAGAMENTO", "TX_DESCRICAO"},
        {"TX_CONTA_DESPESA", 20, "ID_CONTA_DESPESA", tblPlanoContas, "ID_PLANOCONTA", "TX_TITULO"},
        {"CD_CHEQUE", 10, "ID_CHEQUE", tblCheques, "ID_CHEQUE", "CD_CHEQUE"},
    };
    for (const Pesquisa& p : pesquisas)
        tblPagamentos.addLookupField(QString::fromLatin1(p.nome), ds::FieldType::String, p.tamanho,
                                     QString::fromLatin1(p.chave), p.origem,
                                     QString::fromLatin1(p.chaveOrigem), QString::fromLatin1(p.resultado));
    tblPagamentos.addCalculatedField(QStringLiteral("TX_EXTENSO"), ds::FieldType::String, 150);
    tblPagamentos.afterInsert = [this](ds::Dataset& d) { tblPagamentosAfterInsert(d); };
    tblPagamentos.beforePost = [this](ds::Dataset& d) { tblPagamentosBeforePost(d); };
    tblPagamentos.afterPost = [this](ds::Dataset& d) { tblPagamentosAfterPost(d); };
    tblPagamentos.onCalcFields = [this](ds::Dataset& d) { tblPagamentosCalcFields(d); };
    // The paid row and its remainder are written in one transaction.
    tblPagamentos.antesDeGravar = [this](ds::Dataset& d, bool) { DividirPagamento(d); };
    tblPagamentos.depoisDeGravar = [this](ds::Dataset& d, bool) { GravarParcelaRestante(d); };
    tblPagamentos.aoDesfazer = [this](ds::Dataset&, bool) {
        ParcelaPendente = N;
        m_idParcelaRestante = 0;
        qryParcelaRestante.close();
    };

    // The remainder row goes through the payables' own rules.
    qryParcelaRestante.setSQL(QStringLiteral("SELECT * FROM KLV_PAGAMENTOS\nWHERE 1 = 0"));
    qryParcelaRestante.afterInsert = [this](ds::Dataset& d) { tblPagamentosAfterInsert(d); };
    qryParcelaRestante.beforePost = [this](ds::Dataset& d) { tblPagamentosBeforePost(d); };

    tblPagamentosCustos.setSQL(
        QStringLiteral("SELECT * FROM KLV_PAGAMENTOS_CUSTOS\nWHERE ID_PAGAMENTO = :ID_PAGAMENTO"));
    tblPagamentosCustos.setMasterSource(&dtsPagamentos);
    tblPagamentosCustos.addLookupField(QStringLiteral("TX_CONTA_DESPESA"), ds::FieldType::String, 20,
                                       QStringLiteral("ID_CONTA_DESPESA"), tblPlanoContas,
                                       QStringLiteral("ID_PLANOCONTA"), QStringLiteral("TX_TITULO"));
    tblPagamentosCustos.addLookupField(QStringLiteral("TX_CENTROCUSTO"), ds::FieldType::String, 40,
                                       QStringLiteral("ID_CENTROCUSTO"), tblCentrosCusto,
                                       QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("TX_TITULO"));
    rules::aoInserirId(tblPagamentosCustos, QStringLiteral("ID_CUSTO"),
                       QStringLiteral("KLV_PAGAMENTOS_CUSTOS"), [this](ds::Dataset& d) {
                           definir(d, QStringLiteral("ID_PAGAMENTO"),
                                   tblPagamentos.fieldByName(QStringLiteral("ID_PAGAMENTO")).value());
                       });
    // The apportionment of a settled payable is part of the payment made.
    rules::aoGravarCarimbo(tblPagamentosCustos, [](ds::Dataset& d) {
        pagamentos::RecusarBaixado(d.fieldByName(QStringLiteral("ID_PAGAMENTO")).value());
    });
    tblPagamentosCustos.beforeDelete = [](ds::Dataset& d) {
        pagamentos::RecusarBaixado(d.fieldByName(QStringLiteral("ID_PAGAMENTO")).value());
    };

    tblPrazosPagamento.setSQL(QStringLiteral(
        "SELECT * FROM KLV_PRAZOSPAGAMENTO\nWHERE TP_PRAZO = 'P' OR TP_PRAZO = 'F'\nORDER BY TX_DESCRICAO"));
    tblPrazosPagamentoParc.setSQL(
        QStringLiteral("SELECT * FROM KLV_PRAZOSPAGAMENTO\nWHERE TP_PRAZO = 'P'\nORDER BY TX_DESCRICAO"));
    tblPrazosPagamentoParc.afterInsert = [this](ds::Dataset& d) { tblPrazosPagamentoParcAfterInsert(d); };
    tblPrazosPagamentoParc.beforePost = [this](ds::Dataset& d) { tblPrazosPagamentoParcBeforePost(d); };
    tblPrazosPagamentoFixo.setSQL(
        QStringLiteral("SELECT * FROM KLV_PRAZOSPAGAMENTO\nWHERE TP_PRAZO = 'F'\nORDER BY TX_DESCRICAO"));
    tblPrazosPagamentoFixo.afterInsert = [this](ds::Dataset& d) { tblPrazosPagamentoFixoAfterInsert(d); };
    tblPrazosPagamentoFixo.beforePost = [this](ds::Dataset& d) { tblPrazosPagamentoFixoBeforePost(d); };

    // Simple lists: an id from the counter of their table, active, stamped.
    struct Lista {
        ds::Query& d;
        const char* sql;
        const char* chave;
        const char* contador;
    };
    const Lista listas[] = {
        {tblFormasPagamento, "SELECT *  FROM KLV_FORMASPAGAMENTO\nORDER BY TX_DESCRICAO", "ID_FORMAPAGAMENTO",
         "KLV_FORMASPAGAMENTO"},
        {tblTiposDocumentos, "SELECT * FROM KLV_TIPOSDOCUMENTOS\nORDER BY TX_DESCRICAO", "ID_TIPODOCUMENTO",
         "KLV_TIPOSDOCUMENTOS"},
        {tblFormasRecebimento, "SELECT * FROM KLV_FORMASRECEBIMENTO\nORDER BY TX_DESCRICAO",
         "ID_FORMARECEBIMENTO", "KLV_FORMASRECEBIMENTO"},
        {tblTiposPagamento, "SELECT * FROM KLV_TIPOSPAGAMENTO\nORDER BY TX_DESCRICAO", "ID_TIPOPAGAMENTO",
         "KLV_TIPOSPAGAMENTO"},
    };
    for (const Lista& l : listas) {
        l.d.setSQL(QString::fromLatin1(l.sql));
        rules::aoInserirId(l.d, QString::fromLatin1(l.chave), QString::fromLatin1(l.contador), situacaoAtiva);
        rules::aoGravarCarimbo(l.d);
    }
    // Pickers and lookup sources only: no window of this program writes them.
    tblPrazosRecebimento.setSQL(QStringLiteral("SELECT * FROM KLV_PRAZOSRECEBIMENTO\nWHERE TP_PRAZO = 'P' OR "
                                               "TP_PRAZO = 'F'\nORDER BY TX_DESCRICAO"));
    tblCheques.setSQL(QStringLiteral("SELECT * FROM KLV_CHEQUES\nORDER BY CD_CHEQUE"));
}

// ---------------------------------------------------------------------------------------------
// payables

void TdtmKalvorin::tblPagamentosAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_PAGAMENTO"), QStringLiteral("KLV_PAGAMENTOS"));
    definir(DataSet, QStringLiteral("TP_PAGAMENTO"), QStringLiteral("R"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("DT_LANCAMENTO"), QDate::currentDate().startOfDay());
    for (const char* flag : {"TP_CONFERIDO", "TP_APROVADO", "TP_CONTABILIZAR", "TP_CUSTO", "TP_LIBERADO",
                             "TP_COBRANCA", "TP_NOTAFISCAL"})
        definir(DataSet, QString::fromLatin1(flag), N);
    definir(DataSet, QStringLiteral("TP_LANCAMENTO"), QStringLiteral("KLV"));
}

// Open or settled by the amount paid, when this write records a payment (its amount or its day):
// an amount an older import left on an open payable does not settle it when the row is saved for
// another reason (its apportionment). Any other situation letter is left as it is. The split of a
// partial payment runs inside the row's write (DividirPagamento), so that a refused post leaves
// nothing half done.
void TdtmKalvorin::tblPagamentosBeforePost(ds::Dataset& DataSet) {
    const QString situacao = texto(DataSet, QStringLiteral("TP_SITUACAO"));
    if ((situacao == A || situacao == B) && PagoMudou(DataSet))
        definir(DataSet, QStringLiteral("TP_SITUACAO"),
                DataSet.fieldByName(QStringLiteral("VL_PAGAMENTO")).asCurrency() > 0 ? B : A);
    rules::carimbar(DataSet);
}

void TdtmKalvorin::DividirPagamento(ds::Dataset& pagamento) {
    ParcelaPendente = N;
    m_idParcelaRestante = 0;
    // A cancelled bill is no debt: paying part of it must not open a new one.
    if (texto(pagamento, QStringLiteral("TP_SITUACAO")) == QStringLiteral("X")) return;
    const money::Currency pago = pagamento.fieldByName(QStringLiteral("VL_PAGAMENTO")).asCurrency();
    const money::Currency desconto = pagamento.fieldByName(QStringLiteral("VL_DESCONTO")).asCurrency();
    const money::Currency documento = pagamento.fieldByName(QStringLiteral("VL_DOCUMENTO")).asCurrency();
    if (!(pago > 0 && pago + desconto < documento)) return;
    // Inside the write, before the row's own: the database still holds what was saved.
    if (!PagoMudou(pagamento)) return;

    ParcelaPendente = S;
    // The discount is not taken off what remains to be paid.
    ValorRestante = documento - pago;
    ds::Field& descricao = pagamento.fieldByName(QStringLiteral("TX_DESCRICAO"));
    QString novaDescricao = QStringLiteral("Pgtº.Parc. - ") + descricao.asString();
    if (descricao.size() > 0) novaDescricao.truncate(descricao.size());
    descricao.setAsString(novaDescricao);
    pagamento.fieldByName(QStringLiteral("VL_DOCUMENTO")).setAsCurrency(pago);
}

void TdtmKalvorin::GravarParcelaRestante(ds::Dataset& pagamento) {
    if (ParcelaPendente != S) return;
    static const char* const copiadas[] = {"ID_CONTA_CREDITO", "ID_CONTA_DESPESA", "ID_CENTROCUSTO",
                                           "TX_DESCRICAO",     "DT_EMISSAO",       "DT_LANCAMENTO",
                                           "ID_TIPODOCUMENTO", "CD_CREDITO",       "ID_FORMA_CREDITO",
                                           "ID_LANCAMENTO",    "TP_LANCAMENTO"};
    QVariantList valores;
    for (const char* c : copiadas)
        valores << pagamento.fieldByName(QString::fromLatin1(c)).value();
    const QVariant dataPagamento = pagamento.fieldByName(QStringLiteral("DT_PAGAMENTO")).value();
    ParcelaPendente = N;

    qryParcelaRestante.close();
    qryParcelaRestante.open();
    GravarOuCancelar(qryParcelaRestante, [&] {
        qryParcelaRestante.append();
        qryParcelaRestante.fieldByName(QStringLiteral("VL_DOCUMENTO")).setAsCurrency(ValorRestante);
        for (int i = 0; i < valores.size(); ++i)
            definir(qryParcelaRestante, QString::fromLatin1(copiadas[i]), valores[i]);
        // The remainder falls due on the day of the partial payment.
        definir(qryParcelaRestante, QStringLiteral("DT_VENCIMENTO"), dataPagamento);
        m_idParcelaRestante = qryParcelaRestante.fieldByName(QStringLiteral("ID_PAGAMENTO")).asInteger();
        qryParcelaRestante.post();
    });
    qryParcelaRestante.close();
}

// The remainder row shows in the list and becomes the current row, as if appended there.
void TdtmKalvorin::tblPagamentosAfterPost(ds::Dataset&) {
    const int restante = m_idParcelaRestante;
    m_idParcelaRestante = 0;
    if (restante == 0) return;
    tblPagamentos.refresh();
    tblPagamentos.locate(QStringLiteral("ID_PAGAMENTO"), restante);
}

void TdtmKalvorin::tblPagamentosCalcFields(ds::Dataset& DataSet) {
    Extenso.setNumero(money::FormatFloat(QStringLiteral("0.00"),
                                         DataSet.fieldByName(QStringLiteral("VL_PAGAMENTO")).asFloat()));
    // Whole amounts are spelled with a trailing blank ("dois reais "), kept out of the brackets.
    definir(DataSet, QStringLiteral("TX_EXTENSO"),
            QStringLiteral("(") + Extenso.Extenso().trimmed() + QStringLiteral(")"));
}

// ---------------------------------------------------------------------------------------------
// payment terms

void TdtmKalvorin::tblPrazosPagamentoParcAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_PRAZOPAGAMENTO"), QStringLiteral("KLV_PRAZOSPAGAMENTO"));
    definir(DataSet, QStringLiteral("TP_PRAZO"), QStringLiteral("P"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
    definir(DataSet, QStringLiteral("NR_PARCELAS"), 1);
    definir(DataSet, QStringLiteral("NR_PRAZO_1"), 1);
}

// A term describes one to twelve instalments.
void TdtmKalvorin::tblPrazosPagamentoParcBeforePost(ds::Dataset& DataSet) {
    ds::Field& parcelas = DataSet.fieldByName(QStringLiteral("NR_PARCELAS"));
    if (parcelas.asInteger() <= 0)
        parcelas.setAsInteger(1);
    else if (parcelas.asInteger() > 12)
        parcelas.setAsInteger(12);
    ds::Field& prazo = DataSet.fieldByName(QStringLiteral("NR_PRAZO_1"));
    if (prazo.asInteger() < 0) prazo.setAsInteger(0);
    rules::carimbar(DataSet);
}

void TdtmKalvorin::tblPrazosPagamentoFixoAfterInsert(ds::Dataset& DataSet) {
    rules::atribuirId(DataSet, QStringLiteral("ID_PRAZOPAGAMENTO"), QStringLiteral("KLV_PRAZOSPAGAMENTO"));
    definir(DataSet, QStringLiteral("TP_PRAZO"), QStringLiteral("F"));
    definir(DataSet, QStringLiteral("TP_SITUACAO"), A);
}

void TdtmKalvorin::tblPrazosPagamentoFixoBeforePost(ds::Dataset& DataSet) {
    ds::Field& dia = DataSet.fieldByName(QStringLiteral("NR_DIA"));
    if (dia.asInteger() <= 0)
        dia.setAsInteger(1);
    else if (dia.asInteger() >= 32)
        dia.setAsInteger(31);
    rules::carimbar(DataSet);
}
