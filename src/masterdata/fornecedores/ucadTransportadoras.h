#pragma once

#include "core/umstCadastro.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace wdg {
class DbComboBox;
class DbEdit;
class DbGrid;
class Navigator;
} // namespace wdg

// "Transportadoras": the carriers with their contacts. The heading and the "&Cadastro" tab are
// open for typing only while a carrier is being added or modified; the document fields follow
// the kind of carrier (CNPJ and state registration of a company, CPF and identity card of a
// person), each kept in its own column.
class TcadTransportadoras : public TmstCadastro {
    Q_OBJECT

public:
    explicit TcadTransportadoras(QWidget* AOwner = nullptr);

    QGroupBox* grpCabecalho = nullptr;
    wdg::DbEdit* edtNome = nullptr;
    wdg::DbComboBox* cmbSituacao = nullptr;
    wdg::DbEdit* edtFantasia = nullptr;
    wdg::DbEdit* edtEndereco = nullptr;
    wdg::DbEdit* edtBairro = nullptr;
    wdg::DbEdit* edtCidade = nullptr;
    wdg::DbComboBox* cmbEstado = nullptr;
    wdg::DbEdit* edtCep = nullptr;
    wdg::DbComboBox* cmbTipo = nullptr;
    QLabel* lblCnpjcpf = nullptr;
    wdg::DbEdit* edtCnpjcpf = nullptr;
    QLabel* lblIeci = nullptr;
    wdg::DbEdit* edtIeci = nullptr;
    wdg::DbEdit* edtEmail = nullptr;
    wdg::DbEdit* edtSite = nullptr;
    wdg::DbEdit* edtTelefones = nullptr;
    wdg::DbEdit* edtPlaca = nullptr;
    wdg::DbComboBox* cmbPlacaEstado = nullptr;
    QGroupBox* grpContatos = nullptr;
    wdg::DbGrid* grdContatos = nullptr;
    wdg::Navigator* navContatos = nullptr;
    QPushButton* btnEnviarEmail = nullptr;
    ds::DataSource* dtsContatos = nullptr;

    void FormCreate() override;
    void btnNovoClick() override;
    void btnModificarClick() override;
    void btnConfirmarClick() override;
    void btnCancelarClick() override;
    void dtsDBDataChange(ds::Field* Field) override;
    void btnEnviarEmailClick();

private:
    // The heading and the "&Cadastro" tab take typing exactly while the carrier is being edited.
    void AjustarEdicao();
    // CNPJ and state registration of a company, CPF and identity card of a person.
    void MostrarDocumentos(bool pessoa);
};
