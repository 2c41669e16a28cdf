#pragma once

class QAbstractButton;

namespace telkaro {

// Esc anywhere in the button's window clicks the button, while it is shown.
void pressOnEscape(QAbstractButton *button);

} // namespace telkaro
