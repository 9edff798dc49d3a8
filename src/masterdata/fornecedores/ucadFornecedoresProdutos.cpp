/*
 * Shows a read-only grid of products bought from the supplier that is current in
 * dtmKalvorin->dtsFornecedores. Each product row carries the quantity, unit, unit price and date
 * of one purchase item. The constructor builds the query, ties it to that supplier data source,
 * and binds the grid to it through dtsProdutos. FormShow opens the query and FormClose closes it,
 * so the rows are fetched only while the window is shown.
 */
#include "masterdata/fornecedores/ucadFornecedoresProdutos.h"

#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "platform/widgets/DbGrid.h"

TcadFornecedoresProdutos::TcadFornecedoresProdutos(QWidget* AOwner)
    : TmstMaster(AOwner), qryProdutos(dtmSistema->IBODatabase, QStringLiteral("qryProdutos")),
      dtsProdutos(&qryProdutos) {
    setWindowTitle(QStringLiteral("Produtos Comprados"));
    resize(860, 440);
    // The IN subquery keeps only the highest ID_ITEM of each product across every purchase from
    // any supplier. A product whose latest item came from another supplier therefore drops out,
    // even if this supplier sold it earlier. Nothing here sets :ID_FORNECEDOR directly; the query
    // is tied to the supplier data source below.
    qryProdutos.setSQL(QStringLiteral(
        "SELECT P.CD_PRODUTO, P.TX_DESCRICAO, C.DT_COMPRA, CP.NR_QUANTIDADE, CP.TX_UNIDADE, CP.VL_UNITARIO\n"
        "FROM DVO_PRODUTOS P, DVO_COMPRAS C, DVO_COMPRAS_PRODUTOS CP\n"
        "WHERE C.ID_FORNECEDOR = :ID_FORNECEDOR AND C.ID_COMPRA = CP.ID_COMPRA AND CP.ID_PRODUTO = "
        "P.ID_PRODUTO\n"
        "AND CP.ID_ITEM IN (SELECT MAX(ID_ITEM) FROM DVO_COMPRAS_PRODUTOS GROUP BY ID_PRODUTO)\n"
        "ORDER BY P.TX_DESCRICAO, C.DT_COMPRA"));
    qryProdutos.setReadOnly(true);
    qryProdutos.setMasterSource(&dtmKalvorin->dtsFornecedores);

    grdProdutos = new wdg::DbGrid(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDataSource(&dtsProdutos);
    grdProdutos->setColumns(
        {wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 14),
         wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 34),
         wdg::GridColumn::of(QStringLiteral("NR_QUANTIDADE"), QStringLiteral("Quantidade"), 10)
             .setFormat(QStringLiteral("#,##0.###")),
         wdg::GridColumn::of(QStringLiteral("TX_UNIDADE"), QStringLiteral("Un"), 4),
         wdg::GridColumn::of(QStringLiteral("VL_UNITARIO"), QStringLiteral("Vl.Unitário"), 12)
             .setFormat(QStringLiteral("#,##0.00")),
         wdg::GridColumn::of(QStringLiteral("DT_COMPRA"), QStringLiteral("Data Compra"), 11)
             .setFormat(QStringLiteral("dd/mm/yyyy"))});
    grdProdutos->setReadOnly(true);
    grdProdutos->setRowSelect(true);
    grdProdutos->setAlternatingRowColors(true);
    Layout->addWidget(grdProdutos, 1);
}

void TcadFornecedoresProdutos::FormShow() {
    TmstMaster::FormShow();
    CursorEspera();
    // The local struct's destructor puts the normal cursor back when FormShow leaves, including
    // when open() throws, so the wait cursor cannot stay on.
    struct Volta {
        ~Volta() { CursorNormal(); }
    } volta;
    qryProdutos.open();
}

void TcadFornecedoresProdutos::FormClose() {
    TmstMaster::FormClose();
    // The query is closed after the base close runs, so its rows are released whenever the window
    // closes and are fetched again on the next show.
    qryProdutos.close();
}
