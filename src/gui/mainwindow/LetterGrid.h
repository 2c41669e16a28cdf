#pragma once

#include <QTableWidget>

namespace telkaro {

// The grid of the letters A to Z, 13 columns by 2 rows, from which the user
// builds the search string. Every completed click on a cell chooses its
// letter, however quick, and so do Space and each keyboard move to another
// cell.
class LetterGrid : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kColumns = 13;
    static constexpr int kRows = 2;
    static constexpr int kCellWidth = 20;
    static constexpr int kCellHeight = 18;

    explicit LetterGrid(QWidget *parent = nullptr);

    // Writes "A" to "Z" into the cells, row by row.
    void fill();

signals:
    void letterChosen(const QString &letter);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void chooseCurrentLetter();
};

} // namespace telkaro
