/*
 * Keeps one table that says, for each command, which controls of the main window appear or
 * disappear and what happens to the three windows, and carries a row out on request. Controls are
 * known only by object name and looked up under the main window at each use, so the names here
 * must match those given when the controls are made. The table is built on first use and does not
 * change afterwards.
 */
#include "gui/mainwindow/Visibility.h"

#include <QWidget>
#include <algorithm>
#include <array>

namespace telkaro {
namespace visibility {
namespace {

// The search panel's controls other than the four the FILE commands leave to the menu's opening.
const QStringList kSearchEntry = {QStringLiteral("Label1"), QStringLiteral("Edit1"), QStringLiteral("RadioButton1"),
    QStringLiteral("RadioButton2"), QStringLiteral("Button6"), QStringLiteral("Button7")};

// Takes the first list by value, so the caller's list stays as it was.
QStringList joined(QStringList first, const QStringList &second)
{
    first.append(second);
    return first;
}

using Rows = std::array<VisibilityRow, 18>;

// The array size must follow the number of rows. One row too many does not compile, but one too
// few leaves a blank row at the end, whose command reads as SearchEdit, the first enum value; the
// lookup takes the first match, so the real SearchEdit row still wins.
Rows buildRows()
{
    const QString label2 = QStringLiteral("Label2"), maskEdit2 = QStringLiteral("MaskEdit2"),
                  fileList = QStringLiteral("FileListBox1"), okNew = QStringLiteral("Button4"),
                  okOpen = QStringLiteral("Button9"), okSaveAs = QStringLiteral("Button11"),
                  cancel = QStringLiteral("Button5");
    // Serves the OK of both NEW and SAVE AS. The file list and the OK of OPEN are left out because
    // both commands have already hidden them.
    const QStringList afterTypedName = {label2, maskEdit2, okNew, okSaveAs, cancel};
    // NEW, OPEN and SAVE AS each name all seven file controls, as shown or as hidden, so going
    // straight from one to another leaves nothing behind. NEW, for example, shows four and hides
    // the other three, along with the six search entry controls.
    return {{
        {Command::SearchEdit, searchPanel(), filePanel(), {{Window::Results, WindowChange::Hide}}},
        // The results window shows itself, its grid hidden, when the search begins.
        {Command::StartSearch, {}, searchPanel(), {}},
        {Command::CancelSearch, {}, searchPanel(), {}},
        {Command::OpenFileMenu, {}, searchPanel(), {}},
        {Command::New, {label2, maskEdit2, okNew, cancel}, joined({okOpen, okSaveAs, fileList}, kSearchEntry),
            {{Window::Results, WindowChange::Hide}}},
        {Command::Open, {fileList, okOpen, cancel}, joined({label2, maskEdit2, okNew, okSaveAs}, kSearchEntry),
            {{Window::Results, WindowChange::Hide}}},
        {Command::SaveAs, {label2, maskEdit2, okSaveAs, cancel}, joined({okNew, okOpen, fileList}, kSearchEntry),
            {{Window::Results, WindowChange::Hide}}},
        {Command::CancelFile, {}, filePanel(), {}},
        {Command::OkNew, {}, afterTypedName, {}},
        {Command::OkOpen, {}, filePanel(), {}},
        {Command::OkSaveAs, {}, afterTypedName, {}},
        {Command::Exit, {}, {}, {{Window::Main, WindowChange::Close}}},
        {Command::HelpTopics, {}, {}, {}},
        {Command::ReadMe, {}, {}, {{Window::Main, WindowChange::Hide}, {Window::Info, WindowChange::Show}}},
        {Command::About, {}, {}, {{Window::Main, WindowChange::Hide}, {Window::Info, WindowChange::Show}}},
        {Command::InfoBack, {}, {}, {{Window::Main, WindowChange::Show}, {Window::Info, WindowChange::Hide}}},
        {Command::ResultsActivated, {}, {}, {{Window::Main, WindowChange::Hide}}},
        {Command::ResultsDeactivated, {}, {}, {{Window::Main, WindowChange::Show}}},
    }};
}

const Rows &rows()
{
    static const Rows table = buildRows();
    return table;
}

} // namespace

const QStringList &searchPanel()
{
    static const QStringList panel = joined(
        {QStringLiteral("Label3"), QStringLiteral("StringGrid1"), QStringLiteral("Button2"), QStringLiteral("Button8")},
        kSearchEntry);
    return panel;
}

const QStringList &filePanel()
{
    static const QStringList panel = {QStringLiteral("Label2"), QStringLiteral("MaskEdit2"),
        QStringLiteral("FileListBox1"), QStringLiteral("Button4"), QStringLiteral("Button9"),
        QStringLiteral("Button11"), QStringLiteral("Button5")};
    return panel;
}

// Each command needs a row of its own; the assertion that checks this is active only in debug
// builds. The reference stays valid because the table is static.
const VisibilityRow &row(Command command)
{
    const auto &table = rows();
    const auto found = std::find_if(
        table.begin(), table.end(), [command](const VisibilityRow &candidate) { return candidate.command == command; });
    Q_ASSERT(found != table.end());
    return *found;
}

} // namespace visibility

VisibilityTable::VisibilityTable(QWidget *main, QWidget *results, QWidget *info)
    : m_main(main)
    , m_results(results)
    , m_info(info)
{}

// Hides before it shows, so a name in both lists would end up visible. The window steps come last
// and run in the order listed: InfoBack, for example, shows the main window before it hides the
// information window.
void VisibilityTable::apply(Command command) const
{
    const VisibilityRow &row = visibility::row(command);
    setControls(row.hidden, false);
    setControls(row.shown, true);
    for (const WindowStep &step : row.windows) {
        QWidget *target = window(step.window);
        if (!target)
            continue;
        switch (step.change) {
        case WindowChange::Show:
            target->show();
            break;
        case WindowChange::Hide:
            target->hide();
            break;
        case WindowChange::Close:
            // Unlike hide(), close() runs the window's close handler, which may refuse; the main
            // window then simply stays open.
            target->close();
            break;
        }
    }
}

QWidget *VisibilityTable::window(Window which) const
{
    switch (which) {
    case Window::Main:
        return m_main;
    case Window::Results:
        return m_results;
    case Window::Info:
        return m_info;
    }
    // Reached only by a value outside the enum. Without a default case, compilers can warn when a
    // new window is not handled above.
    return nullptr;
}

void VisibilityTable::setControls(const QStringList &names, bool visible) const
{
    if (!m_main)
        return;
    for (const QString &name : names) {
        // The search goes through all descendants, so it reaches controls that sit inside the
        // central widget. It returns one match, so object names must be unique within the main
        // window.
        QWidget *control = m_main->findChild<QWidget *>(name);
        Q_ASSERT_X(control, "VisibilityTable", qPrintable(name));
        if (control)
            control->setVisible(visible);
    }
}

} // namespace telkaro
