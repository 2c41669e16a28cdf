#pragma once

#include <QLabel>
#include <QTimer>

namespace telkaro {

// The time of day as "HH:mm:ss" (24-hour form, leading zeros) inside a raised
// outer and a lowered inner bevel. It keeps itself up to date.
class DigitalClock : public QLabel
{
    Q_OBJECT

public:
    explicit DigitalClock(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void tick();

    QTimer m_timer;
};

} // namespace telkaro
