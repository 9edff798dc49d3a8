#include "masterdata/contas/ucadCentrosCusto.h"

#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "masterdata/contas/ucadCentrosCustoEditar.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"

#include <QAction>
#include <QActionGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>

TcadCentrosCusto::TcadCentrosCusto(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("Centros de Custo"));
    resize(860, 560);

    grdLista->setReadOnly(true);
    grdLista->setRowSelect(true);
    grdLista->setAllowInsert(false);
    grdLista->setItemDelegate(new cadastros::TNegritoSinteticas(grdLista));
    grdLista->setColumns(
        {wdg::GridColumn::of(QStringLiteral("CD_CLASSIFICACAO"), QStringLiteral("Classificação"), 18),
         wdg::GridColumn::of(QStringLiteral("TX_TITULO"), QStringLiteral("Título"), 42),
         wdg::GridColumn::of(QStringLiteral("CD_CENTROCUSTO"), QStringLiteral("Código"), 12),
         wdg::GridColumn::of(QStringLiteral("TP_CONTABILIZAR"), QStringLiteral("Contabilizar"), 10)
             .setCheck(),
         wdg::GridColumn::of(QStringLiteral("TP_SITUACAO"), QStringLiteral("Situação"), 9)
             .setPairs(cadastros::ParesSituacao())});

    QList<wdg::IncrementalSearch*> buscas;
    grpProcurar = cadastros::GrupoProcurar(
        this, dtsDB,
        {{"edtProcurarCodigo", QStringLiteral("Código Reduzido"), "CD_CENTROCUSTO"},
         {"edtProcurarClassificacao", QStringLiteral("Classificação"), "CD_CLASSIFICACAO"},
         {"edtProcurarTitulo", QStringLiteral("Título"), "TX_TITULO", 3}},
        buscas);
    edtProcurarCodigo = buscas[0];
    edtProcurarClassificacao = buscas[1];
    edtProcurarTitulo = buscas[2];
    Layout->insertWidget(0, grpProcurar);

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("MainMenu"));
    QMenu* mSelecionar = menu->addMenu(QStringLiteral("Selecionar"));
    mSelecionar->setObjectName(QStringLiteral("mnuSelecionar"));
    grpSelecionar = new QActionGroup(this);
    mnuAtivos = mSelecionar->addAction(QStringLiteral("Ativos"));
    mnuAtivos->setObjectName(QStringLiteral("mnuAtivos"));
    mnuInativos = mSelecionar->addAction(QStringLiteral("Inativos"));
    mnuInativos->setObjectName(QStringLiteral("mnuInativos"));
    for (QAction* a : {mnuAtivos, mnuInativos}) {
        a->setCheckable(true);
        grpSelecionar->addAction(a);
    }
    mnuAtivos->setChecked(true);
    QMenu* mImpressao = menu->addMenu(QStringLiteral("Impressão"));
    mImpressao->setObjectName(QStringLiteral("mnuImpressao"));
    mnuRelacaoCentrosCusto = mImpressao->addAction(QStringLiteral("Relação de Centros de Custo"));
    mnuRelacaoCentrosCusto->setObjectName(QStringLiteral("mnuRelacaoCentrosCusto"));
    DefinirMenu(menu);
    wdg::connectGuarded(mnuAtivos, &QAction::triggered, this, &TcadCentrosCusto::mnuAtivosClick);
    wdg::connectGuarded(mnuInativos, &QAction::triggered, this, &TcadCentrosCusto::mnuInativosClick);
    wdg::connectGuarded(mnuRelacaoCentrosCusto, &QAction::triggered, this,
                        &TcadCentrosCusto::mnuRelacaoCentrosCustoClick);

    navPrincipal->setHandler(wdg::NavButton::Insert, [this] { btnNovoClick(); });
    navPrincipal->setHandler(wdg::NavButton::Edit, [this] { btnModificarClick(); });
    connect(grdLista, &wdg::DbGrid::rowDoubleClicked, this, [this] {
        wdg::runGuarded([this] { btnModificarClick(); });
        navPrincipal->updateButtons();
    });
}

TcadCentrosCusto::~TcadCentrosCusto() = default;

void TcadCentrosCusto::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmSistema->tblEmpresa.open();
    dtmSistema->tblRelatorios.open();
    if (!dtmKalvorin->tblPlanoContas.active()) dtmKalvorin->tblPlanoContas.open();
    dtmKalvorin->tblContasReceitas.open();
    dtmKalvorin->tblContasDespesas.open();
    Selecionar(QStringLiteral("A"));
    mnuAtivos->setChecked(true);
    dtsDB->setDataset(&dtmKalvorin->tblCentrosCusto);

    pplCentrosCusto = std::make_unique<report::DatasetPipeline>(dtmKalvorin->dtsCentrosCusto);
    repCentrosCusto = std::make_unique<report::Report>(
        QStringLiteral("Relação de Centros de Custo"),
        cadastros::LayoutRelacao(
            QStringLiteral("Relação de Centros de Custo"), QStringLiteral("pplCentrosCusto"),
            {{QStringLiteral("Classificação"), QStringLiteral("CD_CLASSIFICACAO"), 0, 40},
             {QStringLiteral("Título"), QStringLiteral("TX_TITULO"), 40, 105},
             {QStringLiteral("Código"), QStringLiteral("CD_CENTROCUSTO"), 145, 30},
             {QStringLiteral("Contábil"), QStringLiteral("TP_CONTABILIZAR"), 175, 15}}));
    repCentrosCusto->setPipeline(QStringLiteral("pplCentrosCusto"), pplCentrosCusto.get());
    repCentrosCusto->setPipeline(QStringLiteral("pplEmpresa"), &dtmSistema->pplEmpresa);
    repCentrosCusto->setPipeline(QStringLiteral("pplSistema"), &dtmSistema->pplSistema);
}

void TcadCentrosCusto::Selecionar(const QString& situacao) {
    ds::Query& centros = dtmKalvorin->tblCentrosCusto;
    centros.setSQL(QStringLiteral("SELECT * FROM KLV_CENTROSCUSTO WHERE TP_SITUACAO = '%1' ORDER BY "
                                  "CD_CLASSIFICACAO, TX_TITULO ")
                       .arg(situacao));
    centros.open();
}

void TcadCentrosCusto::mnuAtivosClick() {
    Selecionar(QStringLiteral("A"));
    mnuAtivos->setChecked(true);
}

void TcadCentrosCusto::mnuInativosClick() {
    Selecionar(QStringLiteral("I"));
    mnuInativos->setChecked(true);
}

void TcadCentrosCusto::mnuRelacaoCentrosCustoClick() {
    dtmSistema->VisualizarRelatorio(*repCentrosCusto);
}

void TcadCentrosCusto::MostrarEditor() {
    TJanela::Nova<TcadCentrosCustoEditar>(this)->exec();
}

void TcadCentrosCusto::btnNovoClick() {
    dtmKalvorin->tblCentrosCusto.append();
    MostrarEditor();
    ds::Abort();
}

void TcadCentrosCusto::btnModificarClick() {
    ds::Query& centros = dtmKalvorin->tblCentrosCusto;
    if (centros.isEmpty()) ds::Abort();
    centros.edit();
    MostrarEditor();
    ds::Abort();
}

void TcadCentrosCusto::btnApagarClick() {
    const ds::Dataset* centros = dtsDB->dataset();
    if (centros && !centros->isEmpty() &&
        centros->fieldByName(QStringLiteral("TP_ACESSO")).asString() == QLatin1String("S")) {
        wdg::Dialogs::showMessage(QStringLiteral("Esta conta é de uso do sistema e não pode ser apagada."));
        ds::Abort();
    }
    TmstLista::btnApagarClick();
}
