#pragma once

// Price inquiries: the unit prices one supplier gives for a list of products on a date, without
// quantities; a light record of what a product costs at a supplier, apart from the quotations.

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
} // namespace wdg

class TmovConsultas : public TmovDocumento {
    Q_OBJECT

public:
    explicit TmovConsultas(QWidget* AOwner = nullptr);
    ~TmovConsultas() override;

    // ---- header
    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbDateEdit* edtDataConsulta = nullptr;
    wdg::DbComboBox* cbxSituacao = nullptr; // edtSituacao of the base
    wdg::DbLookupCombo* edtFornecedor = nullptr;
    QToolButton* btnFornecedor = nullptr;

    // ---- items beyond the base's
    wdg::DbNumberEdit* edtValorUnitario = nullptr;

    // ---- search
    QLineEdit* edtProcurarNumero = nullptr;
    QComboBox* cbxProcurarSituacao = nullptr;

    // ---- handlers
    void FormCreate() override;

protected:
    void MontarSelecao(TSelecao& selecao) override;
    std::unique_ptr<report::Report> CriarRelatorio() override;

private:
    void montarCabecalho();
    void montarItensConsulta();
    void montarProcura();

    std::unique_ptr<ds::Query> m_itensImpressao, m_fornecedorImpressao;
    std::unique_ptr<report::DatasetPipeline> m_pplCabecalho, m_pplItens, m_pplFornecedor;
};
