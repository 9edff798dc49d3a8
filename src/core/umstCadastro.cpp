#include "core/umstCadastro.h"

#include "core/umstLista.h"
#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/os/Messages.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kPendencias = QStringLiteral("Existem alterações pendentes, clique em CONFIRMAR ou CANCELAR.");

// Tabs of the record windows are at least 130 pixels wide.
class AbasLargas : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override {
        QSize s = QTabBar::tabSizeHint(index);
        s.setWidth(std::max(s.width(), 130));
        return s;
    }
};

class PaginasCadastro : public QTabWidget {
public:
    explicit PaginasCadastro(QWidget* parent) : QTabWidget(parent) { setTabBar(new AbasLargas(this)); }
};

} // namespace

TmstCadastro::TmstCadastro(QWidget* AOwner) : TJanela(AOwner) {
    setWindowTitle(QStringLiteral("Cadastro"));
    resize(780, 540);

    dtsDB = new ds::DataSource(nullptr, this);
    dtsDB->setObjectName(QStringLiteral("dtsDB"));

    pcClientes = new PaginasCadastro(this);
    pcClientes->setObjectName(QStringLiteral("pcClientes"));
    TabSheet1 = new QWidget(pcClientes);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget(pcClientes);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    pcClientes->addTab(TabSheet1, QStringLiteral("&Cadastro"));
    pcClientes->addTab(TabSheet2, QStringLiteral("&Procurar"));

    edtProcurar = new wdg::IncrementalSearch(TabSheet2);
    edtProcurar->setObjectName(QStringLiteral("edtProcurar"));
    edtProcurar->setDataSource(dtsDB);
    edtProcurar->setSearchField(QStringLiteral("TX_NOME"));
    edtProcurar->setShowMatchText(true);
    grdProcurar = new wdg::DbGrid(TabSheet2);
    grdProcurar->setObjectName(QStringLiteral("grdProcurar"));
    grdProcurar->setRowSelect(true);
    grdProcurar->setAlternatingRowColors(true);
    grdProcurar->setDataSource(dtsDB);
    grdProcurar->setColumns({wdg::GridColumn::of(QStringLiteral("TX_NOME"), QStringLiteral("Nome"), 98)});
    auto* procurar = new QVBoxLayout(TabSheet2);
    auto* linha = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Procurar:"), TabSheet2);
    rotulo->setBuddy(edtProcurar);
    linha->addWidget(rotulo);
    linha->addWidget(edtProcurar, 1);
    procurar->addLayout(linha);
    procurar->addWidget(grdProcurar, 1);

    navPrincipal = new wdg::Navigator(this);
    navPrincipal->setObjectName(QStringLiteral("navPrincipal"));
    navPrincipal->setDataSource(dtsDB);
    navPrincipal->setHandler(wdg::NavButton::First, [this] { btnPrimeiroClick(); });
    navPrincipal->setHandler(wdg::NavButton::Prior, [this] { btnAnteriorClick(); });
    navPrincipal->setHandler(wdg::NavButton::Next, [this] { btnProximoClick(); });
    navPrincipal->setHandler(wdg::NavButton::Last, [this] { btnUltimoClick(); });
    navPrincipal->setHandler(wdg::NavButton::Insert, [this] { btnNovoClick(); });
    navPrincipal->setHandler(wdg::NavButton::Edit, [this] { btnModificarClick(); });
    navPrincipal->setHandler(wdg::NavButton::Post, [this] { btnConfirmarClick(); });
    navPrincipal->setHandler(wdg::NavButton::Cancel, [this] { btnCancelarClick(); });
    navPrincipal->setHandler(wdg::NavButton::Delete, [this] { btnApagarClick(); });
    navPrincipal->setHandler(wdg::NavButton::Refresh, [this] { btnAtualizarClick(); });

    Layout->addWidget(pcClientes, 1);
    Layout->addWidget(navPrincipal);
    DefinirRodape(1);

    stbStatus = new wdg::StatusBar({200, 200, 100, 100, 0}, this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    DefinirBarraStatus(stbStatus);

    wdg::connectGuarded(dtsDB, &ds::DataSource::dataChange, this, &TmstCadastro::dtsDBDataChange);
    // Adicionar, Modificar, Confirmar and Cancelar lock or free the fields.
    connect(dtsDB, &ds::DataSource::stateChanged, this, [this] {
        AgendarFoco();
        QTimer::singleShot(0, this, [this] { FocoForaDoNavegador(); });
    });
    AtalhoConfirmar(navPrincipal);
    connect(pcClientes, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pcClientes->widget(indice) == TabSheet2) wdg::runGuarded([this] { TabSheet2Show(); });
    });
}

bool TmstCadastro::focusNextPrevChild(bool next) {
    if (!m_comoVisto) return TJanela::focusNextPrevChild(next);
    const std::vector<QWidget*> ordem = ControlesComoVistos(this);
    QWidget* foco = focusWidget();
    const auto atual = std::find_if(ordem.begin(), ordem.end(),
                                    [foco](QWidget* w) { return w == foco || w->isAncestorOf(foco); });
    if (atual == ordem.end()) return TJanela::focusNextPrevChild(next);
    const auto n = static_cast<std::ptrdiff_t>(ordem.size());
    const std::ptrdiff_t i = ((atual - ordem.begin()) + (next ? 1 : n - 1)) % n;
    ordem[static_cast<size_t>(i)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TmstCadastro::FocoForaDoNavegador() {
    if (!isVisible() || EmEdicao()) return;
    QWidget* foco = focusWidget();
    if (foco && !navPrincipal->isAncestorOf(foco)) return;
    // Once saved or given up, Enter is never one key away from "Apagar": the focus goes to the
    // first field of the tab shown, or else to "Adicionar" (or "Modificar").
    QWidget* alvo = PrimeiroCampo(pcClientes->currentWidget(), false);
    for (wdg::NavButton b : {wdg::NavButton::Insert, wdg::NavButton::Edit}) {
        QPushButton* botao = navPrincipal->button(b);
        if (!alvo && botao->isVisible() && botao->isEnabled()) alvo = botao;
    }
    if (alvo) alvo->setFocus(Qt::OtherFocusReason);
}

bool TmstCadastro::EmEdicao() const {
    const ds::DataSource* fonte = navPrincipal->dataSource();
    return fonte && fonte->dataset() && fonte->dataset()->isEditing();
}

void TmstCadastro::RecusarPendencias() const {
    if (!EmEdicao()) return;
    wdg::Dialogs::messageBox(wdg::BoxKind::Confirmation, kPendencias, wdg::Button::Ok);
    ds::Abort();
}

void TmstCadastro::FormCreate() {
    TJanela::FormCreate();
    if (dtmSistema) dtmSistema->FormularioAtual = objectName();
}

void TmstCadastro::FormShow() {
    TJanela::FormShow();
    pcClientes->setCurrentWidget(TabSheet1);
    if (auto* lista = m_pelaGrade ? dynamic_cast<ds::Query*>(dtsDB->dataset()) : nullptr) {
        QStringList colunas;
        for (int c = 0; c < grdProcurar->gridModel()->columnCount(); ++c)
            colunas << grdProcurar->gridModel()->column(c).fieldName;
        lista->setWindowColumns(colunas);
    }
}

void TmstCadastro::FormActivate() {
    TJanela::FormActivate();
    CursorNormal();
    if (!dtmSistema) return;
    dtmSistema->IBODatabase.commitAndRefresh(LidasAntesDeAbrir());
    ds::Query& iso = dtmSistema->tblIdentificacaoISO;
    iso.open();
    if (iso.locate(QStringLiteral("TX_FORMULARIO"), windowTitle()))
        stbStatus->setPanelText(4, iso.fieldByName(QStringLiteral("TX_IDENTIFICACAO")).asString());
    iso.close();
}

void TmstCadastro::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TJanela::FormKeyDown(Key, Shift);
    // The desktop's keys: F5 reads the list again, Ctrl+F goes to the search.
    if (Key == Qt::Key_F5 && Shift == Qt::NoModifier) {
        if (QPushButton* b = navPrincipal->button(wdg::NavButton::Refresh);
            b->isVisible() && b->isEnabled()) {
            b->click();
            Key = 0;
        }
        return;
    }
    if (Key == Qt::Key_F && Shift == Qt::ControlModifier) {
        const int procurar = pcClientes->indexOf(TabSheet2);
        if (procurar >= 0 && pcClientes->isTabEnabled(procurar) && pcClientes->isTabVisible(procurar)) {
            pcClientes->setCurrentIndex(procurar);
            Key = 0;
        }
        return;
    }
    if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || (Shift & Qt::ControlModifier)) return;
    QWidget* foco = focusWidget();
    if (ControleIsento(foco)) return;
    // A focused button takes Enter as a click.
    if (qobject_cast<QPushButton*>(foco) || qobject_cast<QToolButton*>(foco)) return;
    ProximoControle();
    Key = 0;
}

void TmstCadastro::FormCloseQuery(bool& CanClose) {
    TJanela::FormCloseQuery(CanClose);
    if (EmEdicao()) {
        wdg::Dialogs::messageBox(wdg::BoxKind::Confirmation, kPendencias, wdg::Button::Ok);
        CanClose = false;
    }
}

void TmstCadastro::FormClose() {
    TJanela::FormClose();
    if (ds::Dataset* d = dtsDB->dataset()) {
        d->setFiltered(false);
        if (d->isEditing()) d->cancel();
        // Other windows show other columns of the same list.
        if (auto* lista = m_pelaGrade ? dynamic_cast<ds::Query*>(d) : nullptr) lista->setWindowColumns({});
    }
    if (dtmSistema) dtmSistema->IBODatabase.commit();
    CursorNormal();
}

void TmstCadastro::btnPrimeiroClick() {
    RecusarPendencias();
}

void TmstCadastro::btnAnteriorClick() {
    RecusarPendencias();
}

void TmstCadastro::btnProximoClick() {
    RecusarPendencias();
}

void TmstCadastro::btnUltimoClick() {
    RecusarPendencias();
}

void TmstCadastro::btnNovoClick() {
    RecusarPendencias();
}

void TmstCadastro::btnModificarClick() {}

void TmstCadastro::btnConfirmarClick() {
    // The control being edited writes its value on leaving.
    ProximoControle();
}

void TmstCadastro::btnCancelarClick() {
    if (!wdg::Dialogs::askDestructive(QStringLiteral("Deseja cancelar as modificações?"))) ds::Abort();
}

void TmstCadastro::btnApagarClick() {
    RecusarPendencias();
    ds::Dataset* d = dtsDB->dataset();
    if (d && wdg::Dialogs::askDestructive(QStringLiteral("Deseja apagar este registro?"))) {
        try {
            d->remove();
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            wdg::Dialogs::warning(QStringLiteral("Este registro está sendo utilizado pelo sistema ou contém "
                                                 "dependências e não pode ser apagado"));
        }
    }
    // The deletion is this handler's: the navigator's own never runs.
    ds::Abort();
}

void TmstCadastro::btnAtualizarClick() {
    if (dtmSistema) dtmSistema->IBODatabase.commitAndRefresh();
    RecusarPendencias();
}

void TmstCadastro::TabSheet2Show() {
    if (!edtProcurar->isHidden()) edtProcurar->setFocus();
}

void TmstCadastro::dtsDBDataChange(ds::Field*) {
    const ds::Dataset* d = dtsDB->dataset();
    if (!d) return;
    try {
        if (const std::optional<QString> editor = UltimoEditor(*d, 12)) stbStatus->setPanelText(1, *editor);
    } catch (const os::HaltRequested&) {
        throw;
    } catch (...) {
        // a dataset without the audit columns shows no editor
    }
}
