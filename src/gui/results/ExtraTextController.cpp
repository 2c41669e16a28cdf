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
#include <QTextDocument>
#include <QTextEdit>

#include <memory>
#include <utility>

namespace telkaro {
namespace {

// Cells 0 and 1 of a row, or Edit1 and Edit2: NAME and SURNAME.
ExtraTextFile fileOf(const RowTexts &texts) { return ExtraTextFile(texts[0], texts[1]); }

QStringList lossNames(rtf::Losses losses)
{
    using rtf::Loss;
    const std::pair<Loss, const char *> names[]
        = {{Loss::Pictures, "pictures"}, {Loss::Objects, "objects"}, {Loss::Fields, "fields"}, {Loss::Tables, "tables"},
            {Loss::Footnotes, "footnotes"}, {Loss::HeadersFooters, "headers or footers"}, {Loss::Comments, "comments"},
            {Loss::UnknownCodePage, "characters of an unknown code page"}};
    QStringList list;
    for (const auto &[loss, name] : names) {
        if (losses.testFlag(loss))
            list << QString::fromLatin1(name);
    }
    return list;
}

// "This text holds tables, fields and footnotes that cannot be kept; saving will lose them, OK?"
QString lossQuestion(rtf::Losses losses)
{
    QStringList names = lossNames(losses);
    const QString last = names.takeLast();
    const QString listed = names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("This text holds %1 that cannot be kept; saving will lose them, OK?").arg(listed);
}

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
    m_unsavedLosses = {};
    const ExtraTextFile file = fileOf(m_controls.entryEditor->texts());
    if (file.exists())
        m_unsavedLosses = loadInto(editor, file);
}

void ExtraTextController::saveText()
{
    if (!boxes::askInformation(m_window, QStringLiteral("This action will save text changes and exit text-edit, OK?")))
        return;
    if (!agreesToLoseWhatTheFileHolds())
        return;
    m_views.apply(ViewCommand::SaveText);
    const ExtraTextFile file = fileOf(m_controls.entryEditor->texts());
    if (commands::run(m_window, [&] { file.save(*m_controls.textEditor->editor()->document()); }))
        m_unsavedLosses = {};
}

void ExtraTextController::cancelText()
{
    if (boxes::askInformation(m_window, QStringLiteral("Unsaved changes will be lost, OK?")))
        m_views.apply(ViewCommand::CancelText);
}

// The text is read into a document of its own and then handed to the box, so
// that the box takes it in at once: it lays out only what it shows, and its
// caret starts at the text's start. A failed read leaves the box as it was.
rtf::Losses ExtraTextController::loadInto(QTextEdit *box, const ExtraTextFile &file)
{
    auto *document = new QTextDocument(box);
    document->setDefaultFont(box->document()->defaultFont());
    rtf::Losses losses;
    if (!commands::run(m_window, [&] { losses = file.loadInto(*document); })) {
        delete document;
        return {};
    }
    // An earlier text's document is ours to delete; the box deletes its first one itself.
    std::unique_ptr<QTextDocument> previous(box->document()->parent() == box ? box->document() : nullptr);
    box->setDocument(document);
    return losses;
}

// A file that holds more than the editor shows is replaced only once the user
// has agreed to lose the rest.
bool ExtraTextController::agreesToLoseWhatTheFileHolds()
{
    return !m_unsavedLosses || boxes::askWarning(m_window, lossQuestion(m_unsavedLosses));
}

} // namespace telkaro
