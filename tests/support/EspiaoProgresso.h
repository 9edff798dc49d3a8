#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>

namespace testing_support {

// What the progress window ("frmGauge") shows each time it is painted, as
// "title|message|value/maximum", while this lives.
struct EspiaoProgresso : QObject {
    EspiaoProgresso() { qApp->installEventFilter(this); }
    ~EspiaoProgresso() override { qApp->removeEventFilter(this); }
    QStringList vistos;
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* w = qobject_cast<QDialog*>(o);
        if (e->type() == QEvent::Paint && w && w->objectName() == "frmGauge") {
            const auto* barra = w->findChild<QProgressBar*>("Gauge");
            vistos << QStringLiteral("%1|%2|%3/%4")
                          .arg(w->windowTitle(), w->findChild<QLabel*>("txtMensagem")->text())
                          .arg(barra->value())
                          .arg(barra->maximum());
        }
        return false;
    }
};

} // namespace testing_support
