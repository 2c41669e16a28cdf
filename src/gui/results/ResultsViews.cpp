/*
 * Switches the results window between its views from a table instead of code spread over the
 * button handlers. A command is looked up, its controls are hidden and shown, and the view it
 * leads to is remembered. That remembered view lets the window find its way back to the list from
 * wherever it stands. The widgets must be bound before the first command is applied.
 */
#include "gui/results/ResultsViews.h"

#include <QWidget>

namespace telkaro {
namespace {

using C = ResultsControl;
using V = ResultsView;

// A command's row names only the controls it changes; the others stay as they are. SearchStart,
// for instance, shows the window with the grid hidden, and PRINT keeps the state it had.
const std::array<ViewSwitch, 9> kSwitches = {{
    {ViewCommand::SearchStart, {C::Grid}, {C::Window}, V::List},
    {ViewCommand::SearchEnd, {}, {C::Grid, C::PrintButton}, V::List},
    {ViewCommand::OpenViewer, {C::PrintButton, C::EditButton, C::BackButton, C::Hint, C::Grid},
        {C::Viewer, C::CloseText}, V::Viewer},
    {ViewCommand::CloseViewer, {C::Viewer, C::CloseText},
        {C::Hint, C::Grid, C::PrintButton, C::EditButton, C::BackButton}, V::List},
    {ViewCommand::OpenEntryEditor, {C::Grid, C::PrintButton, C::EditButton, C::BackButton, C::Hint}, {C::EntryEditor},
        V::EntryEditor},
    {ViewCommand::Done, {C::EntryEditor}, {C::Grid, C::PrintButton, C::EditButton, C::BackButton, C::Hint}, V::List},
    {ViewCommand::OpenTextEditor, {C::EntryEditor}, {C::TextEditor}, V::TextEditor},
    {ViewCommand::SaveText, {C::TextEditor}, {C::EntryEditor}, V::EntryEditor},
    {ViewCommand::CancelText, {C::TextEditor}, {C::EntryEditor}, V::EntryEditor},
}};

} // namespace

// Reaching the end of the table is undefined behaviour, so a new ViewCommand needs its row in
// kSwitches before anything applies it.
const ViewSwitch &ResultsViews::switchFor(ViewCommand command)
{
    for (const ViewSwitch &entry : kSwitches) {
        if (entry.command == command)
            return entry;
    }
    Q_UNREACHABLE();
}

void ResultsViews::bind(ResultsControl control, QWidget *widget) { m_controls[int(control)] = widget; }

void ResultsViews::apply(ViewCommand command)
{
    const ViewSwitch &entry = switchFor(command);
    for (ResultsControl control : entry.hides)
        setShown(control, false);
    for (ResultsControl control : entry.shows)
        setShown(control, true);
    m_current = entry.leadsTo;
}

void ResultsViews::returnToList()
{
    switch (m_current) {
    case ResultsView::List:
        return;
    case ResultsView::Viewer:
        apply(ViewCommand::CloseViewer);
        return;
    // The text editor lies over the entry editor, so leaving it takes two steps: CancelText brings
    // the entry editor back, then the fall through to Done hides that and shows the list.
    case ResultsView::TextEditor:
        apply(ViewCommand::CancelText);
        [[fallthrough]];
    case ResultsView::EntryEditor:
        apply(ViewCommand::Done);
        return;
    }
}

void ResultsViews::setShown(ResultsControl control, bool shown)
{
    // An unbound control is still null here, which the assertion catches in debug builds only.
    QWidget *widget = m_controls[int(control)];
    Q_ASSERT(widget);
    if (control == ResultsControl::Window && shown) {
        // The window takes the place of the main window: it comes to the front and takes the activation.
        widget->show();
        widget->raise();
        widget->activateWindow();
        return;
    }
    widget->setVisible(shown);
}

} // namespace telkaro
