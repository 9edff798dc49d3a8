#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

// Acts on each modal dialog as soon as its own loop runs (inside exec()). A dialog the action
// leaves open is a failure, and is closed so the test goes on.
class AoAbrirModal : public QObject {
public:
    explicit AoAbrirModal(std::function<void(QDialog*)> acao) : m_acao(std::move(acao)) {
        qApp->installEventFilter(this);
    }
    ~AoAbrirModal() override { qApp->removeEventFilter(this); }
    QStringList vistas;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* dialogo = qobject_cast<QDialog*>(objeto);
        if (evento->type() == QEvent::Show && dialogo && dialogo->isModal()) {
            QPointer<QDialog> alvo(dialogo);
            QMetaObject::invokeMethod(
                this,
                [this, alvo] {
                    if (!alvo) return;
                    vistas << alvo->objectName();
                    m_acao(alvo);
                    if (alvo && alvo->isVisible()) {
                        ADD_FAILURE() << "a janela " << alvo->objectName().toStdString() << " ficou aberta";
                        alvo->QDialog::done(QDialog::Rejected);
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void(QDialog*)> m_acao;
};

} // namespace testing_support
