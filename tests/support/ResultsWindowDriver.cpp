#include "support/ResultsWindowDriver.h"

#include "gui/results/ResultModel.h"
#include "gui/results/ResultsWindow.h"
#include "support/Keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QtTest>

namespace telkaro::testing {

QTableView *ResultsWindowDriver::grid()
{
    auto *view = m_window.findChild<QTableView *>(inResults::grid());
    if (!view)
        qFatal("no result grid");
    return view;
}

int ResultsWindowDriver::gridRowCount() { return grid()->model()->rowCount() + 1; }

QStringList ResultsWindowDriver::gridRow(int gridRow)
{
    QStringList texts;
    const QAbstractItemModel *model = grid()->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        texts.append(gridRow == 0 ? model->headerData(column, Qt::Horizontal).toString()
                                  : model->index(gridRow - 1, column).data().toString());
    }
    return texts;
}

std::optional<qint64> ResultsWindowDriver::recordNumber(int gridRow)
{
    const QVariant number = grid()->model()->index(gridRow - 1, 0).data(ResultModel::RecordNumberRole);
    if (!number.isValid())
        return std::nullopt;
    return number.toLongLong();
}

int ResultsWindowDriver::currentGridRow() { return grid()->currentIndex().row() + 1; }

void ResultsWindowDriver::clickRow(int gridRow)
{
    QTableView *view = grid();
    const QModelIndex index = view->model()->index(gridRow - 1, 1);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

void ResultsWindowDriver::rightClickRow(int gridRow)
{
    QTableView *view = grid();
    const QModelIndex index = view->model()->index(gridRow - 1, 1);
    view->scrollTo(index);
    const QPoint inWindow = view->viewport()->mapTo(&m_window, view->visualRect(index).center());
    QTest::mouseClick(m_window.windowHandle(), Qt::RightButton, {}, inWindow);
}

QMenu *ResultsWindowDriver::openMenu() const { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

QStringList ResultsWindowDriver::menuItems() const
{
    QStringList texts;
    if (const QMenu *menu = openMenu()) {
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts.append(action->text());
        }
    }
    return texts;
}

bool ResultsWindowDriver::chooseInMenu(const QString &itemText)
{
    QMenu *menu = openMenu();
    if (!menu)
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == itemText) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return QTest::qWaitFor([this] { return !openMenu(); });
        }
    }
    return false;
}

void ResultsWindowDriver::click(const QString &buttonName)
{
    auto *button = m_window.findChild<QAbstractButton *>(buttonName);
    if (!button)
        qFatal("no button %s", qPrintable(buttonName));
    QTest::mouseClick(button, Qt::LeftButton);
}

QLineEdit *ResultsWindowDriver::edit(const QString &editName)
{
    auto *edit = m_window.findChild<QLineEdit *>(editName);
    if (!edit)
        qFatal("no edit %s", qPrintable(editName));
    return edit;
}

void ResultsWindowDriver::retype(const QString &editName, const QString &text)
{
    QLineEdit *target = edit(editName);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
}

bool ResultsWindowDriver::isShown(const QString &controlName)
{
    auto *control = m_window.findChild<QWidget *>(controlName);
    if (!control)
        qFatal("no control %s", qPrintable(controlName));
    return control->isVisibleTo(&m_window);
}

void ResultsWindowDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers) { pressKey(m_window, key, modifiers); }

QString ResultsWindowDriver::focusedControl() const { return testing::focusedControl(m_window); }

} // namespace telkaro::testing
