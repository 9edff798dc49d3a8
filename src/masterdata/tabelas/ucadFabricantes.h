#pragma once

#include "core/umstLista.h"

// "Fabricantes": the manufacturers of the products, with the representative's commission.
class TcadFabricantes : public TmstLista {
    Q_OBJECT

public:
    explicit TcadFabricantes(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
