// START SEARCH in the window program, as a whole process, for
// bench/process_benchmarks.sh:
//   telkaro-window-search FILE [PREFIX]
// Starts the program in the current folder with FILE as its current file,
// opens the search panel, types PREFIX, clicks START SEARCH and waits until
// the result grid is drawn. Prints the rows found, the milliseconds from the
// click to the drawn grid and the process's peak resident memory.
#include "BenchFiles.h"

#include "gui/Application.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/results/ResultsWindow.h"
#include "platform/widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <cstdio>

using namespace telkaro;

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: telkaro-window-search FILE [PREFIX]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    boxes::setHandler([](const boxes::Request &) { return true; });
    TelkaroApplication telkaro;
    if (!telkaro.start({QString::fromLocal8Bit(argv[1])}))
        return 1;
    MainWindow &main = telkaro.mainWindow();
    QCoreApplication::processEvents();
    main.findChild<QAction *>(QStringLiteral("SEARCH"))->trigger();
    main.findChild<QLineEdit *>(QStringLiteral("Edit1"))
        ->setText(argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString());
    auto *grid = telkaro.resultsWindow().findChild<QTableView *>(QStringLiteral("StringGrid1"));

    QElapsedTimer clock;
    clock.start();
    main.findChild<QPushButton *>(QStringLiteral("Button6"))->click();
    QCoreApplication::processEvents();
    grid->viewport()->repaint();
    const qint64 elapsed = clock.nsecsElapsed();

    std::printf("rows found %d\n", grid->model()->rowCount() - 1);
    std::printf("START SEARCH to the drawn grid %.1f ms\n", double(elapsed) / 1e6);
    std::printf("peak resident memory %.1f MiB\n", bench::peakResidentMiB());
    return grid->isVisible() ? 0 : 1;
}
