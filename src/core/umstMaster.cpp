#include "core/umstMaster.h"

#include "data/udtmSistema.h"
#include "platform/dataset/Dataset.h"
#include "platform/widgets/CheckListBox.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Guard.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/LookupBox.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/Tela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------
// cursor and external programs

void CursorEspera() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CursorNormal() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

namespace {

bool iniciarPadrao(const QString& programa, const QStringList& argumentos, const QString& pasta) {
    const QFileInfo arquivo(programa);
    // A document (the help file) opens with the desktop's handler for its kind.
    if (!arquivo.isExecutable())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo.absoluteFilePath()));
    return QProcess::startDetached(programa, argumentos, pasta);
}

IniciadorProgramas& iniciador() {
    static IniciadorProgramas atual = iniciarPadrao;
    return atual;
}

} // namespace

QString PastaPrograma() {
    if (dtmSistema && !dtmSistema->DiretorioSistema.isEmpty()) return dtmSistema->DiretorioSistema;
    return QCoreApplication::applicationDirPath() + '/';
}

IniciadorProgramas DefinirIniciadorProgramas(IniciadorProgramas novo) {
    IniciadorProgramas anterior = std::move(iniciador());
    iniciador() = novo ? std::move(novo) : IniciadorProgramas(iniciarPadrao);
    return anterior;
}

QString CaminhoPrograma(const QString& nome) {
    QString caminho = PastaPrograma() + nome;
#ifndef Q_OS_WIN
    if (!QFileInfo::exists(caminho) && nome.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        caminho.chop(4);
#endif
    return caminho;
}

bool ExecutarPrograma(const QString& nome, const QStringList& argumentos) {
    const QString caminho = CaminhoPrograma(nome);
    if (!QFileInfo(caminho).isFile()) return false;
    return iniciador()(caminho, argumentos, PastaPrograma());
}

bool AbrirDocumento(const QString& nome) {
    return ExecutarPrograma(nome);
}

// ---------------------------------------------------------------------------------------------
// TJanela

TJanela::TJanela(QWidget* AOwner) : QDialog(AOwner) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_externo = new QVBoxLayout(this);
    m_externo->setContentsMargins(0, 0, 0, 0);
    m_externo->setSpacing(0);
    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("pnlCorpo"));
    Layout = new QVBoxLayout(corpo);
    Layout->setContentsMargins(9, 9, 9, 9);
    Layout->setSpacing(6);
    m_externo->addWidget(corpo, 1);
    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);
}

TJanela::~TJanela() {
    if (qApp) qApp->removeEventFilter(this);
}

void TJanela::InserirConteudo(QWidget* controle, int stretch) {
    Layout->insertWidget(Layout->count() - m_rodape, controle, stretch);
}

void TJanela::DefinirMenu(QMenuBar* menu) {
    m_externo->setMenuBar(menu);
}

void TJanela::DefinirBarraStatus(QWidget* barra) {
    m_externo->addWidget(barra);
}

void TJanela::AtalhoConfirmar(wdg::Navigator* navegador) {
    QPushButton* confirmar = navegador->button(wdg::NavButton::Post);
    confirmar->setToolTip(confirmar->text().remove(u'&') + QStringLiteral(" (Ctrl+Enter)"));
    for (const QKeySequence& tecla :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* atalho = new QShortcut(tecla, this);
        connect(atalho, &QShortcut::activated, confirmar, [confirmar] {
            if (confirmar->isVisible() && confirmar->isEnabled()) confirmar->click();
        });
    }
}

bool TJanela::Criar() {
    if (m_criada) return !m_falhou;
    m_criada = true;
    // The component name, as the error log and the rights know the window.
    if (objectName().isEmpty()) {
        QString nome = QString::fromLatin1(metaObject()->className());
        if (nome.startsWith('T')) nome.remove(0, 1);
        setObjectName(nome);
    }
    m_lidasAntesDeAbrir = ds::Dataset::readCount();
    m_abertura.start();
    m_falhou = !wdg::runGuarded([this] { FormCreate(); });
    return !m_falhou;
}

quint64 TJanela::LidasAntesDeAbrir() const {
    // A window made long before it shows would take lists read then for fresh.
    constexpr qint64 kAbertura = 3000;
    return m_ativandoAoAbrir && m_abertura.isValid() && m_abertura.elapsed() < kAbertura ? m_lidasAntesDeAbrir
                                                                                         : 0;
}

void TJanela::FormCreate() {}
void TJanela::FormShow() {}
void TJanela::FormActivate() {}
void TJanela::FormKeyDown(int&, Qt::KeyboardModifiers) {}
void TJanela::FormCloseQuery(bool&) {}
void TJanela::FormClose() {}

void TJanela::ProximoControle() {
    focusNextPrevChild(true);
}

namespace {

bool somenteLeitura(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable() && c->lineEdit()->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w)) return m->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->isReadOnly();
    return false;
}

bool botao(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w) &&
           !qobject_cast<const QRadioButton*>(w);
}

bool dentroDeAbas(const QWidget* w) {
    for (; w; w = w->parentWidget())
        if (qobject_cast<const QTabBar*>(w)) return true;
    return false;
}

// A control the focus may rest on: shown, enabled, taking it by Tab, and not a tab bar.
bool aceitaFoco(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
           !dentroDeAbas(w) && !qobject_cast<const QTabWidget*>(w);
}

} // namespace

QWidget* TJanela::PrimeiroCampo(QWidget* area, bool digitavel) {
    if (!area) return nullptr;
    QWidget* janela = area->window();
    for (QWidget* w = janela->nextInFocusChain(); w && w != janela; w = w->nextInFocusChain()) {
        if (w != area && !area->isAncestorOf(w)) continue;
        if (!aceitaFoco(w)) continue;
        if (digitavel && (botao(w) || somenteLeitura(w))) continue;
        return w;
    }
    return nullptr;
}

namespace {

struct Controle {
    QWidget* widget;
    QRect lugar;
};

// Row by row, top to bottom; a row: the controls whose middle lies beside the first one of it,
// left to right.
void ordenarComoVistos(std::vector<Controle>& controles) {
    std::stable_sort(controles.begin(), controles.end(),
                     [](const Controle& a, const Controle& b) { return a.lugar.top() < b.lugar.top(); });
    for (auto linha = controles.begin(); linha != controles.end();) {
        const QRect primeiro = linha->lugar;
        auto fim = std::find_if(linha, controles.end(),
                                [&](const Controle& c) { return c.lugar.center().y() > primeiro.bottom(); });
        std::stable_sort(
            linha, fim, [](const Controle& a, const Controle& b) { return a.lugar.left() < b.lugar.left(); });
        linha = fim;
    }
}

} // namespace

std::vector<QWidget*> TJanela::OrdenarTabulacao(QWidget* area) {
    std::vector<Controle> controles;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        if (w->isWindow() || w->isHidden() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        // The edit inside a combo box or a date edit goes with its control.
        bool parte = false;
        for (QWidget* p = w->parentWidget(); p && p != area && !parte; p = p->parentWidget())
            parte = (p->focusPolicy() & Qt::TabFocus) != 0;
        if (!parte) controles.push_back({w, QRect(w->mapTo(area, QPoint()), w->size())});
    }
    ordenarComoVistos(controles);
    std::vector<QWidget*> ordem;
    for (const Controle& c : controles)
        ordem.push_back(c.widget);
    for (size_t i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    return ordem;
}

std::vector<QWidget*> TJanela::ControlesComoVistos(QWidget* area) {
    std::vector<Controle> controles;
    for (QWidget* w : area->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy())
            continue;
        // The edit inside a combo box or a date edit goes with its control; the pages of a tab
        // widget or a scroll area are not part of it.
        bool parte = false;
        for (QWidget* p = w->parentWidget(); p && p != area && !parte; p = p->parentWidget())
            parte = (p->focusPolicy() & Qt::TabFocus) != 0 && !qobject_cast<QTabWidget*>(p) &&
                    !qobject_cast<QScrollArea*>(p);
        if (!parte) controles.push_back({w, QRect(w->mapTo(area, QPoint()), w->size())});
    }
    ordenarComoVistos(controles);
    std::vector<QWidget*> ordem;
    ordem.reserve(controles.size());
    for (const Controle& c : controles)
        ordem.push_back(c.widget);
    return ordem;
}

void TJanela::FocarCampo() {
    FocarCampo(nullptr, nullptr, true);
}

void TJanela::FocarCampo(QWidget* pagina, QWidget* antes, bool botaoCede) {
    QWidget* foco = focusWidget();
    if (foco && (foco->window() != this || !aceitaFoco(foco))) foco = nullptr;
    if (pagina) {
        // A tab chosen: the focus goes into it, unless a handler put it somewhere since.
        if (foco && (foco != antes || pagina->isAncestorOf(foco))) return;
        if (QWidget* alvo = PrimeiroCampo(pagina)) {
            alvo->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (foco) return;
    } else if (foco && (!botaoCede || !botao(foco) || !PrimeiroCampo(this))) {
        // A mode changed: a field keeps the focus; a button gives it to the first field there is
        // to type in. (A window just opened keeps it where it is.)
        return;
    }
    QWidget* alvo = PrimeiroCampo(this);
    if (!alvo) alvo = PrimeiroCampo(this, false);
    if (alvo) alvo->setFocus(Qt::OtherFocusReason);
}

void TJanela::AgendarFoco(QWidget* pagina, bool botaoCede) {
    QPointer<QWidget> escolhida(pagina);
    QPointer<QWidget> antes(focusWidget());
    QTimer::singleShot(0, this, [this, escolhida, antes, pagina, botaoCede] {
        if ((pagina && !escolhida) || !isVisible()) return;
        FocarCampo(escolhida, antes, botaoCede);
    });
}

bool TJanela::ControleIsento(const QWidget* focado) {
    for (const QWidget* w = focado; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (qobject_cast<const wdg::DbGrid*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QTextEdit*>(w))
            return true;
        const bool marcavel = qobject_cast<const wdg::DbEdit*>(w) || qobject_cast<const wdg::LookupBox*>(w) ||
                              qobject_cast<const wdg::DbComboBox*>(w) ||
                              qobject_cast<const wdg::DateLineEdit*>(w) ||
                              qobject_cast<const wdg::IncrementalSearch*>(w);
        if (marcavel) return w->property("tag").toInt() == 1;
    }
    return false;
}

int TJanela::exec() {
    if (!Criar()) {
        deleteLater();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

bool TJanela::Fechar() {
    if (m_fechando) return true;
    bool podeFechar = true;
    if (!wdg::runGuarded([&] { FormCloseQuery(podeFechar); })) podeFechar = false;
    if (!podeFechar) return false;
    m_fechando = true;
    wdg::runGuarded([this] { FormClose(); });
    return true;
}

void TJanela::setVisible(bool visible) {
    if (visible && !isVisible()) {
        if (QLayout* l = layout()) l->activate();
        if (!windowHandle()) create();
        wdg::caberNaTela(this, findChild<QWidget*>(QStringLiteral("pnlCorpo"), Qt::FindDirectChildrenOnly));
        m_molduraPendente = true;
    }
    QDialog::setVisible(visible);
    // Showing makes the first button the default one, which Enter in any field would press: only
    // the focused button takes Enter.
    if (visible)
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault()) b->setDefault(false);
}

void TJanela::done(int r) {
    if (!Fechar()) return;
    QDialog::done(r);
    m_fechando = false;
}

bool TJanela::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* alvo = qobject_cast<QWidget*>(watched);
    if (!alvo || alvo->window() != this) return false;
    // Once per key: at the control that receives it first, not again as it travels up.
    QWidget* foco = focusWidget();
    if (alvo != (foco ? foco : this)) return false;
    auto* tecla = static_cast<QKeyEvent*>(event);
    int key = tecla->key();
    wdg::runGuarded([&] { FormKeyDown(key, tecla->modifiers()); });
    return key == 0;
}

bool TJanela::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && m_criada) {
        m_ativandoAoAbrir = !std::exchange(m_ativada, true);
        wdg::runGuarded([this] { FormActivate(); });
        m_ativandoAoAbrir = false;
    }
    // Read before: a deferred delete leaves nothing of this window behind it.
    const QEvent::Type tipo = event->type();
    const bool resposta = QDialog::event(event);
    if ((tipo == QEvent::Move || tipo == QEvent::Show) && m_molduraPendente && isVisible() &&
        frameGeometry() != geometry()) {
        // The window manager's frame is known only now.
        m_molduraPendente = false;
        wdg::caberComMoldura(this);
    }
    return resposta;
}

void TJanela::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    Criar();
    wdg::runGuarded([this] { FormShow(); });
    if (!m_abasLigadas) {
        m_abasLigadas = true;
        for (QTabWidget* abas : findChildren<QTabWidget*>())
            connect(abas, &QTabWidget::currentChanged, this,
                    [this, abas](int indice) { AgendarFoco(abas->widget(indice)); });
    }
    AgendarFoco(nullptr, false);
}

void TJanela::closeEvent(QCloseEvent* event) {
    // A visible dialog closes through done(); a hidden one never gets there.
    if (isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    if (Fechar())
        event->accept();
    else
        event->ignore();
    m_fechando = false;
}

void TJanela::keyPressEvent(QKeyEvent* event) {
    // A window closes on Esc only where its FormKeyDown says so.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A tool button takes Enter as a click, as a push button does; Enter from anywhere else
        // presses nothing.
        if (auto* b = qobject_cast<QToolButton*>(focusWidget()); b && b->isEnabled()) b->click();
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// TmstMaster

TmstMaster::TmstMaster(QWidget* AOwner) : TJanela(AOwner) {
    setWindowTitle(QStringLiteral("Master "));
    stbStatus = new wdg::StatusBar({0}, this);
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    DefinirBarraStatus(stbStatus);
}

void TmstMaster::FormCreate() {
    TJanela::FormCreate();
    if (dtmSistema) dtmSistema->FormularioAtual = objectName();
}

void TmstMaster::FormActivate() {
    TJanela::FormActivate();
    CursorNormal();
}

void TmstMaster::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TJanela::FormKeyDown(Key, Shift);
    const bool enter = (Key == Qt::Key_Return || Key == Qt::Key_Enter) && !(Shift & Qt::ControlModifier);
    if (!enter && Key != Qt::Key_Escape) return;
    QWidget* foco = focusWidget();
    if (ControleIsento(foco)) return;
    if (enter) {
        // A focused button takes Enter as a click.
        if (qobject_cast<QPushButton*>(foco) || qobject_cast<QToolButton*>(foco)) return;
        ProximoControle();
    } else {
        close();
    }
    Key = 0;
}

void TmstMaster::FormClose() {
    TJanela::FormClose();
    CursorNormal();
}

QString TextoDelimitado(const QStringList& itens) {
    if (itens.size() == 1 && itens.front().isEmpty()) return QStringLiteral("\"\"");
    QStringList partes;
    partes.reserve(itens.size());
    for (const QString& item : itens) {
        const bool aspas = std::any_of(item.begin(), item.end(),
                                       [](QChar c) { return c.unicode() <= u' ' || c == u'"' || c == u','; });
        partes << (aspas ? u'"' + QString(item).replace(u'"', QStringLiteral("\"\"")) + u'"' : item);
    }
    return partes.join(u',');
}

void TmstMaster::ListarMarcados(const wdg::CheckListBox& lista, ds::Dataset& dataset, const QString& campo,
                                QString& resultado) {
    QStringList marcados;
    dataset.first();
    while (!dataset.eof()) {
        // An item the list does not have counts as not checked.
        if (lista.checked(dataset.recNo() - 1)) marcados << dataset.fieldByName(campo).asString();
        dataset.next();
    }
    resultado = TextoDelimitado(marcados);
}
