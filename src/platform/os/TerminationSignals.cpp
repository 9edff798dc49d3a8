#include "platform/os/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace os {

#ifndef Q_OS_WIN
namespace {

int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_requested = 0;
bool g_installed = false;

void onSignal(int) {
    // The code it interrupts reads errno after us.
    const int erro = errno;
    g_requested = 1;
    const char c = 1;
    // Only async-signal-safe work here: the event loop does the rest.
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &c, 1);
    errno = erro;
}

void takeSignals() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(s, &action, nullptr);
}

} // namespace
#endif

void quitOnTerminationSignals() {
#ifndef Q_OS_WIN
    if (!g_installed) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0) return;
        auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
            char c;
            [[maybe_unused]] const auto got = ::read(g_pipe[1], &c, 1);
            QCoreApplication::exit(0);
            // A modal dialog runs a loop of its own: every loop must be told to end.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        g_installed = true;
    }
    takeSignals();
#endif
}

void retakeTerminationSignals() {
#ifndef Q_OS_WIN
    if (g_installed) takeSignals();
#endif
}

bool terminationRequested() {
#ifndef Q_OS_WIN
    return g_requested != 0;
#else
    return false;
#endif
}

} // namespace os
