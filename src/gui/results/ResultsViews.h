#pragma once

#include <QList>
#include <array>

class QWidget;

namespace telkaro {

// The results window's controls that the views switch, and the window itself.
enum class ResultsControl {
    Window,
    Grid, // StringGrid1
    Hint, // Label1
    EditButton, // Button3
    PrintButton, // Button1
    BackButton, // Button8
    CloseText, // Button2
    Viewer, // RichEdit1
    EntryEditor, // GroupBox1
    TextEditor, // GroupBox2
    Count
};

enum class ResultsView { List, Viewer, EntryEditor, TextEditor };

enum class ViewCommand {
    SearchStart,
    SearchEnd,
    OpenViewer,
    CloseViewer,
    OpenEntryEditor,
    Done,
    OpenTextEditor,
    SaveText,
    CancelText
};

struct ViewSwitch
{
    ViewCommand command;
    QList<ResultsControl> hides;
    QList<ResultsControl> shows;
    ResultsView leadsTo;
};

// The one table of what each command of the results window hides and shows,
// and the view it leaves the window in.
class ResultsViews
{
public:
    static const ViewSwitch &switchFor(ViewCommand command);

    void bind(ResultsControl control, QWidget *widget);
    void apply(ViewCommand command);
    // Leaves whatever view is open the way its own commands would, without
    // their work, so no editor of an earlier list stays open.
    void returnToList();
    ResultsView current() const { return m_current; }

private:
    void setShown(ResultsControl control, bool shown);

    std::array<QWidget *, int(ResultsControl::Count)> m_controls{};
    ResultsView m_current = ResultsView::List;
};

} // namespace telkaro
