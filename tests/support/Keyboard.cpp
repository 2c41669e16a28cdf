/*
 * Sends keys to a widget's native window, so Qt itself routes them to the focused control. The
 * window has to be shown first, since windowHandle() is null before it has one.
 */
#include "support/Keyboard.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QtTest>

namespace telkaro::testing {

void pressKey(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window.windowHandle(), key, modifiers);
}

void typeText(QWidget &window, const QString &text)
{
    // Each character goes out as a single char, so the text has to stay within Latin-1.
    for (const QChar c : text)
        QTest::keyClick(window.windowHandle(), c.toLatin1());
}

void pressMenuKey(QWidget &window)
{
    QTest::keyClick(window.windowHandle(), Qt::Key_Menu);
    if (QWidget *focused = window.focusWidget()) {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos());
        QCoreApplication::sendEvent(focused, &request);
    }
}

QString focusedControl(const QWidget &window)
{
    // This is the focus the window remembers, so a name can come back while another window is
    // active.
    const QWidget *focused = window.focusWidget();
    return focused ? focused->objectName() : QString();
}

bool activate(QWidget &window)
{
    window.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&window);
    QCoreApplication::processEvents(); // the focus arrives after the activation
    return active;
}

} // namespace telkaro::testing
