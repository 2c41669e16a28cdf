#pragma once

#include <QStringList>
#include <QWidget>

class QMenu;

#include "gui/mainwindow/MainWindow.h"
#include "support/Controls.h"
#include "support/Keyboard.h"

namespace telkaro::testing {

// Works the main window as a user does: clicks on the menu bar, on menu
// items and on buttons, named by the table in support/Controls.h.
class MainWindowDriver
{
public:
    explicit MainWindowDriver(MainWindow &window)
        : m_window(window)
    {}

    // Each returns false, with a warning saying why, when a user could not do it.

    // Opens a drop-down of the menu bar (inMain::fileMenu()) and leaves it open.
    QMenu *openMenu(const QString &menuName);
    // Opens the drop-down and closes it again without choosing anything.
    bool openAndDismissMenu(const QString &menuName);
    // Opens the drop-down and clicks one of its items (inMain::newItem()).
    bool choose(const QString &menuName, const QString &itemName);
    // Clicks a command that sits on the bar itself (inMain::searchEditItem()).
    bool chooseOnBar(const QString &itemName);
    // Clicks a control that is shown.
    bool click(const QString &controlName);
    // Runs a step of a scenario: inMain::newCommand(), a menu (opened and
    // dismissed), an item on the bar or a control (clicked).
    bool perform(const QString &step);
    bool performAll(const QStringList &steps);

    template <typename Control = QWidget> Control *control(const QString &name) const
    {
        return m_window.findChild<Control *>(name);
    }

    // Keys as the keyboard sends them (support/Keyboard.h).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { pressKey(m_window, key, modifiers); }
    void type(const QString &text) { typeText(m_window, text); }
    QString focusedControl() const { return testing::focusedControl(m_window); }

    // The design names of the client area's controls that are not hidden, sorted.
    QStringList shownControls() const;

private:
    MainWindow &m_window;
};

} // namespace telkaro::testing
