/*
 * Works the main window through simulated mouse clicks and keys, with controls, menus and items
 * found by their design names. perform() takes one step as text and passes it to the method that
 * fits it; a step that cannot be done logs a warning and returns false, which stops performAll().
 */
#include "support/MainWindowDriver.h"

#include "gui/mainwindow/MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace telkaro::testing {
namespace {

// The result is always false, so a caller can warn and fail in one return statement.
bool refuse(const char *why, const QString &name)
{
    qWarning("%s: %s", why, qPrintable(name));
    return false;
}

} // namespace

QMenu *MainWindowDriver::openMenu(const QString &menuName)
{
    QMenu *menu = m_window.findChild<QMenu *>(menuName);
    if (!menu) {
        refuse("no such menu", menuName);
        return nullptr;
    }
    QMenuBar *bar = m_window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); })) {
        refuse("the menu did not open", menuName);
        return nullptr;
    }
    return menu;
}

bool MainWindowDriver::openAndDismissMenu(const QString &menuName)
{
    QMenu *menu = openMenu(menuName);
    if (!menu)
        return false;
    QTest::keyClick(menu, Qt::Key_Escape);
    return QTest::qWaitFor([menu] { return !menu->isVisible(); }) || refuse("the menu stayed open", menuName);
}

bool MainWindowDriver::choose(const QString &menuName, const QString &itemName)
{
    QMenu *menu = openMenu(menuName);
    if (!menu)
        return false;
    QAction *item = m_window.findChild<QAction *>(itemName);
    // The item is searched for in the whole window, so it may belong to another menu; only an
    // action of this menu has a place in it to click.
    if (!item || !menu->actions().contains(item))
        return refuse("no such item in the menu", itemName);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

bool MainWindowDriver::chooseOnBar(const QString &itemName)
{
    QMenuBar *bar = m_window.menuBar();
    QAction *item = m_window.findChild<QAction *>(itemName);
    if (!item || !bar->actions().contains(item))
        return refuse("no such item on the menu bar", itemName);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(item).center());
    return true;
}

bool MainWindowDriver::click(const QString &controlName)
{
    QWidget *target = control(controlName);
    if (!target)
        return refuse("no such control", controlName);
    // isHidden() looks at the control's own state and not at whether its window is on screen.
    if (target->isHidden())
        return refuse("the control is hidden", controlName);
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

bool MainWindowDriver::perform(const QString &step)
{
    // Tried in this order: "FILE1>NEW1" has two parts and chooses an item, "FILE1" alone opens and
    // dismisses the menu, "SEARCH" is an action on the bar, and "Button6" is left as a control to
    // click.
    const QStringList parts = step.split(QLatin1Char('>'));
    if (parts.size() == 2)
        return choose(parts[0], parts[1]);
    if (m_window.findChild<QMenu *>(step))
        return openAndDismissMenu(step);
    if (m_window.findChild<QAction *>(step))
        return chooseOnBar(step);
    return click(step);
}

bool MainWindowDriver::performAll(const QStringList &steps)
{
    for (const QString &step : steps) {
        if (!perform(step))
            return false;
    }
    return true;
}

QStringList MainWindowDriver::shownControls() const
{
    QStringList shown;
    // Direct children only: a shown group box is listed once, without the controls inside it.
    for (QWidget *child : m_window.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            shown.append(child->objectName());
    }
    // Sorted as text, so "Button11" comes before "Button2"; expected lists have to follow the same
    // order.
    shown.sort();
    return shown;
}

} // namespace telkaro::testing
