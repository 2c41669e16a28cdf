#include "gui/results/ExtraTextController.h"

#include "gui/Commands.h"
#include "gui/results/EntryEditorBox.h"
#include "gui/results/FormatShortcuts.h"
#include "gui/results/ResultGrid.h"
#include "gui/results/ResultModel.h"
#include "gui/results/ResultsViews.h"
#include "gui/results/TextEditorBox.h"
#include "platform/TextRules.h"
#include "platform/widgets/MessageBoxes.h"
#include "text/ExtraTextFile.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace telkaro {
namespace {

// Cells 0 and 1 of a row, or Edit1 and Edit2: NAME and SURNAME.
ExtraTextFile fileOf(const RowTexts &texts) { return ExtraTextFile(texts[0], texts[1]); }

} // namespace

ExtraTextController::ExtraTextController(QWidget *window, ResultsViews &views, const Controls &controls)
    : QObject(window)
    , m_window(window)
    , m_views(views)
    , m_controls(controls)
{
    // The grid's double-click acts on the current row wherever it lands,
    // the heading row and the space below the last row included.
    m_controls.grid->viewport()->installEventFilter(this);
    m_controls.grid->horizontalHeader()->installEventFilter(this);

    connect(m_controls.closeTextButton, &QPushButton::clicked, this, &ExtraTextController::closeViewer);
    connect(m_controls.entryEditor, &EntryEditorBox::extraTextClicked, this, &ExtraTextController::openTextEditor);
    connect(m_controls.textEditor, &TextEditorBox::saveClicked, this, &ExtraTextController::saveText);
    connect(m_controls.textEditor, &TextEditorBox::cancelClicked, this, &ExtraTextController::cancelText);
    addFormatShortcuts(m_controls.textEditor->editor());
}

bool ExtraTextController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        openViewer();
    return QObject::eventFilter(watched, event);
}

void ExtraTextController::openViewer()
{
    const RowTexts texts = m_controls.model->texts(m_controls.grid->currentRow());
    if (text::trimBlanks(texts[0]).isEmpty())
        return;
    m_views.apply(ViewCommand::OpenViewer);
    QTextEdit *viewer = m_controls.viewer;
    viewer->clear();
    const ExtraTextFile file = fileOf(texts);
    if (file.exists())
        loadInto(viewer, file);
    else
        viewer->setPlainText(QStringLiteral("No extra text found for this record"));
}

void ExtraTextController::closeViewer() { m_views.apply(ViewCommand::CloseViewer); }

void ExtraTextController::openTextEditor()
{
    m_views.apply(ViewCommand::OpenTextEditor);
    QTextEdit *editor = m_controls.textEditor->editor();
    // The whole text goes, not only its first line: what the editor held
    // before may be another entry's text, which must not be saved as this one's.
    editor->setPlainText(QStringLiteral("Put extra text here"));
    editor->setFocus(Qt::OtherFocusReason);
    const ExtraTextFile file = fileOf(m_controls.entryEditor->texts());
    if (file.exists())
        loadInto(editor, file);
}

void ExtraTextController::saveText()
{
    if (!boxes::askInformation(m_window, QStringLiteral("This action will save text changes and exit text-edit, OK?")))
        return;
    m_views.apply(ViewCommand::SaveText);
    const ExtraTextFile file = fileOf(m_controls.entryEditor->texts());
    commands::run(m_window, [&] { file.save(*m_controls.textEditor->editor()->document()); });
}

void ExtraTextController::cancelText()
{
    if (boxes::askInformation(m_window, QStringLiteral("Unsaved changes will be lost, OK?")))
        m_views.apply(ViewCommand::CancelText);
}

void ExtraTextController::loadInto(QTextEdit *box, const ExtraTextFile &file)
{
    commands::run(m_window, [&] { file.loadInto(*box->document()); });
}

} // namespace telkaro
