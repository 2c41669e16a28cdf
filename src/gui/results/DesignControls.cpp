/*
 * Builds buttons and labels at fixed positions and styles group boxes; each new control belongs to
 * the parent passed in, which deletes it.
 */
#include "gui/results/DesignControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace telkaro::design {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *control = new QPushButton(caption, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *control = new QLabel(text, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // expandedTo takes the larger width and the larger height separately: a design size of 31 by
    // 17 with a size hint of 40 by 13 gives 40 by 17.
    control->setGeometry(QRect(geometry.topLeft(), geometry.size().expandedTo(control->sizeHint())));
    return control;
}

void captionOnFrame(QGroupBox *box)
{
    box->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; top: -1px;"
        " padding: 0 2px; }"));
}

} // namespace telkaro::design
