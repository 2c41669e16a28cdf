/*
 * Sets up a separate top-level window with a fixed starting place and size; both show calls make
 * that same window visible.
 */
#include "info/InfoWindow.h"

namespace telkaro {

InfoWindow::InfoWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("LATEST"));
    move(119, 112);
    resize(435, 326);
}

void InfoWindow::attach(MainWindow *main) { m_main = main; }

} // namespace telkaro

namespace telkaro {

void InfoWindow::showReadMe() { show(); }
void InfoWindow::showAbout() { show(); }

} // namespace telkaro
