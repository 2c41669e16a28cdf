#pragma once

#include "gui/results/PhoneCalls.h"
#include "gui/results/ResultModel.h"

#include <QObject>

class QPoint;
class QWidget;

namespace telkaro {

// The context menu of a result-grid row: "Call <number>" and "Copy <number>"
// for each phone number the row holds. A row without a number, the add row
// among them, has no menu. The menu pops up and returns at once; its choice
// runs when the user makes it.
class RowMenu : public QObject
{
    Q_OBJECT

public:
    explicit RowMenu(QWidget *owner);

    void popUp(const RowTexts &texts, const QPoint &globalPos);

private:
    QWidget *m_owner;
    PhoneCalls m_calls;
};

} // namespace telkaro
