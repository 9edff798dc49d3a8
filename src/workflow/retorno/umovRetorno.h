#pragma once

// Returns of goods to suppliers: which supplier, from which warehouse, under which expense account
// and document type, usually with reference to the purchase invoice the goods came on, whose items
// are copied in one step. Products are also added by reading their bar code. The window keeps the
// item totals, the subtotal, the discount (as value or percentage) and the total.

#include "workflow/documento/umovDocumento.h"

#include <QVariant>
#include <memory>

class QComboBox;
class QLineEdit;

namespace report {
class DatasetPipeline;
}
namespace wdg {
class DateLineEdit;
class DbDateEdit;
class DbEdit;
class DbMemo;
} // namespace wdg

class TmovRetorno : public TmovDocumento {
    Q_OBJECT

public:
    explicit TmovRetorno(QWidget* AOwner = nullptr);
    ~TmovRetorno() override;

    // ---- header
    wdg::DbEdit* edtCodigo = nullptr; // "Nº Devolução"
    wdg::DbDateEdit* edtDataDevolucao = nullptr;
    wdg::DbComboBox* cbxSituacao = nullptr; // edtSituacao of the base
    wdg::DbLookupCombo* edtFornecedor = nullptr;
    wdg::DbLookupCombo* edtEstoque = nullptr;
    QToolButton* btnEstoque = nullptr;             // TcadEstoques
    wdg::DbLookupCombo* edtContaDespesa = nullptr; // "Tipo de Devolução"
    QToolButton* btnContaDespesa = nullptr;        // TcadPlanoContas
    wdg::DbLookupCombo* edtTipoDocumento = nullptr;
    QToolButton* btnTipoDocumento = nullptr; // TcadTiposDocumentos
    wdg::DbLookupCombo* edtPedido = nullptr; // "Nota de Compra"
    QWidget* tshObservacoes = nullptr;       // "Observações"
    wdg::DbMemo* edtObservacoes = nullptr;

    // ---- items beyond the base's
    wdg::DbNumberEdit* edtValorUnitario = nullptr;
    wdg::DbNumberEdit* edtDescontoItem = nullptr;
    wdg::DbNumberEdit* edtValorTotalItem = nullptr; // read-only
    QLineEdit* edtLeituraCodigo = nullptr;          // "Código do Produto", unbound
    // The return's totals.
    wdg::DbNumberEdit* edtValorSubtotal = nullptr; // read-only
    wdg::DbNumberEdit* edtValorDesconto = nullptr;
    wdg::DbNumberEdit* edtDescontoPercentual = nullptr;
    wdg::DbNumberEdit* edtValorTotal = nullptr; // read-only

    // ---- search
    QLineEdit* edtProcurarNota = nullptr; // "Nº Devolução"
    wdg::LookupBox* edtProcurarFornecedor = nullptr;
    QComboBox* cbxProcurarSituacao = nullptr;
    QPushButton* btnTodos = nullptr;
    std::unique_ptr<ds::Query> tblProcurarFornecedor;
    // The invoices "Nota de Compra" offers; a list of the window's own, so that what the invoice
    // window leaves on the shared invoice list never empties it.
    std::unique_ptr<ds::Query> tblNotasCompra;

    // ---- handlers
    void FormCreate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    void btnSelecionarClick() override; // the button runs btnFiltrarClick
    void edtProdutoCodigoEnter() override;
    void edtProdutoDescricaoEnter() override;
    void edtProdutoDescricaoExit() override;
    void grdProdutosExit() override;
    void btnProdApagarClick() override;
    void Cancelada1Click() override;
    void mnuRelOrdemCompraClick() override;
    void TabSheet2Enter() override;
    void TabSheet2Exit() override;
    virtual void edtPedidoEnter();
    virtual void edtPedidoExit();
    virtual void edtLeituraCodigoExit();
    virtual void edtProdutosCodigoEnter();
    virtual void edtProdutosDescricaoEnter();
    virtual void edtProdutosCodigoExit();
    virtual void grdProdutosColExit();
    virtual void dtsProdutosUpdateData();
    // Sender: the field left (edtDescontoPercentual takes the percentage as given); anything
    // else, null included, keeps the discount value and lets the percentage follow.
    virtual void CalcularTotal(QWidget* Sender);
    virtual void btnFiltrarClick();
    virtual void btnTodosClick();
    virtual void CancelarDevoluodeProdutos1Click();
    virtual void mnuImpNotaDevolucaoClick();
    virtual void Calculadora1Click();

    // ---- operations
    // The current item's total, then the return's.
    void CalcularItemRetorno();
    // The subtotal from the items (the row being edited as it stands), then CalcularTotal.
    void TotalizarRetorno();

protected:
    void TotalizarCabecalho() override { TotalizarRetorno(); }
    void MontarSelecao(TSelecao& selecao) override;
    std::unique_ptr<report::Report> CriarRelatorio() override;
    void HabilitarEdicao(bool habilitar) override;
    void PadroesProduto() override;

private:
    void montarCabecalho();
    void montarItensRetorno();
    void montarTotais();
    void montarProcura();
    void montarMenus();
    // Copies the chosen invoice's header fields and items into a return that has none.
    void CopiarNotaCompra(const QVariant& compra);
    // Writes the header of the return being written, also between its edits (then it is posted at
    // once); a return only looked at is left as it is.
    void GravarCabecalho(const std::function<void(ds::Dataset&)>& escrever);
    // A typed value refused: the message, the value it had, the focus back.
    void Recusar(QWidget* campo, const QString& mensagem, const QString& coluna, const QVariant& anterior);
    // Puts the focus back on a refused control.
    void VoltarAoCampo(QWidget* campo);

    bool m_copiando = false;
    bool m_voltando = false;
    QVariant m_descontoAoEntrar, m_percentualAoEntrar;
    std::unique_ptr<ds::Query> m_cabecalhoImpressao, m_itensImpressao;
    std::unique_ptr<report::DatasetPipeline> m_pplCabecalho, m_pplItens;
};
