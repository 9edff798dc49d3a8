#include "core/DialogoTeclas.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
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
            if (qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco))
                return tecla == Qt::Key_Escape;
            if (tecla == Qt::Key_Escape)
                close();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
