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

// Runs `acao` on the first window of class T shown, once its own loop runs and made the active
// window as a modal dialog is; closes it if `acao` left it open. `mostrado` tells it was shown.
template <class T> class AoMostrar : public QObject {
public:
    explicit AoMostrar(std::function<void(T*)> acao_ = {}) : acao(std::move(acao_)) {
        qApp->installEventFilter(this);
    }
    ~AoMostrar() override { qApp->removeEventFilter(this); }
    std::function<void(T*)> acao;
    bool mostrado = false;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* janela = qobject_cast<T*>(objeto);
        if (janela && evento->type() == QEvent::Show && !mostrado) {
            mostrado = true;
            QPointer<T> alvo(janela);
            QMetaObject::invokeMethod(
                this,
                [this, alvo] {
                    if (!alvo) return;
                    QApplication::setActiveWindow(alvo);
                    alvo->activateWindow();
                    QCoreApplication::processEvents();
                    if (alvo && acao) acao(alvo);
                    if (alvo && alvo->isVisible()) alvo->close();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace testing_support
