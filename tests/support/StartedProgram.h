#pragma once

#include "gui/Application.h"
#include "gui/info/InfoWindow.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "support/BoxRecorder.h"
#include "support/MainWindowDriver.h"
#include "support/TempWorkDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace telkaro::testing {

// The program with its three windows in a working directory of its own, every
// box answered by the recorder. Files a case needs at start go in before start().
struct StartedProgram
{
    StartedProgram() = default;
    // Starts in a folder below the temporary directory, to make long paths.
    explicit StartedProgram(const QString &folder)
        : inFolder(enter(folder))
    {}

    TempWorkDir dir;
    bool inFolder = false;
    BoxRecorder boxes;
    TelkaroApplication app;
    MainWindowDriver driver{app.mainWindow()};

    // Starts as the program does and forgets the start-up notice.
    bool start(const QStringList &parameters = {})
    {
        const bool started = app.start(parameters);
        boxes.clear();
        return started;
    }

    MainWindow &window() { return app.mainWindow(); }
    QString workingDirectory() const { return QDir::currentPath(); }
    ResultsWindow &results() { return app.resultsWindow(); }
    InfoWindow &info() { return app.infoWindow(); }

private:
    bool enter(const QString &folder) const
    {
        return QDir().mkpath(folder) && QDir::setCurrent(QDir(folder).absolutePath());
    }
};

// What the event loop returns with when the program has not ended.
constexpr int kStillRunning = 42;

// Runs the step inside the event loop and returns the exit code the program
// ends with, or kStillRunning when it goes on running. The program asks to end
// during the step or in an event the step posts; the step runs in a loop of
// its own, which such a request ends too, so a marker posted after the step
// tells, once it is handled, whether anything asked.
inline int exitCodeAfter(const std::function<void()> &step)
{
    QTimer::singleShot(0, [&step] {
        QEventLoop loop;
        QTimer::singleShot(0, [&] {
            step();
            QMetaObject::invokeMethod(
                &loop,
                [&loop] {
                    if (loop.isRunning())
                        loop.exit(kStillRunning);
                },
                Qt::QueuedConnection);
        });
        QCoreApplication::exit(loop.exec());
    });
    return QCoreApplication::exec();
}

} // namespace telkaro::testing
