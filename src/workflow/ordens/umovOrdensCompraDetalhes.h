#pragma once

// The order's items with what each one is for: the application chosen from its list and an
// observation, the rest shown as it is.

#include "core/umstMaster.h"

namespace ds {
class DataSource;
}
namespace wdg {
class DbEdit;
class DbGrid;
class Navigator;
} // namespace wdg

class TmovOrdensCompraDetalhes : public TmstMaster {
    Q_OBJECT

public:
    explicit TmovOrdensCompraDetalhes(QWidget* AOwner = nullptr);

    wdg::DbGrid* grdDetalhes = nullptr;
    wdg::DbEdit* edtObservacao = nullptr;
    wdg::Navigator* navDetalhes = nullptr;
    ds::DataSource* dtsDetalhes = nullptr;
};
