#include "platform/widgets/Tela.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>

namespace wdg {

namespace {

// The frame the window manager draws: known for a window already up, guessed from the owner's
// (or any shown window's) before this one is.
QMargins moldura(const QWidget* janela) {
    const auto medir = [](const QWidget* w) -> QMargins {
        if (!w || !w->isVisible()) return {};
        const QRect dentro = w->geometry();
        const QRect fora = w->frameGeometry();
        return {dentro.left() - fora.left(), dentro.top() - fora.top(), fora.right() - dentro.right(),
                fora.bottom() - dentro.bottom()};
    };
    if (janela->isVisible()) return medir(janela);
    if (const QWindow* propria = janela->windowHandle(); propria && !propria->frameMargins().isNull())
        return propria->frameMargins();
    if (const QWidget* dono = janela->parentWidget()) {
        if (const QMargins m = medir(dono->window()); !m.isNull()) return m;
    }
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (const QMargins m = medir(w); w != janela && !m.isNull()) return m;
    return {};
}

QScreen* telaDe(const QWidget* janela) {
    if (const QWidget* dono = janela->parentWidget(); dono && dono->window()->isVisible())
        return dono->window()->screen();
    if (QScreen* s = janela->screen()) return s;
    return QGuiApplication::primaryScreen();
}

// The window's layout takes `corpo` through a scroll area; the window's minimum becomes the
// scroll area's.
bool rolar(QWidget* janela, QWidget* corpo) {
    QLayout* externo = janela->layout();
    if (!externo || externo->indexOf(corpo) < 0) return false;
    auto* rolagem = new QScrollArea(janela);
    rolagem->setObjectName(QStringLiteral("rolCorpo"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setFocusPolicy(Qt::NoFocus);
    delete externo->replaceWidget(corpo, rolagem);
    rolagem->setWidget(corpo);
    externo->activate();
    return true;
}

} // namespace

void caberNaTela(QWidget* janela, QWidget* corpo) {
    if (!janela || !janela->isWindow()) return;
    QScreen* tela = telaDe(janela);
    if (!tela) return;
    const QMargins m = moldura(janela);
    const QRect area = tela->availableGeometry();
    const QSize cabe(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
    const QSize minimo = janela->minimumSize();
    QSize tamanho = janela->size().boundedTo(cabe).expandedTo(minimo);
    if (corpo && (minimo.width() > cabe.width() || minimo.height() > cabe.height()) && rolar(janela, corpo))
        tamanho = janela->size().expandedTo(minimo).boundedTo(cabe).expandedTo(janela->minimumSize());
    if (tamanho != janela->size()) janela->resize(tamanho);
    const QSize fora = tamanho.grownBy(m);
    QPoint canto(area.left() + (area.width() - fora.width()) / 2,
                 area.top() + (area.height() - fora.height()) / 2);
    // A window larger than the area still shows its title bar and its left edge.
    canto.setX(std::max(canto.x(), area.left()));
    canto.setY(std::max(canto.y(), area.top()));
    janela->move(canto);
}

void caberComMoldura(QWidget* janela) {
    if (!janela || !janela->isVisible()) return;
    QScreen* tela = janela->screen();
    if (tela && !tela->availableGeometry().contains(janela->frameGeometry())) caberNaTela(janela);
}

} // namespace wdg
