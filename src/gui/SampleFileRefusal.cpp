/*
 * Tells the user in a plain information box that this file cannot be edited.
 */
#include "gui/SampleFileRefusal.h"

#include "platform/widgets/MessageBoxes.h"

namespace telkaro {

void ShowSampleFileRefusal(QWidget *parent)
{
    boxes::information(
        parent, QStringLiteral("You cannot edit this file. Please open another file or create a new file"));
}

} // namespace telkaro
