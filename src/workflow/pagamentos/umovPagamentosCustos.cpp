/*
 * Splits the finance module's current payable across rows of tblPagamentosCustos, each with a cost
 * centre, an expense account and an amount, edited in a grid that has a post/cancel navigator.
 * Lançar replaces all rows with the shares from RateioInicial. Every other save is routed through
 * a beforePost hook into GravarLinha and through an afterPost hook into Balancear, which rewrites
 * the last row. These writes go through EmTransacao together with the payable, whose centre and
 * account are then cleared. The three m_ flags mark saves made by this code, so the hooks pass
 * those saves straight to the previous handlers, which the destructor puts back.
 */
#include "workflow/pagamentos/umovPagamentosCustos.h"

#include "data/udtmKalvorin.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Formats.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Navigator.h"
#include "workflow/compras/CalculoCompras.h"
#include "workflow/compras/umovComprasOrdens.h"
#include "workflow/documento/umovDocumento.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using money::Currency;

namespace {

// The field that holds each row's amount. The grid column, the check before saving and the
// balancing all read it through this name.
const QString kValor = QStringLiteral("VL_PAGAMENTO");

// Datasets that are already open, possibly by other windows, are not reopened.
void abrir(ds::Dataset& d) {
    if (!d.active()) d.open();
}

} // namespace

TmovPagamentosCustos::TmovPagamentosCustos(QWidget* AOwner) : TmstMaster(AOwner) {
    setObjectName(QStringLiteral("TmovPagamentosCustos"));
    setWindowTitle(QStringLiteral("Pagamentos - Apropriação de Custo"));
    resize(640, 380);
    TdtmKalvorin& k = *dtmKalvorin;
    dtsPagamentos = new ds::DataSource(&k.tblPagamentosCustos, this);
    dtsPagamentos->setObjectName(QStringLiteral("dtsPagamentos"));

    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Nº de Lançamentos:"), this);
    // Starts at 2 shares. The text is read by compras::NumeroLancamentos only when Lançar is
    // pressed.
    edtLancamentos = new QLineEdit(QStringLiteral("2"), this);
    edtLancamentos->setObjectName(QStringLiteral("edtLancamentos"));
    edtLancamentos->setMaximumWidth(60);
    rotulo->setBuddy(edtLancamentos);
    btnCancelar = new QPushButton(QStringLiteral("Lançar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    linha->addWidget(rotulo);
    linha->addWidget(edtLancamentos);
    linha->addWidget(btnCancelar);
    linha->addStretch(1);

    grdProcurar = new wdg::DbGrid(this);
    grdProcurar->setObjectName(QStringLiteral("grdProcurar"));
    grdProcurar->setAllowInsert(false);
    grdProcurar->setDataSource(dtsPagamentos);
    grdProcurar->setColumns({
        wdg::GridColumn::of(QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("Centro de Custo"), 28)
            .setLookup(&k.tblCentrosCusto, QStringLiteral("ID_CENTROCUSTO"), QStringLiteral("TX_TITULO")),
        wdg::GridColumn::of(QStringLiteral("ID_CONTA_DESPESA"), QStringLiteral("Conta de Despesa"), 28)
            .setLookup(&k.tblContasDespesas, QStringLiteral("ID_PLANOCONTA"), QStringLiteral("TX_TITULO")),
        wdg::GridColumn::of(kValor, QStringLiteral("Valor"), 12).setFormat(QStringLiteral("#,##0.00")),
    });

    navCustos = new wdg::Navigator(this);
    navCustos->setObjectName(QStringLiteral("navCustos"));
    // Only Post and Cancel are shown: rows come from Lançar, and the grid refuses inserts.
    navCustos->setVisibleButtons({wdg::NavButton::Post, wdg::NavButton::Cancel});
    // Each button's object name is btnCusto followed by the navigator's own name for that button
    // with its first three characters dropped.
    for (const wdg::NavButton b : {wdg::NavButton::Post, wdg::NavButton::Cancel})
        navCustos->button(b)->setObjectName(QStringLiteral("btnCusto") +
                                            wdg::Navigator::objectNameOf(b).mid(3));
    navCustos->setDataSource(dtsPagamentos);

    auto* corpo = new QWidget(this);
    auto* coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addLayout(linha);
    coluna->addWidget(grdProcurar, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(navCustos);
    rodape->addStretch(1);
    coluna->addLayout(rodape);
    InserirConteudo(corpo, 1);

    wdg::connectGuarded(btnCancelar, &QPushButton::clicked, this, &TmovPagamentosCustos::btnCancelarClick);
    // Leaving a column, and entering or leaving the centre's.
    connect(grdProcurar->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex& anterior) {
                if (!anterior.isValid() || !atual.isValid()) return;
                // Moving between rows within one column is not a column exit.
                if (anterior.column() == atual.column()) return;
                // Leaving column 0, the centre column, is handled first, before the balance and
                // before any entry into column 0.
                if (anterior.column() == 0) wdg::runGuarded([this] { edtCentroCustoExit(); });
                // Only a column change within the same row counts as leaving the column and
                // triggers balancing. A move that also changes row does not.
                if (anterior.row() == atual.row()) wdg::runGuarded([this] { grdProcurarColExit(); });
                if (atual.column() == 0) wdg::runGuarded([this] { edtCentroCustoEnter(); });
            });

    // Every row saved, however it is saved, is checked first and then written together with the
    // balancing and the payable's own centre and account in one transaction.
    ds::Query& custos = k.tblPagamentosCustos;
    // The hook replaces whatever beforePost the shared query had. The replaced handler is kept,
    // still runs for this window's own saves, and is put back by the destructor.
    m_antesGravarAnterior = custos.beforePost;
    custos.beforePost = [this, anterior = m_antesGravarAnterior](ds::Dataset& d) {
        // A save made by Lançar, by balancing or from inside GravarLinha has already been checked,
        // so it only goes to the previous handler.
        if (m_lancando || m_balanceando || m_gravando) {
            if (anterior) anterior(d);
            return;
        }
        // Every other save is checked and written here, whether from the grid, the navigator or
        // closing the window. The previous handler then runs in the nested post that GravarLinha
        // makes.
        GravarLinha(d);
    };
    m_aposGravarAnterior = custos.afterPost;
    custos.afterPost = [this, anterior = m_aposGravarAnterior](ds::Dataset& d) {
        // The previous afterPost runs first, and the last row is balanced after it.
        if (anterior) anterior(d);
        // Inside a row's save the balance fails with it, so that neither stays.
        if (m_gravando)
            dtsPagamentosUpdateData();
        else
            wdg::runGuarded([this] { dtsPagamentosUpdateData(); });
    };
}

TmovPagamentosCustos::~TmovPagamentosCustos() {
    // Both hooks capture this, so they must be restored before the window goes. Without the data
    // module there is nothing to restore.
    if (!dtmKalvorin) return;
    dtmKalvorin->tblPagamentosCustos.beforePost = m_antesGravarAnterior;
    dtmKalvorin->tblPagamentosCustos.afterPost = m_aposGravarAnterior;
}

void TmovPagamentosCustos::FormCreate() {
    TmstMaster::FormCreate();
    TdtmKalvorin& k = *dtmKalvorin;
    // These are the lookups behind the grid columns, the payable and its rows. Any that are
    // already open are left as they are.
    for (ds::Dataset* d :
         std::initializer_list<ds::Dataset*>{&k.tblCentrosCusto, &k.tblContasDespesas, &k.tblPlanoContas,
                                             &k.tblPagamentos, &k.tblPagamentosCustos})
        abrir(*d);
}

void TmovPagamentosCustos::FormShow() {
    TmstMaster::FormShow();
    // Nothing is written on opening: the payable keeps its centre and account until rows of its
    // apportionment are saved.
}

void TmovPagamentosCustos::FormCloseQuery(bool& CanClose) {
    TmstMaster::FormCloseQuery(CanClose);
    // A refused close keeps a pending edit unsaved.
    if (!CanClose) return;
    ds::Query& custos = dtmKalvorin->tblPagamentosCustos;
    // A row still being edited is saved through the same hook as any other save, so it is checked
    // and balanced.
    if (custos.isEditing()) custos.post();
}

void TmovPagamentosCustos::btnCancelarClick() {
    ds::Query& pagamento = dtmKalvorin->tblPagamentos;
    ds::Query& custos = dtmKalvorin->tblPagamentosCustos;
    // Without a current payable there is nothing to split.
    if (!pagamento.active() || pagamento.isEmpty()) return;
    const int n = compras::NumeroLancamentos(edtLancamentos->text());
    const std::vector<Currency> valores =
        compras::RateioInicial(pagamento.fieldByName(QStringLiteral("VL_DOCUMENTO")).asCurrency(), n);
    m_lancando = true;
    // The destructor of fim resets m_lancando when the method ends, even if the transaction
    // throws.
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_lancando};
    // A pending edit is dropped before the rows are deleted.
    custos.cancel();
    // The old rows go and the new ones come together, and the payable's centre and account with
    // them.
    compras::EmTransacao({&custos, &pagamento}, [&] {
        TPausaControles pausa(custos);
        // Removing the first row until none remain empties the list wherever remove leaves the
        // cursor.
        while (!custos.isEmpty()) {
            custos.first();
            custos.remove();
        }
        // Each share gets the payable's current centre and account. They are read here, before
        // EsvaziarPagamento clears them at the end.
        for (const Currency& v : valores) {
            custos.append();
            custos.fieldByName(QStringLiteral("ID_CENTROCUSTO"))
                .setValue(pagamento.fieldByName(QStringLiteral("ID_CENTROCUSTO")).value());
            custos.fieldByName(QStringLiteral("ID_CONTA_DESPESA"))
                .setValue(pagamento.fieldByName(QStringLiteral("ID_CONTA_DESPESA")).value());
            custos.fieldByName(kValor).setAsCurrency(v);
            custos.post();
        }
        custos.first();
        // With no shares the old rows are still deleted, but the payable keeps its centre and
        // account.
        if (!valores.empty()) EsvaziarPagamento();
    });
}

void TmovPagamentosCustos::EsvaziarPagamento() {
    // Once apportioned, the payable's centre and account live only in its rows.
    ds::Query& pagamento = dtmKalvorin->tblPagamentos;
    ds::Field& centro = pagamento.fieldByName(QStringLiteral("ID_CENTROCUSTO"));
    ds::Field& conta = pagamento.fieldByName(QStringLiteral("ID_CONTA_DESPESA"));
    // When both are already empty the payable is not edited, so it gets no needless post.
    if (centro.isNull() && conta.isNull()) return;
    pagamento.edit();
    centro.clear();
    conta.clear();
    pagamento.post();
}

std::optional<Currency> TmovPagamentosCustos::UltimoComLinha(const ds::Dataset& custos,
                                                             Currency editado) const {
    ds::Query& pagamento = dtmKalvorin->tblPagamentos;
    std::vector<Currency> valores;
    const ds::Field& valor = custos.fieldByName(kValor);
    // recNo counts from 1, so atual is the zero-based position of the row being edited, and that
    // row's stored amount is replaced by editado.
    const int atual = custos.recNo() - 1;
    for (int i = 0; i < custos.recordCount(); ++i)
        valores.push_back(i == atual ? editado : Currency(custos.valueAt(i, valor).toDouble()));
    // In Insert state the edited amount is appended as a further row, on top of the saved ones.
    if (custos.state() == ds::DataSetState::Insert) valores.push_back(editado);
    return compras::UltimoRateioAjustado(valores,
                                         pagamento.fieldByName(QStringLiteral("VL_DOCUMENTO")).asCurrency());
}

void TmovPagamentosCustos::GravarLinha(ds::Dataset& custos) {
    ds::Query& pagamento = dtmKalvorin->tblPagamentos;
    // With no payable the row is neither checked nor written here.
    if (!pagamento.active() || pagamento.isEmpty()) return;
    const std::optional<Currency> ultimo = UltimoComLinha(custos, custos.fieldByName(kValor).asCurrency());
    // Only a negative last row is refused, meaning the other rows already exceed the payable's
    // amount. No value, or a value of zero or more, lets the save go on.
    if (ultimo && *ultimo < 0) {
        wdg::Dialogs::warning(
            QStringLiteral(
                "A soma dos lançamentos ultrapassa o valor do pagamento (%1). Informe um valor menor.")
                .arg(money::FormatFloat(QStringLiteral("#,##0.00"),
                                        pagamento.fieldByName(QStringLiteral("VL_DOCUMENTO")).asFloat())));
        // ds::Abort ends this save after the warning.
        ds::Abort();
    }
    m_gravando = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_gravando};
    // The row, the last row's balance and the payable's centre and account, all or none.
    compras::EmTransacao({&dtmKalvorin->tblPagamentosCustos, &pagamento}, [&] {
        custos.post();
        EsvaziarPagamento();
    });
}

void TmovPagamentosCustos::dtsPagamentosUpdateData() {
    Balancear();
}

void TmovPagamentosCustos::grdProcurarColExit() {
    Balancear();
}

void TmovPagamentosCustos::Balancear() {
    // Saves made by Lançar, and the last row's own post made from here, return at once instead of
    // balancing again.
    if (m_lancando || m_balanceando) return;
    ds::Query& pagamento = dtmKalvorin->tblPagamentos;
    ds::Query& custos = dtmKalvorin->tblPagamentosCustos;
    if (!pagamento.active() || pagamento.isEmpty() || !custos.active() || custos.isEmpty()) return;
    m_balanceando = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_balanceando};
    std::vector<Currency> valores;
    const ds::Field& valor = custos.fieldByName(kValor);
    for (int i = 0; i < custos.recordCount(); ++i)
        valores.push_back(Currency(custos.valueAt(i, valor).toDouble()));
    const std::optional<Currency> ultimo = compras::UltimoRateioAjustado(
        valores, pagamento.fieldByName(QStringLiteral("VL_DOCUMENTO")).asCurrency());
    // No value means the rows already add up to VL_DOCUMENTO.
    if (!ultimo) return;
    // Rows already saved beyond the payable's amount are not balanced into a negative one.
    if (*ultimo < 0) return;
    TPausaControles pausa(custos);
    // The cursor goes to the last row to write it and comes back afterwards. The old position is
    // restored only if that row number still exists.
    const int posicao = custos.recNo();
    const auto escrever = [&] {
        custos.last();
        custos.edit();
        custos.fieldByName(kValor).setAsCurrency(*ultimo);
        custos.post();
    };
    // Inside GravarLinha, its transaction already covers the row and the payable, so only the last
    // row is written. Otherwise a transaction of its own also clears the payable's centre and
    // account.
    if (m_gravando)
        escrever();
    else
        compras::EmTransacao({&custos, &pagamento}, [&] {
            escrever();
            EsvaziarPagamento();
        });
    if (posicao > 0 && posicao <= custos.recordCount()) custos.setRecNo(posicao);
}

void TmovPagamentosCustos::edtCentroCustoEnter() {
    TmovDocumento::SomenteAtivos(dtmKalvorin->tblCentrosCusto, true);
}

void TmovPagamentosCustos::edtCentroCustoExit() {
    TmovDocumento::SomenteAtivos(dtmKalvorin->tblCentrosCusto, false);
}
