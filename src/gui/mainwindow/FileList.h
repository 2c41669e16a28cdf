#pragma once

#include <QListWidget>

namespace telkaro {

// The file panel's list of the directory files in one directory; one of them
// can be selected.
class FileList : public QListWidget
{
    Q_OBJECT

public:
    explicit FileList(QString directory, QWidget *parent = nullptr);

    // Reads the directory afresh: its ordinary files that match the mask.
    void listFilesMatching(const QString &mask);

    // The directory and the selected file's name; empty with nothing selected.
    QString selectedFullName() const;

signals:
    // Enter: the user is done choosing.
    void chosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_directory;
};

} // namespace telkaro
