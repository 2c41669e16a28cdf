#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextBrowser;

namespace telkaro {

// The help viewer: a window of its own, beside the program's windows, that
// shows the help file's topics, follows the links between them and finds
// words in them. It changes nothing in the program.
class HelpViewer : public QWidget
{
    Q_OBJECT

public:
    explicit HelpViewer(QWidget *owner = nullptr);

    // Shows `page`, the help file's text, at the start of topic `topic`.
    void showTopic(const QString &page, int topic);
    // In place of the topics: why there are none.
    void showMissing(const QStringList &foldersSearched);
    void showUnreadable(const QString &path);
    // A help file beyond what the viewer can lay out in good time.
    void showUnshowable(const QString &path);

    // Up and in front, non-modal.
    void bringUp();

private slots:
    void goToContents();
    void findNext();

private:
    QWidget *makeToolRow();
    void showNotice(const QString &html);
    bool hasTopic(int topic) const;
    void goToTopic(int topic);

    QTextBrowser *m_pages = nullptr;
    QPushButton *m_contentsButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QLineEdit *m_findEdit = nullptr;
    QPushButton *m_findButton = nullptr;
    QLabel *m_statusLabel = nullptr;
};

} // namespace telkaro
