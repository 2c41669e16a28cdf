#pragma once

#include "mainwindow/Search.h"
#include "platform/Faults.h"
#include "startup/Application.h"
#include "support/BoxRecorder.h"
#include "support/TempWorkDir.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <vector>

class QLineEdit;
class QTableView;

namespace telkaro {
class MainWindow;
class ResultsWindow;
} // namespace telkaro

namespace telkaro::testing {

// The program's windows in a fresh working directory, every box answered,
// with a directory file "phone.tkr" as the current file. Drives the results
// window as a user does: rows clicked, buttons clicked, text typed.
class ResultsSession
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
    void show(std::vector<FoundEntry> found);

    QTableView *grid();
    int gridRowCount(); // the heading row included
    QStringList gridRow(int gridRow); // 0 is the heading row
    std::optional<qint64> recordNumber(int gridRow);
    int currentGridRow();

    void clickRow(int gridRow);
    void click(const char *buttonName);
    QLineEdit *edit(const char *editName);
    void retype(const char *editName, const QString &text); // as a user: select all, type
    bool isShown(const char *controlName); // shown within the window

private:
    TempWorkDir m_dir;
    BoxRecorder m_boxes;
    FaultScope m_faults;
    TelkaroApplication m_app;
};

} // namespace telkaro::testing
