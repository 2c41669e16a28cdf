#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

namespace telkaro {

class WindowHandOver;

// The vCard and CSV files of a drop (a file manager's list of local files),
// or none when anything else is among them.
QStringList droppedAddressBooks(const QMimeData *data);

// Address books dropped on a watched window are imported into the current
// file, as telkaro-tool import does, once the user has said Yes to the count.
// A drag that carries anything else is refused while it is still a drag, so
// the pointer tells before the drop. The import runs after the drop has
// been answered, so the file manager is never kept waiting by a box.
class ContactsDrop : public QObject
{
    Q_OBJECT

public:
    explicit ContactsDrop(WindowHandOver &windows, QObject *parent = nullptr);

    void watch(QWidget *window);
    // Offers the import of each address book, its boxes over the window.
    void offer(QWidget *window, const QStringList &files);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *watchedWindowOf(QObject *object) const;
    void importOne(QWidget *window, const QString &file);

    WindowHandOver &m_windows;
    QList<QWidget *> m_watched;
};

} // namespace telkaro
