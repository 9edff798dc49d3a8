#pragma once

// Price quotations: what one supplier offers for a list of products (quantity, price, discount
// and IPI per item; freight, discount, payment and delivery for the whole document), usually
// copied from a purchase requisition. The price map compares the quotations of a requisition.

#include "platform/money/Currency.h"
#include "workflow/documento/umovDocumento.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;

namespace report {
class CallbackPipeline;
class DatasetPipeline;
} // namespace report
namespace wdg {
class DateLineEdit;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbMemo;
} // namespace wdg

// The quotation's arithmetic, without datasets.
namespace cotacao {

// An item's total: quantity times unit price, less the item's discount percentage of that amount,
// in floating point and not rounded.
double TotalItem(double quantidade, double unitario, double percentualDesconto);

// What the header's sums read of one item.
struct ItemSoma {
    double total = 0;
    double percentualIpi = 0;
};
struct Somas {
    money::Currency subtotal;
    money::Currency ipi;
};
// Subtotal and IPI of the items: running sums in four-decimal fixed point, each step rounded ties
// to even; an item's IPI is its total / 100 x its rate.
Somas SomarItens(const std::vector<ItemSoma>& itens);

// The header's discount pair and total.
struct Totais {
    double subtotal = 0;
    double ipi = 0;
    double frete = 0;
    double percentualDesconto = 0;
    double valorDesconto = 0;
    QString pagamentoFrete; // "E": the supplier charges the freight on the document
    double total = 0;
};
// What a recomputation derives from the other half of the discount pair.
enum class Derivado {
    Nenhum,     // the percentage stays (no subtotal to take it from)
    Valor,      // the value from the typed percentage
    Percentual, // the percentage from the value
};
// Typing the percentage fixes the value; any other recomputation keeps the value and derives the
// percentage (when there is a subtotal). The total is subtotal + IPI - discount in floating point,
// plus the freight (both to four decimals) when the supplier charges it.
Derivado CalcularTotal(Totais& totais, bool peloPercentual);

// Days from the issue to the delivery, counted on the calendar; none without both dates or when
// the delivery comes before the issue.
std::optional<int> PrazoEntrega(const QDateTime& emissao, const QDateTime& entrega);

} // namespace cotacao

class TmovCotacoes : public TmovDocumento {
    Q_OBJECT

public:
    explicit TmovCotacoes(QWidget* AOwner = nullptr);
    ~TmovCotacoes() override;

    // ---- header
    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbDateEdit* edtDataEmissao = nullptr;
    wdg::DbComboBox* cbxSituacao = nullptr; // edtSituacao of the base
    wdg::DbLookupCombo* lcbFornecedor = nullptr;
    QToolButton* btnFornecedor = nullptr;
    wdg::DbLookupCombo* wwDBLookupCombo1 = nullptr; // the cost centre
    QToolButton* btnCentroCusto = nullptr;
    wdg::DbLookupCombo* edtRequisicao = nullptr;
    wdg::DbDateEdit* edtDataEntrega = nullptr;
    wdg::DbLookupCombo* edtEstoque = nullptr;
    wdg::DbNumberEdit* edtPrazo = nullptr;

    // ---- items beyond the base's, and the totals under them
    wdg::DbNumberEdit* edtValorUnitario = nullptr;
    wdg::DbNumberEdit* edtItemDesconto = nullptr;
    wdg::DbNumberEdit* edtItemIpi = nullptr;
    wdg::DbNumberEdit* edtItemTotal = nullptr;
    wdg::DbCheckBox* chkAprovado = nullptr;
    QWidget* pnlTotais = nullptr;
    wdg::DbNumberEdit* edtSubTotal = nullptr;
    wdg::DbNumberEdit* edtValorIpi = nullptr;
    wdg::DbNumberEdit* edtFrete = nullptr;
    wdg::DbNumberEdit* edtPrDesconto = nullptr;
    wdg::DbNumberEdit* edtVlDesconto = nullptr;
    wdg::DbNumberEdit* edtTotal = nullptr;
    wdg::DbComboBox* edtTipoFrete = nullptr; // "Pagamento do Frete"

    // ---- "&Informações"
    QWidget* tshInformacoes = nullptr;
    wdg::DbLookupCombo* edtTransportadora = nullptr;
    QToolButton* btnTransportadora = nullptr;
    wdg::DbLookupCombo* edtFormaPagamento = nullptr;
    QToolButton* btnFormaPagamento = nullptr;
    wdg::DbLookupCombo* edtPrazoPagamento = nullptr;
    QToolButton* btnPrazoPagamento = nullptr;
    wdg::DbMemo* edtObservacoes = nullptr;

    // ---- search
    QLineEdit* edtProcurarNumero = nullptr;
    wdg::LookupBox* edtProcurarFornecedor = nullptr;
    wdg::LookupBox* edtProcurarCentroCusto = nullptr;
    QComboBox* cbxProcurarSituacao = nullptr;
    QLineEdit* edtProcurarRequisicao = nullptr;
    std::unique_ptr<ds::Query> tblSelecionarFornecedor;
    std::unique_ptr<ds::Query> tblSelecionarCentroCusto;

    // ---- handlers
    void FormCreate() override;
    virtual void CalcularTotal(QObject* Sender);
    virtual void grdProdutosColExit();
    virtual void dtsProdutosUpdateData();
    void edtQuantidadeExit() override;
    virtual void edtRequisicaoExit();
    virtual void lcbFornecedorEnter();
    virtual void lcbFornecedorExit();
    virtual void wwDBLookupCombo1Enter();
    virtual void wwDBLookupCombo1Exit();
    void dtsDBDataChange(ds::Field* Field) override;
    void TabSheet2Enter() override;
    void TabSheet2Exit() override;

    // The current item's total; the header's totals when it is positive.
    void CalcularItemCotacao();
    // The header's subtotal and IPI from every item, then its total.
    void TotalizarCotacao();

protected:
    void TotalizarCabecalho() override { TotalizarCotacao(); }
    void MontarSelecao(TSelecao& selecao) override;
    std::unique_ptr<report::Report> CriarRelatorio() override;
    void HabilitarEdicao(bool habilitar) override;
    void FiltrarListas(bool filtrar) override;
    void RecalcularItens() override;
    std::optional<QString> RecusaApagar() override;

private:
    void montarCabecalho();
    void montarItensCotacao();
    void montarTotais();
    void montarInformacoes();
    void montarProcura();
    // Changes header fields, in the edit under way or in an edit of their own.
    void AlterarCabecalho(const std::function<void(ds::Dataset&)>& alterar);
    void CopiarRequisicao(const QVariant& requisicao);
    // The number of a non-cancelled order that already bought the requisition's items; empty
    // when none did.
    static QString OrdemDaRequisicao(const QVariant& requisicao);

    QVariant m_requisicaoAoEntrar;

    std::unique_ptr<ds::Query> m_requisicoes; // numbers of every requisition, for the search
    std::unique_ptr<ds::Query> m_itensImpressao, m_fornecedorImpressao;
    std::unique_ptr<report::DatasetPipeline> m_pplCabecalho, m_pplItens, m_pplFornecedor;
    std::unique_ptr<report::CallbackPipeline> m_pplTextos;
};
