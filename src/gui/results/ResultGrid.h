#pragma once

#include <QTableView>

namespace telkaro {

class ResultModel;

// The result grid "StringGrid1": five fixed-width columns under the heading
// row, rows 24 pixels high, whole rows selected. Row heights are one fixed
// size, so the view asks nothing of a row it does not draw.
class ResultGrid : public QTableView
{
    Q_OBJECT

public:
    explicit ResultGrid(ResultModel *model, QWidget *parent = nullptr);

    // The model row of the current row; the heading row is never current.
    int currentRow() const;

signals:
    // A row's context menu was asked for, by the pointer on the row or by the
    // keyboard on the current row; the menu opens at the global point.
    void rowMenuRequested(int row, const QPoint &globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void makeFirstRowCurrent();
};

} // namespace telkaro
