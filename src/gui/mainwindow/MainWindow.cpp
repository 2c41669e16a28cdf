#include "gui/mainwindow/MainWindow.h"

#include "core/Compaction.h"
#include "gui/Commands.h"
#include "gui/WindowHandOver.h"
#include "gui/help/HelpEngine.h"
#include "gui/mainwindow/DigitalClock.h"
#include "gui/mainwindow/FilePanel.h"
#include "gui/mainwindow/PlacedControl.h"
#include "gui/mainwindow/SearchPanel.h"
#include "platform/FileNames.h"
#include "platform/widgets/MessageBoxes.h"
#include "platform/widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace telkaro {
namespace {

constexpr QRect kOuterGeometry(126, 113, 339, 241);

const QString kCloseAnyway = QStringLiteral("The file was not compacted. Close anyway?");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_visibility(this, nullptr, nullptr)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    placeByOuterGeometry(this, kOuterGeometry);
    auto *client = new QWidget(this);
    setCentralWidget(client);

    createMenus();
    m_clock = placeControl<DigitalClock>(client, "RxClock1", {256, 0, 57, 25});
    m_clock->show();
    m_searchPanel = new SearchPanel(*this, client);
    // The list shows the directory the program started in, wherever later commands look.
    m_filePanel = new FilePanel(*this, client, files::workingDirectory());
    createHiddenControls(client);
}

QAction *MainWindow::addCommand(QMenu *menu, const char *designName, const QString &caption, void (MainWindow::*slot)())
{
    QAction *action = menu ? menu->addAction(caption) : menuBar()->addAction(caption);
    action->setObjectName(QLatin1String(designName));
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void MainWindow::createMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("FILE"));
    fileMenu->setObjectName(QStringLiteral("FILE1"));
    fileMenu->setAccessibleName(fileMenu->title()); // the drop-down, not only its item, is named
    // Opening the drop-down is a command of its own, whether an item is then chosen or not.
    connect(fileMenu, &QMenu::aboutToShow, this, &MainWindow::leaveSearchPanel);
    addCommand(fileMenu, "NEW1", QStringLiteral("NEW"), &MainWindow::startNewFile);
    addCommand(fileMenu, "OPEN1", QStringLiteral("OPEN"), &MainWindow::startOpenFile);
    addCommand(fileMenu, "SAVEAS1", QStringLiteral("SAVE AS"), &MainWindow::startSaveFileAs);
    addCommand(fileMenu, "EXIT1", QStringLiteral("EXIT"), &MainWindow::exitProgram);

    addCommand(nullptr, "SEARCH", QStringLiteral("SEARCH/EDIT"), &MainWindow::showSearchPanel);

    QMenu *helpMenu = menuBar()->addMenu(QStringLiteral("HELP"));
    helpMenu->setObjectName(QStringLiteral("HELP1"));
    helpMenu->setAccessibleName(helpMenu->title()); // the drop-down, not only its item, is named
    addCommand(helpMenu, "HELPTOPICS1", QStringLiteral("HELP TOPICS"), &MainWindow::showHelpTopics);
    addCommand(helpMenu, "REAME1", QStringLiteral("REAME"), &MainWindow::showReadMe);
    addCommand(helpMenu, "ABOUT1", QStringLiteral("ABOUT"), &MainWindow::showAbout);
}

void MainWindow::createHiddenControls(QWidget *client)
{
    m_changedFlagEdit = placeControl<QLineEdit>(client, "Edit2", {288, 168, 25, 21});
    m_changedFlagEdit->setText(QStringLiteral("Edit2"));
    m_extensionEdit = placeControl<QLineEdit>(client, "Edit3", {312, 160, 17, 21});
    // Left over from the design: no command shows them.
    m_hiddenSearchButton = placeControl<QPushButton>(client, "Button1", {224, 40, 75, 25}, QStringLiteral("SEARCH"));
    connect(m_hiddenSearchButton, &QPushButton::clicked, this, &MainWindow::showSearchPanel);
    m_unusedRadioGroup
        = placeControl<QGroupBox>(client, "RadioGroup1", {216, 80, 105, 73}, QStringLiteral("RadioGroup1"));
}

void MainWindow::attach(WindowHandOver *windows)
{
    m_windows = windows;
    m_visibility = VisibilityTable(this, windows->resultsWindow(), windows->infoWindow());
}

void MainWindow::setCurrentFile(const QString &name)
{
    setWindowTitle(name);
    if (m_windows)
        m_windows->setResultsCaption(name);
}

QString MainWindow::extension() const { return m_extensionEdit->text(); }
void MainWindow::setExtension(const QString &extension) { m_extensionEdit->setText(extension); }
QString MainWindow::changedFlag() const { return m_changedFlagEdit->text(); }
void MainWindow::setChangedFlag(const QString &flag) { m_changedFlagEdit->setText(flag); }

void MainWindow::showSearchPanel()
{
    m_searchPanel->fillLetterGrid();
    m_visibility.apply(Command::SearchEdit);
    m_searchPanel->focusSearchString();
}

void MainWindow::leaveSearchPanel() { m_visibility.apply(Command::OpenFileMenu); }

void MainWindow::startNewFile()
{
    m_visibility.apply(Command::New);
    m_filePanel->focusNameField();
}

void MainWindow::startOpenFile()
{
    m_visibility.apply(Command::Open);
    m_filePanel->listDirectoryFiles();
    m_filePanel->focusFileList();
}

void MainWindow::startSaveFileAs()
{
    m_visibility.apply(Command::SaveAs);
    m_filePanel->focusNameField();
}

// Closes the window as its close box does; a close the handler refuses leaves the program running.
void MainWindow::exitProgram() { m_visibility.apply(Command::Exit); }

void MainWindow::showHelpTopics()
{
    m_visibility.apply(Command::HelpTopics);
    help::showTopic(this, 1);
}

void MainWindow::showReadMe()
{
    m_visibility.apply(Command::ReadMe);
    m_windows->showReadMe();
}

void MainWindow::showAbout()
{
    m_visibility.apply(Command::About);
    m_windows->showAbout();
}

// False keeps the window open. A failed tested group has already asked the
// program to end from its loop, without closing this window.
bool MainWindow::compactBeforeClosing()
{
    if (!compactionWanted(changedFlag()))
        return true;
    if (commands::run(this, [this] { compactDirectoryFile(currentFile()); }))
        return true;
    if (commands::endRequested())
        return false;
    // One bad record must not keep the program from ever closing.
    return boxes::askWarning(this, kCloseAnyway);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!compactBeforeClosing()) {
        event->ignore();
        return;
    }
    event->accept();
    // exit() rather than quit(): quit() would close the other windows first and run their close handlers.
    QCoreApplication::exit(0);
}

} // namespace telkaro
