/*
 * Lists the activities in a single description column. FormCreate runs the base setup, opens the
 * users table and the activities table, and only then points dtsDB at the activities.
 */
#include "masterdata/tabelas/ucadAtividades.h"

#include "data/udtmBrenmolt.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadAtividades::TcadAtividades(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Atividades"));
    resize(520, 440);
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 50)});
}

void TcadAtividades::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmBrenmolt->tblAtividades.open();
    dtsDB->setDataset(&dtmBrenmolt->tblAtividades);
}
