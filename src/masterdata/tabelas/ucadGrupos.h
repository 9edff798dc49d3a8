#pragma once

#include "core/umstLista.h"

// "Grupos": the product groups, each of one class, edited in a grid.
class TcadGrupos : public TmstLista {
    Q_OBJECT

public:
    explicit TcadGrupos(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
