// Saves pictures of the main window with each panel up, to check by eye that
// every caption fits its control: screenshot_mainwindow <output directory>.
#include "MainWindowDriver.h"
#include "mainwindow/MainWindow.h"
#include "startup/Application.h"
#include "support/BoxRecorder.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// Waiting with the event loop running lets a newly shown panel be painted before it is grabbed.
bool save(QWidget &window, const QString &path)
{
    QTest::qWait(200);
    return window.grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Has to come before TempWorkDir, since a relative output path is meant from the directory the
    // tool was called in.
    const QString output = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()).absolutePath();
    TempWorkDir dir;
    BoxRecorder boxes;
    TelkaroApplication telkaro;
    if (!telkaro.start({}))
        return 1;
    MainWindow &window = telkaro.mainWindow();
    MainWindowDriver driver(window);
    dir.writeFile(QStringLiteral("FRIENDS.tkr"), {});
    // From here on each step runs only if the ones before it succeeded. A command that fails
    // therefore stops the tour, and no picture of the wrong panel is saved under the next name.
    bool saved = driver.perform(QStringLiteral("SEARCH")) && save(window, output + QStringLiteral("/search-panel.png"));
    saved = saved && driver.perform(QStringLiteral("FILE1>OPEN1"))
        && save(window, output + QStringLiteral("/open-panel.png"));
    saved = saved && driver.perform(QStringLiteral("Button5")) && driver.perform(QStringLiteral("FILE1>NEW1"))
        && save(window, output + QStringLiteral("/new-panel.png"));
    return saved ? 0 : 1;
}
