#pragma once

// The finance data module: suppliers with their details, clients, bank and cash accounts, the
// chart of accounts and its pickers, cost centres, payables with their apportionment, payment
// terms, payment forms and document types.

#include "data/Extenso.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Currency.h"

#include <QString>
#include <functional>

// A live query whose rules write other rows together with its own: those writes and the row's
// own one run in a single transaction, and a failure takes them all back, leaves the row being
// edited with the values it had before the post, and lets the module resynchronise its memory.
class TQueryTransacional : public ds::Query {
public:
    using ds::Query::Query;

    using Passo = std::function<void(ds::Dataset&, bool inserindo)>;
    // Inside the transaction: just before / just after the row's own write.
    Passo antesDeGravar, depoisDeGravar;
    // Inside the transaction, just after the row's own delete.
    std::function<void(ds::Dataset&)> depoisDeApagar;
    // After a failed write or delete was rolled back. `propria` is false when the transaction
    // belongs to an outer caller, which then answers for the memory of the other datasets.
    std::function<void(ds::Dataset&, bool propria)> aoDesfazer;

protected:
    void doPost(Row& row, const Row* old, bool inserting) override;
    void doDelete(const Row& row) override;
};

class TdtmKalvorin {
public:
    TdtmKalvorin();
    ~TdtmKalvorin();
    TdtmKalvorin(const TdtmKalvorin&) = delete;
    TdtmKalvorin& operator=(const TdtmKalvorin&) = delete;

    // ---- module members
    // "C": the supplier window is active, register posts keep their ledger accounts in step;
    // "P": the chart window was created, analytic accounts under a register root feed the
    // registers; empty: neither.
    QString TelaOrigem;
    QString CodigoGerado;         // last number a register's post drew from its series
    int IdPlanoContaExcluido = 0; // ledger account of the register row being deleted
    QString TipoCadastroCliente;  // "S": new clients take TP_CADASTRO 'F'
    QString ParcelaPendente = QStringLiteral("N");
    money::Currency ValorRestante;
    TExtenso Extenso;

    // ---- suppliers and their details
    ds::Query tblConfiguracao;
    TQueryTransacional tblFornecedores;
    ds::Query tblFornecedoresContatos, tblFornecedoresComerciais, tblFornecedoresBancos,
        tblFornecedoresProdutos, tblFornecedoresPagamentos;

    // ---- chart of accounts, pickers and cost centres
    TQueryTransacional tblPlanoContas;
    ds::Query tblContasDebito, tblContasCredito, tblContasReceitas, tblContasDespesas, tblContasCorrente;
    ds::Query tblCentrosCusto, tblCentrosCustoPai;

    // ---- registers that own a ledger account besides the suppliers
    TQueryTransacional tblContasBancarias, tblContasCaixa, tblClientes;
    ds::Query tblClientesContatos;

    // ---- payables, terms, forms and document types
    TQueryTransacional tblPagamentos;
    ds::Query tblPagamentosCustos;
    ds::Query tblPrazosPagamento, tblPrazosPagamentoParc, tblPrazosPagamentoFixo;
    ds::Query tblFormasPagamento, tblTiposDocumentos;

    // ---- pickers and lookup sources of the family's finance module
    ds::Query tblFormasRecebimento, tblPrazosRecebimento, tblTiposPagamento, tblCheques;

    // ---- data sources
    ds::DataSource dtsConfiguracao, dtsFornecedores, dtsFornecedoresContatos, dtsFornecedoresComerciais,
        dtsFornecedoresBancos, dtsFornecedoresProdutos, dtsFornecedoresPagamentos;
    ds::DataSource dtsPlanoContas, dtsContasDebito, dtsContasCredito, dtsContasReceitas, dtsContasDespesas,
        dtsContasCorrente, dtsCentrosCusto, dtsCentrosCustoPai;
    ds::DataSource dtsContasBancarias, dtsContasCaixa, dtsClientes, dtsClientesContatos;
    ds::DataSource dtsPagamentos, dtsPagamentosCustos, dtsPrazosPagamento, dtsPrazosPagamentoParc,
        dtsPrazosPagamentoFixo, dtsFormasPagamento, dtsTiposDocumentos;
    ds::DataSource dtsFormasRecebimento, dtsPrazosRecebimento, dtsTiposPagamento, dtsCheques;

    // ---- handlers
    void DataModuleCreate();

    void tblFornecedoresAfterInsert(ds::Dataset& DataSet);
    void tblFornecedoresBeforePost(ds::Dataset& DataSet);
    // Bound to every register that owns a ledger account; the after-delete step runs inside the
    // row's delete transaction, so a register row never goes without its account or the reverse.
    void CadastroBeforeDelete(ds::Dataset& DataSet);
    void CadastroAfterDelete(ds::Dataset& DataSet);

    void tblPlanoContasAfterInsert(ds::Dataset& DataSet);
    void tblPlanoContasBeforePost(ds::Dataset& DataSet);
    void tblPlanoContasAfterPost(ds::Dataset& DataSet);
    void tblContasReceitasCalcFields(ds::Dataset& DataSet);
    void tblContasDespesasCalcFields(ds::Dataset& DataSet);

    void tblContasBancariasAfterInsert(ds::Dataset& DataSet);
    void tblContasCaixaAfterInsert(ds::Dataset& DataSet);
    void tblClientesAfterInsert(ds::Dataset& DataSet);
    void tblClientesBeforePost(ds::Dataset& DataSet);
    void tblClientesCalcFields(ds::Dataset& DataSet);

    void tblCentrosCustoAfterInsert(ds::Dataset& DataSet);
    void tblCentrosCustoAfterPost(ds::Dataset& DataSet);
    void tblCentrosCustoAfterOpen(ds::Dataset& DataSet);

    void tblPagamentosAfterInsert(ds::Dataset& DataSet);
    void tblPagamentosBeforePost(ds::Dataset& DataSet);
    void tblPagamentosAfterPost(ds::Dataset& DataSet);
    void tblPagamentosCalcFields(ds::Dataset& DataSet);
    void tblPrazosPagamentoParcAfterInsert(ds::Dataset& DataSet);
    void tblPrazosPagamentoParcBeforePost(ds::Dataset& DataSet);
    void tblPrazosPagamentoFixoAfterInsert(ds::Dataset& DataSet);
    void tblPrazosPagamentoFixoBeforePost(ds::Dataset& DataSet);

    // A root code of the chart from the finance configuration's first row (empty without one).
    QString RaizConta(const QString& campo);

private:
    // How one register keeps its own ledger account.
    struct RegraConta {
        QString raiz;              // configuration column of the register's root
        QString campoNome;         // the register's name column
        QString origem;            // TP_ORIGEM of a new account
        QString contaCorrente;     // TP_CONTACORRENTE of a new account
        bool zeroSemConta;         // an ID_PLANOCONTA of zero also counts as missing
        bool situacaoAtivoInativo; // the account's situation is 'I' or 'A', else copied as is
    };

    void criarDatasets();
    void criarCadastros();
    void criarPlanoContas();
    void criarPagamentos();
    void ligarCadastro(TQueryTransacional& d, const RegraConta& regra);

    // Under "C", inside the register's transaction: a new account when the row has none, then
    // the account takes the row's name and situation.
    void ManterContaCadastro(ds::Dataset& cadastro, bool inserindo, const RegraConta& regra);
    // Under "P", inside the account's transaction: creates or renames the register rows whose
    // root begins its classification.
    void EspelharConta(ds::Dataset& conta);
    // After a rolled-back transaction: reads again what it may have left in memory.
    void Ressincronizar(ds::Dataset& origem);
    void AtualizarSeletores();
    static void AbrirSeFechado(ds::Dataset& d);
    // Runs writes a rule makes on another dataset; a failure leaves that dataset browsing.
    static void GravarOuCancelar(ds::Dataset& d, const std::function<void()>& gravar);

    void DividirPagamento(ds::Dataset& pagamento);
    void GravarParcelaRestante(ds::Dataset& pagamento);

    RegraConta m_regraFornecedores, m_regraContasBancarias, m_regraContasCaixa, m_regraClientes;
    // The remainder of a split payable is written through here, inside the paid row's write.
    ds::Query qryParcelaRestante;
    int m_idParcelaRestante = 0;
};

extern TdtmKalvorin* dtmKalvorin;
