/*
 * Builds the dialog that edits the current order's items in dtmDrevo's item table. It has a grid
 * where only the application column can be typed in, an observation edit, and a navigator with
 * only post and cancel. All three go through dtsDetalhes, so a change typed in the grid or the
 * edit is saved or undone by the same two buttons.
 */
#include "workflow/ordens/umovOrdensCompraDetalhes.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Navigator.h"
#include "workflow/ordens/umovOrdensCompraJanela.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TmovOrdensCompraDetalhes::TmovOrdensCompraDetalhes(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Ordens de Compra - Detalhes"));
    resize(820, 420);
    // The source wraps the same item table the order window works on, so the current row and any
    // pending edit are shared with that window.
    dtsDetalhes = new ds::DataSource(&dtmDrevo->tblOrdensCompraProdutos, this);
    dtsDetalhes->setObjectName(QStringLiteral("dtsDetalhes"));

    grdDetalhes = new wdg::DbGrid(this);
    grdDetalhes->setObjectName(QStringLiteral("grdDetalhes"));
    grdDetalhes->setDataSource(dtsDetalhes);
    grdDetalhes->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 12).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_PRODUTO"), QStringLiteral("Descrição"), 36).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Unid."), 5).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quant."), 8)
            .setFormat(QStringLiteral("#,##0.###"))
            .setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_APLICACAO"), QStringLiteral("Aplicacao"), 24),
    });
    // Only what the items are for is typed here: no rows come or go.
    grdDetalhes->setAllowInsert(false);
    ordem_compra_janela::esticarColuna(grdDetalhes, 1);
    Layout->addWidget(grdDetalhes, 1);

    // The observation edit is bound to TX_OBSERVACAO of the current item, the same row the grid
    // has selected.
    edtObservacao = wdg::bound<wdg::DbEdit>(this, "edtObservacao", dtsDetalhes, "TX_OBSERVACAO");
    navDetalhes = new wdg::Navigator(this);
    navDetalhes->setObjectName(QStringLiteral("navDetalhes"));
    navDetalhes->setVisibleButtons({wdg::NavButton::Post, wdg::NavButton::Cancel});
    // Each visible button is renamed from the navigator's own object name, with its first three
    // characters replaced by "btnDet".
    for (const wdg::NavButton b : {wdg::NavButton::Post, wdg::NavButton::Cancel})
        navDetalhes->button(b)->setObjectName(QStringLiteral("btnDet") +
                                              wdg::Navigator::objectNameOf(b).mid(3));
    navDetalhes->setDataSource(dtsDetalhes);

    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Observação"), this);
    // As the label's buddy, the observation edit takes the focus when the label's shortcut is
    // used.
    rotulo->setBuddy(edtObservacao);
    linha->addWidget(rotulo);
    linha->addWidget(edtObservacao, 1);
    linha->addSpacing(12);
    linha->addWidget(navDetalhes);
    Layout->addLayout(linha);
}
