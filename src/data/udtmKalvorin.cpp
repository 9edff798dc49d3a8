#include "data/udtmKalvorin.h"

#include "data/udtmSistema.h"
#include "platform/firebird/Connection.h"

TdtmKalvorin* dtmKalvorin = nullptr;

// ---------------------------------------------------------------------------------------------
// TQueryTransacional

void TQueryTransacional::doPost(Row& row, const Row* old, bool inserting) {
    if (!antesDeGravar && !depoisDeGravar) {
        ds::Query::doPost(row, old, inserting);
        return;
    }
    fb::Connection& conexao = database().connection();
    const bool propria = !conexao.inGuard();
    const std::vector<QVariant> antes = row.values;
    try {
        fb::TransactionGuard guard(conexao);
        if (antesDeGravar) antesDeGravar(*this, inserting);
        ds::Query::doPost(row, old, inserting);
        if (depoisDeGravar) depoisDeGravar(*this, inserting);
        guard.commit();
    } catch (...) {
        // The row stays being edited with what the user had typed, ready to post again.
        std::vector<ds::Field*> mudados;
        for (int i = 0; i < fieldCount(); ++i) {
            ds::Field& f = field(i);
            if (f.slot() < 0) continue;
            const size_t s = static_cast<size_t>(f.slot());
            if (s < antes.size() && s < row.values.size() && row.values[s] != antes[s]) mudados.push_back(&f);
        }
        row.values = antes;
        for (ds::Field* f : mudados)
            notify(ds::DataEvent::FieldChanged, f);
        if (aoDesfazer) aoDesfazer(*this, propria);
        throw;
    }
}

void TQueryTransacional::doDelete(const Row& row) {
    if (!depoisDeApagar) {
        ds::Query::doDelete(row);
        return;
    }
    fb::Connection& conexao = database().connection();
    const bool propria = !conexao.inGuard();
    try {
        fb::TransactionGuard guard(conexao);
        ds::Query::doDelete(row);
        depoisDeApagar(*this);
        guard.commit();
    } catch (...) {
        if (aoDesfazer) aoDesfazer(*this, propria);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// TdtmKalvorin

namespace {

ds::Database& banco() {
    return dtmSistema->IBODatabase;
}

} // namespace

TdtmKalvorin::TdtmKalvorin()
    : tblConfiguracao(banco(), QStringLiteral("tblConfiguracao")),
      tblFornecedores(banco(), QStringLiteral("tblFornecedores")),
      tblFornecedoresContatos(banco(), QStringLiteral("tblFornecedoresContatos")),
      tblFornecedoresComerciais(banco(), QStringLiteral("tblFornecedoresComerciais")),
      tblFornecedoresBancos(banco(), QStringLiteral("tblFornecedoresBancos")),
      tblFornecedoresProdutos(banco(), QStringLiteral("tblFornecedoresProdutos")),
      tblFornecedoresPagamentos(banco(), QStringLiteral("tblFornecedoresPagamentos")),
      tblPlanoContas(banco(), QStringLiteral("tblPlanoContas")),
      tblContasDebito(banco(), QStringLiteral("tblContasDebito")),
      tblContasCredito(banco(), QStringLiteral("tblContasCredito")),
      tblContasReceitas(banco(), QStringLiteral("tblContasReceitas")),
      tblContasDespesas(banco(), QStringLiteral("tblContasDespesas")),
      tblContasCorrente(banco(), QStringLiteral("tblContasCorrente")),
      tblCentrosCusto(banco(), QStringLiteral("tblCentrosCusto")),
      tblCentrosCustoPai(banco(), QStringLiteral("tblCentrosCustoPai")),
      tblContasBancarias(banco(), QStringLiteral("tblContasBancarias")),
      tblContasCaixa(banco(), QStringLiteral("tblContasCaixa")),
      tblClientes(banco(), QStringLiteral("tblClientes")),
      tblClientesContatos(banco(), QStringLiteral("tblClientesContatos")),
      tblPagamentos(banco(), QStringLiteral("tblPagamentos")),
      tblPagamentosCustos(banco(), QStringLiteral("tblPagamentosCustos")),
      tblPrazosPagamento(banco(), QStringLiteral("tblPrazosPagamento")),
      tblPrazosPagamentoParc(banco(), QStringLiteral("tblPrazosPagamentoParc")),
      tblPrazosPagamentoFixo(banco(), QStringLiteral("tblPrazosPagamentoFixo")),
      tblFormasPagamento(banco(), QStringLiteral("tblFormasPagamento")),
      tblTiposDocumentos(banco(), QStringLiteral("tblTiposDocumentos")),
      tblFormasRecebimento(banco(), QStringLiteral("tblFormasRecebimento")),
      tblPrazosRecebimento(banco(), QStringLiteral("tblPrazosRecebimento")),
      tblTiposPagamento(banco(), QStringLiteral("tblTiposPagamento")),
      tblCheques(banco(), QStringLiteral("tblCheques")), dtsConfiguracao(&tblConfiguracao),
      dtsFornecedores(&tblFornecedores), dtsFornecedoresContatos(&tblFornecedoresContatos),
      dtsFornecedoresComerciais(&tblFornecedoresComerciais), dtsFornecedoresBancos(&tblFornecedoresBancos),
      dtsFornecedoresProdutos(&tblFornecedoresProdutos),
      dtsFornecedoresPagamentos(&tblFornecedoresPagamentos), dtsPlanoContas(&tblPlanoContas),
      dtsContasDebito(&tblContasDebito), dtsContasCredito(&tblContasCredito),
      dtsContasReceitas(&tblContasReceitas), dtsContasDespesas(&tblContasDespesas),
      dtsContasCorrente(&tblContasCorrente), dtsCentrosCusto(&tblCentrosCusto),
      dtsCentrosCustoPai(&tblCentrosCustoPai), dtsContasBancarias(&tblContasBancarias),
      dtsContasCaixa(&tblContasCaixa), dtsClientes(&tblClientes), dtsClientesContatos(&tblClientesContatos),
      dtsPagamentos(&tblPagamentos), dtsPagamentosCustos(&tblPagamentosCustos),
      dtsPrazosPagamento(&tblPrazosPagamento), dtsPrazosPagamentoParc(&tblPrazosPagamentoParc),
      dtsPrazosPagamentoFixo(&tblPrazosPagamentoFixo), dtsFormasPagamento(&tblFormasPagamento),
      dtsTiposDocumentos(&tblTiposDocumentos), dtsFormasRecebimento(&tblFormasRecebimento),
      dtsPrazosRecebimento(&tblPrazosRecebimento), dtsTiposPagamento(&tblTiposPagamento),
      dtsCheques(&tblCheques), qryParcelaRestante(banco(), QStringLiteral("qryParcelaRestante")) {
    dtmKalvorin = this;
    Extenso.setMoeda(QStringLiteral("real"));
    Extenso.setPluralMoeda(QStringLiteral("reais"));
    Extenso.setFracao(QStringLiteral("centavo"));
    Extenso.setPluralFracao(QStringLiteral("centavos"));
    criarDatasets();
    DataModuleCreate();
}

TdtmKalvorin::~TdtmKalvorin() {
    if (dtmKalvorin == this) dtmKalvorin = nullptr;
}

void TdtmKalvorin::criarDatasets() {
    criarCadastros();
    criarPlanoContas();
    criarPagamentos();
}

// The module touches no data when it is created: each window opens what it needs.
void TdtmKalvorin::DataModuleCreate() {}

QString TdtmKalvorin::RaizConta(const QString& campo) {
    AbrirSeFechado(tblConfiguracao);
    if (tblConfiguracao.isEmpty()) return {};
    return tblConfiguracao.valueAt(0, tblConfiguracao.fieldByName(campo)).toString();
}

void TdtmKalvorin::AtualizarSeletores() {
    for (ds::Query* d :
         {&tblContasDebito, &tblContasCredito, &tblContasCorrente, &tblContasDespesas, &tblContasReceitas})
        if (d->active()) d->refresh();
}

void TdtmKalvorin::Ressincronizar(ds::Dataset& origem) {
    for (ds::Dataset* d : std::initializer_list<ds::Dataset*>{&tblPlanoContas, &tblClientes, &tblFornecedores,
                                                              &tblContasBancarias, &tblContasCaixa})
        if (d != &origem && d->active() && !d->isEditing()) d->refresh();
    AtualizarSeletores();
}

void TdtmKalvorin::AbrirSeFechado(ds::Dataset& d) {
    if (!d.active()) d.open();
}

void TdtmKalvorin::GravarOuCancelar(ds::Dataset& d, const std::function<void()>& gravar) {
    // Whatever the user left pending there is posted first, as a move of the cursor would.
    d.checkBrowseMode();
    try {
        gravar();
    } catch (...) {
        if (d.isEditing()) d.cancel();
        throw;
    }
}
