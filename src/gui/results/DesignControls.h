#pragma once

#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

// Controls made at their design place, with the design's control name as
// their objectName.
namespace telkaro::design {

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry);

// A label's text starts at the design point and is never cut: the label grows
// to its text where the program's font is wider than the design's.
QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry);

// The caption sits on the frame's top line, so controls placed near the top
// of the box lie inside its frame.
void captionOnFrame(QGroupBox *box);

} // namespace telkaro::design
