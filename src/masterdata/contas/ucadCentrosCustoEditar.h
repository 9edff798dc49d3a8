/*
 * Declares the editor window for one cost centre: a TmstMaster form whose public members point at
 * data-bound edit, combo, lookup, number and check widgets, option groups and group boxes, plus
 * the confirm and cancel buttons with their click handlers. FormShow and FormClose override the
 * base form's lifecycle hooks, and AjustarOpcoes stays private to the class.
 */
#pragma once

#include "core/umstMaster.h"

// Forward declarations are enough because the header holds only pointers to these types; any file
// that dereferences them must include the full headers.
class QGroupBox;
class QLabel;
class QPushButton;

namespace wdg {
// Data-bound widget types from the wdg namespace, declared here for the same reason as the Qt
// classes above.
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbNumberEdit;
} // namespace wdg
namespace cadastros {
class TGrupoOpcoes;
}

// "Centros de Custo" editor: the one centre the list put into insert or edit. "Confirmar" posts
// it; any other way out cancels it. A centre of the system's own keeps its title.
class TcadCentrosCustoEditar : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadCentrosCustoEditar(QWidget* AOwner = nullptr);

    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbEdit* edtClassificacao = nullptr;
    wdg::DbEdit* edtTitulo = nullptr;
    wdg::DbComboBox* cmbSituacao = nullptr;
    cadastros::TGrupoOpcoes* rgpTipo = nullptr;
    cadastros::TGrupoOpcoes* rgpApropriacao = nullptr;
    QGroupBox* grpCalculo = nullptr;
    wdg::DbLookupCombo* edtContaRateio = nullptr;
    QGroupBox* grpResultado = nullptr;
    wdg::DbLookupCombo* edtContaDespesa = nullptr;
    QGroupBox* grpInformacoes = nullptr;
    wdg::DbEdit* edtEndereco = nullptr;
    wdg::DbEdit* edtBairro = nullptr;
    wdg::DbEdit* edtCidade = nullptr;
    wdg::DbEdit* edtEstado = nullptr;
    wdg::DbEdit* edtCep = nullptr;
    wdg::DbEdit* edtCnpj = nullptr;
    wdg::DbEdit* edtIe = nullptr;
    wdg::DbEdit* edtTelefone = nullptr;
    wdg::DbEdit* edtNome = nullptr;
    wdg::DbEdit* edtEmail = nullptr;
    wdg::DbNumberEdit* edtNumero = nullptr;
    wdg::DbEdit* edtComplemento = nullptr;
    wdg::DbEdit* edtMunicipio = nullptr;
    wdg::DbNumberEdit* edtEncargos = nullptr;
    wdg::DbCheckBox* chkCusto = nullptr;
    wdg::DbCheckBox* chkContabilizar = nullptr;
    QLabel* lblParent = nullptr;
    wdg::DbLookupCombo* edtParent = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void FormShow() override;
    void FormClose() override;
    void btnConfirmarClick();
    void btnCancelarClick();

private:
    void AjustarOpcoes();
};
