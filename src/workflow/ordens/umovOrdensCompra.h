#pragma once

// Purchase orders: what is bought from one supplier at which prices, with freight, discount,
// IPI, payment form and term, carrier, delivery date and warehouse. An order is made from an
// approved quotation, from a requisition or by hand; its payments are forecast as instalments;
// invoices later receive its items. The tools drop the items not received, unlink the order from
// its quotation or requisition, and carry the listed orders' prices into the products.

#include "workflow/documento/umovDocumento.h"

#include <QVariant>
#include <memory>

class QCheckBox;
class QLineEdit;
class QComboBox;

namespace report {
class DatasetPipeline;
}
namespace wdg {
class DateLineEdit;
class DbDateEdit;
class DbEdit;
class DbMemo;
} // namespace wdg

class TmovOrdensCompra : public TmovDocumento {
    Q_OBJECT

public:
    explicit TmovOrdensCompra(QWidget* AOwner = nullptr);
    ~TmovOrdensCompra() override;

    // ---- header
    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbDateEdit* edtDataEmissao = nullptr; // "edtData"
    wdg::DbLookupCombo* edtFornecedor = nullptr;
    QToolButton* btnCadFornecedores = nullptr;
    wdg::DbLookupCombo* edtCotacao = nullptr;
    wdg::DbLookupCombo* wwDBLookupCombo6 = nullptr; // the requisition
    wdg::DbComboBox* cbxSituacao = nullptr;         // "edtSituacao"
    wdg::DbLookupCombo* edtContaDespesa = nullptr;  // "Tipo de Compra"
    QToolButton* btnCadPlanoContas = nullptr;
    wdg::DbLookupCombo* edtTipoDocumento = nullptr;
    QToolButton* btnCadTiposDocumentos = nullptr;
    wdg::DbLookupCombo* wwDBLookupCombo1 = nullptr; // the cost centre
    QToolButton* btnCadCentrosCusto = nullptr;
    QCheckBox* chkProdutosFornecedor = nullptr;

    // ---- items and totals
    wdg::DbLookupCombo* edtProdutoCodigoFabricante = nullptr;
    wdg::DbNumberEdit* edtValorUnitario = nullptr;
    wdg::DbNumberEdit* edtDescontoItem = nullptr;
    wdg::DbNumberEdit* edtIpiItem = nullptr;
    wdg::DbNumberEdit* edtTotalItem = nullptr;
    QWidget* pnlTotais = nullptr;
    wdg::DbNumberEdit* edtSubTotal = nullptr;
    wdg::DbNumberEdit* edtValorIpi = nullptr;
    wdg::DbNumberEdit* edtFrete = nullptr;
    wdg::DbNumberEdit* edtPrDesconto = nullptr;
    wdg::DbNumberEdit* edtVlDesconto = nullptr;
    wdg::DbNumberEdit* edtValorTotal = nullptr;
    QPushButton* RxSpeedButton3 = nullptr; // "&Detalhes"

    // ---- "&Informações"
    QWidget* tshInformacoes = nullptr;
    wdg::DbLookupCombo* edtTransportadora = nullptr;
    QToolButton* btnCadTransportadoras = nullptr;
    wdg::DbNumberEdit* edtFreteInformacoes = nullptr;
    wdg::DbComboBox* cbxTipoFrete = nullptr;
    wdg::DbComboBox* cbxTipoTransporte = nullptr;
    wdg::DbMemo* edtObservacoes = nullptr;
    wdg::DbEdit* edtContato = nullptr;
    wdg::DbNumberEdit* edtPrazo = nullptr;
    wdg::DbDateEdit* edtDataEntrega = nullptr;
    wdg::DbLookupCombo* edtEstoque = nullptr;
    QToolButton* btnCadEstoques = nullptr;
    wdg::DbEdit* edtHorario = nullptr;
    wdg::DbComboBox* cbxCarga = nullptr;
    wdg::DbComboBox* cbxDescarga = nullptr;

    // ---- "Pagamentos"
    QWidget* tshPagamentos = nullptr;
    wdg::DbLookupCombo* lcbFormaPgto = nullptr;
    QToolButton* btnCadFormasPagamento = nullptr;
    wdg::DbLookupCombo* lcbPrazoPgto = nullptr;
    QToolButton* btnCadPrazosPagamento = nullptr;
    QPushButton* btnPagamento = nullptr; // "Lançar Pagamentos"
    wdg::DbGrid* grdPagamentos = nullptr;
    wdg::Navigator* navPagamentos = nullptr;
    ds::DataSource* dtsPagamentos = nullptr;

    // ---- search
    QLineEdit* edtProcurarNumero = nullptr;
    wdg::LookupBox* edtProcurarFornecedor = nullptr;
    QComboBox* cbxProcurarSituacao = nullptr;
    wdg::LookupBox* edtProcurarCentroCusto = nullptr;
    QLineEdit* edtProcurarRequisicao = nullptr;
    QLineEdit* edtProcurarCotacao = nullptr;
    std::unique_ptr<ds::Query> tblProcurarFornecedor, tblProcurarCentroCusto;

    // ---- menus
    QMenu* mnuFerramentas = nullptr; // "Ferramentas"

    // ---- handlers
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    // At Confirmar: a forecast that no longer adds up to the order's total is raised again on "Sim".
    void ConferirPagamentos();
    void btnCancelarClick() override;
    void btnApagarClick() override;
    void Cancelada1Click() override;
    void mnuRelOrdemCompraClick() override;
    virtual void OrdensdeCompraSelecionadas1Click();
    // Sender: the control left; "Desconto (%)" fixes the discount value, any other keeps it.
    virtual void CalcularTotal(QObject* Sender);
    virtual void grdProdutosColExit();
    virtual void dtsProdutosUpdateData();
    virtual void grdProdutosEnter();
    void grdProdutosExit() override;
    virtual void edtProdutoCodigoFabricanteEnter();
    virtual void edtCotacaoEnter();
    virtual void edtCotacaoExit();
    virtual void wwDBLookupCombo6Enter();
    virtual void wwDBLookupCombo6Exit();
    virtual void edtFornecedorEnter();
    virtual void edtFornecedorExit();
    virtual void wwDBLookupCombo1Enter();
    virtual void wwDBLookupCombo1Exit();
    void edtQuantidadeEnter() override;
    void edtQuantidadeExit() override;
    virtual void edtPrazoExit();
    virtual void edtDataEntregaExit();
    void btnProdApagarClick() override;
    virtual void CancelarProdutosNOEntregues1Click();
    virtual void DesvincuarRequisiodeCompras1Click();
    virtual void RxSpeedButton3Click();
    virtual void btnPagamentoClick();
    virtual void wwNavButton2Click();
    virtual void AtualizarPreos1Click();
    void TabSheet2Enter() override;
    void TabSheet2Exit() override;

    // The current item's total, then the header's when it is positive.
    void CalcularItemOrdemCompra();
    // The header's subtotal and IPI from every item, then its total.
    void TotalizarOrdemCompra();

protected:
    void TotalizarCabecalho() override { TotalizarOrdemCompra(); }
    void MontarSelecao(TSelecao& selecao) override;
    std::unique_ptr<report::Report> CriarRelatorio() override;
    void HabilitarEdicao(bool habilitar) override;
    void FiltrarListas(bool filtrar) override;
    void PadroesProduto() override;
    void RecalcularItens() override;
    std::optional<QString> RecusaApagar() override;
    // The invoices receive the items.
    QStringList ColunasDeOutros() const override {
        return {QStringLiteral("ID_COMPRA"), QStringLiteral("NR_ENTREGUE")};
    }
    void ApagarDependentes() override;
    QString ManterNovo() override;

private:
    void montarCabecalho();
    void montarItensOrdem();
    void montarTotais();
    void montarInformacoes();
    void montarPagamentos();
    void montarProcura();
    void montarMenus();
    // The product list of the item grid: bought and active, of the order's supplier when asked.
    void listarProdutosCompra();
    // The product list back to every active product, in the order the lookups chose.
    void listarProdutosAtivos();
    // A master-data window opened from a shortcut, then its list read again.
    void abrirCadastro(const QString& classe, ds::Dataset& lista);
    // The form of the given orders, in number order.
    std::unique_ptr<report::Report> relatorio(const QVariantList& ordens);
    void fecharImpressao();
    // Saves the order a copy from a quotation or requisition just filled, and goes on editing.
    void gravarCopia();
    // Before copying the source in `coluna` that another order already bought: asks; on No the
    // field goes back to `anterior` and false is returned.
    bool copiarDeNovo(const QString& coluna, const QString& documento, const QVariant& anterior);
    // Refuses while the order has changes pending, or is cancelled (with `recusa`).
    void exigirOrdemGravada(const QString& recusa);

    QVariant m_requisicaoAoEntrar; // the requisition the lookup showed when it was entered
    bool m_copiando = false;       // items written as copied: their totals stay as they came
    bool m_recalculando = false;   // every item at once: the header is summed once at the end
    std::unique_ptr<ds::Query> m_imprimirOrdens, m_imprimirItens;
    std::unique_ptr<ds::DataSource> m_dtsImprimirOrdens;
    std::unique_ptr<report::DatasetPipeline> m_pplOrdens, m_pplItens;
};
