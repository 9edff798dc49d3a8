/*
 * Lists the payment forms with description and situation. FormCreate runs the base setup, opens
 * the users and payment-form tables and binds dtsDB to the payment forms.
 */
#include "masterdata/tabelas/ucadFormasPagamento.h"

#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"

TcadFormasPagamento::TcadFormasPagamento(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Formas de Pagamento"));
    resize(520, 440);
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 40),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 10)
             .setPairs(cadastros::ParesSituacao())});
}

void TcadFormasPagamento::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmKalvorin->tblFormasPagamento.open();
    dtsDB->setDataset(&dtmKalvorin->tblFormasPagamento);
}
