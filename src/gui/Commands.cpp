/*
 * Runs a window's command and turns I/O exceptions into error boxes; a GroupFailed also sets a
 * flag that stays set until resetEndRequest.
 */
#include "gui/Commands.h"

#include "platform/IoStatus.h"
#include "platform/widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace telkaro::commands {
namespace {

bool g_endRequested = false;

} // namespace

bool run(QWidget *parent, const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const io::GroupFailed &failure) {
        boxes::error(parent, failure.message());
        g_endRequested = true;
        // Queued because exit has no effect before an event loop runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    } catch (const io::IoError &failure) {
        boxes::error(parent, failure.message());
    }
    return false;
}

bool endRequested() { return g_endRequested; }
void resetEndRequest() { g_endRequested = false; }

} // namespace telkaro::commands
