#pragma once

#include <QRadioButton>

namespace telkaro {

// A radio button that answers to its whole rectangle: a click anywhere in it
// checks it, and a screen reader is given that rectangle, not only the
// indicator and the caption.
class AreaRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit AreaRadioButton(const QString &caption, QWidget *parent = nullptr);
};

} // namespace telkaro
