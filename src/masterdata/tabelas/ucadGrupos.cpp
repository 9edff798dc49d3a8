/*
 * Lists the product groups in a grid. FormCreate opens the classes before the groups, binds dtsDB
 * to the groups and then sets the columns.
 */
#include "masterdata/tabelas/ucadGrupos.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadGrupos::TcadGrupos(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Grupos"));
    resize(640, 460);
}

void TcadGrupos::FormCreate() {
    TmstLista::FormCreate();
    dtmDrevo->tblClasses.open();
    dtmDrevo->tblGrupos.open();
    dtsDB->setDataset(&dtmDrevo->tblGrupos);
    // Classe shows the TX_DESCRICAO of the class whose ID_CLASSE matches the group's. Site is a
    // check column over TP_SITE.
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("CD_GRUPO"), QStringLiteral("Código"), 10),
         wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 36),
         wdg::GridColumn::of(QStringLiteral("ID_CLASSE"), QStringLiteral("Classe"), 28)
             .setLookup(&dtmDrevo->tblClasses, QStringLiteral("ID_CLASSE"), QStringLiteral("TX_DESCRICAO")),
         wdg::GridColumn::of(QStringLiteral("TP_SITE"), QStringLiteral("Site"), 6).setCheck()});
}
