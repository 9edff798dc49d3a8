#pragma once

#include "core/umstMaster.h"
#include "platform/dataset/Query.h"

class QGroupBox;
class QPushButton;

namespace wdg {
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbNumberEdit;
} // namespace wdg
namespace cadastros {
class TGrupoOpcoes;
}

// "Plano de Contas" editor: the one account the chart window put into insert or edit, on the
// finance module's chart dataset. "Confirmar" posts it and closes; any other way out cancels
// it, so the shared dataset is never left in edit behind the chart window.
class TcadPlanoContasEditar : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadPlanoContasEditar(QWidget* AOwner = nullptr);

    // The analytic accounts the two account pickers offer, open while the editor is shown.
    ds::Query tblPlanoContas;

    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbEdit* edtClassificacao = nullptr;
    wdg::DbEdit* edtTitulo = nullptr;
    cadastros::TGrupoOpcoes* rgpTipo = nullptr;
    cadastros::TGrupoOpcoes* rgpOrigem = nullptr;
    wdg::DbCheckBox* chkContabilizar = nullptr;
    wdg::DbComboBox* cmbExportacao = nullptr;
    cadastros::TGrupoOpcoes* rgpApropriacao = nullptr;
    QGroupBox* grpRateio = nullptr;
    wdg::DbLookupCombo* edtContaRateio = nullptr;
    QGroupBox* grpCalculo = nullptr;
    wdg::DbLookupCombo* edtContaCalculo = nullptr;
    wdg::DbNumberEdit* edtPercentual = nullptr;
    wdg::DbCheckBox* chkCusto = nullptr;
    wdg::DbComboBox* cmbSituacao = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    void FormShow() override;
    void FormClose() override;
    void btnConfirmarClick();
    void btnCancelarClick();

private:
    // What may be typed follows the type and the apportionment of the account.
    void AjustarOpcoes();
};
