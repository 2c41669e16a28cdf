#include "gui/mainwindow/NameField.h"

namespace telkaro {
namespace {

constexpr QChar kEmptyPosition = u'_';

} // namespace

NameField::NameField(QWidget *parent)
    : QLineEdit(parent)
{
    // 'n' takes a letter or a digit or nothing; no '<' or '>', which would change the case.
    setInputMask(QString(kPositions, u'n') + QLatin1Char(';') + kEmptyPosition);
    setText(QString(kPositions, u' '));
}

QString NameField::typedName() const
{
    // text() would drop the empty positions and close the gaps between letters.
    QString name = displayText();
    name.replace(kEmptyPosition, u' ');
    return name;
}

} // namespace telkaro
