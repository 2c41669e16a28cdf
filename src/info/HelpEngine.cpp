/*
 * Accepts a help topic and an owner widget and returns without showing anything.
 */
#include "info/HelpEngine.h"

namespace telkaro::help {

void showTopic(QWidget *owner, int topic)
{
    (void)owner;
    (void)topic;
}

} // namespace telkaro::help
