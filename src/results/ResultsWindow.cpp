#include "results/ResultsWindow.h"

namespace telkaro {

ResultsWindow::ResultsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    move(34, 118);
    resize(578, 265);
}

void ResultsWindow::attach(MainWindow *main) { m_main = main; }

} // namespace telkaro
