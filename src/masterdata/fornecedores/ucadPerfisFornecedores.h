#pragma once

#include "core/umstLista.h"

// "Perfis de Fornecedores": the supplier profiles.
class TcadPerfisFornecedores : public TmstLista {
    Q_OBJECT

public:
    explicit TcadPerfisFornecedores(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
