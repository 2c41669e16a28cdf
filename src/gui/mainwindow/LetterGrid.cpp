#include "gui/mainwindow/LetterGrid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace telkaro {

LetterGrid::LetterGrid(QWidget *parent)
    : QTableWidget(kRows, kColumns, parent)
{
    setAccessibleName(QStringLiteral("Letter grid"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(kCellWidth);
    verticalHeader()->setDefaultSectionSize(kCellHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next control instead of moving, and so choosing, a letter.
    setTabKeyNavigation(false);
    setShowGrid(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    QPalette silver = palette();
    silver.setColor(QPalette::Base, QColor(192, 192, 192));
    setPalette(silver);
    connect(this, &QTableWidget::cellClicked, this, &LetterGrid::chooseCurrentLetter);
}

void LetterGrid::fill()
{
    QChar letter = u'A';
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto *cell = new QTableWidgetItem(QString(letter));
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(row, column, cell);
            letter = QChar(letter.unicode() + 1);
        }
    }
}

void LetterGrid::keyPressEvent(QKeyEvent *event)
{
    // Space chooses the current letter, so the keyboard can begin with A or double a letter.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        chooseCurrentLetter();
        return;
    }
    const QModelIndex before = currentIndex();
    QTableWidget::keyPressEvent(event);
    if (currentIndex() != before && currentIndex().isValid())
        chooseCurrentLetter();
}

// The second press of a quick pair arrives as a double click; taken as a
// press, its release completes a click of its own like any other.
void LetterGrid::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

void LetterGrid::chooseCurrentLetter()
{
    if (const QTableWidgetItem *cell = currentItem())
        emit letterChosen(cell->text());
}

} // namespace telkaro
