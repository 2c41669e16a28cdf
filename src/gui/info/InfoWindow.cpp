#include "gui/info/InfoWindow.h"

#include "core/InfoTexts.h"
#include "gui/KeyPresses.h"
#include "gui/WindowHandOver.h"
#include "platform/widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextOption>

namespace telkaro {
namespace {

const QPoint kPosition(119, 112);
const QSize kOuterSize(435, 326);

// Where the about text's tabs put the two test machines' columns.
const QList<QTextOption::Tab> kMachineColumns
    = {QTextOption::Tab(70, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::LeftTab)};

// The text box lays out tabs by its paragraphs' stops, not by the document's default option.
void setTabStops(QTextDocument *document, const QList<QTextOption::Tab> &stops)
{
    QTextCursor wholeText(document);
    wholeText.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setTabPositions(stops);
    wholeText.mergeBlockFormat(format);
}

} // namespace

InfoWindow::InfoWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("LATEST"));
    placeByOuterGeometry(this, {kPosition, kOuterSize});

    m_readMeText
        = makeTextBox(QStringLiteral("RichEdit1"), QRect(16, 8, 361, 241), info::asPlainText(info::readMeLines()));
    m_aboutText
        = makeTextBox(QStringLiteral("RichEdit2"), QRect(24, 0, 377, 257), info::asPlainText(info::aboutLines()));
    m_readMeText->setAccessibleName(QStringLiteral("Read-me text"));
    m_aboutText->setAccessibleName(QStringLiteral("About text"));
    setTabStops(m_aboutText->document(), kMachineColumns);
    m_aboutText->hide();

    m_backButton = new QPushButton(QStringLiteral("BACK"), this);
    m_backButton->setObjectName(QStringLiteral("Button1"));
    m_backButton->setGeometry(168, 272, 65, 25);
    connect(m_backButton, &QPushButton::clicked, this, &InfoWindow::goBack);
    pressOnEscape(m_backButton);
}

void InfoWindow::attach(WindowHandOver *windows) { m_windows = windows; }

QTextEdit *InfoWindow::makeTextBox(const QString &objectName, const QRect &place, const QString &text)
{
    auto *box = new QTextEdit(this);
    box->setObjectName(objectName);
    box->setGeometry(place);
    box->setReadOnly(true);
    // Read-only, yet the keyboard still moves through the text and selects in it.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The lines are the text's own: they scroll sideways rather than wrap.
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setPlainText(text);
    return box;
}

void InfoWindow::showReadMe() { present(QStringLiteral("LATEST"), m_readMeText, m_aboutText); }

void InfoWindow::showAbout() { present(QStringLiteral("ABOUT TELKARO"), m_aboutText, m_readMeText); }

void InfoWindow::present(const QString &caption, QTextEdit *shown, QTextEdit *hidden)
{
    if (m_windows)
        m_windows->hideMainWindow();
    show();
    setWindowTitle(caption);
    hidden->hide();
    shown->show();
}

void InfoWindow::goBack()
{
    if (m_windows)
        m_windows->showMainWindow();
    hide();
}

void InfoWindow::closeEvent(QCloseEvent *event)
{
    // Closing only hides the window, as BACK does; its texts stay for the next time.
    if (m_windows)
        m_windows->showMainWindow();
    event->accept();
}

} // namespace telkaro
