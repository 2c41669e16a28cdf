// Saves pictures of the information window with each text and of the help
// viewer on its contents, to check by eye that everything fits:
// screenshot_info <output directory>.
#include "info/HelpEngine.h"
#include "info/HelpViewer.h"
#include "info/InfoWindow.h"
#include "mainwindow/MainWindow.h"
#include "startup/Application.h"
#include "support/BoxRecorder.h"
#include "support/TempWorkDir.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

using namespace telkaro;
using namespace telkaro::testing;

namespace {

// The pause runs the event loop so that the window is laid out and painted before the grab. The
// result is false when the picture cannot be written, for example because the output directory
// does not exist.
bool save(QWidget &window, const QString &path)
{
    QTest::qWait(200);
    return window.grab().save(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Made absolute before TempWorkDir moves the work to a directory of its own, where a relative
    // path would point to the wrong place.
    const QString output = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath()).absolutePath();
    TempWorkDir dir;
    BoxRecorder boxes;
    TelkaroApplication telkaro;
    if (!telkaro.start({}))
        return 1;
    InfoWindow &info = telkaro.infoWindow();
    info.showReadMe();
    bool saved = save(info, output + QStringLiteral("/info-readme.png"));
    info.showAbout();
    saved = saved && save(info, output + QStringLiteral("/info-about.png"));
    // Down to the two test machines side by side.
    auto *about = info.findChild<QTextEdit *>(QStringLiteral("RichEdit2"));
    about->verticalScrollBar()->setValue(about->verticalScrollBar()->maximum() / 2);
    saved = saved && save(info, output + QStringLiteral("/info-about-machines.png"));
    info.close();

    // The temporary directory, the one place given to search, has no help file yet, so this shows
    // the viewer without one.
    help::showTopicFrom(&telkaro.mainWindow(), 1, {dir.path()});
    auto *viewer = telkaro.mainWindow().findChild<HelpViewer *>();
    // The test of viewer also guards the later uses: without a viewer, saved turns false and
    // *viewer is never reached.
    saved = saved && viewer && save(*viewer, output + QStringLiteral("/help-missing.png"));
    // Copied only now, after the picture of the missing file.
    QFile::copy(QStringLiteral(TELKARO_BUILT_HELP_FILE), dir.filePath(QStringLiteral("TELKARO.HLP")));
    help::showTopic(&telkaro.mainWindow(), 1);
    saved = saved && save(*viewer, output + QStringLiteral("/help-contents.png"));
    help::showTopic(&telkaro.mainWindow(), 8);
    saved = saved && save(*viewer, output + QStringLiteral("/help-topic8.png"));
    return saved ? 0 : 1;
}
