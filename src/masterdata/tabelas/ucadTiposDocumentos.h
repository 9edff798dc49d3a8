#pragma once

#include "core/umstLista.h"

// "Tipos de Documentos": the document types of the payables.
class TcadTiposDocumentos : public TmstLista {
    Q_OBJECT

public:
    explicit TcadTiposDocumentos(QWidget* AOwner = nullptr);

    void FormCreate() override;
};
