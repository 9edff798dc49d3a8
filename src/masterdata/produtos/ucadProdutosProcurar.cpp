// The product window's searches, selections and menus.

#include "masterdata/produtos/ucadProdutos.h"

#include "data/udtmDrevo.h"
#include "data/udtmKalvorin.h"
#include "data/udtmSistema.h"
#include "data/udtmZorvane.h"
#include "masterdata/produtos/ucadProdutosApoio.h"
#include "masterdata/produtos/ucadProdutosGrades.h"
#include "masterdata/produtos/ucadProdutosRegras.h"
#include "masterdata/produtos/ufrmAcoesEmLote.h"
#include "masterdata/produtos/ufrmReajustePrecoCompra.h"
#include "masterdata/tabelas/ucadClasses.h"
#include "masterdata/tabelas/ucadFabricantes.h"
#include "masterdata/tabelas/ucadGrupos.h"
#include "platform/firebird/Connection.h"
#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbImage.h"
#include "platform/widgets/DbLookupCombo.h"
#include "platform/widgets/DbNumberEdit.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "reports/uimpEtiquetasProdutos.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace produtos;
using wdg::Dialogs;

// ---------------------------------------------------------------------------------------------
// search and selection

void TcadProdutos::AbrirProdutos(const QString& sql, const QVariantMap& parametros) {
    // Every search reuses tblProdutos: setSQL replaces its query, and ORDER BY TX_DESCRICAO is
    // appended only when splitOrderBy finds no ORDER BY already in the SQL.
    ds::Query& p = dtmDrevo->tblProdutos;
    // In a stable order, which a long list is read in a window of.
    p.setSQL(ds::splitOrderBy(sql).second.isEmpty() ? sql + QStringLiteral("\nORDER BY TX_DESCRICAO") : sql);
    // The parameters are bound after the new SQL is in place and before open.
    for (auto i = parametros.begin(); i != parametros.end(); ++i)
        p.setParam(i.key(), i.value());
    p.open();
}

// The checked button chooses one field for both the dataset's order and the incremental search,
// then the first record is shown. An id outside 0 to 3, such as -1 when no button is checked,
// changes nothing, but focus still returns to the search box.
void TcadProdutos::rgpProcurarClick() {
    // Each handler here calls RecusarPendencias before the dataset is reopened or moved.
    RecusarPendencias();
    static const char* const campos[] = {"TX_DESCRICAO", "CD_PRODUTO", "CD_EAN", "CD_PRODUTO_FABRICANTE"};
    const int escolha = grpProcurarPor->checkedId();
    if (escolha >= 0 && escolha < 4) {
        const QString campo = QLatin1String(campos[escolha]);
        dtmDrevo->tblProdutos.setOrderBy(campo);
        edtProcurar->setSearchField(campo);
        Produtos().first();
    }
    edtProcurar->setFocus();
}

void TcadProdutos::btnProcurarSelecionarClick() {
    RecusarPendencias();
    const QString procura = edtProcurar->typedText();
    QVariantMap parametros;
    // Id 0 searches by description words and id 4 by supplier code. Every other id reopens
    // Produtos() through Abrir, with the typed text unused.
    switch (grpProcurarPor->checkedId()) {
    case 0:
        AbrirProdutos(SqlDescricao(procura, parametros), parametros);
        break;
    case 4:
        AbrirProdutos(SqlCodigoFornecedor(procura, parametros), parametros);
        break;
    default:
        Abrir(Produtos());
        break;
    }
}

// SqlAtivos has no ORDER BY, so AbrirProdutos adds the description order.
void TcadProdutos::btnProcurarTodosClick() {
    RecusarPendencias();
    AbrirProdutos(QLatin1String(SqlAtivos));
}

void TcadProdutos::btnSelSelecionarClick() {
    RecusarPendencias();
    QVariantMap parametros;
    const QString sql = SqlSelecionar(edtSelFornecedor->key(), edtSelFabricante->key(), parametros);
    AbrirProdutos(sql, parametros);
}

void TcadProdutos::btnSelTodosClick() {
    RecusarPendencias();
    AbrirProdutos(QLatin1String(SqlAtivos));
}

// A double click on the grid brings the first tab forward for the current product.
void TcadProdutos::grdDblClick() {
    pcClientes->setCurrentWidget(TabSheet1);
}

// ---------------------------------------------------------------------------------------------
// menus

namespace {

// Shared by the active and inactive menus: it writes the label into status panel 2 and opens
// tblTipos if it is closed, so its record count can be read.
void situacao(TcadProdutos* janela, const QString& tipo, const QString& rotulo) {
    janela->RecusarPendencias();
    janela->stbStatus->setPanelText(2, rotulo);
    ds::Query& tipos = dtmDrevo->tblTipos;
    if (!tipos.active()) tipos.open();
    QVariantMap parametros{{QStringLiteral("TP_SITUACAO"), tipo}};
    QString sql = QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO = :TP_SITUACAO");
    // Several types: the one chosen before the window opened.
    if (tipos.recordCount() > 1) {
        sql += QStringLiteral(" AND ID_TIPO = :ID_TIPO");
        // The type comes from tblTipos' current record.
        parametros.insert(QStringLiteral("ID_TIPO"), tipos.fieldByName(QStringLiteral("ID_TIPO")).value());
    }
    ds::Query& p = dtmDrevo->tblProdutos;
    // The order is fixed here because this query does not pass through AbrirProdutos.
    p.setSQL(sql + QStringLiteral(" ORDER BY TX_DESCRICAO"));
    for (auto i = parametros.begin(); i != parametros.end(); ++i)
        p.setParam(i.key(), i.value());
    p.open();
}

} // namespace

void TcadProdutos::mnuAtivosClick() {
    // The menu item is checked before the query runs.
    mnuAtivos->setChecked(true);
    situacao(this, QStringLiteral("A"), QStringLiteral("Ativos"));
}

void TcadProdutos::mnuInativosClick() {
    mnuInativos->setChecked(true);
    situacao(this, QStringLiteral("I"), QStringLiteral("Inativos"));
}

void TcadProdutos::mnuUsamComposicaoClick() {
    RecusarPendencias();
    const QVariant produto = Atual(Produtos(), "ID_PRODUTO");
    // With no current product, the list is left as it was. Otherwise, only active products that
    // list it as a component are shown.
    if (produto.isNull()) return;
    AbrirProdutos(
        QStringLiteral("SELECT * FROM DVO_PRODUTOS WHERE TP_SITUACAO='A' AND ID_PRODUTO IN (SELECT "
                       "ID_PRODUTO FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_COMPONENTE = :ID_COMPONENTE)"),
        {{QStringLiteral("ID_COMPONENTE"), produto}});
}

void TcadProdutos::mnuReajustarPrecosClick() {
    RecusarPendencias();
    // The position is remembered before the other window runs and restored after it. It is clamped
    // to at least 1 and applied only when the dataset is open and has rows.
    const int registro = Produtos().recNo();
    AbrirOutra(JanelaReajustePrecoCompra);
    ds::Dataset& p = Produtos();
    if (p.active() && !p.isEmpty()) p.setRecNo(std::max(registro, 1));
}

void TcadProdutos::mnuAtualizarPrecosFabricacaoClick() {
    RecusarPendencias();
    ds::Dataset& p = Produtos();
    p.first();
    // The loop visits every record from the first. Processing events while excluding user input
    // keeps the window painting but ignores clicks and keys, and the closing message appears even
    // when there were no rows.
    while (!p.eof()) {
        CalcularPrecoFabricacao();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        p.next();
    }
    Dialogs::information(QStringLiteral("Fim da Atualização dos Preços de Fabricação"));
}

void TcadProdutos::mnuGerarGradeClick() {
    RecusarPendencias();
    // Both windows run modally through exec, so the handler returns only after they close.
    TJanela::Nova<TcadProdutosGrades>(this)->exec();
}

void TcadProdutos::mnuAcoesEmLoteClick() {
    RecusarPendencias();
    TJanela::Nova<TfrmAcoesEmLote>(this)->exec();
}
