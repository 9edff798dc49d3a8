#include "platform/os/SystemClock.h"

#include <QTime>

namespace os {

namespace {

ClockSetter& currentSetter() {
    static ClockSetter setter = &::clock_settime;
    return setter;
}

} // namespace

qint64 localClockSeconds(const QDateTime& t) {
    const QTime time = t.time();
    const QDateTime local(t.date(), QTime(time.hour(), time.minute(), time.second()), Qt::LocalTime);
    return local.toSecsSinceEpoch();
}

bool setSystemClock(qint64 secondsSinceEpoch) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(secondsSinceEpoch);
    ts.tv_nsec = 0;
    return currentSetter()(CLOCK_REALTIME, &ts) == 0;
}

ClockSetter replaceClockSetter(ClockSetter setter) {
    ClockSetter previous = currentSetter();
    currentSetter() = setter ? setter : &::clock_settime;
    return previous;
}

} // namespace os
