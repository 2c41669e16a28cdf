/*
 * Sizes a window so that content and frame together fill a given rectangle, with an event filter
 * that corrects the size at each Show event.
 */
#include "platform/widgets/WindowPlacement.h"

#include <QEvent>
#include <QWidget>

namespace telkaro {
namespace {

class OuterSizeKeeper : public QObject
{
public:
    OuterSizeKeeper(QWidget *window, QSize outer)
        : QObject(window)
        , m_outer(outer)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            // With a frame adding 8 by 31, an outer size of 600 by 400 leaves 592 by 369 for the
            // content.
            const QSize frame = window->frameGeometry().size() - window->size();
            if (window->size() + frame != m_outer)
                window->resize(m_outer - frame);
        }
        // The event goes on to the window.
        return false;
    }

private:
    QSize m_outer;
};

} // namespace

void placeByOuterGeometry(QWidget *window, const QRect &outer)
{
    window->move(outer.topLeft());
    window->resize(outer.size());
    window->installEventFilter(new OuterSizeKeeper(window, outer.size()));
}

} // namespace telkaro
