#include "gui/mainwindow/NameField.h"

#include <QFocusEvent>
#include <utility>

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

void NameField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A click's press places the cursor after this; its release selects.
    if (event->reason() == Qt::MouseFocusReason)
        m_enteredByClick = true;
    else
        selectAll();
}

void NameField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A drag that selected part of the name keeps that part.
    if (std::exchange(m_enteredByClick, false) && !hasSelectedText())
        selectAll();
}

} // namespace telkaro
