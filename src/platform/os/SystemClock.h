#pragma once

#include <QDateTime>
#include <ctime>

namespace os {

// Seconds since the epoch of the date and time of `t` read as this workstation's local time,
// whatever zone `t` carries, milliseconds dropped.
qint64 localClockSeconds(const QDateTime& t);

// Sets the system clock. False when the process lacks the right or the call fails; nothing is
// reported, since a workstation without the right simply keeps its own time.
bool setSystemClock(qint64 secondsSinceEpoch);

// The call that sets the clock (clock_settime unless replaced), so that tests can record what
// would be set instead of moving the clock of the machine. Answers the previous one.
using ClockSetter = int (*)(clockid_t, const timespec*);
ClockSetter replaceClockSetter(ClockSetter setter);

} // namespace os
