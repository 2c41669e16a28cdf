#include "gui/mainwindow/AreaRadioButton.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace telkaro {
namespace {

// Both the click test and the accessible rectangle of a radio button ask the
// style for its click area.
class WholeClickArea : public QProxyStyle
{
public:
    explicit WholeClickArea(QObject *owner)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name()))
    {
        setParent(owner);
    }

    QRect subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const override
    {
        if (element == SE_RadioButtonClickRect)
            return option->rect;
        return QProxyStyle::subElementRect(element, option, widget);
    }
};

} // namespace

AreaRadioButton::AreaRadioButton(const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent)
{
    setStyle(new WholeClickArea(this));
}

} // namespace telkaro
