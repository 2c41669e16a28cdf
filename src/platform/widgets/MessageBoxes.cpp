/*
 * Turns each notice or question into a Request and passes it to show(), which asks the installed
 * handler if there is one and otherwise runs a modal Qt dialog. The public functions differ in the
 * kind, buttons and caption they fill in and in the part of the Answer they read. The handler is
 * one object for the whole program, so setting it affects every later box.
 */
#include "platform/widgets/MessageBoxes.h"

#include "platform/AppTitle.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QVBoxLayout>

namespace telkaro::boxes {
namespace {

// Built on first use, so it is ready however early a caller asks; it stays empty until
// setHandler() fills it.
Handler &installedHandler()
{
    static Handler handler;
    return handler;
}

QMessageBox::Icon iconFor(Kind kind)
{
    switch (kind) {
    case Kind::Information:
        return QMessageBox::Information;
    case Kind::Warning:
        return QMessageBox::Warning;
    case Kind::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A list to pick one line of: the first is picked to begin with; a double
// click or Enter takes the line, Esc cancels.
int chooseReal(QWidget *parent, const Request &request)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ChoiceDialog"));
    dialog.setWindowTitle(request.caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *text = new QLabel(request.text, &dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ChoiceList"));
    list->addItems(request.choices);
    // An empty list has no row 0: no row is then current, and OK gives -1 just as Cancel does.
    list->setCurrentRow(0);
    text->setBuddy(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(text);
    layout->addWidget(list);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    // expandedTo() takes the larger of each dimension: a hint of 300 by 250 becomes 480 by 250,
    // the 0 leaving the height to the layout.
    dialog.resize(dialog.sizeHint().expandedTo({480, 0}));
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

Answer showReal(QWidget *parent, const Request &request)
{
    if (request.buttons == Buttons::Choice)
        return Answer::picked(chooseReal(parent, request));
    QMessageBox box(iconFor(request.kind), request.caption, request.text, QMessageBox::NoButton, parent);
    box.setDetailedText(request.details);
    if (request.buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return true;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box from its title bar counts as the escape button too, so it also answers No.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Answer show(QWidget *parent, const Request &request)
{
    if (const Handler &handler = installedHandler())
        return handler(request);
    return showReal(parent, request);
}

} // namespace

void setHandler(Handler handler) { installedHandler() = std::move(handler); }

void information(QWidget *parent, const QString &text, const QString &details)
{
    show(parent, {Kind::Information, Buttons::Ok, QStringLiteral("Information"), text, details});
}

void error(QWidget *parent, const QString &text) { show(parent, {Kind::Error, Buttons::Ok, applicationTitle(), text}); }

bool askInformation(QWidget *parent, const QString &text)
{
    return show(parent, {Kind::Information, Buttons::YesNo, QStringLiteral("Information"), text}).yes;
}

bool askWarning(QWidget *parent, const QString &text)
{
    return show(parent, {Kind::Warning, Buttons::YesNo, QStringLiteral("Warning"), text}).yes;
}

int choose(QWidget *parent, const QString &caption, const QString &text, const QStringList &choices)
{
    const Answer answer = show(parent, {Kind::Information, Buttons::Choice, caption, text, {}, choices});
    // A handler may answer with any number, so the index is checked against the list: with three
    // choices, 3 becomes -1. A handler's plain bool leaves choice at -1 and so reads as Cancel.
    return answer.choice >= 0 && answer.choice < choices.size() ? answer.choice : -1;
}

} // namespace telkaro::boxes
