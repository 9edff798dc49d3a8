#pragma once

// Private to the Firebird layer: the client's master interface and a status wrapper that raises
// FirebirdError.

#include "platform/firebird/FirebirdError.h"

#include <cerrno>
#include <firebird/Interface.h>

namespace fb {

// The client's master interface. The first call prepares the embedded engine's private root.
Firebird::IMaster* master();

// Made right before a call into the engine, so errno is cleared here (see Connection::Call).
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    Status() : BaseStatusWrapper((errno = 0, master()->getStatus())) {}
    ~Status() { status->dispose(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    static void checkException(Status* s) {
        if (s->dirty && (s->getState() & Firebird::IStatus::STATE_ERRORS))
            throw FirebirdError::fromStatus(s->status);
    }
};

} // namespace fb
