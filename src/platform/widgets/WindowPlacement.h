#pragma once

#include <QRect>

class QWidget;

namespace telkaro {

// Places a top-level window by its outer rectangle, frame and title bar
// included. The frame is the window manager's and is known only once the
// window is up, so the size is fitted again each time the window is shown.
void placeByOuterGeometry(QWidget *window, const QRect &outer);

} // namespace telkaro
