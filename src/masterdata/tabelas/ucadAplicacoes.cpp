/*
 * Lists the applications in the inherited grid. The constructor sets the title, size and two
 * columns, and FormCreate runs the base setup, opens the applications table and binds dtsDB to it.
 */
#include "masterdata/tabelas/ucadAplicacoes.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadAplicacoes::TcadAplicacoes(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Cadastro de Aplicações"));
    resize(520, 440);
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 40),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 8)});
}

void TcadAplicacoes::FormCreate() {
    TmstLista::FormCreate();
    dtmDrevo->tblAplicacoes.open();
    dtsDB->setDataset(&dtmDrevo->tblAplicacoes);
}
