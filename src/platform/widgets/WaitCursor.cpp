#include "platform/widgets/WaitCursor.h"

#include "platform/firebird/Connection.h"
#include "platform/widgets/StatusBar.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace wdg {

const QString kAguardando = QStringLiteral("Aguardando o servidor…");

void showWaitCursorDuringDatabaseCalls() {
    fb::Connection::callStarted = [] {
        static bool shown = false;
        QCoreApplication* app = QCoreApplication::instance();
        if (shown || !app || QThread::currentThread() != app->thread()) return;
        shown = true;
        // Set once per action, not per call, and taken back when the loop runs again (a box the
        // action shows runs it too).
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QTimer::singleShot(0, app, [] {
            QApplication::restoreOverrideCursor();
            shown = false;
        });
    };
    // The window thread waits for the call without running its loop: what it shows is painted
    // here, at once.
    fb::Connection::waitShown = [](bool waiting) {
        static QList<QPointer<StatusBar>> bars;
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() != app->thread()) return;
        if (waiting) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            bars.clear();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible()) continue;
                for (StatusBar* bar : top->findChildren<StatusBar*>()) {
                    if (!bar->isVisible()) continue;
                    bar->showMessage(kAguardando);
                    bar->repaint();
                    bars << bar;
                }
            }
            return;
        }
        for (const QPointer<StatusBar>& bar : std::as_const(bars))
            if (bar && bar->currentMessage() == kAguardando) bar->clearMessage();
        bars.clear();
        QApplication::restoreOverrideCursor();
    };
}

} // namespace wdg
