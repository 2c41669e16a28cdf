#include "gui/results/PrintQueue.h"

#include "gui/results/PagePrinter.h"

#include <QFile>
#include <cups/cups.h>

namespace telkaro {
namespace {

QString refusal(const QString &printerName)
{
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        return QStringLiteral("The printer %1 is not accepting jobs.").arg(printerName);
    return QStringLiteral("The printer %1 did not take the job.").arg(printerName);
}

} // namespace

void sendToPrintQueue(const QString &printerName, const QString &documentFile)
{
    // A printer name may carry an instance after a slash; the queue is the part before it.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
    // The program gives its documents no title; the print system names the job.
    if (cupsPrintFile(queue.constData(), QFile::encodeName(documentFile).constData(), "", 0, nullptr) == 0)
        throw PrintFailed(refusal(printerName));
}

} // namespace telkaro
