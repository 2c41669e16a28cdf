/*
 * Plays a drag by sending Qt's drag events straight to the widget that would receive them. Both
 * hover() and drop() find that widget, turn the point into its coordinates and share the enter and
 * move steps; they differ in how the drag ends.
 */
#include "support/FileDrag.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <memory>

namespace telkaro::testing {
namespace {

constexpr Qt::DropActions kFileManagerActions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

QWidget *dropTargetAt(QWidget &window, QPoint at)
{
    QWidget *widget = window.childAt(at);
    if (!widget)
        widget = &window;
    // The walk stops at the window at the latest, so parentWidget() is not asked beyond it.
    while (!widget->isWindow() && !widget->acceptDrops())
        widget = widget->parentWidget();
    return widget->acceptDrops() ? widget : nullptr;
}

std::unique_ptr<QMimeData> uriList(const QList<QUrl> &urls)
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    return data;
}

} // namespace

FileDrag::FileDrag(const QStringList &paths)
{
    for (const QString &path : paths)
        m_urls.append(QUrl::fromLocalFile(path));
}

bool FileDrag::enterAndMove(QWidget *target, QPoint at)
{
    // The events keep only a plain pointer to the data, so it has to outlive both sendEvent()
    // calls.
    const std::unique_ptr<QMimeData> data = uriList(m_urls);
    QDragEnterEvent enter(at, kFileManagerActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, kFileManagerActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    return move.isAccepted();
}

bool FileDrag::hover(QWidget &window, QPoint at)
{
    QWidget *target = dropTargetAt(window, at);
    if (!target)
        return false;
    // A target at (10, 10) in the window gets (20, 30) for the window's point (30, 40).
    const QPoint local = target->mapFrom(&window, at);
    const bool taken = enterAndMove(target, local);
    QDragLeaveEvent leave;
    QApplication::sendEvent(target, &leave);
    return taken;
}

bool FileDrag::drop(QWidget &window, QPoint at)
{
    QWidget *target = dropTargetAt(window, at);
    if (!target)
        return false;
    const QPoint local = target->mapFrom(&window, at);
    if (!enterAndMove(target, local)) {
        // A refused drag still ends with a leave, so the target can take back whatever it showed
        // on the enter.
        QDragLeaveEvent leave;
        QApplication::sendEvent(target, &leave);
        return false;
    }
    const std::unique_ptr<QMimeData> data = uriList(m_urls);
    QDropEvent dropped(local, kFileManagerActions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

} // namespace telkaro::testing
