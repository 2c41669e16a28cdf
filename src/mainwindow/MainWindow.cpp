/*
 * Keeps the program's current state in widgets: the caption is the current file, and two hidden
 * edits hold the changed flag and the extension. Getters read the widgets directly, so there is no
 * second copy to keep in step.
 */
#include "mainwindow/MainWindow.h"

#include "results/ResultsWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>

namespace telkaro {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    // currentFile reads the caption, so it returns this text until setCurrentFile is called.
    setWindowTitle(QStringLiteral("Form1"));
    auto *central = new QWidget(this);
    setCentralWidget(central);

    m_changedFlagEdit = new QLineEdit(QStringLiteral("Edit2"), central);
    m_changedFlagEdit->setObjectName(QStringLiteral("Edit2"));
    m_changedFlagEdit->setGeometry(288, 168, 25, 21);
    m_changedFlagEdit->hide();

    m_extensionEdit = new QLineEdit(central);
    m_extensionEdit->setObjectName(QStringLiteral("Edit3"));
    m_extensionEdit->setGeometry(312, 160, 17, 21);
    m_extensionEdit->hide();
}

void MainWindow::attach(ResultsWindow *results, InfoWindow *info)
{
    m_results = results;
    m_info = info;
}

// Before attach only this window's caption changes; the results window doesn't catch up later by
// itself.
void MainWindow::setCurrentFile(const QString &name)
{
    setWindowTitle(name);
    if (m_results)
        m_results->setWindowTitle(name);
}

QString MainWindow::extension() const { return m_extensionEdit->text(); }
void MainWindow::setExtension(const QString &extension) { m_extensionEdit->setText(extension); }
QString MainWindow::changedFlag() const { return m_changedFlagEdit->text(); }
void MainWindow::setChangedFlag(const QString &flag) { m_changedFlagEdit->setText(flag); }

void MainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // Quits outright, so the program ends even if the results window is still open.
    QCoreApplication::quit();
}

} // namespace telkaro
