#pragma once

#include "core/umstLista.h"

// "Cadastro de Aplicações": the applications document items refer to; the situation is typed.
class TcadAplicacoes : public TmstLista {
    Q_OBJECT

public:
    explicit TcadAplicacoes(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
