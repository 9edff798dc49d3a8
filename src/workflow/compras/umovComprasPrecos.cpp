/*
 * A fixed-size dialog shows the products table in a grid, with code and description read-only and
 * purchase value, margin and sale price editable. It keeps margin and sale price in step: a margin
 * written makes the sale prices be recalculated, and a sale price written makes the margins be
 * recalculated. Closing, whether by the button or any other way, first commits the grid editor and
 * saves the current row; if either fails, the dialog stays open.
 */
#include "workflow/compras/umovComprasPrecos.h"

#include "data/udtmDrevo.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Guard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TmovComprasPrecos::TmovComprasPrecos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TmovComprasPrecos"));
    setWindowTitle(QStringLiteral("Atualizar Preços de Venda"));
    m_dtsProdutos = new ds::DataSource(&dtmDrevo->tblProdutos, this);

    grdPrecos = new wdg::DbGrid(this);
    grdPrecos->setObjectName(QStringLiteral("grdPrecos"));
    grdPrecos->setAllowInsert(false);
    grdPrecos->setDataSource(m_dtsProdutos);
    grdPrecos->setColumns({
        wdg::GridColumn::of(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 10).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("TX_DESCRICAO"), QStringLiteral("Descrição"), 34).setReadOnly(),
        wdg::GridColumn::of(QStringLiteral("VL_COMPRA"), QStringLiteral("Valor Compra"), 11)
            .setFormat(QStringLiteral("#,##0.00")),
        wdg::GridColumn::of(QStringLiteral("PR_MARGEM_A"), QStringLiteral("% Margem"), 8)
            .setFormat(QStringLiteral("#,##0.00")),
        wdg::GridColumn::of(QStringLiteral("VL_VENDA_A"), QStringLiteral("Valor Venda"), 11)
            .setFormat(QStringLiteral("#,##0.00")),
    });
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setAutoDefault(false);

    auto* coluna = new QVBoxLayout(this);
    coluna->addWidget(grdPrecos, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);
    coluna->addLayout(rodape);
    setFixedSize(760, 380);

    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    // A margin or price written (the cell left) gives the other one.
    connect(m_dtsProdutos, &ds::DataSource::fieldChanged, this, [this](ds::Field* f) { aoMudarCampo(f); });
}

void TmovComprasPrecos::aoMudarCampo(ds::Field* campo) {
    // m_calculando stops re-entry, because the recalculation changes fields itself and so fires
    // fieldChanged again. Fim clears the flag on every way out, including an exception.
    if (!campo || m_calculando) return;
    m_calculando = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_calculando};
    if (campo->fieldName() == QLatin1String("PR_MARGEM_A"))
        wdg::runGuarded([this] { edtMArgemExit(); });
    else if (campo->fieldName() == QLatin1String("VL_VENDA_A"))
        wdg::runGuarded([this] { edtValorExit(); });
}

void TmovComprasPrecos::edtMArgemExit() {
    dtmDrevo->CalcularPrecosVenda();
}

void TmovComprasPrecos::edtValorExit() {
    dtmDrevo->CalcularMargens();
}

// accept() and reject() both end here, so Escape saves the row too.
void TmovComprasPrecos::done(int r) {
    // The row being edited is saved with the others.
    if (!grdPrecos->commitEditor()) return;
    // A failed save keeps the dialog open on the row that could not be saved.
    const bool gravou = wdg::runGuarded([] { dtmDrevo->tblProdutos.checkBrowseMode(); });
    if (!gravou) return;
    QDialog::done(r);
}
