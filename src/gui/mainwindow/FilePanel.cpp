/*
 * Drives one panel that serves three commands: making a new file, opening one and saving under
 * another name. Clicking OK, or pressing Enter in the name field or the list, leads to the finish
 * method of the OK button on show. Given a usable name, that method sets the main window's current
 * file and offers it as the default, then applies a Command to the window's visibility. When the
 * settings write fails it returns before that last step.
 */
#include "gui/mainwindow/FilePanel.h"

#include "core/FileCommands.h"
#include "core/Settings.h"
#include "gui/Commands.h"
#include "gui/KeyPresses.h"
#include "gui/mainwindow/FileList.h"
#include "gui/mainwindow/MainWindow.h"
#include "gui/mainwindow/NameField.h"
#include "gui/mainwindow/PlacedControl.h"
#include "platform/FileNames.h"
#include "platform/TextRules.h"
#include "platform/widgets/MessageBoxes.h"

#include <QLabel>
#include <QPushButton>

namespace telkaro {

FilePanel::FilePanel(MainWindow &window, QWidget *client, const QString &listDirectory)
    : QObject(&window)
    , m_window(window)
    , m_fileList(placeControl<FileList>(client, "FileListBox1", {0, 0, 121, 97}, listDirectory))
    , m_nameField(placeControl<NameField>(client, "MaskEdit2", {16, 40, 81, 21}))
    , m_nameLabel(placeLabel(client, "Label2", {8, 64, 93, 13}, QStringLiteral("ENTER FILENAME")))
    , m_newOkButton(placeControl<QPushButton>(client, "Button4", {16, 104, 25, 25}, QStringLiteral("OK")))
    , m_openOkButton(placeControl<QPushButton>(client, "Button9", {16, 104, 33, 25}, QStringLiteral("OK")))
    , m_saveAsOkButton(placeControl<QPushButton>(client, "Button11", {16, 104, 25, 25}, QStringLiteral("OK")))
    , m_cancelButton(placeControl<QPushButton>(client, "Button5", {48, 104, 57, 25}, QStringLiteral("CANCEL")))
{
    m_nameLabel->setBuddy(m_nameField); // names the field for a screen reader
    connect(m_newOkButton, &QPushButton::clicked, this, &FilePanel::finishNew);
    connect(m_openOkButton, &QPushButton::clicked, this, &FilePanel::finishOpen);
    connect(m_saveAsOkButton, &QPushButton::clicked, this, &FilePanel::finishSaveAs);
    connect(m_cancelButton, &QPushButton::clicked, this, &FilePanel::cancel);
    connect(m_nameField, &QLineEdit::returnPressed, this, &FilePanel::pressShownOk);
    connect(m_fileList, &FileList::chosen, this, &FilePanel::pressShownOk);
    pressOnEscape(m_cancelButton);
}

void FilePanel::focusNameField() { m_nameField->setFocus(); }

void FilePanel::focusFileList() { m_fileList->setFocus(); }

// The three OK buttons share one place; the command that opened the panel showed one of them.
void FilePanel::pressShownOk()
{
    // isVisible is false for a hidden button, so the click reaches the finish method of the
    // command in progress; with none visible, Enter does nothing.
    for (QPushButton *ok : {m_newOkButton, m_openOkButton, m_saveAsOkButton}) {
        if (ok->isVisible()) {
            ok->click();
            return;
        }
    }
}

// Extension "abc" gives the mask "*.abc".
void FilePanel::listDirectoryFiles() { m_fileList->listFilesMatching(QStringLiteral("*.") + m_window.extension()); }

bool FilePanel::mayReplace(const QString &name) const
{
    // The question is asked only when the name is taken; a free name passes straight through.
    return !files::exists(name) || boxes::askWarning(&m_window, QStringLiteral("FILE EXISTS - OVERWRITE?"));
}

// False when the settings file could not be written: that ends the command
// where it stands, with the panel still up.
bool FilePanel::offerAsDefault(const QString &baseName) const
{
    // A No is not a failure: it returns true, so the command goes on without a settings write.
    if (!boxes::askWarning(&m_window, QStringLiteral("Make this the default file ?")))
        return true;
    if (WriteDefaultFileName(baseName))
        return true;
    boxes::error(&m_window, QStringLiteral("Unable to write to %1").arg(settingsWriteName()));
    return false;
}

void FilePanel::finishNew()
{
    const QString name = newFileName(m_nameField->typedName(), m_window.extension());
    // An empty name or a No to overwriting skips the work but still reaches apply below.
    if (!name.isEmpty() && mayReplace(name)) {
        // The default file is settled before the file exists, so a refused settings write makes none.
        if (!offerAsDefault(baseNameBeforeFirstDot(name)))
            return;
        // If makeNewFile throws an I/O failure, setCurrentFile is skipped and the old file stays
        // current; the visibility change below follows either way.
        commands::run(&m_window, [&] {
            makeNewFile(name, m_window.extension());
            m_window.setCurrentFile(name);
        });
    }
    m_window.visibility().apply(Command::OkNew);
}

void FilePanel::finishSaveAs()
{
    const QString name = newFileName(m_nameField->typedName(), m_window.extension());
    if (!name.isEmpty() && mayReplace(name)) {
        // The copy must come first: setCurrentFile replaces the name that currentFile gives as the
        // source. The default is offered only after a copy that succeeded, unlike in finishNew,
        // which asks beforehand.
        const bool copied = commands::run(&m_window, [&] {
            copyCurrentFile(m_window.currentFile(), name);
            m_window.setCurrentFile(name);
        });
        if (copied && !offerAsDefault(baseNameBeforeFirstDot(name)))
            return;
    }
    m_window.visibility().apply(Command::OkSaveAs);
}

void FilePanel::finishOpen()
{
    const QString fullName = m_fileList->selectedFullName();
    // With nothing selected the full name is empty, so the current file stays and only the
    // visibility changes.
    if (!text::trimBlanks(fullName).isEmpty()) {
        m_window.setCurrentFile(fullName);
        if (!offerAsDefault(openedFileBaseName(m_window.currentFile())))
            return;
    }
    m_window.visibility().apply(Command::OkOpen);
}

void FilePanel::cancel() { m_window.visibility().apply(Command::CancelFile); }

} // namespace telkaro
