#pragma once

#include <QObject>

class QLabel;
class QPushButton;
class QWidget;

namespace telkaro {

class FileList;
class MainWindow;
class NameField;

// The file panel of the main window, where NEW and SAVE AS take a typed name
// and OPEN a file from the list, each finished by its own OK (also Enter in
// the name field or the list) or by CANCEL (also Esc).
class FilePanel : public QObject
{
    Q_OBJECT

public:
    // The list shows the directory files of `listDirectory`.
    FilePanel(MainWindow &window, QWidget *client, const QString &listDirectory);

    // OPEN reads the list afresh, so files made earlier in the run are there.
    void listDirectoryFiles();
    // Where the typing goes when the panel opens: the name field for NEW and
    // SAVE AS, the file list for OPEN.
    void focusNameField();
    void focusFileList();

private slots:
    void finishNew();
    void finishOpen();
    void finishSaveAs();
    void cancel();
    void pressShownOk();

private:
    bool mayReplace(const QString &name) const;
    bool offerAsDefault(const QString &baseName) const;

    MainWindow &m_window;
    FileList *m_fileList;
    NameField *m_nameField;
    QLabel *m_nameLabel;
    QPushButton *m_newOkButton;
    QPushButton *m_openOkButton;
    QPushButton *m_saveAsOkButton;
    QPushButton *m_cancelButton;
};

} // namespace telkaro
