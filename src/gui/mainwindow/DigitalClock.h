#pragma once

#include <QLabel>
#include <QTime>
#include <QTimer>
#include <functional>

namespace telkaro {

// The time of day as "HH:mm:ss" (24-hour form, leading zeros) inside a raised
// outer and a lowered inner bevel. It keeps itself up to date.
class DigitalClock : public QLabel
{
    Q_OBJECT

public:
    using TimeSource = std::function<QTime()>;

    explicit DigitalClock(QWidget *parent = nullptr);

    // Where every clock reads the time of day; an empty source is the
    // system's clock. A test sets its own, so that it need not wait on real seconds.
    static void setTimeSource(TimeSource source);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    QTimer m_timer;
};

} // namespace telkaro
