#pragma once

#include "core/umstMaster.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"

namespace wdg {
class DbGrid;
}

// "Produtos Comprados": the products whose latest purchase of all came from the current supplier
// of the finance module, with that purchase's quantity, unit, unit price and date. Read only.
class TcadFornecedoresProdutos : public TmstMaster {
    Q_OBJECT

public:
    explicit TcadFornecedoresProdutos(QWidget* AOwner = nullptr);

    ds::Query qryProdutos;
    ds::DataSource dtsProdutos;
    wdg::DbGrid* grdProdutos = nullptr;

    void FormShow() override;
    void FormClose() override;
};
