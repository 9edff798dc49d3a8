#pragma once

#include "core/umstLista.h"

// "Atividades": the activities of the suppliers.
class TcadAtividades : public TmstLista {
    Q_OBJECT

public:
    explicit TcadAtividades(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
