#pragma once

#include "core/umstCadastro.h"

class QGroupBox;

namespace wdg {
class DbComboBox;
class DbEdit;
class DbGrid;
class Navigator;
} // namespace wdg

// "Classes": the product classes and, on "&Grupos", the groups of the current class. Typing is
// open only while a class is being added or modified.
class TcadClasses : public TmstCadastro {
    Q_OBJECT

public:
    explicit TcadClasses(QWidget* AOwner = nullptr);

    QGroupBox* grpCabecalho = nullptr;
    wdg::DbEdit* edtDescricao = nullptr;
    wdg::DbEdit* edtCodigo = nullptr;
    wdg::DbComboBox* cmbSite = nullptr;
    wdg::DbGrid* grdGrupos = nullptr;
    wdg::Navigator* navGrupos = nullptr;
    ds::DataSource* dtsGrupos = nullptr;

    void FormCreate() override;
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    void btnCancelarClick() override;

private:
    void AjustarEdicao();
};
