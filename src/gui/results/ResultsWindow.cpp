/*
 * Runs the results window: it builds the controls, takes the matches of a search, and carries out
 * PRINT, EDIT and DONE. Texts and file positions come from the model, while visibility goes
 * through the view table, so the handlers rarely show or hide a control themselves. DONE passes
 * the typed texts from the entry editor to the file and, once they are written, to the model.
 * Activation and closing decide whether the main window is visible. The window hand-over must be
 * attached before the user can edit or open a row menu.
 */
#include "gui/results/ResultsWindow.h"

#include "core/Compaction.h"
#include "core/EntryWriter.h"
#include "core/Startup.h"
#include "gui/BusyCursor.h"
#include "gui/Commands.h"
#include "gui/SampleFileRefusal.h"
#include "gui/WindowHandOver.h"
#include "gui/results/DesignControls.h"
#include "gui/results/EntryEditorBox.h"
#include "gui/results/ExtraTextController.h"
#include "gui/results/PagePrinter.h"
#include "gui/results/PrintSurface.h"
#include "gui/results/ResultGrid.h"
#include "gui/results/ResultListPage.h"
#include "gui/results/ResultModel.h"
#include "gui/results/RowMenu.h"
#include "gui/results/TextEditorBox.h"
#include "platform/IoStatus.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

namespace telkaro {
namespace {

// The entry buffer as DONE fills it: the row's record with each field cut to its capacity.
EntryRecord entryFrom(EntryRecord record, const RowTexts &texts)
{
    for (int column = 0; column < ResultModel::kColumns; ++column)
        record.setText(kAllFields[column], texts[column]);
    return record;
}

} // namespace

// The controls have to exist before the later steps: the tab order calls into both editor boxes,
// the binding stores the plain pointers, and the extra-text controller receives them too.
ResultsWindow::ResultsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_printer(std::make_unique<DefaultPrinter>())
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Form2"));
    placeByOuterGeometry(this, {34, 118, 578, 265});

    createListView();
    createOtherViews();
    setTabOrderOfControls();
    bindViews();
    new ExtraTextController(this, m_views, {m_grid, m_model, m_viewer, m_closeTextButton, m_entryEditor, m_textEditor});
}

ResultsWindow::~ResultsWindow() = default;

// Activation and closing allow for a null pointer, but EDIT, DONE and the row menu use it
// unchecked.
void ResultsWindow::attach(WindowHandOver *windows) { m_windows = windows; }

void ResultsWindow::createListView()
{
    m_model = new ResultModel(this);
    m_grid = new ResultGrid(m_model, this);
    m_grid->setGeometry(24, 16, 537, 169);

    m_hintLabel = design::label(
        this, "Label1", QStringLiteral("For extra info, double_click on selection"), {368, 192, 187, 13});

    m_editButton = design::button(this, "Button3", QStringLiteral("EDIT"), {128, 192, 49, 25});
    m_printButton = design::button(this, "Button1", QStringLiteral("PRINT"), {216, 192, 57, 25});
    m_printButton->hide(); // until the first search has finished
    m_backButton = design::button(this, "Button8", QStringLiteral("BACK"), {304, 192, 49, 25});

    // The menu object is a child of the grid and lives as long as it does. Texts and file name are
    // fetched when the menu is asked for, so it sees rows written since the search and the file
    // then current.
    auto *rowMenu = new RowMenu(m_grid);
    connect(m_grid, &ResultGrid::rowMenuRequested, this, [this, rowMenu](int row, const QPoint &at) {
        rowMenu->popUp(m_model->texts(row), m_windows->currentFile(), at);
    });

    connect(m_editButton, &QPushButton::clicked, this, &ResultsWindow::editCurrentRow);
    connect(m_printButton, &QPushButton::clicked, this, &ResultsWindow::printList);
    // BACK closes the window like its title bar does, so both ways pass through closeEvent.
    connect(m_backButton, &QPushButton::clicked, this, &QWidget::close);
}

void ResultsWindow::createOtherViews()
{
    m_closeTextButton = design::button(this, "Button2", QStringLiteral("CLOSE TEXT"), {176, 160, 75, 25});
    m_closeTextButton->hide();

    m_viewer = new QTextEdit(this);
    m_viewer->setObjectName(QStringLiteral("RichEdit1"));
    m_viewer->setAccessibleName(QStringLiteral("Extra text"));
    m_viewer->setGeometry(80, 24, 329, 129);
    m_viewer->setReadOnly(true);
    m_viewer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_viewer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_viewer->hide();

    m_entryEditor = new EntryEditorBox(this);
    m_entryEditor->setGeometry(88, 8, 321, 217);
    m_entryEditor->hide();
    connect(m_entryEditor, &EntryEditorBox::doneClicked, this, &ResultsWindow::writeEditedEntry);

    m_textEditor = new TextEditorBox(this);
    m_textEditor->setGeometry(72, 0, 353, 153);
    m_textEditor->hide();
}

void ResultsWindow::setTabOrderOfControls()
{
    // Each stop is entered at its first control and left from its last; the
    // group boxes keep the order of their own controls.
    const QList<std::pair<QWidget *, QWidget *>> stops = {
        {m_grid, m_grid},
        {m_closeTextButton, m_closeTextButton},
        {m_printButton, m_printButton},
        {m_editButton, m_editButton},
        {m_entryEditor->firstInTabOrder(), m_entryEditor->lastInTabOrder()},
        {m_textEditor->firstInTabOrder(), m_textEditor->lastInTabOrder()},
        {m_viewer, m_viewer},
        {m_backButton, m_backButton},
    };
    // Links the end of one stop to the start of the next: the entry editor's last control leads to
    // the text editor's first, and the text editor's last to the viewer.
    for (qsizetype i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1].second, stops[i].first);
}

void ResultsWindow::bindViews()
{
    m_views.bind(ResultsControl::Window, this);
    m_views.bind(ResultsControl::Grid, m_grid);
    m_views.bind(ResultsControl::Hint, m_hintLabel);
    m_views.bind(ResultsControl::EditButton, m_editButton);
    m_views.bind(ResultsControl::PrintButton, m_printButton);
    m_views.bind(ResultsControl::BackButton, m_backButton);
    m_views.bind(ResultsControl::CloseText, m_closeTextButton);
    m_views.bind(ResultsControl::Viewer, m_viewer);
    m_views.bind(ResultsControl::EntryEditor, m_entryEditor);
    m_views.bind(ResultsControl::TextEditor, m_textEditor);
}

void ResultsWindow::setPrinter(std::unique_ptr<PagePrinter> printer) { m_printer = std::move(printer); }

// The order matters: leaving the viewer or an editor shows the grid again, so SearchStart must
// come afterwards to hide it. The old matches are dropped before the window is shown.
void ResultsWindow::beginSearch()
{
    m_views.returnToList();
    m_model->setMatches({});
    m_views.apply(ViewCommand::SearchStart);
}

// The model is filled while the grid is still hidden, and only then does SearchEnd reveal it with
// PRINT.
void ResultsWindow::showMatches(FoundRecords found)
{
    m_model->setMatches(std::move(found));
    m_views.apply(ViewCommand::SearchEnd);
}

// The hand-over runs before the base class sees the event, and the event is passed on in either
// case. Before attach both branches are skipped.
bool ResultsWindow::event(QEvent *event)
{
    if (m_windows && event->type() == QEvent::WindowActivate)
        m_windows->hideMainWindow();
    else if (m_windows && event->type() == QEvent::WindowDeactivate)
        showMainWindowBehind();
    return QWidget::event(event);
}

void ResultsWindow::showMainWindowBehind()
{
    // The window that took the activation from this one, a message box say,
    // keeps it: some platforms activate every window they show.
    QWidget *taker = QApplication::activeWindow();
    // The active window had to be noted before this call, since showing the main window may move
    // the activation. With no active window in this application there is nothing to give it back
    // to.
    m_windows->showMainWindow();
    if (taker)
        taker->activateWindow();
}

// Returning to the list first means the window next opens without an old editor or viewer. The
// main window is shown again before the close is accepted.
void ResultsWindow::closeEvent(QCloseEvent *event)
{
    m_views.returnToList();
    if (m_windows)
        m_windows->showMainWindow();
    event->accept();
}

void ResultsWindow::printList()
{
    // The texts are gathered for all rows, the blank add row included, before printing starts. The
    // page split waits until the printer hands over a surface, because only that knows its last
    // line.
    std::vector<RowTexts> rows;
    rows.reserve(m_model->rowCount());
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows.push_back(m_model->texts(row));
    try {
        m_printer->printDocument(
            [&rows](PrintSurface &surface) { drawPages(surface, resultListPages(rows, surface.lastLineTop())); });
    } catch (const PrintFailed &failure) {
        boxes::error(this, failure.message());
    }
}

void ResultsWindow::editCurrentRow()
{
    // The refusal comes before any view switch, so the list stays as it was.
    if (IsSampleFile(m_windows->currentFile())) {
        ShowSampleFileRefusal(this);
        return;
    }
    m_views.apply(ViewCommand::OpenEntryEditor);
    m_entryEditor->setTexts(m_model->texts(m_grid->currentRow()));
    m_entryEditor->focusName();
}

// Closes the editor first and writes afterwards, so the list is already back while the file is
// busy. The model changes only after a successful write; on failure the row keeps its earlier
// texts and place.
void ResultsWindow::writeEditedEntry()
{
    commands::run(this, [this] {
        // Set ahead of the write, so the flag stays set even when the write fails.
        m_windows->setChangedFlag(kChangedFlagSet);
        // The texts are copied out before the editor closes, since they are needed twice later:
        // uncut for the row, and again if the editor has to reopen.
        const RowTexts texts = m_entryEditor->texts();
        m_views.apply(ViewCommand::Done);
        const int row = m_grid->currentRow();
        // Starts from the row's found record, or a blank one for the add row, and replaces all
        // five columns.
        const EntryRecord entry = entryFrom(m_model->record(row), texts);
        try {
            // The lambda limits the busy cursor to the write. It ends before the model is updated,
            // and also before the handler below runs if the write throws.
            const qint64 writtenAt = [&] {
                const BusyCursor busy;
                return writeEntry(m_windows->currentFile(), entry, m_model->recordOnFile(row));
            }();
            // Stores the place and bytes just written. A second DONE on the same add row then
            // passes this record to writeEntry instead of an absent one.
            m_model->setWritten(row, texts, {writtenAt, entry});
        } catch (const io::IoError &refusal) {
            // Another program's doing, not a fault of the file: what the user typed stays for another DONE.
            if (refusal.code() == io::code::HeldElsewhere || refusal.code() == io::code::ChangedElsewhere)
                reopenEditor(texts);
            // Rethrown in every case, so the failure still leaves this lambda after the editor has
            // been reopened.
            throw;
        }
    });
}

// Differs from EDIT in filling the boxes with the typed texts, as the model still holds the row's
// earlier ones. The view must be back at the list, which DONE has seen to.
void ResultsWindow::reopenEditor(const RowTexts &texts)
{
    m_views.apply(ViewCommand::OpenEntryEditor);
    m_entryEditor->setTexts(texts);
    m_entryEditor->focusName();
}

} // namespace telkaro
