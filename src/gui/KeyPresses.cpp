#include "gui/KeyPresses.h"

#include <QAbstractButton>
#include <QShortcut>

namespace telkaro {

void pressOnEscape(QAbstractButton *button)
{
    // A shortcut owned by a hidden widget does not fire, so buttons that take
    // turns on one window each keep Esc to themselves while they are up.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), button);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, button, &QAbstractButton::click);
}

} // namespace telkaro
