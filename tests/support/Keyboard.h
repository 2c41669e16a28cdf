#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace telkaro::testing {

// Keys as the keyboard sends them: through the window system to the control
// of the window that has the focus, shortcuts first.
void pressKey(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeText(QWidget &window, const QString &text);
// The Menu key as the X11 and Wayland plugins send it: the key, then a
// keyboard context-menu request to the control that has the focus.
void pressMenuKey(QWidget &window);
// The design name of the window's control that has the focus; empty when none has.
QString focusedControl(const QWidget &window);
// Makes the window the active one, as a user's click on it does, and lets the focus arrive.
bool activate(QWidget &window);

} // namespace telkaro::testing
