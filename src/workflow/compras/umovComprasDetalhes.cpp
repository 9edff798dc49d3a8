/*
 * A modal view over the current invoice's item rows for typing lot, serial number, observation and
 * application, with code, description, unit and quantity shown read-only. Grid and navigator share
 * one data source on dtmDrevo->tblComprasProdutos, so what is typed here lands in the rows the
 * invoice window holds and saves. The grid allows no new rows and the navigator shows only Post
 * and Cancel, so rows are changed here but never added. Opening opens the applications table if
 * needed; closing saves a row left in edit.
 */
#include "workflow/compras/umovComprasDetalhes.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Navigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TmovComprasDetalhes::TmovComprasDetalhes(QWidget* AOwner) : TmstMaster(AOwner) {
    setObjectName(QStringLiteral("TmovComprasDetalhes"));
    setWindowTitle(QStringLiteral("Notas de Compra - Detalhes"));
    resize(900, 420);
    // The source sits on the shared item query itself, not on a copy, so the invoice window sees
    // every change made here.
    m_dtsItens = new ds::DataSource(&dtmDrevo->tblComprasProdutos, this);

    grdDetalhes = new wdg::DbGrid(this);
    grdDetalhes->setObjectName(QStringLiteral("grdDetalhes"));
    grdDetalhes->setAllowInsert(false);
    grdDetalhes->setDataSource(m_dtsItens);
    // A column the user sees but can never type in.
    const auto fixa = [](const char* campo, const char* titulo, int largura) {
        return wdg::GridColumn::of(QLatin1String(campo), QString::fromUtf8(titulo), largura).setReadOnly();
    };
    grdDetalhes->setColumns({
        fixa("CD_PRODUTO", "Código", 10),
        fixa("TX_PRODUTO", "Descrição", 30),
        fixa("TX_UNIDADE", "Unid.", 5),
        fixa("NR_QUANTIDADE", "Quant.", 8).setFormat(QStringLiteral("#,##0.###")),
        wdg::GridColumn::of(QStringLiteral("CD_LOTE"), QStringLiteral("Lote"), 10),
        wdg::GridColumn::of(QStringLiteral("CD_SERIE"), QStringLiteral("Nº Série"), 14),
        wdg::GridColumn::of(QStringLiteral("TX_OBSERVACAO"), QStringLiteral("Observação"), 24),
        wdg::GridColumn::of(QStringLiteral("TX_APLICACAO"), QStringLiteral("Aplicação"), 18),
    });

    navDetalhes = new wdg::Navigator(this);
    navDetalhes->setObjectName(QStringLiteral("navDetalhes"));
    navDetalhes->setVisibleButtons({wdg::NavButton::Post, wdg::NavButton::Cancel});
    // Each button is named "btnDet" followed by the navigator's own name for it without its first
    // three characters.
    for (const wdg::NavButton b : {wdg::NavButton::Post, wdg::NavButton::Cancel})
        navDetalhes->button(b)->setObjectName(QStringLiteral("btnDet") +
                                              wdg::Navigator::objectNameOf(b).mid(3));
    navDetalhes->setDataSource(m_dtsItens);

    auto* corpo = new QWidget(this);
    auto* coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(grdDetalhes, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(navDetalhes);
    rodape->addStretch(1);
    coluna->addLayout(rodape);
    InserirConteudo(corpo, 1);
}

void TmovComprasDetalhes::FormCreate() {
    TmstMaster::FormCreate();
    // Opened only when it is not active already.
    if (!dtmDrevo->tblAplicacoes.active()) dtmDrevo->tblAplicacoes.open();
}

void TmovComprasDetalhes::FormCloseQuery(bool& CanClose) {
    TmstMaster::FormCloseQuery(CanClose);
    // When the base class refuses to close, nothing is saved.
    if (!CanClose) return;
    // What was typed is kept: closing saves the row being edited.
    ds::Query& itens = dtmDrevo->tblComprasProdutos;
    if (itens.isEditing()) itens.post();
}
