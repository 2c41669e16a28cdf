#pragma once

#include <QLabel>
#include <QRect>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace telkaro {

// Makes a control of the main window at its design place, in client
// coordinates, under its design name and hidden, as every control starts.
template <typename Control, typename... Arguments>
Control *placeControl(QWidget *client, const char *designName, const QRect &place, Arguments &&...arguments)
{
    auto *control = new Control(std::forward<Arguments>(arguments)..., client);
    control->setObjectName(QLatin1String(designName));
    control->setGeometry(place);
    control->hide();
    return control;
}

// A label grows to the width of its caption, so the caption is whole in any font.
inline QLabel *placeLabel(QWidget *client, const char *designName, const QRect &place, const QString &caption)
{
    auto *label = placeControl<QLabel>(client, designName, place, caption);
    label->resize(std::max(place.width(), label->sizeHint().width()), place.height());
    return label;
}

} // namespace telkaro
