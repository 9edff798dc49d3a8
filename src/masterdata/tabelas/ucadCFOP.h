#pragma once

#include "core/umstLista.h"

namespace wdg {
class DbMemo;
}

// "CFOP": the fiscal operation codes, with the description of the current one beside the grid.
class TcadCFOP : public TmstLista {
    Q_OBJECT

public:
    explicit TcadCFOP(QWidget* AOwner = nullptr);

    wdg::DbMemo* edtDescricao = nullptr;

    void FormCreate() override;
};
