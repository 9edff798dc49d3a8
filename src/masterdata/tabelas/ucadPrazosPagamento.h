#pragma once

#include "core/umstLista.h"

class QTabWidget;

namespace wdg {
class DbGrid;
}

// "Prazos de Pagamento": the instalment terms ("Parcelados") and the fixed-day terms ("Dias
// Fixos") on two tabs; the navigator and the status bar work on the tab in use. Closing refreshes
// the combined list the documents pick terms from.
class TcadPrazosPagamento : public TmstLista {
    Q_OBJECT

public:
    explicit TcadPrazosPagamento(QWidget* AOwner = nullptr);

    QTabWidget* pgcPrazos = nullptr;
    QWidget* tbsParcelados = nullptr;
    QWidget* tbsFixos = nullptr;
    // grdLista (of the base) is the grid of "Parcelados".
    wdg::DbGrid* grdFixos = nullptr;

    void FormCreate() override;
    void FormCloseQuery(bool& CanClose) override;
    void tbsParceladosEnter();
    void tbsFixosEnter();

private:
    void trocarAba(int indice);
    int m_aba = 0;
};
