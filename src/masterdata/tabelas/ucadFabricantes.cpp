/*
 * Lists the manufacturers with code, commission and situation. The constructor sets the columns,
 * and FormCreate opens the users and manufacturers tables and binds dtsDB.
 */
#include "masterdata/tabelas/ucadFabricantes.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadFabricantes::TcadFabricantes(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Fabricantes"));
    resize(640, 460);
    // The commission uses the pattern "#,##0.00": two decimals with grouped thousands, so 1234.5
    // shows as 1,234.50. The situation shows "Ativo" or "Inativo" for the stored A or I.
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 40),
         wdg::GridColumn::of(QStringLiteral("CD_FABRICANTE"), QStringLiteral("Código"), 10),
         wdg::GridColumn::of(QStringLiteral("PR_REPRESENTANTE"), QStringLiteral("Comissão(%)"), 12)
             .setFormat(QStringLiteral("#,##0.00")),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 10)
             .setPairs(cadastros::ParesSituacao())});
}

void TcadFabricantes::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmDrevo->tblFabricantes.open();
    dtsDB->setDataset(&dtmDrevo->tblFabricantes);
}
