#pragma once

#include <QString>

namespace telkaro {

// The executable's file name without directory and extension, its first
// character unchanged and the rest in lower case: the caption of error boxes.
QString applicationTitleFor(const QString &executablePath);

void setApplicationTitle(const QString &title);
QString applicationTitle();

} // namespace telkaro
