#pragma once

#include <QStringList>

class QWidget;

namespace telkaro::help {

// HELP TOPICS: shows the given topic of "TELKARO.HLP" in the help viewer,
// a window of its own owned by `owner`. The program's windows do not change.
void showTopic(QWidget *owner, int topic);

// The same, looking for the help file in `folders` only, in their order.
void showTopicFrom(QWidget *owner, int topic, const QStringList &folders);

} // namespace telkaro::help
