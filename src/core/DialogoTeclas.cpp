#include "core/DialogoTeclas.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

void TDialogoTeclas::VigiarTeclas() {
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

bool TDialogoTeclas::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape) {
            QWidget* foco = focusWidget();
            // A memo being typed in keeps Enter and swallows Esc; one only read (the release notes)
            // is like any other control.
            const auto* texto = qobject_cast<QPlainTextEdit*>(foco);
            const auto* rico = qobject_cast<QTextEdit*>(foco);
            if ((texto && !texto->isReadOnly()) || (rico && !rico->isReadOnly()))
                return tecla == Qt::Key_Escape;
            if (tecla == Qt::Key_Escape)
                close();
            else if (auto* botao = qobject_cast<QPushButton*>(foco);
                     botao && botao->isEnabled() && m_enterPressiona)
                botao->click();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
