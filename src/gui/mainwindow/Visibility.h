#pragma once

#include <QList>
#include <QStringList>

class QWidget;

namespace telkaro {

// Every command that shows or hides a control or a window.
enum class Command {
    SearchEdit,
    StartSearch,
    CancelSearch,
    OpenFileMenu,
    New,
    Open,
    SaveAs,
    CancelFile,
    OkNew,
    OkOpen,
    OkSaveAs,
    Exit,
    HelpTopics,
    ReadMe,
    About,
    InfoBack, // BACK of the information window, or its close
    ResultsActivated, // the results window becomes the active window
    ResultsDeactivated, // it stops being the active window, or closes
};

enum class Window { Main, Results, Info };
enum class WindowChange { Show, Hide, Close };

struct WindowStep
{
    Window window;
    WindowChange change;
};

// One row of the table: the main window's controls, by objectName, that the
// command shows and hides, then what it does to the windows.
struct VisibilityRow
{
    Command command;
    QStringList shown;
    QStringList hidden;
    QList<WindowStep> windows;
};

namespace visibility {

const QStringList &searchPanel();
const QStringList &filePanel();
const VisibilityRow &row(Command command);

} // namespace visibility

// The one place that carries the table out. A window that is not there (a
// null pointer) is left alone, so each window can apply its own rows.
class VisibilityTable
{
public:
    VisibilityTable(QWidget *main, QWidget *results, QWidget *info);

    void apply(Command command) const;

private:
    QWidget *window(Window which) const;
    void setControls(const QStringList &names, bool visible) const;

    QWidget *m_main;
    QWidget *m_results;
    QWidget *m_info;
};

} // namespace telkaro
