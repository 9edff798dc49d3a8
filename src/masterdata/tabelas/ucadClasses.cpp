/*
 * Edits product classes. A header group with the class fields sits above the inherited tabs, and
 * the "&Grupos" tab holds a grid and navigator of the class's groups. Both are enabled only while
 * EmEdicao is true, and AjustarEdicao checks this again on every state or dataset change of dtsDB.
 * The groups' data source is created in FormCreate, so until then dtsGrupos is null and the
 * confirm and cancel handlers skip it. New and modify bring the groups tab forward, and confirm or
 * cancel then finish a group row left in edit.
 */
#include "masterdata/tabelas/ucadClasses.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

TcadClasses::TcadClasses(QWidget* AOwner) : TmstCadastro(AOwner) {
    setWindowTitle(QStringLiteral("Classes"));
    TabularComoVisto();
    resize(640, 520);

    grpCabecalho = new QGroupBox(this);
    grpCabecalho->setObjectName(QStringLiteral("grpCabecalho"));
    edtDescricao = wdg::bound<wdg::DbEdit>(grpCabecalho, "edtDescricao", dtsDB, "TX_DESCRICAO");
    edtCodigo = wdg::bound<wdg::DbEdit>(grpCabecalho, "edtCodigo", dtsDB, "CD_CLASSE");
    cmbSite = wdg::bound<wdg::DbComboBox>(grpCabecalho, "cmbSite", dtsDB, "TP_SITE");
    cmbSite->setPairs(
        {{QStringLiteral("Sim"), QStringLiteral("S")}, {QStringLiteral("Não"), QStringLiteral("N")}});
    auto* cabecalho = new QGridLayout(grpCabecalho);
    // Each caption is made the buddy of its control, so a mnemonic in it moves the focus there.
    // Captions fill row 0 and controls row 1, and the description column gets four times the
    // stretch of each of the others.
    const auto rotulo = [this](const QString& texto, QWidget* controle) {
        auto* l = new QLabel(texto, grpCabecalho);
        l->setBuddy(controle);
        return l;
    };
    cabecalho->addWidget(rotulo(QStringLiteral("Descrição"), edtDescricao), 0, 0);
    cabecalho->addWidget(rotulo(QStringLiteral("Código"), edtCodigo), 0, 1);
    cabecalho->addWidget(rotulo(QStringLiteral("Site"), cmbSite), 0, 2);
    cabecalho->addWidget(edtDescricao, 1, 0);
    cabecalho->addWidget(edtCodigo, 1, 1);
    cabecalho->addWidget(cmbSite, 1, 2);
    cabecalho->setColumnStretch(0, 4);
    cabecalho->setColumnStretch(1, 1);
    cabecalho->setColumnStretch(2, 1);
    // The header goes at index 0 of the base layout, above whatever that layout already holds.
    Layout->insertWidget(0, grpCabecalho);

    pcClientes->setTabText(pcClientes->indexOf(TabSheet1), QStringLiteral("&Grupos"));
    grdGrupos = new wdg::DbGrid(TabSheet1);
    grdGrupos->setObjectName(QStringLiteral("grdGrupos"));
    grdGrupos->setAlternatingRowColors(true);
    grdGrupos->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 36),
         wdg::GridColumn::of(QStringLiteral("CD_GRUPO"), QStringLiteral("Código"), 10),
         wdg::GridColumn::of(QStringLiteral("TP_SITE"), QStringLiteral("Site"), 6).setCheck()});
    navGrupos = new wdg::Navigator(TabSheet1);
    navGrupos->setObjectName(QStringLiteral("navGrupos"));
    navGrupos->setVisibleButtons(
        {wdg::NavButton::Insert, wdg::NavButton::Delete, wdg::NavButton::Post, wdg::NavButton::Cancel});
    navGrupos->setInsertAppends(true);
    auto* grupos = new QVBoxLayout(TabSheet1);
    grupos->addWidget(grdGrupos, 1);
    grupos->addWidget(navGrupos);

    edtProcurar->setSearchField(QStringLiteral("TX_DESCRICAO"));
    grdProcurar->setColumns(
        {wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 40),
         wdg::GridColumn::of(QStringLiteral("CD_CLASSE"), QStringLiteral("Código"), 12)});

    // Both signals call AjustarEdicao. The call below sets the enabling once, before any dataset
    // is bound.
    connect(dtsDB, &ds::DataSource::stateChanged, this, &TcadClasses::AjustarEdicao);
    connect(dtsDB, &ds::DataSource::dataSetChanged, this, &TcadClasses::AjustarEdicao);
    // Once the class is in edit, the typing starts at its description.
    connect(navPrincipal, &wdg::Navigator::actionDone, this, [this](wdg::NavButton b) {
        if ((b == wdg::NavButton::Insert || b == wdg::NavButton::Edit) && EmEdicao())
            edtDescricao->setFocus();
    });
    AjustarEdicao();
}

void TcadClasses::FormCreate() {
    TmstCadastro::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmDrevo->tblClasses.open();
    dtmDrevo->tblClassesGrupos.open();
    // Created here, after the groups table is open, with the window as parent. From this point the
    // grid and navigator of the tab read it.
    dtsGrupos = new ds::DataSource(&dtmDrevo->tblClassesGrupos, this);
    dtsGrupos->setObjectName(QStringLiteral("dtsGrupos"));
    grdGrupos->setDataSource(dtsGrupos);
    navGrupos->setDataSource(dtsGrupos);
    dtsDB->setDataset(&dtmDrevo->tblClasses);
    // Enabling is checked again now that dtsDB has its dataset.
    AjustarEdicao();
}

void TcadClasses::AjustarEdicao() {
    const bool editando = EmEdicao();
    grpCabecalho->setEnabled(editando);
    TabSheet1->setEnabled(editando);
}

// After the base handles the new or modified record (here and in btnModificarClick), the groups
// tab is shown so group rows can be typed.
void TcadClasses::btnNovoClick() {
    TmstCadastro::btnNovoClick();
    pcClientes->setCurrentWidget(TabSheet1);
}

void TcadClasses::btnModificarClick() {
    TmstCadastro::btnModificarClick();
    pcClientes->setCurrentWidget(TabSheet1);
}

// The grupos typed on the tab are confirmed or cancelled with the record they belong to.
void TcadClasses::btnConfirmarClick() {
    // The class is confirmed by the base first. Then a group row still in edit is posted. With no
    // groups data source, nothing more is done; cancel below follows the same order.
    TmstCadastro::btnConfirmarClick();
    if (ds::Dataset* d = dtsGrupos ? dtsGrupos->dataset() : nullptr; d && d->isEditing()) d->post();
}

void TcadClasses::btnCancelarClick() {
    TmstCadastro::btnCancelarClick();
    if (ds::Dataset* d = dtsGrupos ? dtsGrupos->dataset() : nullptr; d && d->isEditing()) d->cancel();
}
