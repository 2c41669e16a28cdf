#include "gui/mainwindow/FileList.h"

#include "core/FileCommands.h"
#include "platform/FileNames.h"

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

} // namespace telkaro
