/*
 * Lists the CFOP codes with a memo of the current row's description beside the grid. The
 * constructor rebuilds the body: it takes the inherited grid out of the base layout, puts it in
 * one row with a memo bound to TL_DESCRICAO of dtsDB, and sets the columns. FormCreate then opens
 * the tables and gives dtsDB its dataset, and the memo follows that dataset's current row.
 */
#include "masterdata/tabelas/ucadCFOP.h"

#include "data/udtmDrevo.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbMemo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TcadCFOP::TcadCFOP(QWidget* AOwner) : TmstLista(AOwner) {
    setWindowTitle(QStringLiteral("CFOP"));
    resize(1024, 520);

    // The grid and, beside it, the memo of the current row.
    auto* corpo = new QWidget(this);
    auto* linha = new QHBoxLayout(corpo);
    linha->setContentsMargins(0, 0, 0, 0);
    // The grid leaves the base layout before it is reparented into the row, where it takes four of
    // the five stretch parts against the memo's one.
    Layout->removeWidget(grdLista);
    grdLista->setParent(corpo);
    linha->addWidget(grdLista, 4);
    auto* grupo = new QGroupBox(QStringLiteral("Descrição"), corpo);
    grupo->setObjectName(QStringLiteral("grpDescricao"));
    auto* caixa = new QVBoxLayout(grupo);
    edtDescricao = wdg::bound<wdg::DbMemo>(grupo, "edtDescricao", dtsDB, "TL_DESCRICAO");
    caixa->addWidget(edtDescricao);
    linha->addWidget(grupo, 1);
    InserirConteudo(corpo, 1);

    // A check column is as wide as its caption, never under 5: "IPI" (3 characters) gets 5 and
    // "Exportação" (10) gets 10.
    auto marca = [](const char* campo, const char* titulo) {
        const QString texto = QString::fromUtf8(titulo);
        return wdg::GridColumn::of(QLatin1String(campo), texto, std::max<int>(5, texto.size())).setCheck();
    };
    // TP_NF shows "Saída" for the stored S and "Entrada" for E.
    grdLista->setColumns({wdg::GridColumn::of(QStringLiteral("CD_CFOP"), QStringLiteral("Código"), 8),
                          wdg::GridColumn::of(QStringLiteral("TX_TITULO"), QStringLiteral("Título"), 30),
                          wdg::GridColumn::of(QStringLiteral("TP_NF"), QStringLiteral("Tipo"), 9)
                              .setPairs({{QStringLiteral("Saída"), QStringLiteral("S")},
                                         {QStringLiteral("Entrada"), QStringLiteral("E")}}),
                          marca("TP_ICMS", "ICMS"), marca("TP_IPI", "IPI"), marca("TP_VENDA", "Venda"),
                          marca("TP_COMISSAO", "Comissão"), marca("TP_IMPORTACAO", "Importação"),
                          marca("TP_EXPORTACAO", "Exportação")});
}

void TcadCFOP::FormCreate() {
    TmstLista::FormCreate();
    dtmSistema->tblUsuarios.open();
    dtmDrevo->tblCFOP.open();
    dtsDB->setDataset(&dtmDrevo->tblCFOP);
}
