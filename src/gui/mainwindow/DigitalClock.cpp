#include "gui/mainwindow/DigitalClock.h"

#include <QPainter>
#include <qdrawutil.h>

namespace telkaro {
namespace {

constexpr int kBevelWidth = 1;

DigitalClock::TimeSource &timeSource()
{
    static DigitalClock::TimeSource source;
    return source;
}

QTime timeOfDay() { return timeSource() ? timeSource()() : QTime::currentTime(); }

} // namespace

void DigitalClock::setTimeSource(TimeSource source) { timeSource() = std::move(source); }

DigitalClock::DigitalClock(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // Said instead of the digits, which follow as the description.
    setAccessibleName(QStringLiteral("Clock"));
    // Room for both bevels, so the text never draws over them.
    setContentsMargins(2 * kBevelWidth, 2 * kBevelWidth, 2 * kBevelWidth, 2 * kBevelWidth);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &DigitalClock::tick);
    tick();
}

void DigitalClock::tick()
{
    const QTime now = timeOfDay();
    setText(now.toString(QStringLiteral("HH:mm:ss")));
    setAccessibleDescription(text());
    // Wakes just after the next full second, so the seconds never lag or skip.
    m_timer.start(1000 - now.msec() + 5);
}

void DigitalClock::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    const QRect outer = rect();
    qDrawShadePanel(&painter, outer, palette(), false, kBevelWidth);
    qDrawShadePanel(
        &painter, outer.adjusted(kBevelWidth, kBevelWidth, -kBevelWidth, -kBevelWidth), palette(), true, kBevelWidth);
}

} // namespace telkaro
