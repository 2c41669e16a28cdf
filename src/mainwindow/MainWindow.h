#pragma once

#include <QMainWindow>

class QLineEdit;

namespace telkaro {

class ResultsWindow;
class InfoWindow;

// The main window "Form1": menu bar, clock, the search and file panels. Its
// caption is the current file; two edits that are never shown hold the
// changed flag ("Edit2") and the file extension setting ("Edit3").
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);

    void attach(ResultsWindow *results, InfoWindow *info);

    QString currentFile() const { return windowTitle(); }
    void setCurrentFile(const QString &name); // the captions of Form1 and Form2
    QString extension() const;
    void setExtension(const QString &extension);
    QString changedFlag() const;
    void setChangedFlag(const QString &flag);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ResultsWindow *m_results = nullptr;
    InfoWindow *m_info = nullptr;
    QLineEdit *m_changedFlagEdit = nullptr;
    QLineEdit *m_extensionEdit = nullptr;
};

} // namespace telkaro
