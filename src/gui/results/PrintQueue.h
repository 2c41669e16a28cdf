#pragma once

#include <QString>

namespace telkaro {

// Hands a finished PDF document to a printer's queue of the print system.
// Throws PrintFailed, naming the printer, when the queue does not take it: it
// is not accepting jobs, or the print system refused the job.
void sendToPrintQueue(const QString &printerName, const QString &documentFile);

} // namespace telkaro
