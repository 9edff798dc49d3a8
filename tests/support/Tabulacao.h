#pragma once

// Where Tab takes the focus in a window: the controls it goes through, by name.

#include "platform/widgets/Navigator.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <algorithm>

namespace testing_support {

// The control the focus is on, by its name (a part of a control by the control's; a navigator's
// button with the navigator's).
inline QString focado() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (w->objectName().isEmpty()) continue;
        if (auto* nav = qobject_cast<wdg::Navigator*>(w->parentWidget()))
            return nav->objectName() + u'/' + w->objectName();
        return w->objectName();
    }
    return {};
}

// The names the focus goes through by Tab (or Shift+Tab) from `inicio` until it comes back to it
// (or `passos` keys).
inline QStringList percorrer(QWidget* inicio, bool adiante = true, int passos = 60) {
    inicio->setFocus(Qt::TabFocusReason);
    QStringList nomes{focado()};
    for (int i = 0; i < passos && (i == 0 || nomes.last() != nomes.first()); ++i) {
        QTest::keyClick(QApplication::focusWidget(), adiante ? Qt::Key_Tab : Qt::Key_Backtab,
                        adiante ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::processEvents();
        nomes << focado();
    }
    return nomes;
}

inline QStringList invertida(QStringList l) {
    std::reverse(l.begin(), l.end());
    return l;
}

// Tab through a grid until the focus leaves it; false when it never does.
inline bool tabularAteSair(QWidget* grade, int teclas = 20) {
    while (grade == QApplication::focusWidget() || grade->isAncestorOf(QApplication::focusWidget())) {
        if (--teclas < 0) return false;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    return true;
}

} // namespace testing_support
