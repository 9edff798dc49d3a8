#pragma once

// Purchase requisitions: who asks, for which cost centre and warehouse, by when, and which
// products in which quantities. A cost centre's contract can be loaded at once.

#include "workflow/documento/umovDocumento.h"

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

class TmovRequisicoes : public TmovDocumento {
    Q_OBJECT

public:
    explicit TmovRequisicoes(QWidget* AOwner = nullptr);
    ~TmovRequisicoes() override;

    // ---- header
    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbDateEdit* edtDataEmissao = nullptr;
    wdg::DbComboBox* cbxSituacao = nullptr; // edtSituacao of the base
    wdg::DbLookupCombo* edtCentroCusto = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    wdg::DbNumberEdit* edtPrazo = nullptr;
    wdg::DbDateEdit* edtDataEntrega = nullptr;
    wdg::DbEdit* edtSolicitante = nullptr;
    wdg::DbEdit* edtDocumento = nullptr;
    wdg::DbLookupCombo* edtEstoque = nullptr;
    wdg::DbEdit* edtAplicacao = nullptr;
    QWidget* tshObservacoes = nullptr; // "Observações"
    wdg::DbMemo* edtObservacoes = nullptr;

    // ---- items beyond the base's
    wdg::DbLookupCombo* edtProdutoFabricante = nullptr;
    wdg::DbEdit* edtObservacao = nullptr;
    wdg::DbLookupCombo* edtItemAplicacao = nullptr;

    // ---- search
    QLineEdit* edtProcurarNumero = nullptr;
    QLineEdit* edtProcurarDocumento = nullptr;
    QLineEdit* edtProcurarSolicitante = nullptr;
    wdg::LookupBox* edtProcurarCentroCusto = nullptr;
    QComboBox* cbxProcurarSituacao = nullptr;
    std::unique_ptr<ds::Query> tblProcurarCentroCusto;

    // ---- handlers
    void FormCreate() override;
    virtual void edtCentroCustoEnter();
    virtual void edtCentroCustoExit();
    virtual void edtPrazoExit();
    void edtQuantidadeEnter() override;
    virtual void edtProdutoFabricanteEnter();
    void TabSheet2Enter() override;
    void TabSheet2Exit() override;
    virtual void SpeedButton1Click();

protected:
    void MontarSelecao(TSelecao& selecao) override;
    std::unique_ptr<report::Report> CriarRelatorio() override;
    void HabilitarEdicao(bool habilitar) override;
    std::optional<QString> RecusaApagar() override;

private:
    void montarCabecalho();
    void montarItensRequisicao();
    void montarProcura();
    // The products of the cost centre's contract, after the question.
    void CarregarContrato();
    // Appends the contract's products with a quantity; returns how many had none.
    int copiarContrato(ds::Query& produtos, ds::Query& itens);

    QVariant m_centroAoEntrar;
    std::unique_ptr<ds::Query> m_itensImpressao;
    std::unique_ptr<report::DatasetPipeline> m_pplCabecalho, m_pplItens;
};
