#include "platform/widgets/WaitCursor.h"

#include "platform/firebird/Connection.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace wdg {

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
}

} // namespace wdg
