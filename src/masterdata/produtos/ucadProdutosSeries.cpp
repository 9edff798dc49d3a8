/*
 * Shows the product serial numbers held in the shared tblProdutosSeries dataset in a one-column
 * grid, with a navigator that offers only Post and Cancel. The constructor binds the grid and the
 * navigator to one data source. FormCreate opens the table if it is closed. FormCloseQuery posts
 * any edit in progress before the window goes.
 */
#include "masterdata/produtos/ucadProdutosSeries.h"

#include "data/udtmDrevo.h"
#include "masterdata/produtos/ucadProdutosApoio.h"
#include "platform/widgets/DbGrid.h"

#include <QLabel>

TcadProdutosSeries::TcadProdutosSeries(QWidget* AOwner) : TmstMaster(AOwner) {
    setWindowTitle(QStringLiteral("Números de Séries"));
    resize(360, 420);
    // With no data module, the source has no dataset and the grid and navigator show nothing.
    // FormCreate then opens nothing, and FormCloseQuery finds no dataset to post.
    dtsSeries = new ds::DataSource(dtmDrevo ? &dtmDrevo->tblProdutosSeries : nullptr, this);
    dtsSeries->setObjectName(QStringLiteral("dtsSeries"));
    grdSeries = produtos::Grade(
        this, "grdSeries", dtsSeries,
        {wdg::GridColumn::of(QStringLiteral("CD_SERIE"), QStringLiteral("Número de Série"), 30)});
    navSeries =
        produtos::Navegador(this, "navSeries", dtsSeries, {wdg::NavButton::Post, wdg::NavButton::Cancel});
    InserirConteudo(grdSeries, 1);
    InserirConteudo(navSeries);
}

void TcadProdutosSeries::FormCreate() {
    TmstMaster::FormCreate();
    if (dtmDrevo && !dtmDrevo->tblProdutosSeries.active()) dtmDrevo->tblProdutosSeries.open();
}

void TcadProdutosSeries::FormCloseQuery(bool& CanClose) {
    TmstMaster::FormCloseQuery(CanClose);
    // A number being typed is kept, not lost with the window.
    ds::Dataset* series = dtsSeries->dataset();
    if (series && series->isEditing()) series->checkBrowseMode();
}
