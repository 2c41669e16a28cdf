#pragma once

#include "gui/mainwindow/Visibility.h"

#include <QMainWindow>

class QAction;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace telkaro {

class DigitalClock;
class FilePanel;
class SearchPanel;
class WindowHandOver;

// The main window "Form1": menu bar, clock, the search and file panels. Its
// caption is the current file; two edits that are never shown hold the
// changed flag ("Edit2") and the file extension setting ("Edit3").
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    void attach(WindowHandOver *windows);

    QString currentFile() const { return windowTitle(); }
    void setCurrentFile(const QString &name); // the captions of Form1 and Form2
    QString extension() const;
    void setExtension(const QString &extension);
    QString changedFlag() const;
    void setChangedFlag(const QString &flag);

    WindowHandOver &windows() const { return *m_windows; }
    const VisibilityTable &visibility() const { return m_visibility; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void showSearchPanel();
    void leaveSearchPanel();
    void startNewFile();
    void startOpenFile();
    void startSaveFileAs();
    void exitProgram();
    void showHelpTopics();
    void showReadMe();
    void showAbout();

private:
    void createMenus();
    void createHiddenControls(QWidget *client);
    QAction *addCommand(QMenu *menu, const char *designName, const QString &caption, void (MainWindow::*slot)());
    bool compactBeforeClosing();

    WindowHandOver *m_windows = nullptr;
    VisibilityTable m_visibility;
    DigitalClock *m_clock = nullptr;
    SearchPanel *m_searchPanel = nullptr;
    FilePanel *m_filePanel = nullptr;
    QLineEdit *m_changedFlagEdit = nullptr;
    QLineEdit *m_extensionEdit = nullptr;
    QPushButton *m_hiddenSearchButton = nullptr;
    QGroupBox *m_unusedRadioGroup = nullptr;
};

} // namespace telkaro
