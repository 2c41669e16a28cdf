/*
 * Sets up the table view for the results and turns requests for a context menu into one signal
 * with a row and a global point. Mouse and keyboard requests meet in contextMenuEvent, and
 * Shift+F10 is fed into it as a made-up keyboard event. Each reset of the model makes the first
 * row current again and scrolls to the top.
 */
#include "gui/results/ResultGrid.h"

#include "gui/results/ResultModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace telkaro {
namespace {

constexpr int kRowHeight = 24;
constexpr int kColumnWidths[ResultModel::kColumns] = {85, 87, 88, 90, 170};

} // namespace

ResultGrid::ResultGrid(ResultModel *model, QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QStringLiteral("StringGrid1"));
    setAccessibleName(QStringLiteral("Result grid"));
    // The model comes before the column widths below, since the header has no sections to resize
    // until it has a model.
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab goes on to the window's next control; the arrow keys move between rows.
    setTabKeyNavigation(false);

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *columns = horizontalHeader();
    columns->setFixedHeight(kRowHeight);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setStretchLastSection(false);
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < ResultModel::kColumns; ++column)
        columns->resizeSection(column, kColumnWidths[column]);

    // Connected after setModel, so the view's own handling of the reset, which clears the current
    // index, runs before this slot sets a new one.
    connect(model, &QAbstractItemModel::modelReset, this, &ResultGrid::makeFirstRowCurrent);
    makeFirstRowCurrent();
}

// Without a current index row() is -1, which becomes 0, so callers get row 0 even when no row is
// current.
int ResultGrid::currentRow() const { return std::max(currentIndex().row(), 0); }

void ResultGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex under = indexAt(event->pos());
        // A right click below the last row hits no index and opens no menu.
        if (under.isValid())
            emit rowMenuRequested(under.row(), event->globalPos());
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Scrolling comes first because visualRect gives the place as now scrolled; the menu would
    // otherwise open where the row is out of view.
    scrollTo(current);
    // Column 0 puts the menu under the row's left end, whichever column is current.
    const QRect shown = visualRect(model()->index(current.row(), 0));
    emit rowMenuRequested(current.row(), viewport()->mapToGlobal(shown.bottomLeft()));
}

void ResultGrid::keyPressEvent(QKeyEvent *event)
{
    // Shift+F10 is the other keyboard way to a context menu, beside the Menu key.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The empty points do no harm: the keyboard branch takes its place from the current row.
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        contextMenuEvent(&menuEvent);
        return;
    }
    QTableView::keyPressEvent(event);
}

void ResultGrid::makeFirstRowCurrent()
{
    setCurrentIndex(model()->index(0, 0));
    scrollToTop();
}

} // namespace telkaro
