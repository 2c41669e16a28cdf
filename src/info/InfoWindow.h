#pragma once

#include <QWidget>

namespace telkaro {

class MainWindow;

// The information window "Form3": the read-me and the about text.
class InfoWindow : public QWidget
{
    Q_OBJECT

public:
    explicit InfoWindow(QWidget *parent = nullptr);
    void attach(MainWindow *main);

    // REAME and ABOUT: hide the main window, show this one with one text.
    void showReadMe();
    void showAbout();

private:
    MainWindow *m_main = nullptr;
};

} // namespace telkaro
