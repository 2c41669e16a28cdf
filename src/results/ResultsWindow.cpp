/*
 * Sets up a window of its own, even when it has a parent, and shows it when a search begins.
 */
#include "results/ResultsWindow.h"

namespace telkaro {

ResultsWindow::ResultsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    // move() places the frame's corner, while resize() sets the content without the frame.
    move(34, 118);
    resize(578, 265);
}

void ResultsWindow::attach(MainWindow *main) { m_main = main; }

} // namespace telkaro

namespace telkaro {

void ResultsWindow::beginSearch() { show(); }

void ResultsWindow::showMatches(std::vector<FoundEntry> found) { Q_UNUSED(found); }

} // namespace telkaro
