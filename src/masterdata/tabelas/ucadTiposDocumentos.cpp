/*
 * Lists and edits the document types in the base list window. The constructor sets four grid
 * columns, showing the automatic flag as a check box and the situation through the pairs from
 * cadastros::ParesSituacao. FormCreate opens the users and document type tables and binds the
 * grid's data source to the latter.
 */
#include "masterdata/tabelas/ucadTiposDocumentos.h"

#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadTiposDocumentos::TcadTiposDocumentos(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Tipos de Documentos"));
    resize(640, 440);
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 36),
         wdg::GridColumn::of(QStringLiteral("CD_DOCUMENTO"), QStringLiteral("Numeração"), 12),
         wdg::GridColumn::of(QStringLiteral("TP_AUTOMATICO"), QStringLiteral("Auto"), 6).setCheck(),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 10)
             .setPairs(cadastros::ParesSituacao())});
}

void TcadTiposDocumentos::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmKalvorin->tblTiposDocumentos.open();
    dtsDB->setDataset(&dtmKalvorin->tblTiposDocumentos);
}
