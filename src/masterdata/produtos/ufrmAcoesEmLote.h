#pragma once

#include "core/umstMaster.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ds {
class DataSource;
}
namespace wdg {
class DbGrid;
class LookupBox;
} // namespace wdg

// "Açoes Em Lote": sets the group or the class of every product a text filter shows. Opened by the
// products window's "Ações em Lote"; the filter is on the shared product dataset while it is open.
class TfrmAcoesEmLote : public TmstMaster {
    Q_OBJECT

public:
    explicit TfrmAcoesEmLote(QWidget* AOwner = nullptr);

    QLineEdit* edtFiltro = nullptr;
    QGroupBox* rgpCampo = nullptr;
    QButtonGroup* grpCampo = nullptr; // 0 "Código", 1 "Descrição"
    ds::DataSource* dtsProdutos = nullptr;
    wdg::DbGrid* grdProdutos = nullptr;
    wdg::LookupBox* edtGrupo = nullptr;
    QPushButton* btnGrupo = nullptr;
    wdg::LookupBox* edtClasse = nullptr;
    QPushButton* btnClasse = nullptr;

    void FormCreate() override;
    void FormClose() override;
    virtual void edtFiltroChange();
    // The button pressed decides the column: btnGrupo ID_GRUPO, btnClasse ID_CLASSE.
    virtual void Executar(QPushButton* Sender);
};
