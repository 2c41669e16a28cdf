#include "platform/widgets/MessageBoxes.h"

#include "platform/AppTitle.h"

#include <QMessageBox>

namespace telkaro::boxes {
namespace {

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

bool showReal(QWidget *parent, const Request &request)
{
    QMessageBox box(iconFor(request.kind), request.caption, request.text, QMessageBox::NoButton, parent);
    box.setDetailedText(request.details);
    if (request.buttons == Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return true;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool show(QWidget *parent, const Request &request)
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
    return show(parent, {Kind::Information, Buttons::YesNo, QStringLiteral("Information"), text});
}

bool askWarning(QWidget *parent, const QString &text)
{
    return show(parent, {Kind::Warning, Buttons::YesNo, QStringLiteral("Warning"), text});
}

} // namespace telkaro::boxes
