#pragma once

#include <QStringList>
#include <QWidget>

class QMenu;

#include "gui/mainwindow/MainWindow.h"
#include "support/Keyboard.h"

namespace telkaro::testing {

// Works the main window as a user does: clicks on the menu bar, on menu
// items and on buttons, found by their design names.
class MainWindowDriver
{
public:
    explicit MainWindowDriver(MainWindow &window)
        : m_window(window)
    {}

    // Each returns false, with a warning saying why, when a user could not do it.

    // Opens a drop-down of the menu bar ("FILE1", "HELP1") and leaves it open.
    QMenu *openMenu(const QString &menuName);
    // Opens the drop-down and closes it again without choosing anything.
    bool openAndDismissMenu(const QString &menuName);
    // Opens the drop-down and clicks one of its items ("NEW1").
    bool choose(const QString &menuName, const QString &itemName);
    // Clicks a command that sits on the bar itself ("SEARCH").
    bool chooseOnBar(const QString &itemName);
    // Clicks a control that is shown.
    bool click(const QString &controlName);
    // Runs a step of a scenario: "FILE1>NEW1", "FILE1" (opened and dismissed),
    // "SEARCH" (on the bar) or a control's name (clicked).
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
