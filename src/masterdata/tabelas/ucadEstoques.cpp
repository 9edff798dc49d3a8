/*
 * Lists the warehouses with the title of each one's cost centre. The constructor only sets the
 * title and size. FormCreate opens the tables, binds dtsDB and only then sets the columns.
 */
#include "masterdata/tabelas/ucadEstoques.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadEstoques::TcadEstoques(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Estoques"));
    resize(600, 440);
}

void TcadEstoques::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    // The centres offered are those the shared list selects (the active ones unless a window
    // chose otherwise).
    if (!dtmKalvorin->tblCentrosCusto.active()) dtmKalvorin->tblCentrosCusto.open();
    dtmDrevo->tblEstoques.open();
    dtsDB->setDataset(&dtmDrevo->tblEstoques);
    // ID_CENTROCUSTO shows the TX_TITULO of the tblCentrosCusto row with the same ID_CENTROCUSTO.
    // These columns are set after that table is open.
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 36),
         wdg::GridColumn::of(QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("Centro de Custo"), 36)
             .setLookup(&dtmKalvorin->tblCentrosCusto, QStringLiteral("ID_CENTROCUSTO"),
                        QStringLiteral("TX_TITULO"))});
}
