#include "platform/os/SystemClock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SystemClock, LocalSecondsTakeTheFieldsAsLocalTimeAndDropMilliseconds) {
    const QDateTime local(QDate(2024, 7, 1), QTime(9, 15, 30), Qt::LocalTime);
    EXPECT_EQ(os::localClockSeconds(QDateTime(QDate(2024, 7, 1), QTime(9, 15, 30, 999), Qt::LocalTime)),
              local.toSecsSinceEpoch());
    EXPECT_EQ(os::localClockSeconds(QDateTime(QDate(2024, 7, 1), QTime(9, 15, 30, 1), Qt::UTC)),
              local.toSecsSinceEpoch());
    EXPECT_EQ(
        os::localClockSeconds(QDateTime(QDate(2024, 7, 1), QTime(9, 15, 30), Qt::OffsetFromUTC, 3 * 3600)),
        local.toSecsSinceEpoch());
}

namespace {
timespec seen{};
clockid_t seenClock = -1;
int record(clockid_t clock, const timespec* ts) {
    seenClock = clock;
    seen = *ts;
    return 0;
}
} // namespace

TEST(SystemClock, SetsTheRealTimeClockToWholeSeconds) {
    const os::ClockSetter previous = os::replaceClockSetter(&record);
    EXPECT_TRUE(os::setSystemClock(1700000000));
    os::replaceClockSetter(previous);
    EXPECT_EQ(seenClock, CLOCK_REALTIME);
    EXPECT_EQ(seen.tv_sec, 1700000000);
    EXPECT_EQ(seen.tv_nsec, 0);
}

TEST(SystemClock, WithoutTheRightTheClockIsLeftAndFalseAnswered) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (geteuid() != 0) {
        EXPECT_FALSE(os::setSystemClock(now));
        return;
    }
    // As root, ask from a child that has given up root, so the machine's clock is never moved.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        _exit(os::setSystemClock(now) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot give up root here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
