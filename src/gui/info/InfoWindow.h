#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

namespace telkaro {

class WindowHandOver;

// The information window "Form3": the read-me and the about text, one at a
// time, in its place while the main window is hidden. BACK (also Esc) or the
// close box brings the main window back.
class InfoWindow : public QWidget
{
    Q_OBJECT

public:
    explicit InfoWindow(QWidget *parent = nullptr);
    void attach(WindowHandOver *windows);

    // REAME and ABOUT: hide the main window, show this one with one text.
    void showReadMe();
    void showAbout();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void goBack();

private:
    QTextEdit *makeTextBox(const QString &objectName, const QRect &place, const QString &text);
    void present(const QString &caption, QTextEdit *shown, QTextEdit *hidden);

    WindowHandOver *m_windows = nullptr;
    QTextEdit *m_readMeText = nullptr;
    QTextEdit *m_aboutText = nullptr;
    QPushButton *m_backButton = nullptr;
};

} // namespace telkaro
