#pragma once

#include "core/Search.h"
#include "gui/Application.h"
#include "platform/Faults.h"
#include "support/BoxRecorder.h"
#include "support/ResultsWindowDriver.h"
#include "support/TempWorkDir.h"

#include <QAbstractItemModelTester>
#include <QList>
#include <memory>
#include <vector>

namespace telkaro {
class MainWindow;
class ResultsWindow;
} // namespace telkaro

namespace telkaro::testing {

// Made before the driver, which needs the results window to exist.
struct ResultsSessionParts
{
    TempWorkDir m_dir;
    BoxRecorder m_boxes;
    FaultScope m_faults;
    TelkaroApplication m_app;
};

// The program's windows in a fresh working directory, every box answered,
// with a directory file "phone.tkr" as the current file. Drives the results
// window as a user does: rows clicked, buttons clicked, text typed.
class ResultsSession : private ResultsSessionParts, public ResultsWindowDriver
{
public:
    static const QString kFile;

    explicit ResultsSession(const QList<EntryRecord> &records = {});

    MainWindow &main() { return m_app.mainWindow(); }
    ResultsWindow &results() { return m_app.resultsWindow(); }
    TempWorkDir &dir() { return m_dir; }
    BoxRecorder &boxes() { return m_boxes; }

    // START SEARCH as the main window runs it, with the empty search string.
    void searchAll();
    // The search's two calls on the window with entries found elsewhere.
    void show(FoundRecords found);

private:
    // Checks every change of the grid's model against the rules views rely on.
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
};

} // namespace telkaro::testing
