#pragma once

#include <QWidget>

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

private:
    MainWindow *m_main = nullptr;
};

} // namespace telkaro
