/*
 * Checks which controls each view command hides, shows or leaves alone, and that returnToList
 * restores the full list view from wherever the user has gone. Plain widgets stand in for the
 * window's controls and are bound to a ResultsViews object, so no real results window is needed.
 * One test applies single commands to controls that start all shown or all hidden; the other walks
 * through a chain of commands after a search and then returns.
 */
#include "gui/results/ResultsViews.h"

#include <QWidget>
#include <QtTest>
#include <memory>

using namespace telkaro;

namespace {

using C = ResultsControl;
using ControlSet = QList<ResultsControl>;

// Both the binding and the checks loop over this list, so a control left out of it is neither
// bound nor compared.
const ControlSet kAll = {C::Window, C::Grid, C::Hint, C::EditButton, C::PrintButton, C::BackButton, C::CloseText,
    C::Viewer, C::EntryEditor, C::TextEditor};
const ControlSet kListView = {C::Grid, C::Hint, C::EditButton, C::PrintButton, C::BackButton};
// The list view without the print button, which appears only when SearchEnd is applied.
const ControlSet kShownAtCreation = {C::Grid, C::Hint, C::EditButton, C::BackButton};

// Stand-ins for the window's controls, all children of one window.
class Controls
{
public:
    Controls()
        : m_window(std::make_unique<QWidget>())
    {
        for (ResultsControl control : kAll) {
            // The window is bound as itself and the others become its children, so Qt deletes them
            // along with it and m_widgets can hold plain pointers.
            QWidget *widget = control == C::Window ? m_window.get() : new QWidget(m_window.get());
            widget->setVisible(kShownAtCreation.contains(control));
            m_widgets.insert(control, widget);
            views.bind(control, widget);
        }
    }

    // Every control shown or hidden at once, to see which ones a command touches.
    void setAll(bool shown)
    {
        // as_const keeps the loop from detaching the hash, which would copy it if it were shared.
        for (QWidget *widget : std::as_const(m_widgets))
            widget->setVisible(shown);
    }
    // Asks for the widget's own state with isHidden. isVisible would be false for every child
    // while the window is hidden, whatever the command did to that child.
    bool isShown(ResultsControl control) const { return !m_widgets.value(control)->isHidden(); }

    // Leaves out the window, which kListView does not name either, so the two can be compared
    // directly.
    ControlSet shown() const
    {
        ControlSet result;
        for (ResultsControl control : kAll) {
            if (control != C::Window && isShown(control))
                result.append(control);
        }
        return result;
    }

    ResultsViews views;

private:
    std::unique_ptr<QWidget> m_window;
    QHash<ResultsControl, QWidget *> m_widgets;
};

// Takes a copy and orders it, so that comparing two lists depends on their members and not on the
// order they were written in.
ControlSet sorted(ControlSet set)
{
    std::sort(set.begin(), set.end());
    return set;
}

} // namespace

// Qt Test stores column values by metatype, so these enums are declared as such, outside any
// namespace and ahead of the addColumn calls that use them.
Q_DECLARE_METATYPE(telkaro::ViewCommand)
Q_DECLARE_METATYPE(telkaro::ResultsView)

class TestResultsViews : public QObject
{
    Q_OBJECT

private slots:
    void commandHidesAndShowsExactlyItsControls_data();
    void commandHidesAndShowsExactlyItsControls();
    void returnToListFromEveryView_data();
    void returnToListFromEveryView();
};

// Each row names only what the command changes; a control in neither set has to stay as it was.
// The view is what current() reports afterwards.
void TestResultsViews::commandHidesAndShowsExactlyItsControls_data()
{
    QTest::addColumn<ViewCommand>("command");
    QTest::addColumn<ControlSet>("hides");
    QTest::addColumn<ControlSet>("shows");
    QTest::addColumn<ResultsView>("view");

    // Only the grid is hidden while a search runs; the hint and the buttons are left as they are.
    QTest::newRow("search, at its start")
        << ViewCommand::SearchStart << ControlSet{C::Grid} << ControlSet{C::Window} << ResultsView::List;
    QTest::newRow("search, at its end") << ViewCommand::SearchEnd << ControlSet{} << ControlSet{C::Grid, C::PrintButton}
                                        << ResultsView::List;
    QTest::newRow("double-click on a named row")
        << ViewCommand::OpenViewer << ControlSet{C::PrintButton, C::EditButton, C::BackButton, C::Hint, C::Grid}
        << ControlSet{C::Viewer, C::CloseText} << ResultsView::Viewer;
    // The exact reverse of OpenViewer, with the two sets swapped.
    QTest::newRow("CLOSE TEXT") << ViewCommand::CloseViewer << ControlSet{C::Viewer, C::CloseText}
                                << ControlSet{C::Hint, C::Grid, C::PrintButton, C::EditButton, C::BackButton}
                                << ResultsView::List;
    QTest::newRow("EDIT") << ViewCommand::OpenEntryEditor
                          << ControlSet{C::Grid, C::PrintButton, C::EditButton, C::BackButton, C::Hint}
                          << ControlSet{C::EntryEditor} << ResultsView::EntryEditor;
    QTest::newRow("DONE") << ViewCommand::Done << ControlSet{C::EntryEditor}
                          << ControlSet{C::Grid, C::PrintButton, C::EditButton, C::BackButton, C::Hint}
                          << ResultsView::List;
    // The list's controls are in neither set, as OpenEntryEditor has hidden them already.
    QTest::newRow("ADD/EDIT EXTRA TEXT") << ViewCommand::OpenTextEditor << ControlSet{C::EntryEditor}
                                         << ControlSet{C::TextEditor} << ResultsView::TextEditor;
    // Leaving the text editor goes back to the entry editor, not to the list, whether the text is
    // saved or cancelled.
    QTest::newRow("SAVE & EXIT answered Yes")
        << ViewCommand::SaveText << ControlSet{C::TextEditor} << ControlSet{C::EntryEditor} << ResultsView::EntryEditor;
    QTest::newRow("CANCEL & EXIT answered Yes") << ViewCommand::CancelText << ControlSet{C::TextEditor}
                                                << ControlSet{C::EntryEditor} << ResultsView::EntryEditor;
}

void TestResultsViews::commandHidesAndShowsExactlyItsControls()
{
    QFETCH(ViewCommand, command);
    QFETCH(ControlSet, hides);
    QFETCH(ControlSet, shows);
    QFETCH(ResultsView, view);

    // Both starts are needed: a control already hidden cannot show that the command hides it, nor
    // one already shown that it shows it. TextEditor under OpenViewer, for example, has to stay
    // shown in the first round and hidden in the second.
    for (bool startShown : {true, false}) {
        // Fresh controls each round, so the view reached in the first cannot make the second one
        // pass.
        Controls controls;
        controls.setAll(startShown);
        controls.views.apply(command);
        for (ResultsControl control : kAll) {
            const bool expected = hides.contains(control) ? false : shows.contains(control) ? true : startShown;
            QVERIFY2(controls.isShown(control) == expected,
                qPrintable(QStringLiteral("control %1, all %2 before")
                               .arg(int(control))
                               .arg(startShown ? "shown" : "hidden")));
        }
        QCOMPARE(controls.views.current(), view);
    }
}

void TestResultsViews::returnToListFromEveryView_data()
{
    QTest::addColumn<QList<ViewCommand>>("path");
    // With no command in between, returning has to leave the list view as it is.
    QTest::newRow("list view") << QList<ViewCommand>{};
    QTest::newRow("viewer") << QList<ViewCommand>{ViewCommand::OpenViewer};
    QTest::newRow("entry editor") << QList<ViewCommand>{ViewCommand::OpenEntryEditor};
    QTest::newRow("text editor") << QList<ViewCommand>{ViewCommand::OpenEntryEditor, ViewCommand::OpenTextEditor};
    // Ends in the entry editor like the row before last, but with the text editor opened and
    // closed on the way.
    QTest::newRow("entry editor after the text editor")
        << QList<ViewCommand>{ViewCommand::OpenEntryEditor, ViewCommand::OpenTextEditor, ViewCommand::SaveText};
}

void TestResultsViews::returnToListFromEveryView()
{
    QFETCH(QList<ViewCommand>, path);
    Controls controls;
    // A search has to run first: the print button starts hidden and the comparison with kListView
    // would fail without it.
    controls.views.apply(ViewCommand::SearchStart);
    controls.views.apply(ViewCommand::SearchEnd);
    QCOMPARE(sorted(controls.shown()), sorted(kListView));
    for (ViewCommand command : path)
        controls.views.apply(command);

    controls.views.returnToList();
    QCOMPARE(sorted(controls.shown()), sorted(kListView));
    QCOMPARE(controls.views.current(), ResultsView::List);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestResultsViews)
#include "test_resultsviews.moc"
