/*
 * Lists a directory's matching files and gives back the selected one as a full name built with the
 * directory held since construction.
 */
#include "gui/mainwindow/FileList.h"

#include "core/FileCommands.h"
#include "platform/FileNames.h"

#include <QKeyEvent>

namespace telkaro {

FileList::FileList(QString directory, QWidget *parent)
    : QListWidget(parent)
    , m_directory(std::move(directory))
{
    setAccessibleName(QStringLiteral("Directory files"));
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileList::listFilesMatching(const QString &mask)
{
    clear();
    addItems(files::list(m_directory, mask));
}

QString FileList::selectedFullName() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? QString() : listedFileFullName(m_directory, selected.first()->text());
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    // Return and the keypad's Enter only emit chosen; the base class does not see them, while
    // other keys keep their usual list behaviour.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit chosen();
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace telkaro
