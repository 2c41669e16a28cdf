/*
 * Builds a window with a tool row, a text browser and a status line, showing one HTML page whose
 * topics are anchors within it. showTopic loads the page and jumps to an anchor, while the three
 * failure methods go through showNotice, which puts a message in the same browser. Contents, links
 * and showTopic move by fragment URLs through setSource, so the browser's own history serves Back.
 * Filling the browser does not show the window; bringUp does.
 */
#include "gui/help/HelpViewer.h"

#include "core/HelpFile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace telkaro {
namespace {

constexpr int kContentsTopic = 1;

// A URL of nothing but a fragment names a place in the page already loaded, so following it loads
// no other page.
QUrl topicUrl(int topic) { return QUrl(QLatin1Char('#') + help::topicAnchor(topic)); }

// The help file's pages and nothing else: no image, style sheet or page
// that it names is read, since a name such as /dev/zero would never finish
// loading, and only links to its own topics are followed.
class HelpPages : public QTextBrowser
{
public:
    explicit HelpPages(QWidget *parent)
        : QTextBrowser(parent)
    {
        // With openLinks off the browser follows no link itself; a click only reaches the handler
        // below.
        setOpenLinks(false);
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
            // Passes "#name" alone, since removing the fragment leaves nothing. A link such as
            // "other.htm#name" leaves "other.htm" and is dropped, as is a link with no fragment.
            if (link.hasFragment() && link.adjusted(QUrl::RemoveFragment).isEmpty())
                setSource(link);
        });
    }

    // An empty answer, not none: given none, the document reads the file itself.
    QVariant loadResource(int, const QUrl &) override { return QByteArray(); }
};

} // namespace

HelpViewer::HelpViewer(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("helpViewer"));
    setWindowTitle(QStringLiteral("TELKARO Help"));
    resize(560, 480);

    m_pages = new HelpPages(this);
    m_pages->setObjectName(QStringLiteral("helpPages"));
    m_pages->setAccessibleName(tr("Help topics"));
    m_pages->setOpenExternalLinks(false);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("helpStatus"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeToolRow());
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_statusLabel);
}

QWidget *HelpViewer::makeToolRow()
{
    auto *row = new QWidget(this);
    m_contentsButton = new QPushButton(tr("Contents"), row);
    m_contentsButton->setObjectName(QStringLiteral("helpContents"));
    m_backButton = new QPushButton(tr("Back"), row);
    m_backButton->setObjectName(QStringLiteral("helpBack"));
    // Nothing has been visited yet; backwardAvailable switches the button from here on.
    m_backButton->setEnabled(false);
    m_findEdit = new QLineEdit(row);
    m_findEdit->setObjectName(QStringLiteral("helpFind"));
    m_findEdit->setPlaceholderText(tr("Find in help"));
    m_findEdit->setAccessibleName(m_findEdit->placeholderText()); // the hint goes once text is typed
    m_findEdit->setClearButtonEnabled(true);
    m_findButton = new QPushButton(tr("Find next"), row);
    m_findButton->setObjectName(QStringLiteral("helpFindNext"));

    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentsButton);
    layout->addWidget(m_backButton);
    layout->addWidget(m_findEdit, 1);
    layout->addWidget(m_findButton);

    connect(m_contentsButton, &QPushButton::clicked, this, &HelpViewer::goToContents);
    connect(m_backButton, &QPushButton::clicked, m_pages, &QTextBrowser::backward);
    connect(m_pages, &QTextBrowser::backwardAvailable, m_backButton, &QPushButton::setEnabled);
    connect(m_findEdit, &QLineEdit::returnPressed, this, &HelpViewer::findNext);
    connect(m_findButton, &QPushButton::clicked, this, &HelpViewer::findNext);
    return row;
}

void HelpViewer::showTopic(const QString &page, int topic)
{
    // The page must be loaded before hasTopic is asked, as that searches the browser's current
    // document.
    m_pages->setHtml(page);
    m_contentsButton->setEnabled(true);
    m_statusLabel->clear();
    if (hasTopic(topic)) {
        goToTopic(topic);
    } else {
        m_pages->moveCursor(QTextCursor::Start);
        m_statusLabel->setText(tr("This help file has no topic %1; it opens at its beginning.").arg(topic));
    }
    // A fresh start: Back never leads into what an earlier call showed.
    m_pages->clearHistory();
}

void HelpViewer::showMissing(const QStringList &foldersSearched)
{
    QString folders;
    for (const QString &folder : foldersSearched)
        folders += QStringLiteral("<li>%1</li>").arg(folder.toHtmlEscaped());
    // The name and the list go in through one arg call, so a folder name containing "%1" is not
    // taken for a placeholder.
    showNotice(tr("<h2>Help is not available</h2>"
                  "<p>The help file %1 could not be found. TELKARO looked for it in these folders:</p>"
                  "<ul>%2</ul>"
                  "<p>Put a copy of %1 into one of them and choose HELP TOPICS again.</p>")
                   .arg(help::kHelpFileName, folders));
}

void HelpViewer::showUnreadable(const QString &path)
{
    showNotice(tr("<h2>Help is not available</h2>"
                  "<p>The help file %1 was found but could not be read.</p>")
                   .arg(path.toHtmlEscaped()));
}

void HelpViewer::showUnshowable(const QString &path)
{
    showNotice(tr("<h2>Help is not available</h2>"
                  "<p>The help file %1 cannot be shown: it is too large, or its tables, formatting or words are "
                  "nested or run on too far for this viewer.</p>")
                   .arg(path.toHtmlEscaped()));
}

void HelpViewer::showNotice(const QString &html)
{
    m_pages->setHtml(html);
    m_pages->clearHistory();
    // A notice has no topics to go to; showTopic enables the button again.
    m_contentsButton->setEnabled(false);
    m_statusLabel->clear();
}

void HelpViewer::bringUp()
{
    show();
    raise();
    activateWindow();
}

void HelpViewer::goToContents() { goToTopic(kContentsTopic); }

void HelpViewer::goToTopic(int topic) { m_pages->setSource(topicUrl(topic)); }

// Walks the text fragments block by block and looks for the anchor among the names in their
// character formats, stopping at the first hit. showTopic asks this first because setSource does
// not report a missing anchor.
bool HelpViewer::hasTopic(int topic) const
{
    const QString anchor = help::topicAnchor(topic);
    for (QTextBlock block = m_pages->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorNames().contains(anchor))
                return true;
        }
    }
    return false;
}

// Searches forward and wraps round once, ignoring case as Qt's find does by default. With matches
// at positions 10 and 50 and the first selected and in view, one call selects 50; the next finds
// nothing after it, searches again from 0 and selects 10.
void HelpViewer::findNext()
{
    const QString words = m_findEdit->text();
    if (words.isEmpty())
        return;
    // From the match in view, else from the top of what the reader sees; at the end round to the start.
    QTextCursor from = m_pages->textCursor();
    if (!from.hasSelection() || !m_pages->viewport()->rect().intersects(m_pages->cursorRect(from)))
        from = m_pages->cursorForPosition(QPoint(0, 0));
    // Given a cursor with a selection, find starts after its end, so the current match is not
    // found again.
    QTextCursor found = m_pages->document()->find(words, from);
    if (found.isNull())
        found = m_pages->document()->find(words, 0);
    if (found.isNull()) {
        m_statusLabel->setText(tr("\"%1\" is not in the help.").arg(words));
        return;
    }
    m_statusLabel->clear();
    // Selecting the match is also what lets the next call start from it.
    m_pages->setTextCursor(found);
    m_pages->ensureCursorVisible();
}

} // namespace telkaro
