#pragma once

#include "core/umstMaster.h"

namespace ds {
class DataSource;
}
namespace wdg {
class DbGrid;
class Navigator;
} // namespace wdg

// "Números de Séries": the serial numbers of the product's current lot (the lot the product
// window stands on). Opened by the products window's "Números de Série".
class TcadProdutosSeries : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadProdutosSeries(QWidget* AOwner = nullptr);

    ds::DataSource* dtsSeries = nullptr;
    wdg::DbGrid* grdSeries = nullptr;
    wdg::Navigator* navSeries = nullptr;

    void FormCreate() override;
    void FormCloseQuery(bool& CanClose) override;
};
