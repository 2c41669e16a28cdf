#pragma once

#include "core/EntryRecord.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace telkaro {

class AreaRadioButton;
class LetterGrid;
class MainWindow;

// The search panel of the main window: the letter grid and the search string,
// the field choice, START SEARCH (also Enter in the search string) and CANCEL
// (also Esc).
class SearchPanel : public QObject
{
    Q_OBJECT

public:
    SearchPanel(MainWindow &window, QWidget *client);

    // SEARCH/EDIT fills the grid before the panel shows.
    void fillLetterGrid();
    // Where the typing goes when the panel opens.
    void focusSearchString();

private slots:
    void appendLetter(const QString &letter);
    void clearLastCharacter();
    void clearAll();
    void startSearch();
    void cancel();

private:
    Field chosenField() const;

    MainWindow &m_window;
    QLabel *m_hintLabel;
    LetterGrid *m_letterGrid;
    QPushButton *m_clearLastButton;
    QPushButton *m_clearAllButton;
    QLabel *m_searchLabel;
    QLineEdit *m_searchEdit;
    AreaRadioButton *m_bySurnameButton;
    AreaRadioButton *m_byNameButton;
    QPushButton *m_startSearchButton;
    QPushButton *m_cancelButton;
};

} // namespace telkaro
