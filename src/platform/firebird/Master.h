#pragma once

// Private to the Firebird layer: the client's master interface and a status wrapper that raises
// FirebirdError.

#include "platform/firebird/FirebirdError.h"

#include <cerrno>
#include <firebird/Interface.h>

namespace fb {

// The client's master interface. The first call prepares the embedded engine's private root.
Firebird::IMaster* master();

// Made right before each call into the engine, and so the place errno is cleared: the engine's
// retry of an interrupted fstat reads errno without looking at the result, so an EINTR left over
// from an earlier interrupted call (the event loop's poll, when a signal arrives) made it loop
// forever, as the detach at a signal's quit did.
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
