#pragma once

#include "gui/results/BringBack.h"
#include "gui/results/PhoneCalls.h"
#include "gui/results/ResultModel.h"

#include <QObject>

class QPoint;
class QWidget;

namespace telkaro {

// The context menu of a result-grid row: "Call <number>" and "Copy <number>"
// for each phone number the row holds, and "Bring back deleted entries..."
// on every row, the add row among them, while the directory file's history
// holds deleted entries. A row with none of these has no menu. The menu pops
// up and returns at once; its choice runs when the user makes it.
class RowMenu : public QObject
{
    Q_OBJECT

public:
    explicit RowMenu(QWidget *owner);

    void popUp(const RowTexts &texts, const QString &fileName, const QPoint &globalPos);

private:
    QWidget *m_owner;
    PhoneCalls m_calls;
    BringBack m_bringBack;
};

} // namespace telkaro
