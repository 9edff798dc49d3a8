#pragma once

#include "core/umstMaster.h"

class QCheckBox;
class QPushButton;
class QTabWidget;

namespace ds {
class DataSource;
}
namespace wdg {
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbNumberEdit;
} // namespace wdg

// "Configuração do Drevo": the one row of the purchasing configuration (warehouses, price
// rounding, product order, the names of the six price tables, sales defaults). The row is in
// edit while the window is up; "Con&firmar" saves it, any other way out gives the changes up.
class TcadConfiguracao : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadConfiguracao(QWidget* AOwner = nullptr);

    QTabWidget* pgcConfiguracao = nullptr;
    wdg::DbComboBox* cmbOrdemProdutos = nullptr;
    wdg::DbComboBox* cmbArredondamento = nullptr;
    wdg::DbNumberEdit* edtLinhasPedido = nullptr;
    wdg::DbLookupCombo* edtEstoquePedido = nullptr;
    wdg::DbLookupCombo* edtComissao = nullptr;
    wdg::DbComboBox* edtTabela = nullptr;
    wdg::DbLookupCombo* edtEstoqueVenda = nullptr;
    wdg::DbNumberEdit* edtLinhasVenda = nullptr;
    wdg::DbLookupCombo* edtContaReceita = nullptr;
    wdg::DbLookupCombo* edtContaCredito = nullptr;
    wdg::DbCheckBox* chkVendasLote = nullptr;
    wdg::DbLookupCombo* edtEstoqueCompra = nullptr;
    wdg::DbEdit* edtTabelaA = nullptr;
    wdg::DbEdit* edtTabelaB = nullptr;
    wdg::DbEdit* edtTabelaC = nullptr;
    wdg::DbEdit* edtTabelaD = nullptr;
    wdg::DbEdit* edtTabelaE = nullptr;
    wdg::DbEdit* edtTabelaF = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    ds::DataSource* dtsConfiguracao = nullptr;

    void FormCreate() override;
    void FormActivate() override;
    void FormClose() override;
    void btnConfirmarClick();
    void btnCancelarClick();
    void edtTabelaEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lists the controls pick from, and the price tables that have a name.
    void AbrirListas();
    void MontarTabelas();
};
