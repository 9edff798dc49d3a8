#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace wdg {

// The text a user sees for an exception that reached the edge of a handler; empty for the silent
// abort and for a halt.
QString exceptionMessage(const std::exception_ptr& e);
// Shows it as an error box (nothing for the silent abort or a halt).
void reportException(const std::exception_ptr& e);

// Runs a window's handler: the silent abort ends it quietly, any other exception is shown as an
// error box, and the program goes on. True when the handler ran to its end.
bool runGuarded(const std::function<void()>& handler);

namespace detail {
template <class Receiver, class Handler, class... Args>
void invokeHandler(Receiver* receiver, Handler& handler, Args&&... args) {
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler, Receiver*, Args...>)
            std::invoke(handler, receiver, std::forward<Args>(args)...);
        else
            std::invoke(handler, receiver);
    } else {
        if constexpr (std::is_invocable_v<Handler&, Args...>)
            std::invoke(handler, std::forward<Args>(args)...);
        else
            handler();
    }
}
} // namespace detail

// Connects a signal to a handler (a member function of the receiver, or any callable) through
// runGuarded, since an exception must never leave a Qt slot. The handler may take the signal's
// arguments or none:
//   connectGuarded(btnConfirmar, &QPushButton::clicked, this, &TmovCompras::btnConfirmarClick);
template <class Sender, class Signal, class Receiver, class Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, Receiver* receiver, Handler handler) {
    return QObject::connect(sender, signal, receiver, [receiver, handler](auto&&... args) mutable {
        runGuarded([&] { detail::invokeHandler(receiver, handler, args...); });
    });
}

} // namespace wdg
