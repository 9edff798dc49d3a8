#include "app/ufrmSelecionarTipo.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/StatusBar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelecionarTipo::TfrmSelecionarTipo(QWidget* AOwner, ds::Dataset* tipos) : TmstMaster(AOwner) {
    setObjectName(QStringLiteral("frmSelecionarTipo"));
    setWindowTitle(QStringLiteral("Selecionar Tipo"));
    if (!tipos && dtmDrevo) tipos = &dtmDrevo->tblTipos;

    dtsTipos = new ds::DataSource(tipos, this);
    dtsTipos->setObjectName(QStringLiteral("dtsTipos"));
    grdSeries = new wdg::DbGrid(this);
    grdSeries->setObjectName(QStringLiteral("grdSeries"));
    grdSeries->setRowSelect(true);
    grdSeries->setDataSource(dtsTipos);
    grdSeries->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 58)});
    // Room for the whole column and its row marker.
    grdSeries->setMinimumSize(grdSeries->charWidth() * 58 + 48, 220);

    btnConfirmar = new QPushButton(QStringLiteral("Con&firmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnFechar);
    Layout->addWidget(grdSeries, 1);
    Layout->addLayout(botoes);
    stbStatus->hide();

    wdg::connectGuarded(btnConfirmar, &QPushButton::clicked, this, &TfrmSelecionarTipo::btnConfirmarClick);
    wdg::connectGuarded(btnFechar, &QPushButton::clicked, this, &TfrmSelecionarTipo::btnFecharClick);
    wdg::connectGuarded(grdSeries, &wdg::DbGrid::rowDoubleClicked, this,
                        &TfrmSelecionarTipo::grdSeriesDblClick);
    grdSeries->setFocus();
}

void TfrmSelecionarTipo::btnConfirmarClick() {
    accept();
}

void TfrmSelecionarTipo::grdSeriesDblClick() {
    accept();
}

void TfrmSelecionarTipo::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    const bool enter = (Key == Qt::Key_Return || Key == Qt::Key_Enter) && Shift == Qt::NoModifier;
    if (enter && (focusWidget() == grdSeries || grdSeries->isAncestorOf(focusWidget()))) {
        Key = 0;
        grdSeriesDblClick();
        return;
    }
    TmstMaster::FormKeyDown(Key, Shift);
}

void TfrmSelecionarTipo::btnFecharClick() {
    reject();
}
