#pragma once

#include <QPoint>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace telkaro::testing {

// A file manager's drag of files (text/uri-list) over a window, delivered as
// Qt's window delivers it: to the control under the pointer that takes
// drops, or the nearest of its parents that does.
class FileDrag
{
public:
    explicit FileDrag(const QStringList &paths);
    explicit FileDrag(const QList<QUrl> &urls)
        : m_urls(urls)
    {}

    // Enters and moves over the point of the window, then leaves without a
    // drop. Returns whether the pointer showed that a drop would be taken.
    bool hover(QWidget &window, QPoint at);
    // Enters, moves and drops; returns whether the drop was taken.
    bool drop(QWidget &window, QPoint at);

private:
    bool enterAndMove(QWidget *target, QPoint at);

    QList<QUrl> m_urls;
};

} // namespace telkaro::testing
