/*
 * Turns files dropped on watched windows into contact imports. One event filter puts drag and drop
 * events through the same file test, so the answer while dragging follows the same rule as the
 * answer at the drop. An accepted drop goes by timer to offer, which checks the current file once
 * and then takes the files one by one through reading, parsing, a counting pass, a question and
 * the real import.
 */
#include "gui/ContactsDrop.h"

#include "contacts/import/FileImport.h"
#include "core/Startup.h"
#include "gui/SampleFileRefusal.h"
#include "gui/WindowHandOver.h"
#include "platform/IoStatus.h"
#include "platform/SafeSave.h"
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace telkaro {
namespace {

// A count of 1 gives "1 entry"; 0 and 2 give "0 entries" and "2 entries".
QString entriesText(qsizetype count)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? "entry" : "entries"));
}

// These three event classes derive from QDropEvent, which the filter's cast relies on; DragLeave's
// does not, so it must stay out.
bool isDragEvent(QEvent::Type type)
{
    return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
}

} // namespace

QStringList droppedAddressBooks(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList files;
    for (const QUrl &url : data->urls()) {
        const QString path = url.toLocalFile();
        // One unsuitable item rejects the whole drop: two CSV files and a folder give an empty
        // list, not two files.
        if (path.isEmpty() || !contacts::isCsvByExtension(path) || !QFileInfo(path).isFile())
            return {};
        files.append(path);
    }
    return files;
}

ContactsDrop::ContactsDrop(WindowHandOver &windows, QObject *parent)
    : QObject(parent)
    , m_windows(windows)
{
    // Application-wide, so that a drop on a control that takes text drops of
    // its own (an edit box) is still an import.
    qApp->installEventFilter(this);
}

void ContactsDrop::watch(QWidget *window)
{
    window->setAcceptDrops(true);
    m_watched.append(window);
}

QWidget *ContactsDrop::watchedWindowOf(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // Drag events can arrive at a control inside the window, so its top-level window is what gets
    // compared.
    QWidget *window = widget->window();
    return m_watched.contains(window) ? window : nullptr;
}

bool ContactsDrop::eventFilter(QObject *watched, QEvent *event)
{
    if (!isDragEvent(event->type()))
        return false;
    QWidget *window = watchedWindowOf(watched);
    auto *drop = static_cast<QDropEvent *>(event);
    // A drag of text is the edit boxes' own business.
    if (!window || !drop->mimeData()->hasUrls())
        return false;
    const QStringList files = droppedAddressBooks(drop->mimeData());
    if (files.isEmpty()) {
        // Returning true keeps the refused event from the control itself, which might otherwise
        // accept it.
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // With the window as context, the call is dropped if the window is destroyed first; the list
    // is captured by value since it must outlive this function.
    if (event->type() == QEvent::Drop)
        QTimer::singleShot(0, window, [this, window, files] { offer(window, files); });
    return true;
}

void ContactsDrop::offer(QWidget *window, const QStringList &files)
{
    if (IsSampleFile(m_windows.currentFile())) {
        ShowSampleFileRefusal(window);
        return;
    }
    for (const QString &file : files)
        importOne(window, file);
}

void ContactsDrop::importOne(QWidget *window, const QString &file)
{
    const QString fileName = m_windows.currentFile();
    const QString shownFile = QFileInfo(fileName).fileName();
    const QString shownInput = QFileInfo(file).fileName();
    QByteArray content;
    if (const int code = files::readAll(file, content)) {
        boxes::error(window, QStringLiteral("%1: %2.").arg(shownInput, io::errorText(code)));
        return;
    }
    contacts::ImportOptions options;
    // The dereference needs a name that isCsvByExtension recognises, as droppedAddressBooks
    // ensures; other callers of offer must do the same.
    options.csv = *contacts::isCsvByExtension(file);
    const contacts::ImportInput input(content, options);
    if (!input.error().isEmpty()) {
        boxes::error(window, QStringLiteral("%1: %2; nothing was imported").arg(shownInput, input.error()));
        return;
    }
    try {
        // The preview gets the same input, target and skipExisting as the import; its notes are
        // discarded, so they appear once, with the result.
        const contacts::ImportCounts preview
            = contacts::previewImport(input, fileName, options.skipExisting, [](const QString &) {});
        if (preview.taken == 0) {
            boxes::information(window, QStringLiteral("%1 holds no entries to import").arg(shownInput));
            return;
        }
        if (!boxes::askInformation(window,
                QStringLiteral("Import %1 from %2 into %3?").arg(entriesText(preview.taken), shownInput, shownFile)))
            return;
        QStringList notes;
        const contacts::ImportCounts done = contacts::appendImport(
            input, fileName, options.skipExisting, [&notes](const QString &line) { notes.append(line); });
        // The count comes from the import itself, not from the preview made before the question.
        QString result = QStringLiteral("%1 from %2 added to %3.").arg(entriesText(done.taken), shownInput, shownFile);
        if (m_windows.resultsWindow()->isVisible())
            result += QStringLiteral(" A new search shows the new entries.");
        boxes::information(window, result, notes.join(QLatin1Char('\n')));
    } catch (const io::IoError &failure) {
        boxes::error(window, failure.message());
    }
}

} // namespace telkaro
