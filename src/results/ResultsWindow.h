#pragma once

#include "mainwindow/Search.h"

#include <QWidget>
#include <vector>

namespace telkaro {

class MainWindow;

// The results window "Form2": the result grid, the entry editor and the
// extra-text viewer and editor. While it is the active window the main
// window is hidden.
class ResultsWindow : public QWidget
{
    Q_OBJECT

public:
    explicit ResultsWindow(QWidget *parent = nullptr);
    void attach(MainWindow *main);

    // The search's side of the window: back to the list view with the grid
    // hidden and only the heading row, the window shown (its activation hides
    // the main window); then the matches, the add row, the grid and PRINT.
    void beginSearch();
    void showMatches(std::vector<FoundEntry> found);

private:
    MainWindow *m_main = nullptr;
};

} // namespace telkaro
