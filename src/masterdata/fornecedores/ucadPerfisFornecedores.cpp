/*
 * Lists supplier profiles: the constructor sets the title, size and grid columns, with the
 * situation shown through the shared situation pairs. FormCreate runs the base set-up, opens the
 * profiles and users tables, then binds dtsDB to the profiles.
 */
#include "masterdata/fornecedores/ucadPerfisFornecedores.h"

#include "data/udtmBrenmolt.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadPerfisFornecedores::TcadPerfisFornecedores(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Perfis de Fornecedores"));
    resize(600, 440);
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 40),
         wdg::GridColumn::of(QStringLiteral("CD_PERFIL"), QStringLiteral("Código"), 10),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 10)
             .setPairs(cadastros::ParesSituacao())});
}

void TcadPerfisFornecedores::FormCreate() {
    TmstLista::FormCreate();
    dtmBrenmolt->tblPerfisFornecedores.open();
    dtmSistema->tblUsuarios.open();
    // Bound last, once the profiles table is already open.
    dtsDB->setDataset(&dtmBrenmolt->tblPerfisFornecedores);
}
