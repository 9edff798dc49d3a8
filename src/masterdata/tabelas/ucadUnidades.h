#pragma once

#include "core/umstLista.h"

// "Unidades": the units of measure of the products.
class TcadUnidades : public TmstLista {
    Q_OBJECT

public:
    explicit TcadUnidades(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
