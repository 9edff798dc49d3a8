#include "core/umstLista.h"

#include "data/udtmSistema.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/money/Formats.h"
#include "platform/os/Messages.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

std::optional<QString> UltimoEditor(const ds::Dataset& dataset, int caracteresNome) {
    const ds::Field* usuario = dataset.findField(QStringLiteral("ID_USUARIO"));
    const ds::Field* data = dataset.findField(QStringLiteral("DT_ATUALIZACAO"));
    if (!usuario || !data || !dataset.active()) return std::nullopt;
    const QString quando = data->asString();
    if (!dtmSistema || !dtmSistema->tblUsuarios.active()) return std::nullopt;
    if (usuario->isNull()) return quando;
    // A lookup, so the users' current row (the logged user's) stays where it is.
    ds::Dataset& usuarios = dtmSistema->tblUsuarios;
    const QString chave = QStringLiteral("ID_USUARIO");
    if (usuarios.lookup(chave, usuario->value(), chave).isNull()) return quando;
    QString nome = usuarios.lookup(chave, usuario->value(), QStringLiteral("TX_NOME")).toString();
    if (caracteresNome >= 0) nome = nome.left(caracteresNome).trimmed();
    return nome + QStringLiteral(" - ") + quando;
}

TmstLista::TmstLista(QWidget* AOwner) : TJanela(AOwner) {
    setWindowTitle(QStringLiteral("Lista"));
    resize(640, 460);

    dtsDB = new ds::DataSource(nullptr, this);
    dtsDB->setObjectName(QStringLiteral("dtsDB"));

    grdLista = new wdg::DbGrid(this);
    grdLista->setObjectName(QStringLiteral("grdLista"));
    grdLista->setReadOnly(false);
    grdLista->setEnterAsTab(true);
    grdLista->setAllowInsert(true);
    grdLista->setAlternatingRowColors(true);
    grdLista->setDataSource(dtsDB);

    navPrincipal = new wdg::Navigator(this);
    navPrincipal->setObjectName(QStringLiteral("navPrincipal"));
    navPrincipal->setVisibleButtons({wdg::NavButton::First, wdg::NavButton::Last, wdg::NavButton::Insert,
                                     wdg::NavButton::Edit, wdg::NavButton::Post, wdg::NavButton::Cancel,
                                     wdg::NavButton::Delete, wdg::NavButton::Refresh});
    navPrincipal->setDataSource(dtsDB);
    navPrincipal->setHandler(wdg::NavButton::Delete, [this] { btnApagarClick(); });
    navPrincipal->setHandler(wdg::NavButton::Refresh, [this] { btnAtualizarClick(); });

    Layout->addWidget(grdLista, 1);
    Layout->addWidget(navPrincipal);
    DefinirRodape(1);
    AtalhoConfirmar(navPrincipal);

    stbStatus = new wdg::StatusBar({150, 200, 0}, this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setPanelText(2, QStringLiteral("USUARIO - DATA HORA"));
    DefinirBarraStatus(stbStatus);

    wdg::connectGuarded(dtsDB, &ds::DataSource::dataChange, this, &TmstLista::dtsDBDataChange);
}

void TmstLista::FormCreate() {
    TJanela::FormCreate();
    if (dtmSistema) dtmSistema->FormularioAtual = objectName();
}

void TmstLista::FormActivate() {
    TJanela::FormActivate();
    CursorNormal();
    if (dtmSistema) dtmSistema->IBODatabase.commitAndRefresh(LidasAntesDeAbrir());
}

void TmstLista::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TJanela::FormKeyDown(Key, Shift);
    if (Shift != Qt::NoModifier) return;
    if (Key == Qt::Key_F5) {
        if (QPushButton* b = navPrincipal->button(wdg::NavButton::Refresh);
            b->isVisible() && b->isEnabled()) {
            b->click();
            Key = 0;
        }
        return;
    }
    if (Key != Qt::Key_Escape) return;
    // A list with nothing pending closes on Esc; a row being typed keeps Esc to give it up.
    const ds::DataSource* fonte = navPrincipal->dataSource();
    if (fonte && fonte->dataset() && fonte->dataset()->isEditing()) return;
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) return;
    close();
    Key = 0;
}

void TmstLista::FormCloseQuery(bool& CanClose) {
    TJanela::FormCloseQuery(CanClose);
    const ds::DataSource* fonte = navPrincipal->dataSource();
    if (fonte && fonte->dataset() && fonte->dataset()->isEditing()) {
        wdg::Dialogs::showMessage(
            QStringLiteral("Existem alterações pendendes, clique em CONFIRMAR ou CANCELAR"));
        CanClose = false;
    }
}

void TmstLista::FormClose() {
    TJanela::FormClose();
    CursorNormal();
}

void TmstLista::btnApagarClick() {
    ds::Dataset* d = dtsDB->dataset();
    if (d && wdg::Dialogs::askDestructive(QStringLiteral("Deseja apagar este registro?"))) {
        try {
            d->remove();
        } catch (const os::HaltRequested&) {
            throw;
        } catch (...) {
            wdg::Dialogs::showMessage(
                QStringLiteral("Este registro está sendo utilizado pelo sistema e não pode ser apagado"));
        }
    }
    // The deletion is this handler's: the navigator's own never runs.
    ds::Abort();
}

void TmstLista::btnAtualizarClick() {
    if (dtmSistema) dtmSistema->IBODatabase.commitAndRefresh();
}

void TmstLista::dtsDBDataChange(ds::Field*) {
    const ds::Dataset* d = dtsDB->dataset();
    if (!d) return;
    if (const std::optional<QString> editor = UltimoEditor(*d)) stbStatus->setPanelText(2, *editor);
    // A list not read to its end is counted by the server, not by reading the rest.
    qint64 registros = 0;
    if (d->active()) {
        auto* q = dynamic_cast<const ds::Query*>(d);
        registros = d->allFetched() || !q || d->filtered() || d->isEditing()
                        ? d->recordCount()
                        : const_cast<ds::Query*>(q)->serverCount();
    }
    stbStatus->setPanelText(0,
                            QStringLiteral("Registros: ") +
                                money::FormatFloat(QStringLiteral("#,##0"), static_cast<double>(registros)));
}
