#include "gui/results/PhoneCalls.h"

#include "platform/widgets/MessageBoxes.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace telkaro {
namespace {

constexpr int kQueryTimeoutMs = 5000;

} // namespace

void PhoneCalls::call(const QUrl &uri) const
{
    if (!hasCallProgram() || !open(uri))
        boxes::information(m_parent, QStringLiteral("No program for phone calls is installed"));
}

bool PhoneCalls::hasCallProgram()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel")});
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
        && !query.readAllStandardOutput().trimmed().isEmpty();
}

bool PhoneCalls::open(const QUrl &uri)
{
    // A platform without desktop services (a kiosk's, a headless one) still
    // has xdg-open, which is what the generic Unix services would run.
    return QDesktopServices::openUrl(uri) || QProcess::startDetached(QStringLiteral("xdg-open"), {uri.toString()});
}

} // namespace telkaro
