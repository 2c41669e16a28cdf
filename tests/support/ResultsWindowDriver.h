#pragma once

#include "support/Controls.h"

#include <QStringList>
#include <optional>

class QLineEdit;
class QMenu;
class QTableView;

namespace telkaro {
class ResultsWindow;
} // namespace telkaro

namespace telkaro::testing {

// Works the results window as a user does: rows clicked, buttons clicked,
// text typed; and reads what the grid shows.
class ResultsWindowDriver
{
public:
    explicit ResultsWindowDriver(ResultsWindow &window)
        : m_window(window)
    {}

    QTableView *grid();
    int gridRowCount(); // the heading row included
    QStringList gridRow(int gridRow); // 0 is the heading row
    std::optional<qint64> recordNumber(int gridRow);
    int currentGridRow();

    void clickRow(int gridRow);
    // A right click on the row, as the window system sends it.
    void rightClickRow(int gridRow);
    // The context menu that is up, or null; and the texts of its items.
    QMenu *openMenu() const;
    QStringList menuItems() const;
    bool chooseInMenu(const QString &itemText);
    void click(const QString &buttonName);
    QLineEdit *edit(const QString &editName);
    void retype(const QString &editName, const QString &text); // as a user: select all, type
    bool isShown(const QString &controlName); // shown within the window
    // Keys as the keyboard sends them (support/Keyboard.h).
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString focusedControl() const;

private:
    ResultsWindow &m_window;
};

} // namespace telkaro::testing
