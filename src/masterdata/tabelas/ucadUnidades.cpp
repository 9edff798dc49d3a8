/*
 * Lists and edits the units of measure in the base list window. The constructor sets the unit and
 * decimals columns, and FormCreate opens the users and units tables and binds the grid's data
 * source to the units.
 */
#include "masterdata/tabelas/ucadUnidades.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadUnidades::TcadUnidades(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Unidades"));
    resize(360, 420);
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unidade"), 12),
         wdg::GridColumn::of(QStringLiteral("NR_DECIMAIS"), QStringLiteral("Decimais"), 10)});
}

void TcadUnidades::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmDrevo->tblUnidades.open();
    dtsDB->setDataset(&dtmDrevo->tblUnidades);
}
