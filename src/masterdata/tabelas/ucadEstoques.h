#pragma once

#include "core/umstLista.h"

// "Estoques": the warehouses, each with the cost centre it belongs to.
class TcadEstoques : public TmstLista {
    Q_OBJECT

public:
    explicit TcadEstoques(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
