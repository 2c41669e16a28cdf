#pragma once

#include "gui/mainwindow/DigitalClock.h"

#include <QTime>

namespace telkaro::testing {

// The time of day the program's clock reads while this lives. It always
// stands a millisecond before a full second, so the clock's next tick comes
// at once and a test never waits on real seconds.
class FakeClock
{
public:
    explicit FakeClock(QTime shown)
    {
        set(shown);
        DigitalClock::setTimeSource([this] { return m_now; });
    }
    ~FakeClock() { DigitalClock::setTimeSource({}); }
    FakeClock(const FakeClock &) = delete;
    FakeClock &operator=(const FakeClock &) = delete;

    // The seconds the clock shows from its next tick on.
    void set(QTime shown) { m_now = QTime(shown.hour(), shown.minute(), shown.second(), 999); }

private:
    QTime m_now;
};

} // namespace telkaro::testing
