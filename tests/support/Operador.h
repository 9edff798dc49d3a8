#pragma once

// The windows worked as a person does, offscreen: focus, typing, buttons by name and double
// clicks on grid cells. Shared by the window tests and the workstation processes.

#include "core/umstMaster.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace testing_support {

// A window of class T made and shown at `tamanho`, the active one as when opened from the menu.
template <class T> T* mostrarJanela(QSize tamanho) {
    auto* w = TJanela::Nova<T>(nullptr);
    w->resize(tamanho);
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return w;
}

inline void focar(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
}

// False when the window has no button of that name.
inline bool clicar(QWidget* janela, const char* nome) {
    auto* b = janela->findChild<QAbstractButton*>(QString::fromLatin1(nome));
    if (b) b->click();
    return b;
}

// Types into a lookup and leaves it for `depois`, as Tab would.
inline void escolher(wdg::DbLookupCombo* lookup, const QString& texto, QWidget* depois) {
    focar(lookup);
    lookup->lineEdit()->selectAll();
    QTest::keyClicks(lookup->lineEdit(), texto);
    focar(depois);
}

inline void digitar(QLineEdit* campo, const QString& texto, QWidget* depois) {
    focar(campo);
    campo->selectAll();
    QTest::keyClicks(campo, texto);
    focar(depois);
}

// Double-clicks a cell of a grid as the mouse does.
inline void duploClique(QAbstractItemView* grade, int linha, int coluna) {
    const QModelIndex i = grade->model()->index(linha, coluna);
    grade->scrollTo(i);
    const QPoint centro = grade->visualRect(i).center();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, centro);
    QCoreApplication::processEvents();
}

} // namespace testing_support
