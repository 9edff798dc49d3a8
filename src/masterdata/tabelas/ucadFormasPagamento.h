#pragma once

#include "core/umstLista.h"

// "Formas de Pagamento": the payment forms of the documents.
class TcadFormasPagamento : public TmstLista {
    Q_OBJECT

public:
    explicit TcadFormasPagamento(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
