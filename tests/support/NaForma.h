#pragma once

// Where a control of a window is: within the window, or within its form where the form scrolls
// (a screen smaller than the form).

#include <QRect>
#include <QScrollArea>
#include <QWidget>

namespace testing_support {

inline bool naForma(const QWidget* parte, const QWidget* janela) {
    const auto* rolagem = janela->findChild<const QScrollArea*>(QStringLiteral("rolCorpo"));
    const QWidget* forma = rolagem && rolagem->widget()->isAncestorOf(parte) ? rolagem->widget() : janela;
    return forma->rect().contains(QRect(parte->mapTo(forma, QPoint(0, 0)), parte->size()));
}

} // namespace testing_support
