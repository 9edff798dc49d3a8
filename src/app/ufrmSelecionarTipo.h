#pragma once

#include "core/umstMaster.h"

class QPushButton;

namespace ds {
class DataSource;
class Dataset;
} // namespace ds
namespace wdg {
class DbGrid;
}

// "Selecionar Tipo": the product type the products window will list. OK leaves the chosen type
// as the current row of the types dataset.
class TfrmSelecionarTipo : public TmstMaster {
    Q_OBJECT

public:
    // tipos: the product types (the purchasing data module's tblTipos when none is given).
    explicit TfrmSelecionarTipo(QWidget* AOwner = nullptr, ds::Dataset* tipos = nullptr);

    ds::DataSource* dtsTipos = nullptr;
    wdg::DbGrid* grdSeries = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnFechar = nullptr;

    virtual void btnConfirmarClick();
    virtual void grdSeriesDblClick();
    virtual void btnFecharClick();
    // Enter on the grid chooses its row, as a double click does.
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
};
