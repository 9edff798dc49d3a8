#pragma once

// The details of an invoice's items that the main grid leaves out: lot, serial number,
// observation and application of each product received.

#include "core/umstMaster.h"

namespace ds {
class DataSource;
}
namespace wdg {
class DbGrid;
class Navigator;
} // namespace wdg

class TmovComprasDetalhes : public TmstMaster {
    Q_OBJECT

public:
    explicit TmovComprasDetalhes(QWidget* AOwner = nullptr);

    wdg::DbGrid* grdDetalhes = nullptr;
    wdg::Navigator* navDetalhes = nullptr;

    void FormCreate() override;
    void FormCloseQuery(bool& CanClose) override;

private:
    ds::DataSource* m_dtsItens = nullptr;
};
